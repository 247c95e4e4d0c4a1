#include "platform/CCGLViewHeadless.h"

#include <algorithm>

namespace cocos2d {

GLViewHeadless* GLViewHeadless::create(const std::string& viewName, const Size& frameSize)
{
    auto* ret = new (std::nothrow) GLViewHeadless();
    if (!ret)
        return nullptr;
    ret->setViewName(viewName);
    ret->setFrameSize(frameSize.width, frameSize.height);
    ret->autorelease();
    return ret;
}

void GLViewHeadless::setSafeAreaInsets(float left, float right, float top, float bottom)
{
    _insetLeft = std::max(0.0f, left);
    _insetRight = std::max(0.0f, right);
    _insetTop = std::max(0.0f, top);
    _insetBottom = std::max(0.0f, bottom);
}

Rect GLViewHeadless::getSafeAreaRect() const
{
    const Rect visible = getVisibleRect();
    const float w = std::max(0.0f, visible.size.width - _insetLeft - _insetRight);
    const float h = std::max(0.0f, visible.size.height - _insetTop - _insetBottom);
    return Rect(visible.origin.x + _insetLeft, visible.origin.y + _insetBottom, w, h);
}

} // namespace cocos2d
