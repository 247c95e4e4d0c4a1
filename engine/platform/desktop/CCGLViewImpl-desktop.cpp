/*
 * Opens an SDL window with an OpenGL ES 2.0 context and turns SDL's events into engine events.
 * initWithRect sets up the library, window, context and frame size in that order. From then on
 * pollEvents drains SDL's queue into handleEvent, which updates the state flags and passes input
 * on as touches, mouse events, keys or IME text. Three coordinate spaces meet here: SDL's window
 * units, the drawable's frame pixels and the scene's design points; toFramePixels and
 * toDesignPoint lead from one to the next. Size changes go through onResize, so the new scale and
 * viewport are in place before listeners hear of them.
 */
#include "platform/desktop/CCGLViewImpl-desktop.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventKeyboard.h"
#include "base/CCEventMouse.h"
#include "base/CCIMEDispatcher.h"
#include "platform/CCApplication.h"
#include "renderer/CCGL.h"
#include "renderer/CCGLLibrary.h"
#include "renderer/ccGLStateCache.h"

namespace cocos2d {

namespace {
using Key = EventKeyboard::KeyCode;

// Letters, digits and F1 to F12 are mapped by offset, which works only while SDL's codes and
// KeyCode both keep each range consecutive: SDLK_c is SDLK_a + 2 and becomes KEY_A + 2. A key
// without an entry gives KEY_NONE, which handleEvent does not dispatch.
Key mapKey(SDL_Keycode k)
{
    if (k >= SDLK_a && k <= SDLK_z)
        return static_cast<Key>(static_cast<int>(Key::KEY_A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::KEY_0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<Key>(static_cast<int>(Key::KEY_F1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_ESCAPE: return Key::KEY_ESCAPE;
    case SDLK_AC_BACK: return Key::KEY_BACK;
    case SDLK_BACKSPACE: return Key::KEY_BACKSPACE;
    case SDLK_TAB: return Key::KEY_TAB;
    case SDLK_RETURN: return Key::KEY_ENTER;
    case SDLK_KP_ENTER: return Key::KEY_KP_ENTER;
    case SDLK_SPACE: return Key::KEY_SPACE;
    case SDLK_LEFT: return Key::KEY_LEFT_ARROW;
    case SDLK_RIGHT: return Key::KEY_RIGHT_ARROW;
    case SDLK_UP: return Key::KEY_UP_ARROW;
    case SDLK_DOWN: return Key::KEY_DOWN_ARROW;
    case SDLK_LSHIFT: return Key::KEY_LEFT_SHIFT;
    case SDLK_RSHIFT: return Key::KEY_RIGHT_SHIFT;
    case SDLK_LCTRL: return Key::KEY_LEFT_CTRL;
    case SDLK_RCTRL: return Key::KEY_RIGHT_CTRL;
    case SDLK_LALT: return Key::KEY_LEFT_ALT;
    case SDLK_RALT: return Key::KEY_RIGHT_ALT;
    case SDLK_DELETE: return Key::KEY_DELETE;
    case SDLK_HOME: return Key::KEY_HOME;
    case SDLK_END: return Key::KEY_END;
    case SDLK_PAGEUP: return Key::KEY_PG_UP;
    case SDLK_PAGEDOWN: return Key::KEY_PG_DOWN;
    case SDLK_INSERT: return Key::KEY_INSERT;
    case SDLK_MINUS: return Key::KEY_MINUS;
    case SDLK_EQUALS: return Key::KEY_EQUAL;
    case SDLK_COMMA: return Key::KEY_COMMA;
    case SDLK_PERIOD: return Key::KEY_PERIOD;
    case SDLK_SLASH: return Key::KEY_SLASH;
    default: return Key::KEY_NONE;
    }
}

EventMouse::MouseButton mapButton(Uint8 b)
{
    switch (b) {
    case SDL_BUTTON_LEFT: return EventMouse::MouseButton::BUTTON_LEFT;
    case SDL_BUTTON_RIGHT: return EventMouse::MouseButton::BUTTON_RIGHT;
    case SDL_BUTTON_MIDDLE: return EventMouse::MouseButton::BUTTON_MIDDLE;
    case SDL_BUTTON_X1: return EventMouse::MouseButton::BUTTON_4;
    case SDL_BUTTON_X2: return EventMouse::MouseButton::BUTTON_5;
    default: return EventMouse::MouseButton::BUTTON_UNSET;
    }
}

// The events passed in live on handleEvent's stack, so a listener must not keep the pointer once
// dispatch has returned. Without a dispatcher the event is dropped.
void dispatch(Event* event)
{
    if (auto* d = Director::getInstance()->getEventDispatcher())
        d->dispatchEvent(event);
}
} // namespace

const std::string GLViewImpl::EVENT_WINDOW_RESIZED = "glview_window_resized";
const std::string GLViewImpl::EVENT_WINDOW_FOCUSED = "glview_window_focused";
const std::string GLViewImpl::EVENT_WINDOW_UNFOCUSED = "glview_window_unfocused";

namespace {
void dispatchCustom(const std::string& name)
{
    if (auto* d = Director::getInstance()->getEventDispatcher())
        d->dispatchCustomEvent(name);
}

void notifyScreenSize(const Size& frame)
{
    if (auto* app = Application::getInstance())
        app->applicationScreenSizeChanged(static_cast<int>(frame.width), static_cast<int>(frame.height));
}
} // namespace

GLViewImpl* GLViewImpl::create(const std::string& viewName) { return create(viewName, true); }

GLViewImpl* GLViewImpl::create(const std::string& viewName, bool resizable)
{
    return createWithRect(viewName, Rect(0, 0, 1200, 660), 1.0f, resizable);
}

GLViewImpl* GLViewImpl::createWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor,
                                       bool resizable)
{
    auto* view = new (std::nothrow) GLViewImpl();
    // The test of view keeps a failed nothrow allocation from reaching initWithRect; finishCreate
    // gets both the pointer and the outcome.
    return cocos2d::detail::finishCreate(view, view && view->initWithRect(viewName, rect, frameZoomFactor, resizable));
}

bool GLViewImpl::initWithRect(const std::string& viewName, const Rect& rect, float, bool resizable)
{
    setViewName(viewName);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("GLViewImpl: SDL video unavailable: %s", SDL_GetError());
        return false;
    }
    std::string glError;
    // Comes after the video subsystem, which it needs, and before the window, so that the library
    // is already held when SDL opens and later closes a GL window.
    if (!GL::holdLibrary(&glError)) {
        log("GLViewImpl: no OpenGL ES library: %s", glError.c_str());
        return false;
    }
    // SDL reads these attributes when it creates the window and the context; set any later, they
    // would not affect this view.
    GLContextAttrs attrs = getGLContextAttrs();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attrs.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attrs.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attrs.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attrs.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attrs.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attrs.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, attrs.multisamplingCount > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, attrs.multisamplingCount);
    // With ALLOW_HIGHDPI the drawable can have more pixels than the window has units, so the two
    // sizes must not be mixed up below.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (resizable ? SDL_WINDOW_RESIZABLE : 0);
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "offscreen") == 0)
        flags |= SDL_WINDOW_HIDDEN;
    // Fractions are cut off and a zero or negative size becomes 1: a width of 0.5 turns into 0,
    // then 1.
    int w = std::max(1, static_cast<int>(rect.size.width)), h = std::max(1, static_cast<int>(rect.size.height));
    _window = SDL_CreateWindow(viewName.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!_window) {
        log("GLViewImpl: cannot open a window: %s", SDL_GetError());
        return false;
    }
    _context = SDL_GL_CreateContext(_window);
    if (!_context) {
        log("GLViewImpl: no OpenGL ES 2.0 context: %s", SDL_GetError());
        // The window is cleared as well as destroyed, because the destructor destroys whatever
        // _window still points to.
        SDL_DestroyWindow(_window);
        _window = nullptr;
        return false;
    }
    SDL_GL_MakeCurrent(_window, static_cast<SDL_GLContext>(_context));
    SDL_GL_SetSwapInterval(1); // paced by the display where it has one
    // The state cache may describe an earlier context; a new one starts from GL's defaults, so
    // nothing cached may be relied on.
    GL::invalidateStateCache();
    // The frame is measured in drawable pixels, not in the units asked for: a 1200 x 660 window on
    // a display with scale 2 gives a frame of 2400 x 1320.
    int pw = w, ph = h;
    SDL_GL_GetDrawableSize(_window, &pw, &ph);
    setFrameSize(static_cast<float>(pw), static_cast<float>(ph));
    // SDL2 starts with text input on where there is no screen keyboard. It stays off here until
    // setIMEKeyboardState(true).
    SDL_StopTextInput();
    if (const char* insets = std::getenv("QARN_SAFE_AREA_INSETS")) {
        float l = 0, r = 0, t = 0, b = 0;
        // All four numbers must parse: "10,20,30" yields 3, is logged and leaves the insets as
        // they were. This runs after setFrameSize because setSafeAreaInsets reports the current
        // frame size to the application.
        if (std::sscanf(insets, "%f,%f,%f,%f", &l, &r, &t, &b) == 4)
            setSafeAreaInsets(l, r, t, b);
        else
            log("GLViewImpl: QARN_SAFE_AREA_INSETS must be \"left,right,top,bottom\"");
    }
    return true;
}

