// The speed scale that makes a rig's "hit" movement last a given time.
#pragma once

namespace qarn::animation {

// frames / (60 x scale x seconds), with frames = max(1, tweenFrames when above 0, else
// durationFrames), scale 1 when not finite or not above 0, seconds at least 0.05 (0.32 when not
// finite): the movement then lasts `seconds` at 60 frames a second.
float hitReactionSpeed(int durationFrames, int tweenFrames, float movementScale, float seconds);

} // namespace qarn::animation
