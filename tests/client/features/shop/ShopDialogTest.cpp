// The shop dialog on the stepped clock: its pages built two cells a frame around the current page,
// the balance, new configurations applied in place or rebuilt, closing, the client's purchase
// checks and the purchase against the stand-in.
#include "ShopFixture.h"

#include "animation/PetHandbook.h"
#include "lobby/FeatureDialogRegistry.h"
#include "features/pet-details/PetHandbookPreviewDialog.h"
#include "ui/ItemQuantityDialog.h"
#include "ui/ShopItemTemplate.h"

namespace shoptest {
namespace {

using qarn::shop::ShopConfig;
using qarn::shop::ShopDialog;
using qarn::shop::ShopTabConfig;
using qarn::shop::ShopType;

// Fills the first lobby tab and leaves the other three empty. The lobby layout has no currencyKey,
// so a test of the balance label must set one itself.
ShopConfig configWith(int items)
{
    ShopConfig config = qarn::shop::makeDefaultShopConfig(ShopType::Lobby, {});
    config.tabs[0].items = diamondItems(items);
    return config;
}

// Counts direct children by type, so the loading node and labels are left out, while cells that
// are built but still hidden are included.
int cellCount(cocos2d::Node* page)
{
    int n = 0;
    for (cocos2d::Node* child : page->getChildren())
        n += dynamic_cast<qarn::ui::ShopItemTemplate*>(child) != nullptr ? 1 : 0;
    return n;
}

// Takes the first visible label directly on the page and skips hidden ones; without one the result
// is an empty string.
std::string pageText(cocos2d::Node* page)
{
    for (cocos2d::Node* child : page->getChildren())
        if (auto* label = dynamic_cast<cocos2d::Label*>(child); label && label->isVisible())
            return label->getString();
    return {};
}

// Builds dialogs whose close callback raises closed, so a test can tell a single close from a
// repeated one.
class ShopDialogTest : public ShopTest {
protected:
    ShopDialog* make(ShopConfig config, qarn::network::CharacterProfile profile = {})
    {
        // An accountId of 0 is taken to mean that the test gave no profile, and it gets 50
        // diamonds. Tests that bring their own balance set accountId to -1, or this line would
        // overwrite it.
        if (profile.accountId == 0)
            profile.diamonds = 50;
        return ShopDialog::createWithConfig(profile, std::move(config), [this] { ++closed; });
    }
    cocos2d::Node* page(ShopDialog* dialog, int k) { return dialog->pageView()->getItems().at(k); }
    int closed = 0;
};

// Follows the building frame by frame. A page holds six cells, so seven items need two pages. The
// first frame builds nothing, the next three bring page 0 to 2, 4 and 6 cells, and the fifth
// builds the single cell of page 1. The dialog is presented by hand so that the test controls
// every frame.
TEST_F(ShopDialogTest, SevenItemsMakeTwoPagesBuiltTwoCellsAFrame)
{
    ShopDialog* dialog = make(configWith(7));
    ASSERT_NE(dialog, nullptr);
    scene->addChild(dialog, 116);
    dialog->present(nullptr);
    ASSERT_EQ(dialog->pageView()->getItems().size(), 2u);
    harness.step(1.f / 60); // a new schedule starts counting on its first frame
    EXPECT_EQ(cellCount(page(dialog, 0)), 0);
    harness.step(1.f / 60);
    EXPECT_EQ(cellCount(page(dialog, 0)), 2);
    EXPECT_NE(page(dialog, 0)->getChildByName("shop-page-loading"), nullptr);
    ASSERT_NE(page(dialog, 0)->getChildByName("shop-item-0"), nullptr);
    EXPECT_FALSE(page(dialog, 0)->getChildByName("shop-item-0")->isVisible()) << "a page shows once complete";
    // Two more frames take the page from 2 cells to 6. Completing it removes the loading node and
    // reveals the cells in the same step.
    harness.step(1.f / 60);
    harness.step(1.f / 60);
    EXPECT_EQ(cellCount(page(dialog, 0)), 6);
    EXPECT_EQ(page(dialog, 0)->getChildByName("shop-page-loading"), nullptr);
    EXPECT_TRUE(page(dialog, 0)->getChildByName("shop-item-0")->isVisible());
    // Column-major slots: 0 top-left, 1 under it, 2 top of the second column.
    EXPECT_EQ(page(dialog, 0)->getChildByName("shop-item-1")->getPosition(), cocos2d::Vec2(138, 121));
    // Columns are 270 apart and the rows sit at 363 and 121, so slot 2 starts the second column at
    // 138 + 270 = 408.
    EXPECT_EQ(page(dialog, 0)->getChildByName("shop-item-2")->getPosition(), cocos2d::Vec2(408, 363));
    harness.step(1.f / 60);
    ASSERT_EQ(cellCount(page(dialog, 1)), 1);
    // Cell names carry the index within the tab, not within the page: item 6 is slot 0 of page 1
    // and so takes the top-left position.
    EXPECT_EQ(page(dialog, 1)->getChildByName("shop-item-6")->getPosition(), cocos2d::Vec2(138, 363));
}

// 24 items make four pages. Around page 0 only pages 0 and 1 are built; moving to page 2 releases
// page 0, keeps page 1 filled and builds page 3 as the new neighbour.
TEST_F(ShopDialogTest, FarPagesAreReleasedWhenThePageChanges)
{
    ShopDialog* dialog = open(make(configWith(24)));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(cellCount(page(dialog, 0)), 6);
    EXPECT_EQ(cellCount(page(dialog, 1)), 6);
    EXPECT_EQ(cellCount(page(dialog, 3)), 0) << "only the current page and its neighbours";
    dialog->pageView()->setCurrentPageIndex(2);
    // Leaves time for the building, since pages 2 and 3 hold 12 cells and two are built a frame,
    // which takes six frames.
    advance(0.3f);
    EXPECT_EQ(cellCount(page(dialog, 0)), 0);
    EXPECT_EQ(cellCount(page(dialog, 1)), 6);
    EXPECT_EQ(cellCount(page(dialog, 2)), 6);
    EXPECT_EQ(cellCount(page(dialog, 3)), 6);
}

// Even a config without items gets one page, because the message needs a page to stand on. Its
// text depends on whether a state request is still running when the page is built.
TEST_F(ShopDialogTest, EmptyShopSaysNoDataOrLoading)
{
    ShopConfig none;
    ShopDialog* dialog = open(make(none));
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->pageView()->getItems().size(), 1u);
    EXPECT_EQ(pageText(page(dialog, 0)), "Không có dữ liệu");

