#pragma once
#include <string>

#include "platform/CCGLView.h"

struct SDL_Window;
union SDL_Event;

namespace cocos2d {

// The desktop window: SDL2 with an OpenGL ES 2.0 context (Mesa on Linux). The left mouse button is
// touch 0, Escape is the back key, text input goes to the IME dispatcher, and minimise/restore
// are background/foreground. With SDL_VIDEODRIVER=offscreen the window is hidden and drawing still
// works (tests and screenshots). Safe-area insets come from QARN_SAFE_AREA_INSETS
// ("left,right,top,bottom" in design points) or setSafeAreaInsets.
class GLViewImpl : public GLView {
public:
    // Custom events of the window: its size changed, it gained or lost the input focus.
    static const std::string EVENT_WINDOW_RESIZED;
    static const std::string EVENT_WINDOW_FOCUSED;
    static const std::string EVENT_WINDOW_UNFOCUSED;

    static GLViewImpl* create(const std::string& viewName);
    static GLViewImpl* create(const std::string& viewName, bool resizable);
    static GLViewImpl* createWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor = 1.0f,
                                      bool resizable = true);

    void end() override;
    // False once ended: the director that ended it has gone.
    bool isOpenGLReady() override { return _context != nullptr && !_ended; }
    void swapBuffers() override;
    void setIMEKeyboardState(bool open) override;
    bool windowShouldClose() override { return _shouldClose; }
    void pollEvents() override;

    void setViewPortInPoints(float x, float y, float w, float h) override;
    void setScissorInPoints(float x, float y, float w, float h) override;
    bool isScissorEnabled() override;
    Rect getScissorRect() const override;
    Rect getSafeAreaRect() const override;
    // A change reaches the application as a screen-size change with the current frame size.
    void setSafeAreaInsets(float left, float right, float top, float bottom);

    // Handles one SDL event as pollEvents would (tests feed events through here).
    void handleEvent(const SDL_Event& event);
    bool isInBackground() const { return _inBackground; }
    bool isIMEKeyboardOpen() const { return _imeOpen; }
    SDL_Window* getWindow() const { return _window; }

    ~GLViewImpl() override;

protected:
    GLViewImpl() = default;
    bool initWithRect(const std::string& viewName, const Rect& rect, float frameZoomFactor, bool resizable);
    void onResize(int pixelWidth, int pixelHeight);
    Vec2 toFramePixels(int windowX, int windowY) const;
    Vec2 toDesignPoint(const Vec2& framePixels) const;

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    bool _shouldClose = false;
    bool _ended = false;
    bool _imeOpen = false;
    bool _inBackground = false;
    bool _touching = false;
    float _insetLeft = 0, _insetRight = 0, _insetTop = 0, _insetBottom = 0;
};

} // namespace cocos2d
