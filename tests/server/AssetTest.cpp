/*
 * Runs a StandInServer over a temporary content folder and checks over HTTP how it serves the
 * asset manifest and the files around it. The folder is built once for the suite and shared by its
 * tests, while each test starts its own server, so faults and version limits set through the admin
 * control end with that test. Expected bodies come from the same envelope() and package bytes that
 * were written to disk, so answers are compared byte for byte. The last two tests need no folder:
 * one calls the version and envelope parsers directly, the other starts a server with no content
 * set.
 */
#include "AdminControl.h"
#include "AssetService.h"
#include "StandInServer.h"
#include "TestClients.h"

#include <cryptopp/base64.h>
#include <cryptopp/filters.h>
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace qarn::test {
namespace {

using server::AssetFault;
using server::AssetFaultKind;

std::string base64(const std::string& text)
{
    std::string out;
    // The source pumps the whole text during construction, so out is complete when the next line
    // returns it. Each Crypto++ filter owns and deletes the one attached to it, hence the bare
    // new. The false turns off line breaks, which would otherwise put raw newlines inside the JSON
    // string built from this.
    CryptoPP::StringSource source(text, true, new CryptoPP::Base64Encoder(new CryptoPP::StringSink(out), false));
    return out;
}

// A content folder with an envelope (signature is not the server's business) and two packages.
class AssetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qarn-content-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so it needs the writable buffer, and content may
        // be taken from pattern only afterwards.
        ASSERT_TRUE(::mkdtemp(pattern.data()));
        content = pattern;
        std::filesystem::create_directories(content + "/assets/objects/ab");
        write("manifest.signed.json", envelope());
        package.clear();
        // 4000 bytes cycling through A to Z. Neighbouring bytes differ, so a body that is shifted
        // or cut does not compare equal to the package.
        for (int i = 0; i < 4000; ++i)
            package.push_back(static_cast<char>('A' + i % 26));
        write("assets/objects/ab/pkg.bin", package);
        write("packs/pack1.qpk", "QARNPACK1 tiny");
        // A link out of the folder must not be followed.
        std::filesystem::create_symlink("/etc/hostname", content + "/assets/escape.bin");
    }
    // remove_all deletes the symbolic link itself and does not follow it to its target.
    static void TearDownTestSuite() { std::filesystem::remove_all(content); }

    // The sequence 7 inside the encoded payload is what the manifest's ETag, "qarn-assets-7", is
    // expected to carry. Changing it here means changing the tags in the ETag test.
    static std::string envelope()
    {
        return "{\"schemaVersion\":1,\"algorithm\":\"Ed25519\",\"keyId\":\"0123456789abcdef\",\"payload\":\"" +
            base64("{\"sequence\":7,\"version\":\"1\",\"assets\":[]}") + "\",\"signature\":\"AAAA\"}";
    }
    static void write(const std::string& rel, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(content + "/" + rel).parent_path());
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // any server reads them.
        std::ofstream(content + "/" + rel, std::ios::binary) << bytes;
    }

    void SetUp() override
    {
        StandInServer::Options options;
        options.contentDir = content;
        server = std::make_unique<StandInServer>(options);
        ASSERT_TRUE(server->start());
    }

    HttpResult get(const std::string& path, HttpOptions options = {})
    {
        return httpRequest(server->baseUrl() + path, options);
    }

    static std::string content;
    static std::string package;
    std::unique_ptr<StandInServer> server;
};

std::string AssetTest::content;
std::string AssetTest::package;

TEST_F(AssetTest, ManifestWithEtagAndNotModified)
{
    auto r = get("/api/assets/manifest?clientVersion=0.2.5");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, envelope());
    EXPECT_EQ(r.headers["etag"], "\"qarn-assets-7\"");

    HttpOptions cached;
    // The double quotes belong to the tag and must be sent with it.
    cached.headers = {"If-None-Match: \"qarn-assets-7\""};
    auto same = get("/api/assets/manifest?clientVersion=0.2.5", cached);
    EXPECT_EQ(same.status, 304);
    EXPECT_TRUE(same.body.empty());

    // A tag from another sequence does not match, so the full answer comes back.
    cached.headers = {"If-None-Match: \"qarn-assets-6\""};
    EXPECT_EQ(get("/api/assets/manifest?clientVersion=0.2.5", cached).status, 200);
}