    // While a state request is in flight the empty page says it is loading.
    enterWithCharacter();
    // Holds one shop.state request at the gateway, so its answer cannot end the loading state
    // before the checks below have run.
    qarn::server::GatewayFault held;
    held.hold = true;
    held.times = 1;
    server().admin().setGatewayFault("shop.state", held);
    ShopConfig tabs = qarn::shop::makeDefaultShopConfig(ShopType::Arena, {});
    ShopDialog* arena = open(ShopDialog::createWithConfig(api().session().profile, tabs, nullptr));
    arena->requestShopState();
    // The request must have reached the gateway before the checks; the wait is bounded so that a
    // request never sent fails the test instead of hanging it.
    ASSERT_TRUE(server().admin().waitForHeld("shop.state", 1, std::chrono::seconds(10)));
    EXPECT_TRUE(arena->loading());
    EXPECT_NE(arena->getChildByName("shop-data-loading"), nullptr);
    // Switching to the tab builds its page anew, and this time the running request is seen, so the
    // text is the loading one.
    arena->switchTab(0);
    EXPECT_EQ(pageText(arena->pageView()->getItems().at(0)), "Đang tải dữ liệu");
}

// Twelve digits must be scaled below 1 to fit the width. Setting a new profile works the scale out
// afresh, so the short "0" shown for -40 returns to full size instead of keeping the earlier
// shrink.
TEST_F(ShopDialogTest, BalanceShrinksToFitAndNeverShowsANegative)
{
    ShopConfig config = configWith(1);
    config.currencyKey = "diamond";
    qarn::network::CharacterProfile rich;
    rich.accountId = -1;
    rich.diamonds = 987654321098;
    ShopDialog* dialog = open(make(config, rich));
    ASSERT_NE(dialog, nullptr);
    cocos2d::Label* value = dialog->currencyValueLabel();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->getString(), "987654321098");
    EXPECT_LE(value->getContentSize().width * value->getScale(), 188.5f);
    EXPECT_LT(value->getScale(), 1.f);
    rich.diamonds = -40;
    dialog->setProfile(rich);
    EXPECT_EQ(value->getString(), "0");
    EXPECT_FLOAT_EQ(value->getScale(), 1.f);

    // Without a currency key the dialog creates no balance label, so callers of currencyValueLabel
    // must expect null.
    config.currencyKey.clear();
    ShopDialog* plain = open(make(config, rich));
    EXPECT_EQ(plain->currencyValueLabel(), nullptr);
}

