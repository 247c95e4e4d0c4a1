// The bank-transfer top-up: the reply rules as tables, the order states fed to the dialog as
// replies would bring them (stepped clock, fixed jitter), and the method forms' submits.
#include "WalletFixture.h"
#include "features/shop/WalletTopUp.h"

namespace shoptest {
namespace {

using qarn::payment::AccountWalletDialog;


rapidjson::Document parsed(const std::string& text)
{
    rapidjson::Document d;
    d.Parse(text.c_str());
    return d;
}

TEST(TopUpRules, BackOffDoublesUpToFiveMinutes)
{
    const std::pair<int, double> rows[] = {{1, 20}, {2, 40}, {3, 80}, {4, 160}, {5, 300}, {6, 300}, {0, 10}};
    for (const auto& [failures, seconds] : rows)
        EXPECT_DOUBLE_EQ(qarn::payment::sePayBackoffSeconds(failures), seconds) << failures;
}

TEST(TopUpRules, OrderValidation)
{
    const std::string good = orderObject("QARN1", "pending", 50000, R"(,"bonusPercent":10,"remainingSeconds":600)");
    struct Row {
        const char* what;
        std::string order;
        bool accepted;
        int32_t bonus;
        bool hasRemaining;
        int32_t remaining;
    } rows[] = {
        {"complete", good, true, 10, true, 600},
        {"missing string", R"({"code":"Q","status":"pending","qrUrl":"u","receiver":"r","holder":"h","bank":"b","amount":1})",
         false, 0, false, 0},
        {"string of another type", orderObject("Q", "pending", 1, R"(,"expiresAt":5)"), false, 0, false, 0},
        {"amount 0", orderObject("Q", "pending", 0), false, 0, false, 0},
        {"amount 1", orderObject("Q", "pending", 1), true, 0, false, 0},
        {"amount 1000000000", orderObject("Q", "pending", 1000000000), true, 0, false, 0},
        {"amount 1000000001", orderObject("Q", "pending", 1000000001), false, 0, false, 0},
        {"bonus 1500", orderObject("Q", "pending", 1, R"(,"bonusPercent":1500)"), true, 1000, false, 0},
        {"bonus -5", orderObject("Q", "pending", 1, R"(,"bonusPercent":-5)"), true, 0, false, 0},
        {"bonus not an int", orderObject("Q", "pending", 1, R"(,"bonusPercent":"9")"), true, 0, false, 0},
        {"remaining 905", orderObject("Q", "pending", 1, R"(,"remainingSeconds":905)"), true, 0, true, 900},
        {"remaining -3", orderObject("Q", "pending", 1, R"(,"remainingSeconds":-3)"), true, 0, true, 0},
        {"not an object", "[1]", false, 0, false, 0},
    };
    for (const auto& row : rows) {
        // Duplicate keys: rapidjson finds the first, so a mistyped copy must come first.
        std::string text = row.order;
        if (std::string(row.what) == "string of another type")
            text = R"({"expiresAt":5,)" + text.substr(1);
        qarn::payment::TopUpOrder order;
        order.bonusPercent = -1;
        const auto d = parsed(text);
        EXPECT_EQ(qarn::payment::readTopUpOrder(d, &order), row.accepted) << row.what;
        if (!row.accepted)
            continue;
        EXPECT_EQ(order.bonusPercent, row.bonus) << row.what;
        EXPECT_EQ(order.hasRemainingSeconds, row.hasRemaining) << row.what;
        EXPECT_EQ(order.remainingSeconds, row.remaining) << row.what;
    }
}

std::string historyEntry(int i, const std::string& status = "paid", const std::string& more = "")
{
    return R"({"code":"QARN)" + std::to_string(i) + R"(","bank":"CTG","amount":20000,"received":20000,"createdAt":"17724)" +
        std::to_string(i) + R"(","status":")" + status + "\"" + more + "}";
}

std::string historyArray(int n)
{
    std::string out = "[";
    for (int i = 0; i < n; ++i)
        out += (i ? "," : "") + historyEntry(i);
    return out + "]";
}

TEST(TopUpRules, HistoryPagesAreTakenWholeOrNotAtAll)
{
    struct Row {
        const char* what;
        std::string array;
        bool accepted;
    } rows[] = {
        {"50 entries", historyArray(50), true},
        {"51 entries", historyArray(51), false},
        {"negative amount", "[" + historyEntry(1) + R"(,{"code":"X","bank":"CTG","amount":-1,"received":0,"createdAt":"1","status":"paid"}])", false},
        {"missing status", R"([{"code":"X","bank":"CTG","amount":1,"received":0,"createdAt":"1"}])", false},
        {"not an array", R"({"code":"X"})", false},
    };
    for (const auto& row : rows) {
        std::vector<qarn::payment::WalletRechargeHistoryRecord> out;
        EXPECT_EQ(qarn::payment::readTopUpHistory(parsed(row.array), &out), row.accepted) << row.what;
        EXPECT_EQ(out.empty(), !row.accepted) << row.what;
    }
    // Statuses, tones and the review note.
    const std::string mixed = "[" + historyEntry(1, "pending") + "," + historyEntry(2, "review", R"(,"reviewAmount":19000)") +
        "," + historyEntry(3, "expired") + "," + historyEntry(4, "canceled") + "," + historyEntry(5, "paid") + "]";
    std::vector<qarn::payment::WalletRechargeHistoryRecord> out;
    ASSERT_TRUE(qarn::payment::readTopUpHistory(parsed(mixed), &out));
    using Tone = qarn::payment::WalletStatusTone;
    const std::pair<const char*, Tone> expected[] = {{"Chờ thanh toán", Tone::Pending},
                                                     {"Chờ đối soát", Tone::Pending},
                                                     {"Hết hạn", Tone::Danger},
                                                     {"Hết hạn", Tone::Danger},
                                                     {"Thành công", Tone::Success}};
    ASSERT_EQ(out.size(), 5u);
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i].statusText, expected[i].first) << i;
        EXPECT_EQ(out[i].tone, expected[i].second) << i;
        EXPECT_EQ(out[i].method, "Nạp tự động");
    }
    EXPECT_EQ(out[1].note, "19.000 đ đã chuyển đang chờ đối soát, chưa cộng vào ví.");
    EXPECT_TRUE(out[0].note.empty());
}

