// Top-up orders on the stand-in beyond their states: each order's QR image at the server's own
// https address (read back with a QR decoder), the fixtures that replace it, and the operator's
// controls of the gateway, the receiving bank and a transfer that waits for review.
#include "WalletRulesFixture.h"
#include "handlers/WalletQr.h"

#include <curl/curl.h>
#include <png.h>
#include <zbar.h>

#include <cstring>
#include <vector>

namespace qarn::test {
namespace {

// The result of one GET. The status stays 0 when the transfer itself failed, which no expected
// status equals, and the location stays empty when the answer is no redirect.
struct Fetched {
    long status = 0;
    std::string body;
    std::string location;
};

// The write callback for curl, with the body string as "out". It may be called many times for one
// answer, so it appends. Returning fewer bytes than it was given would make curl abort the
// transfer.
size_t keep(char* data, size_t size, size_t count, void* out)
{
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// One GET, redirects not followed, trusting the stand-in's CA.
Fetched fetch(const std::string& url)
{
    Fetched f;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_CAINFO, StandInServer::caPath().c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keep);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &f.body);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 20L);
    if (curl_easy_perform(curl) == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &f.status);
        char* location = nullptr;
        // The string belongs to the curl handle, so it is copied before the cleanup. It is null
        // when the answer names no redirect.
        if (curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location != nullptr)
            f.location = location;
    }
    curl_easy_cleanup(curl);
    return f;
}

