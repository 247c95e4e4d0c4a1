// The pet's worn pieces: what counts as wearing something, which pieces the picker offers, the
// pieces the upgrade paths open on, and the four changes against the stand-in with their waiting
// overlay, two-step redraw, power report, refusals and late answers.
#include "PetWornFixture.h"

#include "features/inventory/InventoryDialog.h"
#include "features/upgrading/EquipmentEnchantDialog.h"
#include "lobby/FeatureDialogRegistry.h"
#include "lobby/LobbyScene.h"
#include "network/realtime/GameRealtimeService.h"
#include "records/ApiError.h"
#include "ui/UIScrollView.h"

namespace qarn::features {
// Declared by hand because the lobby tests below call it to register the pet screen themselves.
void registerPet();
}

namespace pettest {
namespace {

using qarn::network::CharacterPetEquipmentSlot;

// In an entry the first number is the template id and the last the item id. One of them above zero
// is enough, as {1101, 1, 0} and {0, 3, 42} show; the middle number alone does not count as a
// piece.
TEST(PetEquipmentRules, HasEquippedItemWhenAnEntryNamesATemplateOrAnItem)
{
    const struct {
        const char* what;
        std::vector<CharacterPetEquipmentSlot> body;
        bool expected;
    } cases[] = {
        {"nothing worn", {}, false},
        {"only empty entries", {{0, 1, 0}, {0, 5, 0}}, false},
        {"negative ids are no piece", {{-1, 2, -7}}, false},
        {"a template without an item id", {{1101, 1, 0}}, true},
        {"an item id without a template", {{0, 3, 42}}, true},
        {"a piece after empty entries", {{0, 1, 0}, {0, 2, 0}, {1201, 6, 9}}, true},
    };
    for (const auto& c : cases) {
        CharacterPet pet;
        pet.itemBody = c.body;
        EXPECT_EQ(PetDialog::hasEquippedItem(pet), c.expected) << c.what;
    }
}

// Turns the pointers into ids in the same order, so that a list can be compared as a whole and a
// failure prints readable numbers.
std::vector<int64_t> ids(const std::vector<const CharacterInventoryItem*>& items)
{
    std::vector<int64_t> out;
    for (const CharacterInventoryItem* item : items)
        out.push_back(item->id);
    return out;
}

TEST(PetEquipmentRules, CandidatesKeepWornPiecesAndDropThoseAboveThePetsLevel)
{
    CharacterProfile profile = makeProfile(2);
    CharacterInventoryItem empty = piece(5, 1103, 1);
    empty.quantity = 0;
    // This piece is made for slot 1 and then given type 6. It must turn up for neither, so slot
    // and type have to agree.
    CharacterInventoryItem otherType = piece(6, 1104, 1);
    otherType.type = 6;
    addPieces(profile,
              {piece(1, 1101, 1), piece(2, 1102, 1, 1), piece(3, 1101, 1, 2, 11), piece(4, 1201, 2), empty, otherType,
               piece(7, 3708, 5), piece(8, 5101, 1, 0, 1, 5)});
    // Rank first (5 before 2), then template and id.
    EXPECT_EQ(ids(PetDialog::equipmentCandidates(profile, 1, 10)), (std::vector<int64_t>{8, 1, 2}));
    // One level more lets in piece 3, which needs 11, although pet 2 wears it. It shares template
    // 1101 with piece 1, so the id puts it right behind that one.
    EXPECT_EQ(ids(PetDialog::equipmentCandidates(profile, 1, 11)), (std::vector<int64_t>{8, 1, 3, 2}));
    EXPECT_EQ(ids(PetDialog::equipmentCandidates(profile, 5, 10)), std::vector<int64_t>{7});
    EXPECT_TRUE(PetDialog::equipmentCandidates(profile, 6, 10).empty());

    // The strip: one entry per template whatever its level or wearer, repeated to 100.
    const auto strip = PetDialog::equipmentCatalogue(profile, 1);
    // Three templates are left for slot 1, because pieces 1 and 3 share one. The strip repeats 8,
    // 1, 2, so index 3 is piece 8 again, and so is index 99, as 99 is divisible by 3.
    ASSERT_EQ(strip.size(), 100u);
    EXPECT_EQ(ids({strip[0], strip[1], strip[2], strip[3], strip[99]}), (std::vector<int64_t>{8, 1, 2, 8, 8}));
    const auto single = PetDialog::equipmentCatalogue(profile, 2);
    ASSERT_EQ(single.size(), 100u);
    EXPECT_EQ(single[57]->id, 4);
    EXPECT_TRUE(PetDialog::equipmentCatalogue(profile, 6).empty());
}

TEST(PetEquipmentRules, EachHandoffLooksInItsBagForItsPiece)
{
    CharacterProfile profile = makeProfile(1);
    CharacterInventoryItem spent = piece(12, 3808, 6);
    spent.quantity = 0;
    CharacterInventoryItem emptySword = piece(13, 1102, 1);
    emptySword.quantity = 0;
    addPieces(profile, {piece(10, 1101, 1, 1), piece(11, 3708, 5, 1), spent, emptySword});
    using H = PetDialog::Handoff;
    // Template and item id must name the same piece. The two empty stacks differ: the sword with
    // quantity 0 is still found for enchanting, while the treasure hand-offs pass over piece 12
    // for its quantity.
    const struct {
        H handoff;
        int32_t templateId;
        int64_t itemId;
        int64_t expected; // 0: nothing opens
    } cases[] = {
        {H::Enchant, 1101, 10, 10},          {H::GemSocket, 1101, 10, 10},      {H::Enchant, 1102, 10, 0},
        {H::GemSocket, 1101, 11, 0},         {H::Enchant, 1102, 13, 13},        {H::TreasureEnhance, 3708, 11, 11},
        {H::TreasureTraining, 3708, 11, 11}, {H::TreasureEnhance, 3808, 12, 0}, {H::TreasureTraining, 3808, 12, 0},
        {H::TreasureEnhance, 1101, 10, 0},
    };
    for (const auto& c : cases) {
        const CharacterInventoryItem* found = PetDialog::handoffPiece(profile, c.handoff, c.templateId, c.itemId);
        // A null result is read as id 0, which no piece here uses, so "nothing opens" fits into
        // the same column as the ids.
        EXPECT_EQ(found ? found->id : 0, c.expected) << static_cast<int>(c.handoff) << " " << c.itemId;
    }
}

class PetEquipment : public PetWornTest {
protected:
    // The screen on the signed-in character; its first pet wears the starting sword and armour.
    void openSignedIn()
    {
        // Kept as it was before any change, so that later checks can compare the power with the
        // starting value.
        start = signedIn();
        ASSERT_GE(start.pets.size(), 2u);
        ASSERT_NE(open(start), nullptr);
        first = dialog->currentPetId();
        // Item ids are looked up by template rather than written into the test. Where a template
        // occurs more than once, the last piece found is the one kept.
        for (const CharacterInventoryBag& bag : start.inventories) {
            for (const CharacterInventoryItem& item : bag.items) {
                if (item.templateId == 1101)
                    sword = item.id;
                if (item.templateId == 3708)
                    charm = item.id;
            }
        }
        // The tests build on this state: the sword is worn by the selected pet, and the charm
        // exists in the inventory.
        ASSERT_EQ(wearer(sword), first);
        ASSERT_GT(charm, 0);
    }
    // The first pet in the list that is not the selected one. The 0 at the end is not reached
    // after openSignedIn(), which has asserted at least two pets.
    int64_t otherPet() const
    {
        for (const CharacterPet& pet : start.pets) {
            if (pet.id != first)
                return pet.id;
        }
        return 0;
    }