// The context goes before the window it was made for. The cache is reset last, since its GL names
// and bindings belonged to the deleted context.
GLViewImpl::~GLViewImpl()
{
    if (_context)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    if (_window)
        SDL_DestroyWindow(_window);
    GL::invalidateStateCache();
}

// Only hides the window and sets the flags. Window and context live on until the destructor,
// though isOpenGLReady is false from here on.
void GLViewImpl::end()
{
    _shouldClose = true;
    _ended = true;
    if (_window)
        SDL_HideWindow(_window);
}

void GLViewImpl::swapBuffers()
{
    if (_window)
        SDL_GL_SwapWindow(_window);
}

// _imeOpen also decides whether handleEvent turns Backspace and Return into text edits, so the
// flag and SDL's text input must change together.
void GLViewImpl::setIMEKeyboardState(bool open)
{
    _imeOpen = open;
    if (open)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

// Negative insets count as zero, and the comparison is made after that clamp: passing -5 where the
// inset is already 0 changes nothing and sends no notice.
void GLViewImpl::setSafeAreaInsets(float left, float right, float top, float bottom)
{
    const float l = std::max(0.f, left), r = std::max(0.f, right), t = std::max(0.f, top), b = std::max(0.f, bottom);
    if (l == _insetLeft && r == _insetRight && t == _insetTop && b == _insetBottom)
        return;
    _insetLeft = l;
    _insetRight = r;
    _insetTop = t;
    _insetBottom = b;
    notifyScreenSize(getFrameSize());
}

// The origin is at the bottom left, so the bottom inset moves it up while the top inset only
// shortens the height. A visible rect of 1200 x 660 at (0, 0) with insets left 40, right 40, top
// 20, bottom 30 gives (40, 30, 1120, 610). Insets larger than the view give a size of 0, not a
// negative one.
Rect GLViewImpl::getSafeAreaRect() const
{
    Rect visible = getVisibleRect();
    float w = std::max(0.f, visible.size.width - _insetLeft - _insetRight);
    float h = std::max(0.f, visible.size.height - _insetTop - _insetBottom);
    return Rect(visible.origin.x + _insetLeft, visible.origin.y + _insetBottom, w, h);
}

// Converts design points to frame pixels by scale and viewport origin. The size is rounded to the
// nearest pixel, while the position is cut towards zero: a width of 10.4 at scale 1.5 is 15.6 and
// becomes 16.
void GLViewImpl::setViewPortInPoints(float x, float y, float w, float h)
{
    glViewport(static_cast<GLint>(x * _scaleX + _viewPortRect.origin.x),
               static_cast<GLint>(y * _scaleY + _viewPortRect.origin.y), static_cast<GLsizei>(w * _scaleX + 0.5f),
               static_cast<GLsizei>(h * _scaleY + 0.5f));
}

void GLViewImpl::setScissorInPoints(float x, float y, float w, float h)
{
    glScissor(static_cast<GLint>(x * _scaleX + _viewPortRect.origin.x),
              static_cast<GLint>(y * _scaleY + _viewPortRect.origin.y), static_cast<GLsizei>(w * _scaleX + 0.5f),
              static_cast<GLsizei>(h * _scaleY + 0.5f));
}

bool GLViewImpl::isScissorEnabled() { return glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE; }

// Undoes the conversion of setScissorInPoints on the box GL holds. That box is in whole pixels, so
// the result can differ slightly from the points once set.
Rect GLViewImpl::getScissorRect() const
{
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    float x = (static_cast<float>(box[0]) - _viewPortRect.origin.x) / _scaleX;
    float y = (static_cast<float>(box[1]) - _viewPortRect.origin.y) / _scaleY;
    return Rect(x, y, static_cast<float>(box[2]) / _scaleX, static_cast<float>(box[3]) / _scaleY);
}

// An empty size is ignored, so the frame keeps its last usable size and the scale is not computed
// from zero.
void GLViewImpl::onResize(int pixelWidth, int pixelHeight)
{
    if (pixelWidth <= 0 || pixelHeight <= 0)
        return;
    // Copied before setFrameSize replaces it, so the comparison below sees the old size.
    const Size before = getFrameSize();
    setFrameSize(static_cast<float>(pixelWidth), static_cast<float>(pixelHeight));
    // The scale and viewport rect depend on the frame, so the design size is applied again under
    // the same policy. With UNKNOWN no design size has been chosen yet and there is nothing to
    // reapply.
    if (_resolutionPolicy != ResolutionPolicy::UNKNOWN) {
        Size design = _designResolutionSize;
        setDesignResolutionSize(design.width, design.height, _resolutionPolicy);
        Director::getInstance()->setViewport();
    }
    // A repeated report of the same size still refreshes the viewport above, but listeners and the
    // application hear only of a real change.
    if (before.width == getFrameSize().width && before.height == getFrameSize().height)
        return;
    dispatchCustom(EVENT_WINDOW_RESIZED);
    notifyScreenSize(getFrameSize());
}

// Scales by drawable size over window size: in a 600 x 330 window with a 1200 x 660 drawable,
// (100, 50) becomes (200, 100). Without a window all sizes are 1 and the position passes through
// unchanged; the max keeps a zero window size from dividing.
Vec2 GLViewImpl::toFramePixels(int windowX, int windowY) const
{
    int ww = 1, wh = 1, pw = 1, ph = 1;
    if (_window) {
        SDL_GetWindowSize(_window, &ww, &wh);
        SDL_GL_GetDrawableSize(_window, &pw, &ph);
    }
    return Vec2(static_cast<float>(windowX) * static_cast<float>(pw) / static_cast<float>(std::max(ww, 1)),
                static_cast<float>(windowY) * static_cast<float>(ph) / static_cast<float>(std::max(wh, 1)));
}

// Frame pixels count down from the top, design points up from the bottom, hence the flip. With a
// viewport origin y of 30, height 600 and scale 2, a pixel y of 130 gives (30 + 600 - 130) / 2 =
// 250.
Vec2 GLViewImpl::toDesignPoint(const Vec2& p) const
{
    return Vec2((p.x - _viewPortRect.origin.x) / _scaleX,
                (_viewPortRect.origin.y + _viewPortRect.size.height - p.y) / _scaleY);
}

void GLViewImpl::pollEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handleEvent(event);
}

