/*
 * Drives cocos2d menus with simulated touches and checks which image shows, which callback runs
 * and who receives the touch. The fixture puts a scene on an engine harness and steps it once;
 * addItem then hangs a menu with one item in that scene. Callbacks and a rival touch listener
 * write to one shared log, so a test reads the outcome and its order from there. The geometry is
 * fixed around an item centred at (300,200), and the touch points are chosen against that.
 */
#include <gtest/gtest.h>

#include "cocos2d.h"
#include "testing/EngineHarness.h"

using namespace cocos2d;

namespace {

// Images are plain sized nodes: the menu logic only needs their size and visibility.
Node* image(float w, float h)
{
    // The node is autoreleased, so it has to get a parent before the pool is next drained, or the
    // pointer dangles.
    auto* n = Node::create();
    n->setContentSize(Size(w, h));
    return n;
}

// The node pointers do not own anything; they hold as long as the scene graph keeps the nodes. The
// log is declared before the harness and so destroyed after it, which lets a callback run during
// engine teardown still find the log.
class Menus : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene = Scene::create();
        // The step lets the scene take over before a test adds nodes, since touch listeners bound
        // to nodes outside the running scene stay paused.
        h.runScene(scene);
        h.step();
    }

    // A 100x60 item centred at (300,200), in a menu at (0,0).
    MenuItemSprite* addItem(Node* parent = nullptr, const std::string& name = "item")
    {
        // Each call overwrites the fixture's image and menu pointers, so they refer to the latest
        // item.
        normal = image(100, 60);
        selected = image(100, 60);
        auto* item =
            MenuItemSprite::create(normal, selected, [this, name](Ref*) { log.push_back(name + ":activate"); });
        // With the centred anchor the item covers x 250 to 350 and y 170 to 230.
        item->setPosition(300, 200);
        menu = Menu::create(item, nullptr);
        // A menu starts at the window centre; left there at (600,330), the item would end up at
        // (900,530) and the touches would miss it.
        menu->setPosition(Vec2::ZERO);
        (parent ? parent : scene)->addChild(menu, 4);
        return item;
    }

    std::vector<std::string> log;
    cocos2d::testing::EngineHarness h;
    Scene* scene = nullptr;
    Menu* menu = nullptr;
    Node* normal = nullptr;
    Node* selected = nullptr;
};

} // namespace