    CharacterProfile start;
    // The pet selected when the screen opened. It stays the same when a test selects another one.
    int64_t first = 0;
    int64_t sword = 0;
    int64_t charm = 0;
};

// Follows one sword through three moves: off the first pet, back on from the bag, then over to the
// second pet. Only the last asks a question, because there the piece has a wearer to lose it.
TEST_F(PetEquipment, WearingFromTheBagAndFromAnotherPet)
{
    openSignedIn();
    // Off the first pet, into the bag.
    dialog->removeEquipment(1, sword);
    EXPECT_TRUE(dialog->isBusy());
    ASSERT_NE(waiting(), nullptr);
    answerAndRedraw();
    EXPECT_EQ(wearer(sword), 0);
    EXPECT_FALSE(dialog->isBusy());
    EXPECT_EQ(waiting(), nullptr);
    ASSERT_EQ(powerReports.size(), 1u);
    // The callback gets the change and not the total, so taking a piece off reports a negative
    // number.
    EXPECT_LT(powerReports[0], 0);

    // Back on from the bag: the owner reads "Không" and the wear goes out without a question.
    PetFatesTestAccess::showPicker(dialog, 1);
    ASSERT_NE(picker(), nullptr);
    // The card belongs to the picker just opened. It has to be looked up again after each opening,
    // since the picker and its cards go away with a request.
    cocos2d::Node* card = candidateOf(dialog->currentProfile(), 1, sword);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(labelText(card, "equipment-candidate-owner"), "Không");
    ASSERT_TRUE(tap(card, "equipment-wear"));
    EXPECT_EQ(picker(), nullptr) << "the picker goes with the request";
    answerAndRedraw();
    EXPECT_EQ(wearer(sword), first);
    ASSERT_EQ(powerReports.size(), 2u);
    // Putting the same piece back must restore exactly what removing it cost: a first report of -n
    // makes this one n.
    EXPECT_EQ(powerReports[1], -powerReports[0]);

    // The second pet takes it from the first after a confirmation naming both.
    const int64_t second = otherPet();
    dialog->selectPet(second);
    // Lets the delayed redraw for the newly selected pet run before the picker is opened for it.
    advance(0.05f);
    PetFatesTestAccess::showPicker(dialog, 1);
    card = candidateOf(dialog->currentProfile(), 1, sword);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(tap(card, "equipment-wear"));
    cocos2d::Node* confirm = picker()->getChildByName(PetDialog::kTransferConfirmationName);
    ASSERT_NE(confirm, nullptr);
    EXPECT_FALSE(dialog->isBusy()) << "nothing is sent before the answer";
    // A second tap with the question still open must not stack another one; the loop below counts
    // them.
    ASSERT_TRUE(tap(card, "equipment-wear"));
    int confirmations = 0;
    for (cocos2d::Node* child : picker()->getChildren())
        confirmations += child->getName() == PetDialog::kTransferConfirmationName ? 1 : 0;
    EXPECT_EQ(confirmations, 1);
    // Cancelling closes the question and leaves the picker open with its cards, so the same card
    // can be tapped again below.
    ASSERT_TRUE(tap(confirm, "transfer-cancel"));
    EXPECT_EQ(picker()->getChildByName(PetDialog::kTransferConfirmationName), nullptr);
    EXPECT_EQ(wearer(sword), first);
    ASSERT_TRUE(tap(card, "equipment-wear"));
    ASSERT_TRUE(tap(picker()->getChildByName(PetDialog::kTransferConfirmationName), "transfer-confirm"));
    answerAndRedraw();
    EXPECT_EQ(wearer(sword), second);
    EXPECT_EQ(dialog->currentPetId(), second);
}

TEST_F(PetEquipment, EquipAllAndRemoveAllRedrawInTwoStepsAndReportThePower)
{
    openSignedIn();
    // A tag put on a header node by hand. A redraw builds the node anew without the tag, so its
    // loss shows the moment the header was redrawn.
    constexpr int kMark = 4242;
    const auto headerMarked = [&] {
        cocos2d::Node* slot = dialog->header()->getChildByName("pet-slot-5");
        return slot && slot->getTag() == kMark;
    };
    dialog->header()->getChildByName("pet-slot-5")->setTag(kMark);
    // The flag picks the direction: false puts on what fits, true takes everything off.
    PetFatesTestAccess::changeAll(dialog, false);
    EXPECT_TRUE(dialog->isBusy());
    // If this call went out, the charm would come off again and the wearer check after settle()
    // would fail.
    PetFatesTestAccess::changeAll(dialog, true); // in flight: nothing
    EXPECT_TRUE(settle());
    // The answer is in: the profile copy has it, the redraw waits for its steps.
    EXPECT_EQ(wearer(charm), first);
    EXPECT_TRUE(dialog->isBusy());
    EXPECT_NE(waiting(), nullptr);
    EXPECT_TRUE(headerMarked());
    // Step one redraws the header only; step two, a frame later, the rest.
    int frames = 0;
    // The count is capped at four frames, so a redraw that does not come fails the check below
    // instead of looping for ever.
    while (headerMarked() && frames < 4) {
        harness.step(0.017f);
        ++frames;
    }
    EXPECT_FALSE(headerMarked()) << "step one: the header";
    EXPECT_TRUE(dialog->isBusy());
    // The header is new by now, but the power change is not reported until the second step has
    // finished as well.
    EXPECT_TRUE(powerReports.empty());
    harness.step(0.017f);
    EXPECT_FALSE(dialog->isBusy());
    EXPECT_EQ(waiting(), nullptr);
    ASSERT_EQ(powerReports.size(), 1u);
    EXPECT_GT(powerReports[0], 0);
    // The callback also hands over a profile, and it must be the one with the answer applied, not
    // the one from before the request.
    EXPECT_EQ(reportedProfile.power, dialog->currentProfile().power);

    PetFatesTestAccess::changeAll(dialog, true);
    answerAndRedraw();
    EXPECT_EQ(wearer(charm), 0);
    EXPECT_EQ(wearer(sword), 0);
    ASSERT_EQ(powerReports.size(), 2u);
    EXPECT_LT(powerReports[1], 0);
    // The rule tested at the top of the file is used on the live pet here: no entry with a
    // template or an item may be left.
    EXPECT_FALSE(PetDialog::hasEquippedItem(*dialog->selectedPet()));
}

TEST_F(PetEquipment, ARefusalShowsItsTextAndChangesNothing)
{
    openSignedIn();
    // The fault must be in place before the tap, because the request goes out from there.
    admin().setGatewayFault("pet.equipment.equip", qarn::test::refusalFault(409, "EQUIPMENT_CHANGED"));
    PetFatesTestAccess::showPicker(dialog, 5);
    cocos2d::Node* card = candidateOf(dialog->currentProfile(), 5, charm);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(tap(card, "equipment-wear"));
    EXPECT_TRUE(settle());
    EXPECT_FALSE(dialog->isBusy()) << "cleared at once";
    EXPECT_EQ(waiting(), nullptr);
    // The expected text is taken from ApiError itself, so a change of wording does not break this
    // test; what counts is that the code reaches the player as its text.
    EXPECT_EQ(toastText(), qarn::network::ApiError::withCode("EQUIPMENT_CHANGED").displayMessage());
    EXPECT_EQ(wearer(charm), 0);
    EXPECT_TRUE(powerReports.empty());
    // A piece no longer on the pet sends nothing.
    dialog->removeEquipment(5, charm);
    EXPECT_FALSE(dialog->isBusy());
}

TEST_F(PetEquipment, AnAnswerAfterTheScreenLeftOnlyClearsTheWait)
{
    openSignedIn();
    // The answer is held back on the server's side, which lets the test take the screen away while
    // the request is certainly out.
    admin().setGatewayFault("pet.equipment.equip", qarn::test::heldFault());
    PetFatesTestAccess::changeAll(dialog, true);
    // Waits until the request has arrived. Without this the screen could be gone before anything
    // was sent, and the late answer would not be tested.
    ASSERT_TRUE(admin().waitForHeld("pet.equipment.equip", 1, std::chrono::seconds(10)));
    dialog->dismiss();
    EXPECT_TRUE(dialog->isVisible()) << "a screen with a request out stays";
    // Taken out of the scene by force, since dismiss() is refused while waiting. The node lives on
    // through the reference the test holds, so it can still be questioned below.
    dialog->removeFromParent();
    admin().releaseHeld("pet.equipment.equip");
    EXPECT_TRUE(settle());
    EXPECT_FALSE(dialog->isBusy());
    EXPECT_EQ(waiting(), nullptr);
    EXPECT_EQ(dialog->currentProfile().power, start.power) << "the answer is not applied";
    EXPECT_TRUE(powerReports.empty());
    // Puts the screen back under the scene, where it was before this test removed it.
    scene->addChild(dialog, 111);
}

TEST_F(PetEquipment, TheDetailDialogOfAWornPieceAndItsRefreshes)
{
    openSignedIn();
    PetFatesTestAccess::showInfo(dialog, 1, sword);
    auto* info =
        dynamic_cast<qarn::inventory::EquipmentInfoDialog*>(dialog->getChildByName(PetDialog::kEquipmentInfoName));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->item().id, sword);

