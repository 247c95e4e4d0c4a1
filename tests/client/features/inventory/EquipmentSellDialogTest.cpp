// The bulk equipment sale: which pieces it lists, ticking and its coins, the reply slot that the
// frame update applies, the three reply branches and the bag's launcher, against the stand-in.
#include "InventoryFixture.h"
#include "ReferenceImage.h"
#include "TestPaths.h"

#include <thread>

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "features/inventory/EquipmentSellDialog.h"
#include "ui/AssetUpdateDialog.h"
#include "ui/UIScrollView.h"

namespace qarn::features {
// Declared by hand so that the bag's launcher test can register the feature itself before it opens
// the bag.
void registerInventory();
}

namespace inventorytest {
namespace {

using qarn::inventory::EquipmentSellDialog;

// By default the piece meets every condition for being listed: type 1, quantity 1 and no pet
// wearing it, as long as the rank is from 1 to 7. Tests then spoil one field at a time.
CharacterInventoryItem piece(int64_t id, int32_t templateId, int32_t rank)
{
    CharacterInventoryItem out = item(id, templateId, 1, 1, "Giáp " + std::to_string(id));
    out.rankId = rank;
    out.equipSlot = 2;
    return out;
}

// The equipment bag is the only inventory, so tests can reach it as inventories[0]. Account 7 is
// the value that the sale hook is later expected to receive.
CharacterProfile equipmentProfile(std::vector<CharacterInventoryItem> pieces)
{
    CharacterProfile profile;
    profile.id = 70;
    profile.accountId = 7;
    profile.inventories.push_back(bag("equipment", 100, std::move(pieces)));
    return profile;
}

class EquipmentSale : public InventoryTest {
protected:
    void TearDown() override
    {
        // A dialog still on the scene is taken off before the engine goes.
        scene->removeChildByName("sale", true);
        InventoryTest::TearDown();
    }

    // The name given here is the one TearDown looks for, so a dialog left open by a failed
    // assertion is still removed. The callback captures the fixture, which therefore has to
    // outlive the dialog. The 0.3 seconds let the opening finish before a test touches anything.
    EquipmentSellDialog* openSale(const CharacterProfile& profile)
    {
        EquipmentSellDialog* dialog =
            EquipmentSellDialog::create(profile, [this](const CharacterProfile& p) { handedOver.push_back(p); });
        if (dialog == nullptr)
            return nullptr;
        dialog->setName("sale");
        scene->addChild(dialog, 110);
        dialog->present();
        advance(0.3f);
        return dialog;
    }
    // The reply lands in the slot on one frame and is applied on the next.
    bool applied(EquipmentSellDialog* dialog)
    {
        // A step of zero seconds runs the frame update without moving animations on. The dialog
        // counts as submitting until the reply has been applied, so the end of that state means
        // the results can be read.
        return pump([&] {
            harness.step(0);
            return !dialog->submitting();
        });
    }
    // A missing button or caption yields an empty string, so the comparison fails with a readable
    // message instead of a crash.
    static std::string caption(cocos2d::MenuItemSprite* button)
    {
        auto* label = button ? dynamic_cast<cocos2d::Label*>(button->getChildByName("button-caption")) : nullptr;
        return label ? label->getString() : std::string();
    }
    static int visibleChecks(EquipmentSellDialog* dialog)
    {
        // Counts the marks that are drawn, not the selection, so that a test can notice when the
        // two drift apart. Null entries are skipped.
        int n = 0;
        for (cocos2d::Sprite* mark : dialog->checkMarks())
            n += mark != nullptr && mark->isVisible();
        return n;
    }

