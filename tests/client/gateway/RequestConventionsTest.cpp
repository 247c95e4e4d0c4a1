/*
 * Checks the rules that decide when a mutation's request id may be dropped, when a call is refused
 * for its session, and how a character in a reply reaches the session. The fixture tests share one
 * pattern: a call is posted to the test transport, the test looks at its address or payload, and
 * replyNext delivers the answer that runs the callbacks. Pending ids are kept in the client under
 * a mutation key, so each answer decides what the next attempt sends. Time passes by adding to
 * wallMs, not by waiting.
 */
#include "GatewayFixture.h"

#include "network/RequestConventions.h"

using namespace gwtest;

TEST(RequestIdPolicies, WhenAnIdIsSettled)
{
    struct Case {
        bool ok;
        int64_t status;
        const char* code;
        // The two policies part in two rows. A 503 with SERVER_BUSY settles the timed id but not
        // the kept uuid, and a 400 without a code does the reverse. A time-out or lost connection
        // settles neither, because the server may still have carried out the request.
        bool timedSettled, uuidSettled;
    } cases[] = {
        {true, 0, "", true, true},
        {false, 0, "REQUEST_TIMEOUT", false, false},
        {false, 504, "REQUEST_TIMEOUT", false, false},
        {false, 0, "CONNECTION_ERROR", false, false},
        {false, 409, "NOT_ENOUGH_COINS", true, true},
        {false, 503, "SERVER_BUSY", true, false},
        {false, 400, "", false, true},
        {false, 0, "", false, false},
    };
    for (const Case& c : cases) {
        ApiError e;
        e.httpStatus = c.status;
        e.code = c.code;
        EXPECT_EQ(timedRequestIdSettled(c.ok, e), c.timedSettled) << c.status << c.code;
        EXPECT_EQ(keptUuidSettled(c.ok, e), c.uuidSettled) << c.status << c.code;
    }
}

using Conventions = ClientTest;

TEST_F(Conventions, SessionGuard)
{
    ApiError e;
    EXPECT_TRUE(sessionGuardRefuses(*client, 42, &e));
    EXPECT_EQ(e.code, "INVALID_SESSION");
    loginAs(42, "tok-1");
    EXPECT_FALSE(sessionGuardRefuses(*client, 42, nullptr));
    EXPECT_TRUE(sessionGuardRefuses(*client, 43, nullptr));
    // Account 0 is refused even with a session open, so an unset id cannot pass as a match.
    EXPECT_TRUE(sessionGuardRefuses(*client, 0, nullptr));
}

// A timed-id mutation as the catalogue writes it: repeats inside the window carry the same id,
// an expired id is never sent and resynchronises instead.
TEST_F(Conventions, TimedIdRepeatAndExpiry)
{
    loginAs(42, "tok-1", characterJson({}));
    auto craft = [&](std::function<void(bool, const ApiError&)> done) {
        const std::string key = "craft-42-9";
        std::string id;
        // A false return means the id held under this key has expired. The craft is then not
        // posted at all, and done hears the outcome of the resync instead.
        if (!client->prepareMutationRequestId(key, "", &id)) {
            resyncExpiredMutation(*client, 42, key, "Hết hạn.", [done](const ApiError& e) { done(false, e); });
            return;
        }
        // key and done are captured by value because replyNext runs this callback after craft has
        // returned and its locals are gone.
        client->callGateway("equipment-forge.craft", "{\"accountId\":42,\"requestId\":\"" + id + "\"}",
                            [this, key, done](bool ok, const std::string&, const ApiError& e) {
                                // The id is cleared before done runs, so a retry started from done
                                // would already get a new one.
                                if (timedRequestIdSettled(ok, e))
                                    client->clearPendingRequestId(key);
                                done(ok, e);
                            });
    };
    std::vector<std::string> ids;
    auto lastId = [&] {
        const std::string p = transport->posted.back().payload();
        // The 12 skips requestId":" up to the value, and 14 also takes off the closing quote and
        // brace. This holds only while requestId is the last field of the payload.
        return p.substr(p.find("requestId") + 12, p.size() - p.find("requestId") - 14);
    };
    craft([](bool, const ApiError&) {});
    ids.push_back(lastId());
    transport->replyNext(504, "");
    wallMs += 30000;
    craft([](bool, const ApiError&) {});
    ids.push_back(lastId());
    EXPECT_EQ(ids[0], ids[1]) << "a repeat after a time-out carries the same id";
    // Status 0 leaves the id pending once more, which the expiry part below needs.
    transport->replyNext(0, "");

    wallMs += 600000;
    const size_t before = transport->posted.size();
    ApiError seen;
    craft([&](bool ok, const ApiError& e) {
        EXPECT_FALSE(ok);
        seen = e;
    });
    ASSERT_EQ(transport->posted.size(), before + 1);
    EXPECT_EQ(transport->posted.back().address(), "character.profile") << "the mutation itself is not sent";
    transport->replyNext(200, characterJson({}));
    EXPECT_EQ(seen.httpStatus, 410);
    EXPECT_EQ(seen.code, "MUTATION_EXPIRED_RESYNCED");
    EXPECT_EQ(seen.message, "Hết hạn.");
    EXPECT_EQ(client->pendingRequestIds().count("craft-42-9"), 0u);

    // A server refusal settles the id; the next attempt carries a new one.
    craft([](bool, const ApiError&) {});
    const std::string fresh = lastId();
    transport->replyNext(409, "{\"code\":\"NOT_ENOUGH_COINS\"}");
    // Moves the clock on, so that an id built from the time could not repeat within one
    // millisecond.
    wallMs += 1;
    craft([](bool, const ApiError&) {});
    EXPECT_NE(lastId(), fresh);
}

