// The kept feature dialogs on the lobby: built once, hidden and paused between openings, fed with
// the lobby's profile, and handed over from one to another on the stepped clock.
#include <memory>
#include <string>

#include "2d/CCLabel.h"
#include "FakeFeatureDialogs.h"
#include "LobbyFixture.h"
#include "ToastText.h"
#include "lobby/hud/LobbyHud.h"
#include "ui/GameNotification.h"
#include "ui/UiActionScope.h"

namespace lobbytest {
namespace {

namespace feature = qarn::lobby::feature;
using Kept = LobbyScene::Kept;

// Runs the lobby with a fake behind each key of allKeys(), so a test can read what a dialog was
// given and fire the hooks the lobby handed to it.
class LobbyHosting : public LobbyTest {
protected:
    void SetUp() override
    {
        LobbyTest::SetUp();
        fakes = std::make_unique<FakeFeatures>(FakeFeatures::allKeys());
    }
    void TearDown() override
    {
        fakes.reset();
        LobbyTest::TearDown();
    }

    // Level 30 and one pet get past the conditions that would otherwise answer an opening with a
    // notice; the pet dialog, for one, refuses a profile without pets.
    LobbyScene* enterWithPets(int64_t accountId)
    {
        auto profile = profileOf(accountId);
        profile.level = 30;
        profile.pets.resize(1);
        profile.pets[0].id = 7;
        return enterLobby(profile);
    }

    // Lets every closing animation end.
    void closeAnimations() { runClosingAnimations(*harness); }

    std::unique_ptr<FakeFeatures> fakes;
};

TEST_F(LobbyHosting, AKeptDialogIsBuiltOnceHiddenAndPausedAndReusedAtTheNextOpening)
{
    LobbyScene* lobby = enterWithPets(101);
    ASSERT_NE(lobby, nullptr);
    // The pet, handbook and exchange dialogs are ready before the first tap; the rest wait for it.
    for (Kept kept : {Kept::Pet, Kept::PetHandbook, Kept::PetExchange})
        ASSERT_NE(lobby->keptDialog(kept), nullptr) << LobbyScene::keptFeature(kept);
    // Inventory stands for the lazily built dialogs: its slot stays null until the first opening.
    EXPECT_EQ(lobby->keptDialog(Kept::Inventory), nullptr);

    lobby->openInventoryDialog();
    FakeDialog* inventory = fakes->last(feature::kInventory);
    ASSERT_NE(inventory, nullptr);
    EXPECT_EQ(inventory->getParent(), lobby);
    EXPECT_EQ(inventory->getLocalZOrder(), 110);
    EXPECT_TRUE(lobby->keptDialogOpen(Kept::Inventory));
    EXPECT_TRUE(inventory->isVisible());
    EXPECT_EQ(inventory->given.accountId, 101);
    EXPECT_EQ(inventory->presents, 1);

    // Something of the dialog's own that runs later; closing must stop it until the next opening.
    int ticks = 0;
    // The action runs on the dialog node itself, so it advances only while that node is not
    // paused. It is due after 0.5 s, which the closing animation must not use up.
    inventory->runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(0.5f),
                                                   cocos2d::CallFunc::create([&] { ++ticks; }), nullptr));
    lobby->closeInventoryDialog();
    EXPECT_TRUE(lobby->keptDialogOpen(Kept::Inventory)) << "open until its closing animation ends";
    closeAnimations();
    EXPECT_FALSE(lobby->keptDialogOpen(Kept::Inventory));
    EXPECT_FALSE(inventory->isVisible());
    EXPECT_EQ(inventory->getParent(), lobby);
    // Ten steps make 1.0 s, twice the delay, so a dialog left running would have ticked by now.
    for (int i = 0; i < 10; ++i)
        harness->step(0.1f);
    EXPECT_EQ(ticks, 0) << "paused while closed";

    lobby->openInventoryDialog();
    // Six steps make 0.6 s, enough for the full 0.5 s delay even if none of it had passed before
    // the close.
    for (int i = 0; i < 6; ++i)
        harness->step(0.1f);
    EXPECT_EQ(ticks, 1) << "resumed when shown again";
    // One build and two presents together show that the second opening reused the same dialog.
    EXPECT_EQ(fakes->attempts[feature::kInventory], 1);
    EXPECT_EQ(inventory->presents, 2);
}

