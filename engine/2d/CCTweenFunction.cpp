/*
 * Turns the elapsed fraction of an animation, normally 0 to 1, into a fraction of progress. The
 * functions keep no state and do not clamp their input. In forms start slowly, Out forms end
 * slowly, and InOut forms mostly double the time and use one formula for each half. Back and
 * elastic curves leave the 0 to 1 range on the way.
 */
#include "2d/CCTweenFunction.h"

#include <cmath>

#include "platform/CCPlatformMacros.h"

namespace cocos2d {
namespace tweenfunc {

namespace {
constexpr float kPi = detail::kPiF;
constexpr float kPi2 = kPi / 2;
// Makes backEaseIn dip to about -0.1 near time 0.42 before it climbs.
constexpr float kOvershoot = 1.70158f;
} // namespace

float linear(float time) { return time; }

// With rate 2, time 0.5 gives 0.25. easeOut uses the inverse power, so 0.25 gives 0.5; its rate
// must not be 0.
float easeIn(float time, float rate) { return std::pow(time, rate); }
float easeOut(float time, float rate) { return std::pow(time, 1 / rate); }

// With rate 2, time 0.25 gives 0.125 and time 0.75 gives 0.875, the two halves mirroring each
// other.
float easeInOut(float time, float rate)
{
    time *= 2;
    if (time < 1)
        return 0.5f * std::pow(time, rate);
    return 1.0f - 0.5f * std::pow(2 - time, rate);
}

float sineEaseIn(float time) { return -1 * std::cos(time * kPi2) + 1; }
float sineEaseOut(float time) { return std::sin(time * kPi2); }
float sineEaseInOut(float time) { return -0.5f * (std::cos(kPi * time) - 1); }

float quadEaseIn(float time) { return time * time; }
float quadEaseOut(float time) { return -1 * time * (time - 2); }
float quadEaseInOut(float time)
{
    time = time * 2;
    if (time < 1)
        return 0.5f * time * time;
    // The second half is measured from its own start: time 0.75 becomes 1.5, then 0.5, and yields
    // 0.875.
    --time;
    return -0.5f * (time * (time - 2) - 1);
}

float cubicEaseIn(float time) { return time * time * time; }
float cubicEaseOut(float time)
{
    // Shifting time to -1..0 flips the curve: 0.5 becomes -0.5, and -0.125 + 1 is 0.875.
    time -= 1;
    return time * time * time + 1;
}
float cubicEaseInOut(float time)
{
    time = time * 2;
    if (time < 1)
        return 0.5f * time * time * time;
    time -= 2;
    return 0.5f * (time * time * time + 2);
}

float quartEaseIn(float time) { return time * time * time * time; }
float quartEaseOut(float time)
{
    time -= 1;
    // An even power loses the sign of the shifted time, so it is negated here, unlike in the cubic
    // and quintic forms.
    return -(time * time * time * time - 1);
}
float quartEaseInOut(float time)
{
    time = time * 2;
    if (time < 1)
        return 0.5f * time * time * time * time;
    time -= 2;
    return -0.5f * (time * time * time * time - 2);
}

float quintEaseIn(float time) { return time * time * time * time * time; }
float quintEaseOut(float time)
{
    time -= 1;
    return time * time * time * time * time + 1;
}
float quintEaseInOut(float time)
{
    time = time * 2;
    if (time < 1)
        return 0.5f * time * time * time * time * time;
    time -= 2;
    return 0.5f * (time * time * time * time * time + 2);
}

float expoEaseIn(float time) { return time == 0 ? 0 : std::pow(2.0f, 10 * (time - 1)) - 0.001f; }
// The power never quite reaches 0, so without the test the end would be about 0.999.
float expoEaseOut(float time) { return time == 1 ? 1 : (-std::pow(2.0f, -10 * time / 1) + 1); }
float expoEaseInOut(float time)
{
    if (time == 0 || time == 1)
        return time;
    if (time < 0.5f)
        return 0.5f * std::pow(2.0f, 10 * (time * 2 - 1));
    return 0.5f * (-std::pow(2.0f, -10 * (time * 2 - 1)) + 2);
}

// Follows a quarter circle; a time above 1 makes the root's argument negative and the result NaN.
float circEaseIn(float time) { return -1 * (std::sqrt(1 - time * time) - 1); }
float circEaseOut(float time)
{
    time = time - 1;
    return std::sqrt(1 - time * time);
}
float circEaseInOut(float time)
{
    time = time * 2;
    if (time < 1)
        return -0.5f * (std::sqrt(1 - time * time) - 1);
    time -= 2;
    return 0.5f * (std::sqrt(1 - time * time) + 1);
}

float elasticEaseIn(float time, float period)
{
    if (time == 0 || time == 1)
        return time;
    // A quarter-period shift puts the sine at -1 when the shifted time is 0, so the curve meets 1
    // at the end.
    const float s = period / 4;
    time = time - 1;
    return -std::pow(2.0f, 10 * time) * std::sin((time - s) * kPi * 2.0f / period);
}

float elasticEaseOut(float time, float period)
{
    if (time == 0 || time == 1)
        return time;
    const float s = period / 4;
    return std::pow(2.0f, -10 * time) * std::sin((time - s) * kPi * 2.0f / period) + 1;
}

float elasticEaseInOut(float time, float period)
{
    if (time == 0 || time == 1)
        return time;
    time = time * 2;
    // A zero period would be divided by below, so it becomes 0.45.
    if (!period)
        period = 0.3f * 1.5f;
    const float s = period / 4;
    time = time - 1;
    if (time < 0)
        return -0.5f * std::pow(2.0f, 10 * time) * std::sin((time - s) * kPi * 2.0f / period);
    return std::pow(2.0f, -10 * time) * std::sin((time - s) * kPi * 2.0f / period) * 0.5f + 1;
}

float backEaseIn(float time) { return time * time * ((kOvershoot + 1) * time - kOvershoot); }

float backEaseOut(float time)
{
    time = time - 1;
    return time * time * ((kOvershoot + 1) * time + kOvershoot) + 1;
}

float backEaseInOut(float time)
{
    // Each half is scaled by 0.5, so the larger overshoot, about 2.595, keeps the dip near 0.1.
    const float overshoot = kOvershoot * 1.525f;
    time = time * 2;
    if (time < 1)
        return (time * time * ((overshoot + 1) * time - overshoot)) / 2;
    time = time - 2;
    return (time * time * ((overshoot + 1) * time + overshoot)) / 2 + 1;
}

// Four parabolas that meet at 1, with low points of 0, 0.75, 0.9375 and 0.984375, so each rebound
// is smaller.
float bounceEaseOut(float time)
{
    if (time < 1 / 2.75f)
        return 7.5625f * time * time;
    if (time < 2 / 2.75f) {
        time -= 1.5f / 2.75f;
        return 7.5625f * time * time + 0.75f;
    }
    if (time < 2.5f / 2.75f) {
        time -= 2.25f / 2.75f;
        return 7.5625f * time * time + 0.9375f;
    }
    time -= 2.625f / 2.75f;
    return 7.5625f * time * time + 0.984375f;
}

// Bounce out reversed in both time and value.
float bounceEaseIn(float time) { return 1 - bounceEaseOut(1 - time); }

// Each half runs a whole bounce at half height: time 0.25 gives bounceEaseIn(0.5) * 0.5, about
// 0.117.
float bounceEaseInOut(float time)
{
    if (time < 0.5f)
        return bounceEaseIn(time * 2) * 0.5f;
    return bounceEaseOut(time * 2 - 1) * 0.5f + 0.5f;
}

} // namespace tweenfunc
} // namespace cocos2d
