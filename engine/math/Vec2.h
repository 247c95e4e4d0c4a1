/*
 * Implements a two-component float vector as a plain value type, used for points, offsets and
 * directions alike. The arithmetic comes in two styles over the same x and y: named methods that
 * change the object or write to a destination pointer, and operators that return new values or
 * forward to those methods. The longer getter names are thin wrappers over the short ones, so a
 * change to length() or distanceSquared() reaches both. Angles follow the atan2, cos and sin
 * convention, in radians. No method keeps state beyond the two floats.
 */
#pragma once
#include <algorithm>
#include <cmath>

#include "math/CCMathBase.h"

namespace cocos2d {

class Vec2 {
public:
    float x = 0.0f;
    float y = 0.0f;

    Vec2() = default;
    Vec2(float xx, float yy)
        : x(xx)
        , y(yy)
    {
    }
    // Reads two consecutive floats, so the pointer must be non-null. Being explicit, it keeps a
    // float pointer from silently turning into a vector.
    explicit Vec2(const float* array)
        : x(array[0])
        , y(array[1])
    {
    }
    // Builds the offset from p1 to p2: (1, 2) and (4, 6) give (3, 4).
    Vec2(const Vec2& p1, const Vec2& p2)
        : x(p2.x - p1.x)
        , y(p2.y - p1.y)
    {
    }

    // Exact comparison without tolerance: a remainder such as 1e-7 left by arithmetic is not zero.
    bool isZero() const { return x == 0.0f && y == 0.0f; }
    bool isOne() const { return x == 1.0f && y == 1.0f; }

    static float angle(const Vec2& v1, const Vec2& v2);
    void add(const Vec2& v)
    {
        x += v.x;
        y += v.y;
    }
    // dst may be v1 or v2, because each component is written only after its own inputs were read.
    static void add(const Vec2& v1, const Vec2& v2, Vec2* dst)
    {
        dst->x = v1.x + v2.x;
        dst->y = v1.y + v2.y;
    }
    void clamp(const Vec2& min, const Vec2& max);
    static void clamp(const Vec2& v, const Vec2& min, const Vec2& max, Vec2* dst);
    float distance(const Vec2& v) const { return std::sqrt(distanceSquared(v)); }
    // Saves the square root when only comparing, provided the limit is squared too: (1, 2) to (4,
    // 6) gives 9 + 16 = 25, for a distance of 5.
    float distanceSquared(const Vec2& v) const
    {
        float dx = v.x - x, dy = v.y - y;
        return dx * dx + dy * dy;
    }
    float dot(const Vec2& v) const { return x * v.x + y * v.y; }
    static float dot(const Vec2& v1, const Vec2& v2) { return v1.dot(v2); }
    float length() const { return std::sqrt(x * x + y * y); }
    float lengthSquared() const { return x * x + y * y; }
    void negate()
    {
        x = -x;
        y = -y;
    }
    void normalize();
    Vec2 getNormalized() const
    {
        Vec2 v(*this);
        v.normalize();
        return v;
    }
    void scale(float s)
    {
        x *= s;
        y *= s;
    }
    void scale(const Vec2& s)
    {
        x *= s.x;
        y *= s.y;
    }
    void rotate(const Vec2& point, float angle);
    void set(float xx, float yy)
    {
        x = xx;
        y = yy;
    }
    void set(const float* array)
    {
        x = array[0];
        y = array[1];
    }
    void set(const Vec2& v)
    {
        x = v.x;
        y = v.y;
    }
    void set(const Vec2& p1, const Vec2& p2)
    {
        x = p2.x - p1.x;
        y = p2.y - p1.y;
    }
    void setZero() { x = y = 0.0f; }
    void subtract(const Vec2& v)
    {
        x -= v.x;
        y -= v.y;
    }
    static void subtract(const Vec2& v1, const Vec2& v2, Vec2* dst)
    {
        dst->x = v1.x - v2.x;
        dst->y = v1.y - v2.y;
    }
    void smooth(const Vec2& target, float elapsedTime, float responseTime);