TEST_F(LobbyHosting, AFeatureThatCannotBeMadeLeavesTheLobbyAsItWasAndIsTriedAgain)
{
    // Replaces the mail fake with one whose creation fails. The key still has a factory, which is
    // why the lobby stays silent here instead of showing the notice for a feature it lacks.
    fakes->add(feature::kMail, true);
    LobbyScene* lobby = enterWithPets(102);
    ASSERT_NE(lobby, nullptr);
    const ssize_t children = lobby->getChildrenCount();
    lobby->openMailDialog();
    // The second opening shows that a failure is not remembered: the factory is asked again,
    // giving two attempts.
    lobby->openMailDialog();
    EXPECT_EQ(lobby->getChildrenCount(), children) << "no dialog and no notice";
    EXPECT_FALSE(lobby->keptDialogOpen(Kept::Mail));
    EXPECT_EQ(fakes->attempts[feature::kMail], 2);
}

TEST_F(LobbyHosting, AFeatureThisClientDoesNotHaveSaysItIsNotReady)
{
    // With the key unregistered there is no factory to ask, and that case is answered with a
    // notice, unlike a factory that fails.
    qarn::lobby::FeatureDialogRegistry::instance().unregister(feature::kEquipmentForge);
    LobbyScene* lobby = enterWithPets(103);
    ASSERT_NE(lobby, nullptr);
    lobby->openEquipmentForgeDialog();
    EXPECT_EQ(qarn::test::toastText(lobby), "Tính năng đang hoàn thiện.");
    EXPECT_FALSE(lobby->keptDialogOpen(Kept::EquipmentForge));
}

// Follows the lobby's power through both ways back from the dialog: 1000 becomes 4321 at once
// through onProfile while the dialog is open, then 5000 from handBack once it has closed.
TEST_F(LobbyHosting, ThePetDialogNeedsAPetAndHandsItsProfileBackWhenItCloses)
{
    LobbyScene* empty = enterLobby(profileOf(104));
    ASSERT_NE(empty, nullptr);
    empty->openPetDialog();
    EXPECT_EQ(qarn::test::toastText(empty), "Bạn không có T.linh, vui lòng đến Máy quay bóng để nhận.");
    EXPECT_FALSE(empty->keptDialogOpen(Kept::Pet));

    // This second lobby takes the place of the first on the director, so the first pointer is not
    // used again.
    LobbyScene* lobby = enterWithPets(105);
    ASSERT_NE(lobby, nullptr);
    lobby->openPetDialog();
    FakeDialog* pet = fakes->last(feature::kPets);
    ASSERT_NE(pet, nullptr);
    EXPECT_TRUE(lobby->keptDialogOpen(Kept::Pet));
    auto changed = lobby->profile();
    changed.power = 4321;
    pet->opening.onProfile(changed);
    EXPECT_EQ(lobby->profile().power, 4321);
    changed.power = 5000;
    pet->handBack = std::make_shared<qarn::network::CharacterProfile>(changed);
    lobby->closePetDialog();
    // The handed-back profile is checked after the closing animation, when the dialog no longer
    // counts as open.
    closeAnimations();
    EXPECT_FALSE(lobby->keptDialogOpen(Kept::Pet));
    EXPECT_EQ(lobby->profile().power, 5000);
}

// A pair of content stamps and whether the lobby should take the profile the formation dialog
// hands back.
struct StampCase {
    const char* name;
    const char* lobbyStamp;
    const char* dialogStamp;
    bool taken;
};

class LobbyFormationStamp : public LobbyHosting, public ::testing::WithParamInterface<StampCase> { };

TEST_P(LobbyFormationStamp, TheFormationsProfileIsTakenUnlessItCarriesTheLobbysOwnStamp)
{
    const StampCase& c = GetParam();
    auto profile = profileOf(106);
    profile.contentStamp = c.lobbyStamp;
    LobbyScene* lobby = enterLobby(profile);
    ASSERT_NE(lobby, nullptr);
    lobby->openPetFormationDialog();
    FakeDialog* formation = fakes->last(feature::kPetFormation);
    ASSERT_NE(formation, nullptr);
    auto handed = lobby->profile();
    handed.contentStamp = c.dialogStamp;
    // The power tells which profile won: 777 if the lobby took the dialog's, 1000 from profileOf
    // if it kept its own.
    handed.power = 777;
    formation->handBack = std::make_shared<qarn::network::CharacterProfile>(handed);
    lobby->closePetFormationDialog();
    closeAnimations();
    EXPECT_FALSE(lobby->keptDialogOpen(Kept::PetFormation));
    EXPECT_EQ(lobby->profile().power == 777, c.taken);
}

