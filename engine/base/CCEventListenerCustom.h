/*
 * Declares the listener for events told apart by name, adapting a callback on EventCustom to the
 * base's callback on Event.
 */
#pragma once
#include <functional>
#include <string>

#include "base/CCEventListener.h"

namespace cocos2d {

class EventCustom;

class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& eventName, const std::function<void(EventCustom*)>& callback);

    // Comparing a std::function with nullptr tests whether it is empty.
    bool checkAvailable() override { return _onCustomEvent != nullptr; }
    EventListenerCustom* clone() override;

    EventListenerCustom() = default;
    bool init(const ListenerID& listenerId, const std::function<void(EventCustom*)>& callback);

protected:
    std::function<void(EventCustom*)> _onCustomEvent;
};

} // namespace cocos2d
