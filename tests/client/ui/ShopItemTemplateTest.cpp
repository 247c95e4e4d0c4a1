// The shop card: its status line and icon path by the data, the price row centred on x 130, the
// taps it hands on and the refresh that keeps its nodes.
#include "UiFixture.h"

#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "assets/BootstrapAssetManager.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/ShopItemTemplate.h"

using namespace cocos2d;
using qarn::ui::ShopItemData;
using qarn::ui::ShopItemTemplate;

namespace {

// A purchasable offer that tests copy and adjust. Its id of 7 is what the callbacks record in
// `bought` and `infos`.
ShopItemData offer()
{
    ShopItemData d;
    d.id = 7;
    d.templateId = 1012;
    d.itemType = 3;
    d.name = "Thuốc thể lực (nhỏ)";
    d.dailyLimit = 5;
    d.purchasedToday = 1;
    d.price = 20;
    d.currency = "diamond";
    d.category = "props";
    d.characterLevel = 30;
    return d;
}

class ShopCard : public uitest::UiTest {
protected:
    static Texture2D* shipped(const std::string& path)
    {
        std::string error;
        return qarn::assets::BootstrapAssetManager::instance().loadTextureByLogicalPath(path, "main", &error);
    }
    // Builds the card with callbacks that note the id of the data they receive, then adds it to
    // the scene so that touches can reach it. The null check is an EXPECT because ASSERT cannot be
    // used in a function that returns a value.
    ShopItemTemplate* place(const ShopItemData& data)
    {
        ShopItemTemplate* card = ShopItemTemplate::create(
            data, shipped, [this](const ShopItemData& d) { bought.push_back(d.id); },
            [this](const ShopItemData& d) { infos.push_back(d.id); });
        EXPECT_NE(card, nullptr);
        card->setPosition(Vec2(300, 300));
        scene->addChild(card);
        return card;
    }
    // Taps the middle of the node. The point is given in the node's own space, whose origin is its
    // lower left corner whatever its anchor, and is converted because touches use world
    // coordinates.
    void tapOn(Node* node)
    {
        const Size size = node->getContentSize();
        harness.tap(node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
    }
    std::vector<int> bought, infos;
};

} // namespace

TEST(ShopItemStatus, SaysWhatIsLeftTodayOrTheLevelNeeded)
{
    // A limit of 0 or below counts as unlimited and shows 9999. Buying 7 of 5 shows 0, not -2. The
    // level needed replaces the count only while the character is below it: 29 of 30 is refused,
    // 30 of 30 is not.
    struct Case {
        int limit, bought, required, level;
        std::string text;
        Color4B colour;
    };
    const Color4B orange(235, 140, 20, 255), red(220, 35, 35, 255);
    const Case cases[] = {
        {0, 12, 0, 1, "Hôm nay có thể mua:9999", orange},
        {-1, 0, 0, 1, "Hôm nay có thể mua:9999", orange},
        {5, 2, 0, 1, "Hôm nay có thể mua:3", orange},
        {5, 7, 0, 1, "Hôm nay có thể mua:0", orange},
        {5, 0, 30, 29, "Cần nhân vật cấp độ 30", red},
        {5, 0, 30, 30, "Hôm nay có thể mua:5", orange},
    };
    for (const Case& c : cases) {
        ShopItemData d;
        d.dailyLimit = c.limit;
        d.purchasedToday = c.bought;
        d.characterLevelRequired = c.required;
        d.characterLevel = c.level;
        EXPECT_EQ(qarn::ui::purchaseStatusText(d), c.text) << c.limit << "/" << c.bought << "/" << c.required;
        EXPECT_EQ(qarn::ui::purchaseStatusColor(d), c.colour) << c.text;
    }
}

TEST(ShopItemIcon, APetFragmentShowsItsPetAndOtherwiseTheIconIdOrTemplate)
{
    // An explicit path wins over the icon id, as in the last row, and the icon id wins over the
    // template, as 44 does over 1550. With neither set, fragment 1500 maps to icon 15, while
    // fragment 1550 has no such mapping and keeps its own number.
    struct Case {
        int itemType, templateId, iconId;
        std::string iconPath, expected;
    };
    const Case cases[] = {
        {7, 1500, 0, "", "/assets/icons/15.bin"},
        {7, 1550, 44, "", "/assets/icons/44.bin"},
        {7, 1550, 0, "", "/assets/icons/1550.bin"},
        {3, 1500, 0, "", "/assets/icons/1500.bin"}, // only a fragment maps to its pet
        {1, 2001, 9, "/assets/icons/own.bin", "/assets/icons/own.bin"},
    };
    for (const Case& c : cases) {
        ShopItemData d;
        d.itemType = c.itemType;
        d.templateId = c.templateId;
        d.iconId = c.iconId;
        d.iconPath = c.iconPath;
        EXPECT_EQ(ShopItemTemplate::resolveIconPath(d), c.expected) << c.templateId << "/" << c.iconId;
    }
    // An id of 0 means no icon, so no path is built from it.
    EXPECT_EQ(qarn::ui::itemIconPathFromId(0), "");
}

TEST_F(ShopCard, ThePriceRowStaysCentredAndTheSlotShowsTheQuantity)
{
    // Prices of one and seven digits give very different label widths, so a row placed at fixed
    // positions could not pass for both.
    for (int64_t price : {int64_t(0), int64_t(1234567)}) {
        ShopItemData d = offer();
        d.price = price;
        d.quantity = price == 0 ? 1 : 10;
        ShopItemTemplate* card = place(d);
        Label* label = card->priceLabel();
        Sprite* currency = card->currencySprite();
        ASSERT_NE(label, nullptr);
        ASSERT_NE(currency, nullptr);
        EXPECT_EQ(label->getString(), std::to_string(price));
        // The icon is taken as 32 wide around its centre, so its left edge lies 16 before its
        // position. The label's position is used as its left edge.
        const float left = currency->getPositionX() - 16.f;
        const float right = label->getPositionX() + label->getContentSize().width;
        // 130 is half the card's width of 260.
        EXPECT_NEAR((left + right) / 2, 130.f, 0.01f) << price;
        // 32 for the icon plus a gap of 6, whatever the length of the price.
        EXPECT_NEAR(label->getPositionX() - left, 38.f, 0.01f);
        // A quantity of 1 goes without a number on the slot; 10 is written out.
        EXPECT_EQ(card->slot()->data().quantityText, price == 0 ? "" : "10");
        EXPECT_EQ(card->getContentSize(), Size(260, 236));
        card->removeFromParent();
    }
}

TEST_F(ShopCard, TheSlotAndPriceBuyAndTheInfoButtonInforms)
{
    ShopItemTemplate* card = place(offer());
    // Clicks are compared with this starting count, so only the three taps below are measured.
    const size_t before = clicks();
    tapOn(card->getChildByName("shop-item-slot"));
    tapOn(card->getChildByName("shop-item-price"));
    // The extra parentheses keep the macro from splitting the braced list at its comma. The two
    // entries come from the slot and the price, which both buy.
    EXPECT_EQ(bought, (std::vector<int>{7, 7}));
    EXPECT_TRUE(infos.empty());
    tapOn(card->getChildByName("shop-item-info"));
    EXPECT_EQ(infos, std::vector<int>{7});
    EXPECT_EQ(clicks(), before + 3);
}

TEST_F(ShopCard, UpdateDataRefreshesInPlace)
{
    ShopItemData d = offer();
    d.itemType = 1;
    d.category = "equipment";
    ShopItemTemplate* card = place(d);
    // These pointers are taken before the update, so comparing them afterwards shows that the
    // nodes were kept and not rebuilt.
    Node* slot = card->slot();
    Label* name = card->nameLabel();
    Label* status = card->statusLabel();
    Label* price = card->priceLabel();
    Sprite* currency = card->currencySprite();
    const Vec2 currencyAt = currency->getPosition();
    const ssize_t children = card->getChildrenCount();
    EXPECT_EQ(card->slot()->data().level, 1) << "equipment shows a level";

    // The daily limit is used up and the level is too low at the same time. The status must then
    // name level 40 and not say that 0 are left.
    d.purchasedToday = 5;
    d.price = 99999;
    d.characterLevelRequired = 40;
    d.name = "Tên mới";
    // The refresh changes price, status and colour but neither the name label nor the layout. The
    // price grows from two digits to five, and the currency icon still stays where it was built.
    card->updateData(d);
    EXPECT_EQ(card->getChildrenCount(), children);
    EXPECT_EQ(card->slot(), slot);
    EXPECT_EQ(card->nameLabel(), name);
    EXPECT_EQ(card->statusLabel(), status);
    EXPECT_EQ(card->priceLabel(), price);
    EXPECT_EQ(card->currencySprite(), currency);
    EXPECT_EQ(currency->getPosition(), currencyAt) << "positions stay as built";
    EXPECT_EQ(name->getString(), "Thuốc thể lực (nhỏ)") << "the name stays as built";
    EXPECT_EQ(price->getString(), "99999");
    EXPECT_EQ(status->getString(), "Cần nhân vật cấp độ 40");
    EXPECT_EQ(status->getTextColor(), Color4B(220, 35, 35, 255));
    // The stored data is replaced too, so data() returns the new price.
    EXPECT_EQ(card->data().price, 99999);
}
