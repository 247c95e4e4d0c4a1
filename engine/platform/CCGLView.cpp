#include "platform/CCGLView.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"

namespace cocos2d {

namespace {
// Platform touch id -> slot; a slot's Touch lives from began to ended/cancelled.
Touch* g_touches[EventTouch::MAX_TOUCHES] = {};
std::map<intptr_t, int> g_touchIdReorderMap;
unsigned int g_indexBitsUsed = 0;

int getUnUsedIndex()
{
    for (int i = 0; i < EventTouch::MAX_TOUCHES; ++i)
        if (!(g_indexBitsUsed & (1u << i))) {
            g_indexBitsUsed |= (1u << i);
            return i;
        }
    return -1;
}

void removeUsedIndexBit(int index)
{
    if (index >= 0 && index < EventTouch::MAX_TOUCHES)
        g_indexBitsUsed &= ~(1u << index);
}
} // namespace

GLContextAttrs GLView::_glContextAttrs = {8, 8, 8, 8, 24, 8, 0};

void GLView::setGLContextAttrs(GLContextAttrs& glContextAttrs) { _glContextAttrs = glContextAttrs; }
GLContextAttrs GLView::getGLContextAttrs() { return _glContextAttrs; }

GLView::GLView() = default;

GLView::~GLView()
{
    // Touches still held would point at a dead view's state.
    for (auto& t : g_touches)
        if (t) {
            t->release();
            t = nullptr;
        }
    g_touchIdReorderMap.clear();
    g_indexBitsUsed = 0;
}

void GLView::setFrameSize(float width, float height)
{
    _screenSize = Size(width, height);
    if (_resolutionPolicy != ResolutionPolicy::UNKNOWN)
        updateDesignResolutionSize();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy resolutionPolicy)
{
    if (width == 0.0f || height == 0.0f || resolutionPolicy == ResolutionPolicy::UNKNOWN)
        return;
    _designResolutionSize.setSize(width, height);
    _resolutionPolicy = resolutionPolicy;
    updateDesignResolutionSize();
}

void GLView::updateDesignResolutionSize()
{
    if (_screenSize.width > 0 && _screenSize.height > 0 && _designResolutionSize.width > 0 &&
        _designResolutionSize.height > 0) {
        _scaleX = _screenSize.width / _designResolutionSize.width;
        _scaleY = _screenSize.height / _designResolutionSize.height;
        switch (_resolutionPolicy) {
        case ResolutionPolicy::NO_BORDER: _scaleX = _scaleY = std::max(_scaleX, _scaleY); break;
        case ResolutionPolicy::SHOW_ALL: _scaleX = _scaleY = std::min(_scaleX, _scaleY); break;
        case ResolutionPolicy::FIXED_HEIGHT:
            _scaleX = _scaleY;
            _designResolutionSize.width = std::ceil(_screenSize.width / _scaleX);
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            _scaleY = _scaleX;
            _designResolutionSize.height = std::ceil(_screenSize.height / _scaleY);
            break;
        default: break;
        }
        const float viewPortW = _designResolutionSize.width * _scaleX;
        const float viewPortH = _designResolutionSize.height * _scaleY;
        _viewPortRect.setRect((_screenSize.width - viewPortW) / 2, (_screenSize.height - viewPortH) / 2, viewPortW,
                              viewPortH);
    }
    Director::getInstance()->updateWinSizeFromView(this);
}

Size GLView::getVisibleSize() const
{
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER)
        return Size(_screenSize.width / _scaleX, _screenSize.height / _scaleY);
    return _designResolutionSize;
}

Vec2 GLView::getVisibleOrigin() const
{
    if (_resolutionPolicy == ResolutionPolicy::NO_BORDER)
        return Vec2((_designResolutionSize.width - _screenSize.width / _scaleX) / 2,
                    (_designResolutionSize.height - _screenSize.height / _scaleY) / 2);
    return Vec2::ZERO;
}

Rect GLView::getVisibleRect() const { return Rect(getVisibleOrigin(), getVisibleSize()); }

