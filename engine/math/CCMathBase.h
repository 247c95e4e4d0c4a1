#pragma once
#include <cmath>

namespace cocos2d::detail {
// The one definition of pi and the degree factors, for every angle in the engine and the tools.
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr float kPiF = static_cast<float>(kPi);
inline constexpr float kDegreesToRadians = static_cast<float>(kPi / 180.0);
inline constexpr float kRadiansToDegrees = static_cast<float>(180.0 / kPi);
} // namespace cocos2d::detail

#define MATH_DEG_TO_RAD(x) ((x)*cocos2d::detail::kDegreesToRadians)
#define MATH_RAD_TO_DEG(x) ((x)*cocos2d::detail::kRadiansToDegrees)
#define MATH_FLOAT_SMALL 1.0e-37f
#define MATH_TOLERANCE 2e-37f
#define MATH_PIOVER2 1.57079632679489661923f
#define MATH_EPSILON 0.000001f

#define NS_CC_MATH_BEGIN namespace cocos2d {
#define NS_CC_MATH_END }
#define USING_NS_CC_MATH using namespace cocos2d