// The text of the one QR code in a PNG; empty when none is found.
std::string decodeQr(const std::string& pngBytes)
{
    png_image image;
    // libpng's simplified reader expects a zeroed structure with its version set before the first
    // call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, pngBytes.data(), pngBytes.size()))
        return {};
    // The format has to be chosen between the two read calls: it decides the buffer size and what
    // the second call writes. Gray gives one byte per pixel, the layout the scanner is told to
    // expect below.
    image.format = PNG_FORMAT_GRAY;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return {};
    using namespace zbar;
    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    zbar_image_t* frame = zbar_image_create();
    zbar_image_set_format(frame, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(frame, image.width, image.height);
    // No cleanup function is passed, so the pixels stay owned by the vector, which must outlive
    // the frame.
    zbar_image_set_data(frame, pixels.data(), pixels.size(), nullptr);
    std::string text;
    // The result is the number of symbols found; 0 means none and a negative number an error, and
    // both leave the text empty.
    if (zbar_scan_image(scanner, frame) > 0) {
        const zbar_symbol_t* symbol = zbar_image_first_symbol(frame);
        if (symbol != nullptr)
            text = zbar_symbol_get_data(symbol);
    }
    // The symbol's data goes away with the frame, so the text has been copied out by now.
    zbar_image_destroy(frame);
    zbar_image_scanner_destroy(scanner);
    return text;
}

// Reads four bytes, highest first, so the caller must make sure that at + 4 is within the string.
// The bytes are taken as unsigned, or one above 127 would spread its sign into the higher bits.
// Bytes 00 00 10 00 give 4096.
uint32_t be32(const std::string& s, size_t at)
{
    const auto* b = reinterpret_cast<const unsigned char*>(s.data());
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}

class WalletTopUp : public Wallet {
protected:
    // gtest runs this even when a failed ASSERT has ended the test early.
    void TearDown() override { server.admin().clearFaults(); }

    // The configuration token carries the bank's code, the same "CTG" that the operator's bank
    // switch takes. Each order in a test needs its own request id.
    rapidjson::Document createOrder(int64_t amount, const char* requestId)
    {
        return json(wallet("sepay-create", amount, -1, "CTG", requestId));
    }
};

TEST_F(WalletTopUp, EachOrderHasItsQrImageAtTheServersOwnAddress)
{
    const auto created = createOrder(50000, "0b1c0d5e-8a2b-4c3d-9e4f-0a1b2c3d4e5f");
    const std::string code = text(created, "/order/code");
    const std::string address = text(created, "/order/qrUrl");
    EXPECT_EQ(address, server.baseUrl() + "/wallet/qr/" + code + ".png");
    EXPECT_NE(text(created, "/order/bank"), "VietinBank") << "the stand-in names no real bank";

    const Fetched image = fetch(address);
    ASSERT_EQ(image.status, 200);
    ASSERT_GT(image.body.size(), 8u);
    EXPECT_EQ(image.body.compare(0, 8, "\x89PNG\r\n\x1a\n", 8), 0);
    // The expected text is built from the receiver and code in the reply, so the image and the
    // order must agree on the bank, receiver, amount and code.
    EXPECT_EQ(decodeQr(image.body),
              server::qrPayload("CTG", text(created, "/order/receiver"), 50000, code));
    // The address is the same in every later reply, and an unknown code has no image.
    EXPECT_EQ(text(json(wallet("sepay-state", 0, -1, "CTG")), "/order/qrUrl"), address);
    EXPECT_EQ(fetch(server.baseUrl() + "/wallet/qr/QARN0.png").status, 404);
    const auto seen = server.admin().walletQrRequests();
    // Both fetches are counted, the order's image and the unknown code that got 404.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[0].authorization || seen[0].cookie);
}

TEST_F(WalletTopUp, FixturesReplaceTheImageOrItsAddress)
{
    const auto created = createOrder(20000, "1b1c0d5e-8a2b-4c3d-9e4f-0a1b2c3d4e5f");
    const std::string code = text(created, "/order/code");
    const std::string path = "/wallet/qr/" + code + ".png";
    const std::string base = server.baseUrl();
    const std::string plainBase = "http://" + base.substr(8);
    // One fixture and what a GET of the same address must then return. The two body sizes lie on
    // either side of 2 MiB: 2097152 bytes and one byte more. An empty location is checked too: it
    // means the answer must not redirect.
    struct Row {
        const char* fixture;
        long status;
        size_t size; // 0: not checked
        const char* signature;
        uint32_t width, height; // 0: not checked
        std::string location;
    } rows[] = {
        {"jpeg", 200, 0, "\xFF\xD8\xFF", 0, 0, ""},
        {"wideHeader", 200, 0, "\x89PNG", 4096, 10, ""},
        {"maxSide", 200, 0, "\x89PNG", 2048, 2048, ""},
        {"bodyAtLimit", 200, 2097152, "\x89PNG", 0, 0, ""},
        {"bodyOverLimit", 200, 2097153, "\x89PNG", 0, 0, ""},
        {"redirectSameHost", 302, 0, "", 0, 0, base + path + "?hop=1"},
        {"redirectHttp", 302, 0, "", 0, 0, plainBase + path + "?hop=1"},
        {"redirectOtherHost", 302, 0, "", 0, 0, "https://localhost:" + base.substr(base.rfind(':') + 1) + path + "?hop=1"},
    };
    for (const auto& row : rows) {
        // Each fixture replaces the one before. If a name were refused, the row would be judged by
        // the previous fixture's answer, so the test stops here.
        ASSERT_TRUE(server.admin().setWalletQrFixture(row.fixture)) << row.fixture;
        const Fetched got = fetch(base + path);
        EXPECT_EQ(got.status, row.status) << row.fixture;
        if (row.size != 0) {
            EXPECT_EQ(got.body.size(), row.size) << row.fixture;
        }
        // An empty signature compares no characters and passes, which suits the redirects. A body
        // shorter than its signature fails.
        EXPECT_EQ(got.body.compare(0, std::strlen(row.signature), row.signature), 0) << row.fixture;
        // In a PNG the width is at byte 16 and the height at byte 20, after the 8 byte signature
        // and the first chunk's length and type. Reading up to byte 23 needs 24 bytes. The claimed
        // size is checked without decoding the image.
        if (row.width != 0 && got.body.size() >= 24) {
            EXPECT_EQ(be32(got.body, 16), row.width) << row.fixture;
            EXPECT_EQ(be32(got.body, 20), row.height) << row.fixture;
        }
        EXPECT_EQ(got.location, row.location) << row.fixture;
    }
    // The image padded to the limit still decodes; a redirect's target is the plain image.
    ASSERT_TRUE(server.admin().setWalletQrFixture("bodyAtLimit"));
    EXPECT_FALSE(decodeQr(fetch(base + path).body).empty());
    EXPECT_FALSE(decodeQr(fetch(base + path + "?hop=1").body).empty());

    // This fixture and the next change the address in the order's reply, not what the address
    // serves, so they are read through "sepay-state".
    ASSERT_TRUE(server.admin().setWalletQrFixture("httpAddress"));
    EXPECT_EQ(text(json(wallet("sepay-state", 0, -1, "CTG")), "/order/qrUrl"), plainBase + path);
    ASSERT_TRUE(server.admin().setWalletQrFixture("otherHostAddress"));
    EXPECT_EQ(text(json(wallet("sepay-state", 0, -1, "CTG")), "/order/qrUrl"), "https://qr.example.invalid" + path);
    // An unknown fixture name is turned down.
    EXPECT_FALSE(server.admin().setWalletQrFixture("gif"));
}

// The two switches differ in reach: a stopped gateway refuses both the state and new orders, while
// a stopped bank refuses only new orders.
TEST_F(WalletTopUp, TheOperatorStopsTheGatewayOrTheBank)
{
    server.admin().setWalletGatewayMaintenance(true);
    EXPECT_EQ(codeOf(wallet("sepay-state", 0, -1, "CTG")), "PAYMENT_GATEWAY_MAINTENANCE");
    EXPECT_EQ(codeOf(wallet("sepay-create", 20000, -1, "CTG", "2b1c0d5e-8a2b-4c3d-9e4f-0a1b2c3d4e5f")),
              "PAYMENT_GATEWAY_MAINTENANCE");
    server.admin().setWalletGatewayMaintenance(false);

    ASSERT_TRUE(server.admin().setWalletBankAvailable("CTG", false));
    EXPECT_FALSE(server.admin().setWalletBankAvailable("XYZ", false));
    const auto state = json(wallet("sepay-state", 0, -1, "CTG"));
    EXPECT_FALSE(flag(state, "/banks/0/available")) << "a state still answers, naming the bank as unavailable";
    EXPECT_EQ(codeOf(wallet("sepay-create", 20000, -1, "CTG", "3b1c0d5e-8a2b-4c3d-9e4f-0a1b2c3d4e5f")),
              "PAYMENT_METHOD_MAINTENANCE");
    ASSERT_TRUE(server.admin().setWalletBankAvailable("CTG", true));
    EXPECT_TRUE(flag(json(wallet("sepay-state", 0, -1, "CTG")), "/banks/0/available"));
    // Both switches outlive a restart.
    server.admin().setWalletGatewayMaintenance(true);
    ASSERT_TRUE(server.restart());
    // The restart ends the old connection, so the player needs a new one to the server's present
    // address. The rest of "me" is kept.
    me.connection = std::make_unique<GatewayConnection>(server.baseUrl());
    EXPECT_EQ(codeOf(wallet("sepay-state", 0, -1, "CTG")), "PAYMENT_GATEWAY_MAINTENANCE");
    // The switch has just been shown to survive a restart, so the test turns it off itself.
    server.admin().setWalletGatewayMaintenance(false);
}

TEST_F(WalletTopUp, AShortOrUnmatchedTransferWaitsForReviewWithItsAmount)
{
    // One transfer is below the order's 20000 and one above it; neither amount is accepted as
    // payment.
    const std::pair<int64_t, const char*> rows[] = {{19000, "4b1c0d5e-8a2b-4c3d-9e4f-0a1b2c3d4e5f"},
                                                    {25000, "5b1c0d5e-8a2b-4c3d-9e4f-0a1b2c3d4e5f"}};
    for (const auto& [received, requestId] : rows) {
        const std::string code = text(createOrder(20000, requestId), "/order/code");
        EXPECT_TRUE(server.admin().recordWalletTransfer(code, received));
        const auto history = json(wallet("sepay-history", 0, 0, "CTG"));
        EXPECT_EQ(text(history, "/history/0/status"), "review") << received;
        // The amount appears only as the review amount. "received" stays 0, and the balance after
        // both rows is still 0.
        EXPECT_EQ(integer(history, "/history/0/received"), 0) << received;
        EXPECT_EQ(integer(history, "/history/0/reviewAmount"), received);
    }
    EXPECT_EQ(integer(json(wallet("state", 0, -1, "")), "/balanceVnd"), 0);
}

// The history's screen shows "createdAt" as it comes, so it is the players' local time (UTC+7) as
// the screen reads it, never a Unix time.
TEST_F(WalletTopUp, TheHistoryDatesEachOrderInThePlayersTime)
{
    // The rows sit on the edges of the seven hour shift. At 17:00 UTC it is midnight for the
    // players, so 16:59 still shows the old day and 17:00 the next. The clock only moves forward
    // from row to row.
    const struct {
        int64_t unixSeconds;
        const char* shown;
    } cases[] = {
        {1767225600, "01/01/2026 07:00"}, // midnight UTC
        {1767225600 + 16 * 3600 + 59 * 60, "01/01/2026 23:59"},
        {1767225600 + 17 * 3600, "02/01/2026 00:00"}, // the players' next day, the UTC day unchanged
        {1798520746, "29/12/2026 12:05"}, // seconds left out
        {1798675200 + 17 * 3600 + 5 * 60, "01/01/2027 00:05"}, // a new year at UTC+7 only
    };
    int n = 0;
    for (const auto& c : cases) {
        // The clock is set in milliseconds and before the order is made, since the order's date
        // comes from it.
        server.admin().setClock(c.unixSeconds * 1000, true);
        // Counting from 10 keeps the suffix at two digits, 10 to 14, so the id's last group stays
        // 12 characters long and each order has its own id.
        const std::string requestId = "7b1c0d5e-8a2b-4c3d-9e4f-0a1b2c3d4e" + std::to_string(10 + n++);
        const std::string code = text(createOrder(20000, requestId.c_str()), "/order/code");
        const auto history = json(wallet("sepay-history", 0, 0, "CTG"));
        // Orders of earlier rows stay in the history. Matching the code first proves that entry 0
        // is the new order, so the date checked next belongs to it.
        EXPECT_EQ(text(history, "/history/0/code"), code) << c.shown;
        EXPECT_EQ(text(history, "/history/0/createdAt"), c.shown);
    }
}

} // namespace
} // namespace qarn::test
