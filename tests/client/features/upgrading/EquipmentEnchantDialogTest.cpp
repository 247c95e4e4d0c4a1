// The dialog on a built profile (selection, checks, chooser) and against the stand-in (the request
// and its reply).
#include "EnchantTestProfiles.h"

#include "2d/CCMenuItem.h"
#include "FaultTable.h"
#include "ui/UIScrollView.h"
#include "ui/PowerChangeNotification.h"

namespace inventorytest {
namespace {

using qarn::inventory::EquipmentEnchantDialog;

// Runs one list of steps against a single dialog, so each row starts from the selection the row
// before it left. The order of the rows matters: moving one changes the expected totals of those
// after it.
TEST_F(EnchantDialogTest, SelectionFollowsTapsAndMinusButtons)
{
    const CharacterProfile profile = builtProfile();
    ASSERT_NE(openEnchant(profile, profile.inventories[0].items[0]), nullptr);
    // The piece being enchanted is not offered as its own material. That leaves piece 10, the
    // fragment and the stack, in slots 0, 1 and 2.
    ASSERT_EQ(dialog->materialSlots().size(), 3u);
    struct Step {
        const char* what;
        std::size_t index;
        int delta;
        int32_t selected;
        bool minusShown;
        int64_t totalExp;
    };
    // The piece gives 50 and each fragment 5. One piece and three fragments make 65, and taking
    // one fragment and then the piece away leaves 2 * 5 = 10. A step past either limit, or on a
    // slot that does not exist, repeats the values of the row before it.
    const std::vector<Step> steps = {
        {"equipment once", 0, 1, 1, true, 50},
        {"equipment stays at 1", 0, 1, 1, true, 50},
        {"fragment", 1, 1, 1, true, 55},
        {"fragment up to its quantity", 1, 1, 2, true, 60},
        {"fragment at its quantity", 1, 1, 3, true, 65},
        {"fragment no further", 1, 1, 3, true, 65},
        {"minus", 1, -1, 2, true, 60},
        {"equipment minus to 0", 0, -1, 0, false, 10},
        {"minus at 0", 0, -1, 0, false, 10},
        {"bad index", 9, 1, 0, false, 10},
    };
    for (const Step& s : steps) {
        dialog->adjustMaterialQuantity(s.index, s.delta);
        // Index 9 has no slot to look at, so that row checks slot 0 instead and shows it was left
        // alone. The slot is fetched again after each change and not kept across steps.
        const auto& slot = dialog->materialSlots()[s.index < 3 ? s.index : 0];
        EXPECT_EQ(slot.selected, s.selected) << s.what;
        // The button has to exist even at 0, where it is only hidden.
        ASSERT_NE(slot.minusButton, nullptr) << s.what;
        EXPECT_EQ(slot.minusButton->isVisible(), s.minusShown) << s.what;
        EXPECT_EQ(dialog->selectedMaterialExp(), s.totalExp) << s.what;
        EXPECT_EQ(text(dialog->progressLabel()), std::to_string(s.totalExp) + "/100") << s.what;
    }
    // The fragment's label counts its selection; equipment has none.
    EXPECT_EQ(text(dialog->materialSlots()[1].quantityLabel), "2/3");
    EXPECT_EQ(dialog->materialSlots()[0].quantityLabel, nullptr);
    // A toggle on an unselected stack takes one unit of it, not the whole stack of 2.
    dialog->toggleMaterialSlot(2);
    EXPECT_EQ(text(dialog->materialSlots()[2].quantityLabel), "1/2");
    // Selecting is purely local; no request goes out until a confirmation is pressed.
    EXPECT_TRUE(transport->sent.empty());
}

// Walks through the checks in front of the confirmation. A refused mode shows its text and opens
// no overlay, while an accepted one opens the overlay with its price and still sends nothing.
TEST_F(EnchantDialogTest, ChecksRefuseWithTheirTextAndConfirmationAsksThePrice)
{
    CharacterProfile profile = builtProfile();
    profile.vipLevel = 8;
    ASSERT_NE(openEnchant(profile, profile.inventories[0].items[0]), nullptr);
    dialog->showConfirmation("enchant");
    EXPECT_EQ(toastText(), "Vui lòng chọn nguyên liệu phụ ma");
    EXPECT_EQ(dialog->confirmationOverlay(), nullptr);
    dialog->showConfirmation("enchantActivate");
    EXPECT_EQ(toastText(), "Chưa đến mốc cần kích hoạt");
    clearToast();
    // The instant mode opens with no material selected, unlike the plain enchant refused above.
    // Its price of 40 is the piece's enchantInstantCost.
    dialog->showConfirmation("enchantInstant");
    ASSERT_NE(dialog->confirmationOverlay(), nullptr);
    EXPECT_EQ(text(find(dialog->confirmationOverlay(), "equipment-enchant-question")),
              "Dùng 40 kim cương để phụ ma lập tức?");
    // The node is remembered because a second request while a question is open must leave that
    // same question in place, not replace or stack it.
    cocos2d::Node* first = dialog->confirmationOverlay();
    dialog->showConfirmation("enchant");
    EXPECT_EQ(dialog->confirmationOverlay(), first);
    // The open question has to be closed first, or the next showConfirmation would keep it and the
    // price below would not be shown.
    dialog->closeConfirmation();
    dialog->adjustMaterialQuantity(0, 1);
    dialog->adjustMaterialQuantity(2, 1);
    dialog->showConfirmation("enchant");
    ASSERT_NE(dialog->confirmationOverlay(), nullptr);
    // The piece gives 50 and one unit of the stack 30, and at 10 coins a point the 80 points cost
    // 800.
    EXPECT_EQ(text(find(dialog->confirmationOverlay(), "equipment-enchant-question")),
              "Dùng nguyên liệu đã chọn và 800 vàng để phụ ma?");
    dialog->closeConfirmation();

    CharacterProfile pending = builtProfile();
    pending.inventories[0].items[0].enchantActivationRequired = true;
    // Activation uses up a spare of the same template. Piece 11 shares template 1101 with the
    // target, while piece 10 is of 1201 and does not count, hence the 1/1 below.
    pending.inventories[0].items.push_back(piece(11, 1101));
    dialog->setEquipment(pending, pending.inventories[0].items[0]);
    // A material is selected so that the refusal can only come from the pending activation and not
    // from an empty selection.
    dialog->adjustMaterialQuantity(1, 1);
    dialog->showConfirmation("enchant");
    EXPECT_EQ(toastText(), "Hãy kích hoạt trang bị trước khi nâng tiếp");
    dialog->showConfirmation("enchantActivate");
    ASSERT_NE(dialog->confirmationOverlay(), nullptr);
    EXPECT_EQ(text(find(dialog->header(), "equipment-enchant-activation-count")), "1/1");
    EXPECT_TRUE(transport->sent.empty());
}

// Opens the chooser over a selection already made and picks another piece. The pick must close the
// list, switch the dialog to the new piece and drop the old selection, all without a request.
TEST_F(EnchantDialogTest, ChooserListsBestFirstAndAPickResetsTheSelection)
{
    CharacterProfile profile = builtProfile();
    // This piece is worn by pet 99 and is added last, so its place at the head of the list can
    // only come from sorting.
    CharacterInventoryItem worn = piece(12, 1101, 3);
    worn.petId = 99;
    profile.inventories[0].items.push_back(worn);
    ASSERT_NE(openEnchant(profile, profile.inventories[0].items[0]), nullptr);
    dialog->adjustMaterialQuantity(1, 1);
    dialog->showEquipmentChooser();
    ASSERT_NE(dialog->chooserOverlay(), nullptr);
    cocos2d::Node* list = find(dialog->chooserOverlay(), "equipment-enchant-chooser-list");
    ASSERT_NE(list, nullptr);
    std::vector<cocos2d::Node*> rows;
    for (cocos2d::Node* child : static_cast<cocos2d::ui::ScrollView*>(list)->getInnerContainer()->getChildren())
        rows.push_back(child);
    // The list shows all three pieces of the bag, with the one now open in the dialog and the worn
    // one among them.
    ASSERT_EQ(rows.size(), 3u);
    // The enchanted piece first; the third row starts the second line at the left.
    EXPECT_EQ(text(find(rows[0], "equipment-enchant-chooser-wearer")), "Pet #99");
    EXPECT_EQ(text(find(rows[1], "equipment-enchant-chooser-wearer")), "Không");
    EXPECT_EQ(rows[2]->getPositionX(), 0.0f);
    // The y axis points up, so a lower line has the smaller y.
    EXPECT_LT(rows[2]->getPositionY(), rows[0]->getPositionY());
    auto* select = dynamic_cast<cocos2d::MenuItem*>(find(rows[0], "equipment-enchant-chooser-select"));
    ASSERT_NE(select, nullptr);
    // Selecting removes the chooser together with this button, so press holds the item until its
    // action has returned.
    press(select);
    EXPECT_EQ(dialog->chooserOverlay(), nullptr);
    EXPECT_EQ(dialog->equipment().id, 12);
    EXPECT_EQ(dialog->selectedMaterialExp(), 0);
    // The bar and the level no longer count the dropped selection.
    EXPECT_EQ(text(dialog->progressLabel()), "0/100");
    // The level shown is the picked piece's own 3, and the bar starts from that piece with nothing
    // selected.
    EXPECT_EQ(text(find(dialog->progress(), "equipment-enchant-level")), "Cấp +3");
    EXPECT_TRUE(transport->sent.empty());
}

TEST_F(EnchantDialogTest, DismissRunsOnClosedOnceAndNotWhileBusy)
{
    const CharacterProfile profile = builtProfile();
    ASSERT_NE(openEnchant(profile, profile.inventories[0].items[0]), nullptr);
    // Dismissing takes the dialog off the scene, which may hold the last reference. The extra
    // retain keeps the object valid for the second dismiss and the getParent check.
    dialog->retain();
    dialog->dismiss();
    dialog->dismiss();
    advance(0.3f);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(closedCount, 1);
    dialog->release();
    // Cleared after the release, because TearDown calls removeFromParent on a pointer that is not
    // null.
    dialog = nullptr;
}

using EnchantServerTest = EnchantDialogTest;

// Follows one enchant from selection through request and reply to the comparison. The values
// needed later are copied out first, because the reply replaces the piece and rebuilds the
// material slots.
TEST_F(EnchantServerTest, EnchantSpendsTheSelectedPiecesAndShowsTheComparison)
{
    ASSERT_NE(openOnFreshPiece(3), nullptr);
    // Two spare pieces and one fragment of the starting stack pass the first level.
    std::size_t fragment = dialog->materialSlots().size();
    int64_t firstPiece = 0;
    int32_t fragmentsHeld = 0;
    // The slot count stands for no fragment found yet, so only the first fragment slot is taken.
    // Every spare piece is selected on the way, and the first one's id is kept because the request
    // must name it.
    for (std::size_t i = 0; i < dialog->materialSlots().size(); ++i) {
        const auto& slot = dialog->materialSlots()[i];
        if (slot.item.type == 8 && fragment == dialog->materialSlots().size()) {
            fragment = i;
            fragmentsHeld = slot.available;
        }
        if (slot.item.type == 1 && firstPiece == 0)
            firstPiece = slot.item.id;
        if (slot.item.type == 1)
            dialog->adjustMaterialQuantity(i, 1);
    }
    ASSERT_LT(fragment, dialog->materialSlots().size());
    dialog->adjustMaterialQuantity(fragment, 1);
    const int64_t selected = dialog->selectedMaterialExp();
    const int64_t need = dialog->equipment().expMax;
    // The selection has to cover the whole level, otherwise the level and leftover checked after
    // the reply would mean nothing.
    ASSERT_GE(selected, need);
    ASSERT_EQ(dialog->calculatePreviewState().level, 1);
    const std::string before = dialog->equipment().equipmentStats;
    confirm("enchant");
    EXPECT_TRUE(dialog->busy());
    EXPECT_NE(find(dialog, "equipment-enchant-server-waiting"), nullptr);
    const std::string payload = transport->lastPayload("pet.equipment.equip");
    EXPECT_NE(payload.find("\"mode\":\"enchant\""), std::string::npos) << payload;
    EXPECT_NE(payload.find("\"activationItemId\":" + std::to_string(firstPiece)), std::string::npos) << payload;
    EXPECT_NE(payload.find("\"bagType\":\"equipment\""), std::string::npos) << payload;
    // settle brings in the reply but does not step the waiting animation to its end, so the dialog
    // is still busy here. finish then steps the clock, for at most 600 steps of a thirtieth of a
    // second.
    ASSERT_TRUE(settle());
    EXPECT_TRUE(dialog->busy()) << "the reply waits for the waiting animation";
    ASSERT_TRUE(finish());
    EXPECT_EQ(find(dialog, "equipment-enchant-server-waiting"), nullptr);
    EXPECT_EQ(dialog->equipment().enchantLevel, 1);
    // Points beyond the level are carried over and not lost: what remains is the selected total
    // less the need.
    EXPECT_EQ(dialog->equipment().exp, selected - need);
    // The pieces are gone, one fragment less; every selection starts again at 0.
    ASSERT_EQ(dialog->materialSlots().size(), 1u);
    EXPECT_EQ(dialog->materialSlots()[0].available, fragmentsHeld - 1);
    EXPECT_EQ(dialog->selectedMaterialExp(), 0);
    ASSERT_EQ(updated.size(), 1u);
    EXPECT_EQ(toastText(), "Phụ ma thành công!");
    EXPECT_NE(find(dialog->header(), "equipment-enchant-star"), nullptr) << "level 1 shows its star";
    // The raised level raises the stats: the header compares them.
    ASSERT_FALSE(before.empty());
    EXPECT_NE(before, dialog->equipment().equipmentStats);
    EXPECT_TRUE(dialog->showComparison());
    EXPECT_EQ(dialog->statsBefore(), before);
    EXPECT_NE(find(dialog->header(), "equipment-enchant-stat-right"), nullptr);
}

// Sends the same enchant into two failures. Either way the dialog must end its wait, show some
// text other than the success one, and keep both the piece and the selection so that the player
// can try again.
TEST_F(EnchantServerTest, ServerRefusalAndUnreadableReplyKeepTheDialog)
{
    struct Case {
        const char* what;
        qarn::server::GatewayFault fault;
    };
    qarn::server::GatewayFault refused;
    refused.status = 400;
    refused.code = "NOT_ENOUGH_ENCHANT_MATERIAL";
    qarn::server::GatewayFault garbled;
    // The status is a success and the body is cut off in the middle of a value, so the failure
    // comes from reading the reply and not from its status.
    garbled.status = 200;
    garbled.body = "{\"ok\": tr";
    ASSERT_NE(openOnFreshPiece(2), nullptr);
    for (const Case& c : std::vector<Case>{{"refused", refused}, {"garbled", garbled}}) {
        server().admin().setGatewayFault("pet.equipment.equip", c.fault);
        clearToast();
        // The first failure leaves the piece selected, so only the first round has to select it.
        if (dialog->materialSlots()[0].selected == 0)
            dialog->adjustMaterialQuantity(0, 1);
        confirm("enchant");
        ASSERT_TRUE(finish()) << c.what;
        EXPECT_FALSE(toastText().empty()) << c.what;
        EXPECT_NE(toastText(), "Phụ ma thành công!") << c.what;
        EXPECT_EQ(dialog->equipment().enchantLevel, 0) << c.what;
        EXPECT_EQ(dialog->materialSlots()[0].selected, 1) << c.what;
        EXPECT_TRUE(updated.empty()) << c.what;
        // The fault is lifted before the last settle, so that whatever is still under way meets
        // the normal server and the next round can set its own fault.
        server().admin().clearFaults();
        EXPECT_TRUE(settle());
    }
}

// Removes the dialog at two moments: while the request is still out, and after the reply has
// arrived but is waiting for the animation. In both cases no profile update and no success text
// may follow.
TEST_F(EnchantServerTest, ReplyAfterTheDialogIsGoneChangesNothing)
{
    for (const bool replyFirst : {false, true}) {
        ASSERT_NE(openOnFreshPiece(2), nullptr);
        dialog->adjustMaterialQuantity(0, 1);
        confirm("enchant");
        if (replyFirst) {
            ASSERT_TRUE(settle());
            EXPECT_TRUE(dialog->busy()) << "the reply waits for the animation";
        }
        // Gone: the destructor clears the liveness record and ends the hold.
        dialog->removeFromParent();
        // The pointer is dropped at once, since the scene's reference is gone and TearDown would
        // otherwise use it.
        dialog = nullptr;
        EXPECT_TRUE(settle());
        // Two more seconds run after the reply, so anything still scheduled for the removed dialog
        // would show itself before the checks.
        advance(2.0f);
        EXPECT_TRUE(updated.empty()) << replyFirst;
        EXPECT_NE(toastText(), "Phụ ma thành công!") << replyFirst;
        // Ends this round's session, as the next round enters with a fresh character.
        api().clearSession();
    }
}

} // namespace
} // namespace inventorytest
