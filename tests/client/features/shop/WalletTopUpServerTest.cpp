// The bank-transfer top-up against the stand-in: an order made from the bank form, its QR image
// fetched from the server's own https address, and the server's controls settling, expiring or
// holding the order, stopping the gateway, or swapping the QR image for fixtures.
#include "WalletFixture.h"

#include "2d/CCSprite.h"
#include "assets/BootstrapResources.h"
#include "platform/CCApplication.h"
#include "platform/CCPlatformSeams.h"

#include <functional>

namespace shoptest {
namespace {

using qarn::payment::AccountWalletDialog;

// The desktop application, for its openURL (answered by the test's seam).
class BrowserApplication : public cocos2d::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { }
    void applicationWillEnterForeground() override { }
};

class TopUpServer : public WalletTest {
protected:
    WalletProbe* wallet = nullptr;
    std::vector<std::string> opened;
    double now = 5000; // the wallet's monotonic clock, stepped with the director

    void SetUp() override
    {
        WalletTest::SetUp();
        if (cocos2d::Application::getInstance() == nullptr)
            _application = std::make_unique<BrowserApplication>();
        cocos2d::seam::openURL() = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
        enterWithCharacter();
        ASSERT_TRUE(openWallet());
    }
    bool openWallet()
    {
        wallet = WalletProbe::make(api().session().profile);
        if (wallet == nullptr)
            return false;
        wallet->useClock(&now);
        wallet->show(scene, 100);
        step(0.4f);
        return pump([&] { return !wallet->walletBusy() && !wallet->sePayBusy(); }) && settle();
    }
    void step(float seconds)
    {
        now += seconds;
        advance(seconds);
    }
    void TearDown() override
    {
        cocos2d::seam::openURL() = nullptr;
        server().admin().resetClock();
        WalletTest::TearDown();
        _application.reset();
    }
    void answered() { ASSERT_TRUE(pump([&] { return !wallet->sePayBusy() && !api().requestQueue().inFlight(); })); }
    // Creates an order of `amount` from the bank form, as a player would.
    void createOrder(int32_t amount)
    {
        tap(wallet, "recharge-method-1");
        tap(wallet, "amount-" + std::to_string(amount));
        tap(wallet, "bank-qr-submit");
        auto* confirm = dynamic_cast<qarn::ui::ItemQuantityDialog*>(wallet->getChildByName("sepay-confirm"));
        ASSERT_NE(confirm, nullptr);
        auto* button = dynamic_cast<cocos2d::MenuItem*>(find(confirm, "item-quantity-confirm"));
        ASSERT_NE(button, nullptr);
        button->activate();
        answered();
        ASSERT_FALSE(wallet->orderCode().empty());
        drainHttp();
    }
    void check()
    {
        tap(wallet, "qr-check-button");
        answered();
    }
    std::string pendingStored() const { return stored(AccountWalletDialog::pendingKey(api().session().accountId)); }
    std::string resumeStored() const { return stored(AccountWalletDialog::resumeKey(api().session().accountId)); }
    cocos2d::Sprite* qrSprite() const { return dynamic_cast<cocos2d::Sprite*>(find(wallet, "qr-image-sprite")); }
    // Redraws the card, so its image is fetched again.
    void redrawCard()
    {
        tap(wallet, "wallet-tab-1");
        tap(wallet, "wallet-tab-0");
        answered();
        drainHttp();
    }

private:
    std::unique_ptr<BrowserApplication> _application;
};

// The history's row shows the order's time as the server sends it: the players' local time.
TEST_F(TopUpServer, TheHistoryRowShowsTheOrdersTimeInThePlayersTime)
{
    server().admin().setClock(1798520746000, true); // 29/12/2026 05:05:46 UTC
    createOrder(20000);
    const std::string code = wallet->orderCode();
    tap(wallet, "wallet-tab-2");
    answered();
    ASSERT_TRUE(wallet->historyLoaded());
    ASSERT_FALSE(wallet->historyRecords().empty());
    EXPECT_EQ(wallet->historyRecords()[0].transactionCode, code);
    EXPECT_EQ(wallet->historyRecords()[0].time, "29/12/2026 12:05");
    auto* list = find(wallet, "history-list");
    ASSERT_NE(list, nullptr);
    const std::string line = "Mã GD: " + code + "  •  29/12/2026 12:05";
    std::function<bool(cocos2d::Node*)> shows = [&](cocos2d::Node* node) {
        auto* label = dynamic_cast<cocos2d::Label*>(node);
        if (label != nullptr && label->getString() == line)
            return true;
        for (cocos2d::Node* child : node->getChildren()) {
            if (shows(child))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(shows(list)) << line;
}

TEST_F(TopUpServer, ACreateShowsTheLiveCardWithTheServersQrAndSendsNoCredentials)
{
    createOrder(20000);
    const auto creates = walletRequests("sepay-create");
    ASSERT_EQ(creates.size(), 1u);
    EXPECT_EQ(creates[0]["amount"].GetInt64(), 20000);
    EXPECT_STREQ(creates[0]["configurationToken"].GetString(), "CTG");
    EXPECT_TRUE(creates[0].HasMember("requestId"));
    EXPECT_TRUE(wallet->orderShown());
    EXPECT_EQ(pendingStored(), wallet->orderCode());
    EXPECT_EQ(resumeStored(), wallet->orderCode());
    EXPECT_TRUE(AccountWalletDialog::hasPendingPayment(api().session().accountId));

    cocos2d::Sprite* sprite = qrSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_FLOAT_EQ(sprite->getContentSize().width * sprite->getScale(), 280.f);
    ASSERT_NE(find(wallet, "qr-image-tap-area"), nullptr);
    const auto seen = server().admin().walletQrRequests();
    ASSERT_GE(seen.size(), 1u);
    for (const auto& request : seen) {
        EXPECT_FALSE(request.authorization) << request.target;
        EXPECT_FALSE(request.cookie) << request.target;
    }
    // The download hands the browser the address with its parameter; the network settings the
    // address is checked against were read for the fetch and are not read again.
    auto& bootstrap = qarn::assets::BootstrapResources::instance();
    const size_t settingsReads = bootstrap.readCount("network_config.json");
    tap(wallet, "qr-download-button");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], wallet->orderQrUrl() + "?download=true");

    // The enlarged QR: a touch ending on the card keeps it, the download opens the address, and
    // a touch that starts on the card and ends outside closes it; a cancelled one does nothing.
    cocos2d::Node* area = find(wallet, "qr-image-tap-area");
    const cocos2d::Vec2 onQr = area->getParent()->convertToWorldSpace(area->getPosition());
    harness.touchBegan(onQr);
    harness.touchEnded(onQr);
    harness.step();
    auto* preview = wallet->getChildByName("qr-image-preview");
    ASSERT_NE(preview, nullptr);
    const ssize_t children = wallet->getChildrenCount();
    wallet->showQrImagePreview(sprite->getTexture());
    EXPECT_EQ(wallet->getChildrenCount(), children) << "a second preview is not opened";
    auto* card = preview->getChildByName("qr-image-preview-card");
    auto* download = preview->getChildByName("qr-image-preview-download");
    ASSERT_NE(card, nullptr);
    ASSERT_NE(download, nullptr);
    const cocos2d::Vec2 onCard = preview->convertToWorldSpace(card->getPosition() + cocos2d::Vec2(0, 100));
    const cocos2d::Vec2 onDownload = preview->convertToWorldSpace(download->getPosition());
    harness.touchBegan(onCard);
    harness.touchEnded(onCard);
    harness.step();
    EXPECT_NE(wallet->getChildByName("qr-image-preview"), nullptr);
    harness.touchBegan(onDownload);
    harness.touchEnded(onDownload);
    harness.step();
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(bootstrap.readCount("network_config.json"), settingsReads);
    // A cancelled touch is no tap: it neither downloads nor closes.
    harness.touchBegan(onDownload);
    harness.touchCancelled(onDownload);
    harness.touchBegan(onCard);
    harness.touchCancelled(cocos2d::Vec2(2, 2));
    harness.step();
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_NE(wallet->getChildByName("qr-image-preview"), nullptr);
    harness.touchBegan(onCard);
    harness.touchEnded(cocos2d::Vec2(2, 2));
    harness.step();
    EXPECT_EQ(wallet->getChildByName("qr-image-preview"), nullptr);
}

TEST_F(TopUpServer, ATransferSettlesTheOrderWithOneOverlayAndTheBadgeGoesOff)
{
    createOrder(20000);
    const std::string code = wallet->orderCode();
    ASSERT_TRUE(server().admin().recordWalletTransfer(code, 20000));
    check();
    ASSERT_NE(wallet->getChildByName("payment-success"), nullptr);
    EXPECT_FALSE(wallet->orderShown());
    EXPECT_EQ(pendingStored(), "");
    EXPECT_EQ(resumeStored(), "");
    EXPECT_FALSE(AccountWalletDialog::hasPendingPayment(api().session().accountId));
    auto* amount = dynamic_cast<cocos2d::Label*>(find(wallet, "payment-success-amount"));
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->getString(), "+20.000 đ");
    ASSERT_TRUE(pump([&] { return !wallet->walletBusy() && wallet->balanceVnd() == 20000; }));
    // The next answer names the same paid order: nothing more.
    wallet->refreshSePay(false);
    answered();
    int overlays = 0;
    for (cocos2d::Node* child : wallet->getChildren())
        overlays += child->getName() == "payment-success" ? 1 : 0;
    EXPECT_EQ(overlays, 1);
    step(2.7f);
    EXPECT_EQ(wallet->getChildByName("payment-success"), nullptr);
}

