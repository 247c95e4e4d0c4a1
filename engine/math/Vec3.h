/*
 * Implements a three-component float vector as a plain value type, with in-place methods,
 * value-returning operators and length helpers built on one another. The compound operators
 * forward to add(), subtract() and scale(), and length() and normalize() both start from
 * lengthSquared(), so those few methods carry the arithmetic. Comparisons are exact, with no
 * tolerance.
 */
#pragma once
#include <cmath>

#include "math/CCMathBase.h"

namespace cocos2d {

class Vec3 {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    Vec3() = default;
    Vec3(float xx, float yy, float zz)
        : x(xx)
        , y(yy)
        , z(zz)
    {
    }
    // Reads three consecutive floats; the pointer must be non-null.
    explicit Vec3(const float* array)
        : x(array[0])
        , y(array[1])
        , z(array[2])
    {
    }
    // Builds the offset from p1 to p2, that is p2 - p1.
    Vec3(const Vec3& p1, const Vec3& p2)
        : x(p2.x - p1.x)
        , y(p2.y - p1.y)
        , z(p2.z - p1.z)
    {
    }

    bool isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }
    bool isOne() const { return x == 1.0f && y == 1.0f && z == 1.0f; }
    void add(const Vec3& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
    }
    void add(float xx, float yy, float zz)
    {
        x += xx;
        y += yy;
        z += zz;
    }
    // Passes this object as both input and destination, which works only because the static
    // version finishes reading before it writes.
    void cross(const Vec3& v) { cross(*this, v, this); }
    static void cross(const Vec3& v1, const Vec3& v2, Vec3* dst)
    {
        // All three results are computed before dst is touched, since each needs components the
        // others would overwrite. (1, 0, 0) with (0, 1, 0) gives (0, 0, 1).
        const float cx = v1.y * v2.z - v1.z * v2.y, cy = v1.z * v2.x - v1.x * v2.z, cz = v1.x * v2.y - v1.y * v2.x;
        dst->set(cx, cy, cz);
    }
    float distance(const Vec3& v) const { return std::sqrt(distanceSquared(v)); }
    float distanceSquared(const Vec3& v) const
    {
        const float dx = v.x - x, dy = v.y - y, dz = v.z - z;
        return dx * dx + dy * dy + dz * dz;
    }
    float dot(const Vec3& v) const { return x * v.x + y * v.y + z * v.z; }
    static float dot(const Vec3& v1, const Vec3& v2) { return v1.dot(v2); }
    float length() const { return std::sqrt(lengthSquared()); }
    float lengthSquared() const { return x * x + y * y + z * z; }
    void negate()
    {
        x = -x;
        y = -y;
        z = -z;
    }
    // Scales to unit length, so (0, 3, 4) with length 5 becomes (0, 0.6, 0.8). Vectors that are
    // too short stay as they are, so callers can't assume a length of 1 afterwards.
    void normalize()
    {
        float n = lengthSquared();
        // A squared length of exactly 1 means a length of 1, which saves the root and the
        // divisions.
        if (n == 1.0f)
            return;
        n = std::sqrt(n);
        // Keeps a zero or nearly zero vector from being divided by its tiny length.
        if (n < MATH_TOLERANCE)
            return;
        x /= n;
        y /= n;
        z /= n;
    }
    Vec3 getNormalized() const
    {
        Vec3 v(*this);
        v.normalize();
        return v;
    }
    void scale(float s)
    {
        x *= s;
        y *= s;
        z *= s;
    }
    void set(float xx, float yy, float zz)
    {
        x = xx;
        y = yy;
        z = zz;
    }
    void set(const Vec3& v) { *this = v; }
    void setZero() { x = y = z = 0.0f; }
    void subtract(const Vec3& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
    }
    // alpha is not clamped: 0 gives this vector, 1 gives target, and values beyond extrapolate.
    Vec3 lerp(const Vec3& target, float alpha) const { return *this * (1.0f - alpha) + target * alpha; }

    Vec3 operator+(const Vec3& v) const { return Vec3(x + v.x, y + v.y, z + v.z); }
    Vec3& operator+=(const Vec3& v)
    {
        add(v);
        return *this;
    }
    Vec3 operator-(const Vec3& v) const { return Vec3(x - v.x, y - v.y, z - v.z); }
    Vec3& operator-=(const Vec3& v)
    {
        subtract(v);
        return *this;
    }
    Vec3 operator-() const { return Vec3(-x, -y, -z); }
    Vec3 operator*(float s) const { return Vec3(x * s, y * s, z * s); }
    Vec3& operator*=(float s)
    {
        scale(s);
        return *this;
    }
    // s must not be zero, or the components become infinite or NaN.
    Vec3 operator/(float s) const { return Vec3(x / s, y / s, z / s); }
    bool operator==(const Vec3& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const Vec3& v) const { return !(*this == v); }

    static const Vec3 ZERO;
    static const Vec3 ONE;
    static const Vec3 UNIT_X;
    static const Vec3 UNIT_Y;
    static const Vec3 UNIT_Z;
};

inline Vec3 operator*(float s, const Vec3& v) { return v * s; }

} // namespace cocos2d
