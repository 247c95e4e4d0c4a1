/*
 * Drives a ui::ScrollView with simulated touches and a stepped clock, then checks where its inner
 * container ends up and which events it raised. The fixture builds the view and a clickable cell
 * anew for each test, and its listeners record what they receive in vectors and a counter that the
 * assertions read. Vertically the container runs from y = -400, showing the top of the content, to
 * 0, showing the bottom, so an upward drag raises y. Recorded events pile up until a test clears
 * them, so a count covers all that happened since the last clear.
 */
#include <gtest/gtest.h>

#include "cocos2d.h"
#include "testing/EngineHarness.h"
#include "ui/CocosGUI.h"

using namespace cocos2d;
using ui::ScrollView;
using ui::Widget;

// The fixture's listener stores event types as plain integers, and these checks stop the build if
// a listed value shifts. The values 6 to 8 are not pinned here.
static_assert(static_cast<int>(ScrollView::EventType::SCROLL_TO_TOP) == 0);
static_assert(static_cast<int>(ScrollView::EventType::SCROLL_TO_BOTTOM) == 1);
static_assert(static_cast<int>(ScrollView::EventType::SCROLL_TO_LEFT) == 2);
static_assert(static_cast<int>(ScrollView::EventType::SCROLL_TO_RIGHT) == 3);
static_assert(static_cast<int>(ScrollView::EventType::SCROLLING) == 4);
static_assert(static_cast<int>(ScrollView::EventType::BOUNCE_TOP) == 5);
static_assert(static_cast<int>(ScrollView::EventType::CONTAINER_MOVED) == 9);
static_assert(static_cast<int>(ScrollView::EventType::SCROLLING_BEGAN) == 10);
static_assert(static_cast<int>(ScrollView::EventType::SCROLLING_ENDED) == 11);
static_assert(static_cast<int>(ScrollView::EventType::AUTOSCROLL_ENDED) == 12);

namespace {

// A vertical 200x200 view at (100,100) over a 200x600 container, showing its top (y = -400),
// with a touchable 100x50 cell at world (150,200)-(250,250).
class ScrollViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene = Scene::create();
        h.runScene(scene);
        h.step();
        view = ScrollView::create();
        view->setContentSize(Size(200, 200));
        view->setPosition(Vec2(100, 100));
        view->setInnerContainerSize(Size(200, 600));
        view->addEventListener([this](Ref*, ScrollView::EventType e) { events.push_back(static_cast<int>(e)); });
        scene->addChild(view);
        cell = ui::Layout::create();
        cell->setContentSize(Size(100, 50));
        cell->setPosition(Vec2(50, 500));
        cell->setTouchEnabled(true);
        cell->addTouchEventListener(
            [this](Ref*, Widget::TouchEventType t) { cellEvents.push_back(static_cast<int>(t)); });
        cell->addClickEventListener([this](Ref*) { ++clicks; });
        view->addChild(cell);
        h.step();
        // Drops whatever building and placing the view raised, so a test's counts start from zero.
        events.clear();
    }

    float innerY() const { return view->getInnerContainerPosition().y; }
    int count(ScrollView::EventType e) const
    {
        return static_cast<int>(std::count(events.begin(), events.end(), static_cast<int>(e)));
    }

    // Finger moves of dy per frame starting at (x, y0).
    void drag(float x, float y0, float dy, int moves)
    {
        h.touchBegan(Vec2(x, y0));
        // One move follows each step, so dy sets the finger's speed: drag(150, 150, 10, 5) reaches
        // 160, 170 and so on up to 200, moving 50 points over five frames.
        for (int i = 1; i <= moves; ++i) {
            h.step();
            h.touchMoved(Vec2(x, y0 + dy * i));
        }
        // The release comes right after the last move with no step between, so the finger never
        // rests before letting go and inertia can take over its speed.
        h.touchEnded(Vec2(x, y0 + dy * moves));
    }

    std::vector<int> events;
    std::vector<int> cellEvents;
    int clicks = 0;
    // Declared after the vectors and the counter, so it is destroyed before them: a listener that
    // fires while the harness shuts down still writes to living members.
    cocos2d::testing::EngineHarness h;
    Scene* scene = nullptr;
    // A plain pointer without ownership: the scene retains the view once it is added, as the
    // view's container does the cell.
    ScrollView* view = nullptr;
    ui::Layout* cell = nullptr;
};

} // namespace