// Goes through the three ways a new configuration is taken, from cheapest to most thorough: cells
// updated in place, pages repopulated with tab and page kept, and a full rebuild that starts on
// the first tab and page. The steps share one dialog and one config, so each depends on the state
// the step before left.
TEST_F(ShopDialogTest, NewConfigurationsApplyInPlaceRepopulateOrRebuild)
{
    ShopConfig config = configWith(13);
    ShopDialog* dialog = open(make(config));
    ASSERT_NE(dialog, nullptr);
    dialog->pageView()->setCurrentPageIndex(1);
    advance(0.3f);
    // 13 items fill pages of 6, 6 and 1, so item 7 is the second cell of page 1.
    cocos2d::Node* cell = page(dialog, 1)->getChildByName("shop-item-7");
    ASSERT_NE(cell, nullptr);

    // Only a count differs: the same cells take the new data.
    config.tabs[0].items[7].purchasedToday = 2;
    config.tabs[0].items[7].dailyLimit = 5;
    dialog->setShopConfig(config);
    // Comparing the pointer shows that the cell itself survived; a rebuilt cell with the same name
    // and data would fail here.
    EXPECT_EQ(page(dialog, 1)->getChildByName("shop-item-7"), cell);
    EXPECT_EQ(static_cast<qarn::ui::ShopItemTemplate*>(cell)->data().purchasedToday, 2);
    EXPECT_EQ(dialog->pageView()->getCurrentPageIndex(), 1);

    // An added item: new pages, the page kept (clamped to the new count).
    config.tabs[0].items = diamondItems(19);
    dialog->setShopConfig(config);
    // 19 items need four pages, and page 1 still exists, so it stays current. The three items set
    // next fit one page, which forces the index down to 0.
    EXPECT_EQ(dialog->pageView()->getItems().size(), 4u);
    EXPECT_EQ(dialog->pageView()->getCurrentPageIndex(), 1);
    config.tabs[0].items = diamondItems(3);
    dialog->setShopConfig(config);
    EXPECT_EQ(dialog->pageView()->getCurrentPageIndex(), 0);

    // On the second tab, a new state for the arena rebuilds on the first tab.
    config.tabs[1].items = diamondItems(8, 100);
    dialog->setShopConfig(config);
    dialog->switchTab(1);
    // Eight items give this tab a second page to stand on. The ninth, added below, still fits
    // there, so neither tab nor page has a reason to change.
    dialog->pageView()->setCurrentPageIndex(1);
    config.tabs[1].items.push_back(diamondItems(1, 300)[0]);
    config.title = "Khác"; // tabs the same: repopulated, tab and page kept
    dialog->setShopConfig(config);
    EXPECT_EQ(dialog->currentTabId(), 1);
    EXPECT_EQ(dialog->pageView()->getCurrentPageIndex(), 1);
    qarn::network::ShopState arena;
    arena.code = "arena";
    // The state's code changes the key from "lobby" to "arena" and brings other tabs, so the old
    // tab and page positions no longer apply and both return to 0.
    dialog->setShopState(arena);
    EXPECT_EQ(dialog->config().key, "arena");
    EXPECT_EQ(dialog->currentTabId(), 0);
    EXPECT_EQ(dialog->pageView()->getCurrentPageIndex(), 0);
    EXPECT_NE(find(dialog, "shop-tab-button-2"), nullptr);
}

// Closing needs a touch that both begins and ends outside the panel. The dismiss call while the
// dialog is already closing must not run the close callback again, hence a count of 1.
TEST_F(ShopDialogTest, BackdropClosesOnlyForATapOutsideAndOnce)
{
    ShopDialog* dialog = open(make(configWith(2)));
    ASSERT_NE(dialog, nullptr);
    const cocos2d::Vec2 inside = dialog->root()->convertToWorldSpace(cocos2d::Vec2(0, -200));
    const cocos2d::Vec2 outside = dialog->overlay()->convertToWorldSpace(cocos2d::Vec2(4, 4));
    const cocos2d::Vec2 inRoot = dialog->root()->convertToNodeSpace(outside);
    // Checks the test's own premise: the panel spans -435 to 435 by -280 to 280 around the root,
    // and the chosen corner point must lie beyond it at the current screen size.
    ASSERT_FALSE(cocos2d::Rect(-435, -280, 870, 560).containsPoint(inRoot));
    harness.touchBegan(inside);
    harness.touchEnded(outside);
    advance(0.3f);
    EXPECT_FALSE(dialog->closing()) << "started inside the panel";
    harness.touchBegan(outside);
    harness.touchEnded(outside);
    EXPECT_TRUE(dialog->closing());
    dialog->dismiss();
    advance(0.5f);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(dialog->isVisible());
}

