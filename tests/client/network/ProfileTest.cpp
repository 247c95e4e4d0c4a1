/*
 * Checks how the client commits a character profile to its session and the shared player store,
 * and how it catches up when a mutation's result arrives without a character. The tests log in
 * through the fixture, then either commit a profile built by profileOf or answer the open requests
 * one by one with transport->replyNext. Retry and recovery times are checked by advancing the
 * fixture's timers. The store and the chat history are single instances that outlive a test, so
 * store listeners are removed before the locals they capture go away.
 */
#include "GatewayFixture.h"

#include "records/CharacterProfileReader.h"

using namespace gwtest;

using ProfileCommit = ClientTest;

namespace {

// Sends the spec through the same JSON text and reader as a server reply, so the profile has the
// form a real one would have. A spec that does not read is reported here, with the reader's text.
CharacterProfile profileOf(const CharacterSpec& spec)
{
    rapidjson::Document d;
    const std::string text = characterJson(spec);
    d.Parse(text.c_str());
    CharacterProfile p;
    std::string error;
    EXPECT_TRUE(qarn::network::parseCharacterProfile(d, text, &p, &error, false, false)) << error;
    return p;
}

} // namespace

TEST_F(ProfileCommit, GuardianNeverMovesBackwardsForTheSameCharacter)
{
    // A profile is accepted when its value is not below the committed one. So 5->5 passes, 5->0 is
    // refused like any other step back, and 0->0 passes.
    struct Case {
        int committed, incoming;
        bool accepted;
    } cases[] = {{5, 4, false}, {5, 5, true}, {5, 6, true}, {5, 0, false}, {0, 3, true}, {0, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.committed) + "->" + std::to_string(c.incoming));
        client->clearSession();
        CharacterSpec spec;
        spec.guardianMaturity = c.committed;
        loginAs(42, "tok-1", characterJson(spec));
        int notified = 0;
        // Added after the login, so that the login's own commit is not counted.
        qarn::store::PlayerDataStore::instance().addListener(this, [&](const auto&) { ++notified; });
        spec.guardianMaturity = c.incoming;
        // Level 30 marks the incoming profile. A refused one must be dropped whole, so the session
        // keeps level 9 and not just the old guardian value.
        spec.level = 30;
        client->commitCharacterProfile(profileOf(spec));
        qarn::store::PlayerDataStore::instance().removeListener(this);
        EXPECT_EQ(client->session().profile.level, c.accepted ? 30 : 9);
        EXPECT_EQ(notified, c.accepted ? 1 : 0);
    }
}

TEST_F(ProfileCommit, OtherAccountsAndMissingIdsAreIgnored)
{
    loginAs(42, "tok-1", characterJson({}));
    int notified = 0;
    qarn::store::PlayerDataStore::instance().addListener(this, [&](const auto&) { ++notified; });
    CharacterSpec other;
    other.accountId = 43;
    client->commitCharacterProfile(profileOf(other));
    // Belongs to the right account, so the id of 0 is the sole reason to ignore it.
    CharacterProfile noId = profileOf({});
    noId.id = 0;
    client->commitCharacterProfile(noId);
    qarn::store::PlayerDataStore::instance().removeListener(this);
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(client->session().profile.accountId, 42);
}

