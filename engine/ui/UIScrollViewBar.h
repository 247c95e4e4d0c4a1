#pragma once
#include "2d/CCProtectedNode.h"
#include "ui/UIScrollView.h"

namespace cocos2d {

class DrawNode;

namespace ui {

// The thin rounded bar a scroll view draws along one edge: its length is the visible share of the
// inner container (shorter while dragged past an end) and its place follows the scrolled position.
// With auto hide on it shows while the view is touched or moving and fades out over the hide time
// once both stop. Nothing is drawn while the container fits the view along the bar's axis.
class ScrollViewBar : public ProtectedNode {
public:
    // direction is VERTICAL (bar on the right edge) or HORIZONTAL (bar on the bottom edge).
    static ScrollViewBar* create(ScrollView* parent, ScrollView::Direction direction);

    // Distance of the bar's centre line from the right (vertical) or bottom (horizontal) edge, and
    // of its ends from the two edges it runs between.
    void setPositionFromCorner(const Vec2& positionFromCorner);
    Vec2 getPositionFromCorner() const { return _positionFromCorner; }
    void setWidth(float width);
    float getWidth() const { return _width; }
    void setColor(const Color3B& color) override;
    // The bar's opacity while fully shown.
    void setOpacity(GLubyte opacity) override;
    GLubyte getOpacity() const override { return _barOpacity; }
    void setAutoHideEnabled(bool enabled);
    bool isAutoHideEnabled() const { return _autoHideEnabled; }
    void setAutoHideTime(float seconds) { _autoHideTime = seconds; }
    float getAutoHideTime() const { return _autoHideTime; }

    // Called by the scroll view: its container moved (shows the bar), or only its sizes changed.
    void onScrolled(const Vec2& outOfBoundary);
    void refresh(const Vec2& outOfBoundary);
    void onTouchBegan();
    void onTouchEnded();
    void update(float dt) override;

    // The bar as last laid out, in the scroll view's space (zero when nothing is drawn).
    const Rect& getBarRect() const { return _barRect; }
    // The opacity drawn now (fades with auto hide).
    GLubyte getShownOpacity() const { return _shownOpacity; }

    ScrollViewBar(ScrollView* parent, ScrollView::Direction direction);
    ~ScrollViewBar() override;
    bool init() override;

protected:
    void redraw();
    void setShownOpacity(GLubyte opacity);

    ScrollView* _parent;
    ScrollView::Direction _direction;
    DrawNode* _drawNode = nullptr;
    Vec2 _positionFromCorner{20.0f, 20.0f};
    float _width = 6.0f;
    Color3B _barColor{52, 65, 87};
    GLubyte _barOpacity = 102;
    GLubyte _shownOpacity = 0;
    bool _autoHideEnabled = true;
    float _autoHideTime = 0.2f;
    float _autoHideRemainingTime = 0.0f;
    bool _touching = false;
    Rect _barRect;

private:
    CC_DISALLOW_COPY_AND_ASSIGN(ScrollViewBar);
};

} // namespace ui
} // namespace cocos2d
