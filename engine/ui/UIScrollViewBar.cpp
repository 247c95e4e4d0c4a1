/*
 * Lays out and draws a scroll bar and drives its opacity under auto hide. Position, width and
 * scroll changes go through refresh, which works out _barRect from the parent's sizes and then has
 * redraw rebuild the shape. Opacity takes a separate path: touches and scrolling restore it and
 * restart a countdown, and update turns the time left into the opacity shown. The geometry is
 * therefore kept current even while the bar is hidden.
 */
#include "ui/UIScrollViewBar.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "2d/CCDrawNode.h"

namespace cocos2d::ui {

namespace {
const int kCapSegments = 8;
} // namespace

ScrollViewBar::ScrollViewBar(ScrollView* parent, ScrollView::Direction direction)
    : _parent(parent)
    , _direction(direction)
{
}

ScrollViewBar::~ScrollViewBar() = default;

ScrollViewBar* ScrollViewBar::create(ScrollView* parent, ScrollView::Direction direction)
{
    if (direction != ScrollView::Direction::VERTICAL && direction != ScrollView::Direction::HORIZONTAL)
        return nullptr;
    auto* ret = new (std::nothrow) ScrollViewBar(parent, direction);
    return cocos2d::detail::finishCreate(ret, ret && ret->init());
}

bool ScrollViewBar::init()
{
    if (!ProtectedNode::init())
        return false;
    _drawNode = DrawNode::create();
    if (!_drawNode)
        return false;
    addProtectedChild(_drawNode);
    setCascadeOpacityEnabled(true);
    setShownOpacity(_autoHideEnabled ? 0 : _barOpacity);
    return true;
}

void ScrollViewBar::setPositionFromCorner(const Vec2& positionFromCorner)
{
    _positionFromCorner = positionFromCorner;
    // Laid out as if at rest, so a bar shortened by a drag returns to its resting length until the
    // next onScrolled.
    refresh(Vec2::ZERO);
}

void ScrollViewBar::setWidth(float width)
{
    _width = std::max(0.0f, width);
    refresh(Vec2::ZERO);
}

void ScrollViewBar::setColor(const Color3B& color)
{
    _barColor = color;
    redraw();
}

void ScrollViewBar::setOpacity(GLubyte opacity)
{
    _barOpacity = opacity;
    // A bar hidden by auto hide stays hidden; the new value is used when it is next shown.
    if (!_autoHideEnabled || _shownOpacity > 0)
        setShownOpacity(opacity);
}

void ScrollViewBar::setAutoHideEnabled(bool enabled)
{
    _autoHideEnabled = enabled;
    _autoHideRemainingTime = 0.0f;
    setShownOpacity(enabled ? 0 : _barOpacity);
}

void ScrollViewBar::setShownOpacity(GLubyte opacity)
{
    _shownOpacity = opacity;
    if (_drawNode)
        _drawNode->setOpacity(opacity);
}

void ScrollViewBar::onTouchBegan()
{
    _touching = true;
    if (_autoHideEnabled) {
        _autoHideRemainingTime = _autoHideTime;
        setShownOpacity(_barOpacity);
    }
}

void ScrollViewBar::onTouchEnded()
{
    _touching = false;
    if (_autoHideEnabled)
        _autoHideRemainingTime = _autoHideTime;
}

void ScrollViewBar::onScrolled(const Vec2& outOfBoundary)
{
    if (_autoHideEnabled) {
        _autoHideRemainingTime = _autoHideTime;
        setShownOpacity(_barOpacity);
    }
    refresh(outOfBoundary);
}

void ScrollViewBar::update(float dt)
{
    if (!_autoHideEnabled || _touching || _autoHideRemainingTime <= 0.0f)
        return;
    // The fade starts with no hold: at the default 0.2 s and opacity 102, 0.1 s left shows 51. At
    // zero the bar is hidden and later frames return above.
    _autoHideRemainingTime = std::max(0.0f, _autoHideRemainingTime - dt);
    const float share = _autoHideTime > 0.0f ? _autoHideRemainingTime / _autoHideTime : 0.0f;
    setShownOpacity(static_cast<GLubyte>(std::lround(_barOpacity * share)));
}

void ScrollViewBar::refresh(const Vec2& outOfBoundary)
{
    // Cleared first so that the early returns leave an empty rectangle, for which redraw only
    // erases the old bar.
    _barRect = Rect::ZERO;
    if (!_parent) {
        redraw();
        return;
    }
    const Size& view = _parent->getContentSize();
    const Size& inner = _parent->getInnerContainerSize();
    const Vec2& position = _parent->getInnerContainerPosition();
    const bool vertical = _direction == ScrollView::Direction::VERTICAL;
    const float viewLength = vertical ? view.height : view.width;
    const float innerLength = vertical ? inner.height : inner.width;
    const float margin = vertical ? _positionFromCorner.y : _positionFromCorner.x;
    const float track = viewLength - 2.0f * margin;
    if (innerLength <= viewLength || track <= 0.0f || _width <= 0.0f) {
        redraw();
        return;
    }
    const float overshoot = std::fabs(vertical ? outOfBoundary.y : outOfBoundary.x);
    // A view of 100, a container of 400 and a margin of 20 give a track of 60 and a bar of 15; an
    // overshoot of 100 shortens it to 12. The min keeps the lower limit from passing the upper
    // one, which std::clamp forbids.
    const float length = std::clamp(track * viewLength / (innerLength + overshoot), std::min(_width, track), track);
    // Scrolled share: 0 with the top (or left) end shown, 1 with the other end.
    const float range = innerLength - viewLength;
    // With those sizes y runs from -300 (top) to 0 (bottom), but x from 0 (left) to -300 (right),
    // hence two formulas. The length check above keeps range over zero.
    float share = vertical ? (position.y - (viewLength - innerLength)) / range : -position.x / range;
    share = std::clamp(share, 0.0f, 1.0f);
    if (vertical) {
        const float top = viewLength - margin - (track - length) * share;
        _barRect = Rect(view.width - _positionFromCorner.x - _width / 2.0f, top - length, _width, length);
    } else {
        const float left = margin + (track - length) * share;
        _barRect = Rect(left, _positionFromCorner.y - _width / 2.0f, length, _width);
    }
    redraw();
}

void ScrollViewBar::redraw()
{
    if (!_drawNode)
        return;
    _drawNode->clear();
    if (_barRect.size.width <= 0.0f || _barRect.size.height <= 0.0f)
        return;
    // A capsule: two half circles joined by the straight sides.
    const bool vertical = _direction == ScrollView::Direction::VERTICAL;
    const float radius = _width / 2.0f;
    const float pi = detail::kPiF;
    std::vector<Vec2> points;
    const Vec2 first = vertical ? Vec2(_barRect.getMidX(), _barRect.getMaxY() - radius)
                                : Vec2(_barRect.getMaxX() - radius, _barRect.getMidY());
    const Vec2 second = vertical ? Vec2(_barRect.getMidX(), _barRect.getMinY() + radius)
                                 : Vec2(_barRect.getMinX() + radius, _barRect.getMidY());
    // The first cap turns half a circle from here and the second goes on from its end, so the
    // points trace the outline anticlockwise without crossing.
    const float start = vertical ? 0.0f : -pi / 2.0f;
    for (int i = 0; i <= kCapSegments; ++i) {
        const float a = start + pi * static_cast<float>(i) / kCapSegments;
        points.emplace_back(first.x + radius * std::cos(a), first.y + radius * std::sin(a));
    }
    for (int i = 0; i <= kCapSegments; ++i) {
        const float a = start + pi + pi * static_cast<float>(i) / kCapSegments;
        points.emplace_back(second.x + radius * std::cos(a), second.y + radius * std::sin(a));
    }
    // Alpha stays 1 because the fade is applied as the node's opacity, so update need not redraw.
    const Color4F color(_barColor.r / 255.0f, _barColor.g / 255.0f, _barColor.b / 255.0f, 1.0f);
    _drawNode->drawSolidPoly(points.data(), static_cast<unsigned int>(points.size()), color);
}

} // namespace cocos2d::ui