// --- The client's checks before the chooser ---

struct BuyCase {
    const char* name;
    // In these rows 1017 is the template bound to a VIP level and 1012 an ordinary item.
    int templateId;
    int quantity;
    // Counted in units, not packs, as is the bought field after it; 0 means no limit.
    int dailyLimit;
    int bought;
    int vip;
    int levelRequired;
    int maximum; // 0: refused
    // Compared only when the purchase is refused, so the accepted rows leave it empty.
    const char* toast;
};

// The chooser's maximum is the units left divided by the pack size, rounded down: (5 - 3) / 1 = 2,
// (50 - 20) / 10 = 3, and (25 - 20) / 10 = 0, which is refused although units remain. No daily
// limit gives 9999. Rows that break several rules fix the order of the checks: VIP 0 is reported
// despite a missing level and a spent limit, and a low level is reported before a spent limit.
TEST_F(ShopDialogTest, BuyChecksAndTheChooserLimits)
{
    const char* exhausted = "Hôm nay đã hết lượt mua vật phẩm này.";
    const BuyCase cases[] = {
        {"ordinary limit 5 bought 3", 1012, 1, 5, 3, 0, 0, 2, ""},
        {"ordinary limit reached", 1012, 1, 5, 5, 0, 0, 0, exhausted},
        {"pack of 10, 5 units left", 1017, 10, 25, 20, 1, 0, 0, exhausted},
        {"pack of 10, 30 units left", 1017, 10, 50, 20, 1, 0, 3, ""},
        {"pack at VIP 0", 1017, 10, 25, 25, 0, 99, 0, "Cần VIP1 để sử dụng tính năng này."},
        {"no limit", 1012, 1, 0, 0, 0, 0, 9999, ""},
        {"one left: a plain confirmation", 1012, 1, 1, 0, 0, 0, 1, ""},
        {"level too low", 1012, 1, 5, 5, 0, 30, 0, "Cần nhân vật cấp độ 30"},
    };
    for (const BuyCase& c : cases) {
        SCOPED_TRACE(c.name);
        qarn::network::CharacterProfile profile;
        profile.accountId = -1;
        profile.level = 10;
        profile.vipLevel = c.vip;
        ShopDialog* dialog = open(make(configWith(1), profile));
        qarn::ui::ShopItemData item = diamondItems(1)[0];
        item.templateId = c.templateId;
        item.quantity = c.quantity;
        item.dailyLimit = c.dailyLimit;
        item.purchasedToday = c.bought;
        item.characterLevelRequired = c.levelRequired;
        dialog->handleBuyItem(item);
        auto* chooser = dynamic_cast<qarn::ui::ItemQuantityDialog*>(dialog->getChildByName("item-quantity-dialog"));
        if (c.maximum == 0) {
            EXPECT_EQ(chooser, nullptr);
            EXPECT_EQ(toastText(), c.toast);
        } else {
            ASSERT_NE(chooser, nullptr);
            EXPECT_EQ(chooser->params().maxQuantity, c.maximum);
            EXPECT_EQ(chooser->params().minQuantity, 1);
            // With a single purchase possible there is nothing to choose, so mode 0 shows the
            // plain confirmation; a larger maximum uses mode 1.
            EXPECT_EQ(chooser->params().mode, c.maximum == 1 ? 0 : 1);
            EXPECT_EQ(chooser->params().unitPrice, 10);
            EXPECT_EQ(chooser->params().currency, "diamond");
        }
        // The toast hangs on the scene, not on the dialog, so it is removed separately; left in
        // place, the next case could read this one's text.
        scene->removeChildByName(qarn::ui::GameNotification::kNodeName);
        dialog->removeFromParent();
    }
}

// 2147483000 + 1000 exceeds the largest 32-bit signed integer by 353, so the total must stop at
// 2147483647 instead of wrapping to a negative count.
TEST_F(ShopDialogTest, OwnedCountSaturates)
{
    qarn::network::CharacterProfile profile;
    profile.accountId = -1;
    qarn::network::CharacterInventoryBag bag;
    for (int q : {2147483000, 1000, 0}) {
        qarn::network::CharacterInventoryItem held;
        held.templateId = 1012;
        held.quantity = q;
        bag.items.push_back(held);
    }
    profile.inventories.push_back(bag);
    ShopDialog* dialog = open(make(configWith(1), profile));
    dialog->handleBuyItem(diamondItems(1)[0]);
    auto* chooser = dynamic_cast<qarn::ui::ItemQuantityDialog*>(dialog->getChildByName("item-quantity-dialog"));
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->params().ownedQuantity, 2147483647);
}

