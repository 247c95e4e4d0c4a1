/*
 * Declares the mouse listener, which has one callback for each of down, up, move and scroll.
 */
#pragma once
#include <functional>

#include "base/CCEventListener.h"
#include "base/CCEventMouse.h"

namespace cocos2d {

class EventListenerMouse : public EventListener {
public:
    static const std::string LISTENER_ID;

    static EventListenerMouse* create();

    EventListenerMouse* clone() override;
    bool checkAvailable() override;

    // Callbacks receive the event already cast, so position, button and scroll can be read
    // directly.
    std::function<void(EventMouse* event)> onMouseDown;
    std::function<void(EventMouse* event)> onMouseUp;
    std::function<void(EventMouse* event)> onMouseMove;
    std::function<void(EventMouse* event)> onMouseScroll;

    EventListenerMouse() = default;
    bool init();
};

} // namespace cocos2d
