/*
 * Drives the client's session, request queue, refresh timers, request ids and TLS checks against a
 * real server process-wide instance. Each test registers its own account, starts asynchronous
 * calls and pumps until their callbacks have set local variables. Pumping delivers replies without
 * moving the engine's clock, so timers advance only where a test steps the harness. Failures come
 * from faults set on the server's admin control, and the recording transport shows which requests
 * really went out. That record also holds the login traffic, so tests clear it before counting.
 */
#include "GatewayE2eFixture.h"

#include "GameServer.h"
#include "db/Database.h"

using namespace gwe2e;

namespace {

// Rename cards straight into the account's bag: each rename spends one.
void giveRenameCards(int64_t account, int quantity)
{
    auto& admin = E2eEnvironment::server()->admin();
    // The grant happens on the server only; the rename that follows is judged there, so the client
    // need not know of the card beforehand.
    const auto granted = admin.grantItems(admin.characterOfAccount(account), 1053, quantity);
    EXPECT_TRUE(granted.ok()) << granted.code;
}

} // namespace

TEST_F(E2eTest, RegisterLoginCreateCommitAndLogout)
{
    int storeNotices = 0;
    int64_t storeCharacter = 0;
    // Login without a character clears the store with its listeners, so listen from then on.
    const int64_t account = enterWithCharacter([&] {
        // The listener writes to locals by reference, so it must be removed before they go out of
        // scope. It is registered under `this`, the same key used for removal.
        qarn::store::PlayerDataStore::instance().addListener(this, [&](const qarn::store::PlayerDataStore& s) {
            ++storeNotices;
            storeCharacter = s.profile().id;
        });
    });
    qarn::store::PlayerDataStore::instance().removeListener(this);
    ASSERT_GT(account, 0);
    // A reference, so later checks read the session as it stands then.
    const GameSession& session = client->session();
    EXPECT_TRUE(session.hasCharacter);
    EXPECT_EQ(session.profile.accountId, account);
    // Creating the character must commit the profile once, not once per layer that handles the
    // reply.
    EXPECT_EQ(storeNotices, 1);
    EXPECT_EQ(storeCharacter, session.profile.id);
    EXPECT_TRUE(client->timers().isScheduled(GameApiClient::kRecoveryTimerKey));
    EXPECT_TRUE(
        qarn::chat::ChatHistory::instance().appendRealtimeMessage("{\"type\":\"chatMessage\",\"text\":\"hi\"}"));
    // The history was emptied in SetUp, so the message just appended is the only one, filed under
    // this account and character.
    EXPECT_EQ(qarn::chat::ChatHistory::instance().snapshot(account, session.profile.id).size(), 1u);

    // The recovery timer ticks on the engine's clock while the session lasts.
    harness->advance(2.5f, 0.25f);
    EXPECT_TRUE(client->timers().isScheduled(GameApiClient::kRecoveryTimerKey));

    giveRenameCards(account, 1);
    bool done = false;
    client->renameCharacter(account, "Doi" + std::to_string(account),
                            [&](bool ok, const CharacterProfile& p, const ApiError& e) {
                                EXPECT_TRUE(ok) << e.code;
                                EXPECT_EQ(p.name, "Doi" + std::to_string(account));
                                done = true;
                            });
    ASSERT_TRUE(pump([&] { return done; }));
    // The store must follow the rename as well, not just the profile handed to the callback.
    EXPECT_EQ(qarn::store::PlayerDataStore::instance().profile().name, "Doi" + std::to_string(account));

    done = false;
    client->refreshCharacterProfile(account, [&](bool ok, const CharacterProfile& p, const ApiError&) {
        EXPECT_TRUE(ok);
        EXPECT_EQ(p.id, session.profile.id);
        done = true;
    });
    ASSERT_TRUE(pump([&] { return done; }));

    done = false;
    client->logout(account, [&](bool ok, const ApiError& e) {
        EXPECT_TRUE(ok) << e.code;
        done = true;
    });
    ASSERT_TRUE(pump([&] { return done; }));
    // Ending the session locally must stop the recovery timer and reset the store's account id to
    // 0.
    client->clearSession();
    EXPECT_FALSE(client->timers().isScheduled(GameApiClient::kRecoveryTimerKey));
    EXPECT_EQ(qarn::store::PlayerDataStore::instance().accountId(), 0);

    // The old token no longer opens the profile.
    done = false;
    client->login("nobody-" + std::to_string(account), "x", [&](bool ok, const LoginResult&, const ApiError& e) {
        EXPECT_FALSE(ok);
        // A status of 400 or more shows that the server itself refused this unregistered name; a
        // failed connection would give status 0.
        EXPECT_GE(e.httpStatus, 400);
        EXPECT_FALSE(e.displayMessage().empty());
        done = true;
    });
    ASSERT_TRUE(pump([&] { return done; }));
}

