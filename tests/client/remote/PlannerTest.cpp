/*
 * Checks how UpdatePlanner turns an asset manifest into a download plan: which assets are still
 * needed, when a pack replaces single downloads, and which manifests are refused. Most tests build
 * a manifest in memory with item() and pack() and run it through planAll(), where a set of ids
 * marks what is already present. Plans refer to assets by their index in m.assets, so the order in
 * which a test adds them is part of its expected result. The tests on empty member lists and on
 * signing start from text instead and go through the readers.
 */
#include <gtest/gtest.h>

#include <set>

#include "ContentBuilder.h"
#include "assets/remote/UpdatePlanner.h"

using namespace qarn;
using assets::AssetManifest;
using assets::AssetManifestItem;
using assets::AssetManifestPack;
using assets::UpdatePlan;
using assets::UpdatePlanner;

namespace {

AssetManifestItem item(const std::string& id, const std::string& type, uint64_t size, std::string hash = {})
{
    AssetManifestItem i;
    i.id = id;
    i.type = type;
    i.size = size;
    i.encryption = "xor";
    // Without a given hash, the id is put after 63 zeros, so different ids get different hashes.
    // An empty string counts as not given; a test that wants an asset with no hash must clear the
    // field afterwards.
    i.hash = hash.empty() ? std::string(63, '0') + id : hash;
    return i;
}

// A pack that lists no "assetHashes" and takes its members by type.
AssetManifestPack pack(const std::string& type, uint64_t size)
{
    AssetManifestPack p;
    p.type = type;
    p.size = size;
    return p;
}

// A pack that lists its members by hash.
AssetManifestPack pack(const std::string& type, uint64_t size, std::vector<std::string> hashes)
{
    AssetManifestPack p = pack(type, size);
    // The flag is kept apart from the list, since an empty list and no list at all mean different
    // things to the planner.
    p.hasAssetHashes = true;
    p.assetHashes = std::move(hashes);
    return p;
}

// An asset is needed unless its id is in `present`. The empty third argument leaves out the
// callback that can stop a run. EXPECT_TRUE is used because ASSERT_TRUE can't be used in a
// function that returns a value.
UpdatePlan planAll(const AssetManifest& m, const std::set<std::string>& present = {})
{
    UpdatePlan plan;
    EXPECT_TRUE(UpdatePlanner::plan(
        m, [&](const AssetManifestItem& i) { return !present.count(i.id); }, {}, &plan));
    return plan;
}

TEST(UpdatePlanner, NeededPackagesAreDeduplicated)
{
    AssetManifest m;
    m.version = "7";
    // Index 1 repeats the hash of index 0 in lower case and is dropped, so hashes compare without
    // regard to case. Index 4 is present, and index 5 repeats the type and id of index 3. That
    // leaves 0, 2 and 3, with 10 + 30 + 40 = 80 bytes.
    m.assets = {item("1", "imgs", 10, "ABCD"), item("2", "imgs", 20, "abcd"), item("3", "snd", 30),
                item("4", "snd", 40, ""), item("5", "snd", 50)};
    m.assets[3].hash.clear();
    m.assets.push_back(m.assets[3]); // same type and id, no hash
    const UpdatePlan plan = planAll(m, {"5"});
    EXPECT_EQ(plan.assetIndexes, (std::vector<size_t>{0, 2, 3}));
    EXPECT_EQ(plan.info.pendingAssets, 3u);
    EXPECT_EQ(plan.info.pendingBytes, 10u + 30 + 40);
    // The total counts every manifest entry, repeated ones included, while the pending numbers
    // leave them out.
    EXPECT_EQ(plan.info.totalAssets, 6u);
    EXPECT_EQ(plan.info.version, "7");
    EXPECT_TRUE(plan.info.updateRequired());
    EXPECT_FALSE(planAll(m, {"1", "2", "3", "4", "5"}).info.updateRequired());
}

TEST(UpdatePlanner, PackChoiceRule)
{
    const uint64_t MiB = 1048576;
    struct Case {
        const char* name;
        std::vector<uint64_t> memberSizes; // needed members
        uint64_t packSize;
        bool byHash;
        bool chosen;
    };
    // The cases sit on the limits. Two halves make exactly 1 MiB and a 3 MiB pack is exactly three
    // times that, so both limits are inclusive; one byte less or more is refused. Fifteen members
    // matched by type fail on their number alone, as their 15 MiB are ample. Matched by hash, a
    // single member will do.
    const Case cases[] = {
        {"1 MiB of members, pack three times that", {MiB / 2, MiB / 2}, 3 * MiB, true, true},
        {"members just under 1 MiB", {MiB / 2, MiB / 2 - 1}, MiB, true, false},
        {"pack more than three times its members", {MiB}, 3 * MiB + 1, true, false},
        {"by type with 16 members", std::vector<uint64_t>(16, MiB / 16), MiB, false, true},
        {"by type with 15 members", std::vector<uint64_t>(15, MiB), 15 * MiB, false, false},
        {"by hash with one large member", {2 * MiB}, 2 * MiB, true, true},
    };
    for (const auto& c : cases) {
        AssetManifest m;
        std::vector<std::string> hashes;
        for (size_t i = 0; i < c.memberSizes.size(); ++i) {
            m.assets.push_back(item("m" + std::to_string(i), "imgs", c.memberSizes[i]));
            hashes.push_back(m.assets.back().hash);
        }
        // An asset outside the pack, at the index just after the members. It must be fetched
        // singly whether or not the pack is chosen, which accounts for the extra 5 bytes and the
        // extra 1 below.
        m.assets.push_back(item("other", "snd", 5));
        m.packs = {c.byHash ? pack("imgs", c.packSize, hashes) : pack("imgs", c.packSize)};
        const UpdatePlan plan = planAll(m);
        ASSERT_EQ(plan.packs.size(), c.chosen ? 1u : 0u) << c.name;
        uint64_t members = 0;
        for (auto s : c.memberSizes)
            members += s;
        if (c.chosen) {
            EXPECT_EQ(plan.packs[0].assetIndexes.size(), c.memberSizes.size()) << c.name;
            EXPECT_EQ(plan.assetIndexes, (std::vector<size_t>{c.memberSizes.size()})) << c.name;
            EXPECT_EQ(plan.info.pendingBytes, c.packSize + 5) << c.name;
        } else {
            EXPECT_EQ(plan.assetIndexes.size(), c.memberSizes.size() + 1) << c.name;
            EXPECT_EQ(plan.info.pendingBytes, members + 5) << c.name;
        }
        // Pending assets count the packed members too, so the number is the same with and without
        // the pack; only the bytes differ.
        EXPECT_EQ(plan.info.pendingAssets, c.memberSizes.size() + 1) << c.name;
    }
}

// An empty "assetHashes" list names no member: the pack is not one matched by type.
TEST(UpdatePlanner, EmptyMemberListIsNotAPackByType)
{
    std::string assets;
    // Sixteen assets of 65536 bytes make exactly 1 MiB, so the pack meets the limits for a match
    // by type. Only the empty list can then be the reason it is not chosen.
    for (int i = 0; i < 16; ++i) {
        const std::string id = "m" + std::to_string(i);
        assets += std::string(i ? "," : "") + "{\"id\":\"" + id + "\",\"scope\":\"g\",\"type\":\"imgs\",\"url\":\"a/" +
            id + "\",\"encryption\":\"xor\",\"size\":65536}";
    }
    const std::string hash(64, 'c');
    for (const char* hashes : {",\"assetCount\":0,\"assetHashes\":[]", ",\"assetCount\":0"}) {
        const std::string text = "{\"version\":\"r1\",\"assets\":[" + assets +
            "],\"packs\":[{\"type\":\"imgs\",\"format\":\"qarn-pack-v1\",\"url\":\"p.qpk\",\"hash\":\"" + hash +
            "\",\"size\":1048576" + hashes + "}]}";
        AssetManifest m;
        std::string error;
        ASSERT_TRUE(AssetManifest::parse(text, &m, &error)) << error;
        const bool listed = std::string(hashes).find("assetHashes") != std::string::npos;
        EXPECT_EQ(m.packs[0].hasAssetHashes, listed);
        EXPECT_EQ(planAll(m).packs.size(), listed ? 0u : 1u) << hashes;
    }
}

TEST(UpdatePlanner, PacksOnlyCountNeededMembersAndSortBySize)
{
    const uint64_t MiB = 1048576;
    AssetManifest m;
    m.assets = {item("a", "imgs", 2 * MiB), item("b", "imgs", 2 * MiB), item("c", "imgs", 2 * MiB)};
    // With "a" present, "big" has 2 MiB of needed members for its 5 MiB, within three times, and
    // "small" has 4 MiB for its 3. Both are taken, smaller first, for 8 MiB in all. "b" is in both
    // packs but counts as one pending asset.
    m.packs = {pack("big", 5 * MiB, {m.assets[0].hash, m.assets[1].hash}),
               pack("small", 3 * MiB, {m.assets[1].hash, m.assets[2].hash}),
               pack("stale", 3 * MiB, {m.assets[0].hash})};
    // "a" is present: "stale" has no needed member, the others each carry one or two.
    const UpdatePlan plan = planAll(m, {"a"});
    ASSERT_EQ(plan.packs.size(), 2u);
    EXPECT_EQ(plan.packs[0].pack.type, "small");
    EXPECT_EQ(plan.packs[0].assetIndexes, (std::vector<size_t>{1, 2}));
    EXPECT_EQ(plan.packs[1].pack.type, "big");
    EXPECT_EQ(plan.packs[1].assetIndexes, (std::vector<size_t>{1})); // judged on its own
    EXPECT_TRUE(plan.assetIndexes.empty());
    EXPECT_EQ(plan.info.pendingBytes, 8 * MiB);
    EXPECT_EQ(plan.info.pendingAssets, 2u);
}

TEST(UpdatePlanner, StopsWhenNoLongerCurrent)
{
    AssetManifest m;
    m.assets = {item("a", "imgs", 1), item("b", "imgs", 1)};
    UpdatePlan plan;
    plan.info.version = "untouched";
    int asked = 0;
    // The callback answers yes once and then no, so the run stops partway. It must return false
    // and leave the caller's plan as it was, which the preset version shows.
    EXPECT_FALSE(UpdatePlanner::plan(
        m, [](const AssetManifestItem&) { return true; }, [&] { return ++asked < 2; }, &plan));
    EXPECT_EQ(plan.info.version, "untouched");
}

TEST(UpdatePlanner, Validation)
{
    struct Case {
        const char* name;
        std::string encryption;
        uint64_t sequence;
        uint64_t cached;
        std::string expected; // empty: accepted
    };
    // A cached sequence equal to the new one is accepted; only a lower new one is refused. An
    // accepted manifest must also leave `error` empty, as the same `expected` string is compared
    // in both cases.
    const Case cases[] = {
        {"xor without sequence", "xor", 0, 0, ""},
        {"secure with sequence", "aes-256-gcm-hkdf-sha256", 3, 0, ""},
        {"secure without sequence", "aes-256-gcm-hkdf-sha256", 0, 0,
         "Signed secure asset manifest has no release sequence."},
        {"unknown encryption", "rot13", 5, 0, "Unsupported asset encryption 'rot13': x"},
        {"older than cached", "xor", 4, 5, "Asset manifest rollback was rejected."},
        {"same as cached", "xor", 5, 5, ""},
        {"newer than cached", "xor", 6, 5, ""},
    };
    for (const auto& c : cases) {
        AssetManifest m;
        m.sequence = c.sequence;
        m.assets = {item("x", "imgs", 1)};
        m.assets[0].encryption = c.encryption;
        std::string error;
        EXPECT_EQ(UpdatePlanner::validate(m, c.cached, &error), c.expected.empty()) << c.name;
        EXPECT_EQ(error, c.expected) << c.name;
    }
}

TEST(UpdatePlanner, RemoteManifestMustBeSigned)
{
    test::ContentBuilder content;
    ASSERT_TRUE(content.keysLoaded);
    content.addPackage("a", "imgs", 100, 1);
    content.spec.sequence = 9;
    content.spec.version = "v9";
    AssetManifest m;
    std::string error;
    ASSERT_TRUE(UpdatePlanner::readRemoteManifest(content.envelope(), &m, &error)) << error;
    EXPECT_EQ(m.sequence, 9u);
    ASSERT_EQ(m.assets.size(), 1u);
    // The same manifest without its signed envelope must be refused, with a reason given.
    EXPECT_FALSE(UpdatePlanner::readRemoteManifest(content.manifestText(), &m, &error));
    EXPECT_FALSE(error.empty());
    std::string tampered = content.envelope();
    // The text searched for is 11 characters long, so adding 12 lands on the second character of
    // the payload. Flipping its lowest bit is enough to make the signed content differ.
    tampered[tampered.find("\"payload\":\"") + 12] ^= 1;
    EXPECT_FALSE(UpdatePlanner::readRemoteManifest(tampered, &m, &error));
}

} // namespace
