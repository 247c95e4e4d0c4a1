/*
 * Sorts mouse events by their type into four optional callbacks. The wrapper made in init() looks
 * the callbacks up at each event, so they may be set at any time after create().
 */
#include "base/CCEventListenerMouse.h"

namespace cocos2d {

const std::string EventListenerMouse::LISTENER_ID = "__cc_mouse";

EventListenerMouse* EventListenerMouse::create()
{
    auto* ret = new (std::nothrow) EventListenerMouse();
    return cocos2d::detail::finishCreate(ret, ret && ret->init());
}

bool EventListenerMouse::init()
{
    auto listener = [this](Event* event) {
        auto* mouseEvent = static_cast<EventMouse*>(event);
        switch (mouseEvent->_mouseEventType) {
        case EventMouse::MouseEventType::MOUSE_DOWN:
            if (onMouseDown)
                onMouseDown(mouseEvent);
            break;
        case EventMouse::MouseEventType::MOUSE_UP:
            if (onMouseUp)
                onMouseUp(mouseEvent);
            break;
        case EventMouse::MouseEventType::MOUSE_MOVE:
            if (onMouseMove)
                onMouseMove(mouseEvent);
            break;
        case EventMouse::MouseEventType::MOUSE_SCROLL:
            if (onMouseScroll)
                onMouseScroll(mouseEvent);
            break;
        // MOUSE_NONE ends here and reaches no callback.
        default: break;
        }
    };
    return EventListener::init(Type::MOUSE, LISTENER_ID, listener);
}

// No callback is required: a listener with none set is accepted and ignores its events.
bool EventListenerMouse::checkAvailable() { return true; }

EventListenerMouse* EventListenerMouse::clone()
{
    // create() gives the copy a wrapper bound to itself; copying _onEvent would call back into
    // this listener.
    auto* ret = create();
    if (ret) {
        ret->onMouseDown = onMouseDown;
        ret->onMouseUp = onMouseUp;
        ret->onMouseMove = onMouseMove;
        ret->onMouseScroll = onMouseScroll;
    }
    return ret;
}

} // namespace cocos2d