    // One entry for each time the dialog reported a new profile; its size shows whether the opener
    // was told at all.
    std::vector<CharacterProfile> handedOver;
};

TEST_F(EquipmentSale, ListsOnlyLoosePiecesOfTheEquipmentBag)
{
    struct Case {
        const char* name;
        std::function<void(CharacterProfile&, CharacterInventoryItem&)> change;
        bool listed;
    };
    // Each case changes one thing about a piece that would otherwise be listed. Ranks 0 and 8 lie
    // just outside the accepted range and 7 is its upper end. The pet case leaves petId alone and
    // puts the piece in itemBody instead, so wearing has to be recognised from either place.
    const std::vector<Case> cases = {
        {"a loose piece", [](CharacterProfile&, CharacterInventoryItem&) {}, true},
        {"worn", [](CharacterProfile&, CharacterInventoryItem& i) { i.petId = 3; }, false},
        {"stacked", [](CharacterProfile&, CharacterInventoryItem& i) { i.isCongDon = true; }, false},
        {"quantity 2", [](CharacterProfile&, CharacterInventoryItem& i) { i.quantity = 2; }, false},
        {"rank 0", [](CharacterProfile&, CharacterInventoryItem& i) { i.rankId = 0; }, false},
        {"rank 8", [](CharacterProfile&, CharacterInventoryItem& i) { i.rankId = 8; }, false},
        {"rank 7", [](CharacterProfile&, CharacterInventoryItem& i) { i.rankId = 7; }, true},
        {"not equipment", [](CharacterProfile&, CharacterInventoryItem& i) { i.type = 6; }, false},
        {"in a pet's itemBody",
         [](CharacterProfile& p, CharacterInventoryItem& i) {
             qarn::network::CharacterPet pet;
             qarn::network::CharacterPetEquipmentSlot slot;
             slot.templateId = i.templateId;
             slot.itemId = i.id;
             pet.itemBody.push_back(slot);
             p.pets.push_back(pet);
         },
         false},
        {"another bag", [](CharacterProfile& p, CharacterInventoryItem&) { p.inventories[0].type = "treasure"; },
         false},
    };
    for (const Case& c : cases) {
        // The bag starts empty and the piece is added after the change, so that a case can alter
        // the profile, the piece or both.
        CharacterProfile profile = equipmentProfile({});
        CharacterInventoryItem one = piece(5, 3101, 4);
        c.change(profile, one);
        profile.inventories[0].items.push_back(one);
        EquipmentSellDialog* dialog = openSale(profile);
        ASSERT_NE(dialog, nullptr) << c.name;
        EXPECT_EQ(dialog->listed().size(), c.listed ? 1u : 0u) << c.name;
        const bool emptyText = find(dialog->list(), "equipment-sell-item-0") == nullptr;
        EXPECT_EQ(emptyText, !c.listed) << c.name;
        // With nothing listed there is nothing to tick, so the summary stays at zero and asking
        // for the confirmation gives a toast instead of an overlay.
        if (!c.listed) {
            EXPECT_EQ(dialog->summaryLabel()->getString(), "Đã chọn: 0 trang bị    Nhận: 0 vàng") << c.name;
            EXPECT_EQ(caption(dialog->selectAllButton()), "Chọn tất cả") << c.name;
            dialog->showConfirmation();
            EXPECT_EQ(toastText(), "Vui lòng chọn trang bị muốn bán") << c.name;
            EXPECT_FALSE(dialog->confirming()) << c.name;
            clearToast();
        }
        // Removed on each turn because the next dialog gets the same name and TearDown takes off
        // only one child of that name.
        dialog->removeFromParent();
    }

    // The same template and id twice: the first one wins.
    CharacterInventoryItem twin = piece(5, 3101, 2);
    EquipmentSellDialog* dialog = openSale(equipmentProfile({piece(5, 3101, 4), twin}));
    ASSERT_EQ(dialog->listed().size(), 1u);
    // Rank 4 belongs to the first of the two pieces; rank 2 would mean that the later one had
    // replaced it.
    EXPECT_EQ(dialog->listed()[0].rankId, 4);
}

TEST_F(EquipmentSale, TicksCountCoinsAndSurviveANewProfile)
{
    std::vector<CharacterInventoryItem> pieces;
    // Gives ids 11 to 17 and templates 3101 to 3107 for ranks 1 to 7, so the index in the list is
    // the rank less one.
    for (int rank = 1; rank <= 7; ++rank)
        pieces.push_back(piece(10 + rank, 3100 + rank, rank));
    EquipmentSellDialog* dialog = openSale(equipmentProfile(pieces));
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->listed().size(), 7u);