    // A new profile with the sword one level up: the gem and upgrade paths update the dialog, the
    // enchant path only the screen.
    CharacterProfile next = dialog->currentProfile();
    for (CharacterInventoryBag& bag : next.inventories) {
        for (CharacterInventoryItem& item : bag.items) {
            if (item.id == sword)
                item.level += 1;
        }
    }
    // The power is raised by a known 70, and later by 30, so that the reports can be checked as
    // exact numbers.
    next.power += 70;
    const int32_t level = info->item().level;
    int64_t powerBefore = dialog->currentProfile().power;
    // The flag decides whether the open detail dialog follows. With false the screen takes the
    // profile and reports 70, while the dialog keeps its old level.
    PetFatesTestAccess::refreshAfterHandoff(dialog, next, powerBefore, false, 1101, sword);
    EXPECT_EQ(info->item().level, level);
    ASSERT_EQ(powerReports.size(), 1u);
    EXPECT_EQ(powerReports[0], 70);
    next.power += 30;
    // The same powerBefore variable goes into both calls, and the change counts from the last
    // report: 30 here, not the 100 since the start.
    PetFatesTestAccess::refreshAfterHandoff(dialog, next, powerBefore, true, 1101, sword);
    EXPECT_EQ(info->item().level, level + 1);
    ASSERT_EQ(powerReports.size(), 2u);
    EXPECT_EQ(powerReports[1], 30);
    EXPECT_EQ(dialog->currentProfile().power, next.power);