// Equal stamps mean the lobby keeps its profile: s1 against s1 leaves the power at 1000, while s2
// against s1 brings in 777.
INSTANTIATE_TEST_SUITE_P(Stamps, LobbyFormationStamp,
                         ::testing::Values(StampCase{"lobbyWithoutStamp", "", "s1", true},
                                           StampCase{"differentStamp", "s1", "s2", true},
                                           StampCase{"sameStamp", "s1", "s1", false}),
                         [](const ::testing::TestParamInfo<StampCase>& info) { return std::string(info.param.name); });

TEST_F(LobbyHosting, TheDuckIncubatorHandsOverToTheBallMachineAndComesBack)
{
    LobbyScene* lobby = enterWithPets(107);
    ASSERT_NE(lobby, nullptr);
    lobby->openDuckIncubatorDialog();
    FakeDialog* duck = fakes->last(feature::kDuckIncubator);
    ASSERT_NE(duck, nullptr);
    // The hook only starts the incubator's close and records what follows. The ball machine is
    // built when that close ends, so the two dialogs are not open together.
    duck->hooks.openBallMachine();
    EXPECT_TRUE(lobby->ballMachineAfterDuckIncubator());
    EXPECT_EQ(fakes->last(feature::kBallMachine), nullptr) << "not before the incubator has closed";
    closeAnimations();
    EXPECT_FALSE(lobby->keptDialogOpen(Kept::DuckIncubator));
    ASSERT_TRUE(lobby->keptDialogOpen(Kept::BallMachine));
    // The way back is recorded as the ball machine opens and the outward flag is cleared, so a
    // later close of the incubator does not open the ball machine again.
    EXPECT_TRUE(lobby->duckIncubatorAfterBallMachine());
    EXPECT_FALSE(lobby->ballMachineAfterDuckIncubator());

    lobby->closeBallMachineDialog();
    closeAnimations();
    EXPECT_FALSE(lobby->keptDialogOpen(Kept::BallMachine));
    EXPECT_TRUE(lobby->keptDialogOpen(Kept::DuckIncubator));
    // Two presents on the same fake: the incubator that returns is the kept one, not a new one.
    EXPECT_EQ(duck->presents, 2);
    EXPECT_FALSE(lobby->duckIncubatorAfterBallMachine());
    EXPECT_FALSE(lobby->ballMachineAfterDuckIncubator());
}

// Two dialogs are stacked here, the handbook over the pet dialog. The handbook is already closed
// when collect runs, so what the ball machine waits for is the pet dialog alone.
TEST_F(LobbyHosting, AHandbookCollectClosesThePetDialogFirstThenOpensTheBallMachine)
{
    LobbyScene* lobby = enterWithPets(108);
    ASSERT_NE(lobby, nullptr);
    lobby->openPetDialog();
    FakeDialog* pet = fakes->last(feature::kPets);
    pet->hooks.openHandbook();
    ASSERT_TRUE(lobby->keptDialogOpen(Kept::PetHandbook));
    FakeDialog* handbook = fakes->last(feature::kPetHandbook);
    // The handbook closes itself before it asks.
    lobby->closePetHandbookDialog();
    closeAnimations();
    handbook->hooks.collect();
    EXPECT_TRUE(lobby->ballMachineAfterPetDialog());
    EXPECT_FALSE(lobby->keptDialogOpen(Kept::BallMachine)) << "the pet dialog is still closing";
    closeAnimations();
    EXPECT_FALSE(lobby->keptDialogOpen(Kept::Pet));
    EXPECT_TRUE(lobby->keptDialogOpen(Kept::BallMachine));
    EXPECT_FALSE(lobby->ballMachineAfterPetDialog());
    // Unlike the route from the incubator, this one leaves no return behind: closing the ball
    // machine will not bring the incubator up.
    EXPECT_FALSE(lobby->duckIncubatorAfterBallMachine());
}

TEST_F(LobbyHosting, AnItemSourceOpensTheDuckIncubatorOnceThePetDialogHasClosed)
{
    LobbyScene* lobby = enterWithPets(115);
    ASSERT_NE(lobby, nullptr);
    qarn::ui::UiActionScope* scope = qarn::ui::getUiActionScope(lobby);
    ASSERT_NE(scope, nullptr);
    lobby->openPetDialog();
    scope->dispatch(LobbyScene::kOpenDuckIncubatorAction, nullptr, "");
    // Two steps reach 0.2 s, when the pet dialog has closed but the 0.24 s wait has not ended. The
    // next two reach 0.4 s, which is past it.
    harness->step(0.1f);
    harness->step(0.1f);
    EXPECT_FALSE(lobby->keptDialogOpen(Kept::Pet));
    EXPECT_FALSE(lobby->keptDialogOpen(Kept::DuckIncubator)) << "not before 0.24 s";
    harness->step(0.1f);
    harness->step(0.1f);
    EXPECT_TRUE(lobby->keptDialogOpen(Kept::DuckIncubator));

    lobby->closeDuckIncubatorDialog();
    closeAnimations();
    // With no pet dialog open there is no wait, so the result is checked without stepping a frame.
    scope->dispatch(LobbyScene::kOpenDuckIncubatorAction, nullptr, "");
    EXPECT_TRUE(lobby->keptDialogOpen(Kept::DuckIncubator)) << "at once with nothing to close";
}