// Only a refresh that was committed settles an expired id; a refused one, even when it read a
// character (of another account), keeps it and answers that the outcome is unknown.
TEST_F(Conventions, ExpiryResyncCountsOnlyASuccessfulRefresh)
{
    struct Case {
        const char* name;
        int status;
        std::string body;
        int64_t httpStatus;
        const char* code;
        bool idKept;
    };
    const Case cases[] = {
        {"committed", 200, characterJson({}), 410, "MUTATION_EXPIRED_RESYNCED", false},
        {"server error", 503, "{}", 0, "MUTATION_RESULT_UNKNOWN", true},
        {"another account", 200, characterJson({8, 43, 9}), 0, "MUTATION_RESULT_UNKNOWN", true},
        {"unreadable", 200, "{\"id\":7}", 0, "MUTATION_RESULT_UNKNOWN", true},
    };
    for (const Case& c : cases) {
        loginAs(42, "tok-1", characterJson({}));
        // Planted directly, so no clock has to move. It also overwrites the id that a row with
        // idKept leaves behind.
        client->pendingRequestIds()["craft-42-9"] = "craft-42-9-1";
        ApiError seen;
        resyncExpiredMutation(*client, 42, "craft-42-9", "Hết hạn.", [&](const ApiError& e) { seen = e; });
        ASSERT_EQ(transport->posted.back().address(), "character.profile") << c.name;
        transport->replyNext(c.status, c.body);
        EXPECT_EQ(seen.httpStatus, c.httpStatus) << c.name;
        EXPECT_EQ(seen.code, c.code) << c.name;
        EXPECT_FALSE(seen.message.empty()) << c.name;
        EXPECT_EQ(client->pendingRequestIds().count("craft-42-9"), c.idKept ? 1u : 0u) << c.name;
    }
}

TEST_F(Conventions, ReplyPoliciesForReadableAndUnreadableCharacters)
{
    loginAs(42, "tok-1", characterJson({}));
    const std::string readable = "{\"success\":true,\"character\":" + characterJson({7, 42, 15}) + "}";
    std::vector<std::string> answers;
    auto record = [&](const char* name) {
        // name is copied because it is a parameter of record, which has returned by the time the
        // answer arrives.
        return [&, name](bool ok, const CharacterProfile& p, const ApiError& e) {
            answers.push_back(std::string(name) + " " + std::to_string(ok) + " " + std::to_string(p.level) + " " +
                              e.code);
        };
    };
    commitOrRefreshProfile(*client, 42, readable, record("refresh-policy"));
    commitOrReconcileProfile(*client, 42, readable, record("reconcile-policy"));
    EXPECT_TRUE(transport->unanswered() == 0) << "readable characters need no request";

    commitOrRefreshProfile(*client, 42, "{\"success\":true}", record("refresh-policy"));
    transport->replyNext(200, characterJson({7, 42, 16}));
    // The reply has no character and the refresh fails, yet the mutation did succeed. So ok stays
    // 1, the code says PROFILE_SYNC_PENDING, and the profile handed over reads level 1 instead of
    // the session's 16.
    commitOrReconcileProfile(*client, 42, "{\"success\":true}", record("reconcile-policy"));
    transport->replyNext(500, "{}");
    EXPECT_TRUE(client->profileSyncPending());
    bool after = false;
    // The continuation runs even though this refresh fails as well.
    refreshProfileThen(*client, 42, [&] { after = true; });
    transport->replyNext(500, "{}");
    EXPECT_TRUE(after);
    EXPECT_EQ(answers,
              (std::vector<std::string>{"refresh-policy 1 15 ", "reconcile-policy 1 15 ", "refresh-policy 1 16 ",
                                        "reconcile-policy 1 1 PROFILE_SYNC_PENDING"}));
    // Level 16 came from the one successful refresh; the two failed ones after it left the
    // session's profile alone.
    EXPECT_EQ(client->session().profile.level, 16);
}
