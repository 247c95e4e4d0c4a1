/*
 * Shows a window onto a larger inner container and moves that container by drags, flicks, jumps
 * and timed scrolls. Touches, direct or passed on by child widgets, go through the press, move and
 * release handlers; a release may start a bounce back or an inertia scroll. Timed motion advances
 * in update through processAutoScrolling. These paths meet in moveInnerContainer and
 * setInnerContainerPosition, which refresh the scroll bars and send events. Positions refer to the
 * container: y 0 shows the bottom of the content, and view height minus container height shows its
 * top. Children added to the view are handed to the container.
 */
#include "ui/UIScrollView.h"

#include <algorithm>
#include <cmath>

#include "base/CCDirector.h"
#include "base/CCTouch.h"
#include "base/ccUTF8.h"
#include "platform/CCDevice.h"
#include "platform/CCGLView.h"
#include "ui/UIScrollViewBar.h"

namespace cocos2d::ui {

namespace {
// Number of latest touch moves that decide the speed of a flick.
const int kGatheredTouchesForMoveSpeed = 5;
// Past the edge, a braking scroll covers 5% of its distance while its time runs 20 times as fast.
const float kOutOfBoundaryBrakingFactor = 0.05f;
const float kBounceBackDuration = 1.0f;
// Seconds' worth of the release speed that an inertia scroll covers.
const float kInertiaMovementFactor = 0.7f;

// The tolerance keeps rounding residue from counting as out of bounds and starting needless
// bounces.
bool fltEqualZero(const Vec2& v) { return std::fabs(v.x) <= 0.0001f && std::fabs(v.y) <= 0.0001f; }
} // namespace

ScrollView::ScrollView() = default;

ScrollView::~ScrollView() = default;

ScrollView* ScrollView::create()
{
    auto* ret = new (std::nothrow) ScrollView();
    return cocos2d::detail::finishCreate(ret, ret && ret->init());
}

// The inner container is used straight after Layout::init, which therefore has to have run
// initRenderer. Its own touch is switched off so that this view, not the container, handles
// touches on the content area.
bool ScrollView::init()
{
    if (!Layout::init())
        return false;
    setClippingEnabled(true);
    _innerContainer->setTouchEnabled(false);
    setTouchEnabled(true);
    updateScrollBars();
    return true;
}

void ScrollView::initRenderer()
{
    Layout::initRenderer();
    _innerContainer = Layout::create();
    _innerContainer->setColor(Color3B(255, 255, 255));
    _innerContainer->setOpacity(255);
    _innerContainer->setCascadeColorEnabled(true);
    _innerContainer->setCascadeOpacityEnabled(true);
    // Added as a protected child because this class's addChild forwards to the container itself.
    addProtectedChild(_innerContainer, 1, 1);
}

// The scheduled update drives the clock, automatic scrolling and the bars; without it flick speeds
// could not be measured and timed scrolls would stand still.
void ScrollView::onEnter()
{
    Layout::onEnter();
    scheduleUpdate();
}

std::string ScrollView::getDescription() const { return StringUtils::format("<ScrollView | Tag = %d>", _tag); }

// Keeps the container at least as large as the view and shows the top of the content again. With a
// view 200 high and a container 500 high, y becomes -300. The null check covers a size change that
// comes before initRenderer.
void ScrollView::onSizeChanged()
{
    Layout::onSizeChanged();
    _topBoundary = _contentSize.height;
    _rightBoundary = _contentSize.width;
    if (!_innerContainer)
        return;
    const Size innerSize = _innerContainer->getContentSize();
    _innerContainer->setContentSize(
        Size(std::max(_contentSize.width, innerSize.width), std::max(_contentSize.height, innerSize.height)));
    _innerContainer->setPosition(Vec2(0.0f, _contentSize.height - _innerContainer->getContentSize().height));
    // The edges have moved relative to the view, so the cached overshoot must be dropped before
    // the bars read it.
    _outOfBoundaryAmountDirty = true;
    refreshScrollBars(false);
}

void ScrollView::setDirection(Direction dir)
{
    _direction = dir;
    updateScrollBars();
}

// ---- scroll bars

namespace {
const int kScrollBarZ = 2;
} // namespace

void ScrollView::setScrollBarEnabled(bool enabled)
{
    _scrollBarEnabled = enabled;
    updateScrollBars();
}

// Brings the bars in line with the direction and the enabled flag: missing ones are created,
// unwanted ones removed, and others are left as they are.
void ScrollView::updateScrollBars()
{
    const bool wantVertical = _scrollBarEnabled && (_direction == Direction::VERTICAL || _direction == Direction::BOTH);
    const bool wantHorizontal =
        _scrollBarEnabled && (_direction == Direction::HORIZONTAL || _direction == Direction::BOTH);
    // The bar is taken by reference to the member pointer, so creation and removal update the
    // member itself.
    auto sync = [this](ScrollViewBar*& bar, bool want, Direction axis) {
        if (want && !bar) {
            bar = ScrollViewBar::create(this, axis);
            if (!bar)
                return;
            // The settings are kept in the view and copied here, so values set while no bar
            // existed, or before bars were switched off and on again, still apply.
            bar->setPositionFromCorner(_scrollBarPositionFromCorner);
            bar->setWidth(_scrollBarWidth);
            bar->setColor(_scrollBarColor);
            bar->setAutoHideEnabled(_scrollBarAutoHideEnabled);
            bar->setAutoHideTime(_scrollBarAutoHideTime);
            bar->setOpacity(_scrollBarOpacity);
            addProtectedChild(bar, kScrollBarZ);
        } else if (!want && bar) {
            removeProtectedChild(bar, true);
            // The pointer must be cleared, since the loops over both bars use null to mean that
            // there is no bar.
            bar = nullptr;
        }
    };
    sync(_verticalScrollBar, wantVertical, Direction::VERTICAL);
    sync(_horizontalScrollBar, wantHorizontal, Direction::HORIZONTAL);
    refreshScrollBars(false);
}

// Pass true for a real scroll and false when only sizes or settings changed; the bars are told
// through different calls.
void ScrollView::refreshScrollBars(bool moved)
{
    if (!_verticalScrollBar && !_horizontalScrollBar)
        return;
    const Vec2 outOfBoundary = getHowMuchOutOfBoundary();
    for (ScrollViewBar* bar : {_verticalScrollBar, _horizontalScrollBar}) {
        if (!bar)
            continue;
        if (moved)
            bar->onScrolled(outOfBoundary);
        else
            bar->refresh(outOfBoundary);
    }
}

void ScrollView::setScrollBarPositionFromCorner(const Vec2& positionFromCorner)
{
    _scrollBarPositionFromCorner = positionFromCorner;
    for (ScrollViewBar* bar : {_verticalScrollBar, _horizontalScrollBar})
        if (bar)
            bar->setPositionFromCorner(positionFromCorner);
    refreshScrollBars(false);
}

void ScrollView::setScrollBarWidth(float width)
{
    _scrollBarWidth = width;
    for (ScrollViewBar* bar : {_verticalScrollBar, _horizontalScrollBar})
        if (bar)
            bar->setWidth(width);
    refreshScrollBars(false);
}

// Unlike position and width, the colour needs no refresh of the bars afterwards. The stored value
// also serves bars created later.
void ScrollView::setScrollBarColor(const Color3B& color)
{
    _scrollBarColor = color;
    for (ScrollViewBar* bar : {_verticalScrollBar, _horizontalScrollBar})
        if (bar)
            bar->setColor(color);
}

void ScrollView::setScrollBarOpacity(GLubyte opacity)
{
    _scrollBarOpacity = opacity;
    for (ScrollViewBar* bar : {_verticalScrollBar, _horizontalScrollBar})
        if (bar)
            bar->setOpacity(opacity);
}

void ScrollView::setScrollBarAutoHideEnabled(bool enabled)
{
    _scrollBarAutoHideEnabled = enabled;
    for (ScrollViewBar* bar : {_verticalScrollBar, _horizontalScrollBar})
        if (bar)
            bar->setAutoHideEnabled(enabled);
}

void ScrollView::setScrollBarAutoHideTime(float seconds)
{
    _scrollBarAutoHideTime = seconds;
    for (ScrollViewBar* bar : {_verticalScrollBar, _horizontalScrollBar})
        if (bar)
            bar->setAutoHideTime(seconds);
}

// ---- inner container

void ScrollView::setInnerContainerSize(const Size& size)
{
    // A side smaller than the view is raised to the view's size: asking for 250 by 500 in a view
    // of 300 by 200 gives 300 by 500.
    float width = _contentSize.width;
    float height = _contentSize.height;
    if (size.width >= _contentSize.width)
        width = size.width;
    if (size.height >= _contentSize.height)
        height = size.height;
    _innerContainer->setContentSize(Size(width, height));

    // Keep the content aligned to the left and the top.
    Vec2 pos = _innerContainer->getPosition();
    // The position is that of the anchor point, so the anchor enters the sum. With anchor y 0, a
    // view height of 200 and a container height of 500, y becomes 200 - 500 = -300.
    if (_innerContainer->getLeftBoundary() != 0.0f)
        pos.x = _innerContainer->getAnchorPoint().x * _innerContainer->getContentSize().width;
    if (_innerContainer->getTopBoundary() != _contentSize.height)
        pos.y = _contentSize.height -
            (1.0f - _innerContainer->getAnchorPoint().y) * _innerContainer->getContentSize().height;
    // Set here as well as in setInnerContainerPosition, because that call returns early when the
    // position is unchanged although the size has moved the edges.
    _outOfBoundaryAmountDirty = true;
    // Re-aligning after a size change is not a scroll: the bars stay as they are.
    _resizingInnerContainer = true;
    setInnerContainerPosition(pos);
    _resizingInnerContainer = false;
    // Needed for the same early return: the bars must learn the new size even if the container did
    // not move.
    refreshScrollBars(false);
}

const Size& ScrollView::getInnerContainerSize() const { return _innerContainer->getContentSize(); }

// Every change of position after layout should come through here, so that the cached overshoot,
// the bars and listeners stay in step. An unchanged position sends nothing.
void ScrollView::setInnerContainerPosition(const Vec2& position)
{
    if (position == _innerContainer->getPosition())
        return;
    _innerContainer->setPosition(position);
    // Must precede the refresh and the boundary tests, which would otherwise use the overshoot of
    // the old position.
    _outOfBoundaryAmountDirty = true;
    refreshScrollBars(!_resizingInnerContainer);
    // With bounce on, a bounce event is sent for each side that is out of bounds, and again on
    // each further move while it stays out.
    if (_bounceEnabled) {
        for (MoveDirection dir : {MoveDirection::TOP, MoveDirection::BOTTOM, MoveDirection::LEFT, MoveDirection::RIGHT})
            if (isOutOfBoundary(dir))
                processScrollEvent(dir, true);
    }
    dispatchEvent(EventType::CONTAINER_MOVED);
}

const Vec2& ScrollView::getInnerContainerPosition() const { return _innerContainer->getPosition(); }

// ---- children go to the inner container

void ScrollView::addChild(Node* child, int localZOrder, int tag) { _innerContainer->addChild(child, localZOrder, tag); }

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name)
{
    _innerContainer->addChild(child, localZOrder, name);
}

