/*
 * Makes each item as large as the view and decides which page a release ends on. Two indices drive
 * it: the current one follows the page nearest the centre as the container moves, while the
 * settled one holds the page last reported or set. When an automatic scroll finishes, a difference
 * between them sends the turning event and makes them equal again.
 */
#include "ui/UIPageView.h"

#include "base/ccUTF8.h"

namespace cocos2d::ui {

namespace {
// Release speed (points per second) above which a flick turns the page.
const float kInertiaThreshold = 500.0f;
} // namespace

PageView::PageView() = default;

PageView::~PageView() = default;

PageView* PageView::create()
{
    auto* ret = new (std::nothrow) PageView();
    return cocos2d::detail::finishCreate(ret, ret && ret->init());
}

bool PageView::init()
{
    if (!ListView::init())
        return false;
    setDirection(Direction::HORIZONTAL);
    setMagneticType(MagneticType::CENTER);
    setScrollBarEnabled(false);
    return true;
}

std::string PageView::getDescription() const { return StringUtils::format("<PageView | Tag = %d>", _tag); }

void PageView::setDirection(Direction direction) { ListView::setDirection(direction); }

void PageView::addPage(Widget* page) { pushBackCustomItem(page); }

void PageView::insertPage(Widget* page, int idx) { insertCustomItem(page, idx); }

void PageView::removePage(Widget* page) { removeItem(getIndex(page)); }

void PageView::removePageAtIndex(ssize_t index) { removeItem(index); }

void PageView::removeAllPages() { removeAllItems(); }

void PageView::remedyLayoutParameter(Widget* item)
{
    // Pages always fill the view.
    item->setContentSize(getContentSize());
    ListView::remedyLayoutParameter(item);
}

void PageView::onSizeChanged() { ListView::onSizeChanged(); }

void PageView::onItemListChanged()
{
    ListView::onItemListChanged();
    if (_items.empty()) {
        // Both are -1 while there are no pages. The first page sets both to 0, so its arrival does
        // not count as a turn.
        _currentPageIndex = _settledPageIndex = -1;
    } else if (_currentPageIndex < 0) {
        _currentPageIndex = _settledPageIndex = 0;
    } else if (_currentPageIndex >= _items.size()) {
        // With page 2 of 3 current, removing a page leaves two, so the index drops to 1.
        _currentPageIndex = _items.size() - 1;
    }
}

void PageView::moveInnerContainer(const Vec2& deltaMove, bool canStartBounceBack)
{
    ListView::moveInnerContainer(deltaMove, canStartBounceBack);
    // Recomputed on each move, drags included. Without pages the centre item is null and the index
    // becomes -1.
    _currentPageIndex = getIndex(getCenterItemInCurrentView());
}

void PageView::setCurrentPageIndex(ssize_t index)
{
    jumpToItem(index, Vec2::ANCHOR_MIDDLE, Vec2::ANCHOR_MIDDLE);
    // For an invalid index the jump did nothing, so the current page stays. Making the settled
    // index equal is what keeps a jump silent.
    if (getItem(index))
        _currentPageIndex = index;
    _settledPageIndex = _currentPageIndex;
}

void PageView::scrollToPage(ssize_t idx) { scrollToItem(idx); }

void PageView::scrollToPage(ssize_t idx, float time) { scrollToItem(idx, time); }

void PageView::scrollToItem(ssize_t itemIndex) { scrollToItem(itemIndex, _scrollTime); }

void PageView::scrollToItem(ssize_t idx, float time)
{
    if (!getItem(idx))
        return;
    ListView::scrollToItem(idx, Vec2::ANCHOR_MIDDLE, Vec2::ANCHOR_MIDDLE, time);
    // Set at once so that callers read the target page; later moves recompute it from the centre.
    _currentPageIndex = idx;
}

void PageView::handleReleaseLogic(Touch* touch)
{
    // Skip ListView's magnetic release: the page choice below replaces it.
    ScrollView::handleReleaseLogic(touch);
    if (_items.empty())
        return;
    // Drops the part of the velocity across the scroll direction, so a sideways slip cannot turn a
    // page.
    const Vec2 velocity = flattenVectorByDirection(calculateTouchMoveVelocity());
    if (velocity.length() < kInertiaThreshold) {
        startMagneticScroll();
        return;
    }
    Widget* currentPage = getItem(_currentPageIndex);
    // The move still needed to centre the current page. After a small drag to the left from page 2
    // it points right, against a leftward flick, so page 3 is chosen. Past halfway, page 3 is
    // already current and both point left, so it just settles.
    const Vec2 toCurrent = flattenVectorByDirection(
        calculateItemDestination(Vec2::ANCHOR_MIDDLE, currentPage, Vec2::ANCHOR_MIDDLE) - getInnerContainerPosition());
    // Flicked towards the current page: settle on it. Otherwise turn in the flick's direction.
    if (velocity.x * toCurrent.x > 0.0f || velocity.y * toCurrent.y > 0.0f) {
        startMagneticScroll();
        return;
    }
    ssize_t index = _currentPageIndex;
    // Later pages lie to the right or below, so the container moves left or up to show them.
    if (velocity.x < 0.0f || velocity.y > 0.0f)
        ++index;
    else
        --index;
    // A flick beyond the first or last page scrolls back to that page.
    index = std::max<ssize_t>(0, std::min<ssize_t>(index, _items.size() - 1));
    scrollToItem(index);
}

void PageView::onAutoScrollFinished()
{
    if (_currentPageIndex != _settledPageIndex && _currentPageIndex >= 0) {
        _settledPageIndex = _currentPageIndex;
        pageTurningEvent();
    }
}

void PageView::pageTurningEvent()
{
    retain();
    if (_pageViewEventCallback)
        _pageViewEventCallback(this, EventType::TURNING);
    if (_ccEventCallback)
        _ccEventCallback(this, static_cast<int>(EventType::TURNING));
    release();
}

} // namespace cocos2d::ui