    Vec2 operator+(const Vec2& v) const { return Vec2(x + v.x, y + v.y); }
    Vec2& operator+=(const Vec2& v)
    {
        add(v);
        return *this;
    }
    Vec2 operator-(const Vec2& v) const { return Vec2(x - v.x, y - v.y); }
    Vec2& operator-=(const Vec2& v)
    {
        subtract(v);
        return *this;
    }
    Vec2 operator-() const { return Vec2(-x, -y); }
    Vec2 operator*(float s) const { return Vec2(x * s, y * s); }
    Vec2& operator*=(float s)
    {
        scale(s);
        return *this;
    }
    // s must not be zero; float division would then yield infinities or NaN instead of stopping.
    Vec2 operator/(float s) const { return Vec2(x / s, y / s); }
    Vec2& operator/=(float s)
    {
        x /= s;
        y /= s;
        return *this;
    }
    // Orders by x first and lets y decide ties: (1, 5) < (2, 0) and (1, 2) < (1, 5).
    bool operator<(const Vec2& v) const { return x == v.x ? y < v.y : x < v.x; }
    bool operator>(const Vec2& v) const { return x == v.x ? y > v.y : x > v.x; }
    bool operator==(const Vec2& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vec2& v) const { return !(*this == v); }

    void setPoint(float xx, float yy)
    {
        x = xx;
        y = yy;
    }
    bool equals(const Vec2& target) const;
    bool fuzzyEquals(const Vec2& target, float variance) const;
    float getLength() const { return length(); }
    float getLengthSq() const { return lengthSquared(); }
    float getDistance(const Vec2& other) const { return distance(other); }
    float getDistanceSq(const Vec2& other) const { return distanceSquared(other); }
    // Result lies between -pi and pi; (0, 1) gives pi / 2.
    float getAngle() const { return std::atan2(y, x); }
    float getAngle(const Vec2& other) const;
    // The sign tells the side: (1, 0) with (0, 1) gives 1, the swapped pair gives -1, and parallel
    // vectors give 0.
    float cross(const Vec2& other) const { return x * other.y - y * other.x; }
    // Quarter turn that takes (1, 0) to (0, 1); getRPerp() turns the other way, to (0, -1).
    Vec2 getPerp() const { return Vec2(-y, x); }
    Vec2 getMidpoint(const Vec2& other) const { return Vec2((x + other.x) / 2.0f, (y + other.y) / 2.0f); }
    Vec2 getClampPoint(const Vec2& minInclusive, const Vec2& maxInclusive) const;
    Vec2 getRPerp() const { return Vec2(y, -x); }
    // other need not have unit length but must not be zero: (3, 4) onto (2, 0) is (2, 0) * (6 / 4)
    // = (3, 0).
    Vec2 project(const Vec2& other) const { return other * (dot(other) / other.dot(other)); }
    // Complex multiplication: angles add and lengths multiply, so other must have unit length for
    // a pure rotation.
    Vec2 rotate(const Vec2& other) const { return Vec2(x * other.x - y * other.y, x * other.y + y * other.x); }
    // Multiplies by the conjugate, which undoes rotate() for a unit other; otherwise the result is
    // also scaled by its squared length.
    Vec2 unrotate(const Vec2& other) const { return Vec2(x * other.x + y * other.y, y * other.x - x * other.y); }
    // alpha is not clamped, so values outside 0 to 1 extrapolate.
    Vec2 lerp(const Vec2& other, float alpha) const { return *this * (1.0f - alpha) + other * alpha; }
    Vec2 rotateByAngle(const Vec2& pivot, float angle) const;
    static Vec2 forAngle(float a) { return Vec2(std::cos(a), std::sin(a)); }

    static const Vec2 ZERO;
    static const Vec2 ONE;
    static const Vec2 UNIT_X;
    static const Vec2 UNIT_Y;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
    static const Vec2 ANCHOR_TOP_LEFT;
    static const Vec2 ANCHOR_BOTTOM_RIGHT;
    static const Vec2 ANCHOR_TOP_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_LEFT;
    static const Vec2 ANCHOR_MIDDLE_TOP;
    static const Vec2 ANCHOR_MIDDLE_BOTTOM;
};

inline Vec2 operator*(float s, const Vec2& v) { return v * s; }

using Point = Vec2;

} // namespace cocos2d
