// Every registered feature dialog and scene, opened and closed 100 times in one lobby, leaves the
// engine, the player data store and the gateway as it found them; and a reply that arrives after
// the close changes nothing and logs nothing.
#include <string>
#include <vector>

#include "RegisteredFeatureWalk.h"
#include "core/PlayerDataStore.h"
#include "lobby/LobbyScene.h"
#include "network/realtime/GameRealtimeService.h"
#include "testing/Census.h"
#include "testing/LogCapture.h"

namespace {

using qarn::test::FeatureKey;

constexpr int kOpenings = 100;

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
        if (!open(key, signedIn))
            return;
        ASSERT_TRUE(settle());
        frames(2);
        close(key);
        ASSERT_TRUE(settle());
    }
    void quiet()
    {
        for (int i = 0; i < 40; ++i)
            harness.step(0.5f);
        ASSERT_TRUE(settle());
    }
};

TEST_P(LeaveNothingTable, AHundredOpeningsLeaveTheCountsAsTheyWere)
{
    const FeatureKey key = GetParam();
    // The first opening fills what is meant to stay (the texture cache, the fonts' atlases).
    openAndClose(key);
    quiet();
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
    frames(2);
    close(key);
    ASSERT_FALSE(HasFatalFailure());
    transport->holding = false;
    RecordProperty("held", static_cast<int>(transport->held()));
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
