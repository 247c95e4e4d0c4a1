#pragma once
// The lobby's motion law (bounded speed and acceleration, braking onto the target) and its
// horizontal camera. Positions are path parameters in 0..1; the camera works in screen units.

namespace qarn::lobby::movement {

// max(low, min(high, value)).
float clamp(float value, float low, float high);
// min(high, max(low, value)): clamp for a number with low <= high, but a NaN value yields low.
float clampNanToLow(float value, float low, float high);

// Moves `position` and `velocity` towards `target` (clamped to 0..1) over at most 0.1 s of `dt`,
// in steps of at most 1/120 s; arrives exactly, with zero speed, never past the target.
void advance(float& position, float& velocity, float target, float dt, float maxSpeed, float accelerationTime);

// The next camera offset: with `snap` the character at 52 % of the view at once; otherwise eased
// towards the offset that keeps it between 40 % and 64 % of the view. Always within low..high.
float camera(float current, float characterX, float viewMinX, float viewWidth, float low, float high, float dt,
             bool snap);

} // namespace qarn::lobby::movement
