// The treasure hunt and robbery operations on the scripted transport: the wrapper's deferral,
// session check and reconciliation, the payloads, and the reading rules of every robbery reply.
#include "GatewayFixture.h"

using namespace gwtest;

namespace {

// The value the tests look for is maxSlots 12, which tells a state that was read from a default
// one, where it is 0.
const std::string kState = R"({"maxSlots":12,"immuneRemainingSeconds":30,"immunityItemQuantity":2,"artifacts":[]})";

// The pets carry no rankId on purpose: the opponents test checks that a number left out reads 0.
std::string opponent(int64_t id, int pets)
{
    std::string list = "[";
    for (int i = 0; i < pets; ++i)
        list += std::string(i ? "," : "") + R"({"templateId":11102,"level":4})";
    return R"({"opponentId":)" + std::to_string(id) + R"(,"name":"Lan","chance":"Cao","level":9,"pets":)" + list + "]}";
}

// The fragment id defaults to the one the tests ask for. The extra part has to bring its own
// leading comma, and passing an empty string leaves willCost out.
std::string opponentsReply(const std::vector<std::string>& opponents, int fragmentId = 370801,
                           const std::string& extra = R"(,"willCost":2)")
{
    std::string list;
    for (const auto& o : opponents)
        list += (list.empty() ? "" : ",") + o;
    return R"({"data":{"fragmentId":)" + std::to_string(fragmentId) +
        R"(,"artifactId":3708,"willCurrent":10,"willMax":30)" + extra + R"(,"opponents":[)" + list + "]}}";
}

// Opponent n has n pets, so one reply covers every accepted team size from 1 to 5.
std::vector<std::string> fiveOpponents()
{
    return {opponent(1, 1), opponent(2, 2), opponent(3, 3), opponent(4, 4), opponent(5, 5)};
}

// Each attempt has a willChange of -2, which a robbery result must show and a finish result must
// not.
std::string attempts(int count)
{
    std::string out = "[";
    for (int i = 0; i < count; ++i)
        out += std::string(i ? "," : "") +
            R"({"victory":true,"fragmentObtained":false,"experience":5,"coins":7,"willChange":-2})";
    return out + "]";
}

// The battle text is inserted inside the result object and starts with its own comma, so callers
// can pass further members through it. The reply ends with two closing braces, and the tests that
// add a character rely on the last one closing the outer object.
std::string robReply(int attemptCount, const std::string& battle = R"(,"battle":{"battleId":"rob-9"})",
                     int fragmentId = 370801, int64_t runId = 9)
{
    return R"({"result":{"runId":)" + std::to_string(runId) + R"(,"fragmentId":)" + std::to_string(fragmentId) +
        R"(,"stopCode":"FRAGMENT_OBTAINED","attempts":)" + attempts(attemptCount) + battle + "}}";
}

std::string rewardList(int count)
{
    std::string out = "[";
    for (int i = 0; i < count; ++i)
        out += std::string(i ? "," : "") + R"({"rewardType":"Coin","quantity":100})";
    return out + "]";
}

// Each test starts logged in as account 42 with the default character, whose level 9 is what the
// session shows when nothing has been committed.
class TreasureRequests : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        loginAs(42, "tok-1", characterJson(CharacterSpec()));
    }
    // A mutation reported done whose profile could not be refreshed leaves the sync pending.
    void leaveSyncPending()
    {
        // The reply reports success but carries no character, so the client asks for the profile.
        // The 503 makes that request fail, and the client then remembers that its profile is out
        // of date.
        client->reconcileCommittedProfile(42, R"({"success":true})", nullptr);
        transport->replyNext(503, "{}");
        ASSERT_TRUE(client->profileSyncPending());
    }
    // Counts over the whole test, including requests that have already been answered.
    size_t sent(const std::string& address) const
    {
        return std::count_if(transport->posted.begin(), transport->posted.end(),
                             [&](const Posted& p) { return p.address() == address; });
    }
};