TEST_F(LobbyHosting, AHandbookCollectWithNothingElseOpenOpensTheBallMachineAtOnce)
{
    LobbyScene* lobby = enterWithPets(109);
    ASSERT_NE(lobby, nullptr);
    lobby->openPetHandbookDialog();
    FakeDialog* handbook = fakes->last(feature::kPetHandbook);
    lobby->closePetHandbookDialog();
    closeAnimations();
    // No animation is run after this call, so the ball machine must open inside the hook itself.
    handbook->hooks.collect();
    EXPECT_TRUE(lobby->keptDialogOpen(Kept::BallMachine));
}

TEST_F(LobbyHosting, AHandbookCollectAfterTheHandbookLeftTheLobbyDoesNothing)
{
    LobbyScene* lobby = enterWithPets(110);
    ASSERT_NE(lobby, nullptr);
    // The handbook is built when the lobby is entered, so its hooks exist although the test has
    // not opened it.
    FakeDialog* handbook = fakes->last(feature::kPetHandbook);
    ASSERT_NE(handbook, nullptr);
    handbook->removeFromParent();
    handbook->hooks.collect();
    EXPECT_EQ(fakes->last(feature::kBallMachine), nullptr);
    pushOver();
    // Nor from a lobby that is covered.
    lobby->addChild(handbook, 115);
    handbook->hooks.collect();
    EXPECT_EQ(fakes->last(feature::kBallMachine), nullptr);
    pop();
}

TEST_F(LobbyHosting, TheProfileReachesOnlyTheOpenDialogs)
{
    LobbyScene* lobby = enterWithPets(111);
    ASSERT_NE(lobby, nullptr);
    lobby->openMailDialog();
    lobby->openEquipmentForgeDialog(); // refused while the mail is open
    lobby->closeMailDialog();
    closeAnimations();
    lobby->openInventoryDialog();
    FakeDialog* mail = fakes->last(feature::kMail);
    FakeDialog* inventory = fakes->last(feature::kInventory);
    // Built on entry but not opened here, so it covers a dialog that has been closed from the
    // start, while mail covers one that was open and closed again.
    FakeDialog* handbook = fakes->last(feature::kPetHandbook);
    ASSERT_NE(mail, nullptr);
    ASSERT_NE(inventory, nullptr);
    EXPECT_EQ(fakes->last(feature::kEquipmentForge), nullptr);
    // Dialogs may already have received profiles while being built or opened, so the test compares
    // against these counts instead of zero.
    const int mailProfiles = mail->profiles;
    const int inventoryProfiles = inventory->profiles;
    const int handbookProfiles = handbook->profiles;
    lobby->refreshVisibleDialogsFromProfile();
    EXPECT_EQ(inventory->profiles, inventoryProfiles + 1);
    EXPECT_EQ(mail->profiles, mailProfiles);
    EXPECT_EQ(handbook->profiles, handbookProfiles);
}

// A new look chosen from the profile hub closes the hub before the dialogs get the new profile.
TEST_F(LobbyHosting, ANewLookClosesTheProfileBeforeTheDialogsAreRefreshed)
{
    LobbyScene* lobby = enterWithPets(115);
    ASSERT_NE(lobby, nullptr);
    FakeDialog* chat = fakes->last(feature::kChat);
    ASSERT_NE(chat, nullptr);
    lobby->openProfileDialog();
    ASSERT_NE(lobby->profileDialog(), nullptr);
    std::vector<bool> profileOpenAtRefresh;
    // Records, at the moment the chat receives a profile, whether the hub is still there. Looking
    // only after the commit could not tell which of the two came first.
    chat->onProfile = [&] { profileOpenAtRefresh.push_back(lobby->profileDialog() != nullptr); };
    auto changed = lobby->profile();
    changed.armatureId += 1;
    qarn::store::PlayerDataStore::instance().setProfile(changed);
    // The callback captures this test's locals by reference, so it is removed before they go out
    // of scope.
    chat->onProfile = nullptr;
    EXPECT_EQ(lobby->profileDialog(), nullptr);
    // The vector must hold exactly one false: the chat was refreshed once, and the hub had gone by
    // then.
    EXPECT_EQ(profileOpenAtRefresh, std::vector<bool>{false});
}

