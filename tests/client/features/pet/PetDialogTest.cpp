// The screen headless on the stepped clock, without requests: profile application, showing and
// closing, tabs and selection while a request is out, the header's rig and gates, the roster's
// visible frames and the attribute tab.
#include "PetFixture.h"
#include "CascadeCheck.h"

#include "2d/CCSprite.h"
#include "features/pet-details/PetBreakthroughDialog.h"
#include "features/pet-details/PetSkillInfoDialog.h"
#include "features/pet-details/PetTitleAscensionDialog.h"
#include "records/InventoryRecords.h"
#include "testing/LogCapture.h"
#include "ui/GameNotification.h"
#include "ui/UILayout.h"

namespace pettest {
namespace {

std::string headerName(PetDialog* d)
{
    auto* label = dynamic_cast<cocos2d::Label*>(d->header()->getChildByName("pet-header-name"));
    return label ? label->getString() : "<none>";
}

// Shared base of the screen tests. It adds one thing to the fixture: the catalogue root is moved
// on teardown, since the gate test points it at folders of its own.
class PetScreen : public PetTest {
protected:
    void TearDown() override
    {
        // The catalogue storage is a process-wide singleton, so a root set in one test would still
        // be in force in the next. The path is built from _environment, which is why this runs
        // ahead of the base teardown.
        qarn::server::ServerCatalogStorage::instance().setDataRoot(_environment.dataRoot + "no-catalogue/");
        PetTest::TearDown();
    }
};

// setProfile skips a profile when both its stamp and its level match the held copy, and an empty
// stamp counts as no match. The opened copy stands at stamp "s1" and level 50, so the first row is
// the one that is skipped.
TEST_F(PetScreen, AProfileIsAppliedUnlessItsStampAndLevelAreTheCopys)
{
    const struct {
        const char* what;
        std::string stamp;
        int level;
        bool applied;
    } cases[] = {
        {"same stamp and level", "s1", 50, false},
        {"empty stamp", "", 50, true},
        {"same stamp, another level", "s1", 51, true},
        {"another stamp", "s2", 50, true},
    };
    for (const auto& c : cases) {
        ASSERT_NE(open(makeProfile(2)), nullptr);
        CharacterProfile next = makeProfile(2);
        next.contentStamp = c.stamp;
        next.level = c.level;
        // The new name is the probe. It differs in each row whatever the stamp says, so the first
        // row shows that changed content is ignored when stamp and level match.
        next.pets[0].nameEnglish = "Renamed";
        dialog->setProfile(next);
        EXPECT_EQ(dialog->currentProfile().pets[0].nameEnglish == "Renamed", c.applied) << c.what;
        // There is no advance() between setProfile and this check, so a header redraw put off to a
        // later frame would fail here.
        EXPECT_EQ(headerName(dialog) == "Renamed", c.applied) << c.what << ": the header is drawn at once";
        dialog->removeFromParent();
        // The dialog has left the scene, and this gives up the reference the test still held. The
        // pointer is cleared next so that nothing later reaches the freed node.
        dialog->release();
        dialog = nullptr;
    }
}

TEST_F(PetScreen, WhenTheSelectedPetIsGoneTheFirstListedPetIsSelected)
{
    CharacterProfile profile = makeProfile(3);
    // Pets are listed as 1, 2, 3, but the battle pet leads the roster order, so the screen opens
    // on 2 and not on 1.
    profile.formation.battlePetIds = {2};
    ASSERT_NE(open(profile), nullptr);
    EXPECT_EQ(dialog->currentPetId(), 2) << "roster order puts the battle pet first";
    CharacterProfile next = profile;
    next.contentStamp = "s2";
    // Index 1 is pet 2, the selected one, which leaves 1 and 3. Pet 3 becomes the battle pet, so
    // the two possible rules give different answers: roster order would pick 3, list order picks
    // 1.
    next.pets.erase(next.pets.begin() + 1);
    next.formation.battlePetIds = {3};
    dialog->setProfile(next);
    EXPECT_EQ(dialog->currentPetId(), 1) << "the profile's list, not the roster order";
}

TEST_F(PetScreen, AProfileSetWhileHiddenIsDrawnAtTheNextPresent)
{
    ASSERT_NE(open(makeProfile(2)), nullptr);
    dialog->dismiss();
    // The closing takes time on the stepped clock. The profiles below must arrive after it has
    // ended, because a visible screen draws them at once.
    advance(0.4f);
    ASSERT_FALSE(dialog->isVisible());
    EXPECT_EQ(closedCount, 1);

    CharacterProfile stats = makeProfile(2);
    // Each profile in this test gets a stamp of its own. With a repeated stamp at the same level
    // setProfile would drop it and nothing would become pending.
    stats.contentStamp = "s2";
    stats.pets[0].info.attack = 999;
    dialog->setProfile(stats);
    EXPECT_TRUE(dialog->hasPendingProfile());
    EXPECT_FALSE(dialog->hasPendingRoster()) << "stats alone keep the strip";

    CharacterProfile more = stats;
    more.contentStamp = "s3";
    more.pets.push_back(makePet(3));
    dialog->setProfile(more);
    // This goes back to the two pets that the strip already shows. The roster flag has to survive
    // that: it records that a change came in while hidden and is not worked out again from the
    // latest profile.
    CharacterProfile back = stats;
    back.contentStamp = "s4";
    dialog->setProfile(back);
    EXPECT_TRUE(dialog->hasPendingRoster()) << "once changed while hidden, the strip is redrawn";
    EXPECT_EQ(dialog->cards().size(), 2u);
    EXPECT_EQ(dialog->capacity()->getString(), "2/50") << "nothing drawn while hidden";

    CharacterProfile last = more;
    last.contentStamp = "s5";
    // Three profiles with two or three pets were set before this one, yet present() draws just the
    // last: three cards and "3/50".
    dialog->setProfile(last);
    present();
    EXPECT_FALSE(dialog->hasPendingProfile());
    EXPECT_FALSE(dialog->hasPendingRoster());
    EXPECT_EQ(dialog->cards().size(), 3u);
    EXPECT_EQ(dialog->capacity()->getString(), "3/50");
}

TEST_F(PetScreen, PresentReturnsToTheAttributeTabAndTheFirstPet)
{
    ASSERT_NE(open(makeProfile(3)), nullptr);
    dialog->selectTab(Tab::Upgrade);
    dialog->selectPet(3);
    // Selecting a pet redraws after a short delay, so the clock has to move before the header can
    // read "Pet3".
    advance(0.1f);
    EXPECT_EQ(dialog->currentTab(), Tab::Upgrade);
    EXPECT_EQ(headerName(dialog), "Pet3");
    dialog->dismiss();
    advance(0.4f);
    present();
    EXPECT_EQ(dialog->currentTab(), Tab::Attribute);
    EXPECT_EQ(dialog->currentPetId(), 1);
    EXPECT_EQ(headerName(dialog), "Pet1");
    EXPECT_NE(dialog->selectionFrame(), nullptr);
    // The frame is a child of the selected card. Checking the parent shows that it moved back to
    // pet 1 and was not left on the card of pet 3.
    EXPECT_EQ(dialog->selectionFrame()->getParent(), dialog->cards().at(1));
}

TEST_F(PetScreen, WhileBusyTabsCardsAndCloseDoNothing)
{
    ASSERT_NE(open(makeProfile(3)), nullptr);
    // The flag is set directly, with no request sent, so the test decides exactly when the wait
    // begins and ends.
    PetDialogTestAccess::setBusy(dialog, true);
    dialog->selectTab(Tab::Star);
    touch(dialog->cards().at(2));
    // Time passes after the touch and again after dismiss(), so a selection or closing that was
    // merely delayed would show up in the checks below.
    advance(0.1f);
    dialog->dismiss();
    advance(0.4f);
    EXPECT_EQ(dialog->currentTab(), Tab::Attribute);
    EXPECT_EQ(dialog->currentPetId(), 1);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(closedCount, 0);

    PetDialogTestAccess::setBusy(dialog, false);
    // The same touch and dismissal are repeated with the flag cleared. Without this half the test
    // would also pass if touches on cards did not work at all.
    touch(dialog->cards().at(2));
    advance(0.1f);
    EXPECT_EQ(dialog->currentPetId(), 2) << "a touch on the card selects it";
    EXPECT_EQ(headerName(dialog), "Pet2");
    dialog->dismiss();
    advance(0.4f);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(closedCount, 1);
    EXPECT_EQ(handedBack.pets.size(), 3u) << "the copy is handed back";
}

// Selections made within the delay are merged into one redraw. After selecting 2 and then 3 the
// header still reads "Pet1", and 0.05 seconds later it reads "Pet3".
TEST_F(PetScreen, QuickSelectionsRedrawOnlyForTheLastPet)
{
    ASSERT_NE(open(makeProfile(3)), nullptr);
    dialog->selectPet(2);
    dialog->selectPet(3);
    EXPECT_EQ(headerName(dialog), "Pet1") << "drawn after the short delay";
    advance(0.05f);
    EXPECT_EQ(headerName(dialog), "Pet3");
    // Zero, a negative id and an id that no listed pet has are refused, and the selection stays on
    // pet 3.
    for (int64_t refused : {int64_t(0), int64_t(-1), int64_t(99)}) {
        dialog->selectPet(refused);
        EXPECT_EQ(dialog->currentPetId(), 3) << refused;
    }
}

TEST_F(PetScreen, TheRigIsKeptAcrossRebuildsAndACardStandsInWithoutOne)
{
    CharacterProfile profile = makeProfile(2);
    profile.pets[0].assetUrl = "/assets/pets/fenghuang.pet.bin";
    ASSERT_NE(open(profile), nullptr);
    // The node name carries the pet id, so a lookup by name also tells whose rig is in the header.
    // Pet 1 was given an asset path above; pet 2 was not.
    cocos2d::Node* rig = dialog->header()->getChildByName("pet-rig-1");
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(dialog->header()->getChildByName("pet-header-card"), nullptr);
    dialog->renderHeader();
    // Comparing pointers is the point here: a rig built anew under the same name would pass a
    // lookup by name but would start its animation over.
    EXPECT_EQ(dialog->header()->getChildByName("pet-rig-1"), rig) << "the same node, animation running on";
    dialog->selectPet(2);
    advance(0.05f);
    EXPECT_EQ(dialog->header()->getChildByName("pet-rig-1"), nullptr);
    EXPECT_NE(dialog->header()->getChildByName("pet-header-card"), nullptr) << "pet 2 has no rig";
}

TEST_F(PetScreen, BreakthroughAndTitleGates)
{
    const std::string inProgress = "Tính năng đang hoàn thiện.";
    // Builds a pet that passes the rank checks of both buttons, rank id 5 and eligible for the
    // title, then lets the row change it last. A row thus breaks a single condition and its toast
    // can be put down to that condition.
    const auto withPet = [](int level, const std::function<void(CharacterPet&)>& change) {
        CharacterProfile profile = makeProfile(1);
        profile.level = level;
        profile.pets[0].rankId = 5;
        profile.pets[0].titleAscensionUpgrade.rankEligible = true;
        change(profile.pets[0]);
        return profile;
    };
    const auto none = [](CharacterPet&) {};
    // A row with a null `opened` must end in its toast. A row that names a dialog must open it and
    // leave the toast empty. The levels sit at the edges: 39 is refused and 40 passes for
    // breakthrough, 89 and 90 do the same for the title.
    const struct {
        const char* what;
        bool catalogue;
        CharacterProfile profile;
        const char* button;
        std::string toast;
        const char* opened;
    } cases[] = {
        {"breakthrough below its level", false, withPet(39, none), "pet-breakthrough-open", "Cấp 40 mở Đột phá.",
         nullptr},
        {"title below its level", false, withPet(89, none), "pet-title-open", "Cấp 90 mở Hồng Tước Rực Lửa.", nullptr},
        {"breakthrough not listed", true, withPet(99, none), "pet-breakthrough-open", inProgress, nullptr},
        {"title not listed", true, withPet(99, none), "pet-title-open", inProgress, nullptr},
        {"rank id 4", false, withPet(40, [](CharacterPet& p) { p.rankId = 4; }), "pet-breakthrough-open",
         "Phẩm chất T.linh không đủ.", nullptr},
        {"breakthrough 15", false, withPet(40, [](CharacterPet& p) { p.info.dotPha = 15; }), "pet-breakthrough-open",
         "T.linh đã đạt Đột Phá tối đa.", nullptr},
        {"breakthrough opens", false, withPet(40, none), "pet-breakthrough-open", "",
         qarn::pet::PetBreakthroughDialog::kNodeName},
        {"title not eligible", false,
         withPet(90, [](CharacterPet& p) { p.titleAscensionUpgrade.rankEligible = false; }), "pet-title-open",
         "Phẩm chất T.linh không đủ.", nullptr},
        {"title at 10", false, withPet(90, [](CharacterPet& p) { p.info.thangTuoc = 10; }), "pet-title-open",
         "Hồng Tước Rực Lửa đã đạt cấp tối đa.", nullptr},
        {"title pet level", false, withPet(90, [](CharacterPet& p) { p.titleAscensionUpgrade.requiredPetLevel = 60; }),
         "pet-title-open", "T.linh chưa đạt cấp 60 để mở Hồng Tước Rực Lửa.", nullptr},
        {"title star", false,
         withPet(90,
                 [](CharacterPet& p) {
                     p.titleAscensionUpgrade.requiredStarLevel = 3;
                     // A title name of the pet's own appears in the message, "mở Tước", in place
                     // of the name that the other title rows read.
                     p.titleAscensionUpgrade.titleName = "Tước";
                 }),
         "pet-title-open", "T.linh chưa đạt cấp sao 3 để mở Tước.", nullptr},
        {"title ascension", false,
         withPet(90, [](CharacterPet& p) { p.titleAscensionUpgrade.requiredAscensionLevel = 2; }), "pet-title-open",
         "T.linh chưa đạt số tầng 2 để mở Hồng Tước Rực Lửa.", nullptr},
        {"title opens", false, withPet(90, none), "pet-title-open", "", qarn::pet::PetTitleAscensionDialog::kNodeName},
    };
    for (const auto& c : cases) {
        // The pointer difference is the row's index, so the first row uses "catalogue-0/". With a
        // folder for each row, a catalogue saved for one cannot decide the gates of the next.
        const std::string root = _environment.dataRoot + "catalogue-" + std::to_string(&c - cases) + "/";
        std::filesystem::create_directories(root);
        // The root must be set before the catalogue is saved and before the screen opens, so that
        // both work on this row's folder.
        qarn::server::ServerCatalogStorage::instance().setDataRoot(root);
        if (c.catalogue)
            saveCatalogueWithoutPetFeatures();
        ASSERT_NE(open(c.profile), nullptr);
        // Clears a notification left from before, so that toastText() can only report what the tap
        // below brings up.
        qarn::ui::GameNotification::dismiss(scene);
        ASSERT_TRUE(tap(dialog->header(), c.button)) << c.what;
        EXPECT_EQ(toastText(), c.toast) << c.what;
        if (c.opened) {
            cocos2d::Node* opened = dialog->getChildByName(c.opened);
            ASSERT_NE(opened, nullptr) << c.what;
            EXPECT_EQ(opened->getLocalZOrder(), 100) << c.what;
            // A second tap while the dialog is up must not add another; the loop below counts the
            // children with its name.
            tap(dialog->header(), c.button);
            int count = 0;
            for (cocos2d::Node* child : dialog->getChildren())
                count += child->getName() == c.opened;
            EXPECT_EQ(count, 1) << c.what << ": one at a time";
        }
        dialog->removeFromParent();
        dialog->release();
        dialog = nullptr;
        advance(0.1f);
    }
}

TEST_F(PetScreen, TheResetButtonOpensOneResetDialogOverTheScreen)
{
    ASSERT_NE(open(makeProfile(2)), nullptr);
    ASSERT_TRUE(tap(dialog->header(), PetDialog::kRefreshButtonName));
    // Both taps must find the button, but the second one adds no dialog: the count below stays at
    // 1.
    ASSERT_TRUE(tap(dialog->header(), PetDialog::kRefreshButtonName));
    int count = 0;
    for (cocos2d::Node* child : dialog->getChildren()) {
        if (child->getName() == PetDialog::kRefreshDialogName) {
            ++count;
            EXPECT_EQ(child->getLocalZOrder(), 4000);
        }
    }
    EXPECT_EQ(count, 1);
    dialog->removeChildByName(PetDialog::kRefreshDialogName);
    settle();
}

// Two buttons with different rules. Exchange has a level gate, closed at 5 and open at 6, while
// the handbook opens at level 5 as well. Without a callback both answer with the "in progress"
// toast.
TEST_F(PetScreen, ExchangeAndHandbookButtons)
{
    int exchanges = 0, handbooks = 0;
    const struct {
        int level;
        bool callbacks;
        std::string toast;
        int opened;
    } cases[] = {
        {5, true, "Cấp 6 mở Hoán đổi T.linh.", 0},
        {6, false, "Tính năng đang hoàn thiện.", 0},
        {6, true, "", 1},
    };
    for (const auto& c : cases) {
        // The callbacks capture the counters by reference, so they are reset for each row to keep
        // the counts of one row out of the next.
        exchanges = handbooks = 0;
        CharacterProfile profile = makeProfile(1);
        profile.level = c.level;
        ASSERT_NE(open(profile), nullptr);
        if (c.callbacks) {
            dialog->setOpenExchangeCallback([&] { ++exchanges; });
            dialog->setOpenHandbookCallback([&] { ++handbooks; });
        }
        qarn::ui::GameNotification::dismiss(scene);
        ASSERT_TRUE(tap(dialog, "pet-exchange-open"));
        EXPECT_EQ(toastText(), c.toast) << c.level;
        EXPECT_EQ(exchanges, c.opened) << c.level;
        // The exchange toast has been checked and is cleared, so it cannot be taken for an answer
        // of the handbook button.
        qarn::ui::GameNotification::dismiss(scene);
        ASSERT_TRUE(tap(dialog, "pet-handbook-open"));
        EXPECT_EQ(handbooks, c.callbacks ? 1 : 0);
        EXPECT_EQ(toastText(), c.callbacks ? "" : "Tính năng đang hoàn thiện.");
        dialog->removeFromParent();
        dialog->release();
        dialog = nullptr;
    }
}

TEST_F(PetScreen, OnlyCardsNearTheViewShowAndKeepAnAnimatedFrame)
{
    CharacterProfile profile = makeProfile(12);
    // Rank 7 gives the pets a frame, so whether one exists depends on the scroll position alone.
    // Pet 2 is then lowered to rank 6 as the exception.
    for (CharacterPet& pet : profile.pets)
        pet.rankId = 7, pet.rank = "SSS";
    profile.pets[1].rankId = 6; // no title: no frame even in view
    profile.pets[1].rank = "SS";
    ASSERT_NE(open(profile), nullptr);
    // This is a reference to the dialog's own list, so the lookups after each scroll see its
    // current state.
    const auto& frames = dialog->starFrames();
    ASSERT_EQ(frames.size(), 12u);
    const float viewWidth = dialog->roster()->getContentSize().width;
    // Returns a copy of the entry for this pet's card, or a default one when no entry matches. It
    // is called anew for each check because a scroll can change the entry.
    const auto cardAt = [&](int64_t id) {
        for (const auto& entry : frames) {
            if (entry.card == dialog->cards().at(id))
                return entry;
        }
        return PetDialog::RosterStarFrameView();
    };
    const auto moveCentreTo = [&](int64_t id, float centre) {
        // A card's place in the view is its own position plus that of the inner container. A card
        // at 100 with a wanted centre of -104.2 needs the container at -204.2.
        const float x = dialog->cards().at(id)->getPositionX();
        dialog->roster()->setInnerContainerPosition(cocos2d::Vec2(centre - x, 0));
    };
    ASSERT_NE(cardAt(1).frameEffect, nullptr) << "a card in view has its frame";
    EXPECT_EQ(cardAt(2).frameEffect, nullptr) << "rank 6 without a title";

    // The limit lies between 104.2 and 105.2 beyond either edge of the view. The rows alternate
    // between shown and hidden, so the third also checks that a frame removed by the second is
    // made again.
    const struct {
        float centre;
        bool shown;
    } limits[] = {{-104.2f, true}, {-105.2f, false}, {viewWidth + 104.2f, true}, {viewWidth + 105.2f, false}};
    const int64_t probe = 1;
    for (const auto& l : limits) {
        // Pet 1 is first in the strip, so a right-side probe is made by scrolling past the left end.
        moveCentreTo(probe, l.centre);
        EXPECT_EQ(cardAt(probe).card->isVisible(), l.shown) << l.centre;
        EXPECT_EQ(cardAt(probe).frameEffect != nullptr, l.shown) << l.centre << ": frames are made again on return";
    }
}

TEST_F(PetScreen, AnEmptyRosterShowsEmptySlotsAndNoPet)
{
    CharacterProfile profile = makeProfile(0);
    profile.maxPet = 7;
    ASSERT_NE(open(profile), nullptr);
    EXPECT_TRUE(dialog->starFrames().empty());
    EXPECT_TRUE(dialog->cards().empty());
    // Called directly on an empty frame list, with no card to look at; the checks below find the
    // slots unchanged.
    dialog->refreshVisibleRosterStarFrames();
    EXPECT_EQ(dialog->roster()->getChildrenCount(), 7);
    EXPECT_EQ(dialog->capacity()->getString(), "0/7");
    // Id 0 stands for no selection, and the detail area stays without children.
    EXPECT_EQ(dialog->currentPetId(), 0);
    EXPECT_EQ(dialog->detail()->getChildrenCount(), 0);
}

// A capacity from the server beyond what the pet storage holds adds no slots past its most; every
// pet within the capacity keeps its card.
TEST_F(PetScreen, AHostileCapacityDrawsABoundedStrip)
{
    // Slots are the smaller of the capacity and kMostRosterSlots, and cards the smaller of pets
    // and slots. In the third row a capacity of 2 with 3 pets gives 2 slots, 2 cards and the label
    // "3/2".
    const struct {
        int32_t maxPet;
        int pets;
        ssize_t slots;
    } cases[] = {
        {PetDialog::kMostRosterSlots + 1, 0, PetDialog::kMostRosterSlots},
        {PetDialog::kMostRosterSlots, 3, PetDialog::kMostRosterSlots},
        {2, 3, 2},
        {INT32_MAX, 3, PetDialog::kMostRosterSlots}, // last: unbounded, it would not end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxPet);
        CharacterProfile profile = makeProfile(c.pets);
        profile.maxPet = c.maxPet;
        ASSERT_NE(open(profile), nullptr);
        ASSERT_EQ(dialog->roster()->getChildrenCount(), c.slots);
        EXPECT_EQ(dialog->cards().size(), static_cast<size_t>(std::min<ssize_t>(c.pets, c.slots)));
        // The bound applies to the strip alone. The label still shows the capacity as it was sent,
        // even INT32_MAX.
        EXPECT_EQ(dialog->capacity()->getString(), std::to_string(c.pets) + "/" + std::to_string(c.maxPet));
        qarn::test::expectCascaded(dialog->roster());
    }
}

TEST_F(PetScreen, TheBetterPieceMarkFollowsRankLevelAndLevelNeed)
{
    // The pieces share template, type and slot 1 and differ in what the comparison reads. A petId
    // of 0 means in the bag, 1 is the opened pet and 9 is some other pet.
    const auto piece = [](int64_t id, int petId, int rankId, int level, int levelNeed) {
        qarn::network::CharacterInventoryItem item;
        item.id = id;
        item.templateId = 1201;
        item.type = 1;
        item.equipSlot = 1;
        item.quantity = 1;
        item.petId = petId;
        item.rankId = rankId;
        item.level = level;
        item.levelNeed = levelNeed;
        return item;
    };
    // Rank outweighs level: a rank 4 piece of level 1 beats the worn rank 3 piece of level 10. A
    // better piece earns no mark when it needs level 99 or when another pet wears it.
    const struct {
        const char* what;
        std::vector<qarn::network::CharacterInventoryItem> items;
        bool mark;
    } cases[] = {
        {"a higher level of the worn rank", {piece(1, 1, 3, 10, 1), piece(2, 0, 3, 11, 5)}, true},
        {"needs more than the pet's level", {piece(1, 1, 3, 10, 1), piece(2, 0, 3, 11, 99)}, false},
        {"a higher rank", {piece(1, 1, 3, 10, 1), piece(2, 0, 4, 1, 1)}, true},
        {"worn by another pet", {piece(1, 1, 3, 10, 1), piece(2, 9, 4, 1, 1)}, false},
        {"an empty slot with a piece", {piece(2, 0, 1, 1, 1)}, true},
        {"an empty slot without one", {}, false},
    };
    for (const auto& c : cases) {
        CharacterProfile profile = makeProfile(1);
        qarn::network::CharacterInventoryBag bag;
        bag.type = "equipment";
        bag.items = c.items;
        profile.inventories.push_back(bag);
        ASSERT_NE(open(profile), nullptr);
        EXPECT_EQ(dialog->header()->getChildByName("pet-slot-better-1") != nullptr, c.mark) << c.what;
        // No row has a piece for slot 2, so a mark there would mean that slot 1's pieces were
        // counted for it.
        EXPECT_EQ(dialog->header()->getChildByName("pet-slot-better-2"), nullptr) << c.what;
        dialog->removeFromParent();
        dialog->release();
        dialog = nullptr;
    }
}

TEST_F(PetScreen, LongPowerIsFittedAndAscensionShowsOnlyAboveZero)
{
    const struct {
        int64_t power;
        int ascension;
    } cases[] = {{12345678, 0}, {1234567, 2}, {-5, 1}};
    for (const auto& c : cases) {
        CharacterProfile profile = makeProfile(1);
        profile.pets[0].info.power = c.power;
        profile.pets[0].info.ascensionLevel = c.ascension;
        ASSERT_NE(open(profile), nullptr);
        cocos2d::Node* power = dialog->header()->getChildByName("pet-header-power");
        ASSERT_NE(power, nullptr);
        // The content size does not include the label's scale, so the width can be read after the
        // label has been shrunk.
        const float width = power->getContentSize().width;
        // Above 9999999 the label shrinks to 7/8, or further if it would still be wider than
        // 189.5. At a width of 200 the 7/8 stands, since 189.5/200 is about 0.95; at 379 the width
        // decides and gives 0.5.
        const float expected = c.power > 9999999 ? std::min(7.f / 8, 189.5f / width) : 1.f;
        EXPECT_FLOAT_EQ(power->getScale(), expected) << c.power;
        EXPECT_EQ(dialog->header()->getChildByName("pet-header-ascension") != nullptr, c.ascension > 0) << c.power;
        dialog->removeFromParent();
        dialog->release();
        dialog = nullptr;
    }
}

TEST_F(PetScreen, TheAttributeTabChoosesItsSkillRowsAndLocks)
{
    CharacterProfile profile = makeProfile(1);
    CharacterPet& pet = profile.pets[0];
    pet.info.activeSkillIds.clear();
    // Ten ids for two short rows. With no active ids the first three fill the active row, the next
    // five fill the passive row, and 1013 and 1015 find no place.
    pet.skillIds = {1001, 1002, 1003, 1004, 1009, 1010, 1011, 1012, 1013, 1015};
    // These two are unlocked. They stand first and third in the passive row, so the locks fall on
    // positions 2, 4 and 5 and name those numbers.
    pet.info.passiveSkillIds = {1004, 1010};
    pet.info.hp = -4;
    ASSERT_NE(open(profile), nullptr);
    std::vector<int> active, passive;
    std::vector<std::string> locks;
    for (cocos2d::Node* child : dialog->detail()->getChildren()) {
        const std::string& name = child->getName();
        // rfind with position 0 tests for the prefix, and substr(10) cuts off its ten characters,
        // so "pet-skill-1002" gives 1002. The sign of the y position tells the active row from the
        // passive one.
        if (name.rfind("pet-skill-", 0) == 0)
            (child->getPositionY() > 0 ? active : passive).push_back(std::stoi(name.substr(10)));
        if (name == "pet-passive-lock")
            locks.push_back(static_cast<cocos2d::Label*>(child)->getString());
    }
    EXPECT_EQ(active, (std::vector<int>{1001, 1002, 1003}))
        << "the first three skill ids without active ids or details";
    EXPECT_EQ(passive, (std::vector<int>{1004, 1009, 1010, 1011, 1012})) << "five at most";
    EXPECT_EQ(locks, (std::vector<std::string>{"Cấp 2 mở", "Cấp 4 mở", "Cấp 5 mở"})) << "positions in the row";
    bool zeroHp = false;
    for (cocos2d::Node* child : dialog->detail()->getChildren()) {
        auto* label = dynamic_cast<cocos2d::Label*>(child);
        // The text "0" alone could belong to another stat, so the label's height of 210 is checked
        // along with it.
        zeroHp = zeroHp || (label && label->getString() == "0" && child->getPositionY() == 210);
    }
    EXPECT_TRUE(zeroHp) << "a negative stat shows 0";

    ASSERT_TRUE(touch(dialog->detail()->getChildByName("pet-skill-901")
                          ? nullptr
                          : dialog->detail()->getChildByName("pet-skill-1002")));
    advance(0.1f);
    EXPECT_TRUE(qarn::pet::PetSkillInfoDialog::isOpen(dialog)) << "a skill touch opens its information";
}

} // namespace
} // namespace pettest
