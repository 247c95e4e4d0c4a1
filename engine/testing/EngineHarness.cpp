/*
 * Drives the director by hand for tests: the constructor installs a headless view, step() runs one
 * main-loop pass with a chosen dt, and the input methods feed in touches, mouse moves, keys and
 * text between frames. Touches enter through the view, so they are first turned into frame pixels;
 * keys and mouse events go straight to the event dispatcher. The virtual clock moves in step()
 * alone. endDirector() does its work once, whether a test or the destructor gets there first.
 */
#include "testing/EngineHarness.h"

#include "2d/CCScene.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCIMEDispatcher.h"
#include "platform/CCGLViewHeadless.h"

namespace cocos2d::testing {

EngineHarness::EngineHarness(const Size& frameSize)
{
    Director* d = Director::getInstance();
    _view = GLViewHeadless::create("qarn-headless", frameSize);
    // The harness's own reference keeps _view valid through the director's reset, until the
    // destructor's release().
    _view->retain();
    // The design height stays 660 and the width follows the frame's aspect: a 1600 x 660 frame
    // gives a design 1600 wide.
    _view->setDesignResolutionSize(1200, 660, ResolutionPolicy::FIXED_HEIGHT);
    d->setOpenGLView(_view);
    d->startAnimation();
}

EngineHarness::~EngineHarness()
{
    endDirector();
    _view->release();
    // A test may have ended the director long before, so whatever was autoreleased since then is
    // dropped here.
    PoolManager::getInstance()->getCurrentPool()->clear();
}

Director* EngineHarness::director() const { return Director::getInstance(); }

void EngineHarness::endDirector()
{
    // Once a test has ended the director itself, the destructor's call stops here.
    if (_ended)
        return;
    _ended = true;
    // The pool first: what it still holds (labels, sprites) keeps font atlases and textures alive,
    // and the reset's purge, like a fixture's after it, drops only the cached objects nobody holds.
    PoolManager::getInstance()->getCurrentPool()->clear();
    Director* d = Director::getInstance();
    d->end();
    d->mainLoop();
    // Lets go of what that last iteration autoreleased.
    PoolManager::getInstance()->getCurrentPool()->clear();
}

void EngineHarness::runScene(Scene* scene)
{
    Director* d = director();
    // The running scene changes only in a step, so two calls with no step between them see the
    // same answer here.
    if (d->getRunningScene())
        d->replaceScene(scene);
    else
        d->runWithScene(scene);
}

void EngineHarness::step(float dt)
{
    Director* d = director();
    // A pending request for a zero delta would make this frame ignore dt.
    d->setNextDeltaTimeZero(false);
    d->mainLoop(dt);
    _time += dt;
    ++_frames;
}

void EngineHarness::advance(float seconds, float dt)
{
    // The slack absorbs rounding in the summed dt: 0.01f lies just below a hundredth, so a hundred
    // of them fall short of 1.0 and advance(1, 0.01f) would otherwise run a 101st frame. A wait
    // that is no multiple of dt overshoots: 0.04 s takes three steps of 1/60 s. dt must be above
    // zero or the loop never ends.
    const double until = _time + seconds - 1e-6;
    while (_time < until)
        step(dt);
}

// Undoes the mapping the view applies to touches, whose y counts down from the top. With scale 2,
// no viewport offset and a window 660 high, (100, 600) becomes (200, 120).
Vec2 EngineHarness::toFramePixels(const Vec2& location) const
{
    const Rect& vp = _view->getViewPortRect();
    const float winHeight = director()->getWinSize().height;
    return Vec2(vp.origin.x + location.x * _view->getScaleX(),
                vp.origin.y + (winHeight - location.y) * _view->getScaleY());
}

void EngineHarness::touchBegan(const Vec2& location, intptr_t id)
{
    Vec2 p = toFramePixels(location);
    _view->handleTouchesBegin(1, &id, &p.x, &p.y);
}

void EngineHarness::touchMoved(const Vec2& location, intptr_t id)
{
    Vec2 p = toFramePixels(location);
    _view->handleTouchesMove(1, &id, &p.x, &p.y);
}

void EngineHarness::touchEnded(const Vec2& location, intptr_t id)
{
    Vec2 p = toFramePixels(location);
    _view->handleTouchesEnd(1, &id, &p.x, &p.y);
}

void EngineHarness::touchCancelled(const Vec2& location, intptr_t id)
{
    Vec2 p = toFramePixels(location);
    _view->handleTouchesCancel(1, &id, &p.x, &p.y);
}

void EngineHarness::tap(const Vec2& location, intptr_t id)
{
    touchBegan(location, id);
    touchEnded(location, id);
}

void EngineHarness::keyPressed(EventKeyboard::KeyCode key)
{
    // The event can live on the stack because its listeners run before dispatchEvent() returns.
    EventKeyboard ev(key, true);
    director()->getEventDispatcher()->dispatchEvent(&ev);
}

void EngineHarness::keyReleased(EventKeyboard::KeyCode key)
{
    EventKeyboard ev(key, false);
    director()->getEventDispatcher()->dispatchEvent(&ev);
}

void EngineHarness::keyTap(EventKeyboard::KeyCode key)
{
    keyPressed(key);
    keyReleased(key);
}

void EngineHarness::mouseMove(const Vec2& location)
{
    // Mouse events skip the view, so the design point is stored without toFramePixels().
    EventMouse ev(EventMouse::MouseEventType::MOUSE_MOVE);
    ev.setCursorPosition(location.x, location.y);
    director()->getEventDispatcher()->dispatchEvent(&ev);
}

void EngineHarness::mouseDown(const Vec2& location, EventMouse::MouseButton button)
{
    EventMouse ev(EventMouse::MouseEventType::MOUSE_DOWN);
    ev.setCursorPosition(location.x, location.y);
    ev.setMouseButton(button);
    director()->getEventDispatcher()->dispatchEvent(&ev);
}

void EngineHarness::mouseUp(const Vec2& location, EventMouse::MouseButton button)
{
    EventMouse ev(EventMouse::MouseEventType::MOUSE_UP);
    ev.setCursorPosition(location.x, location.y);
    ev.setMouseButton(button);
    director()->getEventDispatcher()->dispatchEvent(&ev);
}

void EngineHarness::mouseScroll(const Vec2& location, float scrollX, float scrollY)
{
    EventMouse ev(EventMouse::MouseEventType::MOUSE_SCROLL);
    ev.setCursorPosition(location.x, location.y);
    ev.setScrollData(scrollX, scrollY);
    director()->getEventDispatcher()->dispatchEvent(&ev);
}

void EngineHarness::insertText(const std::string& utf8)
{
    // The length is in bytes, not characters: an accented letter can count as two.
    IMEDispatcher::sharedDispatcher()->dispatchInsertText(utf8.c_str(), utf8.size());
}

void EngineHarness::deleteBackward() { IMEDispatcher::sharedDispatcher()->dispatchDeleteBackward(); }

bool EngineHarness::isKeyboardOpen() const { return _view->isIMEKeyboardOpen(); }

void EngineHarness::setSafeAreaInsets(float left, float right, float top, float bottom)
{
    _view->setSafeAreaInsets(left, right, top, bottom);
}

} // namespace cocos2d::testing