TEST_F(ProfileCommit, LevelUpsChatOwnerAndRecoveryTimer)
{
    std::vector<std::string> notices;
    // The hooks are set before the login so that the clear it causes is recorded too.
    LevelUpNoticeHooks::instance().clear = [&] { notices.push_back("clear"); };
    LevelUpNoticeHooks::instance().onProfileCommitted = [&](int64_t a, int64_t c, int32_t from, int32_t to,
                                                            int32_t slots) {
        notices.push_back(std::to_string(a) + "/" + std::to_string(c) + " " + std::to_string(from) + "->" +
                          std::to_string(to) + " slots " + std::to_string(slots));
    };
    loginAs(42, "tok-1", characterJson({}));
    auto& chat = qarn::chat::ChatHistory::instance();
    ASSERT_TRUE(chat.appendRealtimeMessage("{\"type\":\"chatMessage\",\"text\":\"xin chào\"}"));
    EXPECT_EQ(chat.snapshot(42, 7).size(), 1u);

    timers->advance(2.5);
    // The timer fires once a second, so 2.5 seconds give two firings.
    EXPECT_EQ(timers->firings(GameApiClient::kRecoveryTimerKey), (std::vector<double>{1.0, 2.0}));
    CharacterSpec next;
    next.level = 10;
    client->commitCharacterProfile(profileOf(next));
    timers->advance(1.0);
    // The commit came at 2.5 and restarted the second, so the next firing is at 3.5. A timer left
    // running would have fired at 3.0.
    EXPECT_EQ(timers->firings(GameApiClient::kRecoveryTimerKey), (std::vector<double>{1.0, 2.0, 3.5}))
        << "committing again renews the timer";
    EXPECT_EQ(chat.snapshot(42, 7).size(), 1u) << "same character keeps its chat";

    // The same account with another character id: the chat and the level-up notices belong to the
    // character, not to the account.
    CharacterSpec created;
    created.id = 8;
    client->commitCharacterProfile(profileOf(created));
    // The login clears, the commit from 9 to 10 announces a level-up, and the switch to character
    // 8 clears again instead of reporting a level change between two characters.
    EXPECT_EQ(notices, (std::vector<std::string>{"clear", "42/7 9->10 slots 3", "clear"}));
    EXPECT_TRUE(chat.snapshot(42, 7).empty());
    EXPECT_TRUE(chat.snapshot(42, 8).empty());
    // A message without text is refused, so the history stays empty until the next one.
    EXPECT_FALSE(chat.appendRealtimeMessage("{\"type\":\"chatMessage\"}"));
    EXPECT_TRUE(chat.appendRealtimeMessage("{\"type\":\"chatMessage\",\"text\":\"a\",\"characterId\":8}"));
    // The message carries characterId 8, the character now committed, so it counts as the player's
    // own.
    EXPECT_TRUE(chat.snapshot(42, 8).at(0).own);

    client->clearSession();
    EXPECT_FALSE(timers->isScheduled(GameApiClient::kRecoveryTimerKey));
}

TEST_F(ProfileCommit, RecoveryTickAdvancesResourcesIntoTheStore)
{
    CharacterSpec spec;
    std::string json = characterJson(spec);
    // Inserts the members just before the closing brace. The leading comma relies on the object
    // already having members.
    json.insert(json.size() - 1,
                ",\"staminaCurrent\":1,\"staminaMax\":10,\"staminaRecoverSeconds\":60,"
                "\"staminaFullRecoverSeconds\":540");
    loginAs(42, "tok-1", json);
    const int before = client->session().profile.staminaCurrent;
    int resourceNotices = 0;
    qarn::store::PlayerDataStore::instance().addListener(this, [&](const qarn::store::PlayerDataStore& s) {
        if (s.resourcesOnlyChange())
            ++resourceNotices;
    });
    // Passes a time three minutes ahead instead of waiting. At 60 seconds a point, starting from 1
    // of 10, that leaves room below the maximum, so the growth is not hidden by the cap.
    client->updateCharacterResources(std::chrono::steady_clock::now() + std::chrono::minutes(3));
    qarn::store::PlayerDataStore::instance().removeListener(this);
    EXPECT_GT(client->session().profile.staminaCurrent, before);
    EXPECT_EQ(qarn::store::PlayerDataStore::instance().profile().staminaCurrent,
              client->session().profile.staminaCurrent);
    // The tick must reach listeners as a single notice flagged as resources only, so that they can
    // tell it from a full profile change.
    EXPECT_EQ(resourceNotices, 1);
}

TEST_F(ProfileCommit, CurrenciesAndTrialTowerNeedTheSessionCharacter)
{
    // Logs in without a character, so the first currency commit has nothing to apply to.
    loginAs(42, "tok-1");
    client->commitCharacterCurrencies(42, 10, 10);
    EXPECT_EQ(client->session().profile.coins, 0) << "no character yet";
    client->commitCharacterProfile(profileOf({}));
    // One negative amount rejects the whole call, and so does a foreign account on the next line.
    // The coins stay at the 100 the character came with.
    client->commitCharacterCurrencies(42, -1, 10);
    client->commitCharacterCurrencies(43, 1, 1);
    EXPECT_EQ(client->session().profile.coins, 100);
    client->commitCharacterCurrencies(42, 500, 6);
    EXPECT_EQ(client->session().profile.coins, 500);
    // The store exposes the session's coins as gold.
    EXPECT_EQ(qarn::store::PlayerDataStore::instance().gold(), 500);
    EXPECT_EQ(qarn::store::PlayerDataStore::instance().diamond(), 6);
}

