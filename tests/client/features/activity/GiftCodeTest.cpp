// The gift code dialog of the hub: the code cleanup, the field's limit and focus look, the stand-in's
// refusals as toasts with the code kept, a success, and a hub dismissed while a code is in flight.
#include "ActivityFixture.h"
#include "ToastText.h"
#include "ui/UILayout.h"
#include "ui/UITextField.h"

namespace activitytest {
namespace {

using qarn::activity::cleanGiftCode;

// Only spaces, tabs, carriage returns and line feeds at the ends are cut; those between characters
// stay. Capitals are made for a to z alone, so the bytes of accented letters pass unchanged and
// the UTF-8 text stays valid.
TEST(GiftCodeCleanup, BlanksCutAtBothEndsAndAsciiLettersCapitalised)
{
    const struct {
        const char* typed;
        const char* sent;
    } cases[] = {
        {" tanthu-2026\n", "TANTHU-2026"},
        {"\t\r\nabc\r\n\t ", "ABC"},
        {" \t \t", ""},
        {"", ""},
        {"a b\tc", "A B\tC"},
        {"mãđặc-biệt", "MãđặC-BIệT"},
        {"Zz09!?_", "ZZ09!?_"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cleanGiftCode(c.typed), c.sent) << c.typed;
}

class GiftCodeTest : public ActivityTest {
protected:
    // The callback is set before the hub is presented, so no success can go uncounted. It captures
    // the fixture, whose counter starts at zero for each test.
    void SetUp() override
    {
        ActivityTest::SetUp();
        openOnGifts();
        makeHub(enterWithCharacter());
        hub->setGiftCodeRedeemedCallback([this] { ++redeemed; });
        presentHub();
    }
    // Converts through the node's own space, so the scale and position of its parents are included
    // and the result can be used as a touch point.
    cocos2d::Vec2 worldCentre(cocos2d::Node* node) const
    {
        const cocos2d::Size size = node->getContentSize();
        return node->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2));
    }
    void openDialog()
    {
        cocos2d::Node* item = nullptr; // the button sits in its own menu
        // The first match wins; later children are still visited but no longer looked into.
        for (cocos2d::Node* child : hub->contentArea()->getChildren())
            if (!item)
                item = child->getChildByName("activity-gift-code-button");
        // A failed assertion returns from this helper only, so the calling test continues and may
        // meet a null dialog.
        ASSERT_NE(item, nullptr);
        harness.tap(worldCentre(item));
        harness.step();
        ASSERT_NE(hub->giftCodeDialog(), nullptr);
        advance(0.2f);
    }
    // Types into the field and confirms; the reply has landed when this returns.
    void redeem(const std::string& typed)
    {
        hub->giftCodeField()->setString(typed);
        hub->submitGiftCode();
        ASSERT_TRUE(pump([&] { return !hub->giftCodeInFlight(); }));
        harness.step();
    }
    std::string sentCode(size_t index)
    {
        // Has to be a named local, since p below refers into it until the code has been copied
        // into the returned string.
        const auto payloads = transport->payloads("giftcode.redeem");
        // The markers in angle brackets turn a missing request or field into a readable mismatch
        // and not into a crash.
        if (index >= payloads.size())
            return "<none>";
        // Accepts both a message that wraps its fields in "payload" and one that carries them
        // directly.
        const rapidjson::Value& p = payloads[index].HasMember("payload") ? payloads[index]["payload"] : payloads[index];
        return p.HasMember("code") ? p["code"].GetString() : "<no code>";
    }
    // Valid only while the dialog is open, because the dialog pointer is used without a check.
    cocos2d::Node* content() const { return hub->giftCodeDialog()->getChildByName("activity-gift-code-content"); }

