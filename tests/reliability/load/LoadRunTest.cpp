// The stand-in under 20 players for 10 s, SIGKILLed and started again half way: no acknowledged
// purchase is lost or applied twice, every account's purses and items add up to its acknowledged
// purchases, and no answered request waited longer than 2 s. (200 x 60 s: bench/LoadRunBench.cpp.)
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
    EXPECT_GT(result.acknowledged, 0);
    EXPECT_EQ(result.mismatchedAccounts, 0);
    EXPECT_GE(result.recorded, result.acknowledged) << "an acknowledged purchase was lost";
    EXPECT_LE(result.recorded, result.acknowledged + result.refused) << "a purchase was applied twice";
    EXPECT_EQ(result.over2s, 0);
    RecordProperty("acknowledged", static_cast<int>(result.acknowledged));
    RecordProperty("resent", static_cast<int>(result.resent));
    RecordProperty("p50_ms", std::to_string(result.percentile(50)));
    RecordProperty("p99_ms", std::to_string(result.percentile(99)));
}

} // namespace
} // namespace qarn::test
