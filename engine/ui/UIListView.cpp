/*
 * Keeps an ordered vector of items in step with the children of the scroll view and turns that
 * order into positions. Changes to the list, margin, gravity, direction or size only request a
 * layout; doLayout later sizes the inner container and places the items in it. Jumps and scrolls
 * run doLayout first, because their targets are worked out from item positions. On the touch side,
 * a touched node is traced back to its item, and a release that leaves no automatic scroll running
 * may snap to the closest item.
 */
#include "ui/UIListView.h"

#include <limits>

#include "base/ccUTF8.h"

namespace cocos2d::ui {

ListView::ListView() = default;

ListView::~ListView() = default;

ListView* ListView::create()
{
    auto* ret = new (std::nothrow) ListView();
    return cocos2d::detail::finishCreate(ret, ret && ret->init());
}

bool ListView::init()
{
    if (!ScrollView::init())
        return false;
    setDirection(Direction::VERTICAL);
    return true;
}

std::string ListView::getDescription() const { return StringUtils::format("<ListView | Tag = %d>", _tag); }

void ListView::setDirection(Direction dir)
{
    ScrollView::setDirection(dir);
    requestDoLayout();
}

void ListView::setGravity(Gravity gravity)
{
    _gravity = gravity;
    requestDoLayout();
}

void ListView::setItemsMargin(float margin)
{
    _itemsMargin = margin;
    requestDoLayout();
}

void ListView::onSizeChanged()
{
    ScrollView::onSizeChanged();
    requestDoLayout();
}

// Empty on purpose in the plain list, which leaves item sizes alone. It runs on insertion and
// again in each doLayout, so an override must tolerate repeated calls.
void ListView::remedyLayoutParameter(Widget*) { }

void ListView::pushBackCustomItem(Widget* item) { insertCustomItem(item, _items.size()); }

void ListView::insertCustomItem(Widget* item, ssize_t index)
{
    // A node can have only one parent, so an item that is still attached somewhere is ignored, as
    // null is.
    if (!item || item->getParent())
        return;
    // Out-of-range positions are clamped: with 3 items, 10 becomes 3 (append) and -2 becomes 0.
    index = std::max<ssize_t>(0, std::min(index, _items.size()));
    _items.insert(index, item);
    addChild(item);
    remedyLayoutParameter(item);
    // The hook runs once the item is both in the vector and in the tree, so overrides can rely on
    // the new count.
    onItemListChanged();
    requestDoLayout();
}

void ListView::removeLastItem()
{
    if (!_items.empty())
        removeItem(_items.size() - 1);
}

void ListView::removeItem(ssize_t index)
{
    if (Widget* item = getItem(index))
        removeChild(item, true);
}

void ListView::removeAllItems() { removeAllChildren(); }

void ListView::removeChild(Node* child, bool cleanup)
{
    if (auto* widget = dynamic_cast<Widget*>(child)) {
        const ssize_t index = _items.getIndex(widget);
        if (index != -1) {
            // The selection follows its item: with 3 selected, removing 1 moves it to 2, and
            // removing 3 itself clears it to -1.
            if (_curSelectedIndex == index)
                _curSelectedIndex = -1;
            else if (_curSelectedIndex > index)
                --_curSelectedIndex;
            // The erase and the base removal each give up a reference; this extra one keeps the
            // widget valid until both are done.
            widget->retain();
            _items.erase(index);
            ScrollView::removeChild(widget, cleanup);
            widget->release();
            onItemListChanged();
            requestDoLayout();
            return;
        }
    }
    // Children that are not items go straight to the base class, without the hook or a layout
    // request.
    ScrollView::removeChild(child, cleanup);
}

void ListView::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void ListView::removeAllChildrenWithCleanup(bool cleanup)
{
    ScrollView::removeAllChildrenWithCleanup(cleanup);
    // Cleared after the base call, so the vector's references keep the items alive while they are
    // being detached.
    _items.clear();
    _curSelectedIndex = -1;
    onItemListChanged();
    requestDoLayout();
}

Widget* ListView::getItem(ssize_t index) const
{
    // Callers such as removeItem and jumpToItem pass unchecked indices, -1 included, and rely on
    // null here to do nothing.
    if (index < 0 || index >= _items.size())
        return nullptr;
    return _items.at(index);
}

ssize_t ListView::getIndex(Widget* item) const { return item ? _items.getIndex(item) : -1; }

void ListView::doLayout()
{
    // Runs before measuring, because an override may resize the items.
    for (Widget* item : _items)
        remedyLayoutParameter(item);
    // Any direction other than HORIZONTAL is laid out as vertical.
    const bool vertical = _direction != Direction::HORIZONTAL;
    // Margins count only between items: heights 100, 50 and 80 with a margin of 10 give 250.
    float length = 0.0f;
    for (ssize_t i = 0; i < _items.size(); ++i)
        length += (vertical ? _items.at(i)->getContentSize().height : _items.at(i)->getContentSize().width) +
            (i > 0 ? _itemsMargin : 0.0f);
    if (vertical)
        setInnerContainerSize(Size(_contentSize.width, length));
    else
        setInnerContainerSize(Size(length, _contentSize.height));

    // Read back instead of reusing length, since positions must match the size the container
    // really has. Y grows upwards, so a vertical list starts at the top edge and moves down.
    const Size inner = _innerContainer->getContentSize();
    float cursor = vertical ? inner.height : 0.0f;
    for (ssize_t i = 0; i < _items.size(); ++i) {
        Widget* item = _items.at(i);
        const Size size = item->getContentSize();
        const Vec2 ap = item->getAnchorPoint();
        if (i > 0)
            cursor += vertical ? -_itemsMargin : _itemsMargin;
        Vec2 pos;
        if (vertical) {
            // The position is that of the anchor point. With the cursor at 250, a height of 100
            // and an anchor of 0.5, y is 200 and the item spans 150 to 250; after a margin of 10
            // the next top edge is 140.
            pos.y = cursor - (1.0f - ap.y) * size.height;
            cursor -= size.height;
            // A gravity meant for the other axis falls to the last branch: left for vertical
            // lists, centred for horizontal ones.
            if (_gravity == Gravity::RIGHT)
                pos.x = inner.width - (1.0f - ap.x) * size.width;
            else if (_gravity == Gravity::CENTER_HORIZONTAL)
                pos.x = (inner.width - size.width) / 2.0f + ap.x * size.width;
            else
                pos.x = ap.x * size.width;
        } else {
            pos.x = cursor + ap.x * size.width;
            cursor += size.width;
            if (_gravity == Gravity::TOP)
                pos.y = inner.height - (1.0f - ap.y) * size.height;
            else if (_gravity == Gravity::BOTTOM)
                pos.y = ap.y * size.height;
            else
                pos.y = (inner.height - size.height) / 2.0f + ap.y * size.height;
        }
        item->setPosition(pos);
    }
    // Cleared last, so a flag raised by the steps above does not outlive this pass.
    _doLayoutDirty = false;
}

Vec2 ListView::calculateItemPositionWithAnchor(Widget* item, const Vec2& itemAnchorPoint) const
{
    const Size size = item->getContentSize();
    return Vec2(item->getLeftBoundary() + size.width * itemAnchorPoint.x,
                item->getBottomBoundary() + size.height * itemAnchorPoint.y);
}

Vec2 ListView::calculateItemDestination(const Vec2& positionRatioInView, Widget* item,
                                        const Vec2& itemAnchorPoint) const
{
    const Vec2 positionInView(_contentSize.width * positionRatioInView.x, _contentSize.height * positionRatioInView.y);
    // Gives the container position that brings the item's point to the chosen point of the view.
    // If the item's centre is at x 250 and the view is 300 wide, a ratio of 0.5 gives -(250 - 150)
    // = -100.
    return -(calculateItemPositionWithAnchor(item, itemAnchorPoint) - positionInView);
}

Widget* ListView::getClosestItemToPosition(const Vec2& targetPosition, const Vec2& itemAnchorPoint) const
{
    Widget* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (Widget* item : _items) {
        const float d = calculateItemPositionWithAnchor(item, itemAnchorPoint).distance(targetPosition);
        // The strict comparison lets the earlier item win a tie. An empty list yields null.
        if (d < bestDistance) {
            bestDistance = d;
            best = item;
        }
    }
    return best;
}

Widget* ListView::getClosestItemToPositionInCurrentView(const Vec2& positionRatioInView,
                                                        const Vec2& itemAnchorPoint) const
{
    // Converts a point of the view to container coordinates: with the container at x -100 and a
    // view 300 wide, ratio 0.5 is x 250.
    Vec2 target = -getInnerContainerPosition();
    target.x += _contentSize.width * positionRatioInView.x;
    target.y += _contentSize.height * positionRatioInView.y;
    return getClosestItemToPosition(target, itemAnchorPoint);
}

Widget* ListView::getCenterItemInCurrentView() const
{
    return getClosestItemToPositionInCurrentView(Vec2::ANCHOR_MIDDLE, Vec2::ANCHOR_MIDDLE);
}

void ListView::jumpToItem(ssize_t itemIndex, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint)
{
    Widget* item = getItem(itemIndex);
    if (!item)
        return;
    // A newly added item has no valid position until the pending layout has run.
    doLayout();
    Vec2 destination = calculateItemDestination(positionRatioInView, item, itemAnchorPoint);
    // Without bouncing, the destination is corrected by the amount it would lie out of bounds.
    if (!_bounceEnabled)
        destination += getHowMuchOutOfBoundary(destination - getInnerContainerPosition());
    jumpToDestination(destination);
}

void ListView::scrollToItem(ssize_t itemIndex, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint)
{
    scrollToItem(itemIndex, positionRatioInView, itemAnchorPoint, _scrollTime);
}

void ListView::scrollToItem(ssize_t itemIndex, const Vec2& positionRatioInView, const Vec2& itemAnchorPoint,
                            float timeInSec)
{
    Widget* item = getItem(itemIndex);
    if (!item)
        return;
    doLayout();
    startAutoScrollToDestination(calculateItemDestination(positionRatioInView, item, itemAnchorPoint), timeInSec, true);
}

void ListView::startMagneticScroll()
{
    if (_items.empty() || _magneticType == MagneticType::NONE)
        return;
    // CENTER has no case of its own and keeps this value. The anchor serves both view and item, so
    // TOP lines up the item's top with the view's top.
    Vec2 anchor = Vec2::ANCHOR_MIDDLE;
    switch (_magneticType) {
    case MagneticType::LEFT: anchor = Vec2::ANCHOR_MIDDLE_LEFT; break;
    case MagneticType::RIGHT: anchor = Vec2::ANCHOR_MIDDLE_RIGHT; break;
    case MagneticType::TOP: anchor = Vec2::ANCHOR_MIDDLE_TOP; break;
    case MagneticType::BOTTOM: anchor = Vec2::ANCHOR_MIDDLE_BOTTOM; break;
    case MagneticType::BOTH_END:
        anchor = _direction == Direction::HORIZONTAL ? Vec2::ANCHOR_MIDDLE_LEFT : Vec2::ANCHOR_MIDDLE_TOP;
        break;
    default: break;
    }
    Widget* target = getClosestItemToPositionInCurrentView(anchor, anchor);
    scrollToItem(getIndex(target), anchor, anchor);
}

void ListView::handleReleaseLogic(Touch* touch)
{
    ScrollView::handleReleaseLogic(touch);
    // A scroll already started by the base release is left to finish.
    if (!_autoScrolling)
        startMagneticScroll();
}

void ListView::selectedItemEvent(TouchEventType event)
{
    // The callback may drop the last outside reference to the list; this one keeps it alive until
    // the call returns.
    retain();
    if (_listViewEventCallback)
        _listViewEventCallback(
            this, event == TouchEventType::BEGAN ? EventType::ON_SELECTED_ITEM_START : EventType::ON_SELECTED_ITEM_END);
    release();
}

void ListView::interceptTouchEvent(Widget::TouchEventType event, Widget* sender, Touch* touch)
{
    ScrollView::interceptTouchEvent(event, sender, touch);
    if (!_touchEnabled || event == TouchEventType::MOVED)
        return;
    // The item is the sender or the ancestor of it that sits in the inner container.
    for (Node* node = sender; node; node = node->getParent()) {
        // Climbs from, say, a button inside an item up to the item itself.
        if (node->getParent() != _innerContainer)
            continue;
        auto* item = dynamic_cast<Widget*>(node);
        if (!item || _items.getIndex(item) == -1)
            break;
        // Stored before the callback, which can then read it. A cancelled touch still changes the
        // selection but sends no event.
        _curSelectedIndex = _items.getIndex(item);
        if (event != TouchEventType::CANCELED)
            selectedItemEvent(event);
        break;
    }
}

} // namespace cocos2d::ui