TEST_F(LobbyHosting, ACommittedProfileReachesTheOpenDialogs)
{
    LobbyScene* lobby = enterWithPets(114);
    ASSERT_NE(lobby, nullptr);
    lobby->openInventoryDialog();
    FakeDialog* inventory = fakes->last(feature::kInventory);
    ASSERT_NE(inventory, nullptr);
    auto committed = lobby->profile();
    committed.level = 31;
    committed.power = 123456;
    // No frame is stepped before the checks, so the commit has to reach the open dialog within
    // this call.
    qarn::store::PlayerDataStore::instance().setProfile(committed);
    EXPECT_EQ(inventory->given.level, 31);
    EXPECT_EQ(inventory->given.power, 123456);
}

// The same hook is fired twice, before and after the dialog leaves the lobby: 999 coins are taken,
// then 5 are ignored and the lobby stays at 999.
TEST_F(LobbyHosting, ACreationCallbackOfADialogThatLeftTheLobbyDoesNothing)
{
    LobbyScene* lobby = enterWithPets(112);
    ASSERT_NE(lobby, nullptr);
    lobby->openInventoryDialog();
    FakeDialog* inventory = fakes->last(feature::kInventory);
    auto changed = lobby->profile();
    changed.coins = 999;
    inventory->hooks.profileUpdated(changed);
    EXPECT_EQ(lobby->profile().coins, 999);
    inventory->removeFromParent();
    changed.coins = 5;
    inventory->hooks.profileUpdated(changed);
    EXPECT_EQ(lobby->profile().coins, 999);
}

TEST_F(LobbyHosting, TheChatIsReadyFromTheStartAndItsNewestLineReachesTheHudPreview)
{
    LobbyScene* lobby = enterWithPets(113);
    ASSERT_NE(lobby, nullptr);
    FakeDialog* chat = fakes->last(feature::kChat);
    ASSERT_NE(chat, nullptr);
    // Higher than the 110 of the inventory dialog, so the chat is drawn above it.
    EXPECT_EQ(chat->getLocalZOrder(), 120);
    EXPECT_FALSE(chat->isVisible());
    EXPECT_TRUE(lobby->hasChatDialog());

    chat->hooks.latestMessage("[Hoa] xin chao ca lang");
    bool shown = false;
    // The preview may be split over several labels and entries may be null, so one label
    // containing the text is enough.
    for (cocos2d::Label* label : lobby->hud()->chatPreviewLabels())
        shown = shown || (label && label->getString().find("xin chao ca lang") != std::string::npos);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(chat->hooks.sendMessage("")) << "an empty line never goes out";

    ASSERT_NE(lobby->socialPopup(), nullptr);
    lobby->socialPopup()->toggle();
    ASSERT_TRUE(lobby->socialPopup()->isOpen());
    lobby->openChatDialog();
    EXPECT_FALSE(lobby->socialPopup()->isOpen()) << "the chat closes the social popup";
    EXPECT_TRUE(lobby->chatDialogOpen());
    EXPECT_TRUE(chat->isVisible());
    lobby->openQuestDialog(); // the quest dialog waits for the chat
    // An empty toast shows that the quest launcher refused without a word while the chat was open.
    EXPECT_EQ(qarn::test::toastText(lobby), "");
    lobby->closeChatDialog();
    closeAnimations();
    EXPECT_FALSE(lobby->chatDialogOpen());
    EXPECT_EQ(fakes->attempts[feature::kChat], 1);
}

// A line the history took and a refused line reach the kept chat dialog, shown or not.
TEST_F(LobbyHosting, ChatFramesReachTheKeptChatDialog)
{
    LobbyScene* lobby = enterWithPets(116);
    ASSERT_NE(lobby, nullptr);
    FakeDialog* chat = fakes->last(feature::kChat);
    ASSERT_NE(chat, nullptr);
    // Taken as a baseline because building the chat dialog may already have refreshed its history.
    const int before = chat->historyRefreshes;
    lobby->chatHistoryChanged();
    EXPECT_EQ(chat->historyRefreshes, before + 1);
    lobby->showChatRejected("CHAT_MUTED", 61, 4);
    // The fake joins the code and the two numbers in the order they were passed, so swapped
    // arguments would show as 4 61.
    EXPECT_EQ(chat->rejections, std::vector<std::string>{"CHAT_MUTED 61 4"});
    EXPECT_EQ(fakes->attempts[feature::kChat], 1) << "the one chat dialog serves every frame";
}

} // namespace
} // namespace lobbytest
