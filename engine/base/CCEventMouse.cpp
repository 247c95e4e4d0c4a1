/*
 * Converts the stored points to view coordinates through the director on each call; no converted
 * value is kept.
 */
#include "base/CCEventMouse.h"

#include "base/CCDirector.h"

namespace cocos2d {

Vec2 EventMouse::getLocationInView() const { return Director::getInstance()->convertToUI(_point); }
Vec2 EventMouse::getPreviousLocationInView() const { return Director::getInstance()->convertToUI(_prevPoint); }
Vec2 EventMouse::getStartLocationInView() const { return Director::getInstance()->convertToUI(_startPoint); }

} // namespace cocos2d
