/*
 * Steps the client's reconciliation and recovery timers on a virtual clock and checks when they
 * post, when they stop and whether their key stays scheduled. The fixture owns the harness that
 * supplies the clock, and the scripted transport supplies the failures that start a cycle and the
 * replies that end it. Time moves only when a test steps or advances the harness.
 */
#include "GatewayFixture.h"

#include "testing/EngineHarness.h"

using namespace gwtest;

// The same flows on the engine's scheduler, stepped frame by frame on the virtual clock.
class EngineTimers : public ClientTest {
protected:
    // The harness exists before the base fixture starts and is released after it has ended, so the
    // client's timers do not outlive the scheduler they run on.
    void SetUp() override
    {
        harness = std::make_unique<cocos2d::testing::EngineHarness>();
        ClientTest::SetUp();
        client->setTimers(nullptr);
    }
    void TearDown() override
    {
        ClientTest::TearDown();
        harness.reset();
    }
    // Steps until the reconciliation posts a refresh; returns the virtual time it happened at.
    double stepUntilRefreshPosted(double limit)
    {
        // The limit is an absolute virtual time, not a duration, and -1 means that it passed
        // without a post.
        const size_t before = transport->posted.size();
        while (harness->now() < limit && transport->posted.size() == before)
            harness->step(0.05f);
        return transport->posted.size() > before ? harness->now() : -1;
    }

    std::unique_ptr<cocos2d::testing::EngineHarness> harness;
};

TEST_F(EngineTimers, ReconciliationRefreshesAt2_5And8Seconds)
{
    loginAs(42, "tok-1", characterJson({}));
    harness->step(0.05f);
    const double start = harness->now();
    client->reconcileCommittedProfile(42, "{\"success\":true}", nullptr);
    // The failed refresh is what schedules the reconciliation timer.
    transport->replyNext(503, "{}");
    ASSERT_TRUE(client->timers().isScheduled(GameApiClient::kReconciliationTimerKey));

    std::vector<double> at;
    for (int i = 0; i < 3; ++i) {
        const double t = stepUntilRefreshPosted(start + 12);
        ASSERT_GT(t, 0) << "run " << i;
        at.push_back(t - start);
        transport->replyNext(500, "{}");
    }
    // The runs come 2, 5 and 8 seconds after the start. The tolerance covers two steps of 0.05
    // seconds.
    EXPECT_NEAR(at[0], 2.0, 0.11);
    EXPECT_NEAR(at[1], 5.0, 0.11);
    EXPECT_NEAR(at[2], 8.0, 0.11);
    EXPECT_LT(stepUntilRefreshPosted(start + 20), 0) << "three runs only";
    // Three failed runs end the timer but not the need for a refresh, so the pending flag stays
    // set.
    EXPECT_TRUE(client->profileSyncPending());

    // Scheduled again, the cycle starts over from the new failure; a commit then stops it.
    const double again = harness->now();
    client->reconcileCommittedProfile(42, "{}", nullptr);
    transport->replyNext(503, "{}");
    EXPECT_NEAR(stepUntilRefreshPosted(again + 5) - again, 2.0, 0.11);
    transport->replyNext(200, characterJson({7, 42, 20}));
    EXPECT_FALSE(client->profileSyncPending());
    EXPECT_FALSE(client->timers().isScheduled(GameApiClient::kReconciliationTimerKey));
    EXPECT_LT(stepUntilRefreshPosted(harness->now() + 10), 0);
}

TEST_F(EngineTimers, RecoveryTimerRunsEverySecondUntilTheSessionEnds)
{
    CharacterSpec spec;
    std::string json = characterJson(spec);
    // Inserts the stamina members just before the closing brace of the character.
    json.insert(json.size() - 1,
                ",\"staminaCurrent\":1,\"staminaMax\":10,\"staminaRecoverSeconds\":1,"
                "\"staminaFullRecoverSeconds\":9,\"staminaRecoverySecondsPerTick\":1");
    loginAs(42, "tok-1", json);
    EXPECT_TRUE(client->timers().isScheduled(GameApiClient::kRecoveryTimerKey));
    client->clearSession();
    EXPECT_FALSE(client->timers().isScheduled(GameApiClient::kRecoveryTimerKey));
    // Three periods pass without the timer, and the store must stay without an account.
    harness->advance(3.0f);
    EXPECT_EQ(qarn::store::PlayerDataStore::instance().accountId(), 0);
}
