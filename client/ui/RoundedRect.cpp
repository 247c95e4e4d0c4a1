#include "ui/RoundedRect.h"

#include <algorithm>
#include <cmath>

#include "2d/CCDrawNode.h"

namespace qarn::ui {

std::vector<cocos2d::Vec2> roundedRectVertices(const cocos2d::Rect& rect, float radius)
{
    constexpr float kPi = cocos2d::detail::kPiF;
    const float r = std::max(0.f, std::min(radius, 0.5f * std::min(rect.size.width, rect.size.height)));
    const cocos2d::Vec2 centres[4] = {
        {rect.getMaxX() - r, rect.getMinY() + r},
        {rect.getMaxX() - r, rect.getMaxY() - r},
        {rect.getMinX() + r, rect.getMaxY() - r},
        {rect.getMinX() + r, rect.getMinY() + r},
    };
    const float starts[4] = {-kPi / 2, 0.f, kPi / 2, kPi};
    std::vector<cocos2d::Vec2> points;
    points.reserve(32);
    for (int corner = 0; corner < 4; ++corner)
        for (int i = 0; i < 8; ++i) {
            const float a = starts[corner] + (kPi / 2) * static_cast<float>(i) / 7.f;
            points.emplace_back(centres[corner].x + r * std::cos(a), centres[corner].y + r * std::sin(a));
        }
    return points;
}

void drawSolidRoundedRect(cocos2d::DrawNode* node, const cocos2d::Rect& rect, float radius,
                          const cocos2d::Color4F& color)
{
    if (!node)
        return;
    const std::vector<cocos2d::Vec2> points = roundedRectVertices(rect, radius);
    node->drawSolidPoly(points.data(), static_cast<unsigned int>(points.size()), color);
}

} // namespace qarn::ui
