// The adventure operations on the scripted transport: the map and item-source replies, the star
// claim's refresh and reload, the sweep's count, time-stamped id and expiry, and the attempt
// purchase's commit or refresh.
#include "GatewayFixture.h"

using namespace gwtest;

namespace {

// Logs account 42 in at level 9 before each test and adds helpers for the sweep, whose callback
// has many arguments and whose request id depends on the fixture's clock wallMs. A profile level
// other than 9 thus shows that a newer character was committed.
class AdventureRequests : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        loginAs(42, "tok-1", characterAtLevel(9));
    }

    // Holds the last answer of a sweep and the number of answers. stars starts at -1, a value
    // outside the expected 0 to 3, so an answer that did not come is not mistaken for 0 stars.
    struct SweepAnswer {
        int calls = 0;
        bool ok = false;
        bool victory = false;
        int32_t stars = -1;
        std::vector<AdventureBattleReward> rewards;
        ApiError error;
    };
    // The callback writes through the pointer when the reply arrives, not when sweep returns, so
    // the answer must outlive its replyNext. With an empty given id the client makes one of its
    // own. The default count of 2 matches the pending key that ends in -2 in the tests below.
    void sweep(SweepAnswer* answer, int32_t count = 2, const std::string& given = "")
    {
        client->sweepAdventureStage(
            42, 101, 10101, 101011, count,
            [answer](bool ok, bool victory, int32_t stars, const std::vector<AdventureBattleReward>& rewards,
                     const ApiError& e) {
                ++answer->calls;
                answer->ok = ok;
                answer->victory = victory;
                answer->stars = stars;
                answer->rewards = rewards;
                answer->error = e;
            },
            given);
    }
    std::string lastPayload() const { return transport->posted.back().payload(); }
    // Reads the id from the newest request, whatever it is. A profile refresh has no
    // clientRequestId and yields the fallback text, so a caller must know that the sweep itself
    // was posted last.
    std::string sweepId() const
    {
        rapidjson::Document d;
        d.Parse(lastPayload().c_str());
        return d.HasMember("clientRequestId") ? d["clientRequestId"].GetString() : "<none>";
    }
};

