/*
 * Checks SecureArchive with archives from two sources: SecureArchiveWriter for the normal round
 * trip, and craft::Archive for files with chosen wrong fields. Opening checks the header,
 * authenticates the index and then checks its entries; a payload is authenticated and decoded when
 * it is read. openError and readError follow that split, each returning the error text of its
 * stage. Damage made after build() breaks authentication or a header rule, while a field changed
 * before build() is sealed with the index and reaches the checks behind it.
 */
#include <gtest/gtest.h>

#include "ArchiveCraft.h"
#include "SecureArchiveWriter.h"
#include "ToolCrypto.h"
#include "assets/BootstrapResources.h"
#include "assets/SecureArchive.h"

using qarn::assets::ByteBuffer;
using qarn::assets::SecureArchive;

namespace {

// Writer, crafted archives and readers share this key, so a failed open comes from changed bytes,
// except where a test passes another key on purpose.
const std::array<uint8_t, 32> kKey = qarn::assets::compiledResourceMasterKey();

std::vector<uint8_t> plain(const ByteBuffer& bytes) { return {bytes.begin(), bytes.end()}; }

std::string openError(const std::vector<uint8_t>& bytes)
{
    SecureArchive archive;
    std::string error;
    EXPECT_FALSE(archive.open(bytes.data(), bytes.size(), kKey, &error));
    return error;
}

// Opening has to succeed here, so this suits faults that the header and index do not reveal, such
// as a changed payload or a wrong path.
std::string readError(const std::vector<uint8_t>& bytes, const std::string& path)
{
    SecureArchive archive;
    std::string error;
    EXPECT_TRUE(archive.open(bytes.data(), bytes.size(), kKey, &error)) << error;
    // The marker shows that a failed read leaves the caller's buffer unchanged.
    ByteBuffer out = {9};
    EXPECT_FALSE(archive.read(path, &out, &error));
    EXPECT_EQ(plain(out), std::vector<uint8_t>{9});
    return error;
}

craft::Archive twoEntries()
{
    craft::Archive a;
    a.key = kKey;
    a.records = {craft::plainRecord("network_config.json", "{\"a\":1}"), craft::plainRecord("config/vip.txt", "vip")};
    return a;
}

const char* kHeaderFault = "Secure archive header is unsupported or has invalid bounds.";
const char* kEntryFault = "Secure archive entry bounds or metadata are invalid.";

} // namespace

