#pragma once
#include "ui/UIListView.h"

namespace cocos2d::ui {

// A horizontal list of pages the size of the view. A drag settles on the page nearest the
// centre; a fast flick turns to the next page in its direction. TURNING fires when an automatic
// scroll ends on a page other than the last settled one (jumps with setCurrentPageIndex do not
// fire it).
class PageView : public ListView {
public:
    enum class EventType { TURNING };
    enum class TouchDirection { LEFT, RIGHT, UP, DOWN };
    using ccPageViewCallback = std::function<void(Ref*, EventType)>;

    static PageView* create();

    void addPage(Widget* page);
    void insertPage(Widget* page, int idx);
    void removePage(Widget* page);
    void removePageAtIndex(ssize_t index);
    void removeAllPages();
    void scrollToPage(ssize_t idx);
    void scrollToPage(ssize_t idx, float time);
    void scrollToItem(ssize_t itemIndex);
    void scrollToItem(ssize_t idx, float time);
    ssize_t getCurrentPageIndex() const { return _currentPageIndex; }
    void setCurrentPageIndex(ssize_t index);
    void setAutoScrollStopEpsilon(float epsilon) { _autoScrollStopEpsilon = epsilon; }

    using ScrollView::addEventListener;
    void addEventListener(const ccPageViewCallback& callback) { _pageViewEventCallback = callback; }

    void setDirection(Direction direction) override;
    std::string getDescription() const override;

    PageView();
    ~PageView() override;
    bool init() override;

protected:
    void remedyLayoutParameter(Widget* item) override;
    void moveInnerContainer(const Vec2& deltaMove, bool canStartBounceBack) override;
    void onItemListChanged() override;
    void onSizeChanged() override;
    void handleReleaseLogic(Touch* touch) override;
    float getAutoScrollStopEpsilon() const override { return _autoScrollStopEpsilon; }
    void onAutoScrollFinished() override;
    void pageTurningEvent();

    ssize_t _currentPageIndex = -1;
    ssize_t _settledPageIndex = -1;
    float _autoScrollStopEpsilon = 0.001f;
    ccPageViewCallback _pageViewEventCallback;

private:
    CC_DISALLOW_COPY_AND_ASSIGN(PageView);
};

} // namespace cocos2d::ui
