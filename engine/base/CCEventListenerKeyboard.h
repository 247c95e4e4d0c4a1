/*
 * Declares the keyboard listener, whose public callbacks are assigned after create().
 */
#pragma once
#include <functional>

#include "base/CCEventKeyboard.h"
#include "base/CCEventListener.h"

namespace cocos2d {

class EventListenerKeyboard : public EventListener {
public:
    static const std::string LISTENER_ID;

    static EventListenerKeyboard* create();

    EventListenerKeyboard* clone() override;
    bool checkAvailable() override;

    // Either callback may stay empty, but checkAvailable() refuses a listener with both empty.
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

    EventListenerKeyboard() = default;
    bool init();
};

} // namespace cocos2d