using ProfileSync = ClientTest;

TEST_F(ProfileSync, RefreshChecksAccountIdAndSession)
{
    loginAs(42, "tok-1", characterJson({}));
    // Text that is not JSON gives a message without a code, while a readable profile with the
    // wrong account or an id of 0 gives a code without a message. The good case comes last, so the
    // level 11 checked after the loop is its commit.
    struct Case {
        std::string body;
        bool ok;
        std::string code, message;
    } cases[] = {
        {"nope", false, "", "Phản hồi dữ liệu nhân vật không hợp lệ."},
        {characterJson({7, 43}), false, "INVALID_PAYLOAD", ""},
        {characterJson({0, 42}), false, "INVALID_PAYLOAD", ""},
        {characterJson({7, 42, 11}), true, "", ""},
    };
    for (const Case& c : cases) {
        bool called = false;
        client->refreshCharacterProfile(42, [&](bool ok, const CharacterProfile& p, const ApiError& e) {
            called = true;
            EXPECT_EQ(ok, c.ok);
            EXPECT_EQ(e.code, c.code);
            EXPECT_EQ(e.message, c.message);
            if (ok) {
                EXPECT_EQ(p.level, 11);
            }
        });
        // The request carries the account alone, without the access token.
        EXPECT_EQ(transport->posted.back().request.body,
                  "{\"address\":\"character.profile\",\"payload\":{\"accountId\":42}}");
        transport->replyNext(200, c.body);
        EXPECT_TRUE(called) << c.body;
    }
    EXPECT_EQ(client->session().profile.level, 11);
}

TEST_F(ProfileSync, ReconcileSuccessWithFailingRefreshRetriesAt2_5_8Seconds)
{
    loginAs(42, "tok-1", characterJson({}));
    bool answered = false;
    client->reconcileCommittedProfile(42, "{\"success\":true}",
                                      [&](bool ok, const CharacterProfile& p, const ApiError& e) {
                                          answered = true;
                                          EXPECT_TRUE(ok);
                                          EXPECT_EQ(p.id, 0);
                                          EXPECT_EQ(e.code, "PROFILE_SYNC_PENDING");
                                      });
    EXPECT_TRUE(client->profileSyncPending());
    // Fails the immediate refresh. The caller is answered now, with ok true because the mutation
    // succeeded, and the retries go on without it.
    transport->replyNext(503, "{}");
    ASSERT_TRUE(answered);
    EXPECT_TRUE(client->profileSyncPending());

    // While pending, a mutation is held back and always answers PROFILE_SYNC_PENDING.
    bool deferred = false;
    // Returning true tells the caller not to send its mutation. The held-back call starts a
    // refresh of its own, and its callback waits for that reply.
    EXPECT_TRUE(client->deferMutationForProfileSync(42, [&](bool ok, const CharacterProfile&, const ApiError& e) {
        deferred = true;
        EXPECT_FALSE(ok);
        EXPECT_EQ(e.code, "PROFILE_SYNC_PENDING");
    }));
    transport->replyNext(503, "{}");
    EXPECT_TRUE(deferred);

    // Counted after the deferred call's refresh, so that only requests made by the timer add to
    // it.
    const size_t before = transport->posted.size();
    auto refreshTimes = [&] {
        std::vector<double> times;
        for (const auto& f : timers->fired)
            if (f.first == GameApiClient::kReconciliationTimerKey)
                times.push_back(f.second);
        return times;
    };
    // Stops just short of the first retry, so the next 0.1 seconds prove that it comes at 2.0 and
    // not earlier.
    timers->advance(1.9);
    EXPECT_EQ(transport->posted.size(), before);
    timers->advance(0.1);
    ASSERT_EQ(transport->posted.size(), before + 1);
    transport->replyNext(500, "{}");
    timers->advance(3.0);
    ASSERT_EQ(transport->posted.size(), before + 2);
    // The retry at 5.0 succeeds, which commits the profile and ends the pending state.
    transport->replyNext(200, characterJson({7, 42, 12}));
    EXPECT_FALSE(client->profileSyncPending());
    EXPECT_EQ(client->session().profile.level, 12);
    // Runs past 8.0, when the third retry would have been due.
    timers->advance(10.0);
    EXPECT_EQ(refreshTimes(), (std::vector<double>{2.0, 5.0})) << "the commit unscheduled the third run";
    EXPECT_EQ(transport->posted.size(), before + 2);
    // With nothing pending the call returns false and the mutation may go ahead; the callback is
    // not needed then.
    EXPECT_FALSE(client->deferMutationForProfileSync(42, nullptr));
}