// The reader is lenient about members and strict about the shape: {} is a valid, empty map, while
// an array or text that is not JSON fails with a message and no code. A server refusal is the
// other way round, with a code and no message.
TEST_F(AdventureRequests, MapReply)
{
    struct Row {
        const char* name;
        int64_t status;
        std::string body;
        bool ok;
        std::string code;
        std::string message;
        int32_t mapId;
        // The full row lists three entries but expects 2: the bare string "x" is not an object and
        // is left out.
        size_t starRewards;
    } rows[] = {
        {"empty object", 200, "{}", true, "", "", 0, 0},
        {"not JSON", 200, "<html>", false, "", "Adventure map response is malformed.", 0, 0},
        {"array", 200, "[]", false, "", "Adventure map response is malformed.", 0, 0},
        {"refused", 404, R"({"code":"MAP_NOT_FOUND"})", false, "MAP_NOT_FOUND", "", 0, 0},
        {"full", 200,
         R"({"mapId":101,"mapName":"Rừng","mapStarMax":15,"totalStars":4,"bossStagesUnlocked":true,
             "stages":[{"stageId":10102,"stageOrder":2},{"stageId":10101,"stageOrder":1},{"stageId":0}],
             "bossStages":[{"stageId":10105,"stageType":"boss","stageOrder":5}],
             "starRewards":[{"id":2,"starsRequired":10,"sortOrder":1},"x",
               {"id":1,"starsRequired":5,"sortOrder":2,"isClaimed":true,
                "rewardsJson":"[{\"rewardType\":\"Coin\",\"quantity\":2000}]"}]})",
         true, "", "", 101, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        int calls = 0;
        AdventureMapDetail detail;
        client->getAdventureMap(42, 101, [&](bool ok, const AdventureMapDetail& d, const ApiError& e) {
            ++calls;
            EXPECT_EQ(ok, row.ok);
            EXPECT_EQ(e.code, row.code);
            EXPECT_EQ(e.message, row.message);
            // The status is passed on only for a refusal by the server, 404 here. A malformed body
            // came with a 200, so its error has status 0, as on success.
            EXPECT_EQ(e.httpStatus, row.ok || row.status == 200 ? 0 : row.status);
            detail = d;
        });
        EXPECT_EQ(transport->posted.back().address(), "adventure.map");
        EXPECT_EQ(lastPayload(), R"({"accountId":42,"mapId":101,"accessToken":"tok-1"})");
        transport->replyNext(row.status, row.body);
        ASSERT_EQ(calls, 1);
        EXPECT_EQ(detail.mapId, row.mapId);
        EXPECT_EQ(detail.starRewards.size(), row.starRewards);
    }
    // The full reply, read in the last row.
    AdventureMapDetail detail;
    // Asks once more with a smaller reply to look at order and nested rewards. Stages are sorted
    // by stageOrder, so stage 9 with order 1 comes before stage 3 with order 2, although the reply
    // lists them the other way round.
    client->getAdventureMap(42, 101, [&](bool, const AdventureMapDetail& d, const ApiError&) { detail = d; });
    transport->replyNext(200, R"({"stages":[{"stageId":3,"stageOrder":2},{"stageId":9,"stageOrder":1}],
        "starRewards":[{"id":2},{"id":1,"rewardsJson":"[{\"rewardType\":\"Coin\",\"quantity\":2000}]"}]})");
    ASSERT_EQ(detail.stages.size(), 2u);
    EXPECT_EQ(detail.stages[0].stageId, 9);
    ASSERT_EQ(detail.starRewards.size(), 2u);
    EXPECT_EQ(detail.starRewards[0].id, 2) << "star rewards keep the reply's order";
    EXPECT_TRUE(detail.starRewards[0].rewards.empty());
    // rewardsJson is a string that itself holds a JSON array, so it takes a second parse to reach
    // the quantity; an entry without it, like the one before, has an empty list.
    ASSERT_EQ(detail.starRewards[1].rewards.size(), 1u);
    EXPECT_EQ(detail.starRewards[1].rewards[0].quantity, 2000);
    EXPECT_EQ(transport->unanswered(), 0u) << "the map reply refreshes nothing";
}

// Unlike the map, a reply without a sources array is an error with its own code, INVALID_PAYLOAD;
// an empty array is a valid answer. Of the seven entries in the last row two remain, 10202 and
// 10104, because an entry needs a mapId other than 0 and a stage object whose stageId is not 0.
TEST_F(AdventureRequests, ItemSources)
{
    const std::string invalid = "Dữ liệu nguồn vật phẩm không hợp lệ.";
    struct Row {
        const char* name;
        std::string body;
        bool ok;
        std::string code;
        std::string message;
        std::vector<int32_t> stageIds;
    } rows[] = {
        {"empty object", "{}", false, "INVALID_PAYLOAD", invalid, {}},
        {"sources not an array", R"({"sources":{}})", false, "INVALID_PAYLOAD", invalid, {}},
        {"not JSON", "x", false, "INVALID_PAYLOAD", invalid, {}},
        {"empty sources", R"({"sources":[]})", true, "", "", {}},
        {"filtered in reply order",
         R"({"sources":[
             {"mapId":102,"mapName":"b","stage":{"stageId":10202}},
             {"mapId":0,"stage":{"stageId":10101}},
             {"mapId":101,"stage":{"stageId":0}},
             {"mapId":101,"stage":"10101"},
             {"mapId":101},
             5,
             {"mapId":101,"mapName":"a","isMapUnlocked":true,"stage":{"stageId":10104,"stageOrder":4}}]})",
         true,
         "",
         "",
         {10202, 10104}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        int calls = 0;
        std::vector<AdventureItemSource> sources;
        client->getAdventureItemSources(42, 1014,
                                        [&](bool ok, const std::vector<AdventureItemSource>& s, const ApiError& e) {
                                            ++calls;
                                            EXPECT_EQ(ok, row.ok);
                                            EXPECT_EQ(e.code, row.code);
                                            EXPECT_EQ(e.message, row.message);
                                            EXPECT_EQ(e.httpStatus, 0);
                                            sources = s;
                                        });
        EXPECT_EQ(transport->posted.back().address(), "adventure.item-sources");
        EXPECT_EQ(lastPayload(), R"({"accountId":42,"itemTemplateId":1014,"accessToken":"tok-1"})");
        transport->replyNext(200, row.body);
        ASSERT_EQ(calls, 1);
        std::vector<int32_t> ids;
        for (const auto& source : sources)
            ids.push_back(source.stage.stageId);
        EXPECT_EQ(ids, row.stageIds);
        if (!sources.empty()) {
            EXPECT_EQ(sources[1].mapName, "a");
            EXPECT_TRUE(sources[1].isMapUnlocked);
            EXPECT_FALSE(sources[0].isMapUnlocked);
        }
    }
    bool failed = false;
    client->getAdventureItemSources(42, 1014, [&](bool ok, const std::vector<AdventureItemSource>&, const ApiError& e) {
        failed = !ok && e.code == "SERVER_ERROR";
    });
    transport->replyNext(500, R"({"code":"SERVER_ERROR"})");
    EXPECT_TRUE(failed);
}