void ScrollView::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { _innerContainer->removeAllChildrenWithCleanup(cleanup); }

// Removing a bar or the container from its parent arrives here with this view as the parent. Those
// nodes are not in the container's list, so they go to Layout; other children are looked for in
// the container.
void ScrollView::removeChild(Node* child, bool cleanup)
{
    if (child && child->getParent() == this) {
        Layout::removeChild(child, cleanup); // a protected child
        return;
    }
    _innerContainer->removeChild(child, cleanup);
}

// Returns the container's list, so the container itself and the scroll bars do not appear in it.
Vector<Node*>& ScrollView::getChildren() { return _innerContainer->getChildren(); }

const Vector<Node*>& ScrollView::getChildren() const
{
    // The pointer to const selects the const overload of getChildren.
    const Layout* inner = _innerContainer;
    return inner->getChildren();
}

ssize_t ScrollView::getChildrenCount() const { return _innerContainer->getChildrenCount(); }

Node* ScrollView::getChildByTag(int tag) const { return _innerContainer->getChildByTag(tag); }

Node* ScrollView::getChildByName(const std::string& name) const { return _innerContainer->getChildByName(name); }

// ---- boundaries

Vec2 ScrollView::flattenVectorByDirection(const Vec2& vector) const
{
    switch (_direction) {
    case Direction::VERTICAL: return Vec2(0.0f, vector.y);
    case Direction::HORIZONTAL: return Vec2(vector.x, 0.0f);
    case Direction::BOTH: return vector;
    default: return Vec2::ZERO;
    }
}

