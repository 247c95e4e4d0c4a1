/*
 * Holds what the dispatcher keeps about one listener: its type and id, its callback, and whether
 * it is registered, paused or enabled. A subclass calls init() with its own type, id and wrapper
 * callback. The bookkeeping setters are protected and open to the dispatcher as a friend.
 */
#pragma once
#include <functional>
#include <string>

#include "base/CCRef.h"

namespace cocos2d {

class Event;
class Node;

class EventListener : public Ref {
public:
    enum class Type {
        UNKNOWN,
        TOUCH_ONE_BY_ONE,
        TOUCH_ALL_AT_ONCE,
        KEYBOARD,
        MOUSE,
        ACCELERATION,
        FOCUS,
        GAME_CONTROLLER,
        CUSTOM
    };
    using ListenerID = std::string;

    EventListener() = default;
    bool init(Type t, const ListenerID& listenerID, const std::function<void(Event*)>& callback);
    ~EventListener() override = default;

    // Gives false when the callbacks the subclass requires are not set.
    virtual bool checkAvailable() = 0;
    // The copy gets the same id and callbacks, but starts unregistered, without the priority or
    // node.
    virtual EventListener* clone() = 0;

    // A disabled listener is skipped by the dispatcher but stays registered.
    void setEnabled(bool enabled) { _isEnabled = enabled; }
    bool isEnabled() const { return _isEnabled; }

protected:
    void setPaused(bool paused) { _paused = paused; }
    bool isPaused() const { return _paused; }
    void setRegistered(bool registered) { _isRegistered = registered; }
    bool isRegistered() const { return _isRegistered; }
    Type getType() const { return _type; }
    const ListenerID& getListenerID() const { return _listenerID; }
    void setFixedPriority(int fixedPriority) { _fixedPriority = fixedPriority; }
    int getFixedPriority() const { return _fixedPriority; }
    void setAssociatedNode(Node* node) { _node = node; }
    Node* getAssociatedNode() const { return _node; }

    std::function<void(Event*)> _onEvent;
    Type _type = Type::UNKNOWN;
    ListenerID _listenerID;
    bool _isRegistered = false;
    // The dispatcher's fixed-priority groups lie below and above 0, so 0 is in neither.
    int _fixedPriority = 0;
    Node* _node = nullptr;
    bool _paused = false;
    bool _isEnabled = true;

    friend class EventDispatcher;
};

} // namespace cocos2d