TEST_F(TreasureRequests, Payloads)
{
    // The fragments are given out of order, one with quantity 0 and one with a quote in its name.
    // The payload must keep the order, keep the zero and escape the quote.
    client->composeTreasure(42, 3708, {{370802, 3, "B"}, {370801, 1, "A"}, {370803, 0, "C\""}}, nullptr);
    EXPECT_EQ(transport->posted.back().payload(),
              R"({"accountId":42,"accessToken":"tok-1","treasureTemplateId":3708,"expectedFragments":[)"
              R"({"templateId":370802,"quantity":3,"name":"B"},{"templateId":370801,"quantity":1,"name":"A"},)"
              R"({"templateId":370803,"quantity":0,"name":"C\""}]})");
    // Each 500 closes the request before it, so the next one can go out and posted.back() refers
    // to it. No callback is given, so the failure has nobody to reach.
    transport->replyNext(500, "{}");
    // Immunity has no address of its own: it is sent as the use of item 1009, with the requested
    // quantity.
    client->useTreasureImmunity(42, 2, nullptr);
    EXPECT_EQ(transport->posted.back().address(), "item.use");
    EXPECT_EQ(transport->posted.back().payload(),
              R"({"accountId":42,"accessToken":"tok-1","itemTemplateId":1009,"quantity":2,"mode":"use"})");
    transport->replyNext(500, "{}");
    client->getTreasureHuntState(42, nullptr);
    EXPECT_EQ(transport->posted.back().payload(), R"({"accountId":42,"accessToken":"tok-1"})");
    transport->replyNext(500, "{}");
    // A single robbery is sent as interactive and a series of ten is not. The flag follows from
    // the count, as the caller does not pass it.
    for (int count : {1, 10}) {
        client->robTreasure(42, 370801, 77, count, "rob-id-" + std::to_string(count), nullptr);
        EXPECT_EQ(transport->posted.back().payload(),
                  R"({"accountId":42,"accessToken":"tok-1","fragmentId":370801,"opponentId":77,"count":)" +
                      std::to_string(count) + R"(,"requestId":"rob-id-)" + std::to_string(count) +
                      R"(","interactive":)" + (count == 1 ? "true" : "false") + "}");
        transport->replyNext(500, "{}");
    }
    client->finishTreasureBattle(42, 9, nullptr);
    EXPECT_EQ(transport->posted.back().payload(), R"({"accountId":42,"accessToken":"tok-1","runId":9})");
    transport->replyNext(500, "{}");
    client->chooseTreasureReward(42, 9, 2, nullptr);
    EXPECT_EQ(transport->posted.back().payload(), R"({"accountId":42,"accessToken":"tok-1","runId":9,"index":2})");
    transport->replyNext(500, "{}");
}