// Returns the move that would bring the container back to the edge, or zero when it covers the
// view. If its top edge is at 170 in a view 200 high, y is +30; if its bottom edge is at 30 with
// the boundary at 0, y is -30. A non-zero addition asks about a position not yet taken.
Vec2 ScrollView::getHowMuchOutOfBoundary(const Vec2& addition)
{
    if (addition.isZero() && !_outOfBoundaryAmountDirty)
        return _outOfBoundaryAmount;
    Vec2 amount;
    const float left = _innerContainer->getLeftBoundary() + addition.x;
    const float right = _innerContainer->getRightBoundary() + addition.x;
    const float top = _innerContainer->getTopBoundary() + addition.y;
    const float bottom = _innerContainer->getBottomBoundary() + addition.y;
    if (left > _leftBoundary)
        amount.x = _leftBoundary - left;
    else if (right < _rightBoundary)
        amount.x = _rightBoundary - right;
    if (top < _topBoundary)
        amount.y = _topBoundary - top;
    else if (bottom > _bottomBoundary)
        amount.y = _bottomBoundary - bottom;
    // Only the answer for the actual position is cached; a predicted one would corrupt later
    // queries.
    if (addition.isZero()) {
        _outOfBoundaryAmount = amount;
        _outOfBoundaryAmountDirty = false;
    }
    return amount;
}

// The sign is that of the correction, not of the overshoot: TOP is out when the content must move
// up to close the gap.
bool ScrollView::isOutOfBoundary(MoveDirection dir)
{
    const Vec2 amount = getHowMuchOutOfBoundary();
    switch (dir) {
    case MoveDirection::TOP: return amount.y > 0.0f;
    case MoveDirection::BOTTOM: return amount.y < 0.0f;
    case MoveDirection::LEFT: return amount.x < 0.0f;
    case MoveDirection::RIGHT: return amount.x > 0.0f;
    }
    return false;
}

bool ScrollView::isOutOfBoundary() { return !fltEqualZero(getHowMuchOutOfBoundary()); }

// Callers pass false for canStartBounceBack while a drag or timed scroll is still going, so that a
// bounce does not pull against it.
void ScrollView::moveInnerContainer(const Vec2& deltaMove, bool canStartBounceBack)
{
    const Vec2 adjusted = flattenVectorByDirection(deltaMove);
    setInnerContainerPosition(getInnerContainerPosition() + adjusted);
    if (_bounceEnabled && canStartBounceBack)
        startBounceBackIfNeeded();
}

