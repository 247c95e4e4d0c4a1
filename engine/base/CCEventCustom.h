/*
 * Carries a named event and an optional raw pointer from the sender to the listeners.
 */
#pragma once
#include <string>

#include "base/CCEvent.h"

namespace cocos2d {

class EventCustom : public Event {
public:
    explicit EventCustom(const std::string& eventName)
        : Event(Type::CUSTOM)
        , _eventName(eventName)
    {
    }

    // The pointer is only stored, never freed here, so the sender keeps its target alive.
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }
    const std::string& getEventName() const { return _eventName; }

protected:
    void* _userData = nullptr;
    std::string _eventName;
};

} // namespace cocos2d
