/*
 * Stores a touch's start, previous and current points in view coordinates and converts them
 * through the Director at each read.
 */
#include "base/CCTouch.h"

#include "base/CCDirector.h"

namespace cocos2d {

Vec2 Touch::getLocation() const { return Director::getInstance()->convertToGL(_point); }
Vec2 Touch::getPreviousLocation() const { return Director::getInstance()->convertToGL(_prevPoint); }
Vec2 Touch::getStartLocation() const { return Director::getInstance()->convertToGL(_startPoint); }
Vec2 Touch::getDelta() const { return getLocation() - getPreviousLocation(); }

void Touch::setTouchInfo(int id, float x, float y)
{
    _id = id;
    _prevPoint = _point;
    _point.x = x;
    _point.y = y;
    _curForce = 0.0f;
    _maxForce = 0.0f;
    if (!_startPointCaptured) {
        _startPoint = _point;
        _startPointCaptured = true;
        // Makes the first report yield a zero delta instead of a jump from the default point.
        _prevPoint = _point;
    }
}

void Touch::setTouchInfo(int id, float x, float y, float force, float maxForce)
{
    // Must come first, because it resets both force values to zero.
    setTouchInfo(id, x, y);
    _curForce = force;
    _maxForce = maxForce;
}

} // namespace cocos2d
