/*
 * Checks how asset containers are read and how a parsed bundle becomes a materialized asset.
 * Containers come either from the tool's writer, for round trips, or from `raw` and `fileHeader`,
 * which assemble them by hand so that a single field can be wrong. `parseError` reduces a parse to
 * "ok" or its message, which lets the tamper and size tests compare plain strings. The last test
 * starts from a bundle built in memory and covers identity matching, lookup by role and name, and
 * refusal of duplicates.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include "AssetBinWriter.h"
#include "ToolCrypto.h"
#include "assets/AssetBin.h"
#include "assets/MaterializedAsset.h"
#include "platform/ByteOrder.h"

using namespace qarn::assets;

namespace {
// The key is 25 bytes long, which is why the byte-wise scrambling in these tests indexes it with
// `i % 25`.
const std::array<uint8_t, 25> kScrambleKey = compiledPackageScrambleKey();

std::vector<uint8_t> bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Repeatable content: 1, 32, 63 and so on, modulo 256. The pattern repeats only after 256 bytes,
// out of step with the 25-byte key, so a shifted key or offset shows up as a mismatch.
std::vector<uint8_t> sample(size_t n)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>(i * 31 + 1);
    return v;
}

// A container from a raw header text and raw (already scrambled or not) payload bytes.
std::vector<uint8_t> raw(const std::string& header, const std::vector<uint8_t>& payload, bool scramble = true)
{
    // The magic takes ten bytes including its closing zero, and the little-endian header length
    // takes four, so the header text starts at offset 14.
    std::vector<uint8_t> out = {'A', 'S', 'S', 'E', 'T', 'B', 'I', 'N', '1', 0};
    cocos2d::ext::appendLe32(out, static_cast<uint32_t>(header.size()));
    out.insert(out.end(), header.begin(), header.end());
    // The key index runs over the whole payload and does not restart at file boundaries. This
    // suits a single file; tests with several files scramble each one themselves and pass
    // `scramble` as false.
    for (size_t i = 0; i < payload.size(); ++i)
        out.push_back(scramble ? payload[i] ^ kScrambleKey[i % 25] : payload[i]);
    return out;
}

std::string fileHeader(const std::string& files)
{
    return "{\"version\":2,\"encoding\":\"xor\",\"id\":\"b\",\"kind\":\"k\",\"sourceGroup\":\"\",\"files\":[" + files +
        "]}";
}

std::string parseError(const std::vector<uint8_t>& container)
{
    AssetBinBundle bundle;
    // A marker value: a failed parse has to leave the caller's bundle as it was, which is checked
    // on every failing path below.
    bundle.id = "untouched";
    std::string error;
    if (AssetBin::parse(container.data(), container.size(), &bundle, &error))
        return "ok";
    EXPECT_EQ(bundle.id, "untouched");
    return error;
}
} // namespace

TEST(AssetBin, ToolContainerRoundTripsWithAndWithoutGzip)
{
    qarn::tools::AssetBinSpec spec;
    spec.id = "pet12";
    spec.kind = "pet";
    spec.sourceGroup = "pets";
    // The four files cover a gzip-compressed one, an empty one and two with an empty role. The
    // repeated empty role has to parse, because it does not count as a duplicate.
    spec.files = {{"rig.xml", "xml", "text/xml", bytes("<skeleton/>"), false},
                  {"atlas.png", "atlas", "image/png", sample(100000), true},
                  {"empty.bin", "", "application/octet-stream", {}, false},
                  {"notes.txt", "", "text/plain", sample(60), false}};
    // Both container versions must give back the same identity and the same original bytes, with
    // the gzip file already inflated.
    for (int version : {1, 2}) {
        spec.version = version;
        std::vector<uint8_t> container;
        std::string error;
        ASSERT_TRUE(spec.write(kScrambleKey, &container, &error)) << error;
        AssetBinBundle bundle;
        ASSERT_TRUE(AssetBin::parse(container.data(), container.size(), &bundle, &error)) << error;
        EXPECT_EQ(bundle.id, "pet12");
        EXPECT_EQ(bundle.kind, "pet");
        EXPECT_EQ(bundle.sourceGroup, "pets");
        // Fatal on a mismatch, because the loop below indexes four files.
        ASSERT_EQ(bundle.files.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(bundle.files[i].name, spec.files[i].name);
            EXPECT_EQ(bundle.files[i].role, spec.files[i].role);
            EXPECT_EQ(bundle.files[i].mimeType, spec.files[i].mimeType);
            EXPECT_EQ(bundle.files[i].bytes, spec.files[i].bytes) << spec.files[i].name;
        }
    }
}

TEST(AssetBin, ScrambleKeyRestartsForEveryFile)
{
    // 40 is not a multiple of 25. If the key ran on across files, the second one would start at
    // key byte 40 % 25 = 15 instead of 0 and come out wrong.
    const auto a = sample(40);
    const auto b = sample(30);
    auto payload = a;
    payload.insert(payload.end(), b.begin(), b.end());
    std::vector<uint8_t> scrambled;
    for (size_t i = 0; i < a.size(); ++i)
        scrambled.push_back(a[i] ^ kScrambleKey[i % 25]);
    for (size_t i = 0; i < b.size(); ++i)
        scrambled.push_back(b[i] ^ kScrambleKey[i % 25]);
    // Already scrambled file by file above, so `raw` must not apply the key again.
    const auto container = raw(fileHeader("{\"size\":40,\"name\":\"a\",\"role\":\"\",\"mimeType\":\"\"},"
                                          "{\"size\":30,\"name\":\"b\",\"role\":\"\",\"mimeType\":\"\"}"),
                               scrambled, false);
    AssetBinBundle bundle;
    std::string error;
    ASSERT_TRUE(AssetBin::parse(container.data(), container.size(), &bundle, &error)) << error;
    EXPECT_EQ(bundle.files[0].bytes, a);
    EXPECT_EQ(bundle.files[1].bytes, b);
}

// The unscramble goes eight bytes at a time in steps of 204,800 bytes: lengths around the word, key
// and step sizes, after payloads that start at odd offsets, must give what a byte-wise pass gives.
TEST(AssetBin, UnscrambleMatchesByteWiseAtOddLengthsAndOffsets)
{
    // 200 is the first length at which the 8-byte word and the 25-byte key end together, and
    // 204,800 is 1,024 times that. The last entry is two full steps plus 13 bytes, which leaves
    // one whole word and five single bytes at the end.
    const size_t lengths[] = {1, 7, 8, 9, 24, 25, 26, 199, 200, 201, 207, 1000, 204799, 204800, 204801, 409613};
    // The padding has two effects: it moves the first payload and it lengthens every file. With
    // padding 3 the file listed as 7 holds 10 bytes.
    for (size_t padding : {0, 1, 3}) {
        std::vector<uint8_t> scrambled;
        std::string files;
        size_t total = 0;
        for (size_t n : lengths) {
            const auto plain = sample(n + padding);
            for (size_t i = 0; i < plain.size(); ++i)
                scrambled.push_back(plain[i] ^ kScrambleKey[i % 25]);
            files += std::string(files.empty() ? "" : ",") + "{\"size\":" + std::to_string(plain.size()) +
                ",\"name\":\"f" + std::to_string(n) + "\",\"role\":\"\",\"mimeType\":\"\"}";
            total += plain.size();
        }
        // Spaces in the metadata move where the first payload starts.
        const auto container = raw(fileHeader(files) + std::string(padding, ' '), scrambled, false);
        // Confirms the layout before parsing: 14 bytes of magic and length, the metadata with its
        // padding, then the payloads with nothing between them.
        ASSERT_EQ(container.size(), 14 + fileHeader(files).size() + padding + total);
        AssetBinBundle bundle;
        std::string error;
        ASSERT_TRUE(AssetBin::parse(container.data(), container.size(), &bundle, &error)) << error;
        ASSERT_EQ(bundle.files.size(), std::size(lengths));
        for (size_t k = 0; k < std::size(lengths); ++k)
            EXPECT_EQ(bundle.files[k].bytes, sample(lengths[k] + padding))
                << "length " << lengths[k] + padding << ", padding " << padding;
    }
}

TEST(AssetBin, TamperTable)
{
    const auto content = sample(3000);
    const auto gz = qarn::tools::gzipBytes(content.data(), content.size());
    const std::string gzSize = std::to_string(gz.size());
    // `extra` is appended inside the file's JSON object and therefore has to begin with a comma.
    // The payload is the same valid gzip stream in each of these cases, so only the added fields
    // decide the outcome.
    auto gzFile = [&](const std::string& extra) {
        return fileHeader("{\"size\":" + gzSize + ",\"name\":\"g.bin\",\"role\":\"main\",\"mimeType\":\"x\"" + extra +
                          "}");
    };
    const std::string one = "{\"size\":3,\"name\":\"a.txt\",\"role\":\"\",\"mimeType\":\"t\"}";
    const std::string meta = "AssetBin metadata is unsupported or malformed.";

    auto badMagic = raw(fileHeader(one), bytes("abc"));
    // Replaces the zero that closes the magic.
    badMagic[9] = '2';
    auto hugeLength = raw(fileHeader(one), bytes("abc"));
    // Byte 13 is the highest byte of the little-endian length, so the declared metadata runs to
    // about two billion bytes, far beyond the container.
    hugeLength[13] = 0x7F;
    auto zeroLength = raw(fileHeader(one), bytes("abc"));
    zeroLength[10] = zeroLength[11] = zeroLength[12] = zeroLength[13] = 0;
    auto trailing = raw(fileHeader(one), bytes("abc"));
    trailing.push_back(0);
    // The shortest container that holds a full length field. It declares one byte of metadata and
    // ends there, while the 13-byte case in the table stops before the length is complete.
    std::vector<uint8_t> fourteen = {'A', 'S', 'S', 'E', 'T', 'B', 'I', 'N', '1', 0, 1, 0, 0, 0};

    // Each message names the first check that fails. Version 1.0 is refused although it equals 1,
    // because the number has to be an integer. An original size of 2999 or 3001 fails on either
    // side of the true 3000, and 9223372036854775808 is one more than a signed 64-bit value can
    // hold. With compression "none" the gzip bytes are accepted as ordinary content.
    const std::pair<std::vector<uint8_t>, std::string> cases[] = {
        {raw(fileHeader(one), bytes("abc")), "ok"},
        {std::vector<uint8_t>(13, 'A'), "AssetBin is empty or truncated."},
        {badMagic, "AssetBin magic ASSETBIN1 is invalid."},
        {fourteen, "AssetBin metadata length is invalid."},
        {hugeLength, "AssetBin metadata length is invalid."},
        {zeroLength, "AssetBin metadata length is invalid."},
        {raw("{not json", {}), meta},
        {raw("[]", {}), meta},
        {raw("{\"version\":3,\"encoding\":\"xor\",\"files\":[]}", {}), meta},
        {raw("{\"version\":1.0,\"encoding\":\"xor\",\"files\":[]}", {}), meta},
        {raw("{\"version\":1,\"encoding\":\"none\",\"files\":[]}", {}), meta},
        {raw("{\"version\":1,\"encoding\":\"xor\",\"files\":{}}", {}), meta},
        {raw("{\"version\":1,\"encoding\":\"xor\",\"id\":\"a\",\"kind\":\"k\",\"files\":[]}", {}),
         "AssetBin identity metadata is missing."},
        {raw(fileHeader("{\"name\":\"a\",\"role\":\"\",\"mimeType\":\"\"}"), {}),
         "AssetBin contains malformed file metadata."},
        {raw(fileHeader("{\"size\":-1,\"name\":\"a\",\"role\":\"\",\"mimeType\":\"\"}"), {}),
         "AssetBin contains malformed file metadata."},
        {raw(fileHeader("7"), {}), "AssetBin contains malformed file metadata."},
        {raw(fileHeader("{\"size\":0,\"name\":\"a/b\",\"role\":\"\",\"mimeType\":\"\"}"), {}),
         "AssetBin contains an unsafe file name."},
        {raw(fileHeader("{\"size\":0,\"name\":\"..\",\"role\":\"\",\"mimeType\":\"\"}"), {}),
         "AssetBin contains an unsafe file name."},
        {raw(fileHeader("{\"size\":0,\"name\":\"c:x\",\"role\":\"\",\"mimeType\":\"\"}"), {}),
         "AssetBin contains an unsafe file name."},
        {raw(fileHeader("{\"size\":0,\"name\":\"a\",\"mimeType\":\"\"}"), {}),
         "AssetBin contains an unsafe file name."},
        {raw(fileHeader(one), bytes("ab")), "AssetBin payload is truncated: a.txt"},
        {trailing, "AssetBin has unexpected trailing bytes."},
        {raw(gzFile(",\"compression\":1"), gz), "AssetBin contains invalid compression metadata: g.bin"},
        {raw(gzFile(",\"compression\":\"GZIP\",\"originalSize\":3000"), gz), "Unsupported AssetBin compression: GZIP"},
        {raw(gzFile(",\"compression\":\"gzip\""), gz), "AssetBin is missing original gzip size: g.bin"},
        {raw(gzFile(",\"compression\":\"gzip\",\"originalSize\":\"3000\""), gz),
         "AssetBin is missing original gzip size: g.bin"},
        {raw(gzFile(",\"compression\":\"gzip\",\"originalSize\":0"), gz), "AssetBin gzip size is invalid: g.bin"},
        {raw(gzFile(",\"compression\":\"gzip\",\"originalSize\":9223372036854775808"), gz),
         "AssetBin gzip size is invalid: g.bin"},
        {raw(gzFile(",\"compression\":\"gzip\",\"originalSize\":2999"), gz), "Cannot decompress AssetBin file: g.bin"},
        {raw(gzFile(",\"compression\":\"gzip\",\"originalSize\":3001"), gz), "Cannot decompress AssetBin file: g.bin"},
        {raw(gzFile(",\"compression\":\"gzip\",\"originalSize\":3000"), gz), "ok"},
        {raw(gzFile(",\"compression\":\"none\""), gz), "ok"},
    };
    // The container's bytes are printed on failure, since its readable header identifies the case.
    for (const auto& [container, want] : cases)
        EXPECT_EQ(parseError(container), want) << std::string(container.begin(), container.end());
}

TEST(AssetBin, DeclaredGzipSizeIsBoundedAndNeverTrusted)
{
    // 256 MiB is allowed as a declaration; one byte more is refused before any inflation.
    const std::vector<uint8_t> zeros(1u << 20, 0);
    // A mebibyte of zeros compresses to a very small stream, so the declared size can be varied
    // widely around the true 1,048,576 bytes at little cost.
    const auto gz = qarn::tools::gzipBytes(zeros.data(), zeros.size());
    auto container = [&](uint64_t declared) {
        return raw(
            fileHeader("{\"size\":" + std::to_string(gz.size()) +
                       ",\"name\":\"z\",\"role\":\"\",\"mimeType\":\"\",\"compression\":\"gzip\",\"originalSize\":" +
                       std::to_string(declared) + "}"),
            gz);
    };
    EXPECT_EQ(parseError(container(AssetBin::kMaxOriginalSize + 1)), "AssetBin gzip size is invalid: z");
    // The largest signed 64-bit value still fits the type, so here it is the bound that refuses it
    // and not the number's range.
    EXPECT_EQ(parseError(container(9223372036854775807ull)), "AssetBin gzip size is invalid: z");
    // Declared at the bound but the data is far smaller: fails without holding 256 MiB.
    EXPECT_EQ(parseError(container(AssetBin::kMaxOriginalSize)), "Cannot decompress AssetBin file: z");
    // A stream that inflates past its declaration stops at the declared size.
    EXPECT_EQ(parseError(container(4096)), "Cannot decompress AssetBin file: z");
    // The same container with the true size parses, which shows that the failures above come from
    // the declaration alone.
    EXPECT_EQ(parseError(container(zeros.size())), "ok");
}

TEST(MaterializedAsset, IdentityAndDuplicates)
{
    AssetManifestItem item;
    item.id = "img1";
    item.bundleId = "img1";
    item.type = "image";
    item.kind = "image";
    item.logicalPath = "/assets/img1.bin";
    // The item has no source group yet, so the bundle's "any" is accepted; an empty group on the
    // item places no demand on the bundle.
    AssetBinBundle bundle{"img1", "image", "any", {}};
    EXPECT_TRUE(MaterializedAsset::identityMatches(item, bundle));
    // Once the item names a group, the bundle's has to equal it.
    item.sourceGroup = "ui";
    EXPECT_FALSE(MaterializedAsset::identityMatches(item, bundle));
    bundle.sourceGroup = "ui";
    EXPECT_TRUE(MaterializedAsset::identityMatches(item, bundle));
    // Emptying the bundle id and kind does not break the match. An empty kind is still no
    // wildcard: the item's type is "image", and the bundle's "Image" is refused below, so letter
    // case counts.
    item.bundleId.clear();
    item.kind.clear();
    EXPECT_TRUE(MaterializedAsset::identityMatches(item, bundle));
    bundle.kind = "Image";
    EXPECT_FALSE(MaterializedAsset::identityMatches(item, bundle));
    bundle.kind = "image";

    // One file has a role, two have none, and the last has no bytes. Files without a role can be
    // found by name only, so `roles` ends with one entry, and an empty file still counts as
    // present.
    bundle.files = {{"a.png", "main", "image/png", bytes("A")}, {"b.txt", "", "t", bytes("B")}, {"c.txt", "", "t", {}}};
    MaterializedAsset asset;
    std::string error;
    ASSERT_TRUE(MaterializedAsset::fromBundle(item, bundle, "AssetBin contains a duplicate file name: ",
                                              "AssetBin contains a duplicate file role: ", &asset, &error));
    EXPECT_EQ(asset.assetId, "img1");
    EXPECT_EQ(asset.logicalPath, "/assets/img1.bin");
    EXPECT_EQ(asset.sourceGroup, "ui");
    // Fatal on null, because the next line dereferences the result.
    ASSERT_NE(asset.fileForRole("main"), nullptr);
    EXPECT_EQ(asset.fileForRole("main")->bytes, bytes("A"));
    EXPECT_EQ(asset.fileForRole(""), nullptr);
    EXPECT_EQ(asset.fileForRole("atlas"), nullptr);
    EXPECT_NE(asset.fileNamed("c.txt"), nullptr);
    EXPECT_EQ(asset.roles.size(), 1u);

    // Each duplicate case changes a copy, so the role and the name are tested separately. The
    // error is the caller's prefix followed by the repeated value, which is how the bootstrap path
    // gets its own wording from the same function.
    auto dupRole = bundle;
    dupRole.files[1].role = "main";
    MaterializedAsset kept;
    kept.assetId = "kept";
    EXPECT_FALSE(MaterializedAsset::fromBundle(item, dupRole, "Bootstrap AssetBin contains a duplicate file name: ",
                                               "Bootstrap AssetBin contains a duplicate file role: ", &kept, &error));
    EXPECT_EQ(error, "Bootstrap AssetBin contains a duplicate file role: main");
    auto dupName = bundle;
    dupName.files[2].name = "a.png";
    EXPECT_FALSE(MaterializedAsset::fromBundle(item, dupName, "AssetBin contains a duplicate file name: ",
                                               "AssetBin contains a duplicate file role: ", &kept, &error));
    EXPECT_EQ(error, "AssetBin contains a duplicate file name: a.png");
    // Checked after both refusals: neither may have replaced the asset passed in.
    EXPECT_EQ(kept.assetId, "kept");
}
