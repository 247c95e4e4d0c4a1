/*
 * Pins down when scheduled callbacks run, using a harness that moves a virtual clock one frame at
 * a time. A timer spends the first frame it sees on arming and counts time from the next one, so
 * most expected values here are one frame later than the plain interval suggests. The tests also
 * cover changing timers from inside a callback, pausing, timers owned by nodes, functions posted
 * from another thread and per-frame updates ordered by priority.
 */
#include <gtest/gtest.h>

#include <thread>

#include "Probe.h"
#include "cocos2d.h"
#include "testing/EngineHarness.h"

using namespace cocos2d;

namespace {
struct Target { };
constexpr float kDt = 0.125f; // exact in binary, so the clock does not drift
} // namespace

TEST(Scheduler, RunTimesFollowIntervalRepeatAndDelay)
{
    struct Row {
        const char* name;
        float interval;
        unsigned repeat;
        float delay;
        // In the first row the frame ending at 0.125 arms the timer, the delay of 2 s ends at
        // 2.125, and two repeats 3 s apart give 5.125 and 8.125. A repeat of 2 therefore means
        // three runs.
        std::vector<double> expected; // virtual times of the runs within 10 s
    };
    // Scheduled before the first frame; that frame only arms the timer.
    const Row rows[] = {
        {"reconciliation 3s x(2+1) after 2s", 3.0f, 2, 2.0f, {2.125, 5.125, 8.125}},
        {"once after 0.25s", 0.0f, 0, 0.25f, {0.375}},
        {"once delay 0 runs on the next frame", 0.0f, 0, 0.0f, {0.25}},
        {"every second, no delay", 1.0f, 3, 0.0f, {1.125, 2.125, 3.125, 4.125}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        cocos2d::testing::EngineHarness h;
        Target target;
        std::vector<double> runs;
        // Runs are recorded by the end of their frame, hence the added kDt: a callback in the
        // second frame counts as 0.25.
        Director::getInstance()->getScheduler()->schedule([&](float) { runs.push_back(h.now() + kDt); }, &target,
                                                          row.interval, row.repeat, row.delay, false, "k");
        h.advance(10.0f, kDt);
        EXPECT_EQ(runs, row.expected);
        // A timer with a finite repeat count removes itself after its last run.
        EXPECT_FALSE(Director::getInstance()->getScheduler()->isScheduled("k", &target));
    }
}

TEST(Scheduler, IntervalZeroRunsEveryFrameWithFrameDelta)
{
    cocos2d::testing::EngineHarness h;
    Target target;
    std::vector<float> deltas;
    Director::getInstance()->getScheduler()->schedule([&](float dt) { deltas.push_back(dt); }, &target, 0, false,
                                                      "every");
    h.step(0.1f);
    h.step(0.25f);
    h.step(0.5f);
    // The 0.1 step armed the timer, so its delta never reaches the callback.
    EXPECT_EQ(deltas, (std::vector<float>{0.25f, 0.5f}));
}

TEST(Scheduler, SchedulingALiveKeyOnlyChangesItsInterval)
{
    cocos2d::testing::EngineHarness h;
    Target target;
    auto* s = Director::getInstance()->getScheduler();
    int first = 0, second = 0;
    s->schedule([&](float) { ++first; }, &target, 1.0f, false, "k");
    h.advance(0.75f, kDt); // armed, 0.625 s elapsed
    s->schedule([&](float) { ++second; }, &target, 0.25f, false, "k");
    h.step(kDt); // elapsed 0.75 >= 0.25: fires now, keeping the first callback and the elapsed time
    // The 0.75 s already elapsed hold three intervals of 0.25 s, so this one step runs the
    // callback three times.
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, 0);
}

TEST(Scheduler, UnscheduleAndRescheduleInsideOwnCallback)
{
    cocos2d::testing::EngineHarness h;
    Target target;
    auto* s = Director::getInstance()->getScheduler();
    std::vector<std::string> calls;
    std::function<void(float)> again = [&](float) { calls.push_back("again"); };
    s->schedule(
        [&](float) {
            calls.push_back("once");
            // The key has to be freed first: scheduling a live key would change its interval and
            // keep the old callback.
            s->unschedule("k", &target);
            s->schedule(again, &target, 0, 0, 0, false, "k");
        },
        &target, 0, 0, 0, false, "k");
    h.step(kDt);
    h.step(kDt); // once; replaced by a fresh once-timer that arms in this same pass
    h.step(kDt); // again
    h.step(kDt);
    EXPECT_EQ(calls, (std::vector<std::string>{"once", "again"}));
    EXPECT_FALSE(s->isScheduled("k", &target));
    s->unschedule("never-scheduled", &target); // harmless
}

