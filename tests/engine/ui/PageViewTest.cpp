/*
 * Checks how a page view settles after drags, flicks and programmed jumps, and how a list view
 * stacks its items. The page tests share a fixture with three pages in a 300 by 200 view, whose
 * listener notes the current index at each event. They then compare that record with the inner
 * container's x, which is 0 on the first page and 300 lower for each page after it. The list test
 * builds its own harness and checks the layout by arithmetic.
 */
#include <gtest/gtest.h>

#include "cocos2d.h"
#include "testing/EngineHarness.h"
#include "ui/CocosGUI.h"

using namespace cocos2d;
using ui::PageView;

namespace {

class PageViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene = Scene::create();
        h.runScene(scene);
        h.step();
        pages = PageView::create();
        pages->setContentSize(Size(300, 200));
        for (int i = 0; i < 3; ++i)
            pages->addPage(ui::Layout::create());
        // Reads the index when the event arrives, so the record shows where the view says it is at
        // that moment.
        pages->addEventListener([this](Ref*, PageView::EventType) { turns.push_back(pages->getCurrentPageIndex()); });
        scene->addChild(pages);
        h.step();
    }

    float innerX() const { return pages->getInnerContainerPosition().x; }

    // A frame runs before each move, so dx is the distance per frame and sets the speed as well as
    // the length. No frame runs between the last move and the release.
    void drag(float x0, float dx, int moves)
    {
        h.touchBegan(Vec2(x0, 100));
        for (int i = 1; i <= moves; ++i) {
            h.step();
            h.touchMoved(Vec2(x0 + dx * i, 100));
        }
        h.touchEnded(Vec2(x0 + dx * moves, 100));
    }

    std::vector<ssize_t> turns;
    cocos2d::testing::EngineHarness h;
    Scene* scene = nullptr;
    PageView* pages = nullptr;
};

} // namespace

TEST_F(PageViews, PagesFillTheViewSideBySide)
{
    EXPECT_EQ(pages->getDirection(), ui::ScrollView::Direction::HORIZONTAL);
    ASSERT_EQ(pages->getItems().size(), 3);
    EXPECT_EQ(pages->getItem(1)->getContentSize(), Size(300, 200));
    EXPECT_FLOAT_EQ(pages->getItem(1)->getPosition().x, 300);
    EXPECT_EQ(pages->getInnerContainerSize(), Size(900, 200));
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
}

TEST_F(PageViews, SlowDragSettlesOnTheNearestPageAndTurns)
{
    // 200 of the 300 points is past the middle, so page 1 is nearest.
    drag(250, -20, 10); // 200 points left, slowly (1200 pt/s would flick; this is 20 per frame)
    h.advance(2.0f);
    EXPECT_FLOAT_EQ(innerX(), -300);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    EXPECT_EQ(turns, std::vector<ssize_t>{1});

    // A short drag settles back on the same page: no turn.
    drag(250, -5, 4);
    // The 20 points dragged leave page 1 far nearer than page 2.
    h.advance(2.0f);
    EXPECT_FLOAT_EQ(innerX(), -300);
    EXPECT_EQ(turns.size(), 1u);
}

TEST_F(PageViews, FastFlickTurnsOnePage)
{
    // The finger travels just 60 points, a fifth of a page. By distance the view would fall back
    // to page 0, so it is the speed that turns the page.
    h.touchBegan(Vec2(250, 100));
    h.step();
    h.touchMoved(Vec2(220, 100));
    h.step();
    h.touchMoved(Vec2(190, 100)); // 30 points a frame: 1800 points per second
    h.touchEnded(Vec2(190, 100));
    h.advance(2.0f);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    EXPECT_FLOAT_EQ(innerX(), -300);
    EXPECT_EQ(turns, std::vector<ssize_t>{1});
}

TEST_F(PageViews, JumpAndScrollToPage)
{
    pages->setCurrentPageIndex(2);
    EXPECT_FLOAT_EQ(innerX(), -600);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
    h.step();
    // A jump moves the container at once and reports no turn, even after a frame; the scroll below
    // does report one.
    EXPECT_TRUE(turns.empty());

    pages->scrollToPage(0, 0.16f);
    // The index is already the target while the container is still on its way.
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
    h.advance(0.3f);
    EXPECT_FLOAT_EQ(innerX(), 0);
    EXPECT_EQ(turns, std::vector<ssize_t>{0});

    pages->removeAllPages();
    EXPECT_EQ(pages->getItems().size(), 0);
    // With no pages left there is no valid index, not even 0.
    EXPECT_EQ(pages->getCurrentPageIndex(), -1);
}

TEST(ListViews, StacksItemsTopDownWithMarginAndGravity)
{
    cocos2d::testing::EngineHarness h;
    auto* scene = Scene::create();
    h.runScene(scene);
    h.step();
    auto* list = ui::ListView::create();
    list->setContentSize(Size(200, 100));
    list->setItemsMargin(10);
    list->setGravity(ui::ListView::Gravity::CENTER_HORIZONTAL);
    std::vector<ui::Layout*> items;
    for (int i = 0; i < 3; ++i) {
        auto* item = ui::Layout::create();
        item->setContentSize(Size(100, 40));
        list->pushBackCustomItem(item);
        items.push_back(item);
    }
    scene->addChild(list);
    // Lays the items out now, so positions can be checked without running a frame.
    list->forceDoLayout();
    // Three items of 40 and two margins of 10 make 140. The view is 100 high, so showing the top
    // puts the container at 100 - 140 = -40. The first item's lower edge is at 140 - 40 = 100, and
    // centring gives x = (200 - 100) / 2 = 50.
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 140));
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, -40)); // top shown
    EXPECT_EQ(items[0]->getPosition(), Vec2(50, 100));
    EXPECT_EQ(items[2]->getPosition(), Vec2(50, 0));
    EXPECT_EQ(list->getIndex(items[1]), 1);

    // The list held the first item, so items[0] must not be used after this.
    list->removeItem(0);
    list->forceDoLayout();
    EXPECT_EQ(list->getItems().size(), 2);
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 100)); // 90 raised to the view height
    EXPECT_EQ(items[1]->getPosition(), Vec2(50, 60));
}