TEST_F(TopUpServer, ExpiryTellsOnceAndAReviewKeepsTheKeys)
{
    createOrder(50000);
    server().admin().advanceClock(901 * 1000);
    check();
    EXPECT_EQ(toastText(), "Đơn nạp đã hết hạn. Vui lòng tạo mã mới.");
    EXPECT_FALSE(wallet->orderShown());
    EXPECT_FALSE(pendingStored().empty()) << "the pending key stays";
    EXPECT_EQ(resumeStored(), "");
    scene->removeChildByName(qarn::ui::GameNotification::kNodeName);
    step(10.1f);
    answered();
    EXPECT_EQ(toastText(), "") << "told once";

    createOrder(20000);
    const std::string code = wallet->orderCode();
    ASSERT_TRUE(server().admin().recordWalletTransfer(code, 19000));
    check();
    EXPECT_EQ(wallet->orderStatus(), "review");
    EXPECT_FALSE(wallet->orderShown());
    EXPECT_EQ(wallet->getChildByName("payment-success"), nullptr);
    EXPECT_EQ(resumeStored(), code) << "the badge stays until the order is paid or expired";
}

TEST_F(TopUpServer, MaintenanceAndAMalformedReply)
{
    server().admin().setWalletGatewayMaintenance(true);
    tap(wallet, "recharge-method-1");
    tap(wallet, "bank-qr-submit");
    auto* confirm = dynamic_cast<qarn::ui::ItemQuantityDialog*>(wallet->getChildByName("sepay-confirm"));
    ASSERT_NE(confirm, nullptr);
    dynamic_cast<cocos2d::MenuItem*>(find(confirm, "item-quantity-confirm"))->activate();
    answered();
    EXPECT_EQ(toastText(), "Không thể tạo mã nạp. Cổng đang bảo trì hoặc kết nối bị gián đoạn.");
    EXPECT_EQ(wallet->sePayFailures(), 1);
    server().admin().setWalletGatewayMaintenance(false);
    scene->removeChildByName(qarn::ui::GameNotification::kNodeName);

    // The bank and the method under maintenance, as the next poll brings them.
    ASSERT_TRUE(server().admin().setWalletBankAvailable("CTG", false));
    auto switches = server().admin().walletSwitches();
    switches.slowMaintenance = true;
    server().admin().setWalletSwitches(switches);
    // The state comes at the next poll; the order request waits out its back-off.
    step(10.1f);
    answered();
    EXPECT_FALSE(wallet->availability().slowRecharge);
    EXPECT_TRUE(wallet->availability().vietinBank);
    step(20.2f);
    answered();
    EXPECT_FALSE(wallet->availability().vietinBank);
    tap(wallet, "recharge-method-1");
    auto* submit = find(wallet, "bank-qr-submit");
    ASSERT_NE(submit, nullptr);
    EXPECT_EQ(qarn::test::firstLabelText(submit), "Ngân hàng bảo trì");
    tap(wallet, "recharge-method-2");
    EXPECT_EQ(toastText(), "Phương thức nạp đang bảo trì");

    // A reply that is not an order reply changes nothing and tells nothing.
    ASSERT_TRUE(server().admin().setWalletBankAvailable("CTG", true));
    wallet->refreshSePay(false);
    answered();
    createOrder(20000);
    const std::string code = wallet->orderCode();
    scene->removeChildByName(qarn::ui::GameNotification::kNodeName);
    qarn::server::GatewayFault fault;
    fault.status = 200;
    fault.body = R"({"banks":"none","order":{"code":7}})";
    fault.times = 1;
    server().admin().setGatewayFault("wallet.execute", fault);
    check();
    EXPECT_EQ(wallet->orderCode(), code);
    EXPECT_TRUE(wallet->orderShown());
    EXPECT_EQ(toastText(), "");
}