// ---- automatic scrolling

bool ScrollView::startBounceBackIfNeeded()
{
    if (!_bounceEnabled)
        return false;
    const Vec2 amount = getHowMuchOutOfBoundary();
    if (fltEqualZero(amount))
        return false;
    startAutoScroll(amount, kBounceBackDuration, true);
    return true;
}

// The fourth root flattens the curve: a speed of 80 gives 2 seconds, 405 gives 3, and the cap of
// 10 is reached at 50000.
float ScrollView::calculateAutoScrollTimeByInitialSpeed(float initialSpeed)
{
    // Long flicks coast longer, with diminishing returns and a cap.
    return std::min(std::sqrt(std::sqrt(initialSpeed / 5.0f)), 10.0f);
}

// A velocity of 1000 units per second gives a distance of 700 and a time of about 3.8 seconds.
void ScrollView::startInertiaScroll(const Vec2& touchMoveVelocity)
{
    startAttenuatingAutoScroll(touchMoveVelocity * kInertiaMovementFactor, touchMoveVelocity);
}

void ScrollView::startAttenuatingAutoScroll(const Vec2& deltaMove, const Vec2& initialVelocity)
{
    startAutoScroll(deltaMove, calculateAutoScrollTimeByInitialSpeed(initialVelocity.length()), true);
}

// Replaces a running automatic scroll without sending AUTOSCROLL_ENDED for it. The delta is
// relative to the current position, and the axis that may not scroll is dropped.
void ScrollView::startAutoScroll(const Vec2& deltaMove, float timeInSec, bool attenuated)
{
    const Vec2 adjusted = flattenVectorByDirection(deltaMove);
    _autoScrolling = true;
    _autoScrollTargetDelta = adjusted;
    _autoScrollAttenuate = attenuated;
    _autoScrollStartPosition = _innerContainer->getPosition();
    _autoScrollTotalTime = timeInSec;
    _autoScrollAccumulatedTime = 0.0f;
    _autoScrollBraking = false;
    _autoScrollBrakingStartPosition = Vec2::ZERO;

    // Already out of bounds on the side the scroll goes to: brake from the start.
    const Vec2 current = getHowMuchOutOfBoundary();
    if (!fltEqualZero(current)) {
        // Marks the start as already outside, so that isNecessaryAutoScrollBrake does not take it
        // for a fresh crossing of the edge.
        _autoScrollCurrentlyOutOfBoundary = true;
        const Vec2 after = getHowMuchOutOfBoundary(adjusted);
        // A bounce back ends at an overshoot of 0, so both products are 0 and it runs unbraked. A
        // scroll that would still be out on the same side gives a positive product.
        if (current.x * after.x > 0.0f || current.y * after.y > 0.0f)
            _autoScrollBraking = true;
    }
    // Without a duration the scroll completes within this call, events included, instead of
    // waiting for the next update.
    if (timeInSec <= 0.0f)
        processAutoScrolling(0.0f);
}

void ScrollView::startAutoScrollToDestination(const Vec2& des, float timeInSec, bool attenuated)
{
    startAutoScroll(des - _innerContainer->getPosition(), timeInSec, attenuated);
}

// Braking begins on the step that finds the container newly outside, and then lasts until another
// scroll is started. The position at that moment is kept as the point from which further travel is
// shortened.
bool ScrollView::isNecessaryAutoScrollBrake()
{
    if (_autoScrollBraking)
        return true;
    if (isOutOfBoundary()) {
        if (!_autoScrollCurrentlyOutOfBoundary) {
            _autoScrollCurrentlyOutOfBoundary = true;
            _autoScrollBraking = true;
            _autoScrollBrakingStartPosition = getInnerContainerPosition();
            return true;
        }
    } else {
        _autoScrollCurrentlyOutOfBoundary = false;
    }
    return false;
}

