#include "cocostudio/CCTweenFunction.h"

#include <algorithm>
#include <cmath>

namespace cocostudio::tweenfunc {
namespace {

constexpr float kPi = 3.14159265358979f;

float bounceOut(float t)
{
    if (t < 1.0f / 2.75f)
        return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float elasticIn(float t)
{
    if (t <= 0.0f || t >= 1.0f)
        return t;
    const float period = 0.3f;
    const float s = period / 4.0f;
    const float u = t - 1.0f;
    return -std::pow(2.0f, 10.0f * u) * std::sin((u - s) * 2.0f * kPi / period);
}

float elasticOut(float t)
{
    if (t <= 0.0f || t >= 1.0f)
        return t;
    const float period = 0.3f;
    const float s = period / 4.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * 2.0f * kPi / period) + 1.0f;
}

// Symmetric in-out built from an ease-in curve.
template <typename In>
float inOut(float t, In in)
{
    return t < 0.5f ? 0.5f * in(2.0f * t) : 1.0f - 0.5f * in(2.0f - 2.0f * t);
}

float powIn(float t, float p) { return std::pow(t, p); }
float powOut(float t, float p) { return 1.0f - std::pow(1.0f - t, p); }

} // namespace

float tweenTo(float t, TweenType type)
{
    t = std::clamp(t, 0.0f, 1.0f);
    switch (type) {
    case Sine_EaseIn: return 1.0f - std::cos(t * kPi / 2.0f);
    case Sine_EaseOut: return std::sin(t * kPi / 2.0f);
    case Sine_EaseInOut: return -0.5f * (std::cos(kPi * t) - 1.0f);
    case Quad_EaseIn: return powIn(t, 2);
    case Quad_EaseOut: return powOut(t, 2);
    case Quad_EaseInOut: return inOut(t, [](float x) { return powIn(x, 2); });
    case Cubic_EaseIn: return powIn(t, 3);
    case Cubic_EaseOut: return powOut(t, 3);
    case Cubic_EaseInOut: return inOut(t, [](float x) { return powIn(x, 3); });
    case Quart_EaseIn: return powIn(t, 4);
    case Quart_EaseOut: return powOut(t, 4);
    case Quart_EaseInOut: return inOut(t, [](float x) { return powIn(x, 4); });
    case Quint_EaseIn: return powIn(t, 5);
    case Quint_EaseOut: return powOut(t, 5);
    case Quint_EaseInOut: return inOut(t, [](float x) { return powIn(x, 5); });
    case Expo_EaseIn: return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
    case Expo_EaseOut: return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case Expo_EaseInOut:
        return inOut(t, [](float x) { return x <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (x - 1.0f)); });
    case Circ_EaseIn: return 1.0f - std::sqrt(1.0f - t * t);
    case Circ_EaseOut: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case Circ_EaseInOut: return inOut(t, [](float x) { return 1.0f - std::sqrt(1.0f - x * x); });
    case Elastic_EaseIn: return elasticIn(t);
    case Elastic_EaseOut: return elasticOut(t);
    case Elastic_EaseInOut: return inOut(t, elasticIn);
    case Back_EaseIn: return t * t * (2.70158f * t - 1.70158f);
    case Back_EaseOut: {
        const float u = t - 1.0f;
        return u * u * (2.70158f * u + 1.70158f) + 1.0f;
    }
    case Back_EaseInOut:
        return inOut(t, [](float x) { return x * x * (3.5949095f * x - 2.5949095f); });
    case Bounce_EaseIn: return 1.0f - bounceOut(1.0f - t);
    case Bounce_EaseOut: return bounceOut(t);
    case Bounce_EaseInOut: return inOut(t, [](float x) { return 1.0f - bounceOut(1.0f - x); });
    case TWEEN_EASING_MAX: return 0.0f;
    default: return t;
    }
}

} // namespace cocostudio::tweenfunc
