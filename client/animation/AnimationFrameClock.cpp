/*
 * Turns elapsed seconds into whole frame steps and moves the slot index by arithmetic rather than
 * step by step, so a long stall costs no more than a normal tick.
 */
#include "animation/AnimationFrameClock.h"

#include <algorithm>
#include <cmath>

namespace qarn::animation {

bool advanceAnimationFrameClock(AnimationFrameClock& clock, uint64_t frameCount, uint64_t activeStart,
                                uint64_t activeEnd, bool loop, double dt, double speed, double frameRate)
{
    if (frameCount <= 1)
        return !loop;
    if (!std::isfinite(dt) || !std::isfinite(speed) || !std::isfinite(frameRate) || !(speed > 0) || !(frameRate > 0))
        return false;
    const double frameTime = 1.0 / frameRate;
    const double acc = clock.timeAccumulator + std::max(0.0, dt) * speed;
    if (!std::isfinite(acc))
        return false;
    // The 1e-9 keeps rounding from losing a step: an accumulator a hair below one frame time still
    // counts as a full frame.
    const double steps = std::floor(acc / frameTime + 1e-9);
    if (steps < 1) {
        clock.timeAccumulator = acc;
        return false;
    }
    // Because of that tolerance the remainder can come out slightly negative, hence the floor at
    // zero.
    clock.timeAccumulator = std::max(0.0, acc - steps * frameTime);
    const uint64_t last = frameCount - 1;
    clock.frameIndex = std::min(clock.frameIndex, last);

    if (loop) {
        const uint64_t start = std::min(activeStart, last);
        // A range of one slot, or an inverted one, loops over the rest of the timeline.
        const uint64_t end = activeEnd > start ? std::min(activeEnd, last) : last;
        // Steps until the index re-enters at start: with start 2, end 5 and index 4 it is 2, so 3
        // steps leave fmod(1, 4) = 1 and land on slot 3.
        const double stepsToWrap = clock.frameIndex < end ? static_cast<double>(end - clock.frameIndex + 1) : 1.0;
        if (steps >= stepsToWrap) {
            const double span = static_cast<double>(end - start + 1);
            clock.frameIndex = start + static_cast<uint64_t>(std::fmod(steps - stepsToWrap, span));
        } else {
            clock.frameIndex += static_cast<uint64_t>(steps);
        }
        return false;
    }
    if (steps >= static_cast<double>(frameCount - clock.frameIndex)) {
        clock.frameIndex = last;
        clock.timeAccumulator = 0.0;
        return true;
    }
    clock.frameIndex += static_cast<uint64_t>(steps);
    return false;
}

} // namespace qarn::animation
