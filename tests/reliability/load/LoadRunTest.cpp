// The stand-in under 20 players for 10 s, each drawing its feature actions in a seeded order,
// SIGKILLed and started again half way: no acknowledged write is lost or applied twice, every
// account's purses, items and pets add up to its acknowledged actions, and no answered request
// waited longer than 2 s. (200 x 60 s: bench/LoadRunBench.cpp.) The same with bags nearly full.
#include <gtest/gtest.h>

#include "LoadRun.h"

namespace qarn::test {
namespace {

TEST(LoadRun, TwentyPlayersAcrossAKillLoseNothingAndDoubleNothing)
{
    load::Options options;
    options.clients = 20;
    options.length = std::chrono::seconds(10);
    options.seed = 20261218;
    const load::Result result = load::run(options);
    ASSERT_EQ(result.failure, "");
    EXPECT_EQ(result.accounts, 20);
    EXPECT_EQ(result.mismatchedAccounts, 0) << result.firstMismatch;
    EXPECT_EQ(result.unreadReplies, 0);
    EXPECT_EQ(result.over2s, 0);
    // Every write kind was acknowledged at least once, and none lost or applied twice.
    for (const load::KindInfo& kind : load::kinds()) {
        if (!kind.writes)
            continue;
        const auto found = result.byKind.find(kind.name);
        ASSERT_NE(found, result.byKind.end()) << kind.name;
        const load::Tally& tally = found->second;
        EXPECT_GT(tally.acknowledged, 0) << kind.name;
        EXPECT_EQ(tally.lost(), 0) << kind.name << ": an acknowledged write was lost";
        EXPECT_EQ(tally.doubles(), 0) << kind.name << ": a write was applied twice";
        EXPECT_LE(tally.recorded, tally.acknowledged) << kind.name << ": recorded more successes than answered";
        RecordProperty(std::string(kind.name) + "_acknowledged", static_cast<int>(tally.acknowledged));
        RecordProperty(std::string(kind.name) + "_refused", static_cast<int>(tally.refused));
    }
    RecordProperty("acknowledged", static_cast<int>(result.acknowledged));
    RecordProperty("resent", static_cast<int>(result.resent));
    RecordProperty("p50_ms", std::to_string(result.percentile(50)));
    RecordProperty("p99_ms", std::to_string(result.percentile(99)));
}

// Bags with 3 free slots at the start: a player sells what it forged or got once a bag is nearly
// full, and forges on; what a full bag refuses changes nothing, and every account still adds up.
TEST(LoadRun, TwentyPlayersWithNearlyFullBagsSellToMakeRoomAndStillAddUp)
{
    load::Options options;
    options.clients = 20;
    options.length = std::chrono::seconds(10);
    options.seed = 20261229;
    options.bagRoom = 3;
    const load::Result result = load::run(options);
    ASSERT_EQ(result.failure, "");
    EXPECT_EQ(result.mismatchedAccounts, 0) << result.firstMismatch;
    EXPECT_EQ(result.unreadReplies, 0);
    EXPECT_EQ(result.lost(), 0);
    EXPECT_EQ(result.doubles(), 0);
    ASSERT_EQ(result.byKind.count("forge_craft"), 1u);
    ASSERT_EQ(result.byKind.count("item_sell"), 1u);
    const load::Tally& forged = result.byKind.at("forge_craft");
    // More pieces forged than the bags had room for: the sales made the room, and made it before
    // a forge met a full bag.
    EXPECT_GT(forged.acknowledged, 3 * options.clients);
    EXPECT_EQ(forged.refused, 0);
    EXPECT_GT(result.byKind.at("item_sell").acknowledged, 0);
    EXPECT_EQ(result.byKind.at("item_sell").refused, 0);
}

} // namespace
} // namespace qarn::test
