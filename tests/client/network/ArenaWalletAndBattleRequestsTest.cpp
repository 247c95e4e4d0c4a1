// Arena, wallet and battle room starts on the scripted transport: the arena envelope and its bot
// session id, the wallet's kept request id, the ready-team check, the adventure start's derived id
// and the monument chest claim's reconciliation.
#include "GatewayFixture.h"

#include "localization/LocalizedText.h"

using namespace gwtest;

namespace {

namespace vi = qarn::localization::vi;

// Lists the top-level keys in the order they were sent, joined by commas; RapidJSON keeps members
// in document order. The payload has to be a JSON object, since GetObject asserts on anything
// else.
std::string keyOrder(const std::string& payload)
{
    rapidjson::Document d;
    d.Parse(payload.c_str());
    std::string keys;
    for (const auto& m : d.GetObject())
        keys += std::string(keys.empty() ? "" : ",") + m.name.GetString();
    return keys;
}

// Returns "<missing>" when the payload is no object, the key is absent or its value is not a
// string. That keeps an absent key apart from one sent as an empty string. The object check has to
// come first, because HasMember may only be asked of an object.
std::string member(const std::string& payload, const char* key)
{
    rapidjson::Document d;
    d.Parse(payload.c_str());
    return d.IsObject() && d.HasMember(key) && d[key].IsString() ? d[key].GetString() : "<missing>";
}

// A level-9 character with one owned pet, in the formation or not.
std::string characterWithTeam(bool inFormation)
{
    CharacterSpec spec;
    std::string json = characterJson(spec);
    // Removing the closing brace lets more members be appended to the finished character; the last
    // brace of the tail closes it again. The battle list names the pet by its own id, 5, not by
    // its template 11102.
    json.pop_back();
    return json + R"(,"pets":[{"id":5,"petTemplateId":11102,"name":"Mèo"}],"activePetId":{"DanhSachPetBattle":[)" +
        (inFormation ? "5" : "") + R"(],"DanhSachPetSupport":[]}})";
}

// Answers the newest request as a lost connection. At least one request must have been posted,
// because size() - 1 would wrap round on an empty list. Setting present keeps this apart from a
// reply that is missing altogether.
void loseConnection(FakeTransport& transport)
{
    GatewayHttpResponse lost; // no HTTP status at all
    lost.present = true;
    lost.errorText = "connection reset";
    transport.answer(transport.posted.size() - 1, lost);
}

// Logs in with a pet in the formation, because battle starts without a ready team are refused
// before sending. BattleRequests is an alias, so its tests share this setup under a suite name of
// their own.
class ArenaRequests : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        loginAs(42, "tok-1", characterWithTeam(true));
    }
    // Reads the id from the newest request, so it must be called before anything else is posted.
    std::string lastBotId() const { return member(transport->posted.back().payload(), "botSessionId"); }
};

using BattleRequests = ArenaRequests;

TEST_F(ArenaRequests, TheEnvelopeKeepsItsKeyOrderAndOneBotIdPerLogin)
{
    // The last argument is the choice index. Passing 2 makes the key appear, while the shorter
    // calls below leave it out. Empty strings such as the battle id are still sent as keys.
    client->callArena("arena.battle.start", 42, 9, "offer-1", "", 3, nullptr, 2);
    const std::string first = lastBotId();
    EXPECT_EQ(keyOrder(transport->posted.back().payload()),
              "accountId,botSessionId,accessToken,opponentId,expectedRevision,choiceIndex,offerId,battleId");
    // The id is 32 lower-case hex digits, with no dashes.
    ASSERT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos) << first;
    // Each request is answered before the next call, so that posted.back() is always the request
    // under test.
    transport->replyNext(503, "");
    client->callArena("arena.state", 42, 0, "", "", 0, nullptr);
    EXPECT_EQ(keyOrder(transport->posted.back().payload()),
              "accountId,botSessionId,accessToken,opponentId,expectedRevision,offerId,battleId")
        << "no choiceIndex below 0";
    EXPECT_EQ(lastBotId(), first) << "stable within the login";
    EXPECT_EQ(client->arenaBotSessionId(), first);
    transport->replyNext(503, "");

    loginAs(42, "tok-2", characterWithTeam(true));
    EXPECT_TRUE(client->arenaBotSessionId().empty()) << "a login forgets the old one";
    // The id is made on demand: it is empty right after the login and exists once the first arena
    // call has gone out. The account is the same as before, so the change of id comes from the
    // login alone.
    client->callArena("arena.state", 42, 0, "", "", 0, nullptr);
    const std::string second = lastBotId();
    EXPECT_EQ(second.size(), 32u);
    EXPECT_NE(second, first) << "new after re-login";
    transport->replyNext(503, "");
    client->callArena("arena.state", 42, 0, "", "", 0, nullptr);
    EXPECT_EQ(lastBotId(), second);
    transport->replyNext(503, "");

    // Another account's call is refused before anything is sent.
    const size_t sent = transport->posted.size();
    std::string code;
    client->callArena("arena.state", 43, 0, "", "", 0,
                      [&](bool, const std::string&, const ApiError& e) { code = e.code; });
    EXPECT_EQ(code, "INVALID_SESSION");
    EXPECT_EQ(transport->posted.size(), sent);
}

