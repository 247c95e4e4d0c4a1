// The ascension sweep: a time-stamped id per account, pet and level, kept after a lost answer and
// repeated inside ten minutes, a new one after a definite answer, and no request once it is too old.
#include "GrowthRequestsFixture.h"

using namespace gwtest;

namespace {

using AscensionSweep = ClientTest;

// Keeps what the callback delivered. The call count adds up over several sweeps made with one
// object, while the other fields hold only the latest answer.
struct SweepAnswer {
    int calls = 0;
    bool ok = false;
    std::string body;
    ApiError error;

    // The returned lambda captures this, so the object must stay in place and outlive every reply
    // still to come.
    GatewayCallback callback()
    {
        return [this](bool o, const std::string& b, const ApiError& e) {
            ++calls;
            ok = o;
            body = b;
            error = e;
        };
    }
};

// Expects a JSON object with a string clientRequestId and does not check for it. The result is
// copied into a std::string because the parsed text goes away with the local document.
std::string requestIdOf(const Posted& posted)
{
    rapidjson::Document d;
    d.Parse(posted.payload().c_str());
    return d["clientRequestId"].GetString();
}

TEST_F(AscensionSweep, ThePayloadTakesTheSessionAndPassesTheReplyOnUnread)
{
    loginAs(42, "tok-1", characterJson({}));
    SweepAnswer answer;
    client->sweepPetAscension(11, 3, answer.callback());
    EXPECT_EQ(transport->posted.back().address(), "pet.ascension.sweep");
    // The id joins account 42, pet 11, level 3 and the time in milliseconds, so the whole payload
    // can be compared as text.
    EXPECT_EQ(transport->posted.back().payload(),
              "{\"accountId\":42,\"accessToken\":\"tok-1\",\"petId\":11,\"expectedAscensionLevel\":3,"
              "\"clientRequestId\":\"ascension-sweep-42-11-3-1700000000000\"}");
    const std::string body = "{\"rewards\":[],\"character\":" + characterJson({7, 42, 50}) + "}";
    transport->replyNext(200, body);
    ASSERT_EQ(answer.calls, 1);
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.body, body);
    // The reply carries a character of level 50, yet the session still shows level 9 from the
    // login.
    EXPECT_EQ(client->session().profile.level, 9) << "the sweep commits nothing";
    EXPECT_EQ(transport->unanswered(), 0u);
}

TEST_F(AscensionSweep, TheIdIsReusedAfterALostAnswerAndRenewedAfterADefiniteOne)
{
    struct Case {
        const char* name;
        int status;
        std::string body;
        bool sameIdNext;
    };
    // The first three rows leave open whether the server did the sweep, so a repeat must carry the
    // same id. The last two settle it.
    const Case cases[] = {
        {"time-out", 504, "", true},
        {"no connection", 0, "", true},
        {"server error without a code", 500, "{}", true},
        {"refusal", 409, "{\"code\":\"PET_ASCENSION_STATE_CHANGED\"}", false},
        {"success", 200, "{\"rewards\":[]}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loginAs(42, "tok-1", characterJson({}));
        SweepAnswer answer;
        client->sweepPetAscension(11, 3, answer.callback());
        const std::string first = requestIdOf(transport->posted.back());
        transport->replyNext(c.status, c.body);
        EXPECT_EQ(answer.calls, 1);
        // One millisecond short of the ten minutes, so a kept id may still be repeated. The step
        // also gives a renewed id another time stamp; with the clock standing still both ids would
        // be the same text.
        wallMs += 599999;
        client->sweepPetAscension(11, 3, answer.callback());
        const std::string second = requestIdOf(transport->posted.back());
        transport->replyNext(200, "{}");
        EXPECT_EQ(second == first, c.sameIdNext) << first << " / " << second;
        // Another pet or level has its own key.
        client->sweepPetAscension(11, 4, answer.callback());
        // The level is part of the id, so level 4 never shares one with level 3, whatever became
        // of the earlier sweep.
        EXPECT_NE(requestIdOf(transport->posted.back()), first);
        transport->replyNext(200, "{}");
    }
}

TEST_F(AscensionSweep, AnIdTooOldToRepeatSendsNothing)
{
    loginAs(42, "tok-1", characterJson({}));
    SweepAnswer answer;
    client->sweepPetAscension(11, 3, answer.callback());
    transport->replyNext(504, "");
    // Exactly 600000 ms counts as too old, while 599999 in the test above is still repeated, so
    // this pins the limit itself.
    wallMs += 600000;
    const size_t sent = transport->posted.size();
    client->sweepPetAscension(11, 3, answer.callback());
    EXPECT_EQ(transport->posted.size(), sent);
    // The first call came from the 504. The second arrives from within sweepPetAscension, with no
    // request posted and no reply played.
    ASSERT_EQ(answer.calls, 2);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.body, "");
    EXPECT_EQ(answer.error.code, "MUTATION_RESULT_UNKNOWN");
    // A clock that moved back is no better than an old id.
    wallMs -= 700000;
    // The clock now stands 100000 ms before the first sweep (600000 - 700000), so the kept id has
    // a negative age.
    client->sweepPetAscension(11, 3, answer.callback());
    EXPECT_EQ(transport->posted.size(), sent);
    EXPECT_EQ(answer.error.code, "MUTATION_RESULT_UNKNOWN");
    // A new login forgets the pending ids.
    loginAs(42, "tok-2", characterJson({}));
    client->sweepPetAscension(11, 3, answer.callback());
    EXPECT_EQ(transport->posted.back().address(), "pet.ascension.sweep");
    transport->replyNext(200, "{}");
}

} // namespace