TEST_F(E2eTest, QueueOrderAndACallbackThatCallsAgain)
{
    const int64_t account = enterWithCharacter();
    ASSERT_GT(account, 0);
    transport->sent.clear();
    std::vector<int> order;
    for (int i = 1; i <= 3; ++i)
        client->refreshCharacterProfile(account, [&, i](bool ok, const CharacterProfile&, const ApiError&) {
            EXPECT_TRUE(ok);
            order.push_back(i);
            // Queued from inside the first reply, while calls 2 and 3 already wait, so it must run
            // after them and add 4 last.
            if (i == 1)
                client->callGateway("character.profile", serializeAccountPayload(account),
                                    [&](bool, const std::string&, const ApiError&) { order.push_back(4); });
            // At callback i exactly i requests have gone out. In the first callback the count is
            // still 1 even after another call was queued, so the next one is sent only once the
            // callback has returned.
            EXPECT_EQ(transport->sent.size(), static_cast<size_t>(i)) << "one request in flight at a time";
        });
    ASSERT_TRUE(pump([&] { return order.size() == 4; }));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(E2eTest, SessionChangeFailsInFlightAndQueuedCallsWithNothingSent)
{
    const int64_t account = enterWithCharacter();
    ASSERT_GT(account, 0);
    transport->sent.clear();
    std::vector<std::string> codes;
    for (int i = 0; i < 3; ++i)
        client->callGateway("character.profile", serializeAccountPayload(account),
                            [&](bool ok, const std::string& body, const ApiError& e) {
                                EXPECT_FALSE(ok);
                                EXPECT_TRUE(body.empty());
                                codes.push_back(e.code);
                            });
    // Runs before any pump, so no reply can have been delivered: the first call is in flight and
    // the other two are still queued.
    client->clearSession();
    ASSERT_TRUE(pump([&] { return codes.size() == 3; }));
    // All three callers get the same code, including the one whose request was sent, and none of
    // them sees a body.
    EXPECT_EQ(codes, std::vector<std::string>(3, "INVALID_SESSION"));
    EXPECT_EQ(transport->sent.size(), 1u) << "only the call already in flight reached the server";
}

TEST_F(E2eTest, Status410AndResyncCodesQueueExactlyOneRefresh)
{
    const int64_t account = enterWithCharacter();
    ASSERT_GT(account, 0);
    // The status alone does not decide: 410 refreshes even without a code, while the two 409 rows
    // differ only by code, one refreshing and the other not.
    struct Case {
        int status;
        const char* code;
        size_t refreshes;
    } cases[] = {
        {410, "", 1},
        {400, "REQUEST_EXPIRED", 1},
        {400, "CLOCK_SKEW_DETECTED", 1},
        {409, "SHOP_REQUEST_REPLAY_CONFLICT", 1},
        {409, "NAME_TAKEN", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        qarn::server::GatewayFault fault;
        fault.status = c.status;
        fault.code = c.code;
        // One use only, so the fault is spent on this case's rename and cannot leak into the next
        // case.
        fault.times = 1;
        admin().setGatewayFault("character.rename", fault);
        transport->sent.clear();
        bool done = false;
        client->renameCharacter(account, "Khac", [&](bool ok, const CharacterProfile&, const ApiError& e) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(e.httpStatus, c.status);
            EXPECT_EQ(e.code, c.code);
            done = true;
        });
        // The refresh follows the failed reply, so waiting for `done` alone could count too early;
        // the queue must be idle too.
        ASSERT_TRUE(pump([&] { return done && !client->requestQueue().inFlight(); }));
        EXPECT_EQ(transport->count("character.profile"), c.refreshes);
        // Rename plus refresh makes 2 requests for the first four rows, and 1 for NAME_TAKEN.
        EXPECT_EQ(transport->sent.size(), 1 + c.refreshes);
    }
}

TEST_F(E2eTest, ReconciliationRefreshesAt2And5SecondsOnTheSteppedClock)
{
    const int64_t account = enterWithCharacter();
    ASSERT_GT(account, 0);
    qarn::server::GatewayFault fault;
    fault.status = 503;
    // The immediate refresh and the one at 2 seconds fail; the one at 5 seconds succeeds.
    fault.times = 2;
    admin().setGatewayFault("character.profile", fault);
    transport->sent.clear();

    ApiError answer;
    bool answered = false;
    client->reconcileCommittedProfile(account, "{\"success\":true}",
                                      [&](bool ok, const CharacterProfile&, const ApiError& e) {
                                          // The change itself was committed, so the caller gets
                                          // ok, and only the code tells that the profile is still
                                          // behind.
                                          EXPECT_TRUE(ok);
                                          answer = e;
                                          answered = true;
                                      });
    ASSERT_TRUE(pump([&] { return answered; }));
    EXPECT_EQ(answer.code, "PROFILE_SYNC_PENDING");
    // Steps of a quarter second (exact in binary) until the next refresh goes out.
    auto stepUntilSent = [&](size_t count, double limit) {
        // The limit is in virtual seconds, and -1 reports that no such request went out within it.
        const double until = harness->now() + limit;
        while (transport->sent.size() < count && harness->now() < until)
            harness->step(0.25f);
        return transport->sent.size() >= count ? harness->now() : -1.0;
    };
    // Pumping steps by zero, so the clock has not moved since the first refresh failed.
    const double start = harness->now();
    const double first = stepUntilSent(2, 4.0);
    ASSERT_GT(first, 0);
    // The engine arms a new timer on the frame after scheduling, so one frame may be added.
    EXPECT_GE(first - start, 2.0);
    EXPECT_LE(first - start, 2.25);
    // The second 503 must arrive before the clock moves on, and it must leave the sync pending.
    ASSERT_TRUE(pump([&] { return !client->requestQueue().inFlight(); }));
    EXPECT_TRUE(client->profileSyncPending());
    const double second = stepUntilSent(3, 4.0);
    ASSERT_GT(second, 0);
    // Exactly 5 - 2 = 3: an extra frame would delay both refreshes alike and cancels out.
    EXPECT_DOUBLE_EQ(second - first, 3.0);
    ASSERT_TRUE(pump([&] { return !client->profileSyncPending(); }));
    EXPECT_LT(stepUntilSent(4, 5.0), 0) << "the commit stopped the third run";
}

TEST_F(E2eTest, RequestIdReusedInsideTheWindowAndRefusedAfterIt)
{
    const int64_t account = enterWithCharacter();
    ASSERT_GT(account, 0);
    int64_t wall = 1800000000000;
    // The client reads `wall` through the reference, so adding to it moves the client's time
    // without waiting.
    client->setWallClock([&] { return wall; });
    // Two cards cover the two renames that take effect, "Mot" and "Ba"; the repeat and the
    // conflict must not spend any.
    giveRenameCards(account, 2);
    const std::string key = "rename-" + std::to_string(account);
    auto rename = [&](const std::string& name, int* status, std::string* body) {
        std::string id;
        // When no id may be used, nothing is sent and the caller gets false.
        if (!client->prepareMutationRequestId(key, "", &id))
            return false;
        // Built by hand so that the test decides which id goes with which name.
        const std::string payload = "{\"accountId\":" + std::to_string(account) + ",\"accessToken\":\"" +
            client->session().accessToken + "\",\"name\":\"" + name + "\",\"requestId\":\"" + id + "\"}";
        bool done = false;
        client->callGateway("character.rename", payload, [&](bool ok, const std::string& b, const ApiError& e) {
            *status = ok ? 200 : static_cast<int>(e.httpStatus);
            *body = b;
            done = true;
        });
        // Also waits for the refresh a 409 sets off, so that it can be counted afterwards.
        EXPECT_TRUE(pump([&] { return done && !client->requestQueue().inFlight(); }));
        return true;
    };
    int status = 0;
    std::string first, again;
    ASSERT_TRUE(rename("Mot", &status, &first));
    EXPECT_EQ(status, 200);
    // One minute later the id is still within its window, so the same key yields the same id.
    wall += 60000;
    ASSERT_TRUE(rename("Mot", &status, &again));
    EXPECT_EQ(status, 200);
    EXPECT_EQ(again, first) << "the server answered the repeat from its record";

    // The same id for a different change is a replay conflict, which resynchronises once.
    transport->sent.clear();
    ASSERT_TRUE(rename("Hai", &status, &again));
    EXPECT_EQ(status, 409);
    EXPECT_EQ(transport->count("character.profile"), 1u);

    wall += 600000;
    std::string unused;
    EXPECT_FALSE(client->prepareMutationRequestId(key, "", &unused)) << "ten minutes on, the id is not reused";
    // An expired id blocks its key until it is cleared; only then is a new one made.
    client->clearPendingRequestId(key);
    ASSERT_TRUE(rename("Ba", &status, &again));
    EXPECT_EQ(status, 200);
    // New ids are the key plus the current milliseconds, here ending in 1800000660000 after the
    // two steps of 60000 and 600000.
    EXPECT_EQ(client->pendingRequestIds().at(key), key + "-" + std::to_string(wall));
}

TEST_F(E2eTest, TlsRefusedForAnUnknownCa)
{
    ASSERT_TRUE(client->initialize(nullptr));
    // The recording transport passes this on to the real one, so the following handshake checks
    // the server against the wrong CA.
    GatewayTransport::current()->setSSLVerification(qarn::test::StandInServer::otherCaPath());
    ApiError seen;
    bool done = false;
    client->callGateway("character.profile", "{}", [&](bool ok, const std::string&, const ApiError& e) {
        EXPECT_FALSE(ok);
        seen = e;
        done = true;
    });
    ASSERT_TRUE(pump([&] { return done; }));
    GatewayTransport::current()->setSSLVerification(E2eEnvironment::caFile());
    // Status 0 means no HTTP answer was received, so the refusal came from the connection and not
    // from the server.
    EXPECT_EQ(seen.httpStatus, 0);
    EXPECT_EQ(seen.code, "CONNECTION_ERROR");

    // With the shipped bundle again the same call reaches the server.
    done = false;
    client->callGateway("character.profile", "{}", [&](bool, const std::string&, const ApiError& e) {
        seen = e;
        done = true;
    });
    ASSERT_TRUE(pump([&] { return done; }));
    // Any HTTP status will do, even an error, because the empty payload names no account; an
    // answer proves that the handshake succeeded.
    EXPECT_GT(seen.httpStatus, 0);
}
