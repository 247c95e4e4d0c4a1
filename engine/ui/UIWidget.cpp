/*
 * Gives UI elements their shared touch handling, visual state and sizing. A touch listener feeds
 * the onTouch methods: onTouchBegan decides whether the widget is hit, and the later steps update
 * the highlight, report to the parent widget and run the callbacks. The highlight doubles as
 * state, because onTouchEnded uses it to tell a click from a cancel. For sizing, the requested
 * size is kept in _customSize, while the actual content size may follow the renderer instead.
 */
#include "ui/UIWidget.h"

#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCTouch.h"
#include "base/ccUTF8.h"
#include "ui/UILayout.h"

namespace cocos2d::ui {

Widget::Widget() = default;

Widget::~Widget()
{
    // The listener's lambdas hold this widget's pointer, so it must leave the dispatcher before
    // the widget is gone.
    if (_touchListener) {
        _eventDispatcher->removeEventListener(_touchListener);
        CC_SAFE_RELEASE_NULL(_touchListener);
    }
}

Widget* Widget::create()
{
    auto* ret = new (std::nothrow) Widget();
    return cocos2d::detail::finishCreate(ret, ret && ret->init());
}

bool Widget::init()
{
    if (!ProtectedNode::init())
        return false;
    // Must precede ignoreContentAdaptWithSize, which may read the renderer's size, and setBright,
    // whose state hooks may use the renderer.
    initRenderer();
    setBright(true);
    ignoreContentAdaptWithSize(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void Widget::onEnter() { ProtectedNode::onEnter(); }

void Widget::onExit()
{
    // A subclass that relies on update has to schedule it again in onEnter, as TextField does.
    unscheduleUpdate();
    ProtectedNode::onExit();
}

std::string Widget::getDescription() const { return StringUtils::format("<Widget | Tag = %d>", _tag); }

void Widget::setContentSize(const Size& contentSize)
{
    // Remembered even when the renderer decides the size: asking for 200x50 while the renderer
    // measures 80x20 gives 80x20, and turning the ignore flag off later restores 200x50.
    _customSize = contentSize;
    if (_unifySize) {
        ProtectedNode::setContentSize(contentSize);
    } else if (_ignoreSize) {
        ProtectedNode::setContentSize(getVirtualRendererSize());
    } else {
        ProtectedNode::setContentSize(contentSize);
    }
    onSizeChanged();
}

void Widget::ignoreContentAdaptWithSize(bool ignore)
{
    // In this mode the requested size wins and the ignore flag is left as it was.
    if (_unifySize) {
        setContentSize(_customSize);
        return;
    }
    if (_ignoreSize == ignore)
        return;
    _ignoreSize = ignore;
    if (_ignoreSize) {
        ProtectedNode::setContentSize(getVirtualRendererSize());
        onSizeChanged();
    } else {
        setContentSize(_customSize);
    }
}

void Widget::updateContentSizeWithTextureSize(const Size& size)
{
    if (_unifySize || _ignoreSize)
        ProtectedNode::setContentSize(size);
    else
        ProtectedNode::setContentSize(_customSize);
    onSizeChanged();
}

void Widget::setEnabled(bool enabled)
{
    _enabled = enabled;
    setBright(enabled);
}

void Widget::setBright(bool bright)
{
    _bright = bright;
    if (_bright) {
        // Reset so that setBrightStyle does not return early. Disabling leaves _brightStyle at
        // NORMAL, and without this the normal look would not come back.
        _brightStyle = BrightStyle::NONE;
        setBrightStyle(BrightStyle::NORMAL);
    } else {
        onPressStateChangedToDisabled();
    }
}

void Widget::setBrightStyle(BrightStyle style)
{
    if (_brightStyle == style)
        return;
    _brightStyle = style;
    switch (_brightStyle) {
    case BrightStyle::NORMAL: onPressStateChangedToNormal(); break;
    case BrightStyle::HIGHLIGHT: onPressStateChangedToPressed(); break;
    default: break;
    }
}

void Widget::setHighlighted(bool highlight)
{
    if (highlight == _highlight)
        return;
    _highlight = highlight;
    // While not bright, the widget keeps its disabled look, but _highlight still changes and still
    // decides how a touch ends.
    if (_bright)
        setBrightStyle(_highlight ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL);
    else
        onPressStateChangedToDisabled();
}

void Widget::setTouchEnabled(bool enable)
{
    if (enable == _touchEnabled)
        return;
    _touchEnabled = enable;
    if (_touchEnabled) {
        _touchListener = EventListenerTouchOneByOne::create();
        // The widget holds its own reference because it uses the pointer later, in
        // setSwallowTouches and when removing the listener.
        CC_SAFE_RETAIN(_touchListener);
        _touchListener->setSwallowTouches(_swallowTouches);
        // The lambdas call the virtual methods, so an override such as TextField::onTouchBegan
        // receives the touch.
        _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        _touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        _touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        _touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
    } else {
        _eventDispatcher->removeEventListener(_touchListener);
        CC_SAFE_RELEASE_NULL(_touchListener);
    }
}

// Kept even while touch is off, so the order of the two calls does not matter.
void Widget::setSwallowTouches(bool swallow)
{
    _swallowTouches = swallow;
    if (_touchListener)
        _touchListener->setSwallowTouches(swallow);
}

bool Widget::isSwallowTouches() const { return _swallowTouches; }

// The boundaries are in the parent's space: x 100, anchor 0.5 and width 40 give left 80 and right
// 120. Scale and rotation are not taken into account.
float Widget::getLeftBoundary() const { return getPosition().x - getAnchorPoint().x * _contentSize.width; }

float Widget::getBottomBoundary() const { return getPosition().y - getAnchorPoint().y * _contentSize.height; }

float Widget::getRightBoundary() const { return getLeftBoundary() + _contentSize.width; }

float Widget::getTopBoundary() const { return getBottomBoundary() + _contentSize.height; }

Vec2 Widget::getWorldPosition() const
{
    return convertToWorldSpace(Vec2(_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height));
}

// Looks at the direct parent only, so a plain node in between gives null and ends touch
// propagation there. getAncensterWidget skips such nodes.
Widget* Widget::getWidgetParent() { return dynamic_cast<Widget*>(getParent()); }

Widget* Widget::getAncensterWidget(Node* node)
{
    if (!node)
        return nullptr;
    Node* parent = node->getParent();
    if (!parent)
        return nullptr;
    if (auto* widget = dynamic_cast<Widget*>(parent))
        return widget;
    return getAncensterWidget(parent);
}

bool Widget::isAncestorsEnabled()
{
    Widget* parentWidget = getAncensterWidget(this);
    if (!parentWidget)
        return true;
    // Checks ancestors but not this widget itself, which is why onTouchBegan also calls isEnabled.
    if (!parentWidget->isEnabled())
        return false;
    return parentWidget->isAncestorsEnabled();
}

bool Widget::isAncestorsVisible(Node* node)
{
    for (Node* parent = node ? node->getParent() : nullptr; parent; parent = parent->getParent())
        if (!parent->isVisible())
            return false;
    return true;
}

bool Widget::hitTest(const Vec2& pt, const Camera*, Vec3*) const
{
    // Testing in local space makes the plain rectangle work for moved, scaled or rotated widgets
    // too.
    const Vec2 local = convertToNodeSpace(pt);
    return Rect(0, 0, _contentSize.width, _contentSize.height).containsPoint(local);
}

bool Widget::isClippingParentContainsPoint(const Vec2& pt)
{
    _affectByClipping = false;
    Layout* clippingParent = nullptr;
    for (Node* parent = getParent(); parent; parent = parent->getParent()) {
        auto* layout = dynamic_cast<Layout*>(parent);
        if (layout && layout->isClippingEnabled()) {
            _affectByClipping = true;
            clippingParent = layout;
            break;
        }
    }
    if (!_affectByClipping)
        return true;
    if (!clippingParent->hitTest(pt))
        return false;
    // The nearest clipping layout repeats the test for its own ancestors, so with nested clipping
    // the point must lie inside every clipping layout up the tree.
    return clippingParent->isClippingParentContainsPoint(pt);
}

bool Widget::onTouchBegan(Touch* touch, Event*)
{
    // Cleared first so that no result from an earlier touch remains; TextField reads it after this
    // call.
    _hitted = false;
    if (isVisible() && isEnabled() && isAncestorsEnabled() && isAncestorsVisible(this)) {
        _touchBeganPosition = touch->getLocation();
        if (hitTest(_touchBeganPosition) && isClippingParentContainsPoint(_touchBeganPosition))
            _hitted = true;
    }
    // Returning false means the listener gets no move, end or cancel for this touch.
    if (!_hitted)
        return false;
    setHighlighted(true);
    if (_propagateTouchEvents)
        propagateTouchEvent(TouchEventType::BEGAN, this, touch);
    pushDownEvent();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*)
{
    _touchMovePosition = touch->getLocation();
    // Sliding off the widget drops the highlight and sliding back restores it. Clipping is checked
    // at the start of the touch only.
    setHighlighted(hitTest(_touchMovePosition));
    if (_propagateTouchEvents)
        propagateTouchEvent(TouchEventType::MOVED, this, touch);
    moveEvent();
}

void Widget::onTouchEnded(Touch* touch, Event*)
{
    _touchEndPosition = touch->getLocation();
    // The callbacks below may remove this widget.
    retain();
    if (_propagateTouchEvents)
        propagateTouchEvent(TouchEventType::ENDED, this, touch);
    // Read after propagation, so a parent that clears the sender's highlight while intercepting
    // turns the click into a cancel. It reflects the last move, not the end position.
    const bool highlight = _highlight;
    setHighlighted(false);
    if (highlight)
        releaseUpEvent();
    else
        cancelUpEvent();
    release();
}

void Widget::onTouchCancelled(Touch* touch, Event*)
{
    retain();
    if (_propagateTouchEvents)
        propagateTouchEvent(TouchEventType::CANCELED, this, touch);
    setHighlighted(false);
    cancelUpEvent();
    release();
}

void Widget::propagateTouchEvent(TouchEventType event, Widget* sender, Touch* touch)
{
    if (Widget* widgetParent = getWidgetParent())
        widgetParent->interceptTouchEvent(event, sender, touch);
}

void Widget::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch)
{
    // By default the event just climbs on with the original sender; an override that does not pass
    // it on stops it there.
    if (Widget* widgetParent = getWidgetParent())
        widgetParent->interceptTouchEvent(event, sender, touch);
}

void Widget::pushDownEvent()
{
    retain();
    if (_touchEventCallback)
        _touchEventCallback(this, TouchEventType::BEGAN);
    if (_ccEventCallback)
        _ccEventCallback(this, static_cast<int>(TouchEventType::BEGAN));
    release();
}

void Widget::moveEvent()
{
    retain();
    if (_touchEventCallback)
        _touchEventCallback(this, TouchEventType::MOVED);
    if (_ccEventCallback)
        _ccEventCallback(this, static_cast<int>(TouchEventType::MOVED));
    release();
}

void Widget::releaseUpEvent()
{
    // The reference keeps the widget, and the callbacks stored in it, alive until the last one has
    // run, even if an earlier one removes the widget.
    retain();
    if (_touchEventCallback)
        _touchEventCallback(this, TouchEventType::ENDED);
    if (_ccEventCallback)
        _ccEventCallback(this, static_cast<int>(TouchEventType::ENDED));
    // Runs after the ENDED callbacks, and not at all when the touch ends through cancelUpEvent.
    if (_clickEventListener)
        _clickEventListener(this);
    release();
}

void Widget::cancelUpEvent()
{
    retain();
    if (_touchEventCallback)
        _touchEventCallback(this, TouchEventType::CANCELED);
    if (_ccEventCallback)
        _ccEventCallback(this, static_cast<int>(TouchEventType::CANCELED));
    release();
}

} // namespace cocos2d::ui
