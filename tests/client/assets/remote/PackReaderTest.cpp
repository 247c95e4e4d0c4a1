/*
 * Builds transport packs in memory, damages some of them and checks what
 * TransportPackReader::extract stores and which error text it gives. makePack produces the pack
 * together with a matching manifest entry, and seal renews size, hash and count after a change, so
 * a case can get past those checks and reach a later one. Sink supplies the hooks that verify,
 * keep and count the extracted members.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>

#include "ContentBuilder.h"
#include "ToolCrypto.h"
#include "TransportPackWriter.h"
#include "assets/Sha256.h"
#include "assets/remote/TransportPackReader.h"

using namespace qarn;
using assets::AssetManifestItem;
using assets::AssetManifestPack;
using assets::TransportPackReader;

namespace {

// The items may name fewer packages than the bytes contain, which is how skipped members are
// tested.
struct PackCase {
    std::vector<std::vector<uint8_t>> packages;
    std::vector<AssetManifestItem> items;
    AssetManifestPack pack;
    std::vector<uint8_t> bytes;
};

AssetManifestItem itemFor(const std::vector<uint8_t>& bytes, const std::string& id, bool upperHash = false)
{
    AssetManifestItem item;
    item.id = id;
    item.type = "imgs";
    item.hash = tools::sha256HexText(bytes.data(), bytes.size());
    // An upper-case hash checks that members are matched without regard to case. The cast to
    // unsigned char is needed because toupper is undefined for negative values.
    if (upperHash)
        for (char& c : item.hash)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    item.size = bytes.size();
    return item;
}

// Seals `bytes` as the pack the manifest describes.
void seal(PackCase& c, size_t count)
{
    c.pack.type = "imgs";
    // Call this again after changing the bytes, or the size or hash check refuses the pack before
    // the check under test is reached.
    c.pack.size = c.bytes.size();
    c.pack.hash = tools::sha256HexText(c.bytes.data(), c.bytes.size());
    c.pack.assetCount = count;
}

// Members get sizes 300, 317, 334 and so on, from different seeds. The requested count must not
// exceed the member count, as the items are made from the first packages.
PackCase makePack(size_t members, size_t requested)
{
    PackCase c;
    for (size_t i = 0; i < members; ++i)
        c.packages.push_back(test::randomBytes(300 + i * 17, static_cast<uint32_t>(i + 1)));
    for (size_t i = 0; i < requested; ++i)
        c.items.push_back(itemFor(c.packages[i], "a" + std::to_string(i), i == 0));
    c.bytes = tools::TransportPack::build(c.packages).bytes;
    seal(c, members);
    return c;
}

struct Sink {
    std::map<std::string, std::vector<uint8_t>> stored;
    uint64_t counted = 0;
    bool refuse = false;
    // The hooks point back to this Sink, so it has to outlive the extraction.
    TransportPackReader::Hooks hooks()
    {
        TransportPackReader::Hooks h;
        // The hash is verified here, by the store hook. Returning false with an error text ends
        // the extraction.
        h.store = [this](const AssetManifestItem& item, const uint8_t* data, size_t size, std::string* error) {
            if (refuse || tools::sha256HexText(data, size) != assets::lowerAsciiText(item.hash)) {
                *error = "SHA-256 mismatch for downloaded asset: " + item.id;
                return false;
            }
            // Copies the member, so the stored bytes do not depend on the pack buffer.
            stored[item.id].assign(data, data + size);
            return true;
        };
        h.stored = [this](const AssetManifestItem&, uint64_t bytes) { counted += bytes; };
        return h;
    }
};

TEST(TransportPackReader, StoresRequestedMembersAndSkipsOthers)
{
    PackCase c = makePack(4, 2);
    Sink sink;
    std::string error;
    ASSERT_TRUE(TransportPackReader::extract(c.pack, c.bytes.data(), c.bytes.size(), c.items, sink.hooks(), &error))
        << error;
    ASSERT_EQ(sink.stored.size(), 2u);
    EXPECT_EQ(sink.stored["a0"], c.packages[0]);
    EXPECT_EQ(sink.stored["a1"], c.packages[1]);
    // Only the stored members count: 300 + 317 = 617 bytes.
    EXPECT_EQ(sink.counted, c.packages[0].size() + c.packages[1].size());
}

TEST(TransportPackReader, RefusesDamagedPacks)
{
    struct Case {
        const char* name;
        std::function<void(PackCase&)> damage;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"size differs from manifest", [](PackCase& c) { c.pack.size += 1; },
         "Asset transport pack size is invalid: imgs"},
        {"shorter than the header",
         [](PackCase& c) {
             // Sealed at 12 bytes, the pack agrees with its manifest, so it is refused for being
             // too short in itself.
             c.bytes.resize(12);
             seal(c, 3);
         },
         "Asset transport pack size is invalid: imgs"},
        {"hash differs", [](PackCase& c) { c.bytes[40] ^= 1; }, "Asset transport pack authentication failed: imgs"},
        {"bad magic",
         [](PackCase& c) {
             // With the hash renewed, the wrong magic is what gets refused, under the same text as
             // a hash mismatch.
             c.bytes[0] = 'X';
             seal(c, 3);
         },
         "Asset transport pack authentication failed: imgs"},
        {"version 2",
         [](PackCase& c) {
             c.bytes[10] = 2;
             seal(c, 3);
         },
         "Asset transport pack version is unsupported: imgs"},
        {"count differs", [](PackCase& c) { c.pack.assetCount = 4; }, "Asset transport pack count is invalid: imgs"},
        {"one extra byte",
         [](PackCase& c) {
             // The three members are intact, but bytes left over after the last one still fail the
             // pack.
             c.bytes.push_back(0);
             seal(c, 3);
         },
         "Asset transport pack does not contain every requested package: imgs"},
        {"member header cut",
         [](PackCase& c) {
             c.bytes[14] = 4; // claims a fourth member that is not there
             // The manifest count is raised as well, so the count check passes and the reader runs
             // out of bytes at the fourth header.
             seal(c, 4);
         },
         "Asset transport pack header is truncated: imgs"},
        {"member payload cut",
         [](PackCase& c) {
             // Shortens the third member, which was not requested. An incomplete member fails the
             // pack even if it would have been skipped.
             c.bytes.resize(c.bytes.size() - 10);
             seal(c, 3);
         },
         "Asset transport pack payload is truncated: imgs"},
        {"requested package missing", [](PackCase& c) { c.items.push_back(itemFor(test::randomBytes(50, 99), "zz")); },
         "Asset transport pack does not contain every requested package: imgs"},
    };
    for (const auto& tc : cases) {
        // Each case gets a fresh pack, because the damage changes both bytes and manifest entry.
        PackCase c = makePack(3, 2);
        tc.damage(c);
        Sink sink;
        std::string error;
        EXPECT_FALSE(
            TransportPackReader::extract(c.pack, c.bytes.data(), c.bytes.size(), c.items, sink.hooks(), &error))
            << tc.name;
        EXPECT_EQ(error, tc.expected) << tc.name;
    }
}

TEST(TransportPackReader, DuplicateRequestedMember)
{
    PackCase c;
    // The same size and seed give identical bytes, so both members match the one requested hash.
    c.packages = {test::randomBytes(100, 1), test::randomBytes(100, 1)};
    c.items = {itemFor(c.packages[0], "a")};
    c.bytes = tools::TransportPack::build(c.packages).bytes;
    seal(c, 2);
    Sink sink;
    std::string error;
    EXPECT_FALSE(TransportPackReader::extract(c.pack, c.bytes.data(), c.bytes.size(), c.items, sink.hooks(), &error));
    EXPECT_EQ(error, "Asset transport pack contains a duplicate package: " + assets::lowerAsciiText(c.items[0].hash));
}

TEST(TransportPackReader, StoreFailureAndAbortStopExtraction)
{
    PackCase c = makePack(3, 3);
    Sink sink;
    sink.refuse = true;
    std::string error;
    EXPECT_FALSE(TransportPackReader::extract(c.pack, c.bytes.data(), c.bytes.size(), c.items, sink.hooks(), &error));
    // The store hook's own text comes through unchanged.
    EXPECT_EQ(error, "SHA-256 mismatch for downloaded asset: a0");

    Sink second;
    int asked = 0;
    auto hooks = second.hooks();
    // The answers are true, true, false, so the third question stops the run with one member
    // stored.
    hooks.stillCurrent = [&] { return ++asked < 3; }; // moves on after the first member
    EXPECT_FALSE(TransportPackReader::extract(c.pack, c.bytes.data(), c.bytes.size(), c.items, hooks, &error));
    EXPECT_EQ(error, "Download aborted.");
    EXPECT_EQ(second.stored.size(), 1u);
}

} // namespace
