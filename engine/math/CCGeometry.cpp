/*
 * Implements the comparisons, hit tests and unions of sizes and rectangles. The tests build on the
 * rectangle's min and max edges and count touching edges as contact.
 */
#include "math/CCGeometry.h"

#include <algorithm>
#include <cmath>

namespace cocos2d {

const Size Size::ZERO(0.0f, 0.0f);
const Rect Rect::ZERO(0.0f, 0.0f, 0.0f, 0.0f);

bool Size::equals(const Size& target) const
{
    // The tolerance is absolute. Neighbouring floats above 1 are at least this far apart, so for
    // larger values this amounts to exact equality.
    return std::fabs(width - target.width) < 1.192092896e-07F && std::fabs(height - target.height) < 1.192092896e-07F;
}

bool Rect::containsPoint(const Vec2& point) const
{
    return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() && point.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& rect) const
{
    return !(getMaxX() < rect.getMinX() || rect.getMaxX() < getMinX() || getMaxY() < rect.getMinY() ||
             rect.getMaxY() < getMinY());
}

bool Rect::intersectsCircle(const Vec2& center, float radius) const
{
    const Vec2 rectangleCenter(origin.x + size.width / 2, origin.y + size.height / 2);
    const float w = size.width / 2, h = size.height / 2;
    const float dx = std::fabs(center.x - rectangleCenter.x), dy = std::fabs(center.y - rectangleCenter.y);
    // Rejects circles beyond the rectangle's reach on either axis. The next test relies on this,
    // as it looks at one axis at a time.
    if (dx > radius + w || dy > radius + h)
        return false;
    const Vec2 circleDistance(std::fabs(center.x - origin.x - w), std::fabs(center.y - origin.y - h));
    if (circleDistance.x <= w || circleDistance.y <= h)
        return true;
    // Only the corner case is left. For rectangle (0, 0, 4, 2) and centre (6, 3) this is 2*2 + 1*1
    // = 5, so radius 2.5 hits and radius 2 misses.
    const float cornerDistanceSq = std::pow(circleDistance.x - w, 2.0f) + std::pow(circleDistance.y - h, 2.0f);
    return cornerDistanceSq <= radius * radius;
}

Rect Rect::unionWithRect(const Rect& rect) const
{
    // An empty rectangle still counts with its origin: Rect::ZERO joined with (5, 5, 1, 1) gives
    // (0, 0, 6, 6).
    const float minX = std::min(getMinX(), rect.getMinX()), minY = std::min(getMinY(), rect.getMinY());
    const float maxX = std::max(getMaxX(), rect.getMaxX()), maxY = std::max(getMaxY(), rect.getMaxY());
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

void Rect::merge(const Rect& rect) { *this = unionWithRect(rect); }

} // namespace cocos2d
