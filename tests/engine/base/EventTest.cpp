/*
 * Checks who receives an event and in which order, for touch, keyboard, mouse, custom and text
 * input. The fixture keeps a scene running; tests attach listeners to nodes in it or give them a
 * fixed priority, send input through the harness or the dispatcher, and compare the log of calls.
 * Scene-graph listeners are served front to back, in reverse visit order, so the order of adding
 * nodes and their z values decide the expected lists. There is no hit test: nodes without a size
 * still receive touches and mouse events away from their position.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "cocos2d.h"
#include "testing/EngineHarness.h"

using namespace cocos2d;

namespace {

class Events : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The step makes the scene the running one; until then its nodes are not running and their
        // listeners would be skipped.
        scene = Scene::create();
        h.runScene(scene);
        h.step();
        dispatcher = Director::getInstance()->getEventDispatcher();
    }

    // A node with a one-by-one listener that logs "<name>:<phase>".
    Node* touchNode(const std::string& name, bool claim, bool swallow, Node* parent = nullptr, int z = 0)
    {
        auto* n = Node::create();
        n->setName(name);
        (parent ? parent : scene)->addChild(n, z);
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // The return value decides on claiming: only a listener that claims the touch at began
        // gets its later phases. The name is copied, as the listener outlives this call.
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log.push_back(name + ":began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + ":cancelled"); };
        dispatcher->addEventListenerWithSceneGraphPriority(l, n);
        return n;
    }

    cocos2d::testing::EngineHarness h;
    Scene* scene = nullptr;
    EventDispatcher* dispatcher = nullptr;
    std::vector<std::string> log;
};

} // namespace

TEST_F(Events, TopMostClaimsAndSwallows)
{
    struct Row {
        const char* name;
        bool topClaims, topSwallows;
        std::vector<std::string> expected;
    };
    // Bottom claims in every row. Swallowing takes effect only together with a claim: in the last
    // row top swallows but refuses, so bottom gets the touch and top hears no end.
    const Row rows[] = {
        {"claim + swallow stops lower", true, true, {"top:began", "top:ended"}},
        {"claim without swallow passes on", true, false, {"top:began", "bottom:began", "top:ended", "bottom:ended"}},
        {"refused passes on", false, true, {"top:began", "bottom:began", "bottom:ended"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Removing the nodes also drops their listeners, so the rows do not mix.
        scene->removeAllChildren();
        log.clear();
        touchNode("bottom", true, true);
        touchNode("top", row.topClaims, row.topSwallows); // later in visit order
        h.tap(Vec2(10, 10));
        EXPECT_EQ(log, row.expected);
    }
}

TEST_F(Events, OrderUsesGlobalZThenVisitOrder)
{
    auto* high = touchNode("globalz", false, false);
    // Added first and so visited first, this node would be served last; the global value puts it
    // ahead of the others.
    high->setGlobalZOrder(1000004);
    auto* parent = touchNode("parent", false, false);
    touchNode("behind", false, false, parent, -1);
    touchNode("front", false, false, parent, 3);
    touchNode("last", false, false);
    h.tap(Vec2(1, 1));
    // The visit order is behind (-1), parent, front (3), last, and touches run through it
    // backwards. All listeners refuse, so every one is asked.
    EXPECT_EQ(log,
              (std::vector<std::string>{"globalz:began", "last:began", "front:began", "parent:began", "behind:began"}));
}

TEST_F(Events, FixedPrioritiesAroundSceneGraph)
{
    std::vector<std::string> order;
    auto make = [&](const std::string& name) {
        auto* l = EventListenerKeyboard::create();
        l->onKeyReleased = [&order, name](EventKeyboard::KeyCode, Event*) { order.push_back(name); };
        return l;
    };
    auto* n = Node::create();
    scene->addChild(n);
    dispatcher->addEventListenerWithFixedPriority(make("fixed+5"), 5);
    dispatcher->addEventListenerWithSceneGraphPriority(make("graph"), n);
    dispatcher->addEventListenerWithFixedPriority(make("fixed-1"), -1);
    dispatcher->addEventListenerWithFixedPriority(make("fixed+1"), 1);
    // Negative priorities run before the scene graph and positive ones after it in rising order,
    // whatever the order of adding.
    h.keyReleased(EventKeyboard::KeyCode::KEY_BACK);
    EXPECT_EQ(order, (std::vector<std::string>{"fixed-1", "graph", "fixed+1", "fixed+5"}));
}

TEST_F(Events, NotRunningPausedAndDisabledListenersAreSkipped)
{
    auto* detached = Node::create();
    detached->retain();
    int calls = 0;
    auto* l1 = EventListenerCustom::create("ping", [&](EventCustom*) { ++calls; });
    dispatcher->addEventListenerWithSceneGraphPriority(l1, detached);
    dispatcher->dispatchCustomEvent("ping");
    // The listener is registered but its node is not running. Adding the node to the scene is
    // enough to wake it, with no second registration.
    EXPECT_EQ(calls, 0);
    scene->addChild(detached);
    dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(calls, 1);
    detached->pause();
    dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(calls, 1);
    detached->resume();
    l1->setEnabled(false);
    dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(calls, 1);
    l1->setEnabled(true);
    // An event sent while the dispatcher is off is lost, not kept: after switching on again the
    // count is still 1.
    dispatcher->setEnabled(false);
    dispatcher->dispatchCustomEvent("ping");
    dispatcher->setEnabled(true);
    EXPECT_EQ(calls, 1);
    detached->setVisible(false); // visibility is not checked
    dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(calls, 2);
    detached->removeFromParent();
    detached->release();
    dispatcher->dispatchCustomEvent("ping"); // listener went with its node
    EXPECT_EQ(calls, 2);
}

TEST_F(Events, ListenersChangedDuringDispatch)
{
    std::vector<std::string> order;
    // Declared first because the lambda needs the pointer that the call below returns; it is
    // captured by reference, so the value is there by the time of the dispatch.
    EventListenerCustom* self = nullptr;
    self = dispatcher->addCustomEventListener("after", [&](EventCustom*) {
        order.push_back("self");
        dispatcher->removeEventListener(self);
        dispatcher->addCustomEventListener("after", [&](EventCustom*) { order.push_back("added"); });
    });
    dispatcher->addCustomEventListener("after", [&](EventCustom*) { order.push_back("second"); });
    dispatcher->dispatchCustomEvent("after");
    // The removal does not make the loop skip "second", and the listener added on the way waits
    // for the next dispatch.
    EXPECT_EQ(order, (std::vector<std::string>{"self", "second"}));
    order.clear();
    dispatcher->dispatchCustomEvent("after");
    EXPECT_EQ(order, (std::vector<std::string>{"second", "added"}));
}

TEST_F(Events, KeyboardBackEqualsEscapeAndStopPropagation)
{
    static_assert(static_cast<int>(EventKeyboard::KeyCode::KEY_BACK) == 6, "back key is code 6");
    static_assert(EventKeyboard::KeyCode::KEY_BACK == EventKeyboard::KeyCode::KEY_ESCAPE, "same key");
    std::vector<std::string> order;
    auto* dialog = Node::create();
    auto* popup = Node::create();
    scene->addChild(dialog);
    // The popup is a child in front of the dialog, so it is served first although its listener is
    // added second.
    dialog->addChild(popup, 200);
    auto add = [&](Node* n, const std::string& name, bool stop) {
        auto* l = EventListenerKeyboard::create();
        l->onKeyReleased = [&order, name, stop](EventKeyboard::KeyCode key, Event* e) {
            if (key != EventKeyboard::KeyCode::KEY_ESCAPE)
                return;
            order.push_back(name);
            if (stop)
                e->stopPropagation();
        };
        dispatcher->addEventListenerWithSceneGraphPriority(l, n);
    };
    add(dialog, "dialog", false);
    add(popup, "popup", true);
    h.keyReleased(EventKeyboard::KeyCode::KEY_BACK);
    EXPECT_EQ(order, (std::vector<std::string>{"popup"}));
}

TEST_F(Events, TouchLocationsAndMoves)
{
    std::vector<Vec2> seen;
    auto* n = Node::create();
    n->setPosition(100, 50);
    scene->addChild(n);
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t, Event*) {
        seen.push_back(n->convertTouchToNodeSpace(t));
        return true;
    };
    l->onTouchMoved = [&](Touch* t, Event*) { seen.push_back(t->getLocation()); };
    l->onTouchEnded = [&](Touch* t, Event*) { seen.push_back(t->getStartLocation()); };
    dispatcher->addEventListenerWithSceneGraphPriority(l, n);
    h.touchBegan(Vec2(110, 60), 3);
    h.touchMoved(Vec2(200, 300), 3);
    h.touchEnded(Vec2(200, 300), 3);
    ASSERT_EQ(seen.size(), 3u);
    // The node's position (100, 50) is taken off (110, 60). The start location further down stays
    // (110, 60) although the touch ended at (200, 300).
    EXPECT_EQ(seen[0], Vec2(10, 10));
    EXPECT_EQ(seen[1], Vec2(200, 300));
    EXPECT_EQ(seen[2], Vec2(110, 60));
}

TEST_F(Events, MouseEventsCarryButtonsAndPinnedScroll)
{
    std::vector<std::string> got;
    auto* l = EventListenerMouse::create();
    l->onMouseMove = [&](EventMouse* e) {
        got.push_back("move " + std::to_string(int(e->getCursorX())) + "," + std::to_string(int(e->getCursorY())));
    };
    l->onMouseDown = [&](EventMouse* e) {
        got.push_back(e->getMouseButton() == EventMouse::MouseButton::BUTTON_LEFT ? "down left" : "down other");
    };
    l->onMouseScroll = [&](EventMouse* e) { got.push_back("scroll " + std::to_string(int(e->getScrollY()))); };
    auto* n = Node::create();
    scene->addChild(n);
    dispatcher->addEventListenerWithSceneGraphPriority(l, n);
    h.mouseMove(Vec2(5, 600));
    h.mouseDown(Vec2(5, 600));
    h.mouseScroll(Vec2(5, 600), 0, -1);
    EXPECT_EQ(got, (std::vector<std::string>{"move 5,600", "down left", "scroll -1"}));
}

TEST_F(Events, TextReachesTheAttachedDelegate)
{
    struct Field : IMEDelegate {
        std::string text;
        bool canAttachWithIME() override { return true; }
        bool canDetachWithIME() override { return true; }
        void insertText(const char* t, size_t len) override { text.append(t, len); }
        void deleteBackward() override
        {
            // pop_back() on an empty string is undefined. One byte goes per call, which is one
            // character for the ASCII text used here.
            if (!text.empty())
                text.pop_back();
        }
    } field;
    // Text typed while no delegate is attached goes nowhere, and is not delivered later on
    // attaching either.
    h.insertText("ignored");
    EXPECT_TRUE(field.text.empty());
    EXPECT_TRUE(field.attachWithIME());
    EXPECT_TRUE(h.isKeyboardOpen());
    h.insertText("Xin chao");
    h.deleteBackward();
    h.deleteBackward();
    EXPECT_EQ(field.text, "Xin ch");
    EXPECT_TRUE(field.detachWithIME());
    EXPECT_FALSE(h.isKeyboardOpen());
}