TEST_F(TopUpServer, TheKeysBringTheOrderBackInANewVisit)
{
    createOrder(100000);
    const std::string code = wallet->orderCode();
    wallet->dismiss({});
    step(1.f);
    ASSERT_TRUE(settle());
    EXPECT_EQ(scene->getChildByName(AccountWalletDialog::kNodeName), nullptr);
    EXPECT_TRUE(AccountWalletDialog::hasPendingPayment(api().session().accountId));

    // A new dialog, as after a restart: its first order reply shows the card again.
    ASSERT_TRUE(openWallet());
    EXPECT_EQ(wallet->orderCode(), code);
    EXPECT_TRUE(wallet->orderShown());
    EXPECT_EQ(wallet->rechargeMethod(), 1);
    EXPECT_EQ(wallet->selectedAmount(), 100000);
    // Paid while the new dialog has never seen it pending: still this client's order.
    ASSERT_TRUE(server().admin().recordWalletTransfer(code, 100000));
    check();
    EXPECT_NE(wallet->getChildByName("payment-success"), nullptr);
    EXPECT_FALSE(AccountWalletDialog::hasPendingPayment(api().session().accountId));
}

TEST_F(TopUpServer, QrFixturesAreShownOnlyWhenTheyPassEveryCheck)
{
    createOrder(20000);
    struct Row {
        const char* fixture;
        bool shown;
        float side; // the image's size before scaling; 0: not checked
        bool asked; // the client fetched the address at all
    } rows[] = {
        {"jpeg", false, 0, true},
        {"wideHeader", false, 0, true},
        {"maxSide", true, 2048, true},
        {"bodyAtLimit", true, 0, true},
        {"bodyOverLimit", false, 0, true},
        {"redirectSameHost", true, 0, true},
        {"redirectHttp", false, 0, true},
        {"redirectOtherHost", false, 0, true},
        {"httpAddress", false, 0, false},
        {"otherHostAddress", false, 0, false},
    };
    for (const auto& row : rows) {
        ASSERT_TRUE(server().admin().setWalletQrFixture(row.fixture)) << row.fixture;
        check(); // the address may change with the fixture
        const size_t before = server().admin().walletQrRequests().size();
        redrawCard();
        const auto seen = server().admin().walletQrRequests();
        // The drain request is one; the card's fetch (and a followed redirect) the others.
        EXPECT_EQ(seen.size() > before + 1, row.asked) << row.fixture;
        cocos2d::Sprite* sprite = qrSprite();
        EXPECT_EQ(sprite != nullptr, row.shown) << row.fixture;
        if (sprite != nullptr && row.side > 0) {
            EXPECT_FLOAT_EQ(sprite->getContentSize().width, row.side) << row.fixture;
            EXPECT_FLOAT_EQ(sprite->getScale(), 280.f / row.side) << row.fixture;
        }
        if (!row.asked) {
            opened.clear();
            tap(wallet, "qr-download-button");
            EXPECT_TRUE(opened.empty()) << row.fixture;
            EXPECT_EQ(toastText(), "Không thể thực hiện thao tác. Vui lòng thử lại.") << row.fixture;
            scene->removeChildByName(qarn::ui::GameNotification::kNodeName);
        }
    }
    for (const auto& request : server().admin().walletQrRequests())
        EXPECT_EQ(request.target.find("http://"), std::string::npos) << request.target;
}

} // namespace
} // namespace shoptest
