// The wallet's rows and detail card: the money format, the display records of packages and
// recharge history entries, and what the row and the card draw from them.
#include "ShopScreenshotFixture.h"

#include <climits>

#include "2d/CCSprite.h"
#include "features/shop/VipPrivilegeDialog.h"
#include "features/shop/WalletItems.h"
#include "ui/UIButton.h"
#include "ui/UILayout.h"

namespace shoptest {
namespace {

using namespace qarn::payment;

TEST(WalletMoney, Format)
{
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1.000"},
        {-1, "-1"},
        {-50000, "-50.000"},
        {1234567, "1.234.567"},
        {INT64_MAX, "9.223.372.036.854.775.807"},
        {INT64_MIN, "-9.223.372.036.854.775.808"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(formatWalletMoney(value), text) << value;
}

qarn::network::CharacterProfile receiver()
{
    qarn::network::CharacterProfile profile;
    profile.name = "Mây";
    profile.id = 42;
    return profile;
}

TEST(WalletItems, PackageRecords)
{
    struct Case {
        WalletPackageRecord record;
        const char* title;
        const char* subtitle;
        const char* base;
        const char* status;
        WalletStatusTone tone;
    };
    WalletPackageRecord unnamed;
    unnamed.amountVnd = 20000;
    unnamed.diamonds = 200;
    WalletPackageRecord bonus;
    bonus.id = "P1";
    bonus.amountVnd = 10000;
    bonus.diamonds = 100;
    bonus.bonusDiamonds = 20;
    WalletPackageRecord locked = unnamed;
    locked.available = false;
    locked.iconPath.clear();
    const Case cases[] = {
        {unnamed, "GOI-20000", "20.000 đ → 200 Kim cương", "200 Kim cương", "Khả dụng", WalletStatusTone::Success},
        {bonus, "P1", "10.000 đ → 120 Kim cương", "100 Kim cương (+20 thưởng)", "Khả dụng", WalletStatusTone::Success},
        {locked, "GOI-20000", "20.000 đ → 200 Kim cương", "200 Kim cương", "Tạm khóa", WalletStatusTone::Danger},
    };
    for (const Case& c : cases) {
        const WalletItemData item = makeWalletPackageItem(c.record, receiver());
        EXPECT_EQ(item.kind, 0);
        EXPECT_EQ(item.title, c.title);
        EXPECT_EQ(item.subtitle, c.subtitle);
        EXPECT_EQ(item.secondaryLine, "Nhân vật nhận: Mây (ID: 42)");
        EXPECT_EQ(item.statusText, c.status);
        EXPECT_EQ(item.statusTone, c.tone);
        EXPECT_EQ(item.actionEnabled, c.record.available);
        EXPECT_EQ(item.iconPath, "/assets/icons/1.bin");
        EXPECT_EQ(item.detailTitle, "Chi tiết mốc nạp & quy đổi");
        EXPECT_EQ(item.actionImage, "img27020");
        EXPECT_TRUE(item.showConversion);
        ASSERT_EQ(item.fields.size(), 6u);
        EXPECT_EQ(item.fields[0].value, c.title);
        EXPECT_EQ(item.fields[1].value, c.record.amountVnd == 10000 ? "10.000 đ" : "20.000 đ");
        EXPECT_TRUE(item.fields[1].emphasis);
        EXPECT_EQ(item.fields[2].value, c.base);
        EXPECT_EQ(item.fields[3].value, "x10 (1.000 đ = 10 Kim cương)");
        EXPECT_EQ(item.fields[5].value, c.status);
        EXPECT_EQ(item.fields[5].tone, c.tone);
        EXPECT_EQ(item.note, "Kim cương được cộng trực tiếp vào nhân vật khi xác nhận đổi từ ví tài khoản.");
    }
}

TEST(WalletItems, HistoryRecords)
{
    struct Case {
        WalletRechargeHistoryRecord record;
        const char* subtitle;
        const char* secondary;
        const char* received;
        const char* time;
        const char* note;
    };
    const Case cases[] = {
        {{"NAP-1", "Thẻ cào", "Sao Mai", 50000, 45000, "10/11", "Thành công", WalletStatusTone::Success, "R", "N"},
         "Thẻ cào (Sao Mai)  •  +45.000 đ", "Mã GD: NAP-1  •  10/11", "45.000 đ", "10/11",
         "Tham chiếu / Serial: R  •  N"},
        {{"NAP-2", "Chuyển khoản", "", 20000, 0, "", "Thất bại", WalletStatusTone::Danger, "", ""},
         "Chuyển khoản  •  20.000 đ", "Mã GD: NAP-2", "0 đ", "—",
         "Thông tin được đồng bộ từ lịch sử giao dịch hệ thống."},
        {{"NAP-3", "Thẻ cào", "", 10000, 0, "t", "Đang xử lý", WalletStatusTone::Pending, "R2", ""},
         "Thẻ cào  •  10.000 đ", "Mã GD: NAP-3  •  t", "0 đ", "t", "Tham chiếu / Serial: R2"},
        {{"NAP-4", "Thẻ cào", "", 10000, 0, "", "", WalletStatusTone::Neutral, "", "chỉ ghi chú"},
         "Thẻ cào  •  10.000 đ", "Mã GD: NAP-4", "0 đ", "—", "chỉ ghi chú"},
    };
    for (const Case& c : cases) {
        const WalletItemData item = makeWalletRechargeHistoryItem(c.record);
        EXPECT_EQ(item.kind, 1);
        EXPECT_EQ(item.title, c.record.transactionCode);
        EXPECT_EQ(item.subtitle, c.subtitle);
        EXPECT_EQ(item.secondaryLine, c.secondary);
        EXPECT_EQ(item.note, c.note);
        EXPECT_TRUE(item.actionImage.empty());
        EXPECT_EQ(item.iconPath, "/assets/icons/2.bin");
        ASSERT_EQ(item.fields.size(), 6u);
        EXPECT_EQ(item.fields[1].value, c.record.method + (c.record.methodDetail.empty() ? "" : " - " + c.record.methodDetail));
        EXPECT_EQ(item.fields[3].value, c.received);
        EXPECT_EQ(item.fields[4].value, c.time);
        EXPECT_EQ(item.fields[5].tone, c.record.tone);
    }
    EXPECT_EQ(defaultWalletPackages().size(), 6u);
    EXPECT_EQ(defaultWalletPackages()[5].diamonds, 5000);
    ASSERT_EQ(defaultSampleRechargeHistory().size(), 3u);
    EXPECT_EQ(defaultSampleRechargeHistory()[0].transactionCode, "NAP-10021");
}

// The card and the row drawn from the development content, through a loader like the dialogs'.
class WalletItemsDrawing : public ScreenshotTest {
protected:
    void SetUp() override
    {
        ScreenshotTest::SetUp();
        _holder = qarn::vip::VipPrivilegeDialog::create({}, {});
        ASSERT_NE(_holder, nullptr);
        _holder->retain();
        loader = [holder = _holder](const std::string& path) { return holder->loadUiTexture(path); };
    }
    void TearDown() override
    {
        loader = nullptr;
        if (_holder)
            _holder->release();
        ScreenshotTest::TearDown();
    }
    WalletTextureLoader loader;

private:
    qarn::vip::VipPrivilegeDialog* _holder = nullptr;
};

TEST_F(WalletItemsDrawing, ACardShowsAtMostSixFields)
{
    WalletItemData item = makeWalletRechargeHistoryItem(defaultSampleRechargeHistory()[0]);
    item.fields.push_back({"Thêm:", "bảy"});
    int closed = 0;
    cocos2d::ui::Layout* card = createWalletItemDetailModal(item, loader, [&] { ++closed; }, nullptr);
    ASSERT_NE(card, nullptr);
    scene->addChild(card, 10);
    EXPECT_NE(find(card, "wallet-detail-value-5"), nullptr);
    EXPECT_EQ(find(card, "wallet-detail-value-6"), nullptr);
    EXPECT_FLOAT_EQ(find(card, "wallet-detail-label-0")->getPositionY() - find(card, "wallet-detail-label-1")->getPositionY(), 27.f);
    EXPECT_EQ(find(card, "wallet-detail-primary"), nullptr);
    ASSERT_NE(find(card, "wallet-detail-dismiss"), nullptr);
    expectMatches("wallet-detail-card");
    EXPECT_EQ(closed, 0);

    // Five fields stand 31 apart; an action image without a callback keeps the single close.
    WalletItemData package = makeWalletPackageItem(defaultWalletPackages()[0], receiver());
    package.fields.pop_back();
    cocos2d::ui::Layout* second = createWalletItemDetailModal(package, loader, [] {}, nullptr);
    EXPECT_FLOAT_EQ(find(second, "wallet-detail-label-0")->getPositionY() - find(second, "wallet-detail-label-1")->getPositionY(), 31.f);
    EXPECT_EQ(find(second, "wallet-detail-primary"), nullptr);
    EXPECT_FLOAT_EQ(find(second, "wallet-detail-dismiss")->getPositionX(), 0.f);
    int acted = 0;
    cocos2d::ui::Layout* third = createWalletItemDetailModal(package, loader, [&] { ++closed; },
                                                             [&](const WalletItemData& d) {
                                                                 EXPECT_EQ(d.title, "GOI-10000");
                                                                 ++acted;
                                                             });
    ASSERT_NE(find(third, "wallet-detail-primary"), nullptr);
    EXPECT_FLOAT_EQ(find(third, "wallet-detail-dismiss")->getPositionX(), -106.f);
    cocos2d::ui::Layout* locked = [&] {
        WalletPackageRecord r = defaultWalletPackages()[0];
        r.available = false;
        return createWalletItemDetailModal(makeWalletPackageItem(r, receiver()), loader, [] {}, [](const auto&) {});
    }();
    EXPECT_FALSE(static_cast<cocos2d::ui::Button*>(find(locked, "wallet-detail-primary"))->isEnabled());
    EXPECT_EQ(acted, 0);
}

TEST_F(WalletItemsDrawing, RowsLayTheirPartsOut)
{
    WalletPackageRecord record = defaultWalletPackages()[0];
    record.bonusDiamonds = 20;
    int opened = 0, acted = 0;
    WalletItemActions actions;
    actions.onOpen = [&](const WalletItemData&) { ++opened; };
    actions.onAction = [&](const WalletItemData&) { ++acted; };
    cocos2d::ui::Layout* package = createWalletItemRow(makeWalletPackageItem(record, receiver()), loader, actions, 760);
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->getName(), "wallet-package-row");
    EXPECT_EQ(package->getContentSize(), cocos2d::Size(760, 88));
    EXPECT_NE(find(package, "exchange-conversion-line"), nullptr);
    EXPECT_NE(find(package, "exchange-package-icon"), nullptr);
    ASSERT_NE(find(package, "exchange-package-action"), nullptr);
    EXPECT_FLOAT_EQ(find(package, "exchange-package-action")->getPositionX(), 670.f);
    EXPECT_FLOAT_EQ(find(package, "wallet-item-detail")->getPositionX(), 520.f);
    EXPECT_EQ(find(package, "wallet-item-status"), nullptr) << "a row with an action shows no status";
    bool bonusShown = false;
    for (cocos2d::Node* child : find(package, "exchange-conversion-line")->getChildren())
        if (auto* l = dynamic_cast<cocos2d::Label*>(child))
            bonusShown = bonusShown || l->getString() == "Kim cương  (+20 KM)";
    EXPECT_TRUE(bonusShown);

    cocos2d::ui::Layout* history =
        createWalletItemRow(makeWalletRechargeHistoryItem(defaultSampleRechargeHistory()[2]), loader, actions, 760);
    EXPECT_EQ(history->getName(), "wallet-history-row");
    EXPECT_EQ(find(history, "wallet-item-action"), nullptr);
    auto* status = dynamic_cast<cocos2d::Label*>(find(history, "wallet-item-status"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->getString(), "Thất bại");
    EXPECT_EQ(status->getTextColor(), cocos2d::Color4B(188, 48, 38, 255));
    EXPECT_FLOAT_EQ(find(history, "wallet-item-detail")->getPositionX(), 670.f);
    EXPECT_EQ(opened + acted, 0);

    // Without a loader nothing is drawn from images, and the rows still come.
    cocos2d::ui::Layout* bare = createWalletItemRow(makeWalletPackageItem(record, receiver()), {}, actions, 760);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(find(bare, "wallet-item-detail"), nullptr);
    EXPECT_NE(find(bare, "exchange-conversion-line"), nullptr);
}

} // namespace
} // namespace shoptest