    dialog->toggle(0);
    dialog->toggle(2);
    // A piece brings 1000 coins per rank: ranks 1 and 3 give 1000 + 3000 = 4000, and all seven
    // give 1000 * 28 = 28000.
    EXPECT_EQ(dialog->selectedCoin(), 4000);
    EXPECT_EQ(caption(dialog->selectAllButton()), "Chọn tất cả");
    dialog->toggleAll(); // partly ticked: ticks all
    EXPECT_EQ(dialog->summaryLabel()->getString(), "Đã chọn: 7 trang bị    Nhận: 28000 vàng");
    EXPECT_EQ(visibleChecks(dialog), 7);
    EXPECT_EQ(caption(dialog->selectAllButton()), "Bỏ chọn tất cả");
    dialog->toggleAll(); // fully ticked: clears
    EXPECT_TRUE(dialog->selection().empty());
    EXPECT_EQ(visibleChecks(dialog), 0);

    // A new profile without the rank-1 piece: its tick goes, the rank-3 tick stays, the open
    // confirmation closes.
    dialog->toggle(0);
    dialog->toggle(2);
    dialog->showConfirmation();
    ASSERT_NE(dialog->getChildByName("equipment-sell-confirm"), nullptr);
    EXPECT_EQ(dialog->getChildByName("equipment-sell-confirm")->getLocalZOrder(), 100);
    dialog->toggle(1); // ignored while confirming
    EXPECT_EQ(dialog->selection().size(), 2u);
    // Without the first piece the rank-3 piece moves from index 2 to index 1. Ticks are kept by a
    // key of template and id, here "3103:13", and not by index, which is why the tick follows the
    // piece.
    pieces.erase(pieces.begin());
    dialog->setProfile(equipmentProfile(pieces));
    EXPECT_FALSE(dialog->confirming());
    EXPECT_EQ(dialog->getChildByName("equipment-sell-confirm"), nullptr);
    EXPECT_EQ(dialog->selection(), std::set<std::string>{"3103:13"});
    EXPECT_EQ(dialog->selectedCoin(), 3000);
    EXPECT_EQ(visibleChecks(dialog), 1);
    // The mark is fetched again at its new index, since the list was rebuilt for the new profile.
    ASSERT_NE(dialog->checkMarks()[1], nullptr);
    EXPECT_TRUE(dialog->checkMarks()[1]->isVisible());
}

TEST_F(EquipmentSale, ThirteenPiecesMakeThreeRowsAndOnlyShortTouchesTick)
{
    std::vector<CharacterInventoryItem> pieces;
    for (int i = 0; i < 13; ++i)
        pieces.push_back(piece(100 + i, 3101, 1 + i % 7));
    EquipmentSellDialog* dialog = openSale(equipmentProfile(pieces));
    ASSERT_NE(dialog, nullptr);
    // Six cells fit in a row, so 13 pieces need three rows of 110, which makes 330. Piece 5 ends
    // the top row at x = 5 * 90 = 450 and y = 330 - 110 = 220; piece 12 starts the bottom row at
    // the origin.
    EXPECT_FLOAT_EQ(dialog->list()->getInnerContainerSize().height, 330.0f);
    cocos2d::Node* last = find(dialog->list(), "equipment-sell-item-12");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->getPosition(), cocos2d::Vec2(0, 0));
    EXPECT_EQ(find(dialog->list(), "equipment-sell-item-5")->getPosition(), cocos2d::Vec2(450, 220));

