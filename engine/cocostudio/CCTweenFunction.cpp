/*
 * Picks the engine easing curve that belongs to an easing number and evaluates it at the given
 * progress. It is a stateless lookup, used for instance by Tween::applyBlend to shape the blend
 * into a movement.
 */
#include "cocostudio/CCTweenFunction.h"

#include <algorithm>

#include "2d/CCTweenFunction.h"

namespace cocostudio::tweenfunc {

namespace ease = cocos2d::tweenfunc;

float tweenTo(float t, TweenType type)
{
    // Only the input is limited to 0..1. The Back and Elastic curves overshoot by design, so
    // callers have to accept results outside that range.
    t = std::clamp(t, 0.0f, 1.0f);
    switch (type) {
    case Sine_EaseIn: return ease::sineEaseIn(t);
    case Sine_EaseOut: return ease::sineEaseOut(t);
    case Sine_EaseInOut: return ease::sineEaseInOut(t);
    case Quad_EaseIn: return ease::quadEaseIn(t);
    case Quad_EaseOut: return ease::quadEaseOut(t);
    case Quad_EaseInOut: return ease::quadEaseInOut(t);
    case Cubic_EaseIn: return ease::cubicEaseIn(t);
    case Cubic_EaseOut: return ease::cubicEaseOut(t);
    case Cubic_EaseInOut: return ease::cubicEaseInOut(t);
    case Quart_EaseIn: return ease::quartEaseIn(t);
    case Quart_EaseOut: return ease::quartEaseOut(t);
    case Quart_EaseInOut: return ease::quartEaseInOut(t);
    case Quint_EaseIn: return ease::quintEaseIn(t);
    case Quint_EaseOut: return ease::quintEaseOut(t);
    case Quint_EaseInOut: return ease::quintEaseInOut(t);
    case Expo_EaseIn: return ease::expoEaseIn(t);
    case Expo_EaseOut: return ease::expoEaseOut(t);
    case Expo_EaseInOut: return ease::expoEaseInOut(t);
    case Circ_EaseIn: return ease::circEaseIn(t);
    case Circ_EaseOut: return ease::circEaseOut(t);
    case Circ_EaseInOut: return ease::circEaseInOut(t);
    // The second argument is the period of the oscillation; the in-out variant stretches it to
    // 0.45.
    case Elastic_EaseIn: return ease::elasticEaseIn(t, 0.3f);
    case Elastic_EaseOut: return ease::elasticEaseOut(t, 0.3f);
    case Elastic_EaseInOut: return ease::elasticEaseInOut(t, 0.3f * 1.5f);
    case Back_EaseIn: return ease::backEaseIn(t);
    case Back_EaseOut: return ease::backEaseOut(t);
    case Back_EaseInOut: return ease::backEaseInOut(t);
    case Bounce_EaseIn: return ease::bounceEaseIn(t);
    case Bounce_EaseOut: return ease::bounceEaseOut(t);
    case Bounce_EaseInOut: return ease::bounceEaseInOut(t);
    // Progress stays 0 for the whole interval, even at t = 1, which is what makes a frame hold its
    // values.
    case TWEEN_EASING_MAX: return 0.0f;
    // Linear and CUSTOM_EASING have no case of their own and end here with the clamped t, so 1.2
    // gives 1.
    default: return t;
    }
}

} // namespace cocostudio::tweenfunc
