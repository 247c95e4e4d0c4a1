// The shop against the stand-in: its state, a purchase applied in place, the refusals, a malformed
// reply, and which request id a retry sends.
#include "ShopFixture.h"

#include "2d/CCMenuItem.h"
#include "ui/ItemQuantityDialog.h"
#include "ui/ShopItemTemplate.h"
#include "ui/UITextField.h"

namespace shoptest {
namespace {

using qarn::shop::ShopDialog;

// The tests drive the dialog through executePurchase and handleBuyItem instead of touches, then
// compare up to three places that must agree: the dialog's config and profile, the session's
// profile, and the rows on the server. Replies arrive while frames are stepped, so a purchase
// counts as finished when purchasing() turns false.
class ShopPurchaseTest : public ShopTest {
protected:
    // The lobby shop of a fresh character, opened from a state the server gave.
    ShopDialog* openLobby()
    {
        // Has to come first: shopState reads the session's account id and the dialog is built from
        // the session's profile, and both are filled by this sign-in.
        enterWithCharacter();
        ShopDialog* dialog =
            ShopDialog::createWithConfig(api().session().profile, qarn::shop::makeShopConfig(shopState("lobby")), nullptr);
        return open(dialog);
    }
    // The reference points into the dialog's own config, which purchases update. Tests that
    // compare against values from before a purchase therefore take a copy.
    const qarn::ui::ShopItemData& item(ShopDialog* dialog, int shopItemId)
    {
        for (const auto& tab : dialog->config().tabs)
            for (const auto& cell : tab.items)
                if (cell.id == shopItemId)
                    return cell;
        ADD_FAILURE() << "no item " << shopItemId;
        // ADD_FAILURE records the miss and carries on, so something must still be returned. A
        // static item keeps the reference valid after the call.
        static const qarn::ui::ShopItemData none;
        return none;
    }
    // Buys and waits for the answer; the toast shown.
    std::string buy(ShopDialog* dialog, int shopItemId, int quantity)
    {
        // Clears the toast of an earlier purchase, so the text returned below can only come from
        // this one.
        scene->removeChildByName(qarn::ui::GameNotification::kNodeName);
        dialog->executePurchase(item(dialog, shopItemId), quantity);
        // pump steps frames of zero length, so waiting for the answer does not move the scene
        // clock or run timers forward.
        EXPECT_TRUE(pump([&] { return !dialog->purchasing(); }));
        harness.step(0.0f);
        return toastText();
    }
    // How many of a template the character's bags hold on the server.
    int64_t owned(int32_t templateId)
    {
        // -1 stays if the query yields no value. COALESCE turns the empty sum into 0, so owning
        // none is told apart from a failed read.
        int64_t total = -1;
        onServer([&](auto& tx, int64_t character) {
            total = tx.integer("SELECT COALESCE(SUM(quantity), 0) FROM items WHERE character_id = ?1 AND"
                               " template_id = ?2",
                               character, templateId)
                        .value_or(-1);
        });
        return total;
    }
};

TEST_F(ShopPurchaseTest, TheStateFillsTheTabsAndARequestReplacesIt)
{
    enterWithCharacter();
    // Made from a type alone, without server state, so the tabs exist but hold no items until
    // requestShopState is answered.
    ShopDialog* dialog = open(ShopDialog::create(api().session().profile, qarn::shop::ShopType::Lobby, nullptr));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->config().tabs[0].items.empty());
    dialog->requestShopState();
    EXPECT_TRUE(pump([&] { return !dialog->loading(); }));
    EXPECT_EQ(dialog->getChildByName("shop-data-loading"), nullptr);
    const auto& tabs = dialog->config().tabs;
    EXPECT_EQ(tabs[0].items.size(), 10u);
    EXPECT_EQ(tabs[1].items.size(), 1u);
    EXPECT_EQ(tabs[2].items.size(), 1u);
    EXPECT_EQ(tabs[0].items[0].id, 101);
    EXPECT_EQ(tabs[0].items[0].currency, "coin");
    EXPECT_EQ(tabs[0].items[0].price, 2000);
    EXPECT_EQ(tabs[0].items[0].dailyLimit, 5);
    EXPECT_FALSE(tabs[0].items[0].name.empty());
    advance(0.3f);
    // The ten items of the first tab need more than one page but fit on two.
    EXPECT_EQ(dialog->pageView()->getItems().size(), 2u);