    cocos2d::Node* first = find(dialog->list(), "equipment-sell-item-0");
    // Worked out once, before any touch, so each later round needs the first cell back in this
    // place.
    const cocos2d::Vec2 start = first->convertToWorldSpace(cocos2d::Vec2(45, 60));
    struct Move {
        float dy;
        bool ticks;
    };
    // The limit between a tap and a drag lies somewhere from 6 to 12 units. The movement is sent
    // in two halves, as a finger would make it.
    for (const Move& m : {Move{6.0f, true}, Move{12.0f, false}, Move{40.0f, false}}) {
        const std::size_t before = dialog->selection().size();
        harness.touchBegan(start);
        harness.touchMoved(start + cocos2d::Vec2(0, m.dy / 2));
        harness.touchEnded(start + cocos2d::Vec2(0, m.dy));
        harness.step(0);
        EXPECT_EQ(dialog->selection().size() != before, m.ticks) << m.dy;
        // Undoes the round: a drag may have scrolled the list, and a tick survives setProfile, so
        // it has to be toggled off by hand. Otherwise the next tap would untick the piece rather
        // than tick it.
        dialog->list()->jumpToTop();
        dialog->setProfile(equipmentProfile(pieces));
        if (!dialog->selection().empty())
            dialog->toggle(0);
    }
}

TEST_F(EquipmentSale, AReplyAfterTheDialogIsGoneTouchesNothing)
{
    // These live outside the inner block because they are used after the dialog has been removed.
    EquipmentSellDialog::ReplyCallback held;
    std::vector<qarn::network::EquipmentEnchantMaterial> sent;
    int64_t sentAccount = 0;
    {
        EquipmentSellDialog* dialog = openSale(equipmentProfile({piece(5, 3101, 4), piece(6, 3301, 2)}));
        ASSERT_NE(dialog, nullptr);
        // The hook takes the place of the network request. Moving the reply callback out keeps the
        // sale in flight for as long as the test wants.
        dialog->setSaleHook([&](int64_t account, const auto& items, EquipmentSellDialog::ReplyCallback reply) {
            sentAccount = account;
            sent = items;
            held = std::move(reply);
        });
        dialog->toggle(1);
        dialog->showConfirmation();
        dialog->submitSale();
        EXPECT_TRUE(dialog->submitting());
        dialog->dismiss(); // ignored while the sale is in flight
        // A profile that arrives during a sale is not taken over: the empty bag would otherwise
        // bring the list from two pieces to none.
        dialog->setProfile(equipmentProfile({}));
        advance(0.3f);
        EXPECT_EQ(dialog->getParent(), scene);
        EXPECT_EQ(dialog->listed().size(), 2u);
        dialog->removeFromParent();
    }
    ASSERT_TRUE(held);
    EXPECT_EQ(sentAccount, 7);
    // Only the ticked piece is sent, as bag type, item id, template and quantity. Index 1 is the
    // piece with id 6.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bagType, "equipment");
    EXPECT_EQ(sent[0].itemId, 6);
    EXPECT_EQ(sent[0].templateId, 3301);
    EXPECT_EQ(sent[0].quantity, 1);
    // The reply is called from another thread, and the join ensures that it has finished before
    // the next frames run. A success is sent on purpose, because it is the reply that would
    // otherwise tell the opener and show a toast.
    std::thread late([&] { held(true, equipmentProfile({}), qarn::network::ApiError()); });
    late.join();
    advance(0.1f);
    EXPECT_TRUE(handedOver.empty());
    EXPECT_EQ(toastText(), "");
}