// The signature and the header's width and height, cut or padded to the size (a size below 24 cuts the
// height short).
std::vector<unsigned char> pngHeader(uint32_t width, uint32_t height, size_t size)
{
    std::vector<unsigned char> bytes(std::max<size_t>(size, 24), 0);
    const unsigned char head[] = {137, 80, 78, 71, 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    std::copy(head, head + 16, bytes.begin());
    for (int i = 0; i < 4; ++i) {
        bytes[16 + i] = static_cast<unsigned char>(width >> (24 - 8 * i));
        bytes[20 + i] = static_cast<unsigned char>(height >> (24 - 8 * i));
    }
    bytes.resize(size);
    return bytes;
}

TEST(TopUpRules, QrBytesAreCheckedBeforeDecoding)
{
    auto jpeg = pngHeader(10, 10, 64);
    jpeg[0] = 0xFF;
    jpeg[1] = 0xD8;
    struct Row {
        const char* what;
        std::vector<unsigned char> bytes;
        bool accepted;
    } rows[] = {
        {"small png", pngHeader(300, 300, 64), true},
        {"jpeg", jpeg, false},
        {"4096 x 10", pngHeader(4096, 10, 64), false},
        {"2048 x 2048", pngHeader(2048, 2048, 64), true},
        {"width 0", pngHeader(0, 10, 64), false},
        {"23 bytes", pngHeader(1, 1, 23), false},
        {"24 bytes", pngHeader(1, 1, 24), true},
        {"2097152 bytes", pngHeader(280, 280, 2097152), true},
        {"2097153 bytes", pngHeader(280, 280, 2097153), false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(qarn::payment::qrImageBytesAcceptable(row.bytes.data(), row.bytes.size()), row.accepted) << row.what;
}

TEST(TopUpRules, QrAddressesStayOnTheGatewaysHost)
{
    const std::string gateway = "https://127.0.0.1:8443/";
    struct Row {
        const char* what;
        std::string url;
        bool allowed;
    } rows[] = {
        {"same host and port", "https://127.0.0.1:8443/wallet/qr/Q.png", true},
        {"host in upper case", "HTTPS://127.0.0.1:8443/wallet/qr/Q.png", true},
        {"plain http", "http://127.0.0.1:8443/wallet/qr/Q.png", false},
        {"another host", "https://qr.example.invalid/wallet/qr/Q.png", false},
        {"another port", "https://127.0.0.1:9443/wallet/qr/Q.png", false},
        {"user-info look-alike", "https://127.0.0.1:8443@evil.example/q.png", false},
        {"user info on our host", "https://me@127.0.0.1:8443/q.png", false},
        {"space", "https://127.0.0.1:8443/wallet/qr/Q .png", false},
        {"control character", "https://127.0.0.1:8443/wallet/qr/Q\n.png", false},
        {"one slash after the scheme", "https:/127.0.0.1:8443/wallet/qr/Q.png", false},
        {"three slashes after the scheme", "https:///127.0.0.1:8443/wallet/qr/Q.png", false},
        {"another scheme", "javascript:alert(1)", false},
        {"empty", "", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(qarn::payment::qrAddressAllowed(row.url, gateway), row.allowed) << row.what;
    EXPECT_TRUE(qarn::payment::qrAddressAllowed("https://qr.example/q.png", gateway, {"QR.example"}));
}

TEST(TopUpRules, DownloadAddressAddsItsParameterAsTheAddressNeeds)
{
    const std::pair<const char*, const char*> rows[] = {
        {"https://h/q.png", "https://h/q.png?download=true"},
        {"https://h/q.png?acc=1", "https://h/q.png?acc=1&download=true"},
        {"https://h/q.png?", "https://h/q.png?download=true"},
        {"https://h/q.png?a=1&", "https://h/q.png?a=1&download=true"},
        {"https://h/q.png#top", "https://h/q.png?download=true#top"},
    };
    for (const auto& [url, expected] : rows)
        EXPECT_EQ(qarn::payment::qrDownloadAddress(url), expected) << url;
}

class TopUpReplies : public WalletTest {
protected:
    WalletProbe* probe = nullptr;
    double now = 1000;

    void SetUp() override
    {
        WalletTest::SetUp();
        enterWithCharacter();
        probe = probeOnScene();
        ASSERT_NE(probe, nullptr);
        probe->useClock(&now);
        ASSERT_TRUE(settle());
    }
    int64_t account() const { return api().session().accountId; }
    std::string pendingStored() const { return stored(AccountWalletDialog::pendingKey(account())); }
    std::string resumeStored() const { return stored(AccountWalletDialog::resumeKey(account())); }
    void dropToast()
    {
        probe->removeChildByName(qarn::ui::GameNotification::kNodeName);
        scene->removeChildByName(qarn::ui::GameNotification::kNodeName);
    }
};

TEST_F(TopUpReplies, OrderStatusesMoveTheCardTheKeysAndTheOverlay)
{
    struct Step {
        std::string order;
        bool create;
    };
    struct Row {
        const char* what;
        std::vector<Step> steps;
        std::string pending, resume; // stored afterwards
        bool shown;
        bool overlay;
        std::string toast;
    } rows[] = {
        {"new pending code", {{orderObject("QA", "pending"), false}}, "QA", "QA", true, false, ""},
        {"a second code replaces it", {{orderObject("QA", "pending"), false}, {orderObject("QB", "pending"), false}}, "QB",
         "QB", true, false, ""},
        {"paid, tracked", {{orderObject("QA", "pending"), false}, {orderObject("QA", "paid", 20000, R"(,"received":20000)"), false}},
         "", "", false, true, ""},
        {"paid, never seen", {{orderObject("QZ", "paid", 20000, R"(,"received":20000)"), false}}, "", "", false, false, ""},
        {"paid with nothing received", {{orderObject("QA", "pending"), false}, {orderObject("QA", "paid", 20000, R"(,"received":0)"), false}},
         "QA", "QA", false, false, ""},
        {"expired", {{orderObject("QA", "pending"), false}, {orderObject("QA", "expired"), false}}, "QA", "", false, false,
         "Đơn nạp đã hết hạn. Vui lòng tạo mã mới."},
        {"review", {{orderObject("QA", "pending"), false}, {orderObject("QA", "review"), false}}, "QA", "QA", false, false, ""},
        {"unknown status", {{orderObject("QA", "pending"), false}, {orderObject("QA", "refunded"), false}}, "QA", "QA", false,
         false, ""},
    };
    for (const auto& row : rows) {
        forgetTopUpKeys();
        dropToast();
        probe->removeFromParent();
        probe = probeOnScene();
        ASSERT_NE(probe, nullptr);
        ASSERT_TRUE(settle());
        for (const Step& step : row.steps)
            probe->sePay(orderReply(step.order), true, step.create);
        EXPECT_EQ(pendingStored(), row.pending) << row.what;
        EXPECT_EQ(resumeStored(), row.resume) << row.what;
        EXPECT_EQ(AccountWalletDialog::hasPendingPayment(account()), !row.resume.empty()) << row.what;
        EXPECT_EQ(probe->orderShown(), row.shown) << row.what;
        EXPECT_EQ(probe->getChildByName("payment-success") != nullptr, row.overlay) << row.what;
        EXPECT_EQ(toastText(), row.toast) << row.what;
        if (row.shown) {
            EXPECT_EQ(probe->rechargeMethod(), 1) << row.what;
            EXPECT_NE(find(probe, "qr-info-card"), nullptr) << row.what;
        }
        ASSERT_TRUE(settle());
    }
}

TEST_F(TopUpReplies, ARepeatedStatusChangesNothingMore)
{
    const std::string pending = orderReply(orderObject("QA", "pending", 50000, R"(,"remainingSeconds":300)"));
    probe->sePay(pending);
    const int64_t drawn = probe->rebuildCount();
    probe->sePay(orderReply(orderObject("QA", "pending", 50000)));
    EXPECT_EQ(probe->rebuildCount(), drawn) << "the same pending order is no change";
    EXPECT_EQ(probe->orderRemainingSeconds(), 300) << "a missing remaining time keeps the last";
    EXPECT_EQ(probe->selectedAmount(), 50000);

    probe->sePay(orderReply(orderObject("QA", "expired")));
    EXPECT_EQ(toastText(), "Đơn nạp đã hết hạn. Vui lòng tạo mã mới.");
    dropToast();
    probe->sePay(orderReply(orderObject("QA", "expired")));
    EXPECT_EQ(toastText(), "") << "an expiry is told once";
    // A paid reply later for the same order is still this client's.
    probe->sePay(orderReply(orderObject("QA", "paid", 50000, R"(,"received":50000)")));
    EXPECT_NE(probe->getChildByName("payment-success"), nullptr);
    EXPECT_EQ(pendingStored(), "");
}

TEST_F(TopUpReplies, MalformedOrdersAndEmptyOrdersLeaveTheOrderAlone)
{
    probe->sePay(orderReply(orderObject("QA", "pending")));
    const int64_t drawn = probe->rebuildCount();
    for (const std::string& body : {orderReply(orderObject("QB", "pending", 0)),
                                    orderReply(orderObject("QB", "pending", 1000000001)), std::string("[1]"),
                                    std::string(R"({"banks":[]})"), std::string("not json")}) {
        probe->sePay(body);
        EXPECT_EQ(probe->orderCode(), "QA") << body;
        EXPECT_EQ(probe->rebuildCount(), drawn) << body;
    }
    // No order but a changed bank: the form is redrawn, the last order fields stay.
    probe->sePay(orderReply("null", false));
    EXPECT_FALSE(probe->availability().vietinBank);
    EXPECT_EQ(probe->rebuildCount(), drawn + 1);
    EXPECT_EQ(probe->orderCode(), "QA");
}

TEST_F(TopUpReplies, FailuresBackOffAndASuccessEndsTheWait)
{
    const double waits[] = {20, 40, 80, 160, 300, 300};
    for (double wait : waits) {
        probe->sePay("", false);
        EXPECT_NEAR(probe->sePayNextPollAt() - now, wait, 1e-9);
    }
    EXPECT_EQ(probe->sePayFailures(), 5);
    // Before the time nothing is asked; a create does not wait.
    const size_t before = walletRequests("sepay-state").size();
    now += 299;
    probe->refreshSePay(false);
    EXPECT_FALSE(probe->sePayBusy());
    EXPECT_EQ(walletRequests("sepay-state").size(), before);
    now += 1;
    probe->refreshSePay(false);
    EXPECT_TRUE(probe->sePayBusy());
    ASSERT_TRUE(pump([&] { return !probe->sePayBusy(); }));
    EXPECT_EQ(walletRequests("sepay-state").size(), before + 1);
    EXPECT_EQ(probe->sePayFailures(), 0);
    EXPECT_DOUBLE_EQ(probe->sePayNextPollAt(), 0);
    // The jitter stays below a second.
    probe->useClock(&now, 1999);
    probe->sePay("", false);
    EXPECT_NEAR(probe->sePayNextPollAt() - now, 20.999, 1e-9);
    // Only a failed create is told.
    EXPECT_EQ(toastText(), "");
    probe->sePay("", false, true);
    EXPECT_EQ(toastText(), "Không thể tạo mã nạp. Cổng đang bảo trì hoặc kết nối bị gián đoạn.");
}

TEST_F(TopUpReplies, HistoryRepliesAreRefusedWhole)
{
    probe->selectHistoryTab();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(pump([&] { return !probe->sePayBusy(); }));
    const std::string good = orderReply("null", true, R"(,"history":)" + historyArray(3) +
                                                            R"(,"historyHasMore":true,"historyNextCursor":7)");
    probe->sePay(good);
    ASSERT_TRUE(probe->historyLoaded());
    EXPECT_EQ(probe->historyRecords().size(), 3u);
    ASSERT_NE(find(probe, "history-older"), nullptr);
    const int64_t drawn = probe->rebuildCount();
    probe->sePay(good);
    EXPECT_EQ(probe->rebuildCount(), drawn) << "an unchanged page is not redrawn";

    struct Row {
        const char* what;
        std::string body;
        bool stale;
    } rows[] = {
        {"51 entries", orderReply(orderObject("QH", "pending"), true, R"(,"history":)" + historyArray(51)), false},
        {"one bad entry", orderReply(orderObject("QH", "pending"), true, R"(,"history":[{"code":"X"}])"), false},
        {"stale cursor", orderReply(orderObject("QH", "pending"), true, R"(,"history":)" + historyArray(1)), true},
    };
    for (const auto& row : rows) {
        if (row.stale)
            probe->staleHistory(row.body);
        else
            probe->sePay(row.body);
        EXPECT_TRUE(probe->historyError()) << row.what;
        EXPECT_EQ(probe->historyRecords().size(), 3u) << row.what;
        EXPECT_TRUE(probe->orderCode().empty()) << row.what << ": the order of a refused page is not read";
    }
}

// The older-page button follows the reply's own fields: "more" as a bool and a cursor above 0.
TEST_F(TopUpReplies, TheOlderPageNeedsMoreAndAPositiveNextCursor)
{
    probe->selectHistoryTab();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(pump([&] { return !probe->sePayBusy(); }));
    const struct {
        const char* what;
        const char* paging;
        bool older;
    } rows[] = {
        {"more and a cursor", R"(,"historyHasMore":true,"historyNextCursor":7)", true},
        {"more without a cursor", R"(,"historyHasMore":true)", false},
        {"more and cursor 0", R"(,"historyHasMore":true,"historyNextCursor":0)", false},
        {"more and a negative cursor", R"(,"historyHasMore":true,"historyNextCursor":-4)", false},
        {"more and a cursor as text", R"(,"historyHasMore":true,"historyNextCursor":"7")", false},
        {"a cursor without more", R"(,"historyHasMore":false,"historyNextCursor":7)", false},
        {"more as text", R"(,"historyHasMore":"true","historyNextCursor":7)", false},
        {"more again", R"(,"historyHasMore":true,"historyNextCursor":12)", true},
    };
    int entries = 1;
    for (const auto& row : rows) {
        // Each page differs from the last, so each one is drawn.
        probe->sePay(orderReply("null", true, R"(,"history":)" + historyArray(entries++) + row.paging));
        EXPECT_TRUE(probe->historyLoaded()) << row.what;
        EXPECT_FALSE(probe->historyError()) << row.what;
        EXPECT_EQ(find(probe, "history-older") != nullptr, row.older) << row.what;
    }
}

class TopUpForms : public TopUpReplies {
protected:
    size_t walletCalls() const { return transport->count("wallet.execute"); }
};

TEST_F(TopUpForms, TheCardSubmitOnlyAnswersWithAToast)
{
    probe->chooseMethod(0);
    ASSERT_NE(find(probe, "card-serial"), nullptr);
    ASSERT_NE(find(probe, "card-pin"), nullptr);
    auto* pin = dynamic_cast<cocos2d::ui::TextField*>(find(probe, "card-pin"));
    ASSERT_NE(pin, nullptr);
    EXPECT_TRUE(pin->isPasswordEnabled());
    EXPECT_EQ(pin->getMaxLength(), 32);
    EXPECT_EQ(dynamic_cast<cocos2d::ui::TextField*>(find(probe, "card-serial"))->getMaxLength(), 24);
    const size_t calls = walletCalls();
    using Availability = AccountWalletDialog::Availability;
    struct Row {
        const char* what;
        Availability availability;
        const char* toast;
    } rows[] = {
        {"card available", {true, true, true, true, true}, "Chưa kết nối cổng thẻ cào."},
        {"card down", {true, false, true, true, true}, "Phương thức nạp đang bảo trì"},
        {"all down", {true, false, false, false, true}, "Cổng nạp đang bảo trì"},
    };
    for (const auto& row : rows) {
        // Drawn while the card was available; the availability changes before the tap.
        probe->setAvailability({});
        probe->chooseMethod(0);
        probe->setAvailability(row.availability, false);
        auto* submit = dynamic_cast<cocos2d::ui::Button*>(find(probe, "card-submit"));
        ASSERT_NE(submit, nullptr) << row.what;
        const cocos2d::Vec2 centre = submit->getParent()->convertToWorldSpace(submit->getPosition());
        harness.touchBegan(centre);
        harness.touchEnded(centre);
        harness.step();
        EXPECT_EQ(toastText(), row.toast) << row.what;
        dropToast();
    }
    ASSERT_TRUE(settle());
    EXPECT_EQ(walletCalls(), calls) << "the scratch card sends nothing";
    // Choosing a carrier or an amount redraws with the typed text kept.
    probe->setAvailability({});
    tap(probe, "card-telco-2");
    tap(probe, "amount-100000");
    EXPECT_NE(find(probe, "card-telco-logo-2"), nullptr);
    EXPECT_EQ(dynamic_cast<cocos2d::Label*>(find(probe, "card-summary"))->getString(), "MobiFone  •  100.000 đ");
}

TEST_F(TopUpForms, TheBankSubmitChecksInOrderAndTheSlowMethodSendsNothing)
{
    const size_t calls = walletCalls();
    using Availability = AccountWalletDialog::Availability;
    struct Row {
        const char* what;
        int method;
        Availability availability;
        const char* toast;
        const char* caption;
    } rows[] = {
        {"bank down", 1, {true, true, true, true, false}, "Ngân hàng đang bảo trì. Vui lòng chọn ngân hàng khác.",
         "Ngân hàng bảo trì"},
        {"method down", 1, {true, true, false, true, true}, "Phương thức nạp đang bảo trì", "Tạo mã QR"},
        {"all down", 1, {true, false, false, false, true}, "Cổng nạp đang bảo trì", "Tạo mã QR"},
    };
    for (const auto& row : rows) {
        // The form shows the bank's state; the methods change after it was drawn.
        Availability drawn;
        drawn.vietinBank = row.availability.vietinBank;
        probe->setAvailability(drawn, false);
        probe->chooseMethod(row.method);
        probe->setAvailability(row.availability, false);
        auto* submit = dynamic_cast<cocos2d::MenuItem*>(find(probe, "bank-qr-submit"));
        ASSERT_NE(submit, nullptr) << row.what;
        EXPECT_EQ(qarn::test::firstLabelText(submit), row.caption) << row.what;
        submit->activate();
        harness.step();
        EXPECT_EQ(toastText(), row.toast) << row.what;
        dropToast();
    }
    probe->setAvailability({});
    probe->chooseMethod(2);
    tap(probe, "bank-qr-submit");
    EXPECT_TRUE(probe->orderShown());
    EXPECT_NE(find(probe, "qr-static-card"), nullptr);
    tap(probe, "qr-static-check");
    EXPECT_EQ(toastText(), "Chưa có đơn nạp thật.");
    tap(probe, "qr-static-back");
    EXPECT_FALSE(probe->orderShown());
    ASSERT_TRUE(settle());
    EXPECT_EQ(walletCalls(), calls) << "the slow method and refused submits send nothing";
}

TEST_F(TopUpForms, AConfirmationFromBeforeAResetCreatesNothing)
{
    probe->chooseMethod(1);
    tap(probe, "amount-50000");
    tap(probe, "bank-qr-submit");
    auto* confirm = dynamic_cast<qarn::ui::ItemQuantityDialog*>(probe->getChildByName("sepay-confirm"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->params().message, "Tạo mã nạp 50.000 đ vào ví tài khoản? Mã có hạn 15 phút.");
    EXPECT_EQ(confirm->params().mode, 0);
    EXPECT_EQ(confirm->params().confirmIcon, "/assets/imgs/img9972.bin");
    EXPECT_EQ(confirm->params().currencyIcon, "");
    auto* confirmButton = dynamic_cast<cocos2d::MenuItem*>(find(confirm, "item-quantity-confirm"));
    ASSERT_NE(confirmButton, nullptr);
    // Kept alive past the reset, which takes it off the wallet.
    confirm->retain();
    probe->resetDefaults();
    EXPECT_EQ(probe->getChildByName("sepay-confirm"), nullptr);
    confirmButton->activate();
    confirm->release();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(walletRequests("sepay-create").empty());
    EXPECT_FALSE(probe->sePayBusy());
}

} // namespace
} // namespace shoptest
