/*
 * Steps the engine frame by frame without a window and compares the order of what happens: scene
 * lifecycles, director events, renderer commands and application runs; the string helpers at the
 * end need no engine. Probe scenes write their lifecycle calls into a journal shared by a test's
 * scenes, so order across scenes can be compared. Scene changes and end() take effect when the
 * next frame runs, so several tests check once before stepping and again after it. Clearing the
 * journal between phases keeps each expected list to its own phase.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Probe.h"
#include "cocos2d.h"
#include "platform/CCGLViewHeadless.h"
#include "renderer/CCCustomCommand.h"
#include "renderer/CCGroupCommand.h"
#include "testing/ApplicationHooks.h"
#include "testing/EngineHarness.h"
#include "testing/LogCapture.h"

using namespace cocos2d;

TEST(Director, SceneStackChangesTakeEffectNextFrame)
{
    // Declared before the harness and so destroyed after it, since the scenes hold its address and
    // may still write to it while the harness goes down.
    std::vector<std::string> journal;
    cocos2d::testing::EngineHarness h;
    auto* lobby = ProbeScene::create("lobby", &journal);
    h.runScene(lobby);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), nullptr);
    h.step();
    EXPECT_EQ(Director::getInstance()->getRunningScene(), lobby);
    EXPECT_EQ(journal, (std::vector<std::string>{"lobby:onEnter", "lobby:onEnterTransitionDidFinish"}));

    journal.clear();
    auto* battle = ProbeScene::create("battle", &journal);
    Director::getInstance()->pushScene(battle);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), lobby);
    h.step();
    // The lobby exits but gets no cleanup, because pushing keeps it on the stack below the battle
    // scene.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"lobby:onExitTransitionDidStart", "lobby:onExit", "battle:onEnter",
                                        "battle:onEnterTransitionDidFinish"}));
    EXPECT_FALSE(lobby->isRunning());

    journal.clear();
    auto* result = ProbeScene::create("result", &journal);
    Director::getInstance()->replaceScene(result); // swaps only the top of the stack
    h.step();
    Director::getInstance()->popScene();
    h.step();
    EXPECT_EQ(Director::getInstance()->getRunningScene(), lobby);
    // Scenes that leave the stack for good are cleaned up right after onExit; the lobby, which was
    // only covered, simply enters again.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"battle:onExitTransitionDidStart", "battle:onExit", "battle:cleanup",
                                        "result:onEnter", "result:onEnterTransitionDidFinish",
                                        "result:onExitTransitionDidStart", "result:onExit", "result:cleanup",
                                        "lobby:onEnter", "lobby:onEnterTransitionDidFinish"}));
}

TEST(Director, TransitionFadeLifecycleOrder)
{
    struct Row {
        const char* name;
        bool push;
        std::vector<std::string> atStart, atEnd;
    };
    // The rows differ only in the last entry: a replaced scene is cleaned up, while a pushed-over
    // one stays on the stack and must not be.
    const Row rows[] = {
        {"replace",
         false,
         {"old:onExitTransitionDidStart", "new:onEnter"},
         {"old:onExit", "new:onEnterTransitionDidFinish", "old:cleanup"}},
        {"push",
         true,
         {"old:onExitTransitionDidStart", "new:onEnter"},
         {"old:onExit", "new:onEnterTransitionDidFinish"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> journal;
        cocos2d::testing::EngineHarness h;
        auto* oldScene = ProbeScene::create("old", &journal);
        h.runScene(oldScene);
        h.step();
        int touches = 0;
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [&](Touch*, Event*) {
            ++touches;
            return true;
        };
        // A fixed-priority listener belongs to no scene, so the zero count below shows that the
        // transition blocks input, not that a scene stopped listening.
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(l, -1);

        journal.clear();
        auto* newScene = ProbeScene::create("new", &journal);
        auto* fade = TransitionFade::create(0.3f, newScene, Color3B(7, 20, 40));
        if (row.push)
            Director::getInstance()->pushScene(fade);
        else
            Director::getInstance()->replaceScene(fade);
        h.step(0.05f);
        EXPECT_EQ(journal, row.atStart);
        EXPECT_EQ(Director::getInstance()->getRunningScene(), fade);
        h.tap(Vec2(5, 5));
        EXPECT_EQ(touches, 0) << "input is off during the transition";

        journal.clear();
        // Half a second is longer than the 0.3 second fade, so the transition is over and input is
        // back on afterwards.
        h.advance(0.5f, 0.05f);
        EXPECT_EQ(journal, row.atEnd);
        EXPECT_EQ(Director::getInstance()->getRunningScene(), newScene);
        h.tap(Vec2(5, 5));
        EXPECT_EQ(touches, 1);
        if (row.push) {
            journal.clear();
            Director::getInstance()->popScene();
            h.step();
            EXPECT_EQ(Director::getInstance()->getRunningScene(), oldScene);
            EXPECT_EQ(journal,
                      (std::vector<std::string>{"new:onExitTransitionDidStart", "new:onExit", "new:cleanup",
                                                "old:onEnter", "old:onEnterTransitionDidFinish"}));
        }
    }
}

TEST(Director, EndResetsInOrder)
{
    std::vector<std::string> journal;
    struct Target {
    } target;
    {
        cocos2d::testing::EngineHarness h;
        h.runScene(ProbeScene::create("scene", &journal));
        h.step();
        auto* scheduler = Director::getInstance()->getScheduler();
        // Retained, like the dispatcher below, so both can still be questioned after the director
        // has let go of them.
        scheduler->retain();
        scheduler->schedule([](float) {}, &target, 1, false, "service");
        auto* dispatcher = Director::getInstance()->getEventDispatcher();
        dispatcher->retain();
        // The listener records whether the callback is still scheduled at the moment of the event,
        // which shows on which side of the scheduler's clearing the event falls.
        dispatcher->addCustomEventListener(Director::EVENT_RESET, [&](EventCustom*) {
            journal.push_back(std::string("reset:scheduled=") +
                              (scheduler->isScheduled("service", &target) ? "yes" : "no"));
        });
        journal.clear();
        Director::getInstance()->end();
        EXPECT_TRUE(journal.empty()) << "end() acts on the next loop";
        h.endDirector();
        // The order is scene exit and cleanup, then the event, then the clearing, so a handler of
        // the event still finds its scheduled work. No onExitTransitionDidStart is sent here,
        // unlike in a scene change.
        EXPECT_EQ(journal, (std::vector<std::string>{"scene:onExit", "scene:cleanup", "reset:scheduled=yes"}));
        EXPECT_FALSE(scheduler->isScheduled("service", &target));
        EXPECT_FALSE(dispatcher->hasEventListener(Director::EVENT_RESET));
        scheduler->release();
        dispatcher->release();
    }
}

// What nothing cleaned up at the end still holds: a node running an action outside any scene (a
// transition's fade layer, a scene a transition was bringing in), and game-thread work posted
// after the last frame. Ending the director lets go of both, so neither keeps the director's
// scheduler and action manager alive.
TEST(Director, EndLetsGoOfRunningActionsAndPostedWork)
{
    struct Case {
        const char* name;
        bool postWork; // else: run an endless action on a node no scene holds
    };
    for (const Case& c : {Case{"running action", false}, Case{"posted work", true}}) {
        SCOPED_TRACE(c.name);
        // create() returns an autoreleased node. After the first step only the test's own
        // reference is left, so a count of 2 later means exactly one other holder.
        auto* held = Node::create();
        held->retain();
        {
            cocos2d::testing::EngineHarness h;
            h.runScene(Scene::create());
            h.step();
            if (c.postWork) {
                // This reference belongs to the shared pointer, whose deleter releases it. After
                // keep.reset() only the copy inside the queued function holds it, and since no
                // frame follows, the function is still pending when the director ends.
                held->retain();
                std::shared_ptr<Node> keep(held, [](Node* n) { n->release(); });
                Director::getInstance()->getScheduler()->performFunctionInCocosThread([keep] {});
                keep.reset();
                EXPECT_EQ(held->getReferenceCount(), 2u) << "the posted work holds the node";
            } else {
                // The node is in no scene, so no scene cleanup stops the endless action; it has to
                // go with the director.
                held->runAction(RepeatForever::create(RotateBy::create(1.0f, 90.0f)));
                h.step();
                EXPECT_EQ(held->getReferenceCount(), 2u) << "the action manager holds its target";
            }
            h.endDirector();
            EXPECT_EQ(held->getReferenceCount(), 1u);
        }
        held->release();
    }
}

TEST(Director, FrameEventsFireEveryFrame)
{
    cocos2d::testing::EngineHarness h;
    std::vector<std::string> order;
    auto* d = Director::getInstance()->getEventDispatcher();
    d->addCustomEventListener(Director::EVENT_AFTER_UPDATE, [&](EventCustom*) { order.push_back("update"); });
    d->addCustomEventListener(Director::EVENT_AFTER_DRAW, [&](EventCustom*) { order.push_back("draw"); });
    d->addCustomEventListener(Director::EVENT_BEFORE_SET_NEXT_SCENE, [&](EventCustom*) { order.push_back("next"); });
    // The first frame runs without a scene, so it has no "next" entry; in the second the scene is
    // set between update and draw.
    h.step();
    h.runScene(Scene::create());
    h.step();
    EXPECT_EQ(order, (std::vector<std::string>{"update", "draw", "update", "next", "draw"}));
}

TEST(Director, DesignResolutionVisibleAndSafeArea)
{
    struct Row {
        Size frame;
        Size win;
    };
    // The design height stays 660 and the width follows the frame: 2400 * 660 / 1080 = 1466.7,
    // given as 1467, and 1024 * 660 / 768 = 880.
    for (const Row& row : {Row{Size(1200, 660), Size(1200, 660)}, Row{Size(2400, 1080), Size(1467, 660)},
                           Row{Size(1024, 768), Size(880, 660)}}) {
        SCOPED_TRACE(row.frame.width);
        cocos2d::testing::EngineHarness h(row.frame);
        auto* d = Director::getInstance();
        EXPECT_EQ(d->getWinSize(), row.win);
        EXPECT_EQ(d->getVisibleSize(), row.win);
        EXPECT_EQ(d->getVisibleOrigin(), Vec2::ZERO);
        EXPECT_EQ(d->getSafeAreaRect(), Rect(Vec2::ZERO, row.win));
        h.setSafeAreaInsets(44, 30, 0, 21);
        // The insets are left, right, top and bottom in design units, whatever the frame's scale:
        // 44 + 30 = 74 comes off the width and 660 - 21 = 639 remains of the height. At 1467 wide,
        // 1393 remain.
        EXPECT_EQ(d->getSafeAreaRect(), Rect(44, 21, row.win.width - 74, 639));
        d->setAnimationInterval(1.0f / 30);
        EXPECT_FLOAT_EQ(d->getAnimationInterval(), 1.0f / 30);
    }
}

TEST(Renderer, GroupsDrawAsOneBlockAtTheirGlobalZ)
{
    cocos2d::testing::EngineHarness h;
    std::vector<std::string> drawn;
    auto* renderer = Director::getInstance()->getRenderer();
    CustomCommand a, b, c, inner1, inner2;
    GroupCommand group;
    auto setup = [&](CustomCommand& cmd, float z, const char* name) {
        cmd.init(z);
        cmd.func = [&drawn, name] { drawn.push_back(name); };
    };
    setup(a, 0, "a");
    setup(b, 5, "b");
    setup(c, 5, "c");
    // The inner values order commands inside the group only; -100 does not bring one ahead of "a",
    // because the whole group stands at 3.
    setup(inner1, -100, "inner-low");
    setup(inner2, 0, "inner-zero");
    group.init(3);
    // The order of adding decides only between equal values: b is drawn before c at 5, but after a
    // at 0, which is added later.
    renderer->addCommand(&b);
    renderer->addCommand(&group);
    renderer->pushGroup(group.getRenderQueueID());
    renderer->addCommand(&inner2);
    renderer->addCommand(&inner1);
    renderer->popGroup();
    renderer->addCommand(&a);
    renderer->addCommand(&c);
    renderer->render();
    EXPECT_EQ(drawn, (std::vector<std::string>{"a", "inner-low", "inner-zero", "b", "c"}));
    drawn.clear();
    renderer->render();
    EXPECT_TRUE(drawn.empty()) << "queues are emptied after a frame";
}

// A command goes to the queue of the group on top, also after new groups' queues have moved the
// others in memory; under a group that names no queue, it is dropped.
TEST(Renderer, CommandsGoToTheTopGroupsQueueWhereverTheQueuesMove)
{
    cocos2d::testing::EngineHarness h;
    std::vector<std::string> drawn;
    auto* renderer = Director::getInstance()->getRenderer();
    CustomCommand inner, after, lost;
    for (auto [cmd, name] : {std::pair{&inner, "inner"}, std::pair{&after, "after"}, std::pair{&lost, "lost"}}) {
        cmd->init(0);
        cmd->func = [&drawn, name = std::string(name)] { drawn.push_back(name); };
    }
    GroupCommand group;
    group.init(0);
    renderer->addCommand(&group);
    renderer->pushGroup(group.getRenderQueueID());
    std::vector<std::unique_ptr<GroupCommand>> more; // each new one makes a queue while it lives
    // The 64 queues are made while the first group is on top, so a remembered address of its queue
    // could be stale when inner is added.
    for (int i = 0; i < 64; ++i)
        more.push_back(std::make_unique<GroupCommand>());
    renderer->addCommand(&inner);
    renderer->popGroup();
    renderer->addCommand(&after);
    // The id 1048576 matches none of the groups made here; commands under it vanish without a
    // failure, and the pop is still needed to get back to the former queue.
    renderer->pushGroup(1 << 20);
    renderer->addCommand(&lost);
    renderer->popGroup();
    renderer->render();
    EXPECT_EQ(drawn, (std::vector<std::string>{"inner", "after"}));
}

TEST(Application, OpenURLGoesThroughTheHook)
{
    struct App : Application {
        bool applicationDidFinishLaunching() override { return false; }
        void applicationDidEnterBackground() override { }
        void applicationWillEnterForeground() override { }
    } app;
    std::vector<std::string> opened;
    cocos2d::testing::setOpenURLHook([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    EXPECT_TRUE(Application::getInstance()->openURL("https://example.org/qr.png"));
    // The hook captures a local by reference, so it is removed before that local goes away.
    cocos2d::testing::setOpenURLHook(nullptr);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/qr.png"}));
    cocos2d::testing::LogCapture logs;
    EXPECT_FALSE(app.openURL("--help"));
    EXPECT_TRUE(logs.contains("refusing"));
    EXPECT_EQ(app.run(), 1) << "a failed launch ends the run";
    EXPECT_EQ(Device::getDPI(), 160);
}

TEST(Application, RunEndsOnceWhenTheDirectorEndsItself)
{
    // A scene that ends the director on its second frame: the run returns after one reset, without
    // touching the director that the reset destroyed.
    struct App : Application {
        int resets = 0;
        bool applicationDidFinishLaunching() override
        {
            Director* director = Director::getInstance();
            // No harness is used here: run() itself drives the frames, so the app has to supply
            // the view and the first scene.
            director->setOpenGLView(GLViewHeadless::create("run"));
            director->getEventDispatcher()->addCustomEventListener(Director::EVENT_RESET,
                                                                   [this](EventCustom*) { ++resets; });
            Scene* scene = Scene::create();
            // end() does not reset at once; that follows on the next pass of the loop, after which
            // run() returns 0, not the 1 of a failed launch.
            scene->scheduleOnce([](float) { Director::getInstance()->end(); }, 0.0f, "end");
            director->runWithScene(scene);
            return true;
        }
        void applicationDidEnterBackground() override { }
        void applicationWillEnterForeground() override { }
    } app;
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(app.resets, 1);
}

TEST(StringUtils, FormatAndUtf8)
{
    // 2.25 is exact in binary, and the tie rounds to the even digit, giving 2.2 and not 2.3.
    EXPECT_EQ(StringUtils::format("%d %s %02lld %% %.1f %u", -3, "x", 7LL, 2.25, 9u), "-3 x 07 % 2.2 9");
    std::u32string wide;
    ASSERT_TRUE(StringUtils::UTF8ToUTF32("Việt🐉", wide));
    EXPECT_EQ(wide, U"Việt🐉");
    std::string back;
    ASSERT_TRUE(StringUtils::UTF32ToUTF8(wide, back));
    EXPECT_EQ(back, "Việt🐉");
    // Code points are counted, not bytes: the five characters take 1 + 1 + 3 + 1 + 4 = 10 bytes.
    EXPECT_EQ(StringUtils::getCharacterCountInUTF8String("Việt🐉"), 5);
    struct Bad {
        const char* name;
        std::string bytes;
    };
    // E1 BB is the start of a three-byte character, C0 AF spells "/" in two bytes instead of one,
    // and ED A0 80 encodes D800, a surrogate that UTF-8 does not allow.
    for (const Bad& bad : {Bad{"truncated", "\xE1\xBB"}, Bad{"overlong", "\xC0\xAF"}, Bad{"surrogate", "\xED\xA0\x80"},
                           Bad{"stray continuation", "a\x80"}}) {
        SCOPED_TRACE(bad.name);
        // The output must stay as it was on failure; "a" followed by 80 checks that even a valid
        // first character is not written.
        std::u32string out = U"keep";
        EXPECT_FALSE(StringUtils::UTF8ToUTF32(bad.bytes, out));
        EXPECT_EQ(out, U"keep");
        EXPECT_EQ(StringUtils::getCharacterCountInUTF8String(bad.bytes), -1);
    }
    std::string untouched = "same";
    EXPECT_FALSE(StringUtils::UTF32ToUTF8(std::u32string(1, char32_t(0x110000)), untouched));
    EXPECT_EQ(untouched, "same");
    EXPECT_GT(utils::getTimeInMilliseconds(), 1.6e12);
}
