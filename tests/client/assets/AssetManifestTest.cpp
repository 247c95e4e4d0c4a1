/*
 * Exercises how manifest text becomes an AssetManifest: the defaults filled in, lookup by path,
 * the exact message for refused input, and the two static string helpers. The builders at the top
 * splice raw JSON, so a case can carry a malformed member; their results nest, with items placed
 * inside the document and packs in its tail. One helper runs a parse and reduces it to a single
 * string, which lets the tables compare success and failure alike. The tests share nothing but the
 * constant hash text.
 */
#include <gtest/gtest.h>

#include "ManifestWriter.h"
#include "assets/AssetManifest.h"

using qarn::assets::AssetManifest;

namespace {
const std::string kHash(64, 'a');

// Holds the five fields given for an ordinary item and no bundleId or kind. The extra text is
// spliced in before the closing brace, so it must bring its own leading comma.
std::string item(const std::string& extra = "")
{
    return "{\"id\":\"img1\",\"scope\":\"global\",\"type\":\"image\",\"url\":\"p/img1.bin\",\"encryption\":\"xor\"" +
        extra + "}";
}

// The assets text lands between the brackets unchanged, so doc("3") gives an array holding a bare
// number. The rest follows the array and, like an item's extra text, has to start with a comma.
std::string doc(const std::string& assets, const std::string& rest = "")
{
    return "{\"sequence\":3,\"version\":\"r1\",\"assets\":[" + assets + "]" + rest + "}";
}

// The assetCount is fixed at 2. A member list with one hash therefore fails on its length, while a
// list of two gets as far as the check of the hashes themselves.
std::string pack(const std::string& extra = "", const std::string& hash = kHash)
{
    return "{\"type\":\"ui\",\"format\":\"qarn-pack-v1\",\"url\":\"packs/ui.bin\",\"hash\":\"" + hash +
        "\",\"size\":10,\"assetCount\":2" + extra + "}";
}

// The error is taken by value and seeds the parser's error string, which shows whether a text
// already there survives the call. A successful parse gives "ok", whatever the string holds.
std::string parseError(const std::string& text, std::string error = "")
{
    AssetManifest out;
    out.version = "untouched";
    const bool ok = AssetManifest::parse(text, &out, &error);
    if (!ok) {
        // A refused parse must leave the caller's manifest as it was, and this is checked for each
        // failing text that passes through here.
        EXPECT_EQ(out.version, "untouched");
    }
    return ok ? "ok" : error;
}
} // namespace

TEST(AssetManifest, ToolManifestParsesWithDefaults)
{
    qarn::tools::ManifestSpec spec;
    spec.sequence = 7;
    spec.version = "2026.1";
    qarn::tools::ManifestSpec::Item a;
    a.id = "img90100";
    a.type = "image";
    a.logicalPath = "/assets/imgs/img90100.bin";
    a.url = "objects/img90100.bin";
    // An item's upper-case hash comes back as written, unlike the pack member hashes below, which
    // come back in lower case.
    a.hash = std::string(64, 'C');
    a.size = 123;
    a.files = {{"img.png", "main", "image/png", 100}};
    qarn::tools::ManifestSpec::Item b = a;
    b.id = "img2";
    b.bundleId = "bundle2";
    b.kind = "sprite";
    b.sourceGroup = "ui";
    // Differs from the first item's path in case only, so both normalise to one lookup key
    // although the ids differ.
    b.logicalPath = "/ASSETS/IMGS/IMG90100.BIN";
    b.encryption = "aes-256-gcm-hkdf-sha256";
    spec.assets = {a, b};
    qarn::tools::ManifestSpec::Pack p;
    p.type = "ui";
    p.url = "packs/ui.bin";
    p.hash = kHash;
    p.size = 99;
    p.assetCount = 2;
    p.assetHashes = std::vector<std::string>{std::string(64, 'B'), std::string(64, 'c')};
    spec.packs = {p};

    AssetManifest m;
    std::string error;
    ASSERT_TRUE(AssetManifest::parse(spec.toJson(), &m, &error)) << error;
    EXPECT_EQ(m.sequence, 7u);
    EXPECT_EQ(m.version, "2026.1");
    ASSERT_EQ(m.assets.size(), 2u);
    // The first item sets neither bundleId nor kind, so they are taken from its id and its type.
    // The second sets both and keeps its own bundle.
    EXPECT_EQ(m.assets[0].bundleId, "img90100");
    EXPECT_EQ(m.assets[0].kind, "image");
    EXPECT_EQ(m.assets[0].hash, std::string(64, 'C'));
    EXPECT_EQ(m.assets[0].files[0].mimeType, "image/png");
    EXPECT_EQ(m.assets[1].bundleId, "bundle2");
    EXPECT_EQ(m.assets[1].sourceGroup, "ui");
    ASSERT_EQ(m.packs.size(), 1u);
    EXPECT_EQ(m.packs[0].assetHashes[0], std::string(64, 'b'));

    // The earlier of two items with the same normalised path wins.
    const auto* found = m.findByLogicalPath("Assets\\Imgs\\Img90100.bin?v=3");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->id, "img90100");
    // Compares pointers, not contents: another spelling of the path must lead to the very same
    // item.
    EXPECT_EQ(m.findByLogicalPath("assets/imgs/img90100.bin#x"), found);
    EXPECT_EQ(m.findByLogicalPath("/assets/imgs/other.bin"), nullptr);

    // A copy carries its own index, and a changed item count rebuilds it.
    AssetManifest copy = m;
    // The count drops from two to one, and the path that used to find img90100 must now find img2,
    // the only item left.
    copy.assets.erase(copy.assets.begin());
    ASSERT_NE(copy.findByLogicalPath("/assets/imgs/img90100.bin"), nullptr);
    EXPECT_EQ(copy.findByLogicalPath("/assets/imgs/img90100.bin")->id, "img2");
}