TEST_F(EquipmentSale, SellsAgainstTheStandIn)
{
    enterWithCharacter();
    give(3101, 1);
    give(3301, 1);
    // Read after both gifts, so its coin count is the base for the sums below.
    const CharacterProfile start = refreshProfile();
    EquipmentSellDialog* dialog = openSale(start);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->listed().size(), 2u) << "the starter pieces are worn and not listed";

    // Success: one request, the coins the confirmation promised, the list rebuilt, the opener told.
    dialog->toggleAll();
    const int64_t promised = dialog->selectedCoin();
    // At 1000 coins per rank this means that the ranks of the two pieces add up to 8.
    EXPECT_EQ(promised, 8000);
    dialog->showConfirmation();
    auto* confirm = dynamic_cast<AssetUpdateDialog*>(dialog->getChildByName("equipment-sell-confirm"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->messageLabel()->getString(),
              "Bạn có muốn bán toàn bộ 2 trang bị đã chọn để nhận 8000 vàng không?");
    // Accepts through the overlay's own action, so the link from the confirmation to the sale is
    // covered too; the later parts call submitSale directly.
    confirm->onAction(nullptr);
    ASSERT_TRUE(applied(dialog));
    // The sale travels under this command name, and both pieces must go in a single request.
    EXPECT_EQ(transport->count("pet.equipment.equip"), 1u);
    EXPECT_EQ(toastText(), "Đã bán trang bị đã chọn");
    EXPECT_TRUE(dialog->listed().empty());
    EXPECT_TRUE(dialog->selection().empty());
    ASSERT_EQ(handedOver.size(), 1u);
    // The coins are checked twice, in the profile given to the opener and in one read anew from
    // the server, so a sum made up on the client alone would not pass.
    EXPECT_EQ(handedOver[0].coins, start.coins + promised);
    EXPECT_EQ(refreshProfile().coins, start.coins + promised);
    clearToast();

    // Refused: the piece went meanwhile; the list is rebuilt from the re-read character.
    give(3101, 1);
    // The dialog stays open after a sale, so the same one is used again once it has been given the
    // new piece.
    dialog->setProfile(refreshProfile());
    ASSERT_EQ(dialog->listed().size(), 1u);
    dialog->toggle(0);
    // Deletes the row behind the client's back. The dialog still lists the piece, so the sale is
    // sent and only the server can refuse it.
    onServer([](qarn::server::db::Transaction& tx, int64_t character) {
        tx.exec("DELETE FROM items WHERE character_id = ?1 AND template_id = 3101", character);
    });
    dialog->showConfirmation();
    dialog->submitSale();
    ASSERT_TRUE(applied(dialog));
    EXPECT_EQ(toastText(), "Trang bị đã thay đổi hoặc đang được mặc. Vui lòng chọn lại.");
    EXPECT_TRUE(dialog->listed().empty());
    EXPECT_TRUE(dialog->selection().empty());
    // Still the single entry from the first sale: a refusal rebuilds the list without calling the
    // opener.
    EXPECT_EQ(handedOver.size(), 1u);
    clearToast();

    // Sold, but the character could not be read back: a toast on the opener, the dialog closes.
    give(3101, 1);
    dialog->setProfile(refreshProfile());
    // This reply comes at once, inside submitSale, and carries an empty profile that must not be
    // taken for the new state. Success together with an error code is the third branch.
    dialog->setSaleHook([](int64_t, const auto&, EquipmentSellDialog::ReplyCallback reply) {
        qarn::network::ApiError pending;
        pending.code = "PROFILE_SYNC_PENDING";
        reply(true, CharacterProfile(), pending);
    });
    // The dialog takes itself off the scene in this branch. The extra reference keeps it alive
    // until its parent has been checked, and the release below balances it.
    dialog->retain();
    dialog->toggle(0);
    dialog->showConfirmation();
    dialog->submitSale();
    // No waiting is needed as the reply is already in its slot; one frame applies it.
    harness.step(0);
    EXPECT_TRUE(dialog->selection().empty());
    EXPECT_TRUE(dialog->dismissing());
    // Looked up on the scene, because a toast on the closing dialog would vanish with it.
    EXPECT_EQ(qarn::test::toastText(scene),
              "Thao tác trước đã hoàn tất. Đang đồng bộ dữ liệu, vui lòng chờ rồi thử lại.");
    advance(0.3f);
    EXPECT_EQ(dialog->getParent(), nullptr);
    dialog->release();
    EXPECT_EQ(handedOver.size(), 1u);
}