TEST_F(TreasureRequests, PendingSyncHoldsBackTheMutationsButNotTheRobberyReads)
{
    // Done once for the whole table. The sync stays pending from row to row because each refresh a
    // held row sets off is answered with 503.
    leaveSyncPending();
    struct Row {
        const char* name;
        // The operations have callbacks of different types, so each row wraps its own and passes
        // on just the error. The done function is captured by value because the client may run the
        // callback after send has returned.
        std::function<void(std::function<void(const ApiError&)>)> send;
        const char* address;
        bool held;
    } rows[] = {
        {"compose",
         [&](auto done) {
             client->composeTreasure(42, 3708, {},
                                     [done](bool, const TreasureHuntState&, const ApiError& e) { done(e); });
         },
         "treasure-fragment.compose", true},
        {"immunity",
         [&](auto done) {
             client->useTreasureImmunity(42, 1, [done](bool, const CharacterProfile&, const ApiError& e) { done(e); });
         },
         "item.use", true},
        {"rob",
         [&](auto done) {
             client->robTreasure(42, 370801, 5, 1, "r",
                                 [done](bool, const TreasureRobResult&, const ApiError& e) { done(e); });
         },
         "treasure-robbery.rob", true},
        {"opponents",
         [&](auto done) {
             client->getTreasureOpponents(42, 370801,
                                          [done](bool, const TreasureOpponentList&, const ApiError& e) { done(e); });
         },
         "treasure-robbery.opponents", false},
        {"finish",
         [&](auto done) {
             client->finishTreasureBattle(42, 9,
                                          [done](bool, const TreasureRobResult&, const ApiError& e) { done(e); });
         },
         "treasure-robbery.finish", false},
        {"choose",
         [&](auto done) {
             client->chooseTreasureReward(42, 9, 0,
                                          [done](bool, const TreasureChoiceResult&, const ApiError& e) { done(e); });
         },
         "treasure-robbery.choose", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        int calls = 0;
        ApiError error;
        row.send([&](const ApiError& e) {
            ++calls;
            error = e;
        });
        if (row.held) {
            // A held mutation first tries to bring the profile up to date. As that fails, the
            // caller gets PROFILE_SYNC_PENDING and the mutation itself is not posted.
            EXPECT_EQ(transport->posted.back().address(), "character.profile");
            transport->replyNext(503, "{}");
            EXPECT_EQ(error.code, "PROFILE_SYNC_PENDING");
        } else {
            EXPECT_EQ(transport->posted.back().address(), row.address);
            // An operation that is not held goes straight out, and the server's own code reaches
            // the caller unchanged.
            transport->replyNext(409, R"({"code":"TREASURE_OPPONENT_EXPIRED"})");
            EXPECT_EQ(error.code, "TREASURE_OPPONENT_EXPIRED");
        }
        EXPECT_EQ(calls, 1);
        // The addresses differ from row to row, so a count over the whole test still speaks for
        // this row alone.
        EXPECT_EQ(sent(row.address), row.held ? 0u : 1u);
    }
}

TEST_F(TreasureRequests, RepliesOfAnEndedSessionAreRefused)
{
    ApiError compose, hunt;
    bool huntOk = true;
    // Two requests are open when the session ends. This one gets a valid state as its reply, and
    // the compose gets no reply of its own.
    client->getTreasureHuntState(42, [&](bool ok, const TreasureHuntState&, const ApiError& e) {
        huntOk = ok;
        hunt = e;
    });
    client->composeTreasure(42, 3708, {}, [&](bool, const TreasureHuntState&, const ApiError& e) { compose = e; });
    client->clearSession();
    // One reply leaves nothing unanswered, so the compose is refused without ever waiting for the
    // server.
    transport->replyNext(200, "{\"state\":" + kState + "}");
    EXPECT_FALSE(huntOk) << "a success after the logout is still refused";
    EXPECT_EQ(hunt.code, "INVALID_SESSION");
    EXPECT_EQ(compose.code, "INVALID_SESSION");
    EXPECT_EQ(transport->unanswered(), 0u);
}

TEST_F(TreasureRequests, CompositionCommitsOrReconcilesThenReadsTheOriginalReply)
{
    // The two characters differ in account and level, so the committed level shows whose was
    // taken: 20 is the player's own, 30 would be the stranger's, and 9 means that nothing was
    // committed.
    CharacterSpec mine;
    mine.level = 20;
    CharacterSpec other;
    other.accountId = 43;
    other.level = 30;
    // A character of the player's own account is committed at once, even when the state cannot be
    // read and the call fails. Without one the profile is fetched first, and the state is then
    // read from the original reply. If that fetch fails after a reported success, ok stays true
    // and the code is PROFILE_SYNC_PENDING. A reply that does not report success ends as
    // MUTATION_RESULT_UNKNOWN, even after a good refresh.
    struct Row {
        const char* name;
        std::string body;
        bool reconciles;
        std::string refreshed; // empty: the refresh fails
        bool ok;
        const char* code;
        int committedLevel;
        int32_t maxSlots;
    } rows[] = {
        {"own character committed",
         R"({"success":true,"state":)" + kState + R"(,"character":)" + characterJson(mine) + "}", false, "", true, "",
         20, 12},
        {"character and no state", R"({"success":true,"character":)" + characterJson(mine) + "}", false, "", false,
         "INVALID_RESPONSE", 20, 0},
        {"another account's character: reconciled, original state read",
         R"({"success":true,"state":)" + kState + R"(,"character":)" + characterJson(other) + "}", true,
         characterJson(mine), true, "", 20, 12},
        {"no character, refresh fails", R"({"success":true,"state":)" + kState + "}", true, "", true,
         "PROFILE_SYNC_PENDING", 9, 12},
        {"no character, not a success", R"({"success":false,"state":)" + kState + "}", true, characterJson(mine), false,
         "MUTATION_RESULT_UNKNOWN", 20, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Needed after the row whose refresh fails: a sync left pending would hold back the next
        // row's compose request and its reply would go to a profile request instead.
        client->clearSession();
        loginAs(42, "tok-1", characterJson(CharacterSpec()));
        int calls = 0;
        bool ok = false;
        TreasureHuntState state;
        ApiError error;
        client->composeTreasure(42, 3708, {}, [&](bool r, const TreasureHuntState& s, const ApiError& e) {
            ++calls;
            ok = r;
            state = s;
            error = e;
        });
        transport->replyNext(200, row.body);
        if (row.reconciles) {
            // The caller must not hear anything until the refresh has been settled, whichever way
            // it goes.
            ASSERT_EQ(calls, 0);
            ASSERT_EQ(transport->posted.back().address(), "character.profile");
            if (row.refreshed.empty())
                transport->replyNext(503, "{}");
            else
                transport->replyNext(200, row.refreshed);
        }
        ASSERT_EQ(calls, 1);
        EXPECT_EQ(ok, row.ok);
        EXPECT_EQ(error.code, row.code);
        if (std::string(row.code) == "INVALID_RESPONSE") {
            EXPECT_EQ(error.message, "Dữ liệu Đoạt bảo không hợp lệ.");
        }
        // A failed call hands over a default state, whose maxSlots is 0, also when the reply did
        // contain one.
        EXPECT_EQ(state.maxSlots, row.maxSlots);
        EXPECT_EQ(client->session().profile.level, row.committedLevel);
        EXPECT_EQ(client->session().profile.accountId, 42);
        timers->advance(60.0); // any reconciliation retries run out on a failing refresh
        // Anything the timers posted is answered here, so the first reply of the next row does not
        // end up with a leftover request.
        while (transport->unanswered() > 0)
            transport->replyNext(503, "{}");
    }
}

TEST_F(TreasureRequests, ImmunityAnswersWithTheCommittedProfile)
{
    CharacterSpec mine;
    mine.level = 21;
    CharacterProfile answered;
    ApiError error;
    bool ok = false;
    client->useTreasureImmunity(42, 1, [&](bool r, const CharacterProfile& p, const ApiError& e) {
        ok = r;
        answered = p;
        error = e;
    });
    // The character comes with the reply, so the call is complete after this one exchange.
    transport->replyNext(200, R"({"success":true,"character":)" + characterJson(mine) + "}");
    EXPECT_TRUE(ok);
    EXPECT_EQ(answered.level, 21);

    client->useTreasureImmunity(42, 1, [&](bool r, const CharacterProfile& p, const ApiError& e) {
        ok = r;
        answered = p;
        error = e;
    });
    // Two replies are needed this time. The first reports success without a character, which makes
    // the client ask for the profile, and the second makes that request fail.
    transport->replyNext(200, R"({"success":true})");
    transport->replyNext(503, "{}");
    // The immunity did take effect on the server, so the call still counts as a success. The code
    // tells the caller that the profile is not up to date.
    EXPECT_TRUE(ok);
    EXPECT_EQ(answered.id, 0) << "a default profile while the sync is pending";
    EXPECT_EQ(error.code, "PROFILE_SYNC_PENDING");
}

TEST_F(TreasureRequests, OpponentReplies)
{
    // Replaces the opponent at a zero-based position, so one bad entry stands among four good ones
    // and shows that a single one spoils the whole reply.
    auto withOpponent = [](size_t at, const std::string& o) {
        auto list = fiveOpponents();
        list[at] = o;
        return list;
    };
    auto sixOpponents = fiveOpponents();
    sixOpponents.push_back(opponent(6, 1));
    // Exactly five opponents are accepted, each with one to five pets and an id other than 0, and
    // the fragment must be the one asked for. A willCost that is left out is no error and reads 0.
    struct Row {
        const char* name;
        std::string body;
        bool ok;
        int32_t willCost;
    } rows[] = {
        {"five opponents", opponentsReply(fiveOpponents()), true, 2},
        {"no willCost reads 0", opponentsReply(fiveOpponents(), 370801, ""), true, 0},
        {"four opponents", opponentsReply({opponent(1, 1), opponent(2, 1), opponent(3, 1), opponent(4, 1)}), false, 0},
        {"six opponents", opponentsReply(sixOpponents), false, 0},
        {"an opponent without pets", opponentsReply(withOpponent(2, opponent(3, 0))), false, 0},
        {"an opponent with six pets", opponentsReply(withOpponent(2, opponent(3, 6))), false, 0},
        {"opponent id 0", opponentsReply(withOpponent(4, opponent(0, 1))), false, 0},
        {"another fragment", opponentsReply(fiveOpponents(), 370802), false, 0},
        {"no data", R"({"opponents":[]})", false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts as the opposite of what is expected, so a callback that does not run fails the
        // row instead of passing by chance.
        bool ok = !row.ok;
        TreasureOpponentList list;
        ApiError error;
        client->getTreasureOpponents(42, 370801, [&](bool r, const TreasureOpponentList& l, const ApiError& e) {
            ok = r;
            list = l;
            error = e;
        });
        transport->replyNext(200, row.body);
        EXPECT_EQ(transport->unanswered(), 0u) << "opponents are never reconciled";
        EXPECT_EQ(ok, row.ok);
        EXPECT_EQ(error.code, row.ok ? "" : "INVALID_RESPONSE");
        if (row.ok) {
            ASSERT_EQ(list.opponents.size(), 5u);
            EXPECT_EQ(list.willCost, row.willCost);
            // The last of the five is built with five pets, the largest team allowed.
            EXPECT_EQ(list.opponents[4].pets.size(), 5u);
            EXPECT_EQ(list.opponents[0].pets[0].rankId, 0) << "missing numbers read 0";
            EXPECT_EQ(list.opponents[0].level, 9);
        } else {
            // Also holds when most of the entries were good: the caller gets no partial list.
            EXPECT_TRUE(list.opponents.empty());
        }
    }
}

TEST_F(TreasureRequests, RobFinishAndChoiceReplies)
{
    CharacterSpec mine;
    const std::string character = R"(,"character":)" + characterJson(mine);
    // Puts the character before the last brace, so {"result":{...}} becomes
    // {"result":{...},"character":{...}}. With the player's own character in the reply no profile
    // refresh is needed, and the replies can be judged by their result alone.
    auto withCharacter = [&](std::string body) { return body.insert(body.size() - 1, character); };
    // A single robbery needs a battle with an id. A series of ten may hold from one to ten
    // attempts, so three are fine while none or eleven are not. A finish must repeat run 9 and
    // hold exactly one attempt. A choice needs an index from 0 to 2 and three rewards, and an
    // index that is left out is refused, not read as 0.
    struct Row {
        const char* name;
        const char* address;
        int32_t count;
        std::string body;
        bool ok;
    } rows[] = {
        {"single robbery with its battle", "rob", 1, robReply(1), true},
        {"single robbery without a battle", "rob", 1, robReply(1, ""), false},
        {"single robbery with an empty battle id", "rob", 1, robReply(1, R"(,"battle":{"battleId":""})"), false},
        {"ten times, three attempts", "rob", 10, robReply(3, ""), true},
        {"ten times, eleven attempts", "rob", 10, robReply(11, ""), false},
        {"ten times, no attempts", "rob", 10, robReply(0, ""), false},
        {"run id 0", "rob", 10, robReply(2, "", 370801, 0), false},
        {"another fragment", "rob", 10, robReply(2, "", 370802), false},
        {"finish", "finish", 0, R"({"result":{"runId":9,"fragmentId":370801,"attempts":)" + attempts(1) + "}}", true},
        {"finish of another run", "finish", 0,
         R"({"result":{"runId":8,"fragmentId":370801,"attempts":)" + attempts(1) + "}}", false},
        {"finish with two attempts", "finish", 0,
         R"({"result":{"runId":9,"fragmentId":370801,"attempts":)" + attempts(2) + "}}", false},
        {"choice", "choose", 0, R"({"result":{"selectedIndex":2,"rewards":)" + rewardList(3) + "}}", true},
        {"choice index 3", "choose", 0, R"({"result":{"selectedIndex":3,"rewards":)" + rewardList(3) + "}}", false},
        {"choice without index", "choose", 0, R"({"result":{"rewards":)" + rewardList(3) + "}}", false},
        {"choice of two rewards", "choose", 0, R"({"result":{"selectedIndex":1,"rewards":)" + rewardList(2) + "}}",
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The short name just selects which operation to call; it is not the address that is sent.
        // The count is used by the robbery rows alone.
        const std::string address = row.address;
        bool ok = !row.ok;
        ApiError error;
        TreasureRobResult rob;
        TreasureChoiceResult choice;
        if (address == "rob")
            client->robTreasure(42, 370801, 5, row.count, "id",
                                [&](bool r, const TreasureRobResult& v, const ApiError& e) {
                                    ok = r;
                                    rob = v;
                                    error = e;
                                });
        else if (address == "finish")
            client->finishTreasureBattle(42, 9, [&](bool r, const TreasureRobResult& v, const ApiError& e) {
                ok = r;
                rob = v;
                error = e;
            });
        else
            client->chooseTreasureReward(42, 9, 2, [&](bool r, const TreasureChoiceResult& v, const ApiError& e) {
                ok = r;
                choice = v;
                error = e;
            });
        transport->replyNext(200, withCharacter(row.body));
        // Even a reply that is refused for its result sets off no profile request, since the
        // character came with it.
        EXPECT_EQ(transport->unanswered(), 0u);
        EXPECT_EQ(ok, row.ok);
        EXPECT_EQ(error.code, row.ok ? "" : "INVALID_RESPONSE");
        if (row.ok && address == "rob") {
            EXPECT_EQ(rob.runId, 9);
            EXPECT_EQ(rob.stopCode, "FRAGMENT_OBTAINED");
            EXPECT_EQ(rob.attempts.front().willChange, -2);
            // The room is filled for a single robbery: its id is the run id 9 written as text and
            // its status is completed. A series has no battle, so these fields stay empty.
            EXPECT_EQ(rob.room.battle.battleId, row.count == 1 ? "rob-9" : "");
            EXPECT_EQ(rob.room.roomId, row.count == 1 ? "9" : "");
            EXPECT_EQ(rob.room.status, row.count == 1 ? "completed" : "");
        }
        if (row.ok && address == "finish") {
            ASSERT_EQ(rob.attempts.size(), 1u);
            // The reply does contain a willChange of -2, so the 0 shows that the finish reader
            // passes over it, while the coins of the same attempt are read as 7.
            EXPECT_EQ(rob.attempts[0].willChange, 0) << "the finish does not read the will";
            EXPECT_EQ(rob.attempts[0].coins, 7);
            EXPECT_TRUE(rob.stopCode.empty());
        }
        if (row.ok && address == "choose") {
            // The index comes back from the reply and has to be read as it stands, as the rewards
            // are listed together with the ones not chosen.
            EXPECT_EQ(choice.selectedIndex, 2);
            EXPECT_EQ(choice.rewards.size(), 3u);
        }
    }
}

// A robbery reply keeps at most three rewards an attempt (its experience, its coins and the
// fragment), the first ones in reply order; the rest is left out.
TEST_F(TreasureRequests, RobberyRewardsKeepThreeAnAttempt)
{
    CharacterSpec mine;
    const std::string character = R"(,"character":)" + characterJson(mine);
    // The limit is three times the attempts in the reply, not three times the count asked for.
    // With count 10 and 2 attempts, 7 rewards are cut to 6, and 5 are kept whole. With 3 attempts,
    // 5000 rewards are cut to 9. A surplus is dropped without making the reply fail.
    const struct {
        int32_t count;
        int attempts, rewards;
        size_t kept;
    } rows[] = {
        {1, 1, 3, 3}, {1, 1, 4, 3}, {10, 2, 5, 5}, {10, 2, 7, 6}, {10, 10, 30, 30}, {10, 10, 31, 30}, {10, 3, 5000, 9},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.attempts) + " attempts, " + std::to_string(row.rewards) + " rewards");
        std::string rewards = "[";
        // Each reward's quantity is its position counted from 1, so the loop at the end can tell
        // that the first ones were kept, and in order.
        for (int i = 0; i < row.rewards; ++i)
            rewards += std::string(i ? "," : "") + R"({"rewardType":"Coin","quantity":)" + std::to_string(i + 1) + "}";
        rewards += "]";
        const std::string battle = row.count == 1 ? R"(,"battle":{"battleId":"rob-9"})" : "";
        // The rewards travel in through the battle argument of robReply, which places them inside
        // the result object next to the attempts.
        std::string body = robReply(row.attempts, battle + R"(,"rewards":)" + rewards);
        // Added to the outer object, so that the robbery is complete with this one reply and no
        // profile refresh follows.
        body.insert(body.size() - 1, character);
        bool ok = false;
        TreasureRobResult rob;
        client->robTreasure(42, 370801, 5, row.count, "id", [&](bool r, const TreasureRobResult& v, const ApiError&) {
            ok = r;
            rob = v;
        });
        transport->replyNext(200, body);
        ASSERT_TRUE(ok);
        // An ASSERT, because the loop below indexes up to row.kept and would run past the end of a
        // shorter list.
        ASSERT_EQ(rob.rewards.size(), row.kept);
        for (size_t i = 0; i < row.kept; ++i)
            EXPECT_EQ(rob.rewards[i].quantity, static_cast<int64_t>(i + 1)) << i;
    }
}

} // namespace