TEST_F(AssetTest, MinimumClientVersion)
{
    server->admin().setMinClientVersion("0.3.0");
    struct Case {
        const char* version;
        long status;
    };
    // Versions compare number by number, not as text: 0.10 reads as 0.10.0 and passes a minimum of
    // 0.3.0 because 10 exceeds 3, while 0.2.99 fails because 2 is below 3. Malformed and empty
    // versions get 400, distinct from the 426 for a client that is too old.
    for (const Case& c : {Case{"0.2.5", 426}, Case{"0.2.99", 426}, Case{"0.3.0", 200}, Case{"1.0.0", 200},
                          Case{"0.10", 200}, Case{"abc", 400}, Case{"", 400}}) {
        auto r = get(std::string("/api/assets/manifest?clientVersion=") + c.version);
        EXPECT_EQ(r.status, c.status) << c.version;
        if (c.status == 426) {
            EXPECT_EQ(r.body, "{\"code\":\"CLIENT_UPDATE_REQUIRED\",\"requiredVersion\":\"0.3.0\"}");
        }
    }
    // An empty minimum lifts the limit, so even 0.0.1 is served.
    server->admin().setMinClientVersion("");
    EXPECT_EQ(get("/api/assets/manifest?clientVersion=0.0.1").status, 200);
}

TEST_F(AssetTest, FilesByPathStayInsideTheContentFolder)
{
    auto r = get("/assets/objects/ab/pkg.bin");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, package);
    EXPECT_EQ(get("/packs/pack1.qpk").body, "QARNPACK1 tiny");
    // Relative to the manifest address: the same files under the manifest's folder.
    EXPECT_EQ(get("/api/assets/packs/pack1.qpk").body, "QARNPACK1 tiny");
    EXPECT_EQ(get("/api/assets/assets/objects/ab/pkg.bin").body, package);
    for (const char* path : {"/api/assets/../packs/pack1.qpk", "/api/assets/", "/api/other/packs/pack1.qpk"})
        EXPECT_EQ(get(path).status, 404) << path;
    // Several of these name something that exists: the manifest one level up, the link's target, a
    // directory, and pkg.bin behind a doubled slash. They must still answer 404, so existence on
    // disk is not enough for a path to be served.
    for (const char* path :
         {"/assets/missing.bin", "/assets/../manifest.signed.json", "/assets/%2e%2e/%2e%2e/etc/passwd",
          "/assets/escape.bin", "/assets/objects/", "/assets//objects/ab/pkg.bin"}) {
        EXPECT_EQ(get(path).status, 404) << path;
    }
}