    // A failed request keeps the shown shop and says why.
    qarn::server::GatewayFault fault;
    fault.status = 503;
    fault.code = "SERVICE_UNAVAILABLE";
    server().admin().setGatewayFault("shop.state", fault);
    ShopDialog* arena = open(ShopDialog::create(api().session().profile, qarn::shop::ShopType::Arena, nullptr));
    arena->requestShopState();
    EXPECT_TRUE(pump([&] { return !arena->loading(); }));
    harness.step(0.0f);
    EXPECT_FALSE(toastText().empty());
    // This dialog was never filled, so keeping what it showed means its first tab is still empty.
    EXPECT_TRUE(arena->config().tabs[0].items.empty());
}

TEST_F(ShopPurchaseTest, APurchaseUpdatesTheCellAndTheBalanceInPlace)
{
    ShopDialog* dialog = openLobby();
    ASSERT_NE(dialog, nullptr);
    // Taken before buying, as the purchase rewrites this profile. Item 101 costs 2000, so two of
    // them take 4000.
    const int64_t coins = dialog->profile().coins;
    cocos2d::Node* cell = dialog->pageView()->getItems().at(0)->getChildByName("shop-item-0");
    ASSERT_NE(cell, nullptr);
    const std::string name = item(dialog, 101).name;

    EXPECT_EQ(buy(dialog, 101, 2), "Mua thành công 2 " + name + "!");
    EXPECT_EQ(dialog->profile().coins, coins - 4000);
    // The dialog holds a profile of its own, so the session's copy is checked as well. Screens
    // opened later start from the session's.
    EXPECT_EQ(api().session().profile.coins, coins - 4000);
    // Compares node pointers: a rebuilt page would hold another cell. The next check reads the
    // purchase count through this same node.
    EXPECT_EQ(dialog->pageView()->getItems().at(0)->getChildByName("shop-item-0"), cell) << "updated in place";
    EXPECT_EQ(static_cast<qarn::ui::ShopItemTemplate*>(cell)->data().purchasedToday, 2);
    // A success ends the life of its request id. If it stayed pending, the next purchase could go
    // out under the id of this one.
    EXPECT_TRUE(dialog->pendingRequestId().empty());

    // The chooser now allows the remaining three, and its confirmation buys.
    dialog->handleBuyItem(item(dialog, 101));
    auto* chooser = dynamic_cast<qarn::ui::ItemQuantityDialog*>(dialog->getChildByName("item-quantity-dialog"));
    ASSERT_NE(chooser, nullptr);
    // The daily limit of 5 less the 2 bought above leaves 3.
    EXPECT_EQ(chooser->params().maxQuantity, 3);
    // buy() goes straight to executePurchase with the chooser still open. Pressing the chooser's
    // own button is covered by the next test. For a single piece the toast leaves out the number.
    EXPECT_EQ(buy(dialog, 101, 1), "Mua thành công " + name + "!");
    EXPECT_EQ(item(dialog, 101).purchasedToday, 3);
}

TEST_F(ShopPurchaseTest, TheChoosersMostOfAnUnlimitedRowIsBought)
{
    ShopDialog* dialog = openLobby();
    ASSERT_NE(dialog, nullptr);
    const qarn::ui::ShopItemData row = item(dialog, 102);
    // A limit of zero or less means no daily limit. With a positive one the chooser would stop at
    // what is left of the day, not at 9999.
    ASSERT_LE(row.dailyLimit, 0);
    // The purse is set to exactly the price of 9999 pieces, so the balance does not lower the
    // chooser's maximum and must end at 0.
    onServer([&](auto& tx, int64_t character) {
        tx.exec("UPDATE characters SET diamonds = ?2 WHERE id = ?1", character, row.price * 9999);
    });
    // The update above only reached the server's row. The dialog works out what is affordable from
    // its own profile, so it is handed the refreshed one.
    dialog->setProfile(refreshProfile());
    const int64_t before = owned(row.templateId);
    dialog->handleBuyItem(row);
    auto* chooser = dynamic_cast<qarn::ui::ItemQuantityDialog*>(dialog->getChildByName("item-quantity-dialog"));
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->params().maxQuantity, 9999);
    advance(0.3f);
    // Typing past the end gives the most it offers.
    auto* input = dynamic_cast<cocos2d::ui::TextField*>(find(chooser, "item-quantity-input"));
    ASSERT_NE(input, nullptr);
    input->setString("99999");
    auto* accept = dynamic_cast<cocos2d::MenuItem*>(find(chooser, "item-quantity-confirm"));
    ASSERT_NE(accept, nullptr);
    scene->removeChildByName(qarn::ui::GameNotification::kNodeName);
    accept->activate();
    // The purchase starts inside activate(), before another frame runs. Without this check the
    // wait below could pass with nothing sent.
    EXPECT_TRUE(dialog->purchasing());
    EXPECT_TRUE(pump([&] { return !dialog->purchasing(); }));
    harness.step(0.0f);
    EXPECT_EQ(toastText(), "Mua thành công 9999 " + row.name + "!");
    EXPECT_EQ(dialog->profile().diamonds, 0);
    // Read from the server's rows, since the toast alone would not show that the whole amount was
    // granted.
    EXPECT_EQ(owned(row.templateId), before + 9999);
}

