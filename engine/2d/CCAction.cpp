/*
 * Gives Action empty defaults for stepping and makes Speed a wrapper that passes start, step, stop
 * and the done test to one inner action. Speed holds its own reference to that action, taken when
 * it is set and released on replacement or destruction.
 */
#include "2d/CCAction.h"

#include "2d/CCActionInterval.h"
#include "2d/CCNode.h"
#include "base/ccUTF8.h"

namespace cocos2d {

std::string Action::description() const { return StringUtils::format("<Action | Tag = %d", _tag); }

void Action::startWithTarget(Node* target) { _originalTarget = _target = target; }

void Action::stop() { _target = nullptr; }

void Action::step(float) { }

void Action::update(float) { }

Speed* Speed::create(ActionInterval* action, float speed)
{
    auto* ret = new (std::nothrow) Speed();
    return cocos2d::detail::finishCreate(ret, ret && ret->initWithAction(action, speed));
}

Speed::~Speed() { CC_SAFE_RELEASE(_innerAction); }

bool Speed::initWithAction(ActionInterval* action, float speed)
{
    if (!action)
        return false;
    action->retain();
    _innerAction = action;
    _speed = speed;
    return true;
}

void Speed::setInnerAction(ActionInterval* action)
{
    // Setting the same action again must do nothing: releasing it first could free it before the
    // retain.
    if (_innerAction != action) {
        CC_SAFE_RELEASE(_innerAction);
        _innerAction = action;
        CC_SAFE_RETAIN(_innerAction);
    }
}

Speed* Speed::clone() const { return _innerAction ? Speed::create(_innerAction->clone(), _speed) : nullptr; }

Speed* Speed::reverse() const { return _innerAction ? Speed::create(_innerAction->reverse(), _speed) : nullptr; }

void Speed::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    _innerAction->startWithTarget(target);
}

void Speed::stop()
{
    _innerAction->stop();
    Action::stop();
}

// At speed 2 a frame of 0.016 s advances the inner action by 0.032 s, so it ends in half the time.
void Speed::step(float dt) { _innerAction->step(dt * _speed); }

bool Speed::isDone() const { return _innerAction->isDone(); }

} // namespace cocos2d
