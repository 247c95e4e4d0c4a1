// The enhancement dialog on built bags with a request sender the test answers (the staged
// sequence, the picker, the panel's rows) and against the stand-in (the request and its reply).
#include "TreasureTestFixture.h"

#include "2d/CCProgressTimer.h"
#include "ui/UIPageView.h"

namespace inventorytest {
namespace {

using qarn::inventory::MaterialSelection;
using qarn::inventory::TreasureEnhanceDialog;

// Each case changes a copy of the same treasure and tries both dialogs on it, which shows where
// their conditions part.
TEST_F(TreasureDialogTest, CreateRefusesWhatIsNotAnEnhanceableTreasure)
{
    struct Case {
        const char* what;
        void (*change)(CharacterInventoryItem&);
        bool made;
    };
    // The first case changes nothing, so target() itself is a valid treasure of slot 5. The cases
    // for 3808 and 5808 also move the item to slot 6, so that the slot is a permitted one and the
    // template id alone causes the refusal.
    const std::vector<Case> cases = {
        {"a treasure of slot 5", [](CharacterInventoryItem&) {}, true},
        {"a treasure of slot 6", [](CharacterInventoryItem& i) { i.equipSlot = 6; }, true},
        {"worn by a pet", [](CharacterInventoryItem& i) { i.petId = 4; }, true},
        {"equipment", [](CharacterInventoryItem& i) { i.type = 1; }, false},
        {"slot 4", [](CharacterInventoryItem& i) { i.equipSlot = 4; }, false},
        {"material 3708", [](CharacterInventoryItem& i) { i.templateId = 3708; }, false},
        {"material 3808", [](CharacterInventoryItem& i) { i.templateId = 3808; i.equipSlot = 6; }, false},
        {"material 5708", [](CharacterInventoryItem& i) { i.templateId = 5708; }, false},
        {"material 5808", [](CharacterInventoryItem& i) { i.templateId = 5808; i.equipSlot = 6; }, false},
    };
    for (const Case& c : cases) {
        CharacterInventoryItem item = target();
        c.change(item);
        TreasureEnhanceDialog* made = TreasureEnhanceDialog::create(standardProfile(), item, nullptr, nullptr);
        EXPECT_EQ(made != nullptr, c.made) << c.what;
        // Training takes every treasure of slot 5 or 6, dedicated or not.
        auto* trained = qarn::inventory::TreasureTrainingDialog::create(standardProfile(), item, nullptr, nullptr);
        // Template 3708 in slot 5 tells the two apart: the enhancement dialog refuses it, the
        // training dialog takes it. Equipment and slot 4 are refused by both.
        EXPECT_EQ(trained != nullptr, item.type == 6 && (item.equipSlot == 5 || item.equipSlot == 6)) << c.what;
    }
}

TEST_F(TreasureDialogTest, PanelShowsTheTreasureAndTheSummaryFollowsTheSlots)
{
    CharacterInventoryItem item = target();
    // Entries are split by semicolons and their fields by commas. The rows follow option2s, while
    // the percentages come from the other two lists by the same leading id: 101 has 13.75 now and
    // 15 next, 102 has 5.5 and no next value, 104 is in neither list and shows "--". The fourth
    // entry, 105, gets no row.
    item.option2s = "101,1250,0;102,500,3;104,0,1;105,0,2";
    item.treasureEnhancementOptions = "101,13.75;102,5.5";
    item.treasureEnhancementNextOptions = "101,15";
    // Level 0 is shown as "Lv.1".
    item.level = 0;
    CharacterProfile profile = standardProfile();
    // The dialog gets the item and the profile separately, so the changed item is put into the bag
    // as well. Otherwise a redraw from the profile could bring back the unchanged one.
    profile.inventories[0].items[0] = item;
    ASSERT_NE(openEnhance(profile, item), nullptr);
    cocos2d::Node* content = enhance->content();
    EXPECT_EQ(text(find(content, "treasure-enhance-level")), "Lv.1");
    EXPECT_EQ(text(find(content, "treasure-enhance-option-0")), "HP:  +13.75%");
    EXPECT_EQ(text(find(content, "treasure-enhance-option-next-0")), "+15%");
    EXPECT_EQ(text(find(content, "treasure-enhance-option-1")), "Công:  +5.5%");
    EXPECT_EQ(text(find(content, "treasure-enhance-option-next-1")), "Đã nhận");
    EXPECT_EQ(text(find(content, "treasure-enhance-option-2")), "Ma thủ:  --");
    EXPECT_EQ(text(find(content, "treasure-enhance-option-next-2")), "Đã nhận");
    EXPECT_EQ(find(content, "treasure-enhance-option-3"), nullptr) << "three rows at most";

    struct Step {
        const char* what;
        int slot;
        MaterialSelection selection;
        std::string exp, fee, progress;
        float bar;
        bool enabled;
        bool empty;
    };
    // The steps build on each other, as earlier slots keep their selection. One unit gives 50 exp
    // for 250 coins and lifts the bar to 80 of 120, so the treasure starts at 30. The second unit
    // makes 130 of 120, where the text runs past the limit and the bar stops at 100. Item 99 is
    // not in the bag, adds nothing and leaves the sums as they were.
    const std::vector<Step> steps = {
        {"a dedicated unit", 0, {10, 3708}, "50", "250", "80/120", 80.0f / 1.2f, true, false},
        {"the pair's second unit", 2, {10, 3708}, "100", "500", "130/120", 100.0f, true, false},
        {"an item gone from the bag", 1, {99, 3708}, "100", "500", "130/120", 100.0f, true, true},
    };
    for (const Step& s : steps) {
        enhance->setSelection(s.slot, s.selection);
        EXPECT_EQ(text(enhance->expValueLabel()), s.exp) << s.what;
        EXPECT_EQ(text(enhance->feeValueLabel()), s.fee) << s.what;
        EXPECT_EQ(text(enhance->expProgressLabel()), s.progress) << s.what;
        ASSERT_NE(enhance->expBar(), nullptr);
        // 80 / 1.2 is 80 of 120 in percent, about 66.7.
        EXPECT_FLOAT_EQ(enhance->expBar()->getPercentage(), s.bar) << s.what;
        EXPECT_EQ(enhance->enhanceButton()->isEnabled(), s.enabled) << s.what;
        EXPECT_EQ(slotEmpty(s.slot), s.empty) << s.what;
        // A slot whose material is not there is cleared by the redraw.
        EXPECT_EQ(enhance->selections()[s.slot].empty(), s.empty) << s.what;
    }
}

TEST_F(TreasureDialogTest, AutoSelectAndTheChecksBeforeSending)
{
    CharacterProfile poor = standardProfile();
    // One coin less than the 250 that a single unit of 3708 costs, so any selection containing it
    // is too expensive.
    poor.coins = 249;
    ASSERT_NE(openEnhance(poor, target()), nullptr);
    // With nothing selected the button is off, so submitEnhancement() is called directly to reach
    // its own check and message.
    EXPECT_FALSE(enhance->enhanceButton()->isEnabled());
    enhance->submitEnhancement();
    EXPECT_EQ(toastText(), "Vui lòng chọn nguyên liệu phụ ma");
    // Plain treasures first, then the dedicated with the most exp, the pair twice.
    press(find(enhance->content(), "treasure-enhance-auto"));
    // One id per slot, in slot order. Item 12 is the plain treasure, 11 and 10 are the dedicated
    // ones, and 10 appears twice because its stack holds two units.
    std::vector<int64_t> ids;
    for (const auto& s : enhance->selections())
        ids.push_back(s.itemId);
    EXPECT_EQ(ids, (std::vector<int64_t>{12, 11, 10, 10}));
    clearToast();
    // The first press has filled all four slots, so a second one finds nothing to add and says so.
    press(find(enhance->content(), "treasure-enhance-auto"));
    EXPECT_EQ(toastText(), "Không còn nguyên liệu phù hợp");
    // press() has an effect only on an enabled item, so the message shows that missing coins do
    // not switch the button off. They are reported on the press, before anything is sent.
    press(find(enhance->content(), "treasure-enhance-submit"));
    EXPECT_EQ(toastText(), "Không đủ coin");
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(enhance->busy());
}

TEST_F(TreasureDialogTest, RepliesBeforeAndAfterTheMaterialEffects)
{
    // The reply and the material effects can finish in either order, and both have to end in the
    // same state. The early round answers straight after sending; the other lets the effects run
    // out first.
    for (const bool early : {true, false}) {
        updated.clear();
        ASSERT_NE(openEnhance(standardProfile(), target()), nullptr);
        enhance->setSelection(0, {10, 3708});
        enhance->setSelection(1, {10, 3708});
        // Three filled slots but two different items: the request carries item 10 once with
        // quantity 2 and item 12 as a second entry, while the effects are counted per slot and
        // come to three.
        enhance->setSelection(3, {12, 2705});
        enhance->submitEnhancement();
        ASSERT_TRUE(enhance->busy()) << early;
        ASSERT_EQ(sent.size(), 1u);
        // Equal pairs make one entry.
        ASSERT_EQ(sent[0].size(), 2u);
        EXPECT_EQ(sent[0][0].quantity, 2);
        EXPECT_EQ(sent[0][0].bagType, "treasure");
        EXPECT_EQ(sent[0][1].itemId, 12);
        cocos2d::Node* blocker = enhance->getChildByName(TreasureEnhanceDialog::kWaitingName);
        ASSERT_NE(blocker, nullptr);
        EXPECT_EQ(blocker->getLocalZOrder(), 60);
        EXPECT_FALSE(enhance->enhanceButton()->isEnabled());
        ASSERT_NE(effect("material-effect-71081-0"), nullptr);
        EXPECT_EQ(enhance->state()->pendingMaterialEffects, 3);
        // The last number in an effect's name is its slot. Slot 2 was left empty, so its effect
        // stays hidden.
        EXPECT_TRUE(effect("material-effect-71081-3")->isVisible());
        EXPECT_FALSE(effect("material-effect-71081-2")->isVisible());
        bool waitingShown = false;
        if (early) {
            answer(true, raised());
        } else {
            // At most 600 steps of 1/60 s, ten seconds of scene time, so a sequence that hangs
            // fails at the check below and does not block the run.
            for (int i = 0; i < 600 && !enhance->state()->materialsHidden; ++i)
                harness.step(1.f / 60);
            ASSERT_TRUE(enhance->state()->materialsHidden);
            // One more frame after the materials are hidden, by which the waiting loop has to be
            // on screen.
            harness.step(1.f / 60);
            waitingShown = effect("enhancement-response-waiting")->isVisible();
            // The selections stay while their slots show the placeholder.
            EXPECT_TRUE(slotEmpty(0));
            EXPECT_EQ(enhance->selections()[0].itemId, 10);
            EXPECT_FALSE(effect("material-effect-71081-0")->isVisible());
            enhance->dismiss();
            EXPECT_FALSE(enhance->closing()) << "no closing while in flight";
            answer(true, raised());
        }
        for (int i = 0; i < 600 && enhance->busy(); ++i) {
            harness.step(1.f / 60);
            // Collected over all frames, because in the early round the loop must not appear in a
            // single one of them.
            waitingShown = waitingShown || effect("enhancement-response-waiting")->isVisible();
        }
        EXPECT_FALSE(enhance->busy()) << early;
        EXPECT_EQ(waitingShown, !early) << "the waiting loop plays only while no reply is there";
        // From here on the panel shows the treasure as the reply's profile holds it: the new
        // level, the raised option and the new progress.
        EXPECT_EQ(enhance->treasure().level, 2) << early;
        EXPECT_EQ(text(find(enhance->content(), "treasure-enhance-level")), "Lv.2");
        EXPECT_EQ(text(find(enhance->content(), "treasure-enhance-option-0")), "HP:  +15%");
        EXPECT_EQ(text(enhance->expProgressLabel()), "10/240");
        EXPECT_TRUE(enhance->selections()[0].empty());
        EXPECT_EQ(enhance->getChildByName(TreasureEnhanceDialog::kWaitingName), nullptr);
        EXPECT_EQ(enhance->activeEffects(), nullptr);
        EXPECT_FALSE(enhance->effectsLayer()->isVisible());
        EXPECT_EQ(updated.size(), 1u);
        EXPECT_EQ(toastText(), "Cường hóa thành công");
        // Taken off directly, without the closing animation. The pointer is cleared because the
        // dialog may be gone after this, and `sent` is emptied so that the next round again finds
        // exactly one request.
        enhance->removeFromParent();
        enhance = nullptr;
        sent.clear();
        clearToast();
    }
}

TEST_F(TreasureDialogTest, FailureRestoresTheSlotsAndAMissingEffectIsSkipped)
{
    // The selections made here serve both halves of the test: the failure has to leave them in
    // place, and the second submission sends them again without choosing anew.
    ASSERT_NE(openEnhance(standardProfile(), target()), nullptr);
    enhance->setSelection(0, {11, 5708});
    enhance->setSelection(2, {12, 2705});
    enhance->submitEnhancement();
    answer(false, CharacterProfile(), "Máy chủ bận");
    ASSERT_TRUE(runSequence());
    EXPECT_EQ(toastText(), "Máy chủ bận");
    EXPECT_EQ(enhance->selections()[0].itemId, 11);
    EXPECT_EQ(enhance->selections()[2].itemId, 12);
    EXPECT_FALSE(slotEmpty(0));
    EXPECT_FALSE(slotEmpty(2));
    EXPECT_TRUE(enhance->enhanceButton()->isEnabled());
    EXPECT_EQ(enhance->treasure().level, 1);
    EXPECT_TRUE(updated.empty());
    EXPECT_EQ(enhance->getChildByName(TreasureEnhanceDialog::kWaitingName), nullptr);

    // Without the treasure effect the success follows the material effects at once.
    effect("treasure-effect-71082")->removeFromParent();
    clearToast();
    // The dialog can be used again right after a failure, with slots 0 and 2 still filled.
    enhance->submitEnhancement();
    answer(true, raised());
    ASSERT_TRUE(runSequence());
    EXPECT_EQ(enhance->treasure().level, 2);
    EXPECT_EQ(toastText(), "Cường hóa thành công");
}

TEST_F(TreasureDialogTest, LeavingTheSceneOrLosingTheTreasureEndsTheSequence)
{
    ASSERT_NE(openEnhance(standardProfile(), target()), nullptr);
    enhance->setSelection(0, {10, 3708});
    enhance->submitEnhancement();
    advance(0.1f);
    // The callback is moved out so that it can be called after the dialog has left the scene, as a
    // slow reply would be.
    qarn::network::ProfileCallback late = std::move(reply);
    reply = nullptr;
    // Without this reference removeFromParent() could destroy the dialog, and the checks below
    // would read freed memory.
    enhance->retain();
    enhance->removeFromParent();
    // Leaving the scene is enough to end the sequence: the state is dropped, the blocker is
    // removed and the effects are hidden, without any reply.
    EXPECT_FALSE(enhance->busy());
    EXPECT_EQ(enhance->state(), nullptr);
    EXPECT_EQ(enhance->getChildByName(TreasureEnhanceDialog::kWaitingName), nullptr);
    EXPECT_FALSE(enhance->effectsLayer()->isVisible());
    // The reply is a success with a raised treasure, so an unchanged level 1 shows that it was
    // ignored and not merely that it failed.
    late(true, raised(), qarn::network::ApiError());
    EXPECT_EQ(enhance->treasure().level, 1) << "a reply without its state is dropped";
    EXPECT_TRUE(updated.empty());
    enhance->release();
    enhance = nullptr;

    // The reply no longer holds the treasure: the dialog closes without the profile callback.
    ASSERT_NE(openEnhance(standardProfile(), target()), nullptr);
    // Retained again, because this time the dialog closes by itself and is looked at afterwards.
    enhance->retain();
    enhance->setSelection(0, {10, 3708});
    enhance->submitEnhancement();
    // A successful reply whose first bag is empty, so the enhanced treasure cannot be found in it.
    CharacterProfile gone = raised();
    gone.inventories[0].items.clear();
    answer(true, gone);
    ASSERT_TRUE(runSequence());
    // Leaves time for the closing to finish; only then is the dialog without a parent and the
    // close callback counted.
    advance(0.3f);
    EXPECT_EQ(enhance->getParent(), nullptr);
    EXPECT_EQ(closedCount, 1);
    EXPECT_TRUE(updated.empty());
    enhance->release();
    enhance = nullptr;
}

TEST_F(TreasureDialogTest, PickerPagesMarksAndConfirms)
{
    struct Case {
        int materials;
        std::size_t pages;
        std::size_t dots;
    };
    // The page limit again at 18 and 19. Without materials there is still one page, which carries
    // the text that nothing is there, and a single page has no dots.
    for (const Case& c : std::vector<Case>{{18, 1, 0}, {19, 2, 2}, {0, 1, 0}}) {
        std::vector<CharacterInventoryItem> materials;
        for (int i = 0; i < c.materials; ++i)
            materials.push_back(treasure(100 + i, 3708, 10 + i));
        ASSERT_NE(openEnhance(treasureProfile(materials), target()), nullptr);
        enhance->openMaterialSelector(1);
        ASSERT_NE(enhance->selectorPages(), nullptr);
        EXPECT_EQ(enhance->selectorPages()->getItems().size(), c.pages) << c.materials;
        EXPECT_EQ(enhance->pageDots()->getChildrenCount(), c.dots) << c.materials;
        EXPECT_EQ(find(enhance->selectorOverlay(), "treasure-material-none") != nullptr, c.materials == 0);
        // Cells are numbered across the pages, so the last one is the count less one. With no
        // materials the name ends in "-1", which no cell has, and the search is expected to fail.
        EXPECT_EQ(find(enhance->selectorOverlay(), "treasure-material-cell-" + std::to_string(c.materials - 1)) !=
                      nullptr,
                  c.materials > 0);
        enhance->removeFromParent();
        enhance = nullptr;
    }
    // The 19th entry lives on the second page; marking it keeps that page and its dot.
    std::vector<CharacterInventoryItem> materials;
    // The ids run from 100 to 118 and the exp values from 10 to 28, so each entry can be
    // recognised by its exp.
    for (int i = 0; i < 19; ++i)
        materials.push_back(treasure(100 + i, 3708, 10 + i));
    ASSERT_NE(openEnhance(treasureProfile(materials), target()), nullptr);
    enhance->openMaterialSelector(0);
    // Item 118 has index 18, the first place on the second page.
    enhance->selectPendingMaterial(118, 3708);
    EXPECT_EQ(enhance->selectorPages()->getCurrentPageIndex(), 1);
    ASSERT_NE(find(enhance->pageDots(), "treasure-page-current"), nullptr);
    // With two dots set around the middle, a position right of zero is the second dot.
    EXPECT_GT(find(enhance->pageDots(), "treasure-page-current")->getPositionX(), 0.0f);
    EXPECT_NE(find(enhance->selectorOverlay(), "treasure-material-marker"), nullptr);
    enhance->confirmPendingMaterial();
    EXPECT_EQ(enhance->selectorOverlay(), nullptr);
    EXPECT_EQ(enhance->selections()[0].itemId, 118);
    // The exp of item 118: 10 + 18.
    EXPECT_EQ(text(enhance->expValueLabel()), "28");
    // Unit counting: the single unit chosen in slot 0 is not offered to slot 2.
    enhance->openMaterialSelector(2);
    // 18 units are left for this slot, so the cells end at 17 and one page holds them.
    EXPECT_EQ(find(enhance->selectorOverlay(), "treasure-material-cell-18"), nullptr);
    EXPECT_EQ(enhance->selectorPages()->getItems().size(), 1u);
    enhance->closeMaterialSelector();
    // Reopened for its own slot it is listed with its mark; unmarking and confirming empties it.
    enhance->openMaterialSelector(0);
    EXPECT_EQ(enhance->selectorPages()->getCurrentPageIndex(), 1);
    EXPECT_NE(find(enhance->selectorOverlay(), "treasure-material-marker"), nullptr);
    // Choosing the marked material a second time takes the mark away, and with nothing pending the
    // picker goes back to the first page.
    enhance->selectPendingMaterial(118, 3708);
    EXPECT_TRUE(enhance->pendingSelection().empty());
    EXPECT_EQ(enhance->selectorPages()->getCurrentPageIndex(), 0);
    EXPECT_EQ(find(enhance->selectorOverlay(), "treasure-material-marker"), nullptr);
    enhance->confirmPendingMaterial();
    EXPECT_TRUE(enhance->selections()[0].empty());
    EXPECT_TRUE(slotEmpty(0));
    // Closing keeps what the slot held.
    enhance->setSelection(1, {100, 3708});
    enhance->openMaterialSelector(1);
    // Marks a different item than the slot holds. Closing without confirming must drop that mark,
    // so the slot still has item 100, and -1 says that no slot's picker is open.
    enhance->selectPendingMaterial(101, 3708);
    press(find(enhance->selectorOverlay(), "treasure-material-close"));
    EXPECT_EQ(enhance->selections()[1].itemId, 100);
    EXPECT_EQ(enhance->selectorSlot(), -1);
}

TEST_F(TreasureDialogTest, TapsOutsideThePanelCloseExceptInFlight)
{
    ASSERT_NE(openEnhance(standardProfile(), target()), nullptr);
    auto* blocker = enhance->touchBlocker();
    ASSERT_NE(blocker, nullptr);
    // One short frame after the tap lets the dialog react without running far into an animation or
    // the sequence.
    const auto tapAt = [&](const cocos2d::Vec2& point) {
        harness.tap(point);
        harness.step(1.f / 60);
    };
    const cocos2d::Vec2 centre = enhance->panel()->getPosition();
    tapAt(centre);
    EXPECT_FALSE(enhance->closing()) << "inside the panel";
    enhance->setSelection(0, {10, 3708});
    enhance->submitEnhancement();
    // A point in the corner of the scene, outside the panel. The same tap is ignored while the
    // request is in flight and closes the dialog once the sequence has ended.
    tapAt(cocos2d::Vec2(2, 2));
    EXPECT_FALSE(enhance->closing()) << "in flight";
    answer(true, raised());
    ASSERT_TRUE(runSequence());
    tapAt(cocos2d::Vec2(2, 2));
    EXPECT_TRUE(enhance->closing());
    advance(0.3f);
    EXPECT_EQ(closedCount, 1);
    // The dialog has closed itself and may already be destroyed, so the pointer is cleared and not
    // used again.
    enhance = nullptr;
}

class TreasureStandInTest : public TreasureDialogTest {};

TEST_F(TreasureStandInTest, EnhancementAgainstTheStandIn)
{
    // Kept in a local for the whole test, since `charm` is looked up in it.
    const CharacterProfile profile = withTreasures({{2705, 1, 1}, {3708, 2, 1}});
    const CharacterInventoryItem* charm = firstTreasure(profile, 2705);
    ASSERT_NE(charm, nullptr);
    // With false as the last argument the request goes through the transport, where its payload is
    // read below, and not to the sender that the test answers.
    ASSERT_NE(openEnhance(profile, *charm, false), nullptr);
    EXPECT_EQ(text(find(enhance->content(), "treasure-enhance-option-0")), "HP:  +13.75%");
    // The stand-in's own 3708 and the pair: three units, the pair sent once with quantity 2.
    std::vector<int64_t> pairs;
    for (const auto& m : enhance->compatibleMaterials())
        if (m.quantity == 2)
            pairs.push_back(m.id);
    ASSERT_EQ(pairs.size(), 1u);
    enhance->setSelection(0, {pairs[0], 3708});
    enhance->setSelection(1, {pairs[0], 3708});
    // Each of these units is worth 100 exp, twice as much as those in the built bag.
    EXPECT_EQ(text(enhance->expValueLabel()), "200");
    enhance->submitEnhancement();
    // The reply has to be there first; then the sequence can play to its end and apply it.
    ASSERT_TRUE(settle());
    ASSERT_TRUE(runSequence());
    // The enhancement travels under the name of the equip request and is told apart by its mode,
    // so both the name and the mode have to match.
    const std::string payload = transport->lastPayload("pet.equipment.equip");
    EXPECT_NE(payload.find("\"mode\":\"treasureEnhance\""), std::string::npos) << payload;
    EXPECT_NE(payload.find("\"quantity\":2"), std::string::npos) << payload;
    // The level before the enhancement.
    EXPECT_NE(payload.find("\"expectedLevel\":1"), std::string::npos) << payload;
    EXPECT_EQ(toastText(), "Cường hóa thành công");
    // 200 exp: level 1 (100) and 100 into level 2.
    EXPECT_EQ(enhance->treasure().level, 2);
    EXPECT_EQ(enhance->treasure().levelExp, 100);
    EXPECT_EQ(text(find(enhance->content(), "treasure-enhance-option-0")), "HP:  +15%");
    // Five coins for each point of exp, the same rate as 250 for 50 above: 200 exp cost 1000,
    // which leaves 99000.
    EXPECT_EQ(enhance->profile().coins, 100000 - 200 * 5);
    EXPECT_EQ(updated.size(), 1u);
    for (const auto& m : enhance->compatibleMaterials())
        EXPECT_NE(m.id, pairs[0]) << "both units spent";
}

TEST_F(TreasureStandInTest, ServerRefusalAndUnreadableReplyLeaveTheTreasure)
{
    // A refusal keeps the selections; an unreadable reply is settled by a profile refresh, which
    // the request reports as its outcome: the dialog redraws from the unchanged treasure.
    struct Case {
        const char* what;
        qarn::server::GatewayFault fault;
        bool keepsSelection;
    };
    qarn::server::GatewayFault refused;
    refused.status = 409;
    refused.code = "INSUFFICIENT_COINS";
    qarn::server::GatewayFault garbled;
    garbled.status = 200;
    // The status says success but the JSON breaks off in the middle, so the failure appears only
    // when the body is read.
    garbled.body = "{\"success\": tr";
    const CharacterProfile profile = withTreasures({{2705, 1, 1}});
    ASSERT_NE(openEnhance(profile, *firstTreasure(profile, 2705), false), nullptr);
    // One dialog serves both cases, so the first must leave it usable for the second. After the
    // refusal the slots are still filled when the garbled case begins.
    for (const Case& c : std::vector<Case>{{"refused", refused, true}, {"garbled", garbled, false}}) {
        // In the second round slot 0 is already taken, so this press need not change it; what
        // counts is that a material is chosen there before the request goes out.
        press(find(enhance->content(), "treasure-enhance-auto"));
        const MaterialSelection chosen = enhance->selections()[0];
        ASSERT_FALSE(chosen.empty()) << c.what;
        server().admin().setGatewayFault("pet.equipment.equip", c.fault);
        // The press above may have shown a message of its own, which would otherwise pass for the
        // one expected after the reply.
        clearToast();
        enhance->submitEnhancement();
        ASSERT_TRUE(settle()) << c.what;
        ASSERT_TRUE(runSequence()) << c.what;
        EXPECT_FALSE(toastText().empty()) << c.what;
        // The refusal must keep exactly the material chosen before. After the garbled reply the
        // slot has to differ from it, as the redraw has cleared the selection.
        EXPECT_EQ(enhance->selections()[0] == chosen, c.keepsSelection) << c.what;
        EXPECT_EQ(enhance->treasure().level, 1) << c.what;
        EXPECT_EQ(enhance->treasure().levelExp, 0) << c.what;
        EXPECT_NE(enhance->getParent(), nullptr) << c.what;
        // The fault is set per request name and would otherwise stay for whatever is sent next.
        server().admin().clearFaults();
    }
}

} // namespace
} // namespace inventorytest