TEST(SecureArchive, ToolWrittenArchiveRoundTrips)
{
    qarn::tools::SecureArchiveWriter writer;
    // The content repeats every 251 bytes, which does not line up with block sizes that are powers
    // of two, so a shifted or repeated block would not compare equal.
    std::vector<uint8_t> big(300000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<uint8_t>(i % 251);
    std::string error;
    ASSERT_TRUE(writer.add("asset-content/manifest.json", craft::bytes("{}"), true, &error));
    ASSERT_TRUE(writer.add("Config\\Big.BIN", big, false, &error));
    ASSERT_TRUE(writer.add("/config/zipped.bin", big, true, &error));
    ASSERT_TRUE(writer.add("config/empty.txt", {}, false, &error));
    // This is the canonical name of Config\Big.BIN added above, so the writer refuses it and the
    // archive ends up with four entries, not five.
    EXPECT_FALSE(writer.add("CONFIG/big.bin", {}, false, &error));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(writer.write(kKey, &bytes, &error)) << error;

    SecureArchive archive;
    ASSERT_TRUE(archive.open(bytes.data(), bytes.size(), kKey, &error)) << error;
    EXPECT_EQ(archive.entryCount(), 4u);
    ByteBuffer out;
    ASSERT_TRUE(archive.read("asset-content/manifest.json", &out, &error)) << error;
    EXPECT_EQ(plain(out), craft::bytes("{}"));
    // The first two spellings lead to the same entry, and the third holds the same content added
    // with the other flag value.
    for (const char* name : {"config/big.bin", "/CONFIG\\BIG.bin", "config/zipped.bin"}) {
        ASSERT_TRUE(archive.read(name, &out, &error)) << name << ": " << error;
        EXPECT_EQ(plain(out), big) << name;
    }
    ASSERT_TRUE(archive.read("config/empty.txt", &out, &error));
    EXPECT_TRUE(out.empty());

    // The caller's buffer may go away after open.
    bytes.assign(bytes.size(), 0);
    ASSERT_TRUE(archive.read("config/big.bin", &out, &error));
    EXPECT_EQ(plain(out), big);

    std::array<uint8_t, 32> otherKey = kKey;
    otherKey[0] ^= 1;
    std::vector<uint8_t> again;
    // The first output was overwritten with zeros above, so the writer produces the archive again;
    // it can be written more than once.
    ASSERT_TRUE(writer.write(kKey, &again, &error));
    EXPECT_FALSE(archive.open(again.data(), again.size(), otherKey, &error));
    EXPECT_EQ(error, "Secure archive index authentication failed.");

    // An archive that keeps the buffer it was given reads the same, and a refused one stays empty.
    SecureArchive kept;
    ASSERT_TRUE(kept.open(ByteBuffer(again.begin(), again.end()), kKey, &error)) << error;
    ASSERT_TRUE(kept.read("config/zipped.bin", &out, &error)) << error;
    EXPECT_EQ(plain(out), big);
    ASSERT_TRUE(kept.read("config/big.bin", &out, &error)) << error;
    EXPECT_EQ(plain(out), big);
    EXPECT_FALSE(kept.open(ByteBuffer(again.begin(), again.end()), otherKey, &error));
    EXPECT_EQ(error, "Secure archive index authentication failed.");
    // This object was open with four entries before the refused call, so a failed open also drops
    // the earlier archive instead of falling back to it.
    EXPECT_EQ(kept.entryCount(), 0u);
    EXPECT_FALSE(kept.read("config/big.bin", &out, &error));
    EXPECT_EQ(error, "Secure archive resource is missing: config/big.bin");
}

TEST(SecureArchive, HeaderTamperTable)
{
    const auto good = twoEntries().build();
    struct Case {
        const char* name;
        size_t offset;
        uint8_t value;
        const char* text;
    };
    // Most header cases set the low byte of a little-endian field one off its true value: header
    // size 96 to 95, entry count 2 to 3, entry size 104 to 105, index offset 96 to 97, and index
    // length 2 * 104 = 208 to 209. The last four cases break no bounds, so authentication of the
    // index has to catch them.
    const Case cases[] = {
        {"magic", 7, '2', "Secure archive magic is invalid or truncated."},
        {"version", 8, 2, kHeaderFault},
        {"header size", 10, 95, kHeaderFault},
        {"reserved word", 13, 1, kHeaderFault},
        {"entry count", 16, 3, kHeaderFault},
        {"index entry size", 20, 105, kHeaderFault},
        {"index offset", 24, 97, kHeaderFault},
        {"index length", 32, 209, kHeaderFault},
        {"archive size", 40, 1, kHeaderFault},
        {"reserved tail", 95, 1, kHeaderFault},
        {"salt", 50, 0xEE, "Secure archive index authentication failed."},
        {"index vector", 70, 0xEE, "Secure archive index authentication failed."},
        {"index tag", 80, 0xEE, "Secure archive index authentication failed."},
        {"index ciphertext", 100, 0xEE, "Secure archive index authentication failed."},
    };
    for (const auto& c : cases) {
        auto bad = good;
        // A byte that already holds the chosen value gets the next one, so each case really
        // changes the file. A salt byte that happens to be 0xEE becomes 0xEF.
        bad[c.offset] = static_cast<uint8_t>(bad[c.offset] == c.value ? c.value + 1 : c.value);
        EXPECT_EQ(openError(bad), c.text) << c.name;
    }
    // One byte less than the 96-byte header is reported as truncated, even though the magic itself
    // is intact.
    EXPECT_EQ(openError(std::vector<uint8_t>(good.begin(), good.begin() + 95)),
              "Secure archive magic is invalid or truncated.");

    // The size field still gives the old length, so one extra byte breaks the header rule.
    auto longer = good;
    longer.push_back(0);
    EXPECT_EQ(openError(longer), kHeaderFault);

    // The size field agrees with the file, but the payloads stop short of its end.
    auto a = twoEntries();
    // Raises the stored size by one to match the byte appended below, which gets the file past the
    // size check and on to the payload check.
    a.sizeDelta = 1;
    auto padded = a.build();
    padded.push_back(0);
    EXPECT_EQ(openError(padded), "Secure archive has trailing or missing payload bytes.");

    SecureArchive empty;
    std::string error;
    EXPECT_FALSE(empty.open(nullptr, 0, kKey, &error));
    ByteBuffer out;
    // After the refused open the lookup finds no entries, so the reader gives the ordinary missing
    // text and no separate error for a closed archive.
    EXPECT_FALSE(empty.read("network_config.json", &out, &error));
    EXPECT_EQ(error, "Secure archive resource is missing: network_config.json");
}

TEST(SecureArchive, RecordTamperTable)
{
    struct Case {
        const char* name;
        // Lambdas without captures convert to this plain function pointer, so a case cannot depend
        // on local variables.
        void (*change)(craft::Archive&);
        const char* text;
    };
    // The changes are made before build(), so the index is sealed with the wrong values and
    // authenticates; the entry checks have to find them. In the last case the path differs from
    // the first record's by letter case alone, and the hash is taken from the canonical lower-case
    // form.
    const Case cases[] = {
        {"reserved byte", [](craft::Archive& a) { a.records[0].reservedByte = 1; }, kEntryFault},
        {"tail reserved byte", [](craft::Archive& a) { a.records[1].tailReservedByte = 1; }, kEntryFault},
        {"compression 2", [](craft::Archive& a) { a.records[0].compression = 2; }, kEntryFault},
        {"decoded size past 256 MiB", [](craft::Archive& a) { a.records[0].decodedSize = 268435457; }, kEntryFault},
        {"encoded size differs", [](craft::Archive& a) { a.records[1].encodedDelta = 1; }, kEntryFault},
        {"offset not contiguous", [](craft::Archive& a) { a.records[1].offsetDelta = 1; }, kEntryFault},
        {"duplicate path hash", [](craft::Archive& a) { a.records[1].path = "NETWORK_CONFIG.json"; },
         "Secure archive contains a duplicate path hash."},
    };
    for (const auto& c : cases) {
        auto a = twoEntries();
        c.change(a);
        EXPECT_EQ(openError(a.build()), c.text) << c.name;
    }

    auto atLimit = twoEntries();
    // Exactly 256 MiB is allowed, one byte less than the refused case above. Opening succeeds
    // although the real content is 7 bytes, because the decoded size is compared with the content
    // when the entry is read.
    atLimit.records[0].decodedSize = 268435456;
    SecureArchive archive;
    std::string error;
    const auto bytes = atLimit.build();
    EXPECT_TRUE(archive.open(bytes.data(), bytes.size(), kKey, &error)) << error;
}

TEST(SecureArchive, EntryCountLimits)
{
    craft::Archive a;
    a.key = kKey;
    a.records.resize(100000);
    for (size_t i = 0; i < a.records.size(); ++i) {
        a.records[i].hasRawHash = true;
        // Copying the counter into the hash makes each one different; equal hashes would be
        // refused as duplicates before the count limit was tested.
        std::memcpy(a.records[i].rawHash.data(), &i, sizeof i);
    }
    auto bytes = a.build();
    SecureArchive archive;
    std::string error;
    EXPECT_TRUE(archive.open(bytes.data(), bytes.size(), kKey, &error)) << error;
    EXPECT_EQ(archive.entryCount(), 100000u);

    // Resizing keeps the first 100000 records and their hashes, so just the new last record needs
    // one. Filled with 0xFF, it cannot equal a small counter value.
    a.records.resize(100001);
    a.records.back().hasRawHash = true;
    a.records.back().rawHash.fill(0xFF);
    EXPECT_EQ(openError(a.build()), kHeaderFault);
    // Clears the four-byte entry count in the archive that opened above, which shows that zero
    // entries are refused as well as too many.
    craft::putLe(bytes.data() + 16, 0, 4);
    EXPECT_EQ(openError(bytes), kHeaderFault);
}

TEST(SecureArchive, ReadFailures)
{
    auto a = twoEntries();
    auto bytes = a.build();
    SecureArchive archive;
    std::string error;
    ASSERT_TRUE(archive.open(bytes.data(), bytes.size(), kKey, &error));
    EXPECT_FALSE(archive.read("config/vip.txt", nullptr, &error));
    EXPECT_EQ(error, "Secure archive output is null.");
    // These paths are refused by their form before any lookup, so the error is about safety and
    // not about a missing entry. A lone "/" counts as empty once its leading separator is removed.
    for (const char* unsafe : {"", "a//b", "a/", "./a", "a/../b", "config/../vip.txt", "/"}) {
        ByteBuffer out;
        EXPECT_FALSE(archive.read(unsafe, &out, &error)) << unsafe;
        EXPECT_EQ(error, "Secure archive resource path is unsafe.") << unsafe;
    }
    // The message carries the canonical lower-case path, not the spelling that the caller used.
    EXPECT_EQ(readError(bytes, "Config/Missing.txt"), "Secure archive resource is missing: config/missing.txt");

    // The last payload byte belongs to config/vip.txt.
    auto flipped = bytes;
    // The archive still opens with this change, since opening does not authenticate payloads, and
    // the read of the entry reports it.
    flipped.back() ^= 1;
    EXPECT_EQ(readError(flipped, "config/vip.txt"), "Secure archive entry authentication failed: config/vip.txt");
}

TEST(SecureArchive, SwappedPayloadsFailAuthentication)
{
    craft::Archive a;
    a.key = kKey;
    // Both contents have the same length, so after the swap the offsets and sizes in the index
    // still fit and authentication alone can notice it.
    a.records = {craft::plainRecord("a.txt", "AAAA"), craft::plainRecord("b.txt", "BBBB")};
    auto bytes = a.build();
    // Payloads follow the 96-byte header and two index entries of 104 bytes, so the first starts
    // at 304. The swap exchanges bytes 304 to 307 with 308 to 311.
    const size_t first = 96 + 2 * 104;
    std::swap_ranges(bytes.begin() + first, bytes.begin() + first + 4, bytes.begin() + first + 4);
    EXPECT_EQ(readError(bytes, "a.txt"), "Secure archive entry authentication failed: a.txt");
    EXPECT_EQ(readError(bytes, "b.txt"), "Secure archive entry authentication failed: b.txt");
}

TEST(SecureArchive, DecodedSizeMustMatchExactly)
{
    const std::vector<uint8_t> content(5000, 'z');
    const auto gz = qarn::tools::gzipBytes(content.data(), content.size());
    struct Case {
        uint8_t compression;
        std::vector<uint8_t> encoded;
        uint64_t decoded;
        const char* text;
    };
    // The content is 5000 bytes, so 4999 and 5001 miss it by one on either side, stored plainly or
    // as gzip. The last two cases are not gzip streams at all: plain bytes marked as compressed,
    // and no bytes, which fail even with a declared size of 0.
    const Case cases[] = {
        {0, content, 4999, "Secure archive decoded size mismatch: x.bin"},
        {0, content, 5001, "Secure archive decoded size mismatch: x.bin"},
        {1, gz, 4999, "Secure archive gzip decode failed: x.bin"},
        {1, gz, 5001, "Secure archive gzip decode failed: x.bin"},
        {1, content, 5000, "Secure archive gzip decode failed: x.bin"},
        {1, {}, 0, "Secure archive gzip decode failed: x.bin"},
    };
    for (const auto& c : cases) {
        craft::Archive a;
        a.key = kKey;
        // The record is filled in by hand so that its declared size and compression can disagree
        // with its bytes. The index seals that disagreement, so the archive opens and the read
        // reports it.
        craft::Record r;
        r.path = "x.bin";
        r.encoded = c.encoded;
        r.decodedSize = c.decoded;
        r.compression = c.compression;
        a.records = {r};
        EXPECT_EQ(readError(a.build(), "x.bin"), c.text) << int(c.compression) << " " << c.decoded;
    }

    craft::Archive ok;
    ok.key = kKey;
    craft::Record r;
    r.path = "x.bin";
    r.encoded = gz;
    r.decodedSize = 5000;
    r.compression = 1;
    // An empty entry is fine when stored without compression, in contrast to the empty gzip case
    // above.
    ok.records = {r, craft::plainRecord("empty", "")};
    const auto bytes = ok.build();
    SecureArchive archive;
    std::string error;
    ASSERT_TRUE(archive.open(bytes.data(), bytes.size(), kKey, &error));
    ByteBuffer out;
    ASSERT_TRUE(archive.read("x.bin", &out, &error)) << error;
    EXPECT_EQ(plain(out), content);
    ASSERT_TRUE(archive.read("empty", &out, &error)) << error;
    EXPECT_TRUE(out.empty());
}

TEST(SecureArchive, CanonicalPathTable)
{
    // Leading separators are removed however many there are, backslashes become slashes and ASCII
    // letters become lower case. Other bytes stay as they are, so the UTF-8 pair C3 89 is not
    // lowered. Three dots, or a name that starts with a dot, are ordinary segments.
    const std::pair<const char*, const char*> good[] = {
        {"assets/core.dat", "assets/core.dat"},
        {"/Assets\\Core.DAT", "assets/core.dat"},
        {"\\assets/core.dat", "assets/core.dat"},
        {"//\\a", "a"},
        {"A.B-C_d", "a.b-c_d"},
        {"caf\xC3\x89/x", "caf\xC3\x89/x"},
        {"...", "..."},
        {"a/.b", "a/.b"},
    };
    for (const auto& [in, want] : good) {
        std::string out;
        ASSERT_TRUE(SecureArchive::canonicalPath(in, &out)) << in;
        EXPECT_EQ(out, want) << in;
    }
    // Each of these leaves an empty segment, a "." or a "..". The literal with four backslashes is
    // two in memory, so it has the same empty middle segment as a//b.
    for (const char* bad : {"", "/", "a//b", "a/", "./a", "a/../b", "..", "a\\\\b", "a/."}) {
        std::string out = "kept";
        EXPECT_FALSE(SecureArchive::canonicalPath(bad, &out)) << bad;
        // A refused path leaves the output string untouched, so a caller must check the result
        // before using it.
        EXPECT_EQ(out, "kept");
    }
    EXPECT_FALSE(SecureArchive::canonicalPath(std::string("a\0b", 3), nullptr));
}
