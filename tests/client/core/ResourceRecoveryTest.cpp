/*
 * Checks how stamina and will regenerate over time. advanceCounter moves one counter and its two
 * countdowns by a number of elapsed seconds. advance turns the time since a profile's reference
 * point into whole seconds, applies them and moves the reference, while copy carries the resource
 * fields from one profile to another. Time points are passed in, so no test has to wait.
 */
#include <chrono>
#include <climits>

#include <gtest/gtest.h>

#include "core/ResourceRecovery.h"
#include "records/CharacterProfile.h"

namespace qarn::resources {
namespace {

// next is the time to the next tick and full the time to the maximum, both in seconds; 0 means
// that no countdown is set.
struct CounterCase {
    const char* name;
    int64_t elapsed;
    int32_t maximum, tickSeconds, tickPoints;
    int32_t current, next, full; // on entry
    int32_t wantCurrent, wantNext, wantFull; // after
};
void PrintTo(const CounterCase& c, std::ostream* os) { *os << c.name; }

class AdvanceCounterTable : public ::testing::TestWithParam<CounterCase> { };

TEST_P(AdvanceCounterTable, MovesTheCounter)
{
    const CounterCase& c = GetParam();
    // advanceCounter changes its last three arguments in place, so it gets copies of the constant
    // row.
    int32_t current = c.current, next = c.next, full = c.full;
    advanceCounter(c.elapsed, c.maximum, c.tickSeconds, c.tickPoints, current, next, full);
    EXPECT_EQ(current, c.wantCurrent);
    EXPECT_EQ(next, c.wantNext);
    EXPECT_EQ(full, c.wantFull);
}

// In two_ticks, 30 of the 100 seconds finish the first tick and 60 a second one, giving 92; the
// last 10 leave 50 to the next, and full is 50 + 7 * 60 = 470. A countdown of 0 below the maximum
// starts as a whole tick, so 59 seconds leave 1. A negative counter is raised to 0 first, hence 20
// + 99 * 60 = 5960. Tick settings below 1 count as 1. In full_is_capped the time to full exceeds
// int32_t and stops at INT_MAX.
INSTANTIATE_TEST_SUITE_P(
    Recovery, AdvanceCounterTable,
    ::testing::Values(CounterCase{"within_first_tick", 20, 100, 60, 1, 90, 30, 570, 90, 10, 550},
                      CounterCase{"two_ticks", 100, 100, 60, 1, 90, 30, 570, 92, 50, 470},
                      CounterCase{"reaches_full", 600, 100, 60, 1, 90, 30, 570, 100, 0, 0},
                      CounterCase{"exact_first_tick", 30, 100, 60, 1, 90, 30, 570, 91, 60, 540},
                      CounterCase{"cap_is_exact", 60, 100, 60, 5, 98, 0, 0, 100, 0, 0},
                      CounterCase{"above_maximum_kept", 500, 100, 60, 1, 130, 5, 5, 130, 0, 0},
                      CounterCase{"no_maximum", 10, 0, 60, 1, 5, 30, 99, 5, 0, 0},
                      CounterCase{"negative_current_raised", 10, 0, 60, 1, -4, 30, 99, 0, 0, 0},
                      CounterCase{"negative_current_regenerates", 10, 100, 60, 1, -4, 30, 99, 0, 20, 5960},
                      CounterCase{"no_countdown_waits_a_tick", 59, 100, 60, 1, 10, 0, 0, 10, 1, 5341},
                      CounterCase{"no_countdown_first_point", 60, 100, 60, 1, 10, 0, 0, 11, 60, 5340},
                      CounterCase{"tick_settings_below_one", 3, 100, 0, -2, 10, 0, 0, 13, 1, 87},
                      CounterCase{"full_is_capped", 1, INT_MAX, INT_MAX, 1, 0, 0, 0, 0, INT_MAX - 1, INT_MAX}),
    [](const auto& info) { return std::string(info.param.name); });

using Clock = std::chrono::steady_clock;

// Stamina is ten points short, and 570 fits 30 seconds plus nine ticks of 60; will is already
// full.
network::CharacterProfile recoveringProfile(Clock::time_point at)
{
    network::CharacterProfile profile;
    profile.resourcesAdvancedAt = at;
    profile.staminaMax = 100;
    profile.staminaCurrent = 90;
    profile.staminaRecoverSeconds = 30;
    profile.staminaFullRecoverSeconds = 570;
    profile.willMax = 10;
    profile.willCurrent = 10;
    return profile;
}

TEST(ResourceAdvance, StampsAProfileWithoutReference)
{
    network::CharacterProfile profile = recoveringProfile(Clock::time_point{});
    const auto now = Clock::now();
    // A default time point means no reference yet. Counting from it would credit a meaningless
    // span, so the call only stamps the profile.
    EXPECT_FALSE(advance(profile, now));
    EXPECT_EQ(profile.resourcesAdvancedAt, now);
    EXPECT_EQ(profile.staminaCurrent, 90);
    EXPECT_EQ(profile.staminaRecoverSeconds, 30);
}

TEST(ResourceAdvance, CarriesTheFractionOfASecond)
{
    const auto t = Clock::now();
    network::CharacterProfile profile = recoveringProfile(t);
    // Less than a whole second moves neither the counters nor the reference, so the 600 ms still
    // count in the next call.
    EXPECT_FALSE(advance(profile, t + std::chrono::milliseconds(600)));
    EXPECT_EQ(profile.resourcesAdvancedAt, t);
    EXPECT_EQ(profile.staminaRecoverSeconds, 30);

    EXPECT_TRUE(advance(profile, t + std::chrono::milliseconds(1200)));
    // The reference advances by the whole second used, not to the time of the call, which keeps
    // the remaining 200 ms.
    EXPECT_EQ(profile.resourcesAdvancedAt, t + std::chrono::seconds(1));
    EXPECT_EQ(profile.staminaRecoverSeconds, 29);
    EXPECT_EQ(profile.staminaFullRecoverSeconds, 569);
    // Will is full: nothing of it moves, and that alone would report no change.
    EXPECT_EQ(profile.willCurrent, 10);
    EXPECT_EQ(profile.willRecoverSeconds, 0);
}

TEST(ResourceAdvance, ReportsNoChangeWhenNothingMoves)
{
    const auto t = Clock::now();
    network::CharacterProfile profile = recoveringProfile(t);
    profile.staminaCurrent = 100;
    profile.staminaRecoverSeconds = 0;
    profile.staminaFullRecoverSeconds = 0;
    EXPECT_FALSE(advance(profile, t + std::chrono::seconds(5)));
    // The reference moves even so; otherwise the time spent full would be credited later, once
    // points are used.
    EXPECT_EQ(profile.resourcesAdvancedAt, t + std::chrono::seconds(5));
}

TEST(ResourceCopy, MovesOnlyTheResourceBlock)
{
    network::CharacterProfile source = recoveringProfile(Clock::now());
    source.staminaRecoverySecondsPerTick = 11;
    source.staminaRecoveryPointsPerTick = 2;
    source.willRecoverSeconds = 4;
    source.willFullRecoverSeconds = 40;
    source.willRecoverySecondsPerTick = 12;
    source.willRecoveryPointsPerTick = 3;
    source.coins = 5;
    network::CharacterProfile target;
    target.coins = 77;
    target.name = "kept";
    copy(source, target);
    EXPECT_EQ(target.staminaCurrent, 90);
    EXPECT_EQ(target.resourcesAdvancedAt, source.resourcesAdvancedAt);
    EXPECT_EQ(target.staminaMax, 100);
    EXPECT_EQ(target.staminaRecoverSeconds, 30);
    EXPECT_EQ(target.staminaFullRecoverSeconds, 570);
    EXPECT_EQ(target.staminaRecoverySecondsPerTick, 11);
    EXPECT_EQ(target.staminaRecoveryPointsPerTick, 2);
    EXPECT_EQ(target.willCurrent, 10);
    EXPECT_EQ(target.willMax, 10);
    EXPECT_EQ(target.willRecoverSeconds, 4);
    EXPECT_EQ(target.willFullRecoverSeconds, 40);
    EXPECT_EQ(target.willRecoverySecondsPerTick, 12);
    EXPECT_EQ(target.willRecoveryPointsPerTick, 3);
    EXPECT_EQ(target.coins, 77);
    EXPECT_EQ(target.name, "kept");
}

} // namespace
} // namespace qarn::resources
