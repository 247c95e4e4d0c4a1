/*
 * Drives the base dialog through opening, closing, reopening and pausing by stepping the harness
 * clock, using a small dialog with one button and an Escape handler. Each dialog writes its button
 * taps, its onDismissed call and its close callbacks to an event list, so the tests can check
 * their order as well as their number. Tests that look at a dialog after it closed retain it
 * first, because leaving the scene may free it. The last two tests cover the click debounce and
 * the clock source.
 */
#include "UiFixture.h"

#include <ostream>
#include <vector>

#include "2d/CCActionInterval.h"
#include "2d/CCLayer.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerKeyboard.h"
#include "base/CCEventListenerTouch.h"
#include "ui/BaseDialog.h"
#include "ui/WaitingOverlays.h"

using namespace cocos2d;
using qarn::ui::BaseDialog;

namespace {

// A dialog with one button in the middle of its content and, like the feature dialogs, a close on
// the Escape (Back) key that stops the key there.
class ProbeDialog : public BaseDialog {
public:
    // The event list is set before anything can write to it, and setupUi() runs only after init()
    // succeeded, since it adds to _content. The result is autoreleased: it must get a parent or be
    // retained before the pool is emptied.
    static ProbeDialog* create(std::vector<std::string>* events)
    {
        auto* dialog = new (std::nothrow) ProbeDialog();
        dialog->_events = events;
        if (dialog->init()) {
            dialog->setupUi();
            dialog->autorelease();
            return dialog;
        }
        delete dialog;
        return nullptr;
    }

    void setupUi() override
    {
        auto* item = MenuItem::create([this](Ref*) { _events->push_back("button"); });
        // The item has no picture, so this size is its whole touch area.
        item->setContentSize(Size(100, 60));
        item->setPosition(Vec2(600, 330));
        auto* menu = Menu::create();
        menu->setPosition(Vec2::ZERO);
        menu->addChild(item);
        _content->addChild(menu);

        auto* keys = EventListenerKeyboard::create();
        // Reacts to the release of the key, not the press.
        keys->onKeyReleased = [this](EventKeyboard::KeyCode code, Event* event) {
            if (code != EventKeyboard::KeyCode::KEY_ESCAPE)
                return;
            // Keeps the key from listeners further down; without it one press would also close a
            // dialog beneath this one.
            event->stopPropagation();
            dismiss([this] { _events->push_back("closed by key"); });
        };
        // Scene graph priority lets the topmost dialog hear the key first, and ties the listener's
        // life to the node.
        _eventDispatcher->addEventListenerWithSceneGraphPriority(keys, this);
    }
    // Records whether the dialog still has a parent at this moment, which fixes that the hook runs
    // before the removal.
    void onDismissed() override
    {
        _events->push_back(std::string("onDismissed attached=") + (getParent() ? "1" : "0"));
    }

    Node* content() const { return _content; }
    LayerColor* dim() const { return _dimLayer; }
    // Opens the inherited debounce check to the tests.
    bool debounce(float interval) { return checkClickDebounce(interval); }

private:
    // Not owned; the list has to outlive the dialog.
    std::vector<std::string>* _events = nullptr;
};

class BaseDialogTest : public uitest::UiTest {
protected:
    std::vector<std::string> events;
};

} // namespace

