/*
 * Defines the shared Vec2 constants and the vector operations for angles, clamping, normalizing,
 * rotating and smoothing. Methods that change the vector sit beside const ones that return a new
 * value. Angles are in radians.
 */
#include "math/Vec2.h"

namespace cocos2d {

const Vec2 Vec2::ZERO(0.0f, 0.0f);
const Vec2 Vec2::ONE(1.0f, 1.0f);
const Vec2 Vec2::UNIT_X(1.0f, 0.0f);
const Vec2 Vec2::UNIT_Y(0.0f, 1.0f);
// Anchors are fractions of a size, with y = 1 at the top.
const Vec2 Vec2::ANCHOR_MIDDLE(0.5f, 0.5f);
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT(0.0f, 0.0f);
const Vec2 Vec2::ANCHOR_TOP_LEFT(0.0f, 1.0f);
const Vec2 Vec2::ANCHOR_BOTTOM_RIGHT(1.0f, 0.0f);
const Vec2 Vec2::ANCHOR_TOP_RIGHT(1.0f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE_RIGHT(1.0f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_LEFT(0.0f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_TOP(0.5f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM(0.5f, 0.0f);

float Vec2::angle(const Vec2& v1, const Vec2& v2)
{
    const float dz = v1.x * v2.y - v1.y * v2.x;
    // Unsigned angle from 0 to pi. The small term keeps the first argument above zero, so a
    // zero-length vector gives about pi/2.
    return std::atan2(std::fabs(dz) + MATH_FLOAT_SMALL, dot(v1, v2));
}

void Vec2::clamp(const Vec2& min, const Vec2& max) { clamp(*this, min, max, this); }

void Vec2::clamp(const Vec2& v, const Vec2& min, const Vec2& max, Vec2* dst)
{
    // The upper bound is applied last, so it wins if min exceeds max.
    dst->x = std::min(std::max(v.x, min.x), max.x);
    dst->y = std::min(std::max(v.y, min.y), max.y);
}

void Vec2::normalize()
{
    float n = x * x + y * y;
    if (n == 1.0f)
        return;
    n = std::sqrt(n);
    // A zero or vanishingly short vector stays as it is, which avoids dividing by zero.
    if (n < MATH_TOLERANCE)
        return;
    x /= n;
    y /= n;
}

void Vec2::rotate(const Vec2& point, float angle)
{
    const float s = std::sin(angle), c = std::cos(angle);
    if (point.isZero()) {
        // y still needs the old x, so the new x waits in tx.
        const float tx = x * c - y * s;
        y = y * c + x * s;
        x = tx;
        return;
    }
    const float dx = x - point.x, dy = y - point.y;
    x = dx * c - dy * s + point.x;
    y = dy * c + dx * s + point.y;
}

void Vec2::smooth(const Vec2& target, float elapsedTime, float responseTime)
{
    // Covers a share of the remaining way: elapsed 1 with response 3 moves a quarter of it. A
    // response of 0 jumps to the target.
    if (elapsedTime > 0)
        *this += (target - *this) * (elapsedTime / (elapsedTime + responseTime));
}

bool Vec2::equals(const Vec2& target) const
{
    return std::fabs(x - target.x) < 1.192092896e-07F && std::fabs(y - target.y) < 1.192092896e-07F;
}

bool Vec2::fuzzyEquals(const Vec2& b, float var) const
{
    return x - var <= b.x && b.x <= x + var && y - var <= b.y && b.y <= y + var;
}

// Signed, unlike angle(): swapping the two vectors flips the sign. Tiny results are returned as
// exactly 0.
float Vec2::getAngle(const Vec2& other) const
{
    const Vec2 a2 = getNormalized();
    const Vec2 b2 = other.getNormalized();
    const float a = std::atan2(a2.cross(b2), a2.dot(b2));
    if (std::fabs(a) < 1.192092896e-07F)
        return 0.0f;
    return a;
}

Vec2 Vec2::getClampPoint(const Vec2& minInclusive, const Vec2& maxInclusive) const
{
    return Vec2(std::min(std::max(x, minInclusive.x), maxInclusive.x),
                std::min(std::max(y, minInclusive.y), maxInclusive.y));
}

Vec2 Vec2::rotateByAngle(const Vec2& pivot, float angle) const
{
    // Moves the pivot to the origin, turns, and moves back; this vector is not changed.
    return pivot + (*this - pivot).rotate(Vec2::forAngle(angle));
}

} // namespace cocos2d