TEST_F(ScrollViews, InnerContainerClampedAndHoldsTheChildren)
{
    EXPECT_EQ(view->getDirection(), ScrollView::Direction::VERTICAL);
    EXPECT_TRUE(view->isClippingEnabled());
    EXPECT_TRUE(view->isTouchEnabled());
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -400));
    // Children added to the view land in its inner container, yet lookup by name and the child
    // count on the view still find them.
    EXPECT_EQ(cell->getParent(), view->getInnerContainer());
    cell->setName("cell");
    EXPECT_EQ(view->getChildByName("cell"), cell);
    EXPECT_EQ(view->getChildrenCount(), 1);

    // A container smaller than the view grows to the view's size. The lowest position is then 200
    // - 200 = 0, which leaves nothing to scroll.
    view->setInnerContainerSize(Size(50, 50));
    EXPECT_EQ(view->getInnerContainerSize(), Size(200, 200));
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, 0));
    view->removeAllChildren();
    EXPECT_EQ(view->getInnerContainer()->getChildrenCount(), 0);
}

TEST_F(ScrollViews, DragPastThresholdCancelsTheChildClick)
{
    h.touchBegan(Vec2(200, 220));
    h.step();
    h.touchMoved(Vec2(200, 225)); // 5 points: below the 0.05 inch threshold at 160 dpi
    EXPECT_TRUE(cell->isHighlighted());
    EXPECT_FLOAT_EQ(innerY(), -400);
    h.step();
    h.touchMoved(Vec2(200, 260));
    EXPECT_FALSE(cell->isHighlighted());
    // Only the step from 225 to 260 counts, so y is -400 + 35 = -365. The 5 points moved below the
    // threshold are not made up for.
    EXPECT_FLOAT_EQ(innerY(), -365); // the move that crossed the threshold
    h.step();
    h.touchMoved(Vec2(200, 222)); // back near the start: still the scroll view's touch
    EXPECT_FALSE(cell->isHighlighted());
    h.touchEnded(Vec2(200, 222));
    EXPECT_EQ(clicks, 0);
    ASSERT_FALSE(cellEvents.empty());
    // CANCELED must stay the last event: the release that follows a cancelled touch may not add an
    // ENDED.
    EXPECT_EQ(cellEvents.back(), static_cast<int>(Widget::TouchEventType::CANCELED));
    EXPECT_EQ(count(ScrollView::EventType::SCROLLING_BEGAN), 1);

    // A small wobble still clicks.
    cellEvents.clear();
    // The drag above can leave the container coasting. It has to stand still before y is read, or
    // the comparison after the wobble would fail for a reason unrelated to the touch.
    view->stopAutoScroll();
    const float y = innerY();
    h.touchBegan(Vec2(200, 220));
    h.step();
    // Moving by (3, 4) is a distance of 5, under the threshold of 0.05 * 160 = 8, so the cell
    // keeps the touch.
    h.touchMoved(Vec2(203, 224));
    h.touchEnded(Vec2(203, 224));
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(innerY(), y);
    EXPECT_EQ(cellEvents.back(), static_cast<int>(Widget::TouchEventType::ENDED));
}

TEST_F(ScrollViews, ChildScrolledOutOfViewTakesNoTouch)
{
    view->jumpToBottom(); // inner y 0: the cell sits at world y 600..650, outside the view
    // The view spans world y 100 to 300, so the tap reaches the view while the cell lies 300
    // points above its top edge.
    h.tap(Vec2(200, 290)); // inside the view, where the cell is not
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(cellEvents.empty());
}

TEST_F(ScrollViews, InertiaCarriesOnAfterReleaseOnTheSteppedClock)
{
    // The drag starts below the cell, on the view itself, so no threshold eats into it and all 50
    // points count: -400 + 50 = -350.
    drag(150, 150, 10, 5); // 600 points per second upwards
    const float atRelease = innerY();
    EXPECT_FLOAT_EQ(atRelease, -350);
    EXPECT_TRUE(view->isAutoScrolling());
    h.advance(0.5f);
    const float midway = innerY();
    EXPECT_GT(midway, atRelease + 100);
    // Ample time for the coasting to die out. The container may not turn back, nor pass the bottom
    // edge at 0.
    h.advance(10.0f);
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_GE(innerY(), midway);
    EXPECT_LE(innerY(), 0.0f);
    EXPECT_EQ(count(ScrollView::EventType::AUTOSCROLL_ENDED), 1);
    EXPECT_EQ(count(ScrollView::EventType::SCROLLING_ENDED), 1);

    // The event counts above are taken before this second drag, which would add to them. Going
    // back to the top makes both drags start from -400, so only the inertia setting differs.
    view->jumpToTop();
    view->setInertiaScrollEnabled(false);
    drag(150, 150, 10, 5);
    h.advance(1.0f);
    EXPECT_FLOAT_EQ(innerY(), -350);
}