TEST_F(BaseDialogTest, OpensAndClosesWithItsTimings)
{
    ProbeDialog* dialog = ProbeDialog::create(&events);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getContentSize(), Size(1200, 660));
    EXPECT_EQ(dialog->getPosition(), Vec2(600, 330));
    EXPECT_EQ(dialog->dim()->getLocalZOrder(), 0);
    EXPECT_EQ(dialog->content()->getLocalZOrder(), 1);
    EXPECT_FALSE(dialog->content()->isCascadeOpacityEnabled());

    dialog->show(scene, 50);
    EXPECT_EQ(dialog->getParent(), scene);
    EXPECT_EQ(dialog->getLocalZOrder(), 50);
    EXPECT_FLOAT_EQ(dialog->content()->getScale(), 0.85f);
    EXPECT_EQ(dialog->content()->getOpacity(), 0);
    EXPECT_EQ(dialog->dim()->getOpacity(), 0);

    harness.step(); // actions start on the next frame: its time counts from there
    harness.step(0.1f);
    EXPECT_NEAR(dialog->content()->getOpacity(), 128, 3); // half of the 0.2 s fade
    EXPECT_NEAR(dialog->dim()->getOpacity(), 80, 3);
    EXPECT_GT(dialog->content()->getScale(), 0.85f);
    harness.step(0.1f);
    EXPECT_EQ(dialog->content()->getOpacity(), 255);
    EXPECT_EQ(dialog->dim()->getOpacity(), 160);
    EXPECT_GT(dialog->content()->getScale(), 1.0f); // the back-out overshoot
    // 0.25 s in all: the overshoot has settled.
    harness.step(0.05f);
    EXPECT_FLOAT_EQ(dialog->content()->getScale(), 1.0f);

    // The close takes the dialog out of the scene, and its parent is read after that.
    dialog->retain();
    bool attachedInCallback = false;
    dialog->dismiss([&] {
        events.push_back("callback");
        attachedInCallback = dialog->getParent() == scene;
    });
    harness.step();
    harness.step(0.075f);
    EXPECT_NEAR(dialog->content()->getOpacity(), 128, 3); // half of the 0.15 s fade
    EXPECT_NEAR(dialog->dim()->getOpacity(), 80, 3);
    harness.step(0.075f);
    EXPECT_EQ(dialog->content()->getOpacity(), 0);
    EXPECT_EQ(dialog->getParent(), scene); // the scale runs 0.18 s
    EXPECT_TRUE(events.empty());
    // Brings the closing to 0.18 s; the short step after it lets the end of the sequence run.
    harness.step(0.03f);
    harness.step(0.01f);
    EXPECT_EQ(dialog->getParent(), nullptr);
    // The hook comes first, then the callback, both while the dialog is still in the scene.
    EXPECT_EQ(events, (std::vector<std::string>{"onDismissed attached=1", "callback"}));
    EXPECT_TRUE(attachedInCallback);
    dialog->release();
}

TEST_F(BaseDialogTest, SecondDismissIsIgnoredAndItsCallbackNeverRuns)
{
    ProbeDialog* dialog = ProbeDialog::create(&events);
    dialog->show(scene, 1);
    harness.advance(0.3f);
    dialog->dismiss([&] { events.push_back("first"); });
    dialog->dismiss([&] { events.push_back("second"); });
    // True at once, before any frame, which is what lets the second call be turned down.
    EXPECT_TRUE(dialog->isDismissing());
    harness.advance(0.5f);
    EXPECT_EQ(events, (std::vector<std::string>{"onDismissed attached=1", "first"}));
    EXPECT_EQ(scene->getChildrenCount(), 0);
}

TEST_F(BaseDialogTest, TouchesUnderAModalDialogAreSwallowed)
{
    int beneath = 0;
    auto* under = MenuItem::create([&](Ref*) { ++beneath; });
    under->setContentSize(Size(1200, 660));
    under->setPosition(Vec2(600, 330));
    auto* menu = Menu::create();
    menu->setPosition(Vec2::ZERO);
    menu->addChild(under);
    scene->addChild(menu, 0);
    // Above the menu and not swallowing, so that without a dialog both see a tap.
    Node* watcher = Node::create();
    scene->addChild(watcher, 1);
    auto* raw = EventListenerTouchOneByOne::create();
    // Returning true claims the touch, but the listener does not swallow it, so the menu below
    // gets it as well.
    raw->onTouchBegan = [&](Touch*, Event*) {
        ++beneath;
        return true;
    };
    harness.director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(raw, watcher);

    harness.tap(Vec2(100, 100));
    EXPECT_EQ(beneath, 2); // no dialog yet: both see it
    beneath = 0;

    ProbeDialog* dialog = ProbeDialog::create(&events);
    dialog->show(scene, 10);
    harness.advance(0.3f);
    harness.tap(Vec2(100, 100)); // on the dim area
    // The dialog blocks what is under it but not its own button, so exactly one event is expected.
    harness.tap(Vec2(600, 330)); // on the dialog's own button
    EXPECT_EQ(beneath, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"button"}));
    EXPECT_FALSE(dialog->isDismissing()); // a tap on the dim area does not close it
}

TEST_F(BaseDialogTest, BackKeyClosesTheTopDialogOnly)
{
    // A list of its own, so that an event from the wrong dialog shows.
    std::vector<std::string> lowerEvents;
    ProbeDialog* lower = ProbeDialog::create(&lowerEvents);
    ProbeDialog* upper = ProbeDialog::create(&events);
    upper->retain(); // to look at it after it closed
    lower->show(scene, 10);
    upper->show(scene, 20);
    harness.advance(0.3f);
    harness.keyTap(EventKeyboard::KeyCode::KEY_ESCAPE);
    harness.advance(0.3f);
    EXPECT_EQ(upper->getParent(), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"onDismissed attached=1", "closed by key"}));
    EXPECT_EQ(lower->getParent(), scene);
    EXPECT_TRUE(lowerEvents.empty());

    upper->release();
    // With the upper dialog gone, the same key now reaches the lower one.
    harness.keyTap(EventKeyboard::KeyCode::KEY_ESCAPE);
    harness.advance(0.3f);
    EXPECT_EQ(scene->getChildrenCount(), 0);
}