TEST_F(Menus, CreatedAtTheWindowCentreIgnoringAnchor)
{
    auto* m = Menu::create();
    EXPECT_EQ(m->getPosition(), Vec2(600, 330));
    EXPECT_TRUE(m->isIgnoreAnchorPointForPosition());
    EXPECT_TRUE(m->isCascadeOpacityEnabled());
    auto* item = MenuItem::create();
    EXPECT_EQ(item->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(item->isCascadeColorEnabled());
}

TEST_F(Menus, SelectedImageWhilePressedAndCallbackOnReleaseInside)
{
    auto* item = addItem();
    EXPECT_EQ(item->getContentSize(), Size(100, 60));
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(selected->isVisible());

    // 40 right and 20 above the centre, within the half size of 50 by 30. The press swaps the
    // images, but the log has to stay empty until the release.
    h.touchBegan(Vec2(340, 220));
    EXPECT_TRUE(item->isSelected());
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(selected->isVisible());
    EXPECT_TRUE(log.empty());
    h.touchMoved(Vec2(345, 225));
    h.touchEnded(Vec2(345, 225));
    EXPECT_EQ(log, std::vector<std::string>{"item:activate"});
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(selected->isVisible());
}

TEST_F(Menus, LeavingTheItemCancelsAndComingBackReselects)
{
    auto* item = addItem();
    h.touchBegan(Vec2(300, 200));
    // x 500 is past the item's right edge at 350, so the selection goes while the finger is still
    // down.
    h.touchMoved(Vec2(500, 200));
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(normal->isVisible());
    h.touchEnded(Vec2(500, 200));
    EXPECT_TRUE(log.empty());

    // The same way out, but the finger returns before lifting: the item is selected again and the
    // release counts.
    h.touchBegan(Vec2(300, 200));
    h.touchMoved(Vec2(500, 200));
    h.touchMoved(Vec2(310, 205));
    EXPECT_TRUE(item->isSelected());
    h.touchEnded(Vec2(310, 205));
    EXPECT_EQ(log, std::vector<std::string>{"item:activate"});

    // A touch that starts outside every item is not taken at all.
    h.touchBegan(Vec2(600, 600));
    h.touchMoved(Vec2(300, 200));
    h.touchEnded(Vec2(300, 200));
    // Still the single entry from the touch before, although this one ended on the item's centre.
    EXPECT_EQ(log.size(), 1u);
}

// What a full-screen swallowing listener under the menu (z 0) receives for a tap on the item.
TEST_F(Menus, SwallowsOnlyWhenAnEnabledVisibleItemIsHit)
{
    struct Row {
        const char* name;
        std::function<void(Menu*, MenuItem*, Node*)> setup;
        bool activates;
    };
    const Row rows[] = {
        {"plain", [](Menu*, MenuItem*, Node*) {}, true},
        {"disabled item", [](Menu*, MenuItem* i, Node*) { i->setEnabled(false); }, false},
        {"hidden item", [](Menu*, MenuItem* i, Node*) { i->setVisible(false); }, false},
        {"disabled menu", [](Menu* m, MenuItem*, Node*) { m->setEnabled(false); }, false},
        {"hidden menu", [](Menu* m, MenuItem*, Node*) { m->setVisible(false); }, false},
        {"hidden ancestor", [](Menu*, MenuItem*, Node* p) { p->setVisible(false); }, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Removing the children also removes the previous row's menu and the listener bound to its
        // dim node, so rows do not affect one another.
        scene->removeAllChildren();
        log.clear();
        auto* dim = Node::create();
        scene->addChild(dim, 0);
        auto* blocker = EventListenerTouchOneByOne::create();
        blocker->setSwallowTouches(true);
        blocker->onTouchBegan = [this](Touch*, Event*) {
            log.push_back("blocker");
            return true;
        };
        // Listeners with scene graph priority are asked from the topmost node down. The panel at z
        // 4 is therefore asked before the dim node at z 0, and the blocker hears of the touch only
        // if the menu declines it.
        scene->getEventDispatcher()->addEventListenerWithSceneGraphPriority(blocker, dim);
        auto* panel = Node::create();
        scene->addChild(panel, 4);
        auto* item = addItem(panel);
        row.setup(menu, item, panel);
        // Comparing the whole log shows that exactly one side got the tap: an item that activated
        // without swallowing would leave "blocker" in the log too.
        h.tap(Vec2(300, 200));
        if (row.activates)
            EXPECT_EQ(log, std::vector<std::string>{"item:activate"});
        else
            EXPECT_EQ(log, std::vector<std::string>{"blocker"});
    }
}

TEST_F(Menus, DisabledImageOrNormalWhenDisabled)
{
    auto* n = image(50, 50);
    auto* s = image(50, 50);
    auto* d = image(50, 50);
    auto* withDisabled = MenuItemSprite::create(n, s, d);
    withDisabled->setEnabled(false);
    EXPECT_FALSE(n->isVisible());
    EXPECT_TRUE(d->isVisible());
    withDisabled->setEnabled(true);
    EXPECT_TRUE(n->isVisible());
    EXPECT_FALSE(d->isVisible());

    auto* n2 = image(50, 50);
    auto* s2 = image(50, 50);
    auto* without = MenuItemSprite::create(n2, s2);
    // Without a disabled image the normal one has to stay, or the item would vanish when disabled.
    without->setEnabled(false);
    EXPECT_TRUE(n2->isVisible());
    EXPECT_FALSE(s2->isVisible());

    // Swapping the normal image resizes the item and drops the old image.
    auto* bigger = image(80, 40);
    // The item lets go of the old image here. It can still be read below because no frame has
    // drained the autorelease pool since it was created; do not put a step in between.
    without->setNormalImage(bigger);
    EXPECT_EQ(without->getContentSize(), Size(80, 40));
    EXPECT_EQ(n2->getParent(), nullptr);
    EXPECT_EQ(without->getNormalImage(), bigger);
}

TEST_F(Menus, SetCallbackReplacesAndCallbackMayRemoveTheMenu)
{
    auto* item = addItem();
    item->setCallback([this](Ref* sender) {
        log.push_back("replaced");
        // The sender is the item and its parent the menu, so the menu is removed while it is still
        // handling the touch and must survive until the callback returns.
        static_cast<Node*>(sender)->getParent()->removeFromParent();
    });
    h.tap(Vec2(300, 200));
    EXPECT_EQ(log, std::vector<std::string>{"replaced"});
    EXPECT_EQ(scene->getChildrenCount(), 0);
    // Runs a frame after the removal, so something still pointing at the menu would show up. The
    // fixture's menu and image pointers must not be used from here on.
    h.step();
}

TEST_F(Menus, LabelItemZoomsWhilePressedAndGreysWhenDisabled)
{
    auto* label = image(120, 30);
    label->setColor(Color3B(200, 10, 10));
    auto* item = MenuItemLabel::create(label, [this](Ref*) { log.push_back("label"); });
    item->setPosition(300, 200);
    auto* m = Menu::create(item, nullptr);
    m->setPosition(Vec2::ZERO);
    scene->addChild(m);
    EXPECT_EQ(item->getContentSize(), Size(120, 30));

    h.touchBegan(Vec2(300, 200));
    // Long enough for the zoom to reach its full size, so the check does not catch it halfway.
    h.advance(0.2f);
    EXPECT_FLOAT_EQ(item->getScale(), 1.2f);
    h.touchEnded(Vec2(300, 200));
    // The scale is back with no frame run since the release, so it is reset at once and not
    // animated.
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f);
    EXPECT_EQ(log, std::vector<std::string>{"label"});

    item->setEnabled(false);
    EXPECT_EQ(label->getColor(), Color3B(126, 126, 126));
    item->setEnabled(true);
    // The item must remember the label's own colour when it is disabled, as enabling restores it
    // rather than plain white.
    EXPECT_EQ(label->getColor(), Color3B(200, 10, 10));
}
