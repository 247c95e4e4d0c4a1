#pragma once
#include <cstdint>
#include <string>

#include "base/CCEventKeyboard.h"
#include "base/CCEventMouse.h"
#include "math/CCGeometry.h"

namespace cocos2d {
class Director;
class GLViewHeadless;
class Scene;
} // namespace cocos2d

namespace cocos2d::testing {

// Runs the director headless on a virtual clock. Frames run only when step()/advance() is
// called, each with exactly the given dt. Input goes through the real view and dispatcher;
// locations are GL design points (origin bottom-left). The destructor ends the director
// (running the reset) and drains the autorelease pool, so each test starts fresh.
class EngineHarness {
public:
    explicit EngineHarness(const Size& frameSize = Size(1200, 660));
    ~EngineHarness();
    EngineHarness(const EngineHarness&) = delete;
    EngineHarness& operator=(const EngineHarness&) = delete;

    Director* director() const;
    GLViewHeadless* view() const { return _view; }

    // runWithScene, or replaceScene when one runs; the switch happens in the next step.
    void runScene(Scene* scene);
    // One frame of dt seconds.
    void step(float dt = 1.0f / 60.0f);
    // Frames of dt until at least `seconds` more have passed on the virtual clock.
    void advance(float seconds, float dt = 1.0f / 60.0f);
    double now() const { return _time; }
    unsigned long frames() const { return _frames; }
    // Drains the autorelease pool, then runs the director's end(): the reset happens in the next
    // loop iteration, run here.
    void endDirector();

    void touchBegan(const Vec2& location, intptr_t id = 0);
    void touchMoved(const Vec2& location, intptr_t id = 0);
    void touchEnded(const Vec2& location, intptr_t id = 0);
    void touchCancelled(const Vec2& location, intptr_t id = 0);
    // Began then ended at the same place, without a frame in between.
    void tap(const Vec2& location, intptr_t id = 0);

    void keyPressed(EventKeyboard::KeyCode key);
    void keyReleased(EventKeyboard::KeyCode key);
    void keyTap(EventKeyboard::KeyCode key);

    void mouseMove(const Vec2& location);
    void mouseDown(const Vec2& location, EventMouse::MouseButton button = EventMouse::MouseButton::BUTTON_LEFT);
    void mouseUp(const Vec2& location, EventMouse::MouseButton button = EventMouse::MouseButton::BUTTON_LEFT);
    // scrollY as EventMouse reports it: > 0 towards the user.
    void mouseScroll(const Vec2& location, float scrollX, float scrollY);

    // Text to the text field attached to the keyboard, if any.
    void insertText(const std::string& utf8);
    void deleteBackward();
    bool isKeyboardOpen() const;

    void setSafeAreaInsets(float left, float right, float top, float bottom);

private:
    Vec2 toFramePixels(const Vec2& location) const;

    GLViewHeadless* _view = nullptr;
    double _time = 0.0;
    unsigned long _frames = 0;
    bool _ended = false;
};

} // namespace cocos2d::testing
