/*
 * Holds one mouse event: its type, button, scroll amounts and cursor points. The sender fills it
 * through the setters, and EventListenerMouse reads the type to pick a callback. Previous and
 * start points build up over calls on the same object, so they span several moves only if the
 * event is reused.
 */
#pragma once
#include "base/CCEvent.h"
#include "math/Vec2.h"

namespace cocos2d {

// Cursor positions are stored in GL space (origin bottom-left, y up), which is what
// getCursorX/Y and getLocation return. Scroll: getScrollY() > 0 when the wheel turns towards
// the user (content moves up), < 0 when it turns away.
class EventMouse : public Event {
public:
    enum class MouseEventType { MOUSE_NONE, MOUSE_DOWN, MOUSE_UP, MOUSE_MOVE, MOUSE_SCROLL };
    enum class MouseButton {
        // The value until setMouseButton() is called, kept at -1 because 0 is the left button.
        BUTTON_UNSET = -1,
        BUTTON_LEFT = 0,
        BUTTON_RIGHT = 1,
        BUTTON_MIDDLE = 2,
        BUTTON_4 = 3,
        BUTTON_5 = 4,
        BUTTON_6 = 5,
        BUTTON_7 = 6,
        BUTTON_8 = 7
    };

    explicit EventMouse(MouseEventType mouseEventCode)
        : Event(Type::MOUSE)
        , _mouseEventType(mouseEventCode)
    {
    }

    void setScrollData(float scrollX, float scrollY)
    {
        _scrollX = scrollX;
        _scrollY = scrollY;
    }
    float getScrollX() const { return _scrollX; }
    float getScrollY() const { return _scrollY; }

    void setCursorPosition(float x, float y)
    {
        _x = x;
        _y = y;
        // Must come before _point is overwritten. Calls with (10, 20) and then (13, 24) leave the
        // previous point at (10, 20) and a delta of (3, 4).
        _prevPoint = _point;
        _point.x = x;
        _point.y = y;
        // Only the first call sets the start point; in the example above it stays (10, 20).
        if (!_startPointCaptured) {
            _startPoint = _point;
            _startPointCaptured = true;
        }
    }
    void setMouseButton(MouseButton button) { _mouseButton = button; }
    MouseButton getMouseButton() const { return _mouseButton; }
    float getCursorX() const { return _x; }
    float getCursorY() const { return _y; }

    Vec2 getLocation() const { return _point; }
    Vec2 getPreviousLocation() const { return _prevPoint; }
    Vec2 getStartLocation() const { return _startPoint; }
    Vec2 getDelta() const { return _point - _prevPoint; }
    Vec2 getLocationInView() const;
    Vec2 getPreviousLocationInView() const;
    Vec2 getStartLocationInView() const;

    MouseEventType getMouseEventType() const { return _mouseEventType; }

private:
    MouseEventType _mouseEventType;
    MouseButton _mouseButton = MouseButton::BUTTON_UNSET;
    float _x = 0.0f;
    float _y = 0.0f;
    float _scrollX = 0.0f;
    float _scrollY = 0.0f;
    bool _startPointCaptured = false;
    Vec2 _startPoint;
    Vec2 _point;
    Vec2 _prevPoint;

    friend class EventListenerMouse;
};

} // namespace cocos2d