TEST_F(ScrollViews, BounceBackAfterDraggingPastTheTop)
{
    view->setBounceEnabled(true);
    drag(150, 250, -20, 5); // pull the content down past its top
    EXPECT_LT(innerY(), -400);
    // At full speed the 100-point pull would end at -500, so anything short of that shows the
    // resistance.
    EXPECT_GT(innerY(), -500); // past the edge the drag moves at half speed
    EXPECT_GT(count(ScrollView::EventType::BOUNCE_TOP), 0);
    h.advance(1.5f);
    EXPECT_FLOAT_EQ(innerY(), -400);
    EXPECT_FALSE(view->isAutoScrolling());

    // Without bounce the drag stops at the edge, telling so when it gets there.
    view->setBounceEnabled(false);
    view->jumpToPercentVertical(10);
    // The scroll range is 400 points, so 10 percent from the top is -400 + 40 = -360.
    EXPECT_FLOAT_EQ(innerY(), -360);
    // Forgets the first drag and the jump, so the SCROLL_TO_TOP counted below comes from the next
    // drag. That one asks for 100 points where only 40 are left.
    events.clear();
    drag(150, 250, -20, 5);
    EXPECT_FLOAT_EQ(innerY(), -400);
    EXPECT_GT(count(ScrollView::EventType::SCROLL_TO_TOP), 0);
}

TEST_F(ScrollViews, ScrollToWithTimeAndStop)
{
    view->scrollToBottom(1.0f, false);
    h.advance(0.5f);
    // Without attenuation the speed is constant, so half the time covers half the way: -400 + 200
    // = -200. The tolerance of 8 allows for about one 60 Hz frame, 400 / 60 = 6.7 points.
    EXPECT_NEAR(innerY(), -200, 8);
    view->stopAutoScroll();
    const float stopped = innerY();
    // Stopping early raises the ended event too, not just arriving at the target.
    EXPECT_EQ(count(ScrollView::EventType::AUTOSCROLL_ENDED), 1);
    h.advance(0.5f);
    EXPECT_FLOAT_EQ(innerY(), stopped);

    view->scrollToPercentVertical(50, 0.2f, true);
    h.advance(0.5f);
    EXPECT_FLOAT_EQ(innerY(), -200);
    EXPECT_NEAR(view->getScrolledPercentVertical(), 50, 0.01);
}

TEST_F(ScrollViews, ProgrammaticMovesFireContainerMoved)
{
    view->jumpToBottom();
    // Comparing the whole vector proves that the jump raises exactly one event and none of the
    // scrolling or edge events.
    EXPECT_EQ(events, std::vector<int>{static_cast<int>(ScrollView::EventType::CONTAINER_MOVED)});
    events.clear();
    view->jumpToBottom(); // no move, no event
    EXPECT_TRUE(events.empty());
    view->setInnerContainerPosition(Vec2(0, -100));
    EXPECT_EQ(events, std::vector<int>{static_cast<int>(ScrollView::EventType::CONTAINER_MOVED)});
    view->jumpToPercentVertical(0);
    EXPECT_FLOAT_EQ(innerY(), -400);
}

TEST_F(ScrollViews, HorizontalIgnoresVerticalDrags)
{
    view->setDirection(ScrollView::Direction::HORIZONTAL);
    view->setInnerContainerSize(Size(800, 200));
    // The container is as high as the view, which pins y to 0, while x can run from 200 - 800 =
    // -600 to 0.
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, 0));
    // With inertia on, the container could coast on after a release and blur the exact positions
    // checked below.
    view->setInertiaScrollEnabled(false);
    drag(150, 150, 30, 3);
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, 0));
    h.touchBegan(Vec2(250, 150));
    h.step();
    h.touchMoved(Vec2(150, 150));
    h.touchEnded(Vec2(150, 150));
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().x, -100);
}