void ScrollView::processAutoScrolling(float deltaTime)
{
    const float brakingFactor = isNecessaryAutoScrollBrake() ? kOutOfBoundaryBrakingFactor : 1.0f;
    // While braking, a step of 0.016 seconds counts as 0.32, so the overshoot is soon over.
    _autoScrollAccumulatedTime += deltaTime * (1.0f / brakingFactor);

    float percentage =
        _autoScrollTotalTime > 0.0f ? std::min(1.0f, _autoScrollAccumulatedTime / _autoScrollTotalTime) : 1.0f;
    if (_autoScrollAttenuate) {
        // Quintic ease-out.
        percentage -= 1.0f;
        // At half the time the eased value is (-0.5)^5 + 1 = 0.96875, so most of the distance is
        // covered early.
        percentage = percentage * percentage * percentage * percentage * percentage + 1.0f;
    }
    Vec2 newPosition = _autoScrollStartPosition + _autoScrollTargetDelta * percentage;
    // The ease-out creeps towards its end, so a scroll close enough counts as finished and is set
    // exactly on its target.
    bool reachedEnd = std::fabs(percentage - 1.0f) <= getAutoScrollStopEpsilon();
    if (reachedEnd)
        newPosition = _autoScrollStartPosition + _autoScrollTargetDelta;

    if (_bounceEnabled) {
        // Travel past the braking point is scaled down: with a start of 10 and a computed 110, the
        // container goes to 15. With a factor of 1 the line changes nothing.
        newPosition = _autoScrollBrakingStartPosition + (newPosition - _autoScrollBrakingStartPosition) * brakingFactor;
    } else {
        // Without bounce, the overshoot of the position about to be taken is added back, which
        // puts the container on the edge and ends the scroll there.
        const Vec2 outOfBoundary = getHowMuchOutOfBoundary(newPosition - getInnerContainerPosition());
        if (!fltEqualZero(outOfBoundary)) {
            newPosition += outOfBoundary;
            reachedEnd = true;
        }
    }

    // Cleared before the move, because the move may start a bounce back that sets it again;
    // clearing it afterwards would cancel that bounce.
    if (reachedEnd)
        _autoScrolling = false;
    // Move first so that listeners of the end event see the final position.
    moveInnerContainer(newPosition - getInnerContainerPosition(), reachedEnd);
    if (reachedEnd) {
        // A listener may drop the last outside reference to the view, and members are still read
        // after the event.
        retain();
        dispatchEvent(EventType::AUTOSCROLL_ENDED);
        onAutoScrollFinished();
        // If a bounce or a listener has started another scroll, or a finger is down,
        // SCROLLING_ENDED waits until that ends.
        if (!_autoScrolling && !_bePressed && _scrolling)
            processScrollingEndedEvent();
        release();
    }
}

void ScrollView::update(float dt)
{
    // The clock advances only here, so touch times are measured in update steps; moves between two
    // updates get a time of 0.
    _clock += dt;
    if (_autoScrolling)
        processAutoScrolling(dt);
    for (ScrollViewBar* bar : {_verticalScrollBar, _horizontalScrollBar})
        if (bar)
            bar->update(dt);
}

// Halts where the container is, without a bounce. The state is reset before the event, so a
// listener can start a new scroll that is not overwritten.
void ScrollView::stopAutoScroll()
{
    if (!_autoScrolling)
        return;
    _autoScrolling = false;
    _autoScrollAttenuate = true;
    _autoScrollTotalTime = 0.0f;
    _autoScrollAccumulatedTime = 0.0f;
    dispatchEvent(EventType::AUTOSCROLL_ENDED);
}

void ScrollView::stopScroll()
{
    if (_scrolling) {
        // With a finger still down the scroll is not over; the release will send the end event.
        if (!_bePressed)
            processScrollingEndedEvent();
        _scrolling = _bePressed;
    }
}

void ScrollView::stopOverallScroll()
{
    stopScroll();
    stopAutoScroll();
}

// ---- jumps and scrolls

void ScrollView::jumpToDestination(const Vec2& des)
{
    if (_autoScrolling)
        stopAutoScroll();
    moveInnerContainer(des - getInnerContainerPosition(), true);
}

void ScrollView::jumpToBottom() { jumpToDestination(Vec2(_innerContainer->getPosition().x, 0.0f)); }

// With a view 200 high and a container 500 high the target is y = -300.
void ScrollView::jumpToTop()
{
    jumpToDestination(
        Vec2(_innerContainer->getPosition().x, _contentSize.height - _innerContainer->getContentSize().height));
}

void ScrollView::jumpToLeft() { jumpToDestination(Vec2(0.0f, _innerContainer->getPosition().y)); }

void ScrollView::jumpToRight()
{
    jumpToDestination(
        Vec2(_contentSize.width - _innerContainer->getContentSize().width, _innerContainer->getPosition().y));
}

void ScrollView::jumpToTopLeft()
{
    jumpToDestination(Vec2(0.0f, _contentSize.height - _innerContainer->getContentSize().height));
}

void ScrollView::jumpToTopRight()
{
    const Size inner = _innerContainer->getContentSize();
    jumpToDestination(Vec2(_contentSize.width - inner.width, _contentSize.height - inner.height));
}

void ScrollView::jumpToBottomLeft() { jumpToDestination(Vec2::ZERO); }

void ScrollView::jumpToBottomRight()
{
    jumpToDestination(Vec2(_contentSize.width - _innerContainer->getContentSize().width, 0.0f));
}

// 0 is the top and 100 the bottom. With a view of 200 and a container of 500, minY is -300, so 25
// percent gives -300 + 75 = -225.
void ScrollView::jumpToPercentVertical(float percent)
{
    const float minY = _contentSize.height - _innerContainer->getContentSize().height;
    jumpToDestination(Vec2(_innerContainer->getPosition().x, minY + percent * -minY / 100.0f));
}

// 0 is the left and 100 the right. With a container 900 wide in a view of 300, 25 percent of 600
// gives x = -150.
void ScrollView::jumpToPercentHorizontal(float percent)
{
    const float w = _innerContainer->getContentSize().width - _contentSize.width;
    jumpToDestination(Vec2(-(percent * w / 100.0f), _innerContainer->getPosition().y));
}