// One call makes three requests in a row: the claim, the profile refresh and the map reload, each
// sent after the reply to the one before. The caller hears once, with the map from the last. The
// refresh may fail without effect on the result, but a failed reload makes the call fail with
// SERVER_BUSY even though the claim was accepted.
TEST_F(AdventureRequests, StarClaimRefreshesThenReloadsTheMap)
{
    struct Row {
        const char* name;
        int64_t claimStatus;
        int64_t refreshStatus;
        int64_t reloadStatus;
        std::string reloadBody;
        bool ok;
        std::string code;
        std::vector<std::string> addresses;
    } rows[] = {
        {"claimed",
         200,
         200,
         200,
         R"({"mapId":101,"starRewards":[{"id":1011,"isClaimed":true}]})",
         true,
         "",
         {"adventure.star-reward.claim", "character.profile", "adventure.map"}},
        {"refresh failed, map still reloaded",
         200,
         500,
         200,
         R"({"mapId":101,"starRewards":[{"id":1011,"isClaimed":true}]})",
         true,
         "",
         {"adventure.star-reward.claim", "character.profile", "adventure.map"}},
        {"reload failed",
         200,
         200,
         500,
         R"({"code":"SERVER_BUSY"})",
         false,
         "SERVER_BUSY",
         {"adventure.star-reward.claim", "character.profile", "adventure.map"}},
        {"claim refused", 409, 0, 0, "", false, "INSUFFICIENT_ADVENTURE_STARS", {"adventure.star-reward.claim"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        transport->posted.clear();
        int calls = 0;
        AdventureMapDetail detail;
        ApiError error;
        bool ok = false;
        client->claimAdventureStarReward(42, 101, 1011, [&](bool r, const AdventureMapDetail& d, const ApiError& e) {
            ++calls;
            ok = r;
            detail = d;
            error = e;
        });
        EXPECT_EQ(lastPayload(), R"({"accountId":42,"mapId":101,"rewardId":1011,"accessToken":"tok-1"})");
        if (row.claimStatus != 200) {
            transport->replyNext(row.claimStatus, R"({"code":"INSUFFICIENT_ADVENTURE_STARS"})");
        } else {
            transport->replyNext(200, "not even JSON: the claim's body is not read");
            EXPECT_EQ(calls, 0) << "the caller waits for the reload";
            transport->replyNext(row.refreshStatus, row.refreshStatus == 200 ? characterAtLevel(10) : "{}");
            EXPECT_EQ(calls, 0);
            EXPECT_EQ(transport->posted.back().payload(), R"({"accountId":42,"mapId":101,"accessToken":"tok-1"})");
            transport->replyNext(row.reloadStatus, row.reloadBody);
        }
        ASSERT_EQ(calls, 1);
        std::vector<std::string> addresses;
        for (const auto& p : transport->posted)
            addresses.push_back(p.address());
        EXPECT_EQ(addresses, row.addresses);
        EXPECT_EQ(ok, row.ok);
        EXPECT_EQ(error.code, row.code);
        if (row.ok) {
            ASSERT_EQ(detail.starRewards.size(), 1u);
            EXPECT_TRUE(detail.starRewards[0].isClaimed);
        }
        EXPECT_EQ(transport->unanswered(), 0u);
    }
}

// Checks the count sent, the limits on the stars and the source of the new profile. A victory with
// a readable character commits it at once; without one the client refreshes first and answers
// success even if that fails. A body that is no object fails without a refresh.
TEST_F(AdventureRequests, SweepPayloadCountAndReply)
{
    const std::string withCharacter = ",\"character\":" + characterAtLevel(11);
    struct Row {
        const char* name;
        // The caller's count, against the one expected in the payload. Values below 1 are sent as
        // 1, so 0 and -3 both become 1 and 5 stays 5. The request id is built from the caller's
        // count: for -3 it contains 101011--3, although the count sent is 1.
        int32_t count;
        int32_t sentCount;
        std::string body;
        bool ok;
        // Kept within 0 to 3: a starsEarned of 5 is reported as 3 and -2 as 0.
        int32_t stars;
        // In the count 5 row the list has three entries and 2 remain: the bare number 7 is
        // dropped, while the object with an empty type and quantity 0 is kept.
        size_t rewards;
        bool refreshes;
        std::string message;
    } rows[] = {
        {"count 0", 0, 1, R"({"victory":true,"starsEarned":3,"rewards":[])" + withCharacter + "}", true, 3, 0, false,
         ""},
        {"count -3", -3, 1, R"({"victory":true,"starsEarned":5)" + withCharacter + "}", true, 3, 0, false, ""},
        {"count 5", 5, 5,
         R"({"victory":true,"starsEarned":-2,"rewards":[{"rewardType":"Coin","quantity":300},7,{"rewardType":"","quantity":0}])" +
             withCharacter + "}",
         true, 0, 2, false, ""},
        {"no character", 2, 2, R"({"victory":true,"starsEarned":2})", true, 2, 0, true, ""},
        {"unreadable character", 2, 2, R"({"victory":true,"starsEarned":2,"character":{"id":"x"}})", true, 2, 0, true,
         ""},
        {"not an object", 2, 2, "[1]", false, 0, 0, false, "Adventure sweep response is malformed."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        transport->posted.clear();
        SweepAnswer answer;
        sweep(&answer, row.count);
        EXPECT_EQ(transport->posted.back().address(), "adventure.stage.sweep");
        EXPECT_EQ(lastPayload(),
                  R"({"accountId":42,"mapId":101,"stageId":10101,"stageModeId":101011,"count":)" +
                      std::to_string(row.sentCount) +
                      R"(,"accessToken":"tok-1","clientRequestId":"sweep-42-101-10101-101011-)" +
                      std::to_string(row.count) + "-" + std::to_string(wallMs) + "\"}");
        transport->replyNext(200, row.body);
        if (row.refreshes) {
            EXPECT_EQ(answer.calls, 0) << "the answer waits for the refresh";
            EXPECT_EQ(transport->posted.back().address(), "character.profile");
            transport->replyNext(500, "{}"); // success even when the refresh fails
        }
        EXPECT_EQ(transport->unanswered(), 0u);
        ASSERT_EQ(answer.calls, 1);
        EXPECT_EQ(answer.ok, row.ok);
        EXPECT_EQ(answer.victory, row.ok);
        EXPECT_EQ(answer.stars, row.stars);
        EXPECT_EQ(answer.rewards.size(), row.rewards);
        EXPECT_EQ(answer.error.message, row.message);
        EXPECT_EQ(client->session().profile.level, row.ok && !row.refreshes ? 11 : 9);
        loginAs(42, "tok-1", characterAtLevel(9));
    }
}

// An id is kept while the outcome is open and given up once it is settled. A 408 or 502 without a
// code leaves the sweep unconfirmed, so the repeat sends the same id; a 409 with a code or a
// success settles it, and the next sweep gets a new one.
TEST_F(AdventureRequests, SweepIdIsKeptOnlyAfterAnUnsettledAnswer)
{
    struct Row {
        const char* name;
        int64_t status;
        std::string body;
        bool kept;
    } rows[] = {
        {"time-out", 408, "{}", true},
        {"connection-like empty code", 502, "{}", true},
        {"refused", 409, R"({"code":"ADVENTURE_DAILY_ATTEMPTS_EXHAUSTED"})", false},
        {"success", 200, R"({"victory":true,"character":)" + characterAtLevel(9) + "}", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The key holds account, map, stage, stageModeId and count but no time. Clearing it makes
        // the row's first sweep take a new id, whatever an earlier sweep left behind.
        client->clearPendingRequestId("sweep-42-101-10101-101011-2");
        SweepAnswer first;
        sweep(&first);
        const std::string id = sweepId();
        transport->replyNext(row.status, row.body);
        // New ids end in the clock's time, so without this step a fresh id would equal the old one
        // and the two cases could not be told apart. The step of 1000 is far below the age of
        // 600000 at which an id counts as expired in the next test.
        wallMs += 1000;
        SweepAnswer second;
        sweep(&second);
        if (row.kept)
            EXPECT_EQ(sweepId(), id);
        else
            EXPECT_NE(sweepId(), id);
        transport->replyNext(200, R"({"victory":true,"character":)" + characterAtLevel(9) + "}");
    }
    // Another count is another key: its id is independent.
    SweepAnswer first;
    sweep(&first, 2);
    const std::string two = sweepId();
    transport->replyNext(408, "{}");
    SweepAnswer other;
    sweep(&other, 3);
    EXPECT_NE(sweepId(), two);
    EXPECT_EQ(sweepId(), "sweep-42-101-10101-101011-3-" + std::to_string(wallMs));
    transport->replyNext(200, R"({"victory":true,"character":)" + characterAtLevel(9) + "}");
    // A given id is sent as given.
    SweepAnswer given;
    sweep(&given, 4, "mine-1");
    EXPECT_EQ(sweepId(), "mine-1");
    transport->replyNext(200, R"({"victory":true,"character":)" + characterAtLevel(9) + "}");
    EXPECT_EQ(transport->unanswered(), 0u);
    EXPECT_EQ(given.calls, 1);
}

// A pending id is too old once it reaches 600000 ms, the exact age in the first row. The client
// then no longer repeats the sweep under that id but refreshes the profile, and the caller gets a
// failure in either case, since the old sweep was not confirmed. Only a successful refresh frees
// the id.
TEST_F(AdventureRequests, ExpiredSweepIdResynchronisesInsteadOfSending)
{
    struct Row {
        const char* name;
        int64_t age;
        int64_t refreshStatus;
        // Set by the client and not taken from a reply: 410 appears when the refresh was answered
        // with 200, and a refresh that failed with 500 is reported as 0.
        int64_t httpStatus;
        std::string code;
        bool idCleared;
    } rows[] = {
        {"resynced", 600000, 200, 410, "MUTATION_EXPIRED_RESYNCED", true},
        {"long expired", 900000, 200, 410, "MUTATION_EXPIRED_RESYNCED", true},
        {"refresh failed", 600000, 500, 0, "MUTATION_RESULT_UNKNOWN", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        client->clearPendingRequestId("sweep-42-101-10101-101011-2");
        SweepAnswer lost;
        sweep(&lost);
        const std::string id = sweepId();
        transport->replyNext(408, "{}");
        wallMs += row.age;
        transport->posted.clear();
        SweepAnswer expired;
        sweep(&expired);
        ASSERT_EQ(transport->posted.size(), 1u);
        EXPECT_EQ(transport->posted.back().address(), "character.profile") << "the sweep is not sent";
        transport->replyNext(row.refreshStatus, row.refreshStatus == 200 ? characterAtLevel(9) : "{}");
        ASSERT_EQ(expired.calls, 1);
        EXPECT_FALSE(expired.ok);
        EXPECT_EQ(expired.error.httpStatus, row.httpStatus);
        EXPECT_EQ(expired.error.code, row.code);
        EXPECT_EQ(expired.error.message,
                  row.idCleared ? "Giao dịch càn quét trước đã hết thời gian chờ xác nhận. Dữ liệu nhân vật đã được "
                                  "đồng bộ lại từ máy chủ. Vui lòng kiểm tra lại trước khi quét tiếp."
                                : "Chưa xác định được kết quả giao dịch và không thể đồng bộ lại dữ liệu. Vui lòng "
                                  "kiểm tra kết nối mạng và thử lại.");
        // Shows what became of the id. Once cleared, the same sweep goes out under an id stamped
        // with the new time; if the refresh failed, the old id is still pending and still too old,
        // so the sweep is held back again.
        SweepAnswer next;
        sweep(&next);
        if (row.idCleared) {
            EXPECT_EQ(transport->posted.back().address(), "adventure.stage.sweep");
            EXPECT_EQ(sweepId(), "sweep-42-101-10101-101011-2-" + std::to_string(wallMs)) << "a fresh id";
            transport->replyNext(200, R"({"victory":true,"character":)" + characterAtLevel(9) + "}");
        } else {
            EXPECT_EQ(transport->posted.back().address(), "character.profile") << "still expired: resync again";
            transport->replyNext(500, "{}");
        }
        EXPECT_NE(id, "<none>");
    }
}

// A character in the reply is committed without a refresh. Otherwise the refresh decides the
// result: unlike the sweep, a purchase whose refresh fails is reported as a failure with the
// refresh's own code, SERVER_BUSY, although the purchase was answered with 200.
TEST_F(AdventureRequests, AttemptPurchaseCommitsOrPassesTheRefreshOn)
{
    struct Row {
        const char* name;
        int64_t status;
        std::string body;
        int64_t refreshStatus; // 0: no refresh expected
        bool ok;
        // The level tells the source of the profile: 12 from the purchase reply, 14 from the
        // refresh, 9 when the login's profile is untouched.
        int level;
        std::string code;
    } rows[] = {
        {"committed", 200, R"({"character":)" + characterAtLevel(12) + "}", 0, true, 12, ""},
        {"no character, refreshed", 200, R"({"success":true})", 200, true, 14, ""},
        {"no character, refresh failed", 200, R"({"success":true})", 500, false, 9, "SERVER_BUSY"},
        {"refused", 409, R"({"code":"ADVENTURE_ATTEMPT_PURCHASE_LIMIT_REACHED"})", 0, false, 9,
         "ADVENTURE_ATTEMPT_PURCHASE_LIMIT_REACHED"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        loginAs(42, "tok-1", characterAtLevel(9));
        transport->posted.clear();
        int calls = 0;
        bool ok = false;
        ApiError error;
        CharacterProfile profile;
        client->purchaseAdventureAttempts(42, 101, 10101, [&](bool r, const CharacterProfile& p, const ApiError& e) {
            ++calls;
            ok = r;
            profile = p;
            error = e;
        });
        EXPECT_EQ(lastPayload(), R"({"accountId":42,"mapId":101,"stageId":10101,"accessToken":"tok-1"})");
        EXPECT_EQ(transport->posted.back().address(), "adventure.attempts.purchase");
        transport->replyNext(row.status, row.body);
        if (row.refreshStatus != 0) {
            EXPECT_EQ(calls, 0);
            EXPECT_EQ(transport->posted.back().address(), "character.profile");
            transport->replyNext(row.refreshStatus,
                                 row.refreshStatus == 200 ? characterAtLevel(14) : R"({"code":"SERVER_BUSY"})");
        }
        ASSERT_EQ(calls, 1);
        EXPECT_EQ(ok, row.ok);
        EXPECT_EQ(error.code, row.code);
        EXPECT_EQ(client->session().profile.level, row.level);
        // On success the callback gets the level the session now holds; on failure it gets that of
        // a default CharacterProfile, not the session's current one.
        EXPECT_EQ(profile.level, row.ok ? row.level : CharacterProfile().level);
    }
}

} // namespace
