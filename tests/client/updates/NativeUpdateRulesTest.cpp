/*
 * Checks the update rules that need no network: reading and comparing versions, judging server
 * addresses, building check paths and parsing release notices. The rules are plain functions with
 * no shared state, so the tests can run in any order. Most tests are tables of input and expected
 * answer, and each failing row prints its own text. A notice builds on the version rules, so its
 * answers 0, 1 and 2 follow from whether both versions can be read and which is higher.
 */
#include <gtest/gtest.h>

#include "HostileJson.h"
#include "core/updates/NativeUpdateRules.h"

using namespace qarn::updates;

TEST(NativeUpdateRules, VersionParts)
{
    struct Case {
        const char* text;
        bool ok;
        std::array<int, 3> parts;
    };
    // A part is one to three digits, and leading zeros count towards that length: "010" reads as
    // 10, while "0001" is refused although its value is 1. Signs, spaces and a missing or fourth
    // part refuse the whole text.
    const Case cases[] = {
        {"0.2.5", true, {0, 2, 5}},
        {"010.0.1", true, {10, 0, 1}},
        {"123.456.789", true, {123, 456, 789}},
        {"", false, {}},
        {"0.2", false, {}},
        {"0.2.5.1", false, {}},
        {"0.2.5.", false, {}},
        {"0..5", false, {}},
        {".2.5", false, {}},
        {"1000.0.0", false, {}},
        {"0.2.x", false, {}},
        {"+1.2.3", false, {}},
        {" 1.2.3", false, {}},
        {"1.2.3 ", false, {}},
        {"-1.2.3", false, {}},
        {"0001.2.3", false, {}},
        {"12.345.6789", false, {}},
    };
    for (const Case& c : cases) {
        // Starts at -1, which no accepted version holds, so a call that answers true without
        // filling the parts fails the comparison below.
        std::array<int, 3> parts{-1, -1, -1};
        EXPECT_EQ(versionParts(c.text, &parts), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(parts, c.parts) << c.text;
        }
    }
}

TEST(NativeUpdateRules, CompareVersionsAndTheReleaseNotice)
{
    EXPECT_EQ(compareVersions("0.2.5", "0.2.5"), 0);
    EXPECT_EQ(compareVersions("0.2.5", "0.3.0"), -1);
    EXPECT_EQ(compareVersions("1.0.0", "0.99.99"), 1);
    // Parts compare as numbers: 10 is above 9, although as text "0.10.0" sorts before "0.9.0".
    EXPECT_EQ(compareVersions("0.10.0", "0.9.0"), 1);
    EXPECT_EQ(compareVersions("0.2.05", "0.2.5"), 0);
    // -2 means that one side could not be read, whichever side it is, and is kept apart from -1
    // for older.
    EXPECT_EQ(compareVersions("0.2", "0.2.5"), -2);
    EXPECT_EQ(compareVersions("0.2.5", "x"), -2);

    std::string version = "kept";
    EXPECT_EQ(parseIosReleaseNotice("{\"version\":\"0.3.0\"}", kClientVersion, &version), 2);
    EXPECT_EQ(version, "0.3.0");
    // 1 covers both the same version and an older one; only a higher version gives 2.
    EXPECT_EQ(parseIosReleaseNotice("{\"version\":\"0.2.5\",\"notes\":\"x\"}", kClientVersion, &version), 1);
    EXPECT_EQ(parseIosReleaseNotice("{\"version\":\"0.1.9\"}", kClientVersion, &version), 1);
    // Set back because the successful notices above may write to it; the refused ones below must
    // leave it alone.
    version = "kept";
    for (const char* bad : {"", "[]", "\"0.3.0\"", "{}", "{\"version\":3}", "{\"version\":\"0.3\"}", "{\"version\":"})
        EXPECT_EQ(parseIosReleaseNotice(bad, kClientVersion, &version), 0) << bad;
    EXPECT_EQ(version, "kept");
    // A good notice still gives 0 when the client's own version has only two parts, as there is
    // nothing to compare it with.
    EXPECT_EQ(parseIosReleaseNotice("{\"version\":\"0.3.0\"}", "0.2", &version), 0);
}

TEST(NativeUpdateRules, TrustedOrigins)
{
    struct Case {
        const char* address;
        bool trusted;
    };
    const Case cases[] = {
        {"https://updates.example.com:8443/base/", true},
        {"https://updates.example.com:0/base/", false},
        {"https://updates.example.com:65536/base/", false},
        {"https://updates.example.com:65535", true},
        {"https://updates.example.com:/", false},
        {"https://updates.example.com:8a", false},
        {"https://8.8.8.8", true},
        {"https://[2001:db8::1]:443/x", true},
        {"https://[]", false},
        {"https://[::1", false},
        {"https://[::1]x", false},
        {"https://[::1]:", false},
        {"https://", false},
        {"https:///path", false},
        {"https://user@host", false},
        {"HTTPS://host", false},
        {"Http://localhost", false},
        {"ftp://host", false},
        {"", false},
        {"https://host/a b", false},
        {"https://host\\x", false},
        {"https://host/\r\n", false},
        {"https://host\t", false},
        {"http://192.168.1.20:8080", true},
        {"http://localhost", true},
        {"http://localhost:3000/api", true},
        {"http://[::1]:8080", true},
        {"http://127.0.0.1", true},
        {"http://10.1.2.3", true},
        {"http://172.16.0.1", true},
        {"http://172.31.255.255", true},
        {"http://172.32.0.1", false},
        {"http://172.15.0.1", false},
        {"http://8.8.8.8", false},
        {"http://192.168.01.2", false},
        {"http://192.168.1", false},
        {"http://192.168.1.2.3", false},
        {"http://192.168.1.256", false},
        {"http://0.0.0.0", false},
        {"http://user@192.168.1.20", false},
        {"http://example.com", false},
        {"http://[::2]", false},
        {"http://192.168.1.20?x=1", true},
        {"http://192.168.1.20#frag", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isTrustedNativeUpdateOrigin(c.address, true), c.trusted) << c.address;
    // The second argument governs plain http only: with false even localhost is refused over http,
    // while https is still accepted.
    EXPECT_FALSE(isTrustedNativeUpdateOrigin("http://localhost", false));
    EXPECT_TRUE(isTrustedNativeUpdateOrigin("https://localhost", false));
}

TEST(NativeUpdateRules, CheckPaths)
{
    EXPECT_EQ(nativeUpdateCheckPath("ios"), "/api/web/release");
    EXPECT_EQ(nativeUpdateCheckPath("android"), "/api/client-updates/check?platform=android&version=0.2.5&notice=1");
}

TEST(NativeUpdateRules, ReleaseNoticeRefusesHostileText)
{
    // Folds the answer and the version into one text. An answer of 2 with a wrong version reads as
    // "2", which matches neither "ok" nor the refusal "0".
    auto read = [](const std::string& text) {
        std::string version;
        const int answer = parseIosReleaseNotice(text, "0.2.5", &version);
        return answer == 2 && version == "0.3.0" ? std::string("ok") : std::to_string(answer);
    };
    qarn::test::expectRefusesHostileText("release notice", "{\"version\":\"0.3.0\"}", read, "0");
}