void ScrollView::jumpToPercentBothDirection(const Vec2& percent)
{
    const float minY = _contentSize.height - _innerContainer->getContentSize().height;
    const float w = _innerContainer->getContentSize().width - _contentSize.width;
    jumpToDestination(Vec2(-(percent.x * w / 100.0f), minY + percent.y * -minY / 100.0f));
}

// The scrollTo methods aim at the same positions as the matching jumps; t is the time in seconds,
// and a selects the ease-out.
void ScrollView::scrollToBottom(float t, bool a)
{
    startAutoScrollToDestination(Vec2(_innerContainer->getPosition().x, 0.0f), t, a);
}

void ScrollView::scrollToTop(float t, bool a)
{
    startAutoScrollToDestination(
        Vec2(_innerContainer->getPosition().x, _contentSize.height - _innerContainer->getContentSize().height), t, a);
}

void ScrollView::scrollToLeft(float t, bool a)
{
    startAutoScrollToDestination(Vec2(0.0f, _innerContainer->getPosition().y), t, a);
}

void ScrollView::scrollToRight(float t, bool a)
{
    startAutoScrollToDestination(
        Vec2(_contentSize.width - _innerContainer->getContentSize().width, _innerContainer->getPosition().y), t, a);
}

void ScrollView::scrollToTopLeft(float t, bool a)
{
    startAutoScrollToDestination(Vec2(0.0f, _contentSize.height - _innerContainer->getContentSize().height), t, a);
}

void ScrollView::scrollToTopRight(float t, bool a)
{
    const Size inner = _innerContainer->getContentSize();
    startAutoScrollToDestination(Vec2(_contentSize.width - inner.width, _contentSize.height - inner.height), t, a);
}

void ScrollView::scrollToBottomLeft(float t, bool a) { startAutoScrollToDestination(Vec2::ZERO, t, a); }

void ScrollView::scrollToBottomRight(float t, bool a)
{
    startAutoScrollToDestination(Vec2(_contentSize.width - _innerContainer->getContentSize().width, 0.0f), t, a);
}

void ScrollView::scrollToPercentVertical(float percent, float t, bool a)
{
    const float minY = _contentSize.height - _innerContainer->getContentSize().height;
    startAutoScrollToDestination(Vec2(_innerContainer->getPosition().x, minY + percent * -minY / 100.0f), t, a);
}

void ScrollView::scrollToPercentHorizontal(float percent, float t, bool a)
{
    const float w = _innerContainer->getContentSize().width - _contentSize.width;
    startAutoScrollToDestination(Vec2(-(percent * w / 100.0f), _innerContainer->getPosition().y), t, a);
}

void ScrollView::scrollToPercentBothDirection(const Vec2& percent, float t, bool a)
{
    const float minY = _contentSize.height - _innerContainer->getContentSize().height;
    const float w = _innerContainer->getContentSize().width - _contentSize.width;
    startAutoScrollToDestination(Vec2(-(percent.x * w / 100.0f), minY + percent.y * -minY / 100.0f), t, a);
}

// The inverse of the percent jump: y = -225 with minY = -300 gives 25. Content that fits has no
// range to divide by and counts as fully scrolled.
float ScrollView::getScrolledPercentVertical() const
{
    const float minY = _contentSize.height - _innerContainer->getContentSize().height;
    if (minY >= 0.0f)
        return 100.0f;
    return (getInnerContainerPosition().y - minY) / -minY * 100.0f;
}

// At x = -150 with minX = -600 this gives 25. Content that fits reports 0 here, whereas the
// vertical version reports 100.
float ScrollView::getScrolledPercentHorizontal() const
{
    const float minX = _contentSize.width - _innerContainer->getContentSize().width;
    if (minX >= 0.0f)
        return 0.0f;
    return getInnerContainerPosition().x / minX * 100.0f;
}

Vec2 ScrollView::getScrolledPercentBothDirection() const
{
    return Vec2(getScrolledPercentHorizontal(), getScrolledPercentVertical());
}

// ---- touches

