/*
 * Applies, builds, combines and inverts 2D affine transforms held as six floats, where x' = a*x +
 * c*y + tx and y' = b*x + d*y + ty. Translate, rotate and scale put their new step before the
 * existing transform, so a point meets the new step first, while the affine concat applies its
 * first argument first. The Mat4 variants treat 2D input as lying at z = 0. The last two functions
 * convert between the six floats and a column-major 4x4 array.
 */
#include "math/CCAffineTransform.h"

#include <algorithm>
#include <cmath>

namespace cocos2d {

const AffineTransform AffineTransform::IDENTITY = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

AffineTransform __CCAffineTransformMake(float a, float b, float c, float d, float tx, float ty)
{
    return AffineTransform{a, b, c, d, tx, ty};
}

Vec2 __CCPointApplyAffineTransform(const Vec2& p, const AffineTransform& t)
{
    return Vec2(t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty);
}

Size __CCSizeApplyAffineTransform(const Size& s, const AffineTransform& t)
{
    // tx and ty are left out because a size has no position. The result can be negative: a quarter
    // turn (a=0, b=1, c=-1, d=0) makes 2x1 into -1x2.
    return Size(t.a * s.width + t.c * s.height, t.b * s.width + t.d * s.height);
}

AffineTransform AffineTransformMakeIdentity() { return AffineTransform::IDENTITY; }

Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& t)
{
    const float top = rect.getMinY(), left = rect.getMinX(), right = rect.getMaxX(), bottom = rect.getMaxY();
    // Rotation or skew tilts the rectangle, so all four corners are mapped and the result is the
    // axis-aligned box around them. The same quarter turn takes (0, 0, 2, 1) to (-1, 0, 1, 2).
    const Vec2 tl = PointApplyAffineTransform(Vec2(left, top), t);
    const Vec2 tr = PointApplyAffineTransform(Vec2(right, top), t);
    const Vec2 bl = PointApplyAffineTransform(Vec2(left, bottom), t);
    const Vec2 br = PointApplyAffineTransform(Vec2(right, bottom), t);
    const float minX = std::min({tl.x, tr.x, bl.x, br.x}), maxX = std::max({tl.x, tr.x, bl.x, br.x});
    const float minY = std::min({tl.y, tr.y, bl.y, br.y}), maxY = std::max({tl.y, tr.y, bl.y, br.y});
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Rect RectApplyTransform(const Rect& rect, const Mat4& transform)
{
    const float top = rect.getMinY(), left = rect.getMinX(), right = rect.getMaxX(), bottom = rect.getMaxY();
    Vec3 tl(left, top, 0), tr(right, top, 0), bl(left, bottom, 0), br(right, bottom, 0);
    // Only x and y of the mapped corners are used. There is no divide by w, so a perspective
    // matrix would not give projected positions here.
    transform.transformPoint(&tl);
    transform.transformPoint(&tr);
    transform.transformPoint(&bl);
    transform.transformPoint(&br);
    const float minX = std::min({tl.x, tr.x, bl.x, br.x}), maxX = std::max({tl.x, tr.x, bl.x, br.x});
    const float minY = std::min({tl.y, tr.y, bl.y, br.y}), maxY = std::max({tl.y, tr.y, bl.y, br.y});
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Vec2 PointApplyTransform(const Vec2& point, const Mat4& transform)
{
    Vec3 v(point.x, point.y, 0);
    transform.transformPoint(&v);
    return Vec2(v.x, v.y);
}

AffineTransform AffineTransformTranslate(const AffineTransform& t, float tx, float ty)
{
    return AffineTransformMake(t.a, t.b, t.c, t.d, t.tx + t.a * tx + t.c * ty, t.ty + t.b * tx + t.d * ty);
}

AffineTransform AffineTransformRotate(const AffineTransform& t, float angle)
{
    const float s = std::sin(angle), c = std::cos(angle);
    return AffineTransformMake(t.a * c + t.c * s, t.b * c + t.d * s, t.c * c - t.a * s, t.d * c - t.b * s, t.tx, t.ty);
}

AffineTransform AffineTransformScale(const AffineTransform& t, float sx, float sy)
{
    return AffineTransformMake(t.a * sx, t.b * sx, t.c * sy, t.d * sy, t.tx, t.ty);
}

AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2)
{
    // Opposite in order to TransformConcat: a point goes through t1, then t2, which is why t1's
    // translation is itself transformed by t2.
    return AffineTransformMake(t1.a * t2.a + t1.b * t2.c, t1.a * t2.b + t1.b * t2.d, t1.c * t2.a + t1.d * t2.c,
                               t1.c * t2.b + t1.d * t2.d, t1.tx * t2.a + t1.ty * t2.c + t2.tx,
                               t1.tx * t2.b + t1.ty * t2.d + t2.ty);
}

// With column vectors the product applies t2 to a point first, then t1.
Mat4 TransformConcat(const Mat4& t1, const Mat4& t2) { return t1 * t2; }

bool AffineTransformEqualToTransform(const AffineTransform& t1, const AffineTransform& t2)
{
    return t1.a == t2.a && t1.b == t2.b && t1.c == t2.c && t1.d == t2.d && t1.tx == t2.tx && t1.ty == t2.ty;
}

AffineTransform AffineTransformInvert(const AffineTransform& t)
{
    // Holds the reciprocal of the determinant, so a*d - b*c must not be zero. For a scale of 2
    // with tx = 10 it is 1/4, giving a = 0.25 * 2 = 0.5 and tx = 0.25 * (0 - 2 * 10) = -5.
    const float determinant = 1 / (t.a * t.d - t.b * t.c);
    return AffineTransformMake(determinant * t.d, -determinant * t.b, -determinant * t.c, determinant * t.a,
                               determinant * (t.c * t.ty - t.d * t.tx), determinant * (t.b * t.tx - t.a * t.ty));
}

void CGAffineToGL(const AffineTransform& t, float* m)
{
    m[2] = m[3] = m[6] = m[7] = m[8] = m[9] = m[11] = m[14] = 0.0f;
    m[10] = m[15] = 1.0f;
    m[0] = t.a;
    m[4] = t.c;
    m[12] = t.tx;
    m[1] = t.b;
    m[5] = t.d;
    m[13] = t.ty;
}

void GLToCGAffine(const float* m, AffineTransform* t)
{
    // Reads six entries and drops the rest, so z and perspective terms are lost.
    t->a = m[0];
    t->c = m[4];
    t->tx = m[12];
    t->b = m[1];
    t->d = m[5];
    t->ty = m[13];
}

} // namespace cocos2d
