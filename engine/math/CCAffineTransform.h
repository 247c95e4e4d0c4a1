/*
 * Declares the six-float 2D transform and the free functions that work on it, with Mat4
 * counterparts for callers that hold a 4x4 matrix.
 */
#pragma once
#include "math/CCGeometry.h"
#include "math/Mat4.h"

namespace cocos2d {

// The columns (a, b) and (c, d) are the images of the x and y axes. It is a plain aggregate
// without default values, so a local declared without an initializer holds indeterminate floats;
// start from IDENTITY or AffineTransformMake.
struct AffineTransform {
    float a, b, c, d;
    float tx, ty;

    static const AffineTransform IDENTITY;
};

AffineTransform __CCAffineTransformMake(float a, float b, float c, float d, float tx, float ty);
// Being a macro, this replaces the name wherever the header is included, whatever the scope, so
// the linked symbol is the prefixed one.
#define AffineTransformMake __CCAffineTransformMake

Vec2 __CCPointApplyAffineTransform(const Vec2& point, const AffineTransform& t);
#define PointApplyAffineTransform __CCPointApplyAffineTransform

Size __CCSizeApplyAffineTransform(const Size& size, const AffineTransform& t);
#define SizeApplyAffineTransform __CCSizeApplyAffineTransform

AffineTransform AffineTransformMakeIdentity();
Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& anAffineTransform);
Rect RectApplyTransform(const Rect& rect, const Mat4& transform);
Vec2 PointApplyTransform(const Vec2& point, const Mat4& transform);
AffineTransform AffineTransformTranslate(const AffineTransform& t, float tx, float ty);
AffineTransform AffineTransformRotate(const AffineTransform& aTransform, float anAngle);
AffineTransform AffineTransformScale(const AffineTransform& t, float sx, float sy);
AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2);
bool AffineTransformEqualToTransform(const AffineTransform& t1, const AffineTransform& t2);
AffineTransform AffineTransformInvert(const AffineTransform& t);
Mat4 TransformConcat(const Mat4& t1, const Mat4& t2);

// m must have room for 16 floats.
void CGAffineToGL(const AffineTransform& t, float* m);
void GLToCGAffine(const float* m, AffineTransform* t);

} // namespace cocos2d