bool ScrollView::scrollChildren(const Vec2& deltaMove)
{
    if (_direction == Direction::NONE)
        return false;
    Vec2 realMove = flattenVectorByDirection(deltaMove);
    if (_bounceEnabled) {
        // Dragging past the edge moves at half speed.
        const Vec2 outOfBoundary = getHowMuchOutOfBoundary();
        realMove.x *= (outOfBoundary.x == 0.0f ? 1.0f : 0.5f);
        realMove.y *= (outOfBoundary.y == 0.0f ? 1.0f : 0.5f);
    } else {
        // The step is cut so that it stops at the edge: with the bottom edge 10 below its
        // boundary, a drag of 25 would overshoot by 15 and becomes 10.
        realMove += getHowMuchOutOfBoundary(realMove);
    }

    // The edge tests use the boundaries before the move plus the step, so they must run before
    // moveInnerContainer. A step cut to zero sets none of them.
    bool toTop = false, toBottom = false, toLeft = false, toRight = false;
    if (realMove.y > 0.0f) {
        if (_innerContainer->getBottomBoundary() + realMove.y >= _bottomBoundary)
            toBottom = true;
    } else if (realMove.y < 0.0f) {
        if (_innerContainer->getTopBoundary() + realMove.y <= _topBoundary)
            toTop = true;
    }
    if (realMove.x < 0.0f) {
        if (_innerContainer->getRightBoundary() + realMove.x <= _rightBoundary)
            toRight = true;
    } else if (realMove.x > 0.0f) {
        if (_innerContainer->getLeftBoundary() + realMove.x >= _leftBoundary)
            toLeft = true;
    }

    // SCROLLING_BEGAN is sent once per scroll; the flag stays set until processScrollingEndedEvent
    // clears it.
    if (!realMove.isZero() && !_scrolling) {
        _scrolling = true;
        dispatchEvent(EventType::SCROLLING_BEGAN);
    }
    moveInnerContainer(realMove, false);
    if (!realMove.isZero())
        processScrollingEvent();
    if (toBottom)
        processScrollEvent(MoveDirection::BOTTOM, false);
    if (toTop)
        processScrollEvent(MoveDirection::TOP, false);
    if (toLeft)
        processScrollEvent(MoveDirection::LEFT, false);
    if (toRight)
        processScrollEvent(MoveDirection::RIGHT, false);
    return true;
}

// Displacements and times are kept in two parallel queues, which must be pushed, popped and
// cleared together. At five entries the oldest is dropped.
void ScrollView::gatherTouchMove(const Vec2& delta)
{
    while (static_cast<int>(_touchMoveDisplacements.size()) >= kGatheredTouchesForMoveSpeed) {
        _touchMoveDisplacements.pop_front();
        _touchMoveTimeDeltas.pop_front();
    }
    _touchMoveDisplacements.push_back(delta);
    _touchMoveTimeDeltas.push_back(static_cast<float>(_clock - _touchMovePreviousTimestamp));
    _touchMovePreviousTimestamp = _clock;
}

Vec2 ScrollView::calculateTouchMoveVelocity() const
{
    float totalTime = 0.0f;
    for (float t : _touchMoveTimeDeltas)
        totalTime += t;
    // A total of zero cannot be divided by, and a slow drag that reaches the threshold is not a
    // flick; neither yields any inertia.
    if (totalTime <= 0.0f || totalTime >= _touchTotalTimeThreshold)
        return Vec2::ZERO;
    Vec2 totalMovement;
    for (const Vec2& d : _touchMoveDisplacements)
        totalMovement += d;
    // Moves adding up to 60 units over 0.08 seconds give 750 units per second, provided the
    // threshold is longer than that.
    return totalMovement / totalTime;
}

void ScrollView::handlePressLogic(Touch*)
{
    for (ScrollViewBar* bar : {_verticalScrollBar, _horizontalScrollBar})
        if (bar)
            bar->onTouchBegan();
    _bePressed = true;
    // A touch catches a moving container at once. The flag is cleared directly, so no
    // AUTOSCROLL_ENDED is sent here.
    _autoScrolling = false;
    _touchMovePreviousTimestamp = _clock;
    _touchMoveDisplacements.clear();
    _touchMoveTimeDeltas.clear();
}

void ScrollView::handleMoveLogic(Touch* touch)
{
    // Both points are converted to the view's own space, so the drag follows the finger when the
    // view is scaled or rotated.
    const Vec2 current = convertToNodeSpace(touch->getLocation());
    const Vec2 previous = convertToNodeSpace(touch->getPreviousLocation());
    const Vec2 delta = current - previous;
    scrollChildren(delta);
    gatherTouchMove(delta);
}

