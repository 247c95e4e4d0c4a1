/*
 * Checks the fixed rules around the asset check and its downloads: resolving an address against
 * the manifest's, building the conditional request header, turning a 426 answer into a message,
 * and choosing a time limit by size. No server runs here; tables of inputs and expected results
 * drive most of it. The 426 rule is covered twice, first with single bodies and then through the
 * shared hostile-text helper, and both pass their text through the same conversion to bytes.
 */
#include <gtest/gtest.h>

#include "HostileJson.h"
#include "assets/remote/AssetCheckRules.h"
#include "assets/remote/AssetHttpPool.h"

using namespace qarn::assets;

namespace {

std::vector<uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(AssetCheckRules, ResolveUrl)
{
    const std::string base = "https://host:8443/api/assets/manifest?clientVersion=0.2.5";
    struct Case {
        std::string base, address, expected;
    };
    const Case cases[] = {
        {base, "packs/p1.bin", "https://host:8443/api/assets/packs/p1.bin"},
        {base, "/cdn/p1.bin", "https://host:8443/cdn/p1.bin"},
        {base, "", "https://host:8443/api/assets/"},
        {base, "http://other/x.bin", "http://other/x.bin"},
        {base, "https://other/x.bin", "https://other/x.bin"},
        {"https://host", "/a.bin", "https://host/a.bin"},
        {"https://host", "a.bin", "https://host/a.bin"}, // last "/" is the one of "://"
        {"no-scheme/manifest", "a.bin", "a.bin"},
        {base, "ftp://other/x.bin", "https://host:8443/api/assets/ftp://other/x.bin"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkrules::resolveUrl(c.base, c.address), c.expected) << c.base << " + " << c.address;
}

TEST(AssetCheckRules, IfNoneMatchHeader)
{
    EXPECT_EQ(checkrules::ifNoneMatchHeader(42), "If-None-Match: \"qarn-assets-42\"");
}

TEST(AssetCheckRules, ClientUpdateRequired)
{
    const std::string good = "{\"code\":\"CLIENT_UPDATE_REQUIRED\",\"requiredVersion\":\"0.3.0\"}";
    std::string padded = good;
    // Inserted before the closing brace, so the body stays valid JSON with the right code and
    // version; only its length, over 5000 bytes, can get it refused.
    padded.insert(padded.size() - 1, ",\"pad\":\"" + std::string(5000, 'x') + "\"");
    struct Case {
        int64_t status;
        std::string body;
        bool matches;
    };
    const Case cases[] = {
        {426, good, true},
        {400, good, false},
        {426, "{\"code\":\"OTHER\",\"requiredVersion\":\"0.3.0\"}", false},
        {426, "{\"code\":\"CLIENT_UPDATE_REQUIRED\",\"requiredVersion\":3}", false},
        {426, "{\"code\":\"CLIENT_UPDATE_REQUIRED\"}", false},
        {426, "[1,2]", false},
        {426, "not json", false},
        {426, "", false},
        {426, padded, false},
    };
    for (const auto& c : cases) {
        std::string message;
        EXPECT_EQ(checkrules::clientUpdateRequiredMessage(c.status, bytes(c.body), &message), c.matches)
            << c.body.substr(0, 80);
        if (c.matches) {
            EXPECT_EQ(message, "CLIENT_UPDATE_REQUIRED|0.3.0");
        }
    }
}

TEST(AssetHttpPool, DownloadTimeLimits)
{
    struct Case {
        uint64_t bytes, seconds;
    };
    // 0 bytes and 1 MiB share the 180 s floor, 10 MiB falls between the limits with 700 s, and 100
    // MiB gets 1800 s.
    for (const Case& c : {Case{0, 180}, Case{1 << 20, 180}, Case{10u << 20, 700}, Case{100u << 20, 1800}})
        EXPECT_EQ(AssetHttpPool::downloadTimeoutSeconds(c.bytes), c.seconds) << c.bytes;
}

} // namespace

namespace {

TEST(AssetCheckRules, UpdateRequiredBodyRefusesHostileText)
{
    const std::string accepted = "{\"code\":\"CLIENT_UPDATE_REQUIRED\",\"requiredVersion\":\"0.3.0\"}";
    // Three outcomes stay apart: refused, the exact expected message, or any other message
    // returned as it is, so that altered text that gets through shows in the failure.
    auto read = [](const std::string& text) {
        std::string message;
        if (!checkrules::clientUpdateRequiredMessage(426, bytes(text), &message))
            return std::string("refused");
        return message == "CLIENT_UPDATE_REQUIRED|0.3.0" ? std::string("ok") : message;
    };
    qarn::test::expectRefusesHostileText("426 body", accepted, read, "refused",
                                         qarn::test::depthWithin(4096, accepted));
}

} // namespace
