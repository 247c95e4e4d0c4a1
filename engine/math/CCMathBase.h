#pragma once
#include <cmath>

#include "platform/CCPlatformMacros.h"

#define MATH_DEG_TO_RAD(x) ((x)*cocos2d::detail::kDegreesToRadians)
#define MATH_RAD_TO_DEG(x) ((x)*cocos2d::detail::kRadiansToDegrees)
#define MATH_FLOAT_SMALL 1.0e-37f
#define MATH_TOLERANCE 2e-37f
#define MATH_PIOVER2 1.57079632679489661923f
#define MATH_EPSILON 0.000001f

#define NS_CC_MATH_BEGIN namespace cocos2d {
#define NS_CC_MATH_END }
#define USING_NS_CC_MATH using namespace cocos2d
