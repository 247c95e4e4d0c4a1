/*
 * Turns one keyboard event into a call of either the pressed or the released callback.
 */
#include "base/CCEventListenerKeyboard.h"

#include "base/CCConsole.h"

namespace cocos2d {

const std::string EventListenerKeyboard::LISTENER_ID = "__cc_keyboard";

EventListenerKeyboard* EventListenerKeyboard::create()
{
    auto* ret = new (std::nothrow) EventListenerKeyboard();
    return cocos2d::detail::finishCreate(ret, ret && ret->init());
}

bool EventListenerKeyboard::init()
{
    // Reads the callbacks when an event arrives, so they can be assigned or replaced after
    // create().
    auto listener = [this](Event* event) {
        auto* keyboardEvent = static_cast<EventKeyboard*>(event);
        // The braces tie the else to _isPressed. Without them a press with no onKeyPressed set
        // would run onKeyReleased.
        if (keyboardEvent->_isPressed) {
            if (onKeyPressed)
                onKeyPressed(keyboardEvent->_keyCode, event);
        } else if (onKeyReleased) {
            onKeyReleased(keyboardEvent->_keyCode, event);
        }
    };
    return EventListener::init(Type::KEYBOARD, LISTENER_ID, listener);
}

bool EventListenerKeyboard::checkAvailable()
{
    if (!onKeyPressed && !onKeyReleased) {
        log("Invalid EventListenerKeyboard: no callback set");
        return false;
    }
    return true;
}

EventListenerKeyboard* EventListenerKeyboard::clone()
{
    // A fresh object is needed because the wrapper captures this.
    auto* ret = create();
    if (ret) {
        ret->onKeyPressed = onKeyPressed;
        ret->onKeyReleased = onKeyReleased;
    }
    return ret;
}

} // namespace cocos2d