void GLViewImpl::handleEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT: _shouldClose = true; break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // SDL also makes mouse events out of touches; those are skipped here and in the motion
        // case.
        if (event.button.which == SDL_TOUCH_MOUSEID)
            break;
        Vec2 px = toFramePixels(event.button.x, event.button.y);
        bool down = event.type == SDL_MOUSEBUTTONDOWN;
        if (event.button.button == SDL_BUTTON_LEFT) {
            intptr_t id = 0;
            float x = px.x, y = px.y;
            // _touching pairs each begin with one end: a second press without a release, or a
            // release without a press, sends no touch. The mouse event below is sent either way.
            if (down && !_touching) {
                _touching = true;
                handleTouchesBegin(1, &id, &x, &y);
            } else if (!down && _touching) {
                _touching = false;
                handleTouchesEnd(1, &id, &x, &y);
            }
        }
        // Touches are handed over in frame pixels, mouse events in design points. The touch goes
        // first, so mouse listeners run after the touch has been handled.
        Vec2 p = toDesignPoint(px);
        EventMouse mouse(down ? EventMouse::MouseEventType::MOUSE_DOWN : EventMouse::MouseEventType::MOUSE_UP);
        mouse.setCursorPosition(p.x, p.y);
        mouse.setMouseButton(mapButton(event.button.button));
        dispatch(&mouse);
        break;
    }
    case SDL_MOUSEMOTION: {
        if (event.motion.which == SDL_TOUCH_MOUSEID)
            break;
        Vec2 px = toFramePixels(event.motion.x, event.motion.y);
        // Moves count as touch moves only between a begin and an end; plain hovering yields just
        // the mouse event.
        if (_touching) {
            intptr_t id = 0;
            float x = px.x, y = px.y;
            handleTouchesMove(1, &id, &x, &y);
        }
        Vec2 p = toDesignPoint(px);
        EventMouse mouse(EventMouse::MouseEventType::MOUSE_MOVE);
        mouse.setCursorPosition(p.x, p.y);
        if (event.motion.state & SDL_BUTTON_LMASK)
            mouse.setMouseButton(EventMouse::MouseButton::BUTTON_LEFT);
        dispatch(&mouse);
        break;
    }
    case SDL_MOUSEWHEEL: {
        int mx = 0, my = 0;
        // The cursor position is asked of SDL, in window units, and takes the same two conversions
        // as a click.
        SDL_GetMouseState(&mx, &my);
        Vec2 p = toDesignPoint(toFramePixels(mx, my));
        EventMouse mouse(EventMouse::MouseEventType::MOUSE_SCROLL);
        mouse.setCursorPosition(p.x, p.y);
        // Wheel away from the user is a negative scroll, as on the other desktop ports.
        float sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
        // One notch away from the user is y = 1 and gives -1; with the flipped direction the same
        // value gives 1. Only y is negated, x just follows the direction.
        mouse.setScrollData(static_cast<float>(event.wheel.x) * sign, -static_cast<float>(event.wheel.y) * sign);
        dispatch(&mouse);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        bool pressed = event.type == SDL_KEYDOWN;
        SDL_Keycode sym = event.key.keysym.sym;
        // Edits happen on the press alone, so that one stroke does not edit twice. The key event
        // below is still sent, so listeners see Backspace and Return even while text is being
        // entered.
        if (pressed && _imeOpen) {
            if (sym == SDLK_BACKSPACE)
                IMEDispatcher::sharedDispatcher()->dispatchDeleteBackward();
            else if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER)
                IMEDispatcher::sharedDispatcher()->dispatchInsertText("\n", 1);
        }
        Key code = mapKey(sym);
        // OS key repeats edit text (above) but are not key presses, as on the other desktop ports.
        if (code == Key::KEY_NONE || event.key.repeat != 0)
            break;
        EventKeyboard key(code, pressed);
        dispatch(&key);
        break;
    }
    case SDL_TEXTINPUT: {
        // The length is in bytes of UTF-8, not characters: "é" is passed on with length 2.
        size_t len = std::strlen(event.text.text);
        if (len > 0)
            IMEDispatcher::sharedDispatcher()->dispatchInsertText(event.text.text, len);
        break;
    }
    case SDL_WINDOWEVENT: {
        switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            // The event's own numbers are in window units and serve only when there is no window;
            // otherwise the drawable's pixels replace them, as onResize expects.
            int pw = event.window.data1, ph = event.window.data2;
            if (_window)
                SDL_GL_GetDrawableSize(_window, &pw, &ph);
            onResize(pw, ph);
            break;
        }
        case SDL_WINDOWEVENT_MINIMIZED:
            // The flag makes the calls alternate: repeated minimise events enter the background
            // once.
            if (!_inBackground) {
                _inBackground = true;
                if (auto* app = Application::getInstance())
                    app->applicationDidEnterBackground();
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            // A minimised window may come back maximised, so both events lead to the foreground.
            // Maximising a visible window finds the flag false and does nothing.
            if (_inBackground) {
                _inBackground = false;
                if (auto* app = Application::getInstance())
                    app->applicationWillEnterForeground();
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: dispatchCustom(EVENT_WINDOW_FOCUSED); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: dispatchCustom(EVENT_WINDOW_UNFOCUSED); break;
        case SDL_WINDOWEVENT_CLOSE: _shouldClose = true; break;
        default: break;
        }
        break;
    }
    default: break;
    }
}

} // namespace cocos2d
