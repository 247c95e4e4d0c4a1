/*
 * Offers shorthand macros for random floats, the content scale, unit conversion and swapping. They
 * expand at the point of use, so the names they mention must be declared there.
 */
#pragma once
#include <cstdlib>

#include "base/CCPlatformMacros.h"

/* Scales a draw from 0..1 to -1..1 with both ends possible: 0.25 becomes -0.5. It uses std::rand,
   so reseeding RandomHelper's engine does not affect it. */
#define CCRANDOM_MINUS1_1() ((2.0f * ((float)std::rand() / (float)RAND_MAX)) - 1.0f)
#define CCRANDOM_0_1() ((float)std::rand() / (float)RAND_MAX)

#define CC_CONTENT_SCALE_FACTOR() cocos2d::Director::getInstance()->getContentScaleFactor()
/* The six conversions return their argument unchanged and do not apply the content scale factor. */
#define CC_RECT_PIXELS_TO_POINTS(__rect_in_pixels__) (__rect_in_pixels__)
#define CC_RECT_POINTS_TO_PIXELS(__rect_in_points_points__) (__rect_in_points_points__)
#define CC_POINT_PIXELS_TO_POINTS(__pixels__) (__pixels__)
#define CC_POINT_POINTS_TO_PIXELS(__points__) (__points__)
#define CC_SIZE_PIXELS_TO_POINTS(__size_in_pixels__) (__size_in_pixels__)
#define CC_SIZE_POINTS_TO_PIXELS(__size_in_points__) (__size_in_points__)

/* The do/while wrapper makes the macro a single statement, usable in an unbraced if. Both x and y
   are evaluated twice, so pass lvalues without side effects, and none named temp. */
#define CC_SWAP(x, y, type)                                                                                            \
    do {                                                                                                               \
        type temp = (x);                                                                                               \
        (x) = (y);                                                                                                     \
        (y) = temp;                                                                                                    \
    } while (0)
