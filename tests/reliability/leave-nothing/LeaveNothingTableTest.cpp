// Every registered feature dialog and scene, opened and closed 100 times in one lobby, leaves the
// engine, the player data store and the gateway as it found them; and a reply that arrives after
// the close changes nothing and logs nothing.
#include <functional>
#include <string>
#include <vector>

#include "2d/CCActionInterval.h"
#include "RegisteredFeatureWalk.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerTouch.h"
#include "core/PlayerDataStore.h"
#include "lobby/LobbyScene.h"
#include "network/realtime/GameRealtimeService.h"
#include "testing/Census.h"
#include "testing/LogCapture.h"

namespace {

using qarn::test::FeatureKey;

constexpr int kOpenings = 100;

// What has to match before and after the openings: the engine's own counts, and two places outside
// it where a closed dialog can still be known, the store's listeners and the gateway's queue. A
// new field must join operator== too, or a change in it goes unnoticed.
struct Counts {
    cocos2d::testing::EngineCounts engine;
    size_t storeListeners = 0;
    size_t queuedCalls = 0;
    bool callInFlight = false;

    bool operator==(const Counts& o) const
    {
        return engine == o.engine && storeListeners == o.storeListeners && queuedCalls == o.queuedCalls &&
               callInFlight == o.callInFlight;
    }
};

// EXPECT_EQ prints both sides through this, so a failed row shows which count moved.
std::ostream& operator<<(std::ostream& out, const Counts& c)
{
    return out << c.engine << ", store listeners " << c.storeListeners << ", queued calls " << c.queuedCalls
               << (c.callInFlight ? ", a call in flight" : "");
}

class LeaveNothingTable : public qarn::test::RegisteredFeatureTest {
protected:
    void SetUp() override
    {
        RegisteredFeatureTest::SetUp();
        // An ASSERT inside the base's SetUp ends only that function, so its failure has to be
        // looked for here before the harness is used.
        if (HasFatalFailure())
            return;
        host = LobbyScene::createScene(signedIn);
        ASSERT_NE(host, nullptr);
        harness.runScene(host);
        frames(3);
        ASSERT_TRUE(settle());
    }
    void TearDown() override
    {
        qarn::network::GameRealtimeService::instance().leaveZone();
        RegisteredFeatureTest::TearDown();
    }

    Counts counts()
    {
        Counts c;
        c.engine = cocos2d::testing::Census::take(*harness.director());
        c.storeListeners = qarn::store::PlayerDataStore::instance().listenerCount();
        const auto& queue = qarn::network::GameApiClient::instance().requestQueue();
        c.queuedCalls = queue.waiting();
        c.callInFlight = queue.inFlight();
        return c;
    }