void ScrollView::handleReleaseLogic(Touch* touch)
{
    {
        const Vec2 current = convertToNodeSpace(touch->getLocation());
        const Vec2 previous = convertToNodeSpace(touch->getPreviousLocation());
        // The last sample adds the time since the latest move, so resting the finger before
        // lifting it lowers the speed or cancels the flick.
        gatherTouchMove(current - previous);
    }
    _bePressed = false;
    for (ScrollViewBar* bar : {_verticalScrollBar, _horizontalScrollBar})
        if (bar)
            bar->onTouchEnded();
    // Holds the view while listeners run, since its members are read after the scroll calls.
    retain();
    bool bounceBackStarted = startBounceBackIfNeeded();
    // Bounce back has priority; inertia starts only from inside the bounds.
    if (!bounceBackStarted && _inertiaScrollEnabled) {
        const Vec2 velocity = flattenVectorByDirection(calculateTouchMoveVelocity());
        if (!velocity.isZero())
            startInertiaScroll(velocity);
    }
    // If a bounce or inertia scroll is now running, processAutoScrolling sends the end event
    // later.
    if (!_autoScrolling && _scrolling)
        processScrollingEndedEvent();
    release();
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event)
{
    const bool pass = Layout::onTouchBegan(touch, event);
    // Layout's handler runs first because it settles _hitted. When a child widget has already
    // passed this touch on, interceptTouchEvent does the scrolling, and handling it here too would
    // apply each step twice.
    if (!_isInterceptTouch && _hitted)
        handlePressLogic(touch);
    return pass;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event)
{
    Layout::onTouchMoved(touch, event);
    if (!_isInterceptTouch)
        handleMoveLogic(touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event)
{
    retain();
    Layout::onTouchEnded(touch, event);
    if (!_isInterceptTouch)
        handleReleaseLogic(touch);
    // Cleared after the test so that the next touch starts without a mark left over from a child.
    _isInterceptTouch = false;
    release();
}

// A cancelled touch is released like an ended one, so an overshot container still bounces back.
void ScrollView::onTouchCancelled(Touch* touch, Event* event)
{
    retain();
    Layout::onTouchCancelled(touch, event);
    if (!_isInterceptTouch)
        handleReleaseLogic(touch);
    _isInterceptTouch = false;
    release();
}

// Scales by the mean of the view's two factors to get pixels, then divides by the DPI: 20 units at
// scale 2 on 320 DPI are 0.125 inch. Without a GL view the factor is 1.
float ScrollView::convertDistanceFromPointToInch(const Vec2& dis) const
{
    float factor = 1.0f;
    if (GLView* view = Director::getInstance()->getOpenGLView())
        factor = (view->getScaleX() + view->getScaleY()) / 2.0f;
    return dis.length() * factor / static_cast<float>(Device::getDPI());
}

// Receives touches that landed on a child widget and decides whether they remain a press on the
// child or become a drag of this view. With touch disabled here, they are handed on through
// Layout.
void ScrollView::interceptTouchEvent(Widget::TouchEventType event, Widget* sender, Touch* touch)
{
    if (!_touchEnabled) {
        Layout::interceptTouchEvent(event, sender, touch);
        return;
    }
    if (_direction == Direction::NONE)
        return;
    const Vec2 touchPoint = touch->getLocation();
    switch (event) {
    case TouchEventType::BEGAN:
        // From now on the view's own touch handlers leave this gesture to this method.
        _isInterceptTouch = true;
        _childFocusCancelled = false;
        _touchBeganPosition = touchPoint;
        handlePressLogic(touch);
        break;
    case TouchEventType::MOVED: {
        _touchMovePosition = touchPoint;
        const Vec2 began = sender->getTouchBeganPosition();
        Vec2 offset;
        // Only distance along the scroll axis counts, so moving sideways on a button in a vertical
        // list does not take the press from it.
        switch (_direction) {
        case Direction::HORIZONTAL: offset = Vec2(std::fabs(began.x - touchPoint.x), 0.0f); break;
        case Direction::VERTICAL: offset = Vec2(0.0f, std::fabs(began.y - touchPoint.y)); break;
        default: offset = began - touchPoint; break;
        }
        // Once the threshold is passed the gesture stays a drag, even if the finger returns to its
        // start. Movement before that is not caught up, since handleMoveLogic uses just the latest
        // step.
        if (_childFocusCancelled || convertDistanceFromPointToInch(offset) > _childFocusCancelOffsetInInch) {
            _childFocusCancelled = true;
            sender->setHighlighted(false);
            handleMoveLogic(touch);
        }
        break;
    }
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED:
        _touchEndPosition = touchPoint;
        if (_childFocusCancelled)
            sender->setHighlighted(false);
        handleReleaseLogic(touch);
        _childFocusCancelled = false;
        // A child that swallows touches keeps onTouchEnded from reaching this view, so the mark is
        // cleared here. Otherwise it must stay, so that onTouchEnded skips a second release and
        // clears it itself.
        if (sender->isSwallowTouches())
            _isInterceptTouch = false;
        break;
    }
}

// ---- events

void ScrollView::processScrollEvent(MoveDirection dir, bool bounce)
{
    EventType event = EventType::SCROLL_TO_TOP;
    switch (dir) {
    case MoveDirection::TOP: event = bounce ? EventType::BOUNCE_TOP : EventType::SCROLL_TO_TOP; break;
    case MoveDirection::BOTTOM: event = bounce ? EventType::BOUNCE_BOTTOM : EventType::SCROLL_TO_BOTTOM; break;
    case MoveDirection::LEFT: event = bounce ? EventType::BOUNCE_LEFT : EventType::SCROLL_TO_LEFT; break;
    case MoveDirection::RIGHT: event = bounce ? EventType::BOUNCE_RIGHT : EventType::SCROLL_TO_RIGHT; break;
    }
    dispatchEvent(event);
}

void ScrollView::processScrollingEvent() { dispatchEvent(EventType::SCROLLING); }

void ScrollView::processScrollingEndedEvent()
{
    // Cleared before the event, so a listener sees the scroll as finished and a new one can
    // announce its own beginning.
    _scrolling = false;
    dispatchEvent(EventType::SCROLLING_ENDED);
}

void ScrollView::dispatchEvent(EventType event)
{
    // Keeps the view alive across both callbacks, since the first may release it before the second
    // is read.
    retain();
    if (_eventCallback)
        _eventCallback(this, event);
    if (_ccEventCallback)
        _ccEventCallback(this, static_cast<int>(event));
    release();
}

} // namespace cocos2d::ui