TEST_F(BaseDialogTest, ShowMovesTheDialogAndCancelsAClosingUnderWay)
{
    ProbeDialog* dialog = ProbeDialog::create(&events);
    // Without a parent to go to, show() leaves the dialog where it is.
    dialog->show(nullptr, 3);
    EXPECT_EQ(dialog->getParent(), nullptr);

    Node* other = Node::create();
    scene->addChild(other);
    // Until now only the autorelease pool held the dialog; adding it to the scene before a frame
    // runs keeps it alive.
    dialog->show(scene, 1);
    harness.advance(0.3f);
    dialog->dismiss([&] { events.push_back("callback"); });
    harness.step(0.05f);
    // Moving to another parent has to drop the closing actions, or their end would remove the
    // dialog from its new place.
    dialog->show(other, 2); // while closing
    EXPECT_EQ(dialog->getParent(), other);
    EXPECT_FALSE(dialog->isDismissing());
    EXPECT_FLOAT_EQ(dialog->content()->getScale(), 0.85f); // the opening plays again
    harness.advance(0.5f);
    EXPECT_TRUE(events.empty()); // the pending close never finishes
    EXPECT_EQ(dialog->getParent(), other);
    // The cancelled close must not block a later one: this one runs to its end and calls back.
    dialog->dismiss([&] { events.push_back("callback"); });
    harness.advance(0.3f);
    EXPECT_EQ(events.back(), "callback");
}

// The lobby adds a dialog and then presents it: what the dialog started while it was built keeps
// running, and a closing under way still stops.
TEST_F(BaseDialogTest, ShowOnItsOwnParentKeepsItsTimersAndActions)
{
    ProbeDialog* dialog = ProbeDialog::create(&events);
    dialog->retain(); // to look at it after it closed
    Node* spinner = Node::create();
    dialog->content()->addChild(spinner);
    // Started before the dialog is in the scene, like the timer below. Taking the dialog out and
    // adding it again with cleanup would stop both.
    spinner->runAction(RotateBy::create(1.0f, 90.0f));
    int ticks = 0;
    dialog->schedule([&](float) { ++ticks; }, 0.1f, "tick");
    scene->addChild(dialog, 5);
    // Same parent as before, so only the order (5 to 7) and the opening animation may change.
    dialog->show(scene, 7);
    EXPECT_EQ(dialog->getParent(), scene);
    EXPECT_EQ(dialog->getLocalZOrder(), 7);
    EXPECT_FLOAT_EQ(dialog->content()->getScale(), 0.85f); // the opening plays
    EXPECT_TRUE(dialog->isScheduled("tick"));
    EXPECT_EQ(spinner->getNumberOfRunningActions(), 1);
    harness.advance(0.5f);
    EXPECT_GT(ticks, 0);
    EXPECT_GT(spinner->getRotation(), 0.0f);
    EXPECT_FLOAT_EQ(dialog->content()->getScale(), 1.0f);

    dialog->dismiss([&] { events.push_back("callback"); });
    harness.step(0.05f);
    // The close has to be stopped without stopping the dialog's other work; the timer is checked
    // again below.
    dialog->show(scene, 7); // while closing
    EXPECT_FALSE(dialog->isDismissing());
    harness.advance(0.5f);
    EXPECT_TRUE(events.empty()); // the pending close never finishes
    EXPECT_EQ(dialog->getParent(), scene);
    EXPECT_TRUE(dialog->isScheduled("tick"));
    EXPECT_FLOAT_EQ(dialog->content()->getScale(), 1.0f);
    EXPECT_EQ(dialog->dim()->getOpacity(), 160);
    dialog->dismiss([&] { events.push_back("callback"); });
    harness.advance(0.3f);
    EXPECT_EQ(events.back(), "callback");
    EXPECT_EQ(dialog->getParent(), nullptr);
    dialog->release();
}

// A dialog inside a tree that is paused as a whole (a hidden dialog kept for its next opening).
struct PausedTreeCase {
    const char* name;
    bool underPlainNode; // a plain node between the tree's root and the dialog
    bool closing; // its close had begun when the tree was paused
};

// Makes the test framework print the case's name instead of its raw bytes.
void PrintTo(const PausedTreeCase& c, std::ostream* out) { *out << c.name; }

