/*
 * Implements actions that do their whole work in a single update. step() ignores the frame time
 * and calls update(1), and each subclass first lets ActionInstant::update mark the action done,
 * then acts on the target. Composite actions may call update() directly and get the same effect.
 * Starting an action clears the done mark, so the same object can run again.
 */
#include "2d/CCActionInstant.h"

#include "2d/CCActionCreate.h"
#include "2d/CCNode.h"

namespace cocos2d {

using actiondetail::finish;

void ActionInstant::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    // Needed for reuse: Repeat restarts one instant action for each round, and a sequence skips a
    // current child that reports done.
    _done = false;
}

// update() is virtual, so this reaches the subclass's effect.
void ActionInstant::step(float) { update(1); }

// The time is ignored, so any call, even with 0, counts as the run.
void ActionInstant::update(float) { _done = true; }

Show* Show::create() { return finish(new (std::nothrow) Show(), true); }
void Show::update(float time)
{
    ActionInstant::update(time);
    if (_target)
        _target->setVisible(true);
}
ActionInstant* Show::reverse() const { return Hide::create(); }
Show* Show::clone() const { return create(); }

Hide* Hide::create() { return finish(new (std::nothrow) Hide(), true); }
void Hide::update(float time)
{
    ActionInstant::update(time);
    if (_target)
        _target->setVisible(false);
}
ActionInstant* Hide::reverse() const { return Show::create(); }
Hide* Hide::clone() const { return create(); }

ToggleVisibility* ToggleVisibility::create() { return finish(new (std::nothrow) ToggleVisibility(), true); }
void ToggleVisibility::update(float time)
{
    ActionInstant::update(time);
    if (_target)
        _target->setVisible(!_target->isVisible());
}
// Toggling undoes itself, so the reverse is simply another toggle.
ToggleVisibility* ToggleVisibility::reverse() const { return create(); }
ToggleVisibility* ToggleVisibility::clone() const { return create(); }

RemoveSelf* RemoveSelf::create(bool isNeedCleanUp)
{
    auto* ret = new (std::nothrow) RemoveSelf();
    return finish(ret, ret && ret->init(isNeedCleanUp));
}
bool RemoveSelf::init(bool isNeedCleanUp)
{
    _isNeedCleanUp = isNeedCleanUp;
    return true;
}
void RemoveSelf::update(float time)
{
    ActionInstant::update(time);
    if (_target)
        _target->removeFromParentAndCleanup(_isNeedCleanUp);
}
// A removal has no opposite here; the reverse removes the node again with the same cleanup flag.
RemoveSelf* RemoveSelf::reverse() const { return create(_isNeedCleanUp); }
RemoveSelf* RemoveSelf::clone() const { return create(_isNeedCleanUp); }

Place* Place::create(const Vec2& pos)
{
    auto* ret = new (std::nothrow) Place();
    return finish(ret, ret && ret->initWithPosition(pos));
}
bool Place::initWithPosition(const Vec2& pos)
{
    _position = pos;
    return true;
}
void Place::update(float time)
{
    ActionInstant::update(time);
    if (_target)
        _target->setPosition(_position);
}
// The earlier position isn't recorded, so the reverse places the node at the same point.
Place* Place::reverse() const { return clone(); }
Place* Place::clone() const { return create(_position); }

CallFunc* CallFunc::create(const std::function<void()>& func)
{
    auto* ret = new (std::nothrow) CallFunc();
    return finish(ret, ret && ret->initWithFunction(func));
}
bool CallFunc::initWithFunction(const std::function<void()>& func)
{
    _function = func;
    return true;
}
void CallFunc::execute()
{
    // An empty std::function would throw when called, so it is skipped.
    if (_function)
        _function();
}
void CallFunc::update(float time)
{
    ActionInstant::update(time);
    // Virtual call: CallFuncN inherits this update() and still runs its own callback.
    execute();
}
// clone() is virtual, so reversing a CallFuncN gives a CallFuncN although it doesn't override
// reverse().
CallFunc* CallFunc::reverse() const { return clone(); }
CallFunc* CallFunc::clone() const { return create(_function); }

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& func)
{
    auto* ret = new (std::nothrow) CallFuncN();
    return finish(ret, ret && ret->initWithFunction(func));
}
bool CallFuncN::initWithFunction(const std::function<void(Node*)>& func)
{
    _functionN = func;
    return true;
}
void CallFuncN::execute()
{
    // Passes the current target on as it is, without a null check, so the callback has to allow
    // for that.
    if (_functionN)
        _functionN(_target);
}
CallFuncN* CallFuncN::clone() const { return create(_functionN); }

} // namespace cocos2d
