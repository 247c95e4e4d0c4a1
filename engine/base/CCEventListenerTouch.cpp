/*
 * Sets up the two kinds of touch listener, each under its own id. Neither gives the base a
 * callback, so touches have to be delivered through the public onTouch and onTouches members.
 */
#include "base/CCEventListenerTouch.h"

#include "base/CCConsole.h"

namespace cocos2d {

const std::string EventListenerTouchOneByOne::LISTENER_ID = "__cc_touch_one_by_one";
const std::string EventListenerTouchAllAtOnce::LISTENER_ID = "__cc_touch_all_at_once";

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create()
{
    auto* ret = new (std::nothrow) EventListenerTouchOneByOne();
    return cocos2d::detail::finishCreate(ret, ret && ret->init());
}

// The null callback leaves _onEvent empty, and calling an empty std::function throws
// std::bad_function_call.
bool EventListenerTouchOneByOne::init() { return EventListener::init(Type::TOUCH_ONE_BY_ONE, LISTENER_ID, nullptr); }

bool EventListenerTouchOneByOne::checkAvailable()
{
    // Only onTouchBegan is required, since its result decides whether the listener claims the
    // touch; the other three may be empty.
    if (!onTouchBegan) {
        log("Invalid EventListenerTouchOneByOne: onTouchBegan must be set");
        return false;
    }
    return true;
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone()
{
    auto* ret = create();
    if (ret) {
        ret->onTouchBegan = onTouchBegan;
        ret->onTouchMoved = onTouchMoved;
        ret->onTouchEnded = onTouchEnded;
        ret->onTouchCancelled = onTouchCancelled;
        // Claims are copied too, so a clone made in the middle of a touch holds the same claimed
        // touches as the original.
        ret->_claimedTouches = _claimedTouches;
        ret->_needSwallow = _needSwallow;
    }
    return ret;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create()
{
    auto* ret = new (std::nothrow) EventListenerTouchAllAtOnce();
    return cocos2d::detail::finishCreate(ret, ret && ret->init());
}

bool EventListenerTouchAllAtOnce::init() { return EventListener::init(Type::TOUCH_ALL_AT_ONCE, LISTENER_ID, nullptr); }

bool EventListenerTouchAllAtOnce::checkAvailable()
{
    // One callback out of the four is enough.
    if (!onTouchesBegan && !onTouchesMoved && !onTouchesEnded && !onTouchesCancelled) {
        log("Invalid EventListenerTouchAllAtOnce: no callback set");
        return false;
    }
    return true;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::clone()
{
    auto* ret = create();
    if (ret) {
        ret->onTouchesBegan = onTouchesBegan;
        ret->onTouchesMoved = onTouchesMoved;
        ret->onTouchesEnded = onTouchesEnded;
        ret->onTouchesCancelled = onTouchesCancelled;
    }
    return ret;
}

} // namespace cocos2d
