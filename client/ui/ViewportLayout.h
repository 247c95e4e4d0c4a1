#pragma once
// The two rectangles screens lay themselves out against: the visible area of the design resolution
// (backgrounds, maps, full-screen overlays) and the part the device's safe area leaves free (HUD,
// panels, dialogs). Game thread only: it reads the director.
#include "math/CCGeometry.h"

namespace cocos2d {
class Sprite;
}

namespace qarn::ui {

struct ViewportLayout {
    cocos2d::Rect visible;
    cocos2d::Rect safe;
    cocos2d::Vec2 visibleCenter;
    cocos2d::Vec2 safeCenter;
};

// Computed anew from the director on every call, so it follows safe-area changes.
ViewportLayout currentViewport();

// `visible` cut to `safeArea` when that has a positive size and overlaps it; `visible` otherwise.
cocos2d::Rect intersectSafeArea(const cocos2d::Rect& visible, const cocos2d::Rect& safeArea);

// Stretches the sprite over the rectangle (x and y scaled apart) and centres it there.
void fitSpriteFull(cocos2d::Sprite* sprite, const cocos2d::Rect& rect);

// Corner points moved inwards by (dx, dy).
cocos2d::Vec2 topLeft(const cocos2d::Rect& rect, float dx, float dy);
cocos2d::Vec2 topRight(const cocos2d::Rect& rect, float dx, float dy);
cocos2d::Vec2 bottomRight(const cocos2d::Rect& rect, float dx, float dy);

} // namespace qarn::ui