class BaseDialogInAPausedTree : public BaseDialogTest, public ::testing::WithParamInterface<PausedTreeCase> { };

// Pauses a whole tree and then wakes only the dialogs that were closing. A closing one must finish
// and let touches through again; an open one must stay and keep blocking them.
TEST_P(BaseDialogInAPausedTree, AClosingOneLeavesAnOpenOneStays)
{
    const PausedTreeCase& c = GetParam();
    int beneath = 0;
    auto* under = MenuItem::create([&](Ref*) { ++beneath; });
    under->setContentSize(Size(1200, 660));
    under->setPosition(Vec2(600, 330));
    auto* menu = Menu::create();
    menu->setPosition(Vec2::ZERO);
    menu->addChild(under);
    scene->addChild(menu, 0);
    Node* tree = Node::create();
    scene->addChild(tree, 5);
    Node* holder = tree;
    if (c.underPlainNode) {
        holder = Node::create();
        tree->addChild(holder);
    }
    ProbeDialog* dialog = ProbeDialog::create(&events);
    dialog->show(holder, 1);
    harness.advance(0.3f);
    dialog->retain();
    if (c.closing)
        dialog->dismiss({});
    // One frame gets the close going, far short of the 0.18 s it needs.
    harness.step(1.0f / 60.0f);

    qarn::ui::setNodeTreeRuntimeActive(tree, false);
    // Has to follow the pause, which would otherwise stop the closing dialog again.
    qarn::ui::resumeClosingDialogs(tree);
    harness.advance(1.0f);
    // A point on the dim area: it reaches the button beneath (1) if the dialog left, and is
    // swallowed (0) if it stayed.
    harness.tap(Vec2(100, 100));

    EXPECT_EQ(dialog->getParent() == nullptr, c.closing) << c.name;
    EXPECT_EQ(beneath, c.closing ? 1 : 0) << c.name;
    // The flag stays set after a finished close, so it still tells the two kinds apart here.
    EXPECT_EQ(dialog->isDismissing(), c.closing) << c.name;
    dialog->release();
}

// Both depths combined with both states, so a search that looks only at direct children would fail
// the second row.
const PausedTreeCase kPausedTreeCases[] = {
    {"ClosingChild", false, true},
    {"ClosingUnderAPlainNode", true, true},
    {"OpenChild", false, false},
    {"OpenUnderAPlainNode", true, false},
};

INSTANTIATE_TEST_SUITE_P(Trees, BaseDialogInAPausedTree, ::testing::ValuesIn(kPausedTreeCases),
                         [](const ::testing::TestParamInfo<PausedTreeCase>& info) {
                             // Becomes part of the test's name, so it must be unique and made of
                             // letters, digits or underscores.
                             return std::string(info.param.name);
                         });

TEST_F(BaseDialogTest, ClickDebounceCountsFromTheLastAcceptedClickOnAMonotonicClock)
{
    ProbeDialog* dialog = ProbeDialog::create(&events);
    struct Click {
        double at;
        bool accepted;
    };
    // With a 0.25 s interval, refused clicks do not restart the wait: 1000.30 passes because it is
    // 0.30 after 1000.00, though only 0.06 after the refused 1000.24. Then 1000.54 is 0.24 after
    // 1000.30 and fails, while 1000.55 passes. At 990.00 the difference is negative and the click
    // counts; 990.10 is measured from there.
    const Click clicks[] = {
        {1000.00, true}, // the first click after construction
        {1000.10, false}, {1000.24, false}, {1000.30, true}, // 0.3 s after the last accepted one
        {1000.54, false}, {1000.55, true},  {990.00, true}, // a clock that went back does not block
        {990.10, false},
    };
    for (const Click& click : clicks) {
        SCOPED_TRACE(click.at);
        clock = click.at;
        EXPECT_EQ(dialog->debounce(0.25f), click.accepted);
    }
}

TEST(UiClock, DefaultClockIsMonotonic)
{
    // An empty source selects the built-in clock.
    qarn::ui::setUiClockSource({});
    const double a = qarn::ui::uiClockSeconds();
    const double b = qarn::ui::uiClockSeconds();
    EXPECT_GE(b, a);
    qarn::ui::setUiClockSource([] { return 5.0; });
    EXPECT_EQ(qarn::ui::uiClockSeconds(), 5.0);
    // The source is shared by the whole program, so the fixed one must not stay behind for later
    // tests.
    qarn::ui::setUiClockSource({});
    // The built-in clock goes on from where it was and does not start over.
    EXPECT_GE(qarn::ui::uiClockSeconds(), b);
}
