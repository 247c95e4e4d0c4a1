// The character card: what it takes from an inspection, its friend button through the friends hook,
// the pet tap that inspects again, the refresh in place, the back key and the arena's road to it.
#include "ArenaFixture.h"

#include "2d/CCLayer.h"
#include "features/arena/ArenaCharacterDialog.h"
#include "features/arena/ArenaLeaderboardDialog.h"
#include "features/pet-details/PetInfoDialog.h"
#include "features/pet-details/PetSkillInfoDialog.h"
#include "records/ApiError.h"
#include "ui/KernalNumber.h"
#include "ui/UIButton.h"

namespace qarn::arena {
namespace {

// The pets share one template, so a test tells them apart by id or by the name made from it.
network::CharacterPet pet(int64_t id)
{
    network::CharacterPet p;
    p.id = id;
    p.petTemplateId = 1001;
    p.name = "Pet " + std::to_string(id);
    return p;
}

// The common inspection the tests start from. Its numbers differ from field to field, so a value
// copied from the wrong field shows up in a comparison.
network::CharacterInspection card(int64_t id, int32_t rank)
{
    network::CharacterInspection c;
    c.profile.id = id;
    c.profile.name = "Hắc Long";
    c.profile.gender = "male";
    c.profile.level = 40;
    c.profile.power = 9000;
    c.profile.arenaRank = rank;
    c.profile.sumStarAdventure = 33;
    c.profile.pets = {pet(11), pet(12), pet(13)};
    // The formation lists its pets in the opposite order to the pet list and leaves out 12. This
    // lets a test see which of the two orders a result follows and whether pets outside the team
    // are dropped.
    c.profile.formation.battlePetIds = {13, 11};
    network::CharacterInventoryItem item;
    item.id = 501;
    item.petId = 11;
    c.wornItems = {item};
    c.squadStats.hp = 100;
    c.squadStats.attack = 20;
    c.squadStats.physicalDefense = 30;
    c.squadStats.magicDefense = 40;
    c.squadStats.speed = 50;
    // Differs from the profile's power of 9000, so the two cannot be mistaken for each other.
    c.squadStats.power = 60;
    return c;
}

// One profile variation with the clan name and gender expected from it. The name is also the
// test's suffix, so it must be unique and hold only letters, digits or underscores.
struct ViewCase {
    const char* name;
    int64_t clanId;
    std::string gender;
    std::string expectedClan;
    std::string expectedGender;
};

class CharacterViewData : public ::testing::TestWithParam<ViewCase> { };

TEST_P(CharacterViewData, ComesFromTheInspectedProfile)
{
    const ViewCase& c = GetParam();
    network::CharacterInspection inspection = card(77, 4);
    // The clan name is set in all cases, so whether it is shown is decided by the clan id alone: 0
    // hides it, 1 and 2 let it through.
    inspection.clanName = "Rồng Xanh";
    inspection.profile.clanId = c.clanId;
    inspection.profile.gender = c.gender;
    const ArenaCharacterViewData data = ArenaCharacterDialog::fromInspection(inspection);
    EXPECT_EQ(data.characterId, 77);
    // The id is carried by the view data itself, and the nested player keeps 0. Code that needs
    // the inspected character has to read data.characterId.
    EXPECT_EQ(data.player.characterId, 0);
    EXPECT_EQ(data.player.rank, 4);
    EXPECT_EQ(data.player.name, "Hắc Long");
    EXPECT_EQ(data.player.level, 40);
    EXPECT_EQ(data.player.power, 9000);
    EXPECT_EQ(data.player.gender, c.expectedGender);
    EXPECT_EQ(data.clanName, c.expectedClan);
    EXPECT_EQ(data.adventureStars, 33u);
    // The team keeps the formation's order, unlike the pets below.
    EXPECT_EQ(data.battleTeam, (std::vector<int64_t>{13, 11}));
    // Team pets in the pet list's order; pet 12 is not in the team.
    ASSERT_EQ(data.pets.size(), 2u);
    EXPECT_EQ(data.pets[0].id, 11);
    EXPECT_EQ(data.pets[1].id, 13);
    ASSERT_EQ(data.items.size(), 1u);
    // Five of the six squad values: the power is not one of them.
    EXPECT_EQ(data.stats, (std::array<int64_t, 5>{100, 20, 30, 40, 50}));
}

INSTANTIATE_TEST_SUITE_P(Cases, CharacterViewData,
                         ::testing::Values(ViewCase{"noClanHidesTheName", 0, "male", "", "male"},
                                           ViewCase{"clanOneShowsIt", 1, "male", "Rồng Xanh", "male"},
                                           ViewCase{"female", 2, "female", "Rồng Xanh", "female"}),
                         [](const ::testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

// A friends hook that answers the lookup with a row (or not at all) and records the confirmations.
struct FakeFriends {
    // Whether lookup calls back at all. With false the dialog is left in the state it has before a
    // search result arrives.
    bool answers = true;
    CharacterFriendRow row;
    int lookups = 0;
    int confirms = 0;
    // The callback of the last confirmation. It is kept and not run, so the test chooses when the
    // request counts as sent and with which row.
    std::function<void(const CharacterFriendRow*)> pendingDone;

    // Puts lambdas that hold this object's address into the shared hook. The object must therefore
    // stay alive while a dialog may use the hook, and the destructor clears it.
    void install()
    {
        CharacterFriendHook& hook = characterFriendHook();
        hook.lookup = [this](cocos2d::Node*, int64_t id, CharacterFriendHook::Found found) {
            ++lookups;
            // The row takes the id asked for, so the found row always belongs to the dialog's
            // character, and confirm can check that the same one comes back.
            row.id = id;
            // Calls back before lookup returns, so the button has its final state as soon as the
            // card is built. The session is just any non-null pointer, which confirm expects to
            // receive again.
            if (answers)
                found(std::make_shared<int>(1), row);
        };
        hook.confirm = [this](cocos2d::Node*, const CharacterFriendHook::Session& session,
                              const CharacterFriendRow& asked, const ArenaSpriteLoader&,
                              std::function<void(const CharacterFriendRow*)> done) {
            EXPECT_NE(session, nullptr);
            EXPECT_EQ(asked.id, row.id);
            ++confirms;
            pendingDone = std::move(done);
        };
    }
    // Resets the hook so that no lambda with a dangling pointer to this object stays behind for
    // later tests.
    ~FakeFriends() { characterFriendHook() = CharacterFriendHook(); }
};

class CharacterCard : public arenatest::ArenaTest {
protected:
    // Clears the hook before the base class tears down, so a test that fails early leaves no hook
    // to the next one.
    void TearDown() override
    {
        characterFriendHook() = CharacterFriendHook();
        ArenaTest::TearDown();
    }

    // Shows the card above the scene and lets 0.3 seconds pass for its opening. A null result is
    // recorded with EXPECT and returned, because ASSERT cannot be used in a function that returns
    // a value.
    ArenaCharacterDialog* showCard(const ArenaCharacterViewData& data)
    {
        ArenaCharacterDialog* dialog = ArenaCharacterDialog::create(data);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return nullptr;
        dialog->show(scene, 100);
        harness.advance(0.3f);
        return dialog;
    }

    // Turns the asynchronous request into a plain call. The callback writes to this function's
    // locals, so the pump has to see done before the function returns.
    network::CharacterInspection inspect(int64_t id)
    {
        network::CharacterInspection out;
        bool done = false;
        api().inspectCharacter(
            id,
            [&](bool ok, const network::CharacterInspection& c, const network::ApiError& e) {
                EXPECT_TRUE(ok) << e.code;
                out = c;
                done = true;
            },
            true);
        EXPECT_TRUE(pump([&] { return done; }));
        return out;
    }

    // Returns null both when there is no child of that name and when it is not a button, so the
    // tests read null as no friend button.
    static cocos2d::ui::Button* friendButton(ArenaCharacterDialog* dialog)
    {
        return dynamic_cast<cocos2d::ui::Button*>(
            dialog->panel()->getChildByName(ArenaCharacterDialog::kFriendButtonName));
    }
};

TEST_F(CharacterCard, DrawsEveryRowWithItsLimits)
{
    // Feeds values below each limit. Level 0 is drawn as 1, power -5 as 0 and speed -3 as +0,
    // while the stat of 100 passes unchanged.
    network::CharacterInspection inspection = card(-1, 5);
    inspection.profile.level = 0;
    inspection.profile.power = -5;
    inspection.squadStats.speed = -3;
    inspection.profile.clanId = 0;
    // A name with clan id 0 must be ignored, so the label says there is no clan.
    inspection.clanName = "Bỏ qua";
    ArenaCharacterDialog* dialog = showCard(ArenaCharacterDialog::fromInspection(inspection));
    ASSERT_NE(dialog, nullptr);
    cocos2d::Node* panel = dialog->panel();
    EXPECT_EQ(dialog->getName(), "arena-character-dialog");
    EXPECT_EQ(dialog->getChildByName(ArenaCharacterDialog::kBackdropName)->getOpacity(), 140);
    EXPECT_EQ(labelOf(panel, "arena-character-guild-name"), "Gia tộc: Không");
    EXPECT_EQ(labelOf(panel, "arena-character-level"), "Lv 1");
    EXPECT_EQ(labelOf(panel, "arena-character-dungeon-stars"), "33");
    EXPECT_EQ(labelOf(panel, "arena-character-stat-0"), "+100");
    EXPECT_EQ(labelOf(panel, "arena-character-stat-4"), "+0");
    auto* power = dynamic_cast<ui::KernalNumber*>(panel->getChildByName("arena-character-power"));
    ASSERT_NE(power, nullptr);
    EXPECT_EQ(power->text(), "0");
    // Slots 0 and 1 hold pets 13 and 11; the rest are empty-slot pictures.
    for (int i = 0; i < 5; ++i) {
        cocos2d::Node* slot = panel->getChildByName("arena-character-battle-" + std::to_string(i));
        ASSERT_NE(slot, nullptr) << i;
        // Only the slots with a pet react to touch. With a team of two these are 0 and 1, while 2
        // to 4 are drawn but stay inert.
        EXPECT_EQ(static_cast<cocos2d::ui::Layout*>(slot)->isTouchEnabled(), i < 2) << i;
        // Slots are 110 apart from 54 on, so the last one is at 494.
        EXPECT_NEAR(slot->getPositionX(), 54 + 110 * i, 1e-3);
    }
}

// The first fields describe the character and the answer of the friends search; exists, visible
// and enabled are what the button must then be. A button can exist and still be hidden.
struct FriendCase {
    const char* name;
    int64_t characterId; // -100: the own character
    bool answers;
    bool isFriend;
    bool requested;
    bool exists;
    bool visible;
    bool enabled;
};

class CharacterFriendButton : public CharacterCard, public ::testing::WithParamInterface<FriendCase> { };

TEST_P(CharacterFriendButton, ShowsWhatTheFriendsSearchFound)
{
    const FriendCase& c = GetParam();
    const network::CharacterProfile own = enter();
    FakeFriends friends;
    friends.answers = c.answers;
    friends.row.isFriend = c.isFriend;
    friends.row.requested = c.requested;
    friends.install();
    ArenaCharacterViewData data = ArenaCharacterDialog::fromInspection(card(-1, 3));
    // The own id is known only after entering, so the table marks it with -100 and it is filled in
    // here.
    data.characterId = c.characterId == -100 ? own.id : c.characterId;
    ArenaCharacterDialog* dialog = showCard(data);
    ASSERT_NE(dialog, nullptr);
    cocos2d::ui::Button* button = friendButton(dialog);
    ASSERT_EQ(button != nullptr, c.exists);
    // Where no button is due, the search must not run either: the own character, id 0 and the
    // negative bot id are sorted out before any lookup.
    if (!button) {
        EXPECT_EQ(friends.lookups, 0);
        return;
    }
    EXPECT_EQ(friends.lookups, 1);
    EXPECT_EQ(button->isVisible(), c.visible);
    EXPECT_EQ(button->isEnabled(), c.enabled);
    // A sent request adds a second child to the button, so the count tells the requested look from
    // the normal one.
    EXPECT_EQ(button->getChildrenCount(), c.requested ? 2u : 1u);
}

// A friend and a search without an answer both leave the button in place but hidden and disabled.
// A request already sent keeps it visible but disabled, and only a stranger gets one that can be
// pressed.
INSTANTIATE_TEST_SUITE_P(Cases, CharacterFriendButton,
                         ::testing::Values(FriendCase{"own", -100, true, false, false, false, false, false},
                                           FriendCase{"previewData", 0, true, false, false, false, false, false},
                                           FriendCase{"arenaBot", -1, true, false, false, false, false, false},
                                           FriendCase{"stranger", 424242, true, false, false, true, true, true},
                                           FriendCase{"friend", 424242, true, true, false, true, false, false},
                                           FriendCase{"requested", 424242, true, false, true, true, true, false},
                                           FriendCase{"notFound", 424242, false, false, false, true, false, false}),
                         [](const ::testing::TestParamInfo<FriendCase>& info) { return std::string(info.param.name); });

TEST_F(CharacterCard, AFriendRequestTurnsTheButtonToRequested)
{
    enter();
    FakeFriends friends;
    friends.install();
    ArenaCharacterDialog* dialog = showCard(ArenaCharacterDialog::fromInspection(card(424242, 3)));
    ASSERT_NE(dialog, nullptr);
    cocos2d::ui::Button* button = friendButton(dialog);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    // The button's position is relative to its parent, so the parent converts it to the world
    // point that the tap needs.
    harness.tap(button->getParent()->convertToWorldSpace(button->getPosition()));
    harness.step();
    ASSERT_EQ(friends.confirms, 1);
    // The reply is the same row with requested set. Handing it to the stored callback must change
    // the existing button, with no new card and no second lookup.
    CharacterFriendRow sent = friends.row;
    sent.requested = true;
    friends.pendingDone(&sent);
    EXPECT_TRUE(button->isVisible());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->getChildrenCount(), 2u);
}

// Uses the same stranger id that gets a button when the hook is installed, so the empty hook is
// the only reason for the missing button.
TEST_F(CharacterCard, WithoutTheFriendsFeatureThereIsNoFriendButton)
{
    enter();
    ArenaCharacterDialog* dialog = showCard(ArenaCharacterDialog::fromInspection(card(424242, 3)));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(friendButton(dialog), nullptr);
}

TEST_F(CharacterCard, APetTapInspectsAgainOnceAndOpensThePetCard)
{
    // A player (a bot, with an id below 1, is preview data).
    const network::CharacterInspection player = inspect(enter().id);
    // front() and back() on an empty list are undefined, so the test stops here if the character
    // has no team.
    ASSERT_FALSE(player.profile.formation.battlePetIds.empty());
    ArenaCharacterDialog* dialog = showCard(ArenaCharacterDialog::fromInspection(player));
    ASSERT_NE(dialog, nullptr);
    ASSERT_FALSE(dialog->data().pets.empty());
    // The inspection above has already been counted, so the check uses the difference and not the
    // total.
    const size_t before = transport->count("arena.inspect");
    dialog->showPetInfo(dialog->data().pets.front());
    EXPECT_TRUE(dialog->inspecting());
    EXPECT_NE(dialog->getChildByName(ArenaCharacterDialog::kWaitingName), nullptr);
    // A second tap while the first inspection is out must be ignored. It adds no request, and the
    // card that opens belongs to the first pet tapped.
    dialog->showPetInfo(dialog->data().pets.back());
    ASSERT_TRUE(pump([&] { return !dialog->inspecting(); }));
    EXPECT_EQ(transport->count("arena.inspect"), before + 1);
    EXPECT_EQ(dialog->getChildByName(ArenaCharacterDialog::kWaitingName), nullptr);
    auto* petCard = dynamic_cast<pet::PetInfoDialog*>(dialog->getChildByName(ArenaCharacterDialog::kPetCardName));
    ASSERT_NE(petCard, nullptr);
    EXPECT_EQ(petCard->getLocalZOrder(), ArenaCharacterDialog::kPetCardZ);
    EXPECT_EQ(petCard->viewData().pet.id, dialog->data().pets.front().id);
}

TEST_F(CharacterCard, APetTapFailureToastsAndALateReplyAfterClosingOpensNothing)
{
    ArenaCharacterDialog* dialog = showCard(ArenaCharacterDialog::fromInspection(inspect(enter().id)));
    ASSERT_NE(dialog, nullptr);
    ASSERT_FALSE(dialog->data().pets.empty());
    const network::CharacterPet first = dialog->data().pets.front();
    fail("arena.inspect", 500, "SERVER_ERROR");
    dialog->showPetInfo(first);
    ASSERT_TRUE(pump([&] { return !dialog->inspecting(); }));
    // Compares with the text that ApiError gives for the code, so the test does not depend on the
    // wording.
    EXPECT_EQ(toastText(), network::ApiError::withCode("SERVER_ERROR").displayMessage());
    EXPECT_EQ(dialog->getChildByName(ArenaCharacterDialog::kPetCardName), nullptr);

    // Holds the reply at the server so that the card can close while its inspection is still out.
    hold("arena.inspect");
    dialog->showPetInfo(first);
    ASSERT_TRUE(dialog->inspecting());
    // The close removes the card from the scene, and its state is read after that, so the test
    // keeps its own reference until the end.
    dialog->retain();
    dialog->dismiss(nullptr);
    dialog->dismiss(nullptr); // once
    // The waiting node goes as soon as the close begins. It does not stay until the reply or the
    // end of the animation.
    EXPECT_EQ(dialog->getChildByName(ArenaCharacterDialog::kWaitingName), nullptr);
    harness.advance(0.5f);
    // The request may not have reached the server yet, so the release is repeated until it reports
    // that something was let go.
    ASSERT_TRUE(pump([&] { return server().admin().releaseHeld("arena.inspect") > 0; }));
    // Inspecting ends even though the card has left the scene. Waiting for this proves that the
    // late reply was handled before the test checks that it opened nothing.
    ASSERT_TRUE(pump([&] { return !dialog->inspecting(); }));
    EXPECT_EQ(dialog->getChildByName(ArenaCharacterDialog::kPetCardName), nullptr);
    EXPECT_EQ(dialog->getParent(), nullptr);
    dialog->release();
}

TEST_F(CharacterCard, ARefreshKeepsTheRankShownAndRedrawsTheRest)
{
    ArenaCharacterDialog* dialog = showCard(ArenaCharacterDialog::fromInspection(card(0, 7)));
    ASSERT_NE(dialog, nullptr);
    // The newer inspection carries rank 2, but the card was opened with 7 and must keep it. Name,
    // power, team and stats are taken from the new one.
    network::CharacterInspection newer = card(0, 2);
    newer.profile.name = "Bạch Hổ";
    newer.profile.power = 12345;
    newer.profile.formation.battlePetIds = {12};
    newer.squadStats.hp = 999;
    dialog->applyInspection(newer);
    EXPECT_EQ(dialog->data().player.rank, 7);
    auto* rank = dynamic_cast<ui::KernalNumber*>(dialog->panel()->getChildByName("arena-character-rank"));
    ASSERT_NE(rank, nullptr);
    EXPECT_EQ(rank->text(), "7");
    EXPECT_EQ(labelOf(dialog->panel(), "arena-character-name"), "Bạch Hổ");
    EXPECT_EQ(labelOf(dialog->panel(), "arena-character-stat-0"), "+999");
    EXPECT_EQ(dynamic_cast<ui::KernalNumber*>(dialog->panel()->getChildByName("arena-character-power"))->text(),
              "12345");
    // One set of five slots, the team's one pet in the first.
    int slots = 0;
    // Counts by name because the slots are drawn again. If the old ones were left behind, there
    // would be ten.
    for (cocos2d::Node* child : dialog->panel()->getChildren())
        slots += child->getName().rfind("arena-character-battle-", 0) == 0;
    EXPECT_EQ(slots, 5);
    EXPECT_TRUE(static_cast<cocos2d::ui::Layout*>(dialog->panel()->getChildByName("arena-character-battle-0"))
                    ->isTouchEnabled());
    EXPECT_FALSE(static_cast<cocos2d::ui::Layout*>(dialog->panel()->getChildByName("arena-character-battle-1"))
                     ->isTouchEnabled());
}

TEST_F(CharacterCard, TheBackKeyClosesTheSkillPopupThenThePetCardThenTheCard)
{
    // Preview data opens the pet card at once, with no request.
    ArenaCharacterDialog* dialog = showCard(ArenaCharacterDialog::fromInspection(card(0, 3)));
    ASSERT_NE(dialog, nullptr);
    // The last step removes the card from the scene, and its parent is read afterwards.
    dialog->retain();
    dialog->showPetInfo(dialog->data().pets.front());
    EXPECT_EQ(transport->count("arena.inspect"), 0u);
    ASSERT_NE(dialog->getChildByName(ArenaCharacterDialog::kPetCardName), nullptr);
    harness.advance(0.3f);
    network::CharacterPetSkill skill;
    skill.skillId = 1;
    skill.name = "Hỏa cầu";
    ASSERT_NE(pet::PetSkillInfoDialog::show(dialog, skill, 1300), nullptr);

    // Each call closes only the topmost layer. The half second after it lets that layer finish
    // closing, so the next call meets the one below.
    dialog->closeTopLayer();
    harness.advance(0.5f);
    EXPECT_FALSE(pet::PetSkillInfoDialog::isOpen(dialog));
    EXPECT_NE(dialog->getChildByName(ArenaCharacterDialog::kPetCardName), nullptr);

    dialog->closeTopLayer();
    harness.advance(0.5f);
    EXPECT_EQ(dialog->getChildByName(ArenaCharacterDialog::kPetCardName), nullptr);
    EXPECT_FALSE(dialog->closing());

    // The last layer is closed through real key events, which shows that the key reaches the card
    // itself and not only closeTopLayer called by hand.
    harness.keyPressed(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE);
    harness.keyReleased(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE);
    EXPECT_TRUE(dialog->closing());
    harness.advance(0.5f);
    EXPECT_EQ(dialog->getParent(), nullptr);
    dialog->release();
}

TEST_F(CharacterCard, TheClanButtonSaysTheFeatureIsComingOncePerDebounce)
{
    ArenaCharacterDialog* dialog = showCard(ArenaCharacterDialog::fromInspection(card(0, 3)));
    ASSERT_NE(dialog, nullptr);
    dialog->previewAction();
    EXPECT_EQ(toastText(), "Tính năng đang hoàn thiện.");
    // Takes the first message away, so the empty text after the second call proves that this call
    // showed nothing.
    qarn::ui::GameNotification::dismiss(scene);
    harness.advance(0.1f);
    dialog->previewAction();
    EXPECT_EQ(toastText(), "");
    // The third call comes about 0.4 seconds after the first and is accepted, while the one at 0.1
    // was not. The debounce time lies between the two.
    harness.advance(0.3f);
    dialog->previewAction();
    EXPECT_EQ(toastText(), "Tính năng đang hoàn thiện.");
}

TEST_F(CharacterCard, AnOpponentsAvatarInTheArenaOpensTheCard)
{
    ArenaDialog* arena = open(enter());
    ASSERT_NE(arena, nullptr);
    ASSERT_FALSE(arena->view().opponents.empty());
    // A copy, so the later checks compare with the opponent as it was when tapped, whatever the
    // arena's view holds by then.
    const ArenaPlayerViewData opponent = arena->view().opponents.front();
    arena->showCharacter(opponent);
    // The arena inspects the character first and adds the card as its own child when the reply
    // arrives, so the lookup below must wait for that.
    ASSERT_TRUE(pump([&] { return !arena->inspecting(); }));
    auto* dialog = dynamic_cast<ArenaCharacterDialog*>(arena->getChildByName(ArenaCharacterDialog::kNodeName));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getLocalZOrder(), 100);
    EXPECT_EQ(dialog->data().characterId, opponent.characterId);
    EXPECT_EQ(dialog->data().player.name, opponent.name);
    // The card's rank is the server's arena rank of that character.
    EXPECT_EQ(dialog->data().player.rank, opponent.rank);
    // The arena's back key goes to the card first.
    harness.keyPressed(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE);
    harness.keyReleased(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE);
    // One key press must close one layer: the card starts closing and the arena under it stays
    // open.
    EXPECT_TRUE(dialog->closing());
    EXPECT_FALSE(arena->closing());
}

TEST_F(CharacterCard, ALeaderboardRowOpensTheCardOverTheBoard)
{
    ArenaDialog* arena = open(enter());
    ASSERT_NE(arena, nullptr);
    arena->showLeaderboard();
    auto* board = dynamic_cast<ArenaLeaderboardDialog*>(arena->getChildByName(ArenaLeaderboardDialog::kNodeName));
    ASSERT_NE(board, nullptr);
    harness.advance(0.3f);
    ASSERT_FALSE(arena->view().leaders.empty());
    board->showCharacter(arena->view().leaders.front());
    // The card must become a child of the board, not of the arena, or it would not lie over the
    // list. The pump waits for the node itself, since it appears only after a reply.
    ASSERT_TRUE(pump([&] { return board->getChildByName(ArenaCharacterDialog::kNodeName) != nullptr; }));
    EXPECT_EQ(board->getChildByName(ArenaCharacterDialog::kNodeName)->getLocalZOrder(), 100);
}

} // namespace
} // namespace qarn::arena
