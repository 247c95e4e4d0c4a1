/*
 * Drives cocos2d widgets with synthetic touches and checks the events they report. Before a test,
 * the fixture puts a fresh scene on the harness and steps it; the tests then place logging layouts
 * in that scene, send touches through the harness and compare the shared log with the exact
 * sequence expected. Entries carry the target's tag, so one log shows both which widget reacted
 * and in what order. Entries pile up until cleared, so a test with several gestures clears the log
 * between them.
 */
#include <gtest/gtest.h>

#include "cocos2d.h"
#include "testing/EngineHarness.h"
#include "ui/CocosGUI.h"

using namespace cocos2d;
using ui::Widget;

namespace {

// A value outside the four cases ends up as "?", so a log comparison fails with readable text.
const char* touchEventName(Widget::TouchEventType t)
{
    switch (t) {
    case Widget::TouchEventType::BEGAN: return "began";
    case Widget::TouchEventType::MOVED: return "moved";
    case Widget::TouchEventType::ENDED: return "ended";
    case Widget::TouchEventType::CANCELED: return "canceled";
    }
    return "?";
}

class Widgets : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene = Scene::create();
        h.runScene(scene);
        // The director enters a scene as part of a frame, and node listeners stay paused until
        // then, so one step is needed before any touch.
        h.step();
    }

    // A touch-enabled 100x50 layout at (100,100)-(200,150) logging its events.
    ui::Layout* addTarget(Node* parent, const std::string& tag)
    {
        auto* w = ui::Layout::create();
        w->setContentSize(Size(100, 50));
        // A Layout's anchor is (0,0), so the position is its lower-left corner. With a plain
        // Widget's centred anchor the same numbers would cover (50,75)-(150,125).
        w->setPosition(Vec2(100, 100));
        w->setTouchEnabled(true);
        // The tag is captured by value because the listener outlives this call; the log is reached
        // through the fixture.
        w->addTouchEventListener(
            [this, tag](Ref*, Widget::TouchEventType t) { log.push_back(tag + ":" + touchEventName(t)); });
        w->addClickEventListener([this, tag](Ref*) { log.push_back(tag + ":click"); });
        // The parent retains the widget, so the returned pointer is borrowed and lasts only while
        // the widget stays in the tree.
        parent->addChild(w);
        return w;
    }

    // Declared before the harness and so destroyed after it: listeners can still append while the
    // harness is torn down.
    std::vector<std::string> log;
    cocos2d::testing::EngineHarness h;
    Scene* scene = nullptr;
};

} // namespace

