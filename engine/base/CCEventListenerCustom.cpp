/*
 * Builds a listener for one event name, which doubles as the listener id.
 */
#include "base/CCEventListenerCustom.h"

#include "base/CCEventCustom.h"

namespace cocos2d {

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 const std::function<void(EventCustom*)>& callback)
{
    auto* ret = new (std::nothrow) EventListenerCustom();
    return cocos2d::detail::finishCreate(ret, ret && ret->init(eventName, callback));
}

// The name must differ from built-in ids such as "__cc_mouse", because whatever arrives under this
// id is cast to EventCustom.
bool EventListenerCustom::init(const ListenerID& listenerId, const std::function<void(EventCustom*)>& callback)
{
    _onCustomEvent = callback;
    auto listener = [this](Event* event) {
        if (_onCustomEvent)
            _onCustomEvent(static_cast<EventCustom*>(event));
    };
    return EventListener::init(Type::CUSTOM, listenerId, listener);
}

// Goes through create() so that the copy's wrapper captures the copy and not this listener.
EventListenerCustom* EventListenerCustom::clone() { return create(_listenerID, _onCustomEvent); }

} // namespace cocos2d