TEST_F(AssetTest, InjectedFaultsPerPath)
{
    const std::string path = "/assets/objects/ab/pkg.bin";
    // The fault is taken by value, so setting times leaves the caller's copy alone. One use per
    // arming keeps a fault from reaching the next step.
    auto arm = [&](AssetFault fault) {
        fault.times = 1;
        server->admin().setAssetFault(path, fault);
    };

    AssetFault notFound;
    notFound.status = 404;
    arm(notFound);
    EXPECT_EQ(get(path).status, 404);
    EXPECT_EQ(get(path).status, 200); // used up

    AssetFault unavailable;
    unavailable.status = 503;
    arm(unavailable);
    EXPECT_EQ(get(path).status, 503);

    AssetFault truncate;
    truncate.kind = AssetFaultKind::Truncate;
    truncate.afterBytes = 100;
    arm(truncate);
    auto cut = get(path);
    // The answer announces more bytes than it sends, which curl reports as a partial file while
    // keeping the 100 bytes that arrived.
    EXPECT_EQ(cut.curlCode, CURLE_PARTIAL_FILE);
    EXPECT_EQ(cut.body, package.substr(0, 100));

    AssetFault oversized;
    oversized.kind = AssetFaultKind::OversizedLength;
    arm(oversized);
    auto longer = get(path);
    EXPECT_EQ(longer.curlCode, CURLE_PARTIAL_FILE);
    // The announced length is 4000 + 1048576 = 1052576, far beyond the bytes that exist, so the
    // transfer again ends as partial.
    EXPECT_EQ(longer.headers["content-length"], std::to_string(package.size() + (1 << 20)));

    AssetFault flip;
    flip.kind = AssetFaultKind::BitFlip;
    flip.offset = 10;
    arm(flip);
    auto flipped = get(path);
    EXPECT_EQ(flipped.status, 200);
    ASSERT_EQ(flipped.body.size(), package.size());
    // Byte 10 of the package is 'K' (0x4B), and flipping its lowest bit gives 'J' (0x4A). Status
    // and size stay normal, so only a look at the content reveals the damage.
    EXPECT_EQ(flipped.body[10], static_cast<char>(package[10] ^ 1));
    EXPECT_EQ(flipped.body.substr(11), package.substr(11));

    AssetFault redirect;
    redirect.kind = AssetFaultKind::Redirect;
    arm(redirect);
    HttpOptions follow;
    follow.followRedirects = true;
    auto followed = get(path, follow);
    EXPECT_EQ(followed.status, 200);
    EXPECT_EQ(followed.body, package);
    // With an explicit location and a client that does not follow, the redirect itself becomes
    // visible.
    redirect.location = "/packs/pack1.qpk";
    arm(redirect);
    auto moved = get(path);
    EXPECT_EQ(moved.status, 302);
    EXPECT_EQ(moved.headers["location"], "/packs/pack1.qpk");

    AssetFault stall;
    stall.kind = AssetFaultKind::Stall;
    stall.afterBytes = 10;
    arm(stall);
    HttpOptions impatient;
    // The server goes quiet after 10 bytes, so the client's own 400 ms limit ends the request;
    // what came before it stays in the body.
    impatient.timeoutMs = 400;
    auto stalled = get(path, impatient);
    EXPECT_EQ(stalled.curlCode, CURLE_OPERATION_TIMEDOUT);
    EXPECT_EQ(stalled.body, package.substr(0, 10));

    AssetFault slow;
    slow.kind = AssetFaultKind::Slow;
    slow.bytesPerSecond = 10000; // 4000 bytes in about 0.4 s
    arm(slow);
    const auto start = std::chrono::steady_clock::now();
    auto trickled = get(path);
    // The bound sits below the expected 0.4 s to leave room for pacing, and there is no upper
    // bound that a busy machine could break.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_EQ(trickled.body, package);

    // Over the admin endpoint, and on the manifest path too.
    HttpOptions post;
    post.method = "POST";
    post.headers.push_back(server->adminHeader());
    post.body = "{\"path\":\"/api/assets/manifest\",\"kind\":\"status\",\"status\":500,\"times\":1}";
    EXPECT_EQ(httpRequest(server->baseUrl() + "/admin/faults/asset", post).status, 200);
    // The fault was armed on the bare path, yet it applies to a request with a query string.
    EXPECT_EQ(get("/api/assets/manifest?clientVersion=0.2.5").status, 500);
    post.body = "{\"path\":\"/x\",\"kind\":\"teleport\"}";
    EXPECT_EQ(httpRequest(server->baseUrl() + "/admin/faults/asset", post).status, 400);
}

TEST(AssetVersions, ParseAndEnvelopeSequence)
{
    using server::AssetService;
    EXPECT_EQ(AssetService::parseVersion("0.2.5"), (std::array<uint32_t, 3>{0, 2, 5}));
    EXPECT_EQ(AssetService::parseVersion("3"), (std::array<uint32_t, 3>{3, 0, 0}));
    // The last entry would fit in a uint32_t, whose maximum is 4294967295, but is still refused:
    // the parser's limit is tighter than its result type.
    for (const char* bad : {"", ".", "1..2", "1.2.3.4", "1.a", "-1.0.0", "1.2.", "1234567890.0.0"})
        EXPECT_FALSE(AssetService::parseVersion(bad)) << bad;
    EXPECT_FALSE(AssetService::envelopeSequence("{\"payload\":\"" + base64("{\"sequence\":-1}") + "\"}"));
    EXPECT_FALSE(AssetService::envelopeSequence("not json"));
    // The largest 64-bit unsigned value must survive exactly; reading it as a signed integer or a
    // double would lose it.
    EXPECT_EQ(AssetService::envelopeSequence("{\"payload\":\"" + base64("{\"sequence\":18446744073709551615}") + "\"}"),
              18446744073709551615ull);
}

TEST(AssetWithoutContent, ManifestIsNotFound)
{
    // Default options name no content folder. The server must still start, and answer asset
    // requests with 404.
    StandInServer server;
    ASSERT_TRUE(server.start());
    EXPECT_EQ(httpRequest(server.baseUrl() + "/api/assets/manifest?clientVersion=0.2.5", HttpOptions{}).status, 404);
    EXPECT_EQ(httpRequest(server.baseUrl() + "/assets/a.bin", HttpOptions{}).status, 404);
}

} // namespace
} // namespace qarn::test
