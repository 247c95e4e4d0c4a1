/*
 * Declares the list's public calls and the protected hooks through which a subclass adapts it. The
 * order of items is held in _items, apart from the node tree, and the insert and remove methods
 * update both, then call onItemListChanged and request a layout. Scrolling, snapping and selection
 * all refer to items by their index in that vector, so an index may change whenever the list does.
 */
#pragma once
#include "ui/UIScrollView.h"

namespace cocos2d::ui {

// A scroll view that stacks its items along its direction with a margin between them: top down
// for vertical lists, left to right for horizontal ones. The inner container takes the items'
// total length. The layout runs before the next draw, or at once through forceDoLayout().
class ListView : public ScrollView {
public:
    // LEFT, RIGHT and CENTER_HORIZONTAL matter to vertical lists, TOP, BOTTOM and CENTER_VERTICAL
    // to horizontal ones.
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };
    enum class EventType { ON_SELECTED_ITEM_START, ON_SELECTED_ITEM_END };
    enum class MagneticType { NONE, CENTER, BOTH_END, LEFT, RIGHT, TOP, BOTTOM };
    using ccListViewCallback = std::function<void(Ref*, EventType)>;

    static ListView* create();

    void pushBackCustomItem(Widget* item);
    void insertCustomItem(Widget* item, ssize_t index);
    void removeLastItem();
    void removeItem(ssize_t index);
    void removeAllItems();
    Widget* getItem(ssize_t index) const;
    // This is the live vector: changing it directly bypasses the node tree, the change hook and
    // the layout request.
    Vector<Widget*>& getItems() { return _items; }
    ssize_t getIndex(Widget* item) const;

    void setGravity(Gravity gravity);
    // Only stores the choice; the list does not move until the next release that snaps.
    void setMagneticType(MagneticType magneticType) { _magneticType = magneticType; }
    MagneticType getMagneticType() const { return _magneticType; }
    void setItemsMargin(float margin);
    float getItemsMargin() const { return _itemsMargin; }
    void setScrollDuration(float time) { _scrollTime = time; }
    float getScrollDuration() const { return _scrollTime; }
    ssize_t getCurSelectedIndex() const { return _curSelectedIndex; }

    void doLayout() override;
    void setDirection(Direction dir) override;

    Widget* getClosestItemToPosition(const Vec2& targetPosition, const Vec2& itemAnchorPoint) const;
    Widget* getClosestItemToPositionInCurrentView(const Vec2& positionRatioInView, const Vec2& itemAnchorPoint) const;
    Widget* getCenterItemInCurrentView() const;

    // Both points are fractions, with (0, 0) at the bottom left. Passing (0.5, 1) twice puts the
    // item's top edge at the view's top edge.
    void jumpToItem(ssize_t itemIndex, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint);
    void scrollToItem(ssize_t itemIndex, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint);
    void scrollToItem(ssize_t itemIndex, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint, float timeInSec);

    using ScrollView::addEventListener;
    void addEventListener(const ccListViewCallback& callback) { _listViewEventCallback = callback; }

    using ScrollView::removeChild;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void interceptTouchEvent(Widget::TouchEventType event, Widget* sender, Touch* touch) override;
    std::string getDescription() const override;

    ListView();
    ~ListView() override;
    bool init() override;

protected:
    void onSizeChanged() override;
    void handleReleaseLogic(Touch* touch) override;
    virtual void remedyLayoutParameter(Widget* item);
    // Called after items are inserted or removed, once _items has its new content.
    virtual void onItemListChanged() { }
    void startMagneticScroll();
    Vec2 calculateItemPositionWithAnchor(Widget* item, const Vec2& itemAnchorPoint) const;
    Vec2 calculateItemDestination(const Vec2& positionRatioInView, Widget* item, const Vec2& itemAnchorPoint) const;
    void selectedItemEvent(TouchEventType event);

    Vector<Widget*> _items;
    // The default centres items in a horizontal list and leaves them at the left in a vertical
    // one.
    Gravity _gravity = Gravity::CENTER_VERTICAL;
    MagneticType _magneticType = MagneticType::NONE;
    float _itemsMargin = 0.0f;
    float _scrollTime = 1.0f;
    // Index of the item last touched, or -1 for none.
    ssize_t _curSelectedIndex = -1;
    ccListViewCallback _listViewEventCallback;

private:
    CC_DISALLOW_COPY_AND_ASSIGN(ListView);
};

} // namespace cocos2d::ui
