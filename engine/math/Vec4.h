/*
 * Implements a small four-component float vector as a plain value type, with exact comparison and
 * operators that return new values. All four components are treated alike, w included, in sums,
 * products and length.
 */
#pragma once
#include <cmath>

namespace cocos2d {

class Vec4 {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    Vec4() = default;
    Vec4(float xx, float yy, float zz, float ww)
        : x(xx)
        , y(yy)
        , z(zz)
        , w(ww)
    {
    }
    // Reads four consecutive floats; the pointer must be non-null.
    explicit Vec4(const float* a)
        : x(a[0])
        , y(a[1])
        , z(a[2])
        , w(a[3])
    {
    }

    void set(float xx, float yy, float zz, float ww)
    {
        x = xx;
        y = yy;
        z = zz;
        w = ww;
    }
    float dot(const Vec4& v) const { return x * v.x + y * v.y + z * v.z + w * v.w; }
    // The dot product with itself is the sum of the squares, w included: (1, 1, 1, 1) gives 2.
    float length() const { return std::sqrt(dot(*this)); }
    Vec4 operator+(const Vec4& v) const { return Vec4(x + v.x, y + v.y, z + v.z, w + v.w); }
    Vec4 operator-(const Vec4& v) const { return Vec4(x - v.x, y - v.y, z - v.z, w - v.w); }
    Vec4 operator*(float s) const { return Vec4(x * s, y * s, z * s, w * s); }
    bool operator==(const Vec4& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
    bool operator!=(const Vec4& v) const { return !(*this == v); }

    static const Vec4 ZERO;
    static const Vec4 ONE;
};

} // namespace cocos2d