    // Once opened and closed, every request answered and every closing run out.
    void openAndClose(const FeatureKey& key)
    {
        // A key that opens nothing leaves nothing to close; the helper then returns without a
        // failure of its own.
        if (!open(key, signedIn))
            return;
        // Replies are let in while the dialog is still open. The late-reply test holds them back
        // instead and so cannot use this helper for its second opening.
        ASSERT_TRUE(settle());
        frames(1);
        close(key);
        ASSERT_TRUE(settle());
    }
    void quiet()
    {
        // 40 steps of 0.5 s run 20 s of engine time, so timers and actions shorter than that end
        // before anything is counted.
        for (int i = 0; i < 40; ++i)
            harness.step(0.5f);
        ASSERT_TRUE(settle());
    }
};

// The counts the table compares, each moved by one thing a closed dialog could leave behind.
TEST(LeaveNothingCounts, EachLeftoverMovesItsCount)
{
    struct Leftover {
        const char* name;
        std::function<void(cocos2d::Scene*, cocos2d::Node* detached)> leave;
        std::function<size_t(const cocos2d::testing::EngineCounts&)> count;
    };
    const std::vector<Leftover> leftovers = {
        {"a touch listener",
         [](cocos2d::Scene* scene, cocos2d::Node*) {
             auto* listener = cocos2d::EventListenerTouchOneByOne::create();
             listener->onTouchBegan = [](cocos2d::Touch*, cocos2d::Event*) { return true; };
             scene->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
         },
         [](const auto& c) { return c.listeners; }},
        {"a keyed timer",
         [](cocos2d::Scene* scene, cocos2d::Node*) { scene->schedule([](float) {}, 1.0f, "left"); },
         [](const auto& c) { return c.timers; }},
        {"a per-frame update", [](cocos2d::Scene* scene, cocos2d::Node*) { scene->scheduleUpdate(); },
         [](const auto& c) { return c.updates; }},
        {"an action on a node no longer in the tree",
         [](cocos2d::Scene*, cocos2d::Node* detached) {
             detached->runAction(cocos2d::DelayTime::create(5.0f));
         },
         [](const auto& c) { return c.actions; }},
        {"a node", [](cocos2d::Scene* scene, cocos2d::Node*) { scene->addChild(cocos2d::Node::create()); },
         [](const auto& c) { return c.nodes; }},
    };
    // Each leftover gets its own harness and scene, so the difference of exactly 1 comes from that
    // leftover and not from the one before it.
    for (const Leftover& leftover : leftovers) {
        cocos2d::testing::EngineHarness harness;
        auto* scene = cocos2d::Scene::create();
        harness.runScene(scene);
        harness.step();
        auto* detached = cocos2d::Node::create();
        // create() returns an autoreleased node and this one has no parent to keep it, so without
        // the retain it would be freed while the test still uses it.
        detached->retain();
        const cocos2d::testing::EngineCounts before = cocos2d::testing::Census::take(*harness.director());
        leftover.leave(scene, detached);
        harness.step();
        const cocos2d::testing::EngineCounts after = cocos2d::testing::Census::take(*harness.director());
        EXPECT_EQ(leftover.count(after), leftover.count(before) + 1) << leftover.name;
        EXPECT_NE(after, before) << leftover.name;
        // The action manager holds on to a node that has actions, and an action on a node that is
        // not running stays paused and never ends. It is stopped here so that the release below is
        // the last one.
        detached->stopAllActions();
        detached->release();
    }
    auto& store = qarn::store::PlayerDataStore::instance();
    const size_t listeners = store.listenerCount();
    int owner = 0;
    // The address of owner is the key that removes the listener again. The store is a singleton,
    // so the listener has to go before owner leaves scope.
    store.addListener(&owner, [](const qarn::store::PlayerDataStore&) {});
    EXPECT_EQ(store.listenerCount(), listeners + 1);
    store.removeListener(&owner);
    EXPECT_EQ(store.listenerCount(), listeners);
}

TEST_P(LeaveNothingTable, AHundredOpeningsLeaveTheCountsAsTheyWere)
{
    const FeatureKey key = GetParam();
    // The first opening fills what is meant to stay (the texture cache, the fonts' atlases).
    openAndClose(key);
    quiet();
    // The helpers assert inside themselves, which ends only the helper; without this line a failed
    // warm-up would become the baseline.
    ASSERT_FALSE(HasFatalFailure());
    const Counts before = counts();
    for (int i = 0; i < kOpenings && !HasFatalFailure(); ++i)
        openAndClose(key);
    quiet();
    EXPECT_EQ(counts(), before);
}

TEST_P(LeaveNothingTable, AReplyAfterTheCloseChangesNothingAndLogsNothing)
{
    const FeatureKey key = GetParam();
    openAndClose(key);
    quiet();
    ASSERT_FALSE(HasFatalFailure());
    const Counts before = counts();
    transport->holding = true;
    if (!open(key, signedIn))
        GTEST_SKIP() << "the factory made nothing";
    // Only frames are stepped here, with no settle(): the replies are held, so the dialog closes
    // with its requests unanswered.
    frames(2);
    close(key);
    ASSERT_FALSE(HasFatalFailure());
    transport->holding = false;
    RecordProperty("held", static_cast<int>(transport->held()));
    // The capture starts after the close and just before the replies are let go, so lines logged
    // by the opening or closing do not count.
    cocos2d::testing::LogCapture log;
    transport->release();
    quiet();
    EXPECT_EQ(counts(), before);
    for (const std::string& line : log.lines())
        ADD_FAILURE() << "logged after the close: " << line;
}

INSTANTIATE_TEST_SUITE_P(Registered, LeaveNothingTable, ::testing::ValuesIn(qarn::test::registeredFeatureKeys()),
                         qarn::test::featureKeyName);

} // namespace
