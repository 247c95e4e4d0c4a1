/*
 * Passes hand-built SDL events straight to the desktop view's handleEvent() and checks what the
 * engine side receives: touches, keys, scrolling, text, application callbacks, window events and
 * drawn pixels. The fixture opens a window for each test, installs it in the director and sets a
 * design of the same 1200 by 660, so window and design units start one to one. Recorders keep
 * counts and lists, so a duplicate report fails as surely as a lost one. Teardown removes
 * listeners before it purges the director. The last test avoids the fixture because it must watch
 * the final window close.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "2d/CCLayer.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerKeyboard.h"
#include "base/CCEventListenerMouse.h"
#include "base/CCEventListenerTouch.h"
#include "base/CCIMEDelegate.h"
#include "base/CCIMEDispatcher.h"
#include "platform/CCApplication.h"
#include "platform/CCImage.h"
#include "platform/desktop/CCGLViewImpl-desktop.h"
#include "renderer/CCCustomCommand.h"
#include "renderer/CCRenderer.h"
#include "testing/OffscreenGL.h"
#include "testing/Screenshot.h"

using namespace cocos2d;

namespace {
// Nothing hands this object to the view, so its counters also show that the view finds the running
// Application by itself.
struct App : Application {
    int background = 0, foreground = 0;
    std::vector<std::pair<int, int>> screenSizes;
    void applicationScreenSizeChanged(int width, int height) override { screenSizes.emplace_back(width, height); }
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
};

// Agrees to every attach and detach, so the results depend only on what the view forwards.
// Deletions are counted apart from the text, which therefore never shrinks.
struct TextSink : IMEDelegate {
    std::string text;
    int deletes = 0;
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    void insertText(const char* t, size_t len) override { text.append(t, len); }
    void deleteBackward() override { ++deletes; }
};

// Coordinates are SDL window coordinates, with y growing downwards from the top, unlike the points
// that touch listeners get.
SDL_Event mouseButton(Uint32 type, int x, int y)
{
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// Only the keycode is set. The scancode, modifiers and repeat count stay zero, so this reads as a
// first press or a release.
SDL_Event key(Uint32 type, SDL_Keycode sym)
{
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    return e;
}

// A nonzero repeat count is all that tells an OS repeat from a real press; SDL uses SDL_KEYDOWN
// for both.
SDL_Event repeatedKey(SDL_Keycode sym)
{
    SDL_Event e = key(SDL_KEYDOWN, sym);
    e.key.repeat = 1;
    return e;
}

// For a size change `a` and `b` are the new width and height; the other events sent here leave
// them at zero.
SDL_Event windowEvent(Uint8 what, int a = 0, int b = 0)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = a;
    e.window.data2 = b;
    return e;
}

class DesktopView : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = GLViewImpl::create("qarn");
        // A fatal failure here makes GoogleTest skip the test body, but TearDown still runs.
        ASSERT_NE(view, nullptr);
        Director::getInstance()->setOpenGLView(view);
        // FIXED_HEIGHT keeps 660 design points of height and lets the width follow the window's
        // shape.
        view->setDesignResolutionSize(1200, 660, ResolutionPolicy::FIXED_HEIGHT);
    }
    // Listeners capture the test's locals: they leave with the test, whatever way it ends. The
    // programs a test built belong to its window's context: the director and its caches go too.
    void TearDown() override
    {
        // This has to come before the purge below, while the dispatcher that holds the listeners
        // still exists.
        for (EventListener* listener : listeners)
            Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
        Director::getInstance()->end();
        // end() only requests the purge; this one loop iteration carries it out.
        Director::getInstance()->mainLoop();
    }
    // The priority must not be 0, which the dispatcher reserves for listeners ordered by the scene
    // graph.
    void listen(EventListener* listener)
    {
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
        listeners.push_back(listener);
    }
    // Declared first and so destroyed last: objects autoreleased during a test are let go after
    // TearDown and after the other members.
    AutoreleasePool pool;
    App app;
    GLViewImpl* view = nullptr;
    std::vector<EventListener*> listeners;
};
} // namespace

TEST_F(DesktopView, OpensA1200x660GlesWindow)
{
    EXPECT_TRUE(view->isOpenGLReady());
    EXPECT_EQ(view->getFrameSize().width, 1200.f);
    EXPECT_EQ(view->getFrameSize().height, 660.f);
    EXPECT_EQ(view->getVisibleSize().height, 660.f);
    GLint stencil = 0;
    // This reads the context that creating the view left current. A driver may grant more bits
    // than asked for, hence the check for at least 8.
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    EXPECT_GE(stencil, 8);
}

TEST_F(DesktopView, MouseIsTouchZeroInDesignPointsAndKeysAndTextArrive)
{
    std::vector<Vec2> began, moved, ended;
    auto* touch = EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [&](Touch* t, Event*) {
        began.push_back(t->getLocation());
        // Only a touch claimed with true gets its move and end callbacks, so a wrong id would also
        // leave `moved` and `ended` empty.
        return t->getID() == 0;
    };
    touch->onTouchMoved = [&](Touch* t, Event*) { moved.push_back(t->getLocation()); };
    touch->onTouchEnded = [&](Touch* t, Event*) { ended.push_back(t->getLocation()); };
    listen(touch);
    std::vector<EventKeyboard::KeyCode> keys;
    auto* keyboard = EventListenerKeyboard::create();
    keyboard->onKeyPressed = [&](EventKeyboard::KeyCode k, Event*) { keys.push_back(k); };
    listen(keyboard);
    float scrollY = 0;
    auto* mouse = EventListenerMouse::create();
    mouse->onMouseScroll = [&](EventMouse* m) { scrollY = m->getScrollY(); };
    listen(mouse);

    // Window y 165 is 660 - 165 = 495 in design points; x passes through unchanged because both
    // widths are 1200.
    view->handleEvent(mouseButton(SDL_MOUSEBUTTONDOWN, 300, 165));
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 310;
    motion.motion.y = 165;
    // The button mask makes this a drag; without it the event would describe a pointer moving with
    // no button held.
    motion.motion.state = SDL_BUTTON_LMASK;
    view->handleEvent(motion);
    view->handleEvent(mouseButton(SDL_MOUSEBUTTONUP, 320, 165));
    ASSERT_EQ(began.size(), 1u);
    EXPECT_EQ(began[0], Vec2(300, 495)); // y up in design points
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0], Vec2(310, 495));
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], Vec2(320, 495));

    view->handleEvent(key(SDL_KEYDOWN, SDLK_ESCAPE));
    view->handleEvent(key(SDL_KEYDOWN, SDLK_a));
    view->handleEvent(key(SDL_KEYDOWN, SDLK_LEFT));
    ASSERT_EQ(keys.size(), 3u);
    // Escape arrives as the back key, so one listener case serves both.
    EXPECT_EQ(keys[0], EventKeyboard::KeyCode::KEY_BACK);
    EXPECT_EQ(keys[1], EventKeyboard::KeyCode::KEY_A);
    EXPECT_EQ(keys[2], EventKeyboard::KeyCode::KEY_LEFT_ARROW);

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1; // away from the user
    view->handleEvent(wheel);
    // The sign flips on the way: SDL's +1 is delivered as -1.
    EXPECT_EQ(scrollY, -1.f);

    TextSink sink;
    // Text and deletions go to the attached delegate, so the sink attaches before those events are
    // sent.
    ASSERT_TRUE(sink.attachWithIME());
    view->setIMEKeyboardState(true);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // One character of three UTF-8 bytes, which shows that the view passes on the whole sequence
    // and its byte length.
    std::strcpy(text.text.text, "\xE1\xBB\x87"); // "ệ"
    view->handleEvent(text);
    view->handleEvent(key(SDL_KEYDOWN, SDLK_BACKSPACE));
    EXPECT_EQ(sink.text, "\xE1\xBB\x87");
    EXPECT_EQ(sink.deletes, 1);
    sink.detachWithIME();
}

// Holding a key: one press and one release reach the keyboard listeners, while the OS repeats
// still delete or break lines in an open text field.
TEST_F(DesktopView, HeldKeysPressOnceAndRepeatOnlyInText)
{
    std::vector<std::string> seen;
    auto* keyboard = EventListenerKeyboard::create();
    keyboard->onKeyPressed = [&](EventKeyboard::KeyCode k, Event*) {
        seen.push_back("down " + std::to_string(int(k)));
    };
    keyboard->onKeyReleased = [&](EventKeyboard::KeyCode k, Event*) { seen.push_back("up " + std::to_string(int(k))); };
    listen(keyboard);

    // Seven events go in, one press, five repeats and one release, and just two lines may come
    // out.
    view->handleEvent(key(SDL_KEYDOWN, SDLK_ESCAPE));
    for (int i = 0; i < 5; ++i)
        view->handleEvent(repeatedKey(SDLK_ESCAPE));
    view->handleEvent(key(SDL_KEYUP, SDLK_ESCAPE));
    const std::string escape = std::to_string(int(EventKeyboard::KeyCode::KEY_BACK));
    EXPECT_EQ(seen, (std::vector<std::string>{"down " + escape, "up " + escape}));

    TextSink sink;
    ASSERT_TRUE(sink.attachWithIME());
    view->setIMEKeyboardState(true);
    // Here repeats do count: one press and three repeats give 4 deletions.
    view->handleEvent(key(SDL_KEYDOWN, SDLK_BACKSPACE));
    for (int i = 0; i < 3; ++i)
        view->handleEvent(repeatedKey(SDLK_BACKSPACE));
    EXPECT_EQ(sink.deletes, 4);
    sink.detachWithIME();
    view->setIMEKeyboardState(false);
}

TEST_F(DesktopView, MinimiseRestoreResizeAndSafeArea)
{
    view->handleEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    // A second minimise while already in the background must not notify the application again.
    view->handleEvent(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_EQ(app.background, 1);
    EXPECT_TRUE(view->isInBackground());
    view->handleEvent(windowEvent(SDL_WINDOWEVENT_RESTORED));
    EXPECT_EQ(app.foreground, 1);

    // The real window is resized too, so the view gets the same answer from the event or from SDL.
    // The event is passed by hand because this test polls no queue.
    SDL_SetWindowSize(view->getWindow(), 1320, 660);
    view->handleEvent(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1320, 660));
    EXPECT_EQ(view->getFrameSize().width, 1320.f);
    EXPECT_EQ(view->getVisibleSize().height, 660.f); // the design height stays
    EXPECT_EQ(view->getVisibleSize().width, 1320.f);

    // The first two insets are the sides and the last is the bottom, which lifts the origin to y
    // 21. The width left is 1320 - 44 - 44 = 1232.
    view->setSafeAreaInsets(44, 44, 0, 21);
    Rect safe = view->getSafeAreaRect();
    EXPECT_EQ(safe.origin.x, 44.f);
    EXPECT_EQ(safe.origin.y, 21.f);
    EXPECT_EQ(safe.size.width, 1320.f - 88.f);

    // A close event only raises the flag that a main loop would check; the view object stays
    // usable.
    view->handleEvent(windowEvent(SDL_WINDOWEVENT_CLOSE));
    EXPECT_TRUE(view->windowShouldClose());
}

TEST_F(DesktopView, SizeAndSafeAreaChangesReachTheApplicationAndWindowEventsAreDispatched)
{
    std::vector<std::string> events;
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    // Each callback copies the pointer `name`, which outlives the loop because the event names are
    // static members.
    for (const std::string* name :
         {&GLViewImpl::EVENT_WINDOW_RESIZED, &GLViewImpl::EVENT_WINDOW_FOCUSED, &GLViewImpl::EVENT_WINDOW_UNFOCUSED})
        dispatcher->addCustomEventListener(*name, [&events, name](EventCustom*) { events.push_back(*name); });

    SDL_SetWindowSize(view->getWindow(), 1452, 660);
    view->handleEvent(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1452, 660));
    view->handleEvent(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1452, 660)); // no change: no report
    view->setSafeAreaInsets(44, 44, 0, 21);
    view->setSafeAreaInsets(44, 44, 0, 21); // the same insets again: no report
    view->setSafeAreaInsets(0, 0, 0, 0);
    view->handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    view->handleEvent(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));

    // One report comes from the resize, one from setting the insets and one from clearing them.
    // All three carry the frame size, which insets do not alter.
    const std::vector<std::pair<int, int>> expected = {{1452, 660}, {1452, 660}, {1452, 660}};
    EXPECT_EQ(app.screenSizes, expected);
    // Inset changes reach the application only; the single resize event comes from the window.
    const std::vector<std::string> expectedEvents = {
        GLViewImpl::EVENT_WINDOW_RESIZED, GLViewImpl::EVENT_WINDOW_UNFOCUSED, GLViewImpl::EVENT_WINDOW_FOCUSED};
    EXPECT_EQ(events, expectedEvents);
    // These listeners capture the local `events` and are not in the fixture's list, so they are
    // removed by name before it goes out of scope.
    dispatcher->removeCustomEventListeners(GLViewImpl::EVENT_WINDOW_RESIZED);
    dispatcher->removeCustomEventListeners(GLViewImpl::EVENT_WINDOW_FOCUSED);
    dispatcher->removeCustomEventListeners(GLViewImpl::EVENT_WINDOW_UNFOCUSED);
}

TEST_F(DesktopView, AnEndedViewIsNoLongerReady)
{
    // The object outlives its window: both queries below are made on it after end().
    view->end();
    EXPECT_TRUE(view->windowShouldClose());
    EXPECT_FALSE(view->isOpenGLReady());
}

TEST_F(DesktopView, ScissorClipsAndTheFrameCanBeCaptured)
{
    auto* renderer = Director::getInstance()->getRenderer();
    Director::getInstance()->setViewport();
    renderer->clear();
    LayerColor* layer = LayerColor::create(Color4B(255, 0, 0, 255), 1200, 660);
    // The renderer queues pointers to these commands, so they must live until render() returns.
    CustomCommand on, off;
    on.init(0);
    // The callback runs inside render(), not when queued. All three draws have global order 0, so
    // they keep the order they were added in: scissor on, layer, scissor off.
    on.func = [&] {
        glEnable(GL_SCISSOR_TEST);
        view->setScissorInPoints(100, 100, 200, 50);
    };
    off.init(0);
    off.func = [] { glDisable(GL_SCISSOR_TEST); };
    renderer->addCommand(&on);
    layer->visit(renderer, Mat4::IDENTITY, 0);
    renderer->addCommand(&off);
    renderer->render();
    Image* frame = cocos2d::testing::captureFrame();
    ASSERT_NE(frame, nullptr);
    // px() below hard-codes this row length, so another width would make it read the wrong pixels.
    ASSERT_EQ(frame->getWidth(), 1200);
    // Takes y upwards, as the scissor does, while the image stores its top row first with four
    // bytes a pixel. For (150, 120) the row is 659 - 120 = 539 and the offset (539 * 1200 + 150) *
    // 4; the byte there is red.
    auto px = [&](int x, int yUp) {
        const unsigned char* p =
            frame->getData() + (static_cast<size_t>(659 - yUp) * 1200 + static_cast<size_t>(x)) * 4;
        return p[0];
    };
    // The scissor spans x 100 to 300 and y 100 to 150. The first point is inside; the others lie
    // to its left, above it and to its right.
    EXPECT_EQ(px(150, 120), 255);
    EXPECT_EQ(px(50, 120), 0);
    EXPECT_EQ(px(150, 160), 0);
    EXPECT_EQ(px(310, 120), 0);
    // The caller owns the captured image.
    frame->release();
    // The process id keeps test programs running at the same time from sharing a file.
    std::string path = "/tmp/qarn-capture-" + std::to_string(::getpid()) + ".png";
    EXPECT_TRUE(cocos2d::testing::captureFrameToPNG(path));
    std::remove(path.c_str());
}

// SDL unloads a GL library it loaded for a window when the last GL window closes, and Mesa's
// driver then loses what it allocated; the engine holds the library for the process instead.
TEST(DesktopGlLibrary, StaysLoadedAfterTheLastWindowCloses)
{
    // No window of an earlier test stays open: the director lets its view go, the test context goes.
    Director::getInstance()->end();
    // Without this iteration the purge would stay pending and the director would keep its view.
    Director::getInstance()->mainLoop();
    cocos2d::testing::destroyOffscreenGLContext();
    {
        // The view is never given to the director, so draining this pool at the end of the block
        // destroys it and closes its window.
        AutoreleasePool pool;
        ASSERT_NE(GLViewImpl::create("qarn"), nullptr);
    }
    // SDL can look up a GL function only while a GL library is loaded, so a non-null address with
    // no window open shows it was kept.
    EXPECT_NE(SDL_GL_GetProcAddress("glClear"), nullptr) << SDL_GetError();
}
