/*
 * Defines the size and rectangle value types used by the 2D math. A rectangle stores an origin and
 * a size, and its middle and far edges are computed from these on each call, so changing either
 * field moves them at once. Both types offer exact comparison through operators and a tolerant one
 * through equals().
 */
#pragma once
#include "math/Vec2.h"

namespace cocos2d {

class Size {
public:
    float width = 0.0f;
    float height = 0.0f;

    Size() = default;
    Size(float w, float h)
        : width(w)
        , height(h)
    {
    }
    explicit Size(const Vec2& point)
        : width(point.x)
        , height(point.y)
    {
    }
    // Implicit in this direction only: a Size can be passed where a Vec2 is wanted, while the way
    // back needs an explicit Size(point).
    operator Vec2() const { return Vec2(width, height); }

    Size operator+(const Size& right) const { return Size(width + right.width, height + right.height); }
    Size operator-(const Size& right) const { return Size(width - right.width, height - right.height); }
    Size operator*(float a) const { return Size(width * a, height * a); }
    Size operator/(float a) const { return Size(width / a, height / a); }
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
    void setSize(float w, float h)
    {
        width = w;
        height = h;
    }
    bool equals(const Size& target) const;

    static const Size ZERO;
};

// The origin is the minimum corner only while width and height are not negative. Nothing here
// normalizes a negative size; getMaxX() then lies below getMinX() and containsPoint() matches no
// point.
class Rect {
public:
    Vec2 origin;
    Size size;

    Rect() = default;
    Rect(float x, float y, float width, float height)
        : origin(x, y)
        , size(width, height)
    {
    }
    Rect(const Vec2& pos, const Size& dimension)
        : origin(pos)
        , size(dimension)
    {
    }

    void setRect(float x, float y, float width, float height)
    {
        origin.set(x, y);
        size.setSize(width, height);
    }
    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width / 2.0f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2.0f; }
    float getMaxY() const { return origin.y + size.height; }
    bool equals(const Rect& rect) const { return origin.equals(rect.origin) && size.equals(rect.size); }
    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    bool operator!=(const Rect& o) const { return !(*this == o); }
    // All four edges are inclusive, so a point on the border shared by two adjacent rectangles is
    // in both.
    bool containsPoint(const Vec2& point) const;
    // Touching counts: (0, 0, 10, 10) and (10, 0, 5, 5) intersect.
    bool intersectsRect(const Rect& rect) const;
    bool intersectsCircle(const Vec2& center, float radius) const;
    // The smallest rectangle holding both.
    Rect unionWithRect(const Rect& rect) const;
    // Grows this rectangle in place to hold rect as well.
    void merge(const Rect& rect);

    static const Rect ZERO;
};

} // namespace cocos2d