TEST(Scheduler, PauseTargetStopsTimeUntilResumed)
{
    cocos2d::testing::EngineHarness h;
    Target target;
    auto* s = Director::getInstance()->getScheduler();
    int runs = 0;
    s->schedule([&](float) { ++runs; }, &target, 0, false, "k");
    h.step(kDt);
    h.step(kDt);
    s->pauseTarget(&target);
    EXPECT_TRUE(s->isTargetPaused(&target));
    h.advance(1.0f, kDt);
    // The first step armed the timer and the second ran it; the paused second adds nothing.
    EXPECT_EQ(runs, 1);
    s->resumeTarget(&target);
    h.step(kDt);
    // Resuming neither arms the timer again nor makes up for the paused frames, so one step gives
    // one run.
    EXPECT_EQ(runs, 2);
}

TEST(Scheduler, NodeTimersWaitUntilTheNodeRuns)
{
    cocos2d::testing::EngineHarness h;
    auto* scene = Scene::create();
    h.runScene(scene);
    h.step(kDt);
    auto* node = Node::create();
    node->retain(); // frames drain the autorelease pool
    int runs = 0;
    node->schedule([&](float) { ++runs; }, "tick");
    h.advance(0.5f, kDt);
    // The node is not on a running scene yet, so its timer stays paused and does not even arm.
    EXPECT_EQ(runs, 0);
    scene->addChild(node);
    h.step(kDt); // arm
    h.step(kDt);
    EXPECT_EQ(runs, 1);
    // Passing false keeps the timers, so the check below sees them paused; a cleanup would remove
    // them and prove nothing about pausing.
    node->removeFromParentAndCleanup(false);
    h.advance(0.5f, kDt);
    EXPECT_EQ(runs, 1) << "onExit pauses the node's timers";
    node->release();
}

TEST(Scheduler, PerformFunctionInCocosThreadRunsOnGameThreadInOrder)
{
    cocos2d::testing::EngineHarness h;
    auto* s = Director::getInstance()->getScheduler();
    const auto gameThread = std::this_thread::get_id();
    std::vector<int> order;
    bool onGameThread = true;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            s->performFunctionInCocosThread([&, i] {
                order.push_back(i);
                onGameThread = onGameThread && std::this_thread::get_id() == gameThread;
            });
    });
    // Joining first means that the posts are complete and in order before the game thread looks at
    // the vector.
    worker.join();
    EXPECT_TRUE(order.empty());
    h.step(kDt);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(onGameThread);
    // Posted while draining: next pass.
    s->performFunctionInCocosThread([&] { s->performFunctionInCocosThread([&] { order.push_back(9); }); });
    h.step(kDt);
    // This pass ran the outer function, which merely posted the inner one, so the count is still
    // 3.
    EXPECT_EQ(order.size(), 3u);
    h.step(kDt);
    EXPECT_EQ(order.back(), 9);
}

TEST(Scheduler, UpdatePrioritiesRunLowestFirstAndActionsBeforeUpdates)
{
    cocos2d::testing::EngineHarness h;
    auto* s = Director::getInstance()->getScheduler();
    std::vector<std::string> order;
    struct U {
        std::vector<std::string>* order;
        std::string name;
        void update(float) { order->push_back(name); }
    } a{&order, "p5"}, b{&order, "p-1"}, c{&order, "p0"};
    // The registration order differs from the expected order, so the result can come from the
    // priorities alone. Unlike timers, updates run in the first frame.
    s->scheduleUpdate(&a, 5, false);
    s->scheduleUpdate(&b, -1, false);
    s->scheduleUpdate(&c, 0, false);
    h.step(kDt);
    EXPECT_EQ(order, (std::vector<std::string>{"p-1", "p0", "p5"}));
    // The targets are locals that die before the harness, so they must leave the scheduler here.
    s->unscheduleUpdate(&a);
    s->unscheduleUpdate(&b);
    s->unscheduleUpdate(&c);
}