Rect GLView::getSafeAreaRect() const { return getVisibleRect(); }

void GLView::setViewPortInPoints(float, float, float, float) { }
void GLView::setScissorInPoints(float, float, float, float) { }

std::vector<Touch*> GLView::getAllTouches() const
{
    std::vector<Touch*> touches;
    for (Touch* t : g_touches)
        if (t)
            touches.push_back(t);
    return touches;
}

void GLView::handleTouchesBegin(int num, intptr_t ids[], float xs[], float ys[])
{
    EventTouch touchEvent;
    for (int i = 0; i < num; ++i) {
        const intptr_t id = ids[i];
        if (g_touchIdReorderMap.count(id))
            continue;
        const int unusedIndex = getUnUsedIndex();
        if (unusedIndex == -1)
            continue;
        Touch* touch = g_touches[unusedIndex] = new (std::nothrow) Touch();
        touch->setTouchInfo(unusedIndex, (xs[i] - _viewPortRect.origin.x) / _scaleX,
                            (ys[i] - _viewPortRect.origin.y) / _scaleY);
        g_touchIdReorderMap[id] = unusedIndex;
        std::vector<Touch*> touches = touchEvent.getTouches();
        touches.push_back(touch);
        touchEvent.setTouches(touches);
    }
    if (touchEvent.getTouches().empty())
        return;
    touchEvent.setEventCode(EventTouch::EventCode::BEGAN);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&touchEvent);
}

void GLView::handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[])
{
    handleTouchesMove(num, ids, xs, ys, nullptr, nullptr);
}

void GLView::handleTouchesMove(int num, intptr_t ids[], float xs[], float ys[], float fs[], float ms[])
{
    EventTouch touchEvent;
    std::vector<Touch*> touches;
    for (int i = 0; i < num; ++i) {
        auto it = g_touchIdReorderMap.find(ids[i]);
        if (it == g_touchIdReorderMap.end())
            continue;
        Touch* touch = g_touches[it->second];
        if (!touch)
            continue;
        const float x = (xs[i] - _viewPortRect.origin.x) / _scaleX;
        const float y = (ys[i] - _viewPortRect.origin.y) / _scaleY;
        if (fs && ms)
            touch->setTouchInfo(it->second, x, y, fs[i], ms[i]);
        else
            touch->setTouchInfo(it->second, x, y);
        touches.push_back(touch);
    }
    if (touches.empty())
        return;
    touchEvent.setTouches(touches);
    touchEvent.setEventCode(EventTouch::EventCode::MOVED);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&touchEvent);
}

void GLView::handleTouchesOfEndOrCancel(EventTouch::EventCode eventCode, int num, intptr_t ids[], float xs[],
                                        float ys[])
{
    EventTouch touchEvent;
    std::vector<Touch*> touches;
    for (int i = 0; i < num; ++i) {
        auto it = g_touchIdReorderMap.find(ids[i]);
        if (it == g_touchIdReorderMap.end())
            continue;
        Touch* touch = g_touches[it->second];
        if (!touch)
            continue;
        touch->setTouchInfo(it->second, (xs[i] - _viewPortRect.origin.x) / _scaleX,
                            (ys[i] - _viewPortRect.origin.y) / _scaleY);
        touches.push_back(touch);
        g_touches[it->second] = nullptr;
        removeUsedIndexBit(it->second);
        g_touchIdReorderMap.erase(it);
    }
    if (touches.empty())
        return;
    touchEvent.setTouches(touches);
    touchEvent.setEventCode(eventCode);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&touchEvent);
    for (Touch* touch : touches)
        touch->release();
}

void GLView::handleTouchesEnd(int num, intptr_t ids[], float xs[], float ys[])
{
    handleTouchesOfEndOrCancel(EventTouch::EventCode::ENDED, num, ids, xs, ys);
}

void GLView::handleTouchesCancel(int num, intptr_t ids[], float xs[], float ys[])
{
    handleTouchesOfEndOrCancel(EventTouch::EventCode::CANCELLED, num, ids, xs, ys);
}

} // namespace cocos2d
