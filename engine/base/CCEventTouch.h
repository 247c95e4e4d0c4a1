/*
 * Carries a set of touches and the one phase they share, from BEGAN to CANCELLED.
 */
#pragma once
#include <vector>

#include "base/CCEvent.h"
#include "base/CCTouch.h"

namespace cocos2d {

class EventTouch : public Event {
public:
    static const int MAX_TOUCHES = 15;
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };

    EventTouch()
        : Event(Type::TOUCH)
    {
        // Sets aside room for 15 pointers. This is a starting capacity, as setTouches() does not
        // check the count.
        _touches.reserve(MAX_TOUCHES);
    }

    EventCode getEventCode() const { return _eventCode; }
    const std::vector<Touch*>& getTouches() const { return _touches; }
    void setEventCode(EventCode eventCode) { _eventCode = eventCode; }
    // Copies the pointers without retaining the touches.
    void setTouches(const std::vector<Touch*>& touches) { _touches = touches; }

private:
    EventCode _eventCode = EventCode::BEGAN;
    std::vector<Touch*> _touches;
};

} // namespace cocos2d