    int redeemed = 0;
};

TEST_F(GiftCodeTest, OpensOnceAndTheFieldTakesAtMost64Characters)
{
    openDialog();
    cocos2d::ui::Layout* dialog = hub->giftCodeDialog();
    hub->openGiftCodeDialog();
    EXPECT_EQ(hub->giftCodeDialog(), dialog) << "one dialog at a time";
    cocos2d::Node* box = content()->getChildByName("activity-gift-code-box");
    cocos2d::Node* focus = content()->getChildByName("activity-gift-code-focus");
    ASSERT_TRUE(box && focus);
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(focus->isVisible());

    harness.tap(worldCentre(hub->giftCodeField()));
    harness.step();
    ASSERT_TRUE(harness.isKeyboardOpen());
    // The look of the frame is checked only after a further frame, and the same is done after the
    // keyboard closes below.
    harness.step();
    EXPECT_FALSE(box->isVisible()) << "the focus frame replaces the box while typing";
    EXPECT_TRUE(focus->isVisible());
    harness.insertText(std::string(40, 'a'));
    // 40 characters are in, so only 24 of these 30 fit: the insert is cut to the room left, not
    // refused as a whole.
    harness.insertText(std::string(30, 'b'));
    harness.step();
    EXPECT_EQ(hub->giftCodeField()->getString(), std::string(40, 'a') + std::string(24, 'b'));

    hub->giftCodeField()->detachWithIME();
    harness.step();
    harness.step();
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(focus->isVisible());
}

TEST_F(GiftCodeTest, BlankCodeIsRefusedHereAndRefusalsKeepTheCode)
{
    openDialog();
    // Cleanup leaves an empty string here, which is turned down before any request is made; hence
    // the count of zero.
    hub->giftCodeField()->setString(" \t \t");
    hub->submitGiftCode();
    harness.step();
    EXPECT_FALSE(hub->giftCodeInFlight());
    EXPECT_EQ(transport->count("giftcode.redeem"), 0u);
    EXPECT_EQ(qarn::test::toastText(scene), "Vui lòng nhập mã quà tặng.");
    EXPECT_NE(hub->giftCodeDialog(), nullptr);

    std::string multiByte;
    for (int i = 0; i < 64; ++i)
        multiByte += "ă"; // 64 characters, 128 bytes
    // Blanks at the ends and mixed case are included on purpose: the field has to show them
    // unchanged afterwards, so cleanup may work only on the text that is sent. The last entry also
    // shows that the limit of 64 counts characters, since its 128 bytes are not cut.
    const struct {
        std::string typed;
        const char* text;
    } refusals[] = {
        {"tet2025", "Mã quà tặng đã hết hạn."},
        {" SAPRAMAT", "Mã quà tặng chưa đến thời gian sử dụng."},
        {"tamdung\n", "Mã quà tặng hiện không khả dụng."},
        {"khongco", "Không tìm thấy mã quà tặng."},
        {"quatrong", "Phần quà của mã chưa được cấu hình đúng."},
        {multiByte, "Mã quà tặng không hợp lệ."},
    };
    for (const auto& r : refusals) {
        // Failures inside redeem would otherwise not tell which code was being tried.
        SCOPED_TRACE(r.typed);
        redeem(r.typed);
        EXPECT_EQ(qarn::test::toastText(scene), r.text);
        ASSERT_NE(hub->giftCodeDialog(), nullptr) << "a refusal leaves the dialog open";
        EXPECT_EQ(hub->giftCodeField()->getString(), r.typed) << "with the code as typed";
        EXPECT_EQ(hub->giftCodeWaiting(), nullptr);
    }
    EXPECT_EQ(redeemed, 0);

    // The same code in lower and then upper case is one code after cleanup, so the second use is
    // refused and the counter stays at 1.
    redeem("tanthu2026");
    ASSERT_EQ(hub->giftCodeDialog(), nullptr);
    openDialog();
    redeem("TANTHU2026");
    EXPECT_EQ(qarn::test::toastText(scene), "Bạn đã dùng mã quà tặng này.");
    EXPECT_EQ(redeemed, 1);
}

TEST_F(GiftCodeTest, SuccessClosesTheDialogToastsAndTellsTheOwner)
{
    openDialog();
    // Does not use the redeem helper, because that waits for the reply and the state in flight has
    // to be seen first.
    hub->giftCodeField()->setString(" tanthu2026\n");
    hub->submitGiftCode();
    EXPECT_TRUE(hub->giftCodeInFlight());
    ASSERT_NE(hub->giftCodeWaiting(), nullptr);
    EXPECT_EQ(hub->giftCodeWaiting()->getName(), "activity-gift-code-server-waiting");
    // Sent before any frame has run, so the first request is certainly still open.
    hub->submitGiftCode();
    ASSERT_TRUE(pump([&] { return !hub->giftCodeInFlight(); }));
    harness.step();
    EXPECT_EQ(transport->count("giftcode.redeem"), 1u) << "a second confirm in flight is ignored";
    EXPECT_EQ(sentCode(0), "TANTHU2026");
    EXPECT_EQ(hub->giftCodeDialog(), nullptr);
    EXPECT_EQ(hub->getChildByName("activity-gift-code-dialog"), nullptr);
    EXPECT_EQ(qarn::test::toastText(scene), "Đổi mã thành công! Quà đã gửi vào Thư.");
    EXPECT_EQ(redeemed, 1);
}

TEST_F(GiftCodeTest, OutsideTapsCloseOnlyWhenNothingIsInFlight)
{
    openDialog();
    // Taken once and used for dialogs opened later too, as each opens at the same place. The
    // offsets below are multiplied by the hub's scale to get screen distances.
    const cocos2d::Vec2 panelCentre = content()->getParent()->convertToWorldSpace(content()->getPosition());
    const float s = hub->uiScale();
    // Only where the touch ends counts.
    const struct {
        cocos2d::Vec2 began;
        cocos2d::Vec2 ended;
        bool closes;
    } taps[] = {
        {panelCentre, panelCentre + cocos2d::Vec2(200 * s, 120 * s), false},
        {panelCentre + cocos2d::Vec2(290 * s, 0), panelCentre, false},
        {panelCentre, panelCentre + cocos2d::Vec2(0, 175 * s), true},
    };
    for (const auto& t : taps) {
        // Reopens after a case that closed the dialog, so each case starts with one open. The last
        // case closes it, which the next openDialog after the loop relies on.
        if (!hub->giftCodeDialog())
            openDialog();
        harness.touchBegan(t.began);
        harness.touchEnded(t.ended);
        harness.step();
        EXPECT_EQ(hub->giftCodeDialog() == nullptr, t.closes) << t.ended.x << "," << t.ended.y;
    }

    openDialog();
    transport->holdAddress = "giftcode.redeem";
    // Holding the reply keeps the request in flight for as long as the test needs; it must be set
    // before the code is submitted.
    transport->hold = true;
    hub->giftCodeField()->setString("TANTHU2026");
    hub->submitGiftCode();
    ASSERT_TRUE(settleHeld());
    harness.tap(panelCentre + cocos2d::Vec2(0, 175 * s));
    harness.step();
    EXPECT_NE(hub->giftCodeDialog(), nullptr) << "no outside tap while a code is in flight";
    // This is the fixture's count of hub closings, not the field of the table above.
    EXPECT_EQ(closes, 0) << "nor does the tap reach the hub";
    // Holding is switched off before the release, and the wait lets the request end before the
    // fixture is torn down.
    transport->hold = false;
    transport->releaseHeld();
    ASSERT_TRUE(pump([&] { return !hub->giftCodeInFlight(); }));
}

TEST_F(GiftCodeTest, DismissInFlightClosesTheDialogAndTheReplyStillToasts)
{
    openDialog();
    transport->holdAddress = "giftcode.redeem";
    transport->hold = true;
    hub->giftCodeField()->setString("tanthu2026");
    hub->submitGiftCode();
    ASSERT_TRUE(settleHeld());
    hub->dismiss();
    // The dialog and its field are gone as soon as dismiss returns, while the hub is checked as
    // hidden only after some time has passed.
    EXPECT_EQ(hub->giftCodeDialog(), nullptr);
    EXPECT_EQ(hub->giftCodeField(), nullptr);
    advance(0.3f);
    EXPECT_FALSE(hub->isVisible());
    EXPECT_EQ(closes, 1);
    // Dismissing does not cancel the request. The hub therefore has to outlive it, and its reply
    // handler must work without a dialog or field, showing the toast on the scene and still
    // telling the owner.
    EXPECT_TRUE(hub->giftCodeInFlight());
    transport->hold = false;
    transport->releaseHeld();
    ASSERT_TRUE(pump([&] { return !hub->giftCodeInFlight(); }));
    harness.step();
    EXPECT_EQ(qarn::test::toastText(scene), "Đổi mã thành công! Quà đã gửi vào Thư.");
    EXPECT_EQ(redeemed, 1);
}

} // namespace
} // namespace activitytest