TEST_F(ArenaRequests, AChestClaimIsReconciledWhenUncertainAndPassedThroughWhenRefused)
{
    // A 503 leaves open whether the chest was handed out, so the profile has to be fetched again.
    // A 409 is a definite answer and needs no refresh.
    struct Row {
        const char* name;
        int64_t status;
        bool reconciles;
    };
    const Row rows[] = {{"server failure", 503, true}, {"refused", 409, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int calls = 0;
        bool ok = true;
        ApiError error;
        // The flag true makes this a claim; the validation test further down passes false to read
        // the chests.
        client->arenaMonumentChests(42, 1, 4, true, [&](bool r, const ArenaMonumentChests&, const ApiError& e) {
            ++calls;
            ok = r;
            error = e;
        });
        ASSERT_EQ(transport->posted.back().address(), "arena.monument.claim");
        transport->replyNext(row.status, R"({"code":"ARENA_CHEST_UNAVAILABLE","message":"x"})");
        if (row.reconciles) {
            EXPECT_EQ(calls, 0) << "the caller hears after the reconciliation";
            ASSERT_EQ(transport->posted.back().address(), "character.profile");
            // The refresh succeeds here, yet the claim still counts as failed: reconciling
            // corrects the profile but does not turn the answer into a success.
            transport->replyNext(200, characterWithTeam(true));
        } else {
            EXPECT_NE(transport->posted.back().address(), "character.profile");
            // A refusal arrives with the server's own code and status, so the caller can tell why.
            EXPECT_EQ(error.code, "ARENA_CHEST_UNAVAILABLE");
            EXPECT_EQ(error.httpStatus, 409);
        }
        EXPECT_EQ(transport->unanswered(), 0u);
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(ok) << "a failed claim is never reported as done";
    }
}

TEST_F(ArenaRequests, TheWalletKeepsItsIdAcrossAConnectionFailureAndTakesANewOneAfter409)
{
    // The same exchange is sent four times with identical arguments, so any change of the request
    // id comes from the previous outcome. A lost connection and a 502 keep the id, because a new
    // one could make the server apply the exchange twice. The 409 ends it, and the fourth call
    // gets a fresh one.
    client->walletExecute("exchange", 1000, 2, "cfg-1", nullptr);
    const std::string first = member(transport->posted.back().payload(), "requestId");
    EXPECT_EQ(keyOrder(transport->posted.back().payload()),
              "accountId,accessToken,action,amount,revision,configurationToken,requestId");
    ASSERT_NE(first, "<missing>");
    EXPECT_TRUE(isGuidRequestId(first)) << first;
    loseConnection(*transport);

    client->walletExecute("exchange", 1000, 2, "cfg-1", nullptr);
    EXPECT_EQ(member(transport->posted.back().payload(), "requestId"), first) << "kept: it may have been applied";
    transport->replyNext(502, "");
    client->walletExecute("exchange", 1000, 2, "cfg-1", nullptr);
    EXPECT_EQ(member(transport->posted.back().payload(), "requestId"), first) << "kept after a server failure";
    transport->replyNext(409, R"({"code":"WALLET_REVISION_CHANGED","message":"x"})");

    client->walletExecute("exchange", 1000, 2, "cfg-1", nullptr);
    const std::string second = member(transport->posted.back().payload(), "requestId");
    EXPECT_TRUE(isGuidRequestId(second)) << second;
    EXPECT_NE(second, first) << "a definite refusal settles the old id";
    transport->replyNext(409, R"({"code":"WALLET_REVISION_CHANGED","message":"x"})");

    // Actions that move no money carry no id.
    client->walletExecute("state", 0, 0, "", nullptr);
    EXPECT_EQ(member(transport->posted.back().payload(), "requestId"), "<missing>");
    transport->replyNext(503, "");
}

TEST_F(BattleRequests, StartsWithoutAReadyTeamAreRefusedWithNothingSent)
{
    // Replaces the setup's login with a character who owns the pet but has an empty battle list.
    // Owning a pet is not enough to start.
    loginAs(42, "tok-1", characterWithTeam(false));
    using Start = std::function<void(GameApiClient&, BattleRoomCallback)>;
    // Wraps three methods with different parameters in one signature so that the loop can treat
    // them alike.
    const std::pair<const char*, Start> starts[] = {
        {"adventure", [](GameApiClient& c, BattleRoomCallback cb) { c.startAdventureBattle(42, 1, 2, 3, cb); }},
        {"tower", [](GameApiClient& c, BattleRoomCallback cb) { c.startTrialTowerBattle(42, 4, cb); }},
        {"mystery", [](GameApiClient& c, BattleRoomCallback cb) { c.startTrialTowerMysteryBattle(42, "m-1", cb); }},
    };
    for (const auto& [name, start] : starts) {
        SCOPED_TRACE(name);
        const size_t sent = transport->posted.size();
        int calls = 0;
        ApiError error;
        start(*client, [&](bool ok, const BattleRoom&, const ApiError& e) {
            ++calls;
            EXPECT_FALSE(ok);
            error = e;
        });
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(error.code, "PET_TEAM_EMPTY");
        // The 409 is filled in by the client itself, since no request went out. Callers therefore
        // see the same shape of error as for a refusal by the server.
        EXPECT_EQ(error.httpStatus, 409);
        EXPECT_EQ(transport->posted.size(), sent) << "nothing sent";
    }
}

TEST_F(BattleRequests, EveryAdventureStartOfAStageModeCarriesOneDerivedId)
{
    // The id is built from the stage mode and the account: mode 3 and account 42 give
    // "stage-3-42". Map and stage are not part of it. The second round repeats the start after a
    // 503 and must send exactly the same payload, so the server can recognise the repeat.
    for (int round = 0; round < 2; ++round) {
        client->startAdventureBattle(42, 1, 2, 3, nullptr);
        EXPECT_EQ(transport->posted.back().address(), "adventure.battle.start");
        EXPECT_EQ(transport->posted.back().payload(),
                  R"({"accountId":42,"mapId":1,"stageId":2,"stageModeId":3,"clientRequestId":"stage-3-42",)"
                  R"("accessToken":"tok-1"})");
        transport->replyNext(503, "");
    }
    // Only the mode changes, from 3 to 7, and the id follows it.
    client->startAdventureBattle(42, 1, 2, 7, nullptr);
    EXPECT_EQ(member(transport->posted.back().payload(), "clientRequestId"), "stage-7-42");
    transport->replyNext(503, "");
    client->startTrialTowerBattle(42, 4, nullptr);
    const std::string tower = member(transport->posted.back().payload(), "clientRequestId");
    // rfind with position 0 tests for a prefix: the id must begin with the floor and the account,
    // and what follows it differs from start to start. Unlike an adventure start, a repeat after a
    // 503 therefore counts as a new request.
    EXPECT_EQ(tower.rfind("tower-4-42-", 0), 0u) << tower;
    transport->replyNext(503, "");
    client->startTrialTowerBattle(42, 4, nullptr);
    EXPECT_NE(member(transport->posted.back().payload(), "clientRequestId"), tower) << "each floor start is new";
    transport->replyNext(503, "");
}

TEST_F(BattleRequests, EachRoomOperationHasItsOwnUnreadableAnswer)
{
    using Call = std::function<void(GameApiClient&, BattleRoomCallback)>;
    // An unreadable room is reported in one of two ways. The adventure, tower, mystery and special
    // calls give a message of their own and no code; the arena and friend calls give
    // INVALID_PAYLOAD and no message. The row fixes which one applies.
    struct Row {
        const char* name;
        Call call;
        const char* address;
        std::string message; // what an unreadable room says
        const char* code;
    };
    const Row rows[] = {
        {"adventure start", [](GameApiClient& c, BattleRoomCallback cb) { c.startAdventureBattle(42, 1, 2, 3, cb); },
         "adventure.battle.start", text(vi::kBattleRoomMalformed), ""},
        {"adventure poll", [](GameApiClient& c, BattleRoomCallback cb) { c.getAdventureBattle(42, "b-1", cb); },
         "adventure.battle.get", text(vi::kBattleRoomMalformed), ""},
        {"tower start", [](GameApiClient& c, BattleRoomCallback cb) { c.startTrialTowerBattle(42, 4, cb); },
         "trial-tower.battle.start", text(vi::kTrialTowerBattleInvalid), ""},
        {"tower poll", [](GameApiClient& c, BattleRoomCallback cb) { c.getTrialTowerBattle(42, "b-1", cb); },
         "trial-tower.battle.get", text(vi::kTrialTowerBattleInvalid), ""},
        {"mystery start",
         [](GameApiClient& c, BattleRoomCallback cb) { c.startTrialTowerMysteryBattle(42, "m-1", cb); },
         "trial-tower.mystery.battle.start", text(vi::kMysteryBattleInvalid), ""},
        {"special resolve",
         [](GameApiClient& c, BattleRoomCallback cb) { c.resolveBattleSpecial(42, "b-1", 7, 3, cb); },
         "battle.special.resolve", text(vi::kBattleFinishMalformed), ""},
        {"arena start", [](GameApiClient& c, BattleRoomCallback cb) { c.startArenaBattle(42, 9, "offer-1", cb); },
         "arena.battle.start", "", "INVALID_PAYLOAD"},
        {"arena poll", [](GameApiClient& c, BattleRoomCallback cb) { c.getArenaBattle(42, "b-1", cb); },
         "arena.battle.get", "", "INVALID_PAYLOAD"},
        {"friend duel", [](GameApiClient& c, BattleRoomCallback cb) { c.friendBattle("duel", 8, 1, "", cb); },
         "friends.execute", "", "INVALID_PAYLOAD"},
    };
    struct Reply {
        const char* name;
        int64_t status;
        std::string body;
        bool ok;
    };
    // Every operation gets every reply. The second one has a valid status and battle but no room
    // id, so that id alone decides whether a room is usable. The array is valid JSON and still
    // refused.
    const Reply replies[] = {
        {"completed room", 200, R"({"roomId":"r-1","status":"completed","battle":{"battleId":"b-1"}})", true},
        {"no room id", 200, R"({"status":"completed","battle":{"battleId":"b-1"}})", false},
        {"not json", 200, "<html>", false},
        {"an array", 200, "[]", false},
        {"refused", 409, R"({"code":"BATTLE_NOT_FOUND","message":"x"})", false},
    };
    for (const Row& row : rows) {
        for (const Reply& reply : replies) {
            SCOPED_TRACE(std::string(row.name) + ", " + reply.name);
            int calls = 0;
            bool ok = false;
            BattleRoom room;
            ApiError error;
            // The room is copied even on failure, so that the check below can show that nothing
            // half-read was handed over.
            row.call(*client, [&](bool r, const BattleRoom& value, const ApiError& e) {
                ++calls;
                ok = r;
                room = value;
                error = e;
            });
            ASSERT_EQ(transport->posted.back().address(), row.address);
            transport->replyNext(reply.status, reply.body);
            EXPECT_EQ(calls, 1);
            EXPECT_EQ(ok, reply.ok);
            if (reply.ok) {
                EXPECT_EQ(room.roomId, "r-1");
                EXPECT_TRUE(error.empty());
            } else if (reply.status == 409) {
                // The server's code must not be replaced by the operation's own text for an
                // unreadable room.
                EXPECT_EQ(error.code, "BATTLE_NOT_FOUND") << "a refusal passes through";
            } else {
                EXPECT_EQ(error.message, row.message);
                EXPECT_EQ(error.code, row.code);
                EXPECT_TRUE(room.roomId.empty());
            }
            // A started adventure refreshes the profile behind its answer.
            while (transport->unanswered() > 0) {
                // These refreshes have to be answered here, or the next row's reply would go to a
                // leftover request. Their 503 must not stop the following starts from being sent.
                EXPECT_EQ(transport->posted.back().address(), "character.profile");
                transport->replyNext(503, "");
            }
        }
    }
    // A resolved special must come back completed.
    int calls = 0;
    ApiError error;
    client->resolveBattleSpecial(42, "b-1", 7, 3, [&](bool r, const BattleRoom&, const ApiError& e) {
        ++calls;
        EXPECT_FALSE(r);
        error = e;
    });
    // The room id is present, so the unfinished status alone makes this answer unreadable.
    transport->replyNext(200, R"({"roomId":"r-1","status":"simulating"})");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(error.message, text(vi::kBattleFinishMalformed));
}

TEST_F(BattleRequests, TheResultClampsStarsReadsRewardTypesAndCommitsOrRefreshes)
{
    // Level 30 differs from the 9 of the login, which shows whether the character in the reply was
    // taken over.
    CharacterSpec level30;
    level30.level = 30;
    // Stars are limited to the range 0 to 3: 9 becomes 3, -4 becomes 0 and 2 stays. The reply's
    // character is committed directly if it can be read; otherwise the profile is fetched, and an
    // unreadable character counts as a missing one without spoiling the result.
    struct Row {
        const char* name;
        std::string body;
        int32_t stars;
        bool refreshes;
        int committedLevel;
    };
    // One reward carries "itemType", the next only "type", and the last is a bare number.
    const std::string rewards = R"("rewards":[{"rewardType":"Item","templateId":1012,"quantity":2,"itemType":3},)"
                                R"({"rewardType":"Item","templateId":1013,"quantity":1,"type":4},7])";
    const Row rows[] = {
        {"with the character",
         R"({"victory":true,"starsEarned":2,)" + rewards + R"(,"character":)" + characterJson(level30) + "}", 2, false,
         30},
        {"stars above three", R"({"victory":true,"starsEarned":9,)" + rewards + "}", 3, true, 9},
        {"stars below zero", R"({"victory":true,"starsEarned":-4,)" + rewards + "}", 0, true, 9},
        {"an unreadable character", R"({"victory":true,"starsEarned":1,)" + rewards + R"(,"character":{"id":"x"}})", 1,
         true, 9},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Logging in for each row puts the level back to 9; without it the 30 committed by the
        // first row would still be there in the later ones.
        loginAs(42, "tok-1", characterWithTeam(true));
        int calls = 0;
        bool ok = false, victory = false;
        // Starts outside the range 0 to 3, so a callback that did not run cannot pass for a result
        // of 0 stars.
        int32_t stars = -1;
        std::vector<AdventureBattleReward> got;
        client->finishAdventureBattle(
            42, "b-1", [&](bool r, bool v, int32_t s, const std::vector<AdventureBattleReward>& list, const ApiError&) {
                ++calls;
                ok = r;
                victory = v;
                stars = s;
                got = list;
            });
        EXPECT_EQ(transport->posted.back().address(), "adventure.battle.finish");
        transport->replyNext(200, row.body);
        EXPECT_EQ(calls, 1) << "the result never waits for a refresh";
        EXPECT_TRUE(ok);
        EXPECT_TRUE(victory);
        EXPECT_EQ(stars, row.stars);
        ASSERT_EQ(got.size(), 2u) << "a reward that is not an object is dropped";
        EXPECT_EQ(got[0].itemType, 3);
        EXPECT_EQ(got[1].itemType, 4) << "\"type\" stands in for a missing \"itemType\"";
        // Checked while the refresh is still unanswered, so the level is either the one from the
        // reply or the untouched 9.
        EXPECT_EQ(client->session().profile.level, row.committedLevel);
        if (row.refreshes) {
            ASSERT_EQ(transport->unanswered(), 1u);
            EXPECT_EQ(transport->posted.back().address(), "character.profile");
            transport->replyNext(503, "");
        }
        EXPECT_EQ(transport->unanswered(), 0u);
    }
    // A body that is no object is a failure.
    bool ok = true;
    std::string message;
    client->finishAdventureBattle(
        42, "b-1", [&](bool r, bool, int32_t, const std::vector<AdventureBattleReward>&, const ApiError& e) {
            ok = r;
            message = e.message;
        });
    // An array is valid JSON, so this tests the shape of the body and not the parsing.
    transport->replyNext(200, "[1]");
    EXPECT_FALSE(ok);
    EXPECT_EQ(message, text(vi::kBattleFinishMalformed));
}

TEST_F(ArenaRequests, StateLeadersChestsReportsAndReplayValidation)
{
    const std::string own = R"("ownPlayer":{"characterId":7,"rank":12,"name":"Hoa"})";
    // The opponent has a negative character id, which a valid state may contain.
    const std::string foe = R"({"characterId":-1,"rank":3,"name":"Bot"})";
    std::string nine;
    // Nine opponents fail the whole state, although each of them is valid by itself.
    for (int i = 0; i < 9; ++i)
        nine += (i ? "," : "") + foe;
    const auto leader = [](int rank) {
        return R"({"characterId":1,"rank":)" + std::to_string(rank) + R"(,"name":"L)" + std::to_string(rank) + "\"}";
    };
    // The revision is passed as text because it is pasted into the JSON; a 0 there must be
    // refused.
    const auto chests = [](const std::string& revision, const std::string& ranks) {
        return R"({"chests":{"revision":)" + revision + R"(,"ownRank":2,"ranks":[)" + ranks + "]}}";
    };
    const auto chest = [](int rank, int count) {
        return R"({"rank":)" + std::to_string(rank) + R"(,"count":)" + std::to_string(count) + "}";
    };
    // The counts 0, 1 and 3 touch both ends of the allowed range; the row with a count of 4 lies
    // just outside it.
    const std::string threeChests = chest(1, 0) + "," + chest(2, 1) + "," + chest(3, 3);
    // Thirty-one well-formed reports are refused as a whole, not shortened.
    std::string thirtyOne = "[";
    for (int i = 0; i < 31; ++i)
        thirtyOne += std::string(i ? "," : "") + R"({"battleId":"b)" + std::to_string(i) + "\"}";
    thirtyOne += "]";
    const std::string report = R"("report":{"battleId":"b-9","role":"Defender","outcome":"Win"})";

    // Selects the client method in the first switch and the matching content checks in the second,
    // so a new kind needs a case in both.
    enum class Op { State, Monuments, Chests, Reports, Replay };
    struct Row {
        const char* name;
        Op op;
        std::string body;
        bool ok;
    };
    // Each refused row breaks one rule of an otherwise plausible reply. A podium may have gaps, as
    // ranks 1 and 3 show, but ranks must lie between 1 and 3 and appear once; four leaders
    // necessarily repeat one. Chests are stricter: exactly the three ranks, each once, with a
    // revision above 0. For reports a stray entry is only dropped, while a body that is no array
    // fails.
    const Row rows[] = {
        {"state", Op::State, "{" + own + R"(,"opponents":[)" + foe + R"(],"leaders":[],"offerId":"o-1"})", true},
        {"state without an offer", Op::State, "{" + own + R"(,"opponents":[],"leaders":[]})", false},
        {"state with nine opponents", Op::State,
         "{" + own + R"(,"opponents":[)" + nine +
             R"(],"leaders":[],)"
             R"("offerId":"o"})",
         false},
        {"state without a rank", Op::State,
         R"({"ownPlayer":{"characterId":7},"opponents":[],"leaders":[],"offerId":"o"})", false},
        {"state without leaders", Op::State, "{" + own + R"(,"opponents":[],"offerId":"o"})", false},
        {"podium", Op::Monuments, R"({"leaders":[)" + leader(1) + "," + leader(3) + "]}", true},
        {"podium rank 4", Op::Monuments, R"({"leaders":[)" + leader(4) + "]}", false},
        {"podium rank twice", Op::Monuments, R"({"leaders":[)" + leader(2) + "," + leader(2) + "]}", false},
        {"podium of four", Op::Monuments,
         R"({"leaders":[)" + leader(1) + "," + leader(2) + "," + leader(3) + "," + leader(1) + "]}", false},
        {"podium leader without a name", Op::Monuments, R"({"leaders":[{"rank":1}]})", false},
        {"chests", Op::Chests, chests("3", threeChests), true},
        {"chests revision 0", Op::Chests, chests("0", threeChests), false},
        {"chests of two ranks", Op::Chests, chests("3", chest(1, 0) + "," + chest(2, 0)), false},
        {"chest count 4", Op::Chests, chests("3", chest(1, 0) + "," + chest(2, 4) + "," + chest(3, 0)), false},
        {"chest rank twice", Op::Chests, chests("3", chest(1, 0) + "," + chest(1, 0) + "," + chest(3, 0)), false},
        {"reports", Op::Reports, R"([{"battleId":"b-1","outcome":"Win"},5])", true},
        {"thirty-one reports", Op::Reports, thirtyOne, false},
        {"reports not an array", Op::Reports, R"({"reports":[]})", false},
        {"replay", Op::Replay, "{" + report + R"(,"battle":{"battleId":"b-9","acceptsSpecialInput":true}})", true},
        {"replay without a battle", Op::Replay, "{" + report + "}", false},
        {"replay without a report", Op::Replay, R"({"battle":{}})", false},
        {"replay of a report without a battle id", Op::Replay, R"({"report":{},"battle":{}})", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int calls = 0;
        bool ok = false;
        ApiError error;
        ArenaState state;
        ArenaMonumentChests chestState;
        std::vector<ArenaReport> reports;
        ArenaReplay replay;
        // The five callbacks differ in their value type only, so each stores its value and leaves
        // the shared part to this one.
        const auto heard = [&](bool r, const ApiError& e) {
            ++calls;
            ok = r;
            error = e;
        };
        switch (row.op) {
        case Op::State:
            client->getArenaState(42, [&](bool r, const ArenaState& v, const ApiError& e) {
                state = v;
                heard(r, e);
            });
            break;
        case Op::Monuments:
            // The podium arrives in the same type as the full state, but only its leaders are
            // filled and checked.
            client->getArenaMonuments(42, [&](bool r, const ArenaState& v, const ApiError& e) {
                state = v;
                heard(r, e);
            });
            break;
        case Op::Chests:
            client->arenaMonumentChests(42, 0, 0, false, [&](bool r, const ArenaMonumentChests& v, const ApiError& e) {
                chestState = v;
                heard(r, e);
            });
            break;
        case Op::Reports:
            client->getArenaReports(42, [&](bool r, const std::vector<ArenaReport>& v, const ApiError& e) {
                reports = v;
                heard(r, e);
            });
            break;
        case Op::Replay:
            client->getArenaReplay(42, "b-9", [&](bool r, const ArenaReplay& v, const ApiError& e) {
                replay = v;
                heard(r, e);
            });
            break;
        }
        transport->replyNext(200, row.body);
        // A malformed reply ends the matter: no profile refresh and no retry may follow it.
        EXPECT_EQ(transport->unanswered(), 0u);
        ASSERT_EQ(calls, 1);
        EXPECT_EQ(ok, row.ok);
        EXPECT_EQ(error.code, row.ok ? "" : "INVALID_PAYLOAD");
        // After a refusal only the code matters, so the contents are not examined.
        if (!row.ok)
            continue;
        switch (row.op) {
        case Op::State:
            EXPECT_EQ(state.ownPlayer.rank, 12);
            EXPECT_EQ(state.offerId, "o-1");
            EXPECT_EQ(state.opponents.size(), 1u);
            break;
        case Op::Monuments: EXPECT_EQ(state.leaders.size(), 2u); break;
        case Op::Chests:
            EXPECT_EQ(chestState.revision, 3);
            EXPECT_EQ(chestState.ranks.size(), 3u);
            break;
        case Op::Reports:
            ASSERT_EQ(reports.size(), 1u) << "an entry that is not an object is dropped";
            EXPECT_EQ(reports[0].outcome, "Win");
            break;
        case Op::Replay:
            // The reply holds no room, only a report and a battle. The client builds the room
            // around them, taking "b-9" as its id and marking it completed.
            EXPECT_EQ(replay.room.roomId, "b-9");
            EXPECT_EQ(replay.room.status, "completed");
            // The body says true here, so the false must have been set by the client.
            EXPECT_FALSE(replay.room.battle.acceptsSpecialInput) << "a replay takes no input";
            break;
        }
    }
}

