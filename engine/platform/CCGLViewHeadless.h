#pragma once
#include <string>

#include "platform/CCGLView.h"

namespace cocos2d {

// A view with no window and no GL context, for tests and tools. The safe-area insets (design
// points, from each edge of the visible rectangle) stand in for a device notch.
class GLViewHeadless : public GLView {
public:
    static GLViewHeadless* create(const std::string& viewName, const Size& frameSize = Size(1200, 660));

    void end() override { _shouldClose = true; }
    // False once ended, like the desktop view.
    bool isOpenGLReady() override { return !_shouldClose; }
    void swapBuffers() override { ++_swapCount; }
    void setIMEKeyboardState(bool open) override { _imeOpen = open; }
    bool windowShouldClose() override { return _shouldClose; }

    Rect getSafeAreaRect() const override;
    void setSafeAreaInsets(float left, float right, float top, float bottom);

    bool isIMEKeyboardOpen() const { return _imeOpen; }
    unsigned long getSwapCount() const { return _swapCount; }

private:
    bool _shouldClose = false;
    bool _imeOpen = false;
    unsigned long _swapCount = 0;
    float _insetLeft = 0.0f;
    float _insetRight = 0.0f;
    float _insetTop = 0.0f;
    float _insetBottom = 0.0f;
};

} // namespace cocos2d