TEST_F(ProfileSync, ThreeFailedRunsLeaveTheFlagSet)
{
    loginAs(42, "tok-1", characterJson({}));
    client->reconcileCommittedProfile(42, "{}", nullptr);
    transport->replyNext(503, "{}");
    for (int i = 0; i < 3; ++i) {
        // The first wait is 2 seconds and the later ones 3, which puts the retries at 2, 5 and 8.
        timers->advance(i == 0 ? 2.0 : 3.0);
        transport->replyNext(503, "{}");
    }
    timers->advance(30.0);
    EXPECT_EQ(transport->unanswered(), 0u);
    EXPECT_EQ(timers->firings(GameApiClient::kReconciliationTimerKey), (std::vector<double>{2.0, 5.0, 8.0}));
    // After the third failure no timer is left to try again, but the flag stays set because the
    // session still lacks the mutation's result.
    EXPECT_TRUE(client->profileSyncPending());
}

// The reply denies success, so even a good refresh cannot confirm the mutation. The caller gets
// the fresh profile with ok false, and nothing stays pending or scheduled.
TEST_F(ProfileSync, ReconcileFailureWithReadableRefreshIsUnknown)
{
    loginAs(42, "tok-1", characterJson({}));
    bool answered = false;
    client->reconcileCommittedProfile(42, "{\"success\":false}",
                                      [&](bool ok, const CharacterProfile& p, const ApiError& e) {
                                          answered = true;
                                          EXPECT_FALSE(ok);
                                          EXPECT_EQ(p.level, 13);
                                          EXPECT_EQ(e.code, "MUTATION_RESULT_UNKNOWN");
                                      });
    transport->replyNext(200, characterJson({7, 42, 13}));
    EXPECT_TRUE(answered);
    EXPECT_FALSE(client->profileSyncPending());
    EXPECT_FALSE(timers->isScheduled(GameApiClient::kReconciliationTimerKey));
}

TEST_F(ProfileSync, SessionChangeDuringReconcileAnswersInvalidSession)
{
    loginAs(42, "tok-1", characterJson({}));
    ApiError seen;
    client->reconcileCommittedProfile(42, "{\"success\":true}",
                                      [&](bool ok, const CharacterProfile&, const ApiError& e) {
                                          EXPECT_FALSE(ok);
                                          seen = e;
                                      });
    // Ends the session while the refresh is still open. The reply that follows is readable and the
    // mutation reported success, but the answer must be INVALID_SESSION because the session that
    // asked is gone.
    client->clearSession();
    transport->replyNext(200, characterJson({}));
    EXPECT_EQ(seen.code, "INVALID_SESSION");
    EXPECT_FALSE(client->profileSyncPending());
}

// The character must be present and must be an object: an array in its place, a missing member, a
// top-level array and broken JSON all fail with a message.
TEST(MutationProfile, NeedsACharacterObject)
{
    struct Case {
        std::string body;
        bool ok;
    } cases[] = {
        {"{\"character\":" + characterJson({}) + "}", true},
        {"{\"character\":[]}", false},
        {"{\"success\":true}", false},
        {"[]", false},
        {"{", false},
    };
    for (const Case& c : cases) {
        CharacterProfile p;
        ApiError e;
        EXPECT_EQ(parseMutationProfile(c.body, &p, &e), c.ok) << c.body;
        EXPECT_EQ(e.message.empty(), c.ok);
        // The error pointer may be null on failure. Cases that read are replaced by "x", so that
        // this call goes down the failure path in every pass.
        EXPECT_FALSE(parseMutationProfile(c.ok ? "x" : c.body, &p, nullptr));
    }
}