    // A piece that is not on the pet opens the picker instead.
    PetFatesTestAccess::showInfo(dialog, 5, charm);
    EXPECT_NE(picker(), nullptr);
}

TEST_F(PetEquipment, TheUpgradeInventoryOpensOnTheWornPieceAndLeavesAFrameAfterClosing)
{
    openSignedIn();
    const auto inventory = [&] {
        return dynamic_cast<qarn::inventory::InventoryDialog*>(
            dialog->getChildByName(PetDialog::kEquipmentUpgradeName));
    };
    dialog->showEquipmentUpgrade(1101, sword);
    ASSERT_NE(inventory(), nullptr);
    EXPECT_EQ(inventory()->getLocalZOrder(), 510);
    advance(0.5f);
    ASSERT_NE(inventory(), nullptr) << "open on the piece";
    // A second opening replaces it; a piece no longer in the bag closes the new one at once.
    dialog->showEquipmentUpgrade(1101, sword + 1000);
    // The closed inventory leaves the tree a little later and not within the call, so time must
    // pass before it can be looked for.
    advance(0.5f);
    EXPECT_EQ(inventory(), nullptr);
    PetDialogTestAccess::setBusy(dialog, true);
    dialog->showEquipmentUpgrade(1101, sword);
    EXPECT_EQ(inventory(), nullptr) << "not while a request is out";
    // The flag was set by hand with no request behind it, so no answer would come to clear it.
    PetDialogTestAccess::setBusy(dialog, false);
}

// The screen the lobby opened, with the lobby forwarding each committed profile to it before the
// hand-off dialog's own callback runs.
class PetHandoffsOverLobby : public PetWornTest {
protected:
    void SetUp() override
    {
        PetWornTest::SetUp();
        // The registry is a singleton and may hold entries from earlier tests. It is emptied
        // first, so that the pet screen is what this fixture registers.
        qarn::lobby::FeatureDialogRegistry::instance().clear();
        qarn::features::registerPet();
    }
    void TearDown() override
    {
        // The realtime service and the registry outlive the test, so the zone is left and the
        // entries are dropped before the base fixture is taken down.
        qarn::network::GameRealtimeService::instance().leaveZone();
        qarn::lobby::FeatureDialogRegistry::instance().clear();
        PetWornTest::TearDown();
    }
};

TEST_F(PetHandoffsOverLobby, AnEnchantReportsItsPowerChangeThoughTheLobbyForwardedTheProfileFirst)
{
    const CharacterProfile start = signedIn();
    // The store and the lobby start from the same profile, so the later difference in power can
    // only come from the enchant.
    qarn::store::PlayerDataStore::instance().setProfile(start);
    LobbyScene* lobby = LobbyScene::createScene(start);
    ASSERT_NE(lobby, nullptr);
    harness.runScene(lobby);
    harness.step();
    harness.step();
    lobby->openPetDialog();
    advance(0.3f);
    qarn::lobby::FeatureDialog* hosted = lobby->keptDialog(LobbyScene::Kept::Pet);
    ASSERT_NE(hosted, nullptr);
    // The lobby keeps a host around the screen. The pet screen is the first child of the host's
    // node, and the cast confirms its class.
    auto* screen = dynamic_cast<PetDialog*>(hosted->dialogNode()->getChildren().at(0));
    ASSERT_NE(screen, nullptr);
    // Takes the place of the power callback on the screen and records the reports, so the test can
    // count them and read their values.
    PetFatesTestAccess::setPowerCallback(screen, [this](const CharacterProfile& p, int64_t change) {
        powerReports.push_back(change);
        reportedProfile = p;
    });
    int64_t sword = 0;
    for (const CharacterInventoryBag& bag : start.inventories) {
        for (const CharacterInventoryItem& item : bag.items) {
            if (item.templateId == 1101)
                sword = item.id;
        }
    }
    ASSERT_EQ(wearer(sword), screen->currentPetId()) << "the selected pet wears the sword";

    screen->showEquipmentEnchantDialog(1101, sword);
    auto* enchant = dynamic_cast<qarn::inventory::EquipmentEnchantDialog*>(
        screen->getChildByName(PetDialog::kEquipmentEnchantName));
    ASSERT_NE(enchant, nullptr);
    advance(0.3f);
    // The starting fragments, enough of them for one level.
    for (std::size_t i = 0; i < enchant->materialSlots().size(); ++i) {
        // Adds one unit at a time until the experience reaches the need or the slot runs out. With
        // a need of 100 and units worth 30 it stops at four units and 120, and the remaining slots
        // add nothing.
        while (enchant->materialSlots()[i].selected < enchant->materialSlots()[i].available &&
               enchant->selectedMaterialExp() < enchant->equipment().expMax)
            enchant->adjustMaterialQuantity(i, 1);
    }
    ASSERT_GE(enchant->selectedMaterialExp(), enchant->equipment().expMax);
    enchant->showConfirmation("enchant");
    ASSERT_NE(enchant->confirmationOverlay(), nullptr) << toastText();
    auto* confirm =
        dynamic_cast<cocos2d::MenuItem*>(findNamed(enchant->confirmationOverlay(), "equipment-enchant-confirm"));
    ASSERT_NE(confirm, nullptr);
    // Activating the button may remove the overlay it sits in. The extra reference keeps the item
    // alive until activate() has returned.
    confirm->retain();
    confirm->activate();
    confirm->release();
    ASSERT_TRUE(settle());
    // The dialog can stay busy after the answer has come. The loop gives it up to 600 frames of
    // 1/30 second, 20 seconds on the stepped clock, before the assertion fails.
    for (int frame = 0; frame < 600 && enchant->busy(); ++frame)
        harness.step(1.f / 30);
    ASSERT_FALSE(enchant->busy());

    EXPECT_EQ(lobby->profile().power, screen->currentProfile().power) << "the lobby forwarded the commit";
    ASSERT_EQ(powerReports.size(), 1u) << toastText();
    const int64_t after = screen->currentProfile().power;
    EXPECT_NE(after, start.power) << "the enchant raised the power";
    // The change must be measured from the power before the enchant. The screen already holds the
    // forwarded profile when the callback runs, so a comparison with its current copy would give
    // 0.
    EXPECT_EQ(powerReports[0], after - start.power);
    EXPECT_EQ(reportedProfile.power, after);
}

} // namespace
} // namespace pettest