TEST(AssetManifest, EmptyManifestAndSequence)
{
    AssetManifest m;
    std::string error;
    ASSERT_TRUE(AssetManifest::parse("{\"version\":\"v\",\"assets\":[]}", &m, &error));
    // An absent sequence reads as 0 and is no error, while a negative or fractional one is refused
    // in the table below.
    EXPECT_EQ(m.sequence, 0u);
    EXPECT_EQ(m.findByLogicalPath("/a"), nullptr);
    EXPECT_EQ(m.findByLogicalPath(""), nullptr);
}

TEST(AssetManifest, ErrorTextTable)
{
    const std::string missing = "Asset manifest field is missing or invalid: ";
    // Each row passes the checks that come before the one it names. An item with only an id is
    // reported for its scope, the first of its absent fields. A pack hash of 63 characters makes
    // the pack invalid, while 64 characters with a "z" among them gets the hash message. The list
    // pairing 64 "a" with 64 "A" fails because both are one hash once lowered. The last row is
    // accepted despite its upper-case hash and a size of -4.
    const std::pair<std::string, std::string> cases[] = {
        {"", "Asset manifest is not valid JSON."},
        {"[]", "Asset manifest is not valid JSON."},
        {"{\"version\":", "Asset manifest is not valid JSON."},
        {"{\"sequence\":-1,\"version\":\"v\",\"assets\":[]}", "Asset manifest sequence is invalid."},
        {"{\"sequence\":1.5,\"version\":\"v\",\"assets\":[]}", "Asset manifest sequence is invalid."},
        {"{\"assets\":[]}", missing + "version"},
        {"{\"version\":\"\",\"assets\":[]}", missing + "version"},
        {"{\"version\":\"../up\",\"assets\":[]}", "Asset manifest version is not a safe storage name."},
        {"{\"version\":\"v\"}", missing + "assets"},
        {"{\"version\":\"v\",\"assets\":{}}", missing + "assets"},
        {doc("3"), "Asset manifest contains a non-object item."},
        {doc("{\"id\":\"a\"}"), missing + "scope"},
        {doc("{\"id\":\"a\",\"scope\":\"\",\"type\":\"t\",\"url\":\"u\",\"encryption\":\"xor\"}"), missing + "scope"},
        {doc("{\"id\":\"a\",\"scope\":\"s\",\"type\":\"t\",\"url\":\"u\",\"encryption\":7}"), missing + "encryption"},
        {doc(item(",\"bundleId\":\"\"")), "Asset identity contains an unsafe component: img1"},
        {doc(item(",\"kind\":\"a/b\"")), "Asset identity contains an unsafe component: img1"},
        {doc(item(",\"sourceGroup\":\"..\"")), "Asset identity contains an unsafe component: img1"},
        {doc("{\"id\":\"a "
             "b\",\"scope\":\"s\",\"type\":\"t\",\"url\":\"u\",\"encryption\":\"xor\",\"bundleId\":\"ok\"}"),
         "Asset id/type contains an unsafe path character: a b"},
        {doc(item(",\"hash\":\"" + std::string(63, 'a') + "\"")),
         "Asset SHA-256 must contain exactly 64 hex characters: img1"},
        {doc(item(",\"sourceHash\":\"" + std::string(63, 'a') + "g\"")),
         "Asset SHA-256 contains a non-hex character: img1"},
        {doc(item(",\"files\":{}")), "Asset manifest files field is invalid: img1"},
        {doc(item(",\"files\":[{\"name\":\"a\",\"role\":\"main\",\"mimeType\":\"x\"}]")),
         "Asset manifest file metadata is invalid: img1"},
        {doc(item(",\"files\":[{\"name\":\"a\",\"mimeType\":\"x\",\"size\":1}]")), missing + "role"},
        {doc(item(",\"files\":[1]")), "Asset manifest file metadata is invalid: img1"},
        {doc(item(), ",\"packs\":{}"), "Asset manifest packs field is invalid."},
        {doc(item(), ",\"packs\":[1]"), "Asset manifest contains an invalid transport pack."},
        {doc(item(), ",\"packs\":[{\"type\":\"ui\",\"format\":\"qarn-pack-v1\",\"hash\":\"" + kHash + "\"}]"),
         missing + "url"},
        {doc(item(),
             ",\"packs\":[{\"type\":\"ui\",\"format\":\"qarn-pack-v1\",\"url\":\"u\",\"hash\":\"" + kHash +
                 "\",\"size\":-1,\"assetCount\":0}]"),
         "Asset manifest contains an invalid transport pack."},
        {doc(item(),
             ",\"packs\":[{\"type\":\"ui\",\"format\":\"qarn-pack-v2\",\"url\":\"u\",\"hash\":\"" + kHash +
                 "\",\"size\":1,\"assetCount\":0}]"),
         "Asset manifest contains an invalid transport pack."},
        {doc(item(), ",\"packs\":[" + pack("", std::string(63, 'a')) + "]"),
         "Asset manifest contains an invalid transport pack."},
        {doc(item(), ",\"packs\":[" + pack("", std::string(63, 'a') + "z") + "]"),
         "Asset transport pack hash is invalid: ui"},
        {doc(item(), ",\"packs\":[" + pack(",\"assetHashes\":[\"" + kHash + "\"]") + "]"),
         "Asset transport pack member list is invalid: ui"},
        {doc(item(),
             ",\"packs\":[" + pack(",\"assetHashes\":[\"" + kHash + "\",\"" + std::string(64, 'A') + "\"]") + "]"),
         "Asset transport pack member hash is invalid: ui"},
        {doc(item(), ",\"packs\":[" + pack(",\"assetHashes\":[\"" + kHash + "\",3]") + "]"),
         "Asset transport pack member hash is invalid: ui"},
        {doc(item(",\"hash\":\"" + std::string(64, 'F') + "\",\"size\":-4"), ",\"packs\":[" + pack() + "]"), "ok"},
    };
    for (const auto& [text, want] : cases)
        EXPECT_EQ(parseError(text), want) << text;
}

