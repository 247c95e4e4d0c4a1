/*
 * Puts a listener in its starting state: unregistered, unpaused and enabled, with priority and
 * node left untouched.
 */
#include "base/CCEventListener.h"

namespace cocos2d {

bool EventListener::init(Type t, const ListenerID& listenerID, const std::function<void(Event*)>& callback)
{
    _onEvent = callback;
    _type = t;
    _listenerID = listenerID;
    _isRegistered = false;
    _paused = false;
    _isEnabled = true;
    return true;
}

} // namespace cocos2d
