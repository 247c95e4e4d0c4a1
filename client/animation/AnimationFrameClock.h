#pragma once
#include <cstdint>

namespace qarn::animation {

// Where a timeline of fixed frame rate stands: the slot shown, and time received but not yet
// turned into whole frame steps.
struct AnimationFrameClock {
    uint64_t frameIndex = 0;
    double timeAccumulator = 0.0;
};

// Advances `clock` by dt seconds at `speed` times normal speed: whole frames only (with a
// tolerance of 1e-9 frame), looping over the active range, or, without `loop`, ending one frame
// time after the last slot. True exactly when a one-shot playback reaches its end at this call.
bool advanceAnimationFrameClock(AnimationFrameClock& clock, uint64_t frameCount, uint64_t activeStart,
                                uint64_t activeEnd, bool loop, double dt, double speed, double frameRate);

} // namespace qarn::animation