TEST(AssetManifest, FallbackTextsGiveWayToAnEarlierText)
{
    // These three messages are written only when the caller's string is empty, so a more specific
    // text set earlier is kept.
    const std::string earlier = "caller text";
    EXPECT_EQ(parseError("{\"version\":\"a/b\",\"assets\":[]}", earlier), earlier);
    EXPECT_EQ(parseError(doc(item(",\"files\":[1]")), earlier), earlier);
    EXPECT_EQ(parseError(doc(item(), ",\"packs\":[1]"), earlier), earlier);
    // Non-fallback texts replace whatever was there.
    EXPECT_EQ(parseError("{\"version\":\"v\"}", earlier), "Asset manifest field is missing or invalid: assets");
    std::string error;
    // An empty object would also fail for its absent version, so this message shows that the null
    // output is noticed first.
    EXPECT_FALSE(AssetManifest::parse("{}", nullptr, &error));
    EXPECT_EQ(error, "Asset manifest output is null.");
}

TEST(AssetManifest, NormalisationTable)
{
    // The path is cut at the first "?" or "#", backslashes turn into slashes, letters are lowered
    // and a leading slash is added if there is none. Doubled slashes and dot segments stay:
    // "//A/./B/../c" changes in case only.
    const std::pair<const char*, const char*> cases[] = {
        {"Assets\\Imgs\\Img90100.bin?v=3", "/assets/imgs/img90100.bin"},
        {"/a.bin#frag?x", "/a.bin"},
        {"", "/"},
        {"?q", "/"},
        {"//A/./B/../c", "//a/./b/../c"},
    };
    for (const auto& [in, want] : cases)
        EXPECT_EQ(AssetManifest::normalizeLogicalPath(in), want) << in;
    // Only the exact names "." and ".." are refused for their dots, so "..." and ".a" pass. The
    // last bad entry is a letter outside ASCII, written as its two UTF-8 bytes.
    for (const char* ok : {"a", "A-b_c.9", "...", ".a"})
        EXPECT_TRUE(AssetManifest::isSafeComponent(ok)) << ok;
    for (const char* bad : {"", ".", "..", "a/b", "a\\b", "a:b", "a b", "\xC3\xA9"})
        EXPECT_FALSE(AssetManifest::isSafeComponent(bad)) << bad;
}
