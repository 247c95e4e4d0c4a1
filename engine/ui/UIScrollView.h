#pragma once
#include <deque>
#include <functional>

#include "ui/UILayout.h"

namespace cocos2d::ui {

class ScrollViewBar;

// A clipping view over a larger inner container. Children added to the scroll view go to the
// inner container, whose size is at least the view's. The inner container's position runs from
// (view - inner) to 0 on each axis; y = view.height - inner.height shows the top.
//
// A drag scrolls it; on release it bounces back when out of bounds (bounce on) or keeps moving
// by inertia. A touch that begins on a child widget that propagates touches is taken over once
// the finger moves past a small threshold (0.05 inch) along the scroll direction: the child is
// un-highlighted and its touch ends CANCELED. Time for inertia and auto scrolls is the
// scheduler's: the view advances only in frames.
class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    // The numbers are the engine's and are compared raw by callers.
    enum class EventType {
        SCROLL_TO_TOP,
        SCROLL_TO_BOTTOM,
        SCROLL_TO_LEFT,
        SCROLL_TO_RIGHT,
        SCROLLING,
        BOUNCE_TOP,
        BOUNCE_BOTTOM,
        BOUNCE_LEFT,
        BOUNCE_RIGHT,
        CONTAINER_MOVED,
        SCROLLING_BEGAN,
        SCROLLING_ENDED,
        AUTOSCROLL_ENDED
    };
    using ccScrollViewCallback = std::function<void(Ref*, EventType)>;

    static ScrollView* create();

    virtual void setDirection(Direction dir);
    Direction getDirection() const { return _direction; }
    Layout* getInnerContainer() const { return _innerContainer; }

    virtual void stopScroll();
    virtual void stopAutoScroll();
    virtual void stopOverallScroll();

    void scrollToBottom(float timeInSec, bool attenuated);
    void scrollToTop(float timeInSec, bool attenuated);
    void scrollToLeft(float timeInSec, bool attenuated);
    void scrollToRight(float timeInSec, bool attenuated);
    void scrollToTopLeft(float timeInSec, bool attenuated);
    void scrollToTopRight(float timeInSec, bool attenuated);
    void scrollToBottomLeft(float timeInSec, bool attenuated);
    void scrollToBottomRight(float timeInSec, bool attenuated);
    void scrollToPercentVertical(float percent, float timeInSec, bool attenuated);
    void scrollToPercentHorizontal(float percent, float timeInSec, bool attenuated);
    void scrollToPercentBothDirection(const Vec2& percent, float timeInSec, bool attenuated);
    float getScrolledPercentVertical() const;
    float getScrolledPercentHorizontal() const;
    Vec2 getScrolledPercentBothDirection() const;

    void jumpToBottom();
    void jumpToTop();
    void jumpToLeft();
    void jumpToRight();
    void jumpToTopLeft();
    void jumpToTopRight();
    void jumpToBottomLeft();
    void jumpToBottomRight();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void jumpToPercentBothDirection(const Vec2& percent);

    // Smaller sides are raised to the view's size; the content is kept aligned left and top.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    // Fires CONTAINER_MOVED (and BOUNCE_* while out of bounds with bounce on) when it changes.
    void setInnerContainerPosition(const Vec2& pos);
    const Vec2& getInnerContainerPosition() const;

    virtual void addEventListener(const ccScrollViewCallback& callback) { _eventCallback = callback; }

    using Layout::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void removeChild(Node* child, bool cleanup = true) override;
    Vector<Node*>& getChildren() override;
    const Vector<Node*>& getChildren() const override;
    ssize_t getChildrenCount() const override;
    Node* getChildByTag(int tag) const override;
    Node* getChildByName(const std::string& name) const override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(Widget::TouchEventType event, Widget* sender, Touch* touch) override;
    void update(float dt) override;

    void setBounceEnabled(bool enabled) { _bounceEnabled = enabled; }
    bool isBounceEnabled() const { return _bounceEnabled; }
    void setInertiaScrollEnabled(bool enabled) { _inertiaScrollEnabled = enabled; }
    bool isInertiaScrollEnabled() const { return _inertiaScrollEnabled; }
    // Bars along the right edge (vertical scrolling) and the bottom edge (horizontal).
    virtual void setScrollBarEnabled(bool enabled);
    bool isScrollBarEnabled() const { return _scrollBarEnabled; }
    void setScrollBarPositionFromCorner(const Vec2& positionFromCorner);
    Vec2 getScrollBarPositionFromCorner() const { return _scrollBarPositionFromCorner; }
    void setScrollBarWidth(float width);
    float getScrollBarWidth() const { return _scrollBarWidth; }
    void setScrollBarColor(const Color3B& color);
    const Color3B& getScrollBarColor() const { return _scrollBarColor; }
    void setScrollBarOpacity(GLubyte opacity);
    GLubyte getScrollBarOpacity() const { return _scrollBarOpacity; }
    void setScrollBarAutoHideEnabled(bool enabled);
    bool isScrollBarAutoHideEnabled() const { return _scrollBarAutoHideEnabled; }
    void setScrollBarAutoHideTime(float seconds);
    float getScrollBarAutoHideTime() const { return _scrollBarAutoHideTime; }
    // Null while the bar is off or the direction has no such axis.
    ScrollViewBar* getVerticalScrollBar() const { return _verticalScrollBar; }
    ScrollViewBar* getHorizontalScrollBar() const { return _horizontalScrollBar; }
    bool isScrolling() const { return _scrolling; }
    bool isAutoScrolling() const { return _autoScrolling; }
    void setTouchTotalTimeThreshold(float seconds) { _touchTotalTimeThreshold = seconds; }
    float getTouchTotalTimeThreshold() const { return _touchTotalTimeThreshold; }

