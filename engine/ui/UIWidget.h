#pragma once
#include <functional>
#include <string>

#include "2d/CCProtectedNode.h"
#include "base/CCEventListenerTouch.h"

namespace cocos2d {

class Camera;
class Touch;
class Event;

namespace ui {

// The base of the ui widgets: a node with a content-rectangle hit test, its own one-by-one touch
// listener (off by default), bright/highlighted states and touch/click callbacks.
//
// A touch is taken only when the widget, every enclosing Widget and every ancestor is enabled
// and visible, and the point lies inside the content rectangle and inside every clipping Layout
// around it. A click fires when the touch ends while the widget is still highlighted; a widget
// whose touch an enclosing ScrollView took over gets CANCELED instead of ENDED.
class Widget : public ProtectedNode {
public:
    enum class FocusDirection { LEFT, RIGHT, UP, DOWN };
    enum class PositionType { ABSOLUTE, PERCENT };
    enum class SizeType { ABSOLUTE, PERCENT };
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    enum class TextureResType { LOCAL = 0, PLIST = 1 };
    enum class BrightStyle { NONE = -1, NORMAL, HIGHLIGHT };

    using ccWidgetTouchCallback = std::function<void(Ref*, Widget::TouchEventType)>;
    using ccWidgetClickCallback = std::function<void(Ref*)>;
    using ccWidgetEventCallback = std::function<void(Ref*, int)>;

    static Widget* create();

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    void setBright(bool bright);
    bool isBright() const { return _bright; }
    virtual void setTouchEnabled(bool enabled);
    void setBrightStyle(BrightStyle style);
    BrightStyle getBrightStyle() const { return _brightStyle; }
    bool isTouchEnabled() const { return _touchEnabled; }
    bool isHighlighted() const { return _highlight; }
    void setHighlighted(bool highlight);

    float getLeftBoundary() const;
    float getBottomBoundary() const;
    float getRightBoundary() const;
    float getTopBoundary() const;
    Vec2 getWorldPosition() const;

    virtual Node* getVirtualRenderer() { return this; }
    virtual Size getVirtualRendererSize() const { return _contentSize; }

    // With ignore on, the widget takes the size of what it shows; off, the size set by hand.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }
    void setContentSize(const Size& contentSize) override;
    const Size& getCustomSize() const { return _customSize; }
    void setUnifySizeEnabled(bool enable) { _unifySize = enable; }
    bool isUnifySizeEnabled() const { return _unifySize; }

    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return _touchEndPosition; }

    void addTouchEventListener(const ccWidgetTouchCallback& callback) { _touchEventCallback = callback; }
    void addClickEventListener(const ccWidgetClickCallback& callback) { _clickEventListener = callback; }
    virtual void addCCSEventListener(const ccWidgetEventCallback& callback) { _ccEventCallback = callback; }

    // pt in world (GL) space.
    virtual bool hitTest(const Vec2& pt, const Camera* camera = nullptr, Vec3* p = nullptr) const;
    bool isClippingParentContainsPoint(const Vec2& pt);

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    void propagateTouchEvent(TouchEventType event, Widget* sender, Touch* touch);
    // A touch on a descendant, passed up so that a container (ScrollView) can take it over.
    virtual void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch);

    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const;
    void setPropagateTouchEvents(bool isPropagate) { _propagateTouchEvents = isPropagate; }
    bool isPropagateTouchEvents() const { return _propagateTouchEvents; }

    Widget* getWidgetParent();
    // The first Widget among the ancestors of node, or null.
    static Widget* getAncensterWidget(Node* node);
    bool isAncestorsEnabled();
    static bool isAncestorsVisible(Node* node);

    void setActionTag(int tag) { _actionTag = tag; }
    int getActionTag() const { return _actionTag; }
    void setCallbackName(const std::string& name) { _callbackName = name; }
    const std::string& getCallbackName() const { return _callbackName; }
    void setCallbackType(const std::string& type) { _callbackType = type; }
    const std::string& getCallbackType() const { return _callbackType; }

    void onEnter() override;
    void onExit() override;
    std::string getDescription() const override;

    Widget();
    ~Widget() override;
    bool init() override;

protected:
    virtual void onSizeChanged() { }
    virtual void initRenderer() { }
    virtual void onPressStateChangedToNormal() { }
    virtual void onPressStateChangedToPressed() { }
    virtual void onPressStateChangedToDisabled() { }
    void pushDownEvent();
    void moveEvent();
    virtual void releaseUpEvent();
    virtual void cancelUpEvent();
    virtual void adaptRenderers() { }
    void updateContentSizeWithTextureSize(const Size& size);

    bool _unifySize = false;
    bool _enabled = true;
    bool _bright = true;
    bool _touchEnabled = false;
    bool _highlight = false;
    bool _affectByClipping = false;
    bool _ignoreSize = false;
    bool _propagateTouchEvents = true;
    bool _swallowTouches = true;
    BrightStyle _brightStyle = BrightStyle::NONE;
    Vec2 _touchBeganPosition;
    Vec2 _touchMovePosition;
    Vec2 _touchEndPosition;
    Size _customSize;
    int _actionTag = 0;
    bool _hitted = false;
    EventListenerTouchOneByOne* _touchListener = nullptr;
    ccWidgetTouchCallback _touchEventCallback;
    ccWidgetClickCallback _clickEventListener;
    ccWidgetEventCallback _ccEventCallback;
    std::string _callbackType;
    std::string _callbackName;

private:
    CC_DISALLOW_COPY_AND_ASSIGN(Widget);
};

} // namespace ui
} // namespace cocos2d
