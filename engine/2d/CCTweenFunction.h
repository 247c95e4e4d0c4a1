/*
 * Easing curves as plain functions from elapsed fraction to progress, for callers that scale time
 * to 0..1 themselves and apply the result to their own values.
 */
#pragma once

namespace cocos2d {
namespace tweenfunc {

float linear(float time);
// A rate of 1 leaves time unchanged; a larger one strengthens the easing.
float easeIn(float time, float rate);
float easeOut(float time, float rate);
float easeInOut(float time, float rate);
float sineEaseIn(float time);
float sineEaseOut(float time);
float sineEaseInOut(float time);
float quadEaseIn(float time);
float quadEaseOut(float time);
float quadEaseInOut(float time);
float cubicEaseIn(float time);
float cubicEaseOut(float time);
float cubicEaseInOut(float time);
float quartEaseIn(float time);
float quartEaseOut(float time);
float quartEaseInOut(float time);
float quintEaseIn(float time);
float quintEaseOut(float time);
float quintEaseInOut(float time);
float expoEaseIn(float time);
float expoEaseOut(float time);
float expoEaseInOut(float time);
float circEaseIn(float time);
float circEaseOut(float time);
float circEaseInOut(float time);
// The period is the length of one swing in the same unit as time. Only elasticEaseInOut replaces a
// period of 0.
float elasticEaseIn(float time, float period);
float elasticEaseOut(float time, float period);
float elasticEaseInOut(float time, float period);
// Overshoot 1.70158, the customary amount.
float backEaseIn(float time);
float backEaseOut(float time);
float backEaseInOut(float time);
float bounceEaseIn(float time);
float bounceEaseOut(float time);
float bounceEaseInOut(float time);

} // namespace tweenfunc
} // namespace cocos2d