TEST_F(ArenaRequests, AnInspectionShowsAnotherCharacterWithoutBagsOrSupport)
{
    // Id, account and name all differ from the logged-in player's, so a mix-up between the two
    // profiles would be noticed.
    CharacterSpec other;
    other.id = 70;
    other.accountId = 77;
    other.name = "Lan";
    std::string card = characterJson(other);
    card.pop_back();
    // The card does name a support pet, 6, so the empty support list expected below means that the
    // client removed it.
    card += R"(,"pets":[{"id":5,"petTemplateId":11102,"name":"Mèo"}],)"
            R"("activePetId":{"DanhSachPetBattle":[5],"DanhSachPetSupport":[6]},"clanName":"Rồng"})";
    struct Row {
        const char* name;
        bool arena;
        int64_t characterId;
        int64_t status;
        std::string body;
        const char* code;
    };
    // The third row asks for character 71 and receives the card of 70. The client has to compare
    // the ids and refuse a card that was not asked for.
    const Row rows[] = {
        {"a card", false, 70, 200, card, ""},
        {"an arena card", true, 70, 200, card, ""},
        {"another character's card", false, 71, 200, card, "INVALID_PAYLOAD"},
        {"unreadable", false, 70, 200, "{", "INVALID_PAYLOAD"},
        {"not found", false, 70, 404, R"({"code":"CHARACTER_NOT_FOUND","message":"x"})", "CHARACTER_NOT_FOUND"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int calls = 0;
        bool ok = false;
        CharacterInspection seen;
        ApiError error;
        // The arena flag changes only the address; the payload is the same for both.
        client->inspectCharacter(
            row.characterId,
            [&](bool r, const CharacterInspection& c, const ApiError& e) {
                ++calls;
                ok = r;
                seen = c;
                error = e;
            },
            row.arena);
        EXPECT_EQ(transport->posted.back().address(), row.arena ? "arena.inspect" : "character.inspect");
        EXPECT_EQ(transport->posted.back().payload(),
                  R"({"accountId":42,"characterId":)" + std::to_string(row.characterId) + R"(,"accessToken":"tok-1"})");
        transport->replyNext(row.status, row.body);
        ASSERT_EQ(calls, 1);
        // A row expects success exactly when its expected code is empty.
        EXPECT_EQ(ok, std::string(row.code).empty());
        EXPECT_EQ(error.code, row.code);
        if (ok) {
            EXPECT_EQ(seen.profile.name, "Lan");
            EXPECT_EQ(seen.clanName, "Rồng");
            EXPECT_TRUE(seen.profile.inventories.empty());
            EXPECT_TRUE(seen.profile.formation.supportPetIds.empty());
            EXPECT_EQ(client->session().profile.name, "Hoa") << "the player's own profile is untouched";
        }
    }
    // A card that arrives after a new login belongs to nobody.
    std::string code;
    client->inspectCharacter(70, [&](bool, const CharacterInspection&, const ApiError& e) { code = e.code; });
    bool loggedIn = false;
    // The login is started while the inspection is still unanswered, and the card arrives before
    // the login's own reply. Beginning a login is therefore enough to end the old session. Unlike
    // the appearance calls after a cleared session, this caller does hear about it, with
    // INVALID_SESSION.
    client->login("hoa", "secret", [&](bool r, const LoginResult&, const ApiError&) { loggedIn = r; });
    transport->replyNext(200, card);
    EXPECT_EQ(code, "INVALID_SESSION");
    transport->replyNext(200, loginReply(42, "tok-2", ",\"character\":" + characterWithTeam(true)));
    EXPECT_TRUE(loggedIn);
}

TEST_F(ArenaRequests, MoneyAndGiftsReconcileTheProfileOtherActionsPassThrough)
{
    // Level 31 against the 9 of the login shows whether the refreshed profile was committed.
    CharacterSpec richer;
    richer.level = 31;
    struct Row {
        const char* name;
        bool wallet;
        const char* action;
        int64_t status;
        bool refreshes;
        bool ok;
    };
    // A refresh follows only a successful exchange, gift or claim-all, which can change what the
    // player owns. Reading the wallet or the friend list leaves the profile alone, and so does a
    // refusal, because a 409 means nothing was applied.
    const Row rows[] = {
        {"exchange", true, "exchange", 200, true, true},    {"refused exchange", true, "exchange", 409, false, false},
        {"wallet state", true, "state", 200, false, true},  {"gift", false, "gift", 200, true, true},
        {"claim all", false, "claim-all", 200, true, true}, {"friend list", false, "list", 200, false, true},
        {"refused gift", false, "gift", 409, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Resets the level to 9, which an earlier refreshing row will have raised to 31.
        loginAs(42, "tok-1", characterWithTeam(true));
        int calls = 0;
        bool ok = false;
        std::string body;
        const auto heard = [&](bool r, const std::string& b, const ApiError&) {
            ++calls;
            ok = r;
            body = b;
        };
        // Both methods take the same callback, since both hand the reply on as raw text.
        if (row.wallet)
            client->walletExecute(row.action, 1000, 2, "cfg-1", heard);
        else
            client->friendsExecute(row.action, 8, 1, "", 1012, 1, heard);
        EXPECT_EQ(transport->posted.back().address(), row.wallet ? "wallet.execute" : "friends.execute");
        transport->replyNext(row.status,
                             row.status == 200 ? R"({"success":true,"balance":5})"
                                               : R"({"code":"REVISION_CHANGED","message":"x"})");
        if (row.refreshes) {
            EXPECT_EQ(calls, 0) << "the caller hears after the reconciliation";
            ASSERT_EQ(transport->posted.back().address(), "character.profile");
            // This answer releases the caller: the new level is committed, and only then is the
            // count checked again.
            transport->replyNext(200, characterJson(richer));
            EXPECT_EQ(client->session().profile.level, 31);
        } else {
            EXPECT_EQ(client->session().profile.level, 9);
        }
        EXPECT_EQ(transport->unanswered(), 0u);
        ASSERT_EQ(calls, 1);
        EXPECT_EQ(ok, row.ok);
        if (row.ok) {
            // The caller gets the body of the original action, held back during the refresh, and
            // not that of the profile reply.
            EXPECT_EQ(body, R"({"success":true,"balance":5})") << "the reply itself is the answer";
        }
    }
}

} // namespace