    void onEnter() override;
    void setLayoutType(Type) override { }
    Type getLayoutType() const override { return Type::ABSOLUTE; }
    std::string getDescription() const override;

    ScrollView();
    ~ScrollView() override;
    bool init() override;

protected:
    enum class MoveDirection { TOP, BOTTOM, LEFT, RIGHT };

    void initRenderer() override;
    void onSizeChanged() override;

    Vec2 flattenVectorByDirection(const Vec2& vector) const;
    virtual Vec2 getHowMuchOutOfBoundary(const Vec2& addition = Vec2::ZERO);
    bool isOutOfBoundary(MoveDirection dir);
    bool isOutOfBoundary();
    virtual void moveInnerContainer(const Vec2& deltaMove, bool canStartBounceBack);
    void startInertiaScroll(const Vec2& touchMoveVelocity);
    void startAutoScroll(const Vec2& deltaMove, float timeInSec, bool attenuated);
    void startAutoScrollToDestination(const Vec2& des, float timeInSec, bool attenuated);
    bool isNecessaryAutoScrollBrake();
    void processAutoScrolling(float deltaTime);
    void startAttenuatingAutoScroll(const Vec2& deltaMove, const Vec2& initialVelocity);
    float calculateAutoScrollTimeByInitialSpeed(float initialSpeed);
    virtual void jumpToDestination(const Vec2& des);
    virtual bool scrollChildren(const Vec2& deltaMove);
    bool startBounceBackIfNeeded();
    void gatherTouchMove(const Vec2& delta);
    Vec2 calculateTouchMoveVelocity() const;
    virtual float getAutoScrollStopEpsilon() const { return 0.0001f; }
    // Called when an automatic scroll reaches its end (not when stopped by a touch).
    virtual void onAutoScrollFinished() { }

    virtual void handlePressLogic(Touch* touch);
    virtual void handleMoveLogic(Touch* touch);
    virtual void handleReleaseLogic(Touch* touch);

    // Makes or drops the bars to match the direction and the on/off setting.
    void updateScrollBars();
    void refreshScrollBars(bool moved);

    void processScrollEvent(MoveDirection dir, bool bounce);
    void processScrollingEvent();
    void processScrollingEndedEvent();
    void dispatchEvent(EventType event);
    float convertDistanceFromPointToInch(const Vec2& dis) const;

    Layout* _innerContainer = nullptr;
    Direction _direction = Direction::VERTICAL;
    float _topBoundary = 0.0f;
    float _bottomBoundary = 0.0f;
    float _leftBoundary = 0.0f;
    float _rightBoundary = 0.0f;

    bool _bePressed = false;
    float _childFocusCancelOffsetInInch = 0.05f;
    // Once a drag started on a child passed the threshold, the child stays cancelled.
    bool _childFocusCancelled = false;

    std::deque<Vec2> _touchMoveDisplacements;
    std::deque<float> _touchMoveTimeDeltas;
    double _touchMovePreviousTimestamp = 0.0;
    float _touchTotalTimeThreshold = 0.5f;
    // Seconds of scheduler time seen by this view.
    double _clock = 0.0;

    bool _autoScrolling = false;
    bool _autoScrollAttenuate = true;
    Vec2 _autoScrollStartPosition;
    Vec2 _autoScrollTargetDelta;
    float _autoScrollTotalTime = 0.0f;
    float _autoScrollAccumulatedTime = 0.0f;
    bool _autoScrollCurrentlyOutOfBoundary = false;
    bool _autoScrollBraking = false;
    Vec2 _autoScrollBrakingStartPosition;

    bool _inertiaScrollEnabled = true;
    bool _bounceEnabled = false;
    Vec2 _outOfBoundaryAmount;
    bool _outOfBoundaryAmountDirty = true;
    bool _scrollBarEnabled = true;
    bool _resizingInnerContainer = false;
    ScrollViewBar* _verticalScrollBar = nullptr;
    ScrollViewBar* _horizontalScrollBar = nullptr;
    Vec2 _scrollBarPositionFromCorner{20.0f, 20.0f};
    float _scrollBarWidth = 6.0f;
    Color3B _scrollBarColor{52, 65, 87};
    GLubyte _scrollBarOpacity = 102;
    bool _scrollBarAutoHideEnabled = true;
    float _scrollBarAutoHideTime = 0.2f;
    bool _scrolling = false;
    bool _isInterceptTouch = false;

    ccScrollViewCallback _eventCallback;

private:
    CC_DISALLOW_COPY_AND_ASSIGN(ScrollView);
};

} // namespace cocos2d::ui
