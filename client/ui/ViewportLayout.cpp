/*
 * Turns the director's visible and safe areas into the rectangles and centre points that layouts
 * are built on. currentViewport reads the director, clips the safe area to the visible one and
 * derives both centres from the results, while the other functions work on rectangles passed in. Y
 * grows upwards, so a top edge is a rectangle's maxY.
 */
#include "ui/ViewportLayout.h"

#include <algorithm>

#include "2d/CCSprite.h"
#include "base/CCDirector.h"

namespace qarn::ui {

namespace {
cocos2d::Vec2 centerOf(const cocos2d::Rect& r) { return cocos2d::Vec2(r.getMidX(), r.getMidY()); }
} // namespace

cocos2d::Rect intersectSafeArea(const cocos2d::Rect& visible, const cocos2d::Rect& safeArea)
{
    if (safeArea.size.width <= 0 || safeArea.size.height <= 0)
        return visible;
    const float minX = std::max(visible.getMinX(), safeArea.getMinX());
    const float maxX = std::min(visible.getMaxX(), safeArea.getMaxX());
    const float minY = std::max(visible.getMinY(), safeArea.getMinY());
    const float maxY = std::min(visible.getMaxY(), safeArea.getMaxY());
    // Rectangles that merely touch count as disjoint. Visible 0..960 by 0..640 with safe 44..916
    // by 21..640 passes and gives origin (44, 21), size 872 by 619.
    if (maxX <= minX || maxY <= minY)
        return visible;
    return cocos2d::Rect(minX, minY, maxX - minX, maxY - minY);
}

ViewportLayout currentViewport()
{
    auto* director = cocos2d::Director::getInstance();
    ViewportLayout layout;
    layout.visible = cocos2d::Rect(director->getVisibleOrigin(), director->getVisibleSize());
    layout.safe = intersectSafeArea(layout.visible, director->getSafeAreaRect());
    layout.visibleCenter = centerOf(layout.visible);
    layout.safeCenter = centerOf(layout.safe);
    return layout;
}

void fitSpriteFull(cocos2d::Sprite* sprite, const cocos2d::Rect& rect)
{
    if (!sprite)
        return;
    const cocos2d::Size size = sprite->getContentSize();
    if (size.width <= 0 || size.height <= 0)
        return;
    // The content size ignores the current scale, so a repeated call with another rectangle does
    // not compound. Centring relies on a middle anchor point, a sprite's default.
    sprite->setScaleX(rect.size.width / size.width);
    sprite->setScaleY(rect.size.height / size.height);
    sprite->setPosition(centerOf(rect));
}

cocos2d::Vec2 topLeft(const cocos2d::Rect& rect, float dx, float dy)
{
    return cocos2d::Vec2(rect.getMinX() + dx, rect.getMaxY() - dy);
}

cocos2d::Vec2 topRight(const cocos2d::Rect& rect, float dx, float dy)
{
    return cocos2d::Vec2(rect.getMaxX() - dx, rect.getMaxY() - dy);
}

cocos2d::Vec2 bottomRight(const cocos2d::Rect& rect, float dx, float dy)
{
    return cocos2d::Vec2(rect.getMaxX() - dx, rect.getMinY() + dy);
}

} // namespace qarn::ui
