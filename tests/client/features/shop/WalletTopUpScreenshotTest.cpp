// The top-up's main states drawn offscreen and compared at half size with references checked by
// eye: the two method forms, the bank under maintenance, the static and the live order card (its
// QR image served by the stand-in for an order of a fixed code), the enlarged QR and the success
// overlay. Replies are fed on the stepped clock, so every frame is the same from run to run.
#include "WalletFixture.h"

#include "2d/CCSprite.h"

namespace shoptest {
namespace {

class TopUpScreenshot : public WalletTest {
protected:
    WalletProbe* probe = nullptr;
    double now = 100;

    void SetUp() override
    {
        WalletTest::SetUp();
        enterWithCharacter();
        probe = probeOnScene(stateReply(1250000, 4, kTwoPackages));
        ASSERT_NE(probe, nullptr);
        probe->useClock(&now);
        ASSERT_TRUE(settle());
    }
    // An order of a fixed code on the server, so its QR image is the same in every run.
    std::string liveOrder()
    {
        const std::string code = "QARN20261217";
        onServer([&](qarn::server::db::Transaction& tx, int64_t) {
            // The stand-in is the program's: an earlier case may have made the code already.
            tx.exec("DELETE FROM wallet_orders WHERE code = ?1", code);
            tx.exec("INSERT INTO wallet_orders (account_id, code, bank, amount, status, received, bonus_percent,"
                    " created_at, expires_at, qr_url, receiver, holder) VALUES (?1, ?2, 'CTG', 50000, 'pending', 0,"
                    " 10, 0, 1, '/wallet/qr/', '0123456789', 'CONG TY QARN')",
                    api().session().accountId, code);
        });
        const std::string order = R"({"code":")" + code + R"(","status":"pending","qrUrl":")" + server().baseUrl() +
            "/wallet/qr/" + code + R"(.png","receiver":"0123456789","holder":"CONG TY QARN","bank":"Ngân hàng Thử Qarn",)" +
            R"("expiresAt":"1","amount":50000,"bonusPercent":10,"remainingSeconds":905})";
        probe->sePay(orderReply(order));
        drainHttp();
        return code;
    }
};

TEST_F(TopUpScreenshot, CardForm)
{
    probe->chooseMethod(0);
    expectMatches("topup-card-form", {}, {selectedMethodCaption(0)});
}

TEST_F(TopUpScreenshot, BankForm)
{
    probe->chooseMethod(1);
    expectMatches("topup-bank-form", {}, {selectedMethodCaption(1)});
}

TEST_F(TopUpScreenshot, BankUnavailable)
{
    qarn::payment::AccountWalletDialog::Availability down;
    down.vietinBank = false;
    probe->setAvailability(down, false);
    probe->chooseMethod(1);
    expectMatches("topup-bank-unavailable", {}, {selectedMethodCaption(1)});
}

TEST_F(TopUpScreenshot, StaticCard)
{
    probe->chooseMethod(2);
    tap(probe, "bank-qr-submit");
    ASSERT_NE(find(probe, "qr-static-card"), nullptr);
    expectMatches("topup-static-card", {}, {selectedMethodCaption(2)});
}

TEST_F(TopUpScreenshot, LiveCardWithQr)
{
    liveOrder();
    ASSERT_NE(find(probe, "qr-image-sprite"), nullptr);
    auto* countdown = dynamic_cast<cocos2d::Label*>(find(probe, "qr-countdown-readonly"));
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->getString(), "Còn 15:00");
    auto* amount = dynamic_cast<cocos2d::Label*>(find(probe, "qr-amount-readonly"));
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->getString(), "Số tiền: 50.000 đ (+10% vào ví)");
    // The countdown follows the monotonic deadline and stays at zero.
    now += 65.5;
    advance(1.05f);
    EXPECT_EQ(countdown->getString(), "Còn 13:54");
    now += 2000;
    advance(1.05f);
    EXPECT_EQ(countdown->getString(), "Còn 00:00");
    now -= 2065.5;
    advance(1.05f);
    // The countdown's red and the order card's box under it (its border seen through a brown fill at
    // alpha 0.78) are both the design's own colours.
    expectMatches("topup-live-card", {},
                  {{"qr-countdown-readonly", rendertest::LegibilityKind::LowContrast,
                    "red (255, 96, 82) on the order card's box of fill (.34, .15, .045, .78) over its border"},
                   selectedMethodCaption(1)});
}

TEST_F(TopUpScreenshot, QrPreview)
{
    liveOrder();
    auto* sprite = dynamic_cast<cocos2d::Sprite*>(find(probe, "qr-image-sprite"));
    ASSERT_NE(sprite, nullptr);
    probe->showQrImagePreview(sprite->getTexture());
    ASSERT_NE(probe->getChildByName("qr-image-preview"), nullptr);
    expectMatches("topup-qr-preview");
}

TEST_F(TopUpScreenshot, SuccessOverlay)
{
    probe->showPaymentSuccess(50000);
    probe->showPaymentSuccess(70000);
    advance(0.3f);
    ASSERT_NE(probe->getChildByName("payment-success"), nullptr);
    auto* amount = dynamic_cast<cocos2d::Label*>(find(probe, "payment-success-amount"));
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->getString(), "+50.000 đ") << "a second success changes nothing";
    expectMatches("topup-success-overlay");
}

} // namespace
} // namespace shoptest
