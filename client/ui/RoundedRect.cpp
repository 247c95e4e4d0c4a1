/*
 * Computes the corner arcs of a rounded rectangle as one closed list of points and passes it to a
 * DrawNode, either filled on a given node or as a new panel with an optional outline. Both drawing
 * functions take their points from roundedRectVertices and differ in the number of segments.
 */
#include "ui/RoundedRect.h"

#include <algorithm>
#include <cmath>

#include "2d/CCDrawNode.h"

namespace qarn::ui {

std::vector<cocos2d::Vec2> roundedRectVertices(const cocos2d::Rect& rect, float radius, int segments)
{
    constexpr float kPi = cocos2d::detail::kPiF;
    // A 100 x 40 rectangle with radius 30 gets 20, which turns its short sides into half circles.
    const float r = std::max(0.f, std::min(radius, 0.5f * std::min(rect.size.width, rect.size.height)));
    // Also keeps a segment count of 0 away from the division below.
    if (r <= 0.f || segments < 1)
        return {{rect.getMinX(), rect.getMinY()},
                {rect.getMaxX(), rect.getMinY()},
                {rect.getMaxX(), rect.getMaxY()},
                {rect.getMinX(), rect.getMaxY()}};
    const cocos2d::Vec2 centres[4] = {
        {rect.getMaxX() - r, rect.getMinY() + r},
        {rect.getMaxX() - r, rect.getMaxY() - r},
        {rect.getMinX() + r, rect.getMaxY() - r},
        {rect.getMinX() + r, rect.getMinY() + r},
    };
    // Start angles matching the centres by index; each arc turns 90 degrees onward, so both arrays
    // must keep the same order.
    const float starts[4] = {-kPi / 2, 0.f, kPi / 2, kPi};
    std::vector<cocos2d::Vec2> points;
    points.reserve(4 * static_cast<size_t>(segments + 1));
    for (int corner = 0; corner < 4; ++corner)
        for (int k = 0; k <= segments; ++k) {
            // Both ends of the arc are included, so the straight sides are simply the links
            // between one arc's last point and the next arc's first.
            const float a = starts[corner] + (kPi / 2) * static_cast<float>(k) / static_cast<float>(segments);
            points.emplace_back(centres[corner].x + r * std::cos(a), centres[corner].y + r * std::sin(a));
        }
    return points;
}

std::vector<cocos2d::Vec2> roundedRectVertices(const cocos2d::Rect& rect, float radius)
{
    return roundedRectVertices(rect, radius, 7);
}

void drawSolidRoundedRect(cocos2d::DrawNode* node, const cocos2d::Rect& rect, float radius,
                          const cocos2d::Color4F& color)
{
    if (!node)
        return;
    const std::vector<cocos2d::Vec2> points = roundedRectVertices(rect, radius);
    node->drawSolidPoly(points.data(), static_cast<unsigned int>(points.size()), color);
}

cocos2d::DrawNode* createRoundedPanel(float width, float height, float radius, const cocos2d::Color4F& fill,
                                      const cocos2d::Color4F& outline, float outlineWidth)
{
    cocos2d::DrawNode* node = cocos2d::DrawNode::create(2.f);
    if (!node)
        return nullptr;
    const std::vector<cocos2d::Vec2> points =
        roundedRectVertices(cocos2d::Rect(-width / 2, -height / 2, width, height), radius, 8);
    if (!points.empty()) {
        const auto count = static_cast<unsigned int>(points.size());
        // The fill goes first so that the outline lies on top of it.
        node->drawSolidPoly(points.data(), count, fill);
        if (outlineWidth > 0.f)
            node->drawPoly(points.data(), count, true, outline);
    }
    return node;
}

} // namespace qarn::ui
