#pragma once
// Rounded rectangles drawn as one convex polygon of 32 points (8 per corner).
#include <vector>

#include "base/ccTypes.h"
#include "math/CCGeometry.h"

namespace cocos2d {
class DrawNode;
}

namespace qarn::ui {

// Counter-clockwise from the lower right corner's arc; the radius is limited to half the shorter side.
std::vector<cocos2d::Vec2> roundedRectVertices(const cocos2d::Rect& rect, float radius);
void drawSolidRoundedRect(cocos2d::DrawNode* node, const cocos2d::Rect& rect, float radius,
                          const cocos2d::Color4F& color);

} // namespace qarn::ui