TEST_F(EquipmentSale, TheBagOpensItForwardsProfilesAndClosesIt)
{
    qarn::features::registerInventory();
    CharacterProfile profile = equipmentProfile({piece(5, 3101, 4), piece(6, 3301, 2)});
    InventoryDialog* bagDialog = open(profile);
    ASSERT_NE(bagDialog, nullptr);
    bagDialog->showEquipmentSellDialog();
    auto* sale = dynamic_cast<EquipmentSellDialog*>(bagDialog->getChildByName("equipment-sell-dialog"));
    ASSERT_NE(sale, nullptr);
    sale->retain(); // to see what holds it once it closed
    EXPECT_EQ(sale->getLocalZOrder(), 700);
    EXPECT_EQ(sale->listed().size(), 2u);
    // One piece is taken away and the profile given to the bag alone, so a shorter list in the
    // sale shows that the bag passed it on.
    profile.inventories[0].items.pop_back();
    profile.contentStamp = "next";
    bagDialog->setProfile(profile);
    EXPECT_EQ(sale->listed().size(), 1u);
    // The sale is the topmost overlay and must be the only thing closed; closedCount would rise if
    // the bag itself had gone.
    EXPECT_TRUE(bagDialog->dismissTopOverlay());
    advance(0.3f);
    EXPECT_EQ(bagDialog->getChildByName("equipment-sell-dialog"), nullptr);
    EXPECT_EQ(closedCount, 0) << "only the sale closed";
    // The one remaining reference is the test's own, so neither the bag nor a running action still
    // holds the dialog.
    EXPECT_EQ(sale->getReferenceCount(), 1u) << "the bag still holds the closed sale";
    sale->release();
}

TEST_F(EquipmentSale, LooksAsCheckedByEye)
{
    const char* names[] = {"Kiếm Tinh Anh 1", "Giáp Tinh Anh", "Mũ Tinh Anh 1", "Giày Tinh Anh", "Nhẫn Tinh Anh",
                           "Dây Chuyền Tinh Anh", "Kiếm Tân Thủ", "Giáp Tân Thủ"};
    const int32_t templates[] = {3101, 3201, 3301, 3401, 3501, 3601, 1101, 1201};
    std::vector<CharacterInventoryItem> pieces;
    // Ranks run from 1 to 7 and start over, so the eighth piece has rank 1 again. Its eight pieces
    // fill one row and begin a second.
    for (int i = 0; i < 8; ++i) {
        CharacterInventoryItem one = piece(20 + i, templates[i], 1 + i % 7);
        one.name = names[i];
        pieces.push_back(one);
    }
    EquipmentSellDialog* dialog = openSale(equipmentProfile(pieces));
    ASSERT_NE(dialog, nullptr);
    for (std::size_t i : {0u, 2u, 3u, 7u})
        dialog->toggle(i);
    advance(0.5f);
    const std::string dir = qarn::test::sourceDir() + "/tests/client/features/inventory/";
    rendertest::expectFrameMatchesReference(scene, dir + "equipment-sell-ticked-reference.png",
                                            qarn::test::binaryDir() + "/equipment-sell-ticked-actual.png", true);
    // Uses the same dialog with its ticks in place, so the second picture shows the confirmation
    // over the list of the first.
    dialog->showConfirmation();
    advance(0.5f);
    rendertest::expectFrameMatchesReference(scene, dir + "equipment-sell-confirm-reference.png",
                                            qarn::test::binaryDir() + "/equipment-sell-confirm-actual.png", true);
}

} // namespace
} // namespace inventorytest