TEST_F(ShopPurchaseTest, RefusalsShowTheirTexts)
{
    ShopDialog* dialog = openLobby();
    ASSERT_NE(dialog, nullptr);
    // Six pieces in one purchase exceed the limit of 5, though none was bought before.
    EXPECT_EQ(buy(dialog, 101, 6), "Hôm nay đã hết lượt mua vật phẩm này.");
    // Leaves 10 coins on the server, too few for item 109.
    qarn::test::grantSignedInCharacter(
        [](auto& admin, int64_t character) { return admin.grantCurrency(character, "coins", 10, true); });
    EXPECT_EQ(buy(dialog, 109, 1), "Không đủ Vàng.");
    EXPECT_EQ(buy(dialog, 106, 1), "Nhân vật chưa đủ cấp để mua vật phẩm này.");

    // The refusal is injected, so no clan has to be set up to see its text.
    qarn::server::GatewayFault fault;
    fault.status = 403;
    fault.code = "CLAN_LEVEL_REQUIRED";
    server().admin().setGatewayFault("shop.purchase", fault);
    EXPECT_EQ(buy(dialog, 102, 1), "Gia tộc chưa đủ cấp để mua vật phẩm này.");
    fault.code = "SOMETHING_NEW";
    server().admin().setGatewayFault("shop.purchase", fault);
    // The expected text is built from an error with the same status and code, so the test pins
    // which message is used for an unknown code and not its wording.
    qarn::network::ApiError unknown;
    unknown.httpStatus = 403;
    unknown.code = "SOMETHING_NEW";
    EXPECT_EQ(buy(dialog, 102, 1), unknown.displayMessage());
    // The refused six of item 101 must not have been counted towards the day.
    EXPECT_EQ(item(dialog, 101).purchasedToday, 0) << "nothing changed";
}

TEST_F(ShopPurchaseTest, AMalformedReplyFailsAndKeepsTheShop)
{
    ShopDialog* dialog = openLobby();
    ASSERT_NE(dialog, nullptr);
    qarn::server::GatewayFault fault;
    // Status 200 with "success" true gets past the checks for a refusal. The "shop" value is a
    // string where the shop's state belongs, so reading the result is what fails.
    fault.status = 200;
    fault.body = R"({"success":true,"shop":"nope"})";
    server().admin().setGatewayFault("shop.purchase", fault);
    EXPECT_EQ(buy(dialog, 102, 1), "Kết quả mua vật phẩm không hợp lệ.");
    EXPECT_EQ(dialog->pageView()->getItems().size(), 2u);
    // An unreadable answer does not tell whether the purchase took place. The id is kept so that a
    // retry counts as the same purchase.
    EXPECT_FALSE(dialog->pendingRequestId().empty());
}

