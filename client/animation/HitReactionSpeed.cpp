/*
 * Turns a movement's frame count and a wanted duration into a playback speed.
 */
#include "animation/HitReactionSpeed.h"

#include <algorithm>
#include <cmath>

namespace qarn::animation {

float hitReactionSpeed(int durationFrames, int tweenFrames, float movementScale, float seconds)
{
    const float scale = std::isfinite(movementScale) && movementScale > 0.0f ? movementScale : 1.0f;
    const float t = std::isfinite(seconds) ? std::max(0.05f, seconds) : 0.32f;
    const int frames = std::max(1, tweenFrames > 0 ? tweenFrames : durationFrames);
    // 20 frames at scale 1 in 0.5 seconds give 20 / 30 = 0.67.
    return static_cast<float>(frames) / (60.0f * scale * t);
}

} // namespace qarn::animation