TEST_F(Widgets, Defaults)
{
    auto* w = Widget::create();
    EXPECT_EQ(w->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_FALSE(w->isTouchEnabled());
    EXPECT_TRUE(w->isSwallowTouches());
    EXPECT_TRUE(w->isPropagateTouchEvents());
    EXPECT_TRUE(w->isCascadeOpacityEnabled());
    // While this flag is on, a widget takes its size from its renderer. Layout has it off, which
    // is why the 30x40 set below is kept.
    EXPECT_TRUE(w->isIgnoreContentAdaptWithSize());
    auto* layout = ui::Layout::create();
    EXPECT_EQ(layout->getAnchorPoint(), Vec2::ZERO);
    EXPECT_FALSE(layout->isIgnoreContentAdaptWithSize());
    layout->setContentSize(Size(30, 40));
    EXPECT_EQ(layout->getContentSize(), Size(30, 40));
}

TEST_F(Widgets, ClickWhenReleasedInsideCanceledOutside)
{
    auto* w = addTarget(scene, "w");
    h.touchBegan(Vec2(150, 120));
    EXPECT_TRUE(w->isHighlighted());
    // Still inside (100,100)-(200,150), so the release counts as ended and is followed by a click.
    h.touchMoved(Vec2(160, 125));
    h.touchEnded(Vec2(160, 125));
    EXPECT_EQ(log, (std::vector<std::string>{"w:began", "w:moved", "w:ended", "w:click"}));
    EXPECT_EQ(w->getTouchBeganPosition(), Vec2(150, 120));
    EXPECT_EQ(w->getTouchEndPosition(), Vec2(160, 125));

    log.clear();
    h.touchBegan(Vec2(150, 120));
    // The widget claimed the touch when it began, so it still gets this move from outside its
    // rectangle. It loses the highlight, and the release becomes canceled with no click.
    h.touchMoved(Vec2(300, 300));
    EXPECT_FALSE(w->isHighlighted());
    h.touchEnded(Vec2(300, 300));
    EXPECT_EQ(log, (std::vector<std::string>{"w:began", "w:moved", "w:canceled"}));

    log.clear();
    h.tap(Vec2(99, 120)); // just outside the content rectangle
    EXPECT_TRUE(log.empty());
}

TEST_F(Widgets, RefusesWhenItOrAnAncestorIsHiddenOrDisabled)
{
    struct Row {
        const char* name;
        std::function<void(Node* plain, ui::Layout* outer, ui::Layout* w)> setup;
    };
    const Row rows[] = {
        {"hidden", [](Node*, ui::Layout*, ui::Layout* w) { w->setVisible(false); }},
        {"disabled", [](Node*, ui::Layout*, ui::Layout* w) { w->setEnabled(false); }},
        {"touch off", [](Node*, ui::Layout*, ui::Layout* w) { w->setTouchEnabled(false); }},
        {"disabled widget ancestor", [](Node*, ui::Layout* o, ui::Layout*) { o->setEnabled(false); }},
        {"hidden plain ancestor", [](Node* p, ui::Layout*, ui::Layout*) { p->setVisible(false); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The tree is rebuilt for each row, so one row's hidden or disabled node cannot affect the
        // next.
        scene->removeAllChildren();
        log.clear();
        // Added first, so it lies underneath and hears the tap only if the upper widget refuses
        // it.
        auto* below = addTarget(scene, "below");
        below->setSwallowTouches(true);
        auto* plain = Node::create();
        scene->addChild(plain);
        auto* outer = ui::Layout::create();
        // Large enough to contain the tap, but not touch-enabled, so it logs nothing and takes no
        // touch itself.
        outer->setContentSize(Size(1200, 660));
        plain->addChild(outer);
        auto* w = addTarget(outer, "w");
        row.setup(plain, outer, w);
        h.tap(Vec2(150, 120));
        EXPECT_EQ(log, (std::vector<std::string>{"below:began", "below:ended", "below:click"}));
    }
}

TEST_F(Widgets, SwallowingDecidesWhetherTheTouchGoesOnAndSurvivesTouchToggling)
{
    auto* below = addTarget(scene, "below");
    auto* top = addTarget(scene, "top");
    // The swallow setting is changed between switching touch off and on, so it has to be kept by
    // the widget and applied again when touch returns.
    top->setTouchEnabled(false);
    top->setSwallowTouches(false); // set while touch is off
    top->setTouchEnabled(true);
    EXPECT_FALSE(top->isSwallowTouches());
    // The later sibling is asked first in each phase, and its click directly follows its own
    // ended, before the lower widget hears of the release.
    h.tap(Vec2(150, 120));
    EXPECT_EQ(
        log,
        (std::vector<std::string>{"top:began", "below:began", "top:ended", "top:click", "below:ended", "below:click"}));
    log.clear();
    top->setSwallowTouches(true);
    h.tap(Vec2(150, 120));
    EXPECT_EQ(log, (std::vector<std::string>{"top:began", "top:ended", "top:click"}));
    (void)below;
}

TEST_F(Widgets, ClippingLayoutHidesChildrenOutsideFromTouches)
{
    auto* clip = ui::Layout::create();
    clip->setContentSize(Size(120, 30)); // (90,90)-(210,120)
    clip->setPosition(Vec2(90, 90));
    clip->setClippingEnabled(true);
    scene->addChild(clip);
    auto* w = addTarget(clip, "w");
    // Replaces the position set by the helper: it is relative to the clip, so 90 + 10 gives 100 on
    // both axes.
    w->setPosition(Vec2(10, 10)); // world (100,100)-(200,150)
    // At y = 110 the point is inside both the clip (90 to 120) and the widget (100 to 150).
    h.tap(Vec2(150, 110));
    EXPECT_EQ(log, (std::vector<std::string>{"w:began", "w:ended", "w:click"}));
    log.clear();
    h.tap(Vec2(150, 140)); // inside the widget, outside the clip
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(clip->getClippingRect().size, Size(120, 30));
}

TEST_F(Widgets, BrightAndEnabledStates)
{
    auto* w = addTarget(scene, "w");
    EXPECT_EQ(w->getBrightStyle(), Widget::BrightStyle::NORMAL);
    h.touchBegan(Vec2(150, 120));
    EXPECT_EQ(w->getBrightStyle(), Widget::BrightStyle::HIGHLIGHT);
    h.touchEnded(Vec2(150, 120));
    EXPECT_EQ(w->getBrightStyle(), Widget::BrightStyle::NORMAL);
    // Disabling also clears the bright flag, and enabling restores it, without a separate call.
    w->setEnabled(false);
    EXPECT_FALSE(w->isBright());
    w->setEnabled(true);
    EXPECT_TRUE(w->isBright());
}