TEST_F(ShopPurchaseTest, ARetryReusesTheIdUnlessTheServerRefusedIt)
{
    ShopDialog* dialog = openLobby();
    ASSERT_NE(dialog, nullptr);
    qarn::server::GatewayFault dropped;
    dropped.dropConnection = true;
    // Only the first purchase loses its connection. The second reaches the server normally.
    dropped.times = 1;
    server().admin().setGatewayFault("shop.purchase", dropped);
    buy(dialog, 102, 1); // no answer
    buy(dialog, 102, 1); // the retry goes through
    auto ids = transport->purchaseIds();
    ASSERT_GE(ids.size(), 2u);
    // Ids are compared from the end of the list, so the check does not depend on how many were
    // sent before.
    EXPECT_EQ(ids[ids.size() - 2], ids.back()) << "a retry after a lost answer is the same purchase";

    buy(dialog, 102, 1); // after a success: a new purchase
    buy(dialog, 102, 2); // another quantity: a new purchase
    ids = transport->purchaseIds();
    // The last three ids are now the successful retry, the single piece and the pair, and each
    // neighbour must differ.
    EXPECT_NE(ids[ids.size() - 3], ids[ids.size() - 2]);
    EXPECT_NE(ids[ids.size() - 2], ids.back());

    // A definite refusal is replayed for its id, so after topping up the retry must be new.
    qarn::test::grantSignedInCharacter(
        [](auto& admin, int64_t character) { return admin.grantCurrency(character, "diamonds", 0, true); });
    EXPECT_EQ(buy(dialog, 102, 1), "Không đủ Kim Cương.");
    qarn::test::grantSignedInCharacter(
        [](auto& admin, int64_t character) { return admin.grantCurrency(character, "diamonds", 100, true); });
    EXPECT_EQ(buy(dialog, 102, 1), "Mua thành công " + item(dialog, 102).name + "!");
    ids = transport->purchaseIds();
    EXPECT_NE(ids[ids.size() - 2], ids.back());
}

TEST_F(ShopPurchaseTest, VipPacksNeedVipOneAndCountTheirLimitInUnits)
{
    ShopDialog* dialog = openLobby();
    ASSERT_NE(dialog, nullptr);
    // Ten pieces to a pack and a limit of 30 pieces a day make three packs.
    const qarn::ui::ShopItemData pack = item(dialog, 112);
    ASSERT_EQ(pack.templateId, 1017);
    ASSERT_EQ(pack.quantity, 10);
    ASSERT_EQ(pack.dailyLimit, 30);
    // The server refuses too, for a client that skips the check.
    EXPECT_EQ(buy(dialog, 112, 1), "Cần VIP1 để sử dụng tính năng này.");

    qarn::test::grantSignedInCharacter(
        [](auto& admin, int64_t character) { return admin.grantVipLevel(character, 1); });
    dialog->setProfile(refreshProfile());
    EXPECT_EQ(buy(dialog, 112, 2), "Mua thành công 2 " + pack.name + "!");
    // purchasedToday counts pieces: two packs of ten give 20.
    EXPECT_EQ(item(dialog, 112).purchasedToday, 20);
    dialog->handleBuyItem(item(dialog, 112));
    auto* chooser = dynamic_cast<qarn::ui::ItemQuantityDialog*>(dialog->getChildByName("item-quantity-dialog"));
    ASSERT_NE(chooser, nullptr);
    // 30 less 20 leaves 10 pieces, which is one pack.
    EXPECT_EQ(chooser->params().maxQuantity, 1);
    EXPECT_EQ(chooser->params().mode, 0);
    // Two more packs would bring the day to 40 pieces, over the limit of 30.
    EXPECT_EQ(buy(dialog, 112, 2), "Hôm nay đã hết lượt mua vật phẩm này.");
}

