#pragma once
// Rounded rectangles drawn as one convex polygon of arcs at the four corners.
#include <vector>

#include "base/ccTypes.h"
#include "math/CCGeometry.h"

namespace cocos2d {
class DrawNode;
}

namespace qarn::ui {

// Counter-clockwise from the lower right corner's arc, segments + 1 points per corner; the radius
// is limited to half the shorter side, and a radius of 0 or less gives the four corners.
std::vector<cocos2d::Vec2> roundedRectVertices(const cocos2d::Rect& rect, float radius, int segments);
// 8 points per corner.
std::vector<cocos2d::Vec2> roundedRectVertices(const cocos2d::Rect& rect, float radius);
void drawSolidRoundedRect(cocos2d::DrawNode* node, const cocos2d::Rect& rect, float radius,
                          const cocos2d::Color4F& color);
// A draw node (line width 2) holding the rounded rectangle centred on its origin, 8 segments per
// corner, filled and, for an outline width above 0, outlined; null when the node cannot be made.
cocos2d::DrawNode* createRoundedPanel(float width, float height, float radius, const cocos2d::Color4F& fill,
                                      const cocos2d::Color4F& outline, float outlineWidth);

} // namespace qarn::ui
