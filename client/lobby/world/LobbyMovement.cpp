/*
 * Pure arithmetic without stored state: the caller keeps position, speed and camera offset and
 * passes them in every frame. Both advance() and camera() cap the frame time at 0.1 s, so a long
 * stall causes no jump.
 */
#include "lobby/world/LobbyMovement.h"

#include <algorithm>
#include <cmath>

namespace qarn::lobby::movement {

// A NaN value yields `high` here, because the comparison inside std::min fails.
float clamp(float value, float low, float high) { return std::max(low, std::min(high, value)); }

float clampNanToLow(float value, float low, float high) { return std::min(high, std::max(low, value)); }

void advance(float& position, float& velocity, float target, float dt, float maxSpeed, float accelerationTime)
{
    target = clamp(target, 0.f, 1.f);
    const float acceleration = maxSpeed / std::max(0.01f, accelerationTime);
    // A NaN frame time moves nothing, like a negative one.
    float remaining = std::isnan(dt) ? 0.f : clamp(dt, 0.f, 0.1f);
    while (remaining > 1e-6f) {
        const float h = std::min(remaining, 1.f / 120.f);
        remaining -= h;
        const float delta = target - position;
        if (std::fabs(delta) <= 1e-5f) {
            position = target;
            velocity = 0.f;
            return;
        }
        // The highest speed from which the target can still be reached by braking. With speed
        // 0.115 and acceleration 1.15, slowing starts 0.00575 before the target.
        float desired = std::min(maxSpeed, std::sqrt(2.f * acceleration * std::fabs(delta)));
        if (delta < 0)
            desired = -desired;
        velocity += clamp(desired - velocity, -acceleration * h, acceleration * h);
        const float next = clamp(position + velocity * h, 0.f, 1.f);
        // The product is zero or negative once the step reaches or crosses the target, so it lands
        // there exactly instead of swinging back.
        if ((target - next) * delta <= 0) {
            position = target;
            velocity = 0.f;
            return;
        }
        position = next;
        if (position == 0.f || position == 1.f)
            velocity = 0.f;
    }
}

float camera(float current, float characterX, float viewMinX, float viewWidth, float low, float high, float dt,
             bool snap)
{
    if (snap)
        return clamp(viewMinX + 0.52f * viewWidth - characterX, low, high);
    // Inside the band `wanted` equals `current` and the camera rests. In a view of 1000 units from
    // 0, the character may move between 400 and 640.
    const float wanted = clamp(
        clamp(current, viewMinX + 0.4f * viewWidth - characterX, viewMinX + 0.64f * viewWidth - characterX), low, high);
    const float k = 1.f - std::exp(-10.f * clamp(dt, 0.f, 0.1f));
    return clamp(current + (wanted - current) * k, low, high);
}

} // namespace qarn::lobby::movement
