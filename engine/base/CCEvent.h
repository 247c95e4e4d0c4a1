#pragma once
#include "base/CCRef.h"

namespace cocos2d {

class Node;

class Event : public Ref {
public:
    enum class Type { TOUCH, KEYBOARD, ACCELERATION, MOUSE, FOCUS, GAME_CONTROLLER, CUSTOM };

    explicit Event(Type type)
        : _type(type)
    {
    }
    ~Event() override = default;

    Type getType() const { return _type; }
    // Lower-priority listeners do not see the event any more.
    void stopPropagation() { _isStopped = true; }
    bool isStopped() const { return _isStopped; }
    // The node of the scene-graph listener being called, else null.
    Node* getCurrentTarget() { return _currentTarget; }

protected:
    void setCurrentTarget(Node* target) { _currentTarget = target; }

    Type _type;
    bool _isStopped = false;
    Node* _currentTarget = nullptr;

    friend class EventDispatcher;
};

} // namespace cocos2d
