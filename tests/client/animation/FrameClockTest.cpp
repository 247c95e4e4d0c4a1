/*
 * Feeds advanceAnimationFrameClock a slot index, stored time and a time step, then checks the new
 * slot, the time left over and the returned flag, which tells that a one-shot has ended. The table
 * test starts a new clock for each row, so no row depends on another. The second test keeps one
 * clock over many calls, because the order of the slots shown is what it checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "animation/AnimationFrameClock.h"

using qarn::animation::advanceAnimationFrameClock;
using qarn::animation::AnimationFrameClock;

namespace {

// `start` and `end` are both part of the loop range. A call moves by dt * speed * rate slots, so
// 1/30 s at speed 2 and rate 30 is two slots.
struct ClockCase {
    const char* what;
    uint64_t index;
    double accumulator;
    uint64_t frames, start, end;
    bool loop;
    double dt, speed, rate;
    bool ended;
    uint64_t expectedIndex;
    double expectedAccumulator;
};

TEST(FrameClock, StepsLoopsAndEndsAsTheTableSays)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The nine-step row visits 1, 2, 3, 4, 5, 2, 3, 4, 5: the wrap goes to slot 2, not 0. A
    // one-shot that runs out stays on its last slot and drops the spare time, hence slot 7 and 0
    // after 10 s.
    const ClockCase cases[] = {
        {"one slot, one-shot: ended at once", 0, 0.25, 1, 0, 0, false, 1.0, 1, 30, true, 0, 0.25},
        {"one slot, looping: never ends", 0, 0.25, 1, 0, 0, true, 1.0, 1, 30, false, 0, 0.25},
        {"exactly one frame time moves one slot", 0, 0, 8, 0, 7, true, 1.0 / 30, 1, 30, false, 1, 0},
        {"less than a frame only accumulates", 3, 0, 8, 0, 7, true, 0.01, 1, 30, false, 3, 0.01},
        {"negative dt adds nothing", 3, 0.02, 8, 0, 7, true, -5, 1, 30, false, 3, 0.02},
        {"speed 0 changes nothing", 3, 0.02, 8, 0, 7, true, 1, 0, 30, false, 3, 0.02},
        {"a rate that is not finite changes nothing", 3, 0.02, 8, 0, 7, true, 1, 1, inf, false, 3, 0.02},
        {"a NaN dt changes nothing", 3, 0.02, 8, 0, 7, true, nan, 1, 30, false, 3, 0.02},
        {"speed doubles the steps", 0, 0, 8, 0, 7, true, 1.0 / 30, 2, 30, false, 2, 0},
        {"the remainder is kept", 0, 0, 8, 0, 7, true, 0.05, 1, 30, false, 1, 0.05 - 1.0 / 30},
        {"looping from the end wraps to the start", 5, 0, 8, 2, 5, true, 1.0 / 30, 1, 30, false, 2, 0},
        {"nine steps from 0 over 2..5 keep the phase", 0, 0, 8, 2, 5, true, 9.0 / 30, 1, 30, false, 5, 0},
        {"a one-slot range loops over the rest", 7, 0, 8, 3, 3, true, 1.0 / 30, 1, 30, false, 3, 0},
        {"an inverted range loops over the rest", 7, 0, 8, 5, 2, true, 2.0 / 30, 1, 30, false, 6, 0},
        {"an index past the end is clamped first", 20, 0, 8, 0, 7, true, 1.0 / 30, 1, 30, false, 0, 0},
        {"a one-shot ends one frame after the last slot", 7, 0.01, 8, 0, 7, false, 1.0 / 30, 1, 30, true, 7, 0},
        {"a one-shot ignores the active range", 5, 0, 8, 2, 5, false, 1.0 / 30, 1, 30, false, 6, 0},
        {"a slow frame ends a one-shot on the last slot", 1, 0, 8, 0, 7, false, 10, 1, 30, true, 7, 0},
    };
    for (const ClockCase& c : cases) {
        AnimationFrameClock clock{c.index, c.accumulator};
        EXPECT_EQ(advanceAnimationFrameClock(clock, c.frames, c.start, c.end, c.loop, c.dt, c.speed, c.rate), c.ended)
            << c.what;
        EXPECT_EQ(clock.frameIndex, c.expectedIndex) << c.what;
        // Sums of 1/30 are not exact in binary, so the leftover time needs a tolerance while the
        // slot must match exactly.
        EXPECT_NEAR(clock.timeAccumulator, c.expectedAccumulator, 1e-12) << c.what;
    }
}

TEST(FrameClock, ALoopingTimelinePlaysItsLeadInOnceThenCyclesOverTheRange)
{
    // Slots 0..1 lead in, 2..5 loop, 6..7 are never shown while looping.
    AnimationFrameClock clock;
    std::vector<uint64_t> shown;
    // Each call lasts exactly one slot and the index is stored after it, so the list begins with
    // 1, not 0.
    for (int i = 0; i < 12; ++i) {
        advanceAnimationFrameClock(clock, 8, 2, 5, true, 1.0 / 20, 1, 20);
        shown.push_back(clock.frameIndex);
    }
    EXPECT_EQ(shown, (std::vector<uint64_t>{1, 2, 3, 4, 5, 2, 3, 4, 5, 2, 3, 4}));
}

} // namespace