TEST_F(ShopPurchaseTest, AWholePetIsGrantedUnlessTheStorageIsFull)
{
    enterWithCharacter();
    // With max_pet at 0 the storage is full whatever the character starts with. Level and arena
    // coins are raised so that neither can be the reason for the refusal. This must precede
    // refreshProfile and shopState below.
    onServer([](auto& tx, int64_t character) {
        tx.exec("UPDATE characters SET level = 12, arena_coin = 1000, max_pet = 0 WHERE id = ?1", character);
    });
    ShopDialog* dialog = open(
        ShopDialog::createWithConfig(refreshProfile(), qarn::shop::makeShopConfig(shopState("arena")), nullptr));
    ASSERT_NE(dialog, nullptr);
    const qarn::ui::ShopItemData pet = item(dialog, 203);
    EXPECT_EQ(pet.category, "pet");
    EXPECT_EQ(pet.itemType, 0);
    EXPECT_EQ(pet.templateId, 11201);
    EXPECT_EQ(pet.name, "Mèo lửa");
    int64_t pets = 0;
    int64_t coins = 0;
    // Pets and arena coins are read together, so each call gives the state of both after a
    // purchase.
    const auto count = [&] {
        onServer([&](auto& tx, int64_t character) {
            pets = tx.integer("SELECT COUNT(*) FROM pets WHERE character_id = ?1 AND template_id = 11201", character)
                       .value_or(-1);
            coins = tx.integer("SELECT arena_coin FROM characters WHERE id = ?1", character).value_or(-1);
        });
    };
    count();
    const int64_t before = pets; // the starter pet may be one
    qarn::network::ApiError full;
    full.httpStatus = 409;
    full.code = "PET_INVENTORY_FULL";
    EXPECT_EQ(buy(dialog, 203, 1), full.displayMessage());
    count();
    EXPECT_EQ(pets, before);
    EXPECT_EQ(coins, 1000) << "a refused purchase costs nothing";

    onServer([](auto& tx, int64_t character) { tx.exec("UPDATE characters SET max_pet = 100 WHERE id = ?1", character); });
    EXPECT_EQ(buy(dialog, 203, 1), "Mua thành công " + pet.name + "!");
    count();
    EXPECT_EQ(pets, before + 1);
    // The pet costs 500 of the 1000 arena coins.
    EXPECT_EQ(coins, 500);
}

TEST_F(ShopPurchaseTest, AReplyAfterCloseOnlyEndsThePurchase)
{
    ShopDialog* dialog = openLobby();
    ASSERT_NE(dialog, nullptr);
    // Leaving the scene drops the scene's reference. Without this one the dialog could be
    // destroyed while the test still reads it, and release() at the end pairs with it.
    dialog->retain();
    qarn::server::GatewayFault held;
    held.hold = true;
    held.times = 1;
    server().admin().setGatewayFault("shop.purchase", held);
    dialog->executePurchase(item(dialog, 102), 1);
    EXPECT_TRUE(dialog->purchasing());
    // The answer is held on the server, so the dialog is certain to be gone from the scene before
    // the reply arrives.
    dialog->removeFromParent();
    // Releasing before the request has arrived would find nothing to release, so the test first
    // waits until it is held.
    ASSERT_TRUE(server().admin().waitForHeld("shop.purchase", 1, std::chrono::seconds(10)));
    server().admin().releaseHeld();
    EXPECT_TRUE(pump([&] { return !dialog->purchasing(); }));
    EXPECT_TRUE(dialog->pendingRequestId().empty()) << "it succeeded";
    // The purchase succeeded, yet a closed dialog must not announce it on the scene.
    EXPECT_EQ(toastText(), "");
    dialog->release();
}

} // namespace
} // namespace shoptest