// Both items have the category "pet"; itemType 0 opens the handbook preview and itemType 7 the
// item information, so the category alone does not decide.
TEST_F(ShopDialogTest, AWholePetOpensItsHandbookPreviewAndAFragmentTheItemInformation)
{
    // A real handbook entry is used so that the preview has a pet to show; the handbook must not
    // be empty for front() to be valid.
    const qarn::pet::PetHandbookEntry& known = qarn::pet::allHandbookPets().front();
    qarn::network::CharacterProfile profile;
    profile.accountId = -1;
    ShopDialog* dialog = open(make(configWith(1), profile));
    qarn::ui::ShopItemData pet = diamondItems(1)[0];
    pet.category = "pet";
    pet.itemType = 0;
    pet.templateId = known.templateId;
    dialog->handleShowItemInfo(pet);
    auto* preview = dynamic_cast<qarn::pet::PetHandbookPreviewDialog*>(dialog->getChildByName("pet-handbook-preview"));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->getLocalZOrder(), 600);
    EXPECT_EQ(dialog->getChildByName("item-info-dialog"), nullptr);
    // A second request for the same pet must leave one preview on the dialog, not stack another
    // over it.
    dialog->handleShowItemInfo(pet);
    int previews = 0;
    for (cocos2d::Node* child : dialog->getChildren())
        previews += child->getName() == "pet-handbook-preview" ? 1 : 0;
    EXPECT_EQ(previews, 1);

    qarn::ui::ShopItemData fragment = pet;
    fragment.itemType = 7;
    fragment.templateId = known.templateId * 100;
    dialog->handleShowItemInfo(fragment);
    cocos2d::Node* info = dialog->getChildByName("item-info-dialog");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getLocalZOrder(), 600);
}

} // namespace
} // namespace shoptest

namespace shoptest {
namespace {

// Drives the shop through the FeatureDialog interface alone, from creation to dismissal, and uses
// the cast to ShopDialog just to look at the result.
TEST_F(ShopTest, TheLobbysKeptShopIsAShopDialogFedThroughTheRegistry)
{
    auto& registry = qarn::lobby::FeatureDialogRegistry::instance();
    // The registry is a shared instance, so the shop has to be registered before createDialog can
    // make it, and it is unregistered at the end to keep the entry from reaching other tests.
    qarn::features::registerShop();
    qarn::network::ShopState state;
    state.code = "lobby";
    qarn::network::ShopItem row;
    row.id = 5;
    row.itemTemplateId = 1012;
    row.category = "props";
    row.diamondPrice = 3;
    state.items.push_back(row);
    const qarn::network::CharacterProfile profile;
    qarn::lobby::FeatureDialogContext context{profile};
    // The state goes in before creation, so the dialog starts with its one row already in the
    // first tab.
    context.shopState = &state;
    qarn::lobby::FeatureDialog* dialog = registry.createDialog(qarn::lobby::feature::kShop, context);
    ASSERT_NE(dialog, nullptr);
    auto* shop = dynamic_cast<qarn::shop::ShopDialog*>(dialog->dialogNode());
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->config().tabs[0].items.size(), 1u);
    scene->addChild(shop, 116);
    int closed = 0;
    qarn::lobby::FeatureDialogOpening opening;
    opening.onClosed = [&](const qarn::network::CharacterProfile* handedBack) {
        // The shop closes without handing a profile back, so the callback must cope with null.
        EXPECT_EQ(handedBack, nullptr);
        ++closed;
    };
    dialog->present(opening);
    state.items.push_back(row);
    // The copied row gets an id of its own. The dialog learns of the longer list through the
    // setShopState call that follows.
    state.items.back().id = 6;
    dialog->setShopState(state);
    EXPECT_EQ(shop->config().tabs[0].items.size(), 2u);
    dialog->dismiss();
    // The close callback is awaited on the stepped clock, so time has to pass before the count is
    // read.
    advance(0.5f);
    EXPECT_EQ(closed, 1);
    registry.unregister(qarn::lobby::feature::kShop);
}

} // namespace
} // namespace shoptest
