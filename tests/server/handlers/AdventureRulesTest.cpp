// The adventure map and the trial tower on the stand-in: stage unlocks and stars, daily attempts
// and their purchase, star rewards, sweeps of cleared modes; tower refreshes, timed sweeps and how
// they end, its milestones and its ranking.
#include "RulesFixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>
#include <unistd.h>

namespace qarn::test {
namespace {

constexpr int64_t kDayMs = 24LL * 3600 * 1000;

// The tests here plant progress straight in the database and then read it back through gateway
// calls, so a test can begin halfway up a map or the tower without playing there. Seeded rows skip
// the rules of play: the tables must hold what the server expects, and a stage can be marked
// cleared while the ones before it are not.
class AdventureRules : public RulesTest {
protected:
    // Marks one mode of a stage as cleared. Ids are nested decimals: stage 10101 divided by 100
    // gives map 101, and the tests pass mode ids built as the stage id times ten plus the mode's
    // number, such as 101012 for the second mode of 10101. The caller has to keep the two
    // consistent, as nothing here compares them.
    void clear(int32_t stageId, int32_t modeId, int32_t stars)
    {
        write([&](server::db::Transaction& tx) {
            tx.exec("INSERT OR REPLACE INTO adventure_clears (character_id, stage_mode_id, stage_id, map_id,"
                    " best_stars, clears, first_cleared_at) VALUES (?1, ?2, ?3, ?4, ?5, 1, 0)",
                    me.characterId, modeId, stageId, stageId / 100, stars);
        });
    }
    rapidjson::Document map(int32_t mapId = 101)
    {
        return json(call("adventure.map", ",\"mapId\":" + std::to_string(mapId)));
    }
    // Looks through the regular stages first, then the boss stages; both members must be arrays.
    // The result is a reference into the document passed in, so keep that document alive while
    // using it. A temporary, as in stage(map(), 10101), lasts only to the end of the full
    // expression.
    const rapidjson::Value& stage(const rapidjson::Document& detail, int32_t stageId)
    {
        for (const char* list : {"stages", "bossStages"})
            for (const auto& s : detail[list].GetArray())
                if (s["stageId"].GetInt() == stageId)
                    return s;
        // ADD_FAILURE records the failure without leaving the function, so something must still be
        // returned. The whole document serves as a valid reference, and the test is already marked
        // failed.
        ADD_FAILURE() << "no stage " << stageId;
        return detail;
    }
    // With no id given, the clientRequestId member is left out of the request altogether rather
    // than sent empty. Pass an id when a test needs to repeat the very same sweep.
    GatewayAnswer sweep(int32_t stageId, int32_t modeId, int32_t count, const std::string& id = "")
    {
        return call("adventure.stage.sweep",
                    ",\"mapId\":101,\"stageId\":" + std::to_string(stageId) +
                        ",\"stageModeId\":" + std::to_string(modeId) + ",\"count\":" + std::to_string(count) +
                        (id.empty() ? "" : ",\"clientRequestId\":\"" + id + "\""));
    }
    // Replaces the character's tower row. The two floors are independent: current belongs to the
    // run, highest is the record, and the tests set them apart on purpose to see which one a rule
    // reads.
    void setTower(int32_t current, int32_t highest)
    {
        write([&](server::db::Transaction& tx) {
            tx.exec("INSERT OR REPLACE INTO trial_tower_progress (character_id, current_floor, highest_floor)"
                    " VALUES (?1, ?2, ?3)",
                    me.characterId, current, highest);
        });
    }
};

// The profile's maps carry the stars the character holds on each (the best mode per stage, at most
// the stage's maximum) and the data set's flag.
TEST_F(AdventureRules, MapTemplatesCarryTheCharactersStars)
{
    // Stage 10101 is cleared in two modes with 2 and 3 stars and counts 3, not 5. With the 1 star
    // of 10102, map 101 comes to 4; map 102 gets the 3 stars of 10201.
    clear(10101, 101011, 2);
    clear(10101, 101012, 3);
    clear(10102, 101021, 1);
    clear(10201, 102011, 3);
    auto profile = json(call("character.profile"));
    std::map<int32_t, int64_t> stars;
    for (const auto& t : profile["mapTemplates"].GetArray()) {
        stars[t["mapId"].GetInt()] = t["currentStars"].GetInt64();
        // The data set disables its last map only.
        EXPECT_EQ(t["isEnabled"].GetBool(), t["mapId"].GetInt() != 123) << t["mapId"].GetInt();
        EXPECT_EQ(t["chapter"].GetInt(), t["mapId"].GetInt() <= 113 ? 1 : 2) << t["mapId"].GetInt();
    }
    // Filling in 101 to 123 with zero and comparing whole maps also catches a map that is missing
    // from the profile or one too many, which a check of the two starred maps would miss.
    std::map<int32_t, int64_t> expected;
    for (int32_t mapId = 101; mapId <= 123; ++mapId)
        expected[mapId] = 0;
    expected[101] = 4;
    expected[102] = 3;
    EXPECT_EQ(stars, expected);
}

// A map the data set disables is shown disabled and answers nothing: neither its detail, nor a
// battle, nor a sweep or claim on it.
TEST(AdventureDisabledMap, IsRefusedAndShownDisabled)
{
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes running side by side out of each other's
    // copy. A leftover folder must go first, because fs::copy reports an error when a target file
    // already exists. Without the recursive option it takes the files directly in the data folder,
    // not the content of subfolders.
    const fs::path folder = fs::temp_directory_path() / ("qarn-disabled-map-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::copy(StandInServer::gameDataDir(), folder);
    std::stringstream text;
    text << std::ifstream(folder / "adventure.json").rdbuf();
    std::string content = text.str();
    // The comma belongs to the search text: it stops the match from hitting a longer number that
    // begins with 101, and it keeps the JSON valid when the flag is put in behind it. The result
    // reads "mapId": 101, "isEnabled": false, followed by the map's other members.
    const std::string from = "\"mapId\": 101,";
    const size_t at = content.find(from);
    // Stops here if the data file is formatted differently. Otherwise replace would be called with
    // npos and throw.
    ASSERT_NE(at, std::string::npos);
    content.replace(at, from.size(), from + " \"isEnabled\": false,");
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the server below reads it.
    std::ofstream(folder / "adventure.json", std::ios::trunc) << content;
    {
        // The inner block ends the connection and the server before the folder they were given is
        // deleted.
        StandInServer::Options options;
        options.gameDataDir = folder.string();
        StandInServer server(options);
        ASSERT_TRUE(server.start());
        GatewayConnection connection(server.baseUrl());
        const Player me = enterWithCharacter(connection, "lan");
        // There is no fixture behind this test, so the request body is put together by hand. The
        // members argument must be empty or begin with a comma, since it is appended after the
        // access token.
        auto call = [&](const char* address, const std::string& members) {
            return connection.call(address,
                                   "{\"accountId\":" + std::to_string(me.accountId) + ",\"accessToken\":\"" + me.token +
                                       "\"" + members + "}");
        };
        const std::string stage = ",\"mapId\":101,\"stageId\":10101,\"stageModeId\":101011";
        // Four ways to reach the map, with ids that belong to it, so that the disabled flag is
        // what answers. The same 403 and code are expected whether the request reads, fights,
        // sweeps or claims.
        const struct {
            const char* address;
            std::string members;
        } refused[] = {
            {"adventure.map", ",\"mapId\":101"},
            {"adventure.battle.start", stage + ",\"clientRequestId\":\"start-1\""},
            {"adventure.stage.sweep", stage + ",\"count\":1"},
            {"adventure.star-reward.claim", ",\"mapId\":101,\"rewardId\":1011"},
        };
        for (const auto& r : refused) {
            SCOPED_TRACE(r.address);
            const GatewayAnswer answer = call(r.address, r.members);
            EXPECT_EQ(answer.status, 403);
            EXPECT_EQ(codeOf(answer), "MAP_DISABLED");
        }
        // An empty code stands for an answer that is not a refusal, so one disabled map leaves its
        // neighbour reachable.
        EXPECT_EQ(codeOf(call("adventure.map", ",\"mapId\":102")), "") << "the other maps answer";
        const rapidjson::Document profile = parsed(call("character.profile", "").body);
        // Map 123 stays off from the copied data set, so two maps are now disabled.
        for (const auto& t : profile["mapTemplates"].GetArray())
            EXPECT_EQ(t["isEnabled"].GetBool(), t["mapId"].GetInt() != 101 && t["mapId"].GetInt() != 123)
                << t["mapId"].GetInt();
    }
    fs::remove_all(folder);
}

// Walks the unlock chain in one go: stage after stage in map 101, then the step to map 102 with
// its two conditions, then the boss of map 102. Later expectations build on the clears before
// them, so the order of the steps matters.
TEST_F(AdventureRules, StagesOpenInOrderAndBossStagesAfterTheRegularOnes)
{
    auto detail = map();
    EXPECT_TRUE(flag(stage(detail, 10101), "/isUnlocked"));
    EXPECT_FALSE(flag(stage(detail, 10102), "/isUnlocked"));
    EXPECT_FALSE(flag(detail, "/bossStagesUnlocked"));
    EXPECT_EQ(integer(detail, "/mapStarMax"), 24) << "eight stages of three stars";
    EXPECT_EQ(detail["stages"].Size(), 8u);
    EXPECT_EQ(detail["bossStages"].Size(), 0u) << "the first map has no boss";
    EXPECT_TRUE(flag(stage(detail, 10105), "/isElite"));
    EXPECT_EQ(text(stage(detail, 10101), "/modes/0/mode"), "easy");
    // Position 2 means the stored text opens with a bracket and a brace and then the Coin entry:
    // the first reward of the list is the coins, and rewardType is its first member.
    EXPECT_EQ(text(stage(detail, 10101), "/modes/0/clearRewardsJson").find("\"rewardType\":\"Coin\""), 2u);

    // Totals 2 + 3 + 1 + 3 = 9 stars. The first stage is cleared in its second mode only, which is
    // enough to open the next stage while its first mode still shows as not cleared.
    clear(10101, 101012, 2);
    clear(10102, 101021, 3);
    clear(10103, 101031, 1);
    clear(10104, 101041, 3);
    detail = map();
    EXPECT_EQ(integer(detail, "/totalStars"), 9);
    EXPECT_EQ(integer(stage(detail, 10101), "/bestStars"), 2);
    EXPECT_TRUE(flag(stage(detail, 10101), "/modes/1/isCleared"));
    EXPECT_FALSE(flag(stage(detail, 10101), "/modes/0/isCleared"));
    // Stage 10105 follows the last cleared one, 10104, and is open; 10106 still waits for 10105.
    EXPECT_TRUE(flag(stage(detail, 10105), "/isUnlocked"));
    EXPECT_FALSE(flag(stage(detail, 10106), "/isUnlocked"));
    // The next map waits for the last stage of this one and for its level.
    for (int32_t n = 5; n <= 7; ++n)
        clear(10100 + n, (10100 + n) * 10 + 1, 3);
    // Only 10108 is still missing in map 101. The mode ids in the loop come out as 101051, 101061
    // and 101071.
    EXPECT_FALSE(flag(stage(map(102), 10201), "/isUnlocked"));
    // With the last stage cleared, the level is the one condition left, so the next refusal can be
    // put down to it alone.
    clear(10108, 101081, 3);
    EXPECT_FALSE(flag(stage(map(102), 10201), "/isUnlocked")) << "level 3 is below the map's 8";
    setLevels(me, 8, 1);
    detail = map(102);
    EXPECT_TRUE(flag(stage(detail, 10201), "/isUnlocked"));
    // The boss stage is not among these twelve; it sits in its own list under id 10250, outside
    // the running numbers 10201 to 10212.
    EXPECT_EQ(detail["stages"].Size(), 12u);
    EXPECT_EQ(text(stage(detail, 10250), "/stageType"), "boss");
    // The boss stage is already listed while locked, so a client can show it before it can be
    // fought.
    EXPECT_FALSE(flag(detail, "/bossStagesUnlocked"));
    // Its boss opens after its twelve regular stages.
    for (int32_t n = 1; n <= 12; ++n)
        clear(10200 + n, (10200 + n) * 10 + 1, 3);
    detail = map(102);
    EXPECT_TRUE(flag(detail, "/bossStagesUnlocked"));
    EXPECT_TRUE(flag(stage(detail, 10250), "/isUnlocked"));
    EXPECT_EQ(codeOf(call("adventure.map", ",\"mapId\":999")), "MAP_NOT_FOUND");
}

TEST_F(AdventureRules, BattleStartsAndSweepsSpendTheDailyAttempts)
{
    setLevels(me, 3, 30);
    write([&](server::db::Transaction& tx) {
        tx.exec("INSERT INTO adventure_attempts (character_id, stage_id, business_date, used, purchases)"
                " VALUES (?1, 10101, '2026-03-02', 9, 0)",
                me.characterId);
    });
    // The same request, with the same clientRequestId, is sent again after the battle is finished.
    // By then it gets the refusal for the attempts and not the old room.
    const std::string start =
        ",\"mapId\":101,\"stageId\":10101,\"stageModeId\":101011,\"clientRequestId\":\"stage-101011-" +
        std::to_string(me.player.accountId) + "\"";
    const std::string id = text(json(call("adventure.battle.start", start)), "/roomId");
    completed(me, "adventure.battle.get", id);
    // An ASSERT, because the counts that follow rest on a battle that was really played to the end
    // and won.
    ASSERT_TRUE(flag(json(call("adventure.battle.finish", ",\"battleId\":\"" + id + "\"")), "/victory"));
    // 9 seeded plus 1 fought makes 10 used. A sweep draws on the same counter, so it is refused
    // just like a new battle.
    EXPECT_EQ(integer(stage(map(), 10101), "/dailyAttemptsRemaining"), 0);
    EXPECT_EQ(codeOf(call("adventure.battle.start", start)), "ADVENTURE_DAILY_ATTEMPTS_EXHAUSTED");
    EXPECT_EQ(codeOf(sweep(10101, 101011, 1)), "ADVENTURE_DAILY_ATTEMPTS_EXHAUSTED");

    // A purchase: diamonds for ten more, once a day.
    const int64_t diamonds = column(me, "diamonds");
    const auto bought = json(call("adventure.attempts.purchase", ",\"mapId\":101,\"stageId\":10101"));
    EXPECT_EQ(integer(bought, "/character/diamonds"), diamonds - 100);
    auto s = map();
    // The ten used attempts stay on record and ten more are allowed: 20 - 10 = 10 remaining.
    EXPECT_EQ(integer(stage(s, 10101), "/dailyAttemptsRemaining"), 10);
    EXPECT_EQ(integer(stage(s, 10101), "/dailyAttemptPurchasesRemaining"), 0);
    EXPECT_EQ(codeOf(call("adventure.attempts.purchase", ",\"mapId\":101,\"stageId\":10101")),
              "ADVENTURE_ATTEMPT_PURCHASE_LIMIT_REACHED");
    // Stage 10201 belongs to map 102. The pair of map and stage has to match, so this is refused
    // as not found instead of selling attempts for another map's stage.
    EXPECT_EQ(codeOf(call("adventure.attempts.purchase", ",\"mapId\":101,\"stageId\":10201")), "NOT_FOUND");
    EXPECT_EQ(integer(stage(map(), 10102), "/dailyAttemptsRemaining"), 10) << "each stage counts its own";

    // The players' next day starts again.
    server.admin().advanceClock(kDayMs);
    // Yesterday's use and purchase no longer count: the attempts are back at 10 and one purchase
    // is on offer again. Bought attempts are not carried over, or the count would be higher.
    s = map();
    EXPECT_EQ(integer(stage(s, 10101), "/dailyAttemptsRemaining"), 10);
    EXPECT_EQ(integer(stage(s, 10101), "/dailyAttemptPurchasesRemaining"), 1);
}

// Covers a claim's three outcomes: too few stars, granted, already taken. A refusal for stars also
// tells the client how many are missing.
TEST_F(AdventureRules, StarRewardsNeedTheirStarsAndAreClaimedOnce)
{
    auto claim = [&](int32_t rewardId) {
        return call("adventure.star-reward.claim", ",\"mapId\":101,\"rewardId\":" + std::to_string(rewardId));
    };
    const auto refused = claim(1011);
    EXPECT_EQ(refused.status, 409);
    const auto body = json(refused);
    EXPECT_EQ(text(body, "/code"), "INSUFFICIENT_ADVENTURE_STARS");
    EXPECT_EQ(text(body, "/missing/0/kind"), "AdventureStars");
    // No stars are held yet, so the missing 5 is the whole price of reward 1011.
    EXPECT_EQ(integer(body, "/missing/0/missingQuantity"), 5);

    // 3 + 3 = 6 stars, enough for the first reward at 5 but not for the second.
    clear(10101, 101011, 3);
    clear(10102, 101021, 3);
    const int64_t coins = column(me, "coins");
    EXPECT_EQ(claim(1011).status, 200);
    EXPECT_EQ(column(me, "coins"), coins + 2000);
    EXPECT_EQ(codeOf(claim(1011)), "STAR_REWARD_ALREADY_CLAIMED");
    EXPECT_EQ(column(me, "coins"), coins + 2000);
    // The second reward needs 10 and 4 are missing, so all 6 stars still count after the first
    // claim. Stars are a threshold and are not spent.
    EXPECT_EQ(integer(json(claim(1012)), "/missing/0/missingQuantity"), 4);
    EXPECT_EQ(codeOf(claim(1021)), "STAR_REWARD_NOT_FOUND") << "another map's reward";
    const auto detail = map();
    EXPECT_TRUE(flag(detail, "/starRewards/0/isClaimed"));
    EXPECT_FALSE(flag(detail, "/starRewards/1/isClaimed"));
}

TEST_F(AdventureRules, SweepsOfClearedModes)
{
    // The one mode that may be swept in this test. Other modes of the same stage stay closed, as
    // the first row below shows.
    clear(10101, 101011, 2);
    // Every row names the first rule its request breaks. Eleven runs would also cost more stamina
    // than there is, yet the answer is about the attempts, so the table pins the order of those
    // two checks as well as the codes.
    struct Row {
        const char* name;
        int32_t stageId;
        int32_t modeId;
        int32_t count;
        int status;
        const char* code;
    } rows[] = {
        {"mode never cleared", 10101, 101012, 1, 409, "ADVENTURE_SWEEP_NOT_UNLOCKED"},
        {"stage never cleared", 10102, 101021, 1, 409, "ADVENTURE_SWEEP_NOT_UNLOCKED"},
        {"unknown mode", 10101, 101099, 1, 404, "STAGE_MODE_NOT_FOUND"},
        {"count 0", 10101, 101011, 0, 400, "INVALID_PAYLOAD"},
        {"more than today's attempts", 10101, 101011, 11, 409, "ADVENTURE_DAILY_ATTEMPTS_EXHAUSTED"},
        {"more stamina than there is", 10101, 101011, 3, 409, "INSUFFICIENT_STAMINA"},
    };
    auto setStamina = [&](int32_t points) {
        write([&](server::db::Transaction& tx) {
            tx.exec("UPDATE characters SET stamina = ?2 WHERE id = ?1", me.characterId, points);
        });
    };
    // A run costs 8 stamina. 20 points pay for two runs (16) but not for three (24), so the VIP
    // refusal with count 2 cannot come from stamina, while the last row of the table does.
    setStamina(20);
    // Several runs in one sweep need VIP 1; below it one run is the most.
    auto setVip = [&](int32_t level) {
        write([&](server::db::Transaction& tx) {
            tx.exec("UPDATE characters SET vip_level = ?2 WHERE id = ?1", me.characterId, level);
        });
    };
    setVip(0);
    EXPECT_EQ(codeOf(sweep(10101, 101011, 2)), "VIP_SWEEP_LIMIT_EXCEEDED");
    // Must come before the table. Its rows with 11 and 3 runs have to get past the VIP limit to
    // reach the refusals they are meant to show.
    setVip(1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto answer = sweep(row.stageId, row.modeId, row.count);
        EXPECT_EQ(answer.status, row.status);
        EXPECT_EQ(codeOf(answer), row.code);
    }
    // If a refusal had spent anything, the differences measured below would mean little, so the
    // test stops here.
    ASSERT_EQ(column(me, "stamina"), 20) << "refusals spend nothing";
    setStamina(100);
    const int64_t stamina = column(me, "stamina");

    const int64_t coins = column(me, "coins");
    // Three runs give 3 * 300 = 900 coins and cost 3 * 8 = 24 stamina. The stars are not
    // multiplied: 2 is the result held for the mode, reported once for the whole sweep.
    const auto swept = json(sweep(10101, 101011, 3, "sweep-a-1"));
    EXPECT_TRUE(flag(swept, "/victory"));
    EXPECT_EQ(integer(swept, "/starsEarned"), 2);
    EXPECT_EQ(text(swept, "/rewards/0/rewardType"), "Coin");
    EXPECT_EQ(integer(swept, "/rewards/0/quantity"), 900);
    EXPECT_EQ(column(me, "coins"), coins + 900);
    EXPECT_EQ(column(me, "stamina"), stamina - 24);
    // The same id again is the same sweep.
    EXPECT_EQ(integer(json(sweep(10101, 101011, 3, "sweep-a-1")), "/rewards/0/quantity"), 900);
    // The repeat reports the 900 again but pays nothing out.
    EXPECT_EQ(column(me, "coins"), coins + 900);
    // 10 - 3 = 7. A repeat counted as a new sweep would have left 4.
    EXPECT_EQ(integer(stage(map(), 10101), "/dailyAttemptsRemaining"), 7);
}

TEST_F(AdventureRules, ItemSourcesFollowTheStageDrops)
{
    // Sources come as one flat list, a map's two stages next to each other. Entries 0 and 1 are on
    // the first map and entry 2 starts the next one, which a new character has not opened; locked
    // maps are listed all the same.
    const auto sources = json(call("adventure.item-sources", ",\"itemTemplateId\":1014"));
    ASSERT_EQ(sources["sources"].Size(), 6u) << "two stages on each of three maps";
    EXPECT_EQ(integer(sources, "/sources/0/mapId"), 101);
    EXPECT_EQ(integer(sources, "/sources/0/stage/stageId"), 10102);
    EXPECT_TRUE(flag(sources, "/sources/0/isMapUnlocked"));
    EXPECT_FALSE(flag(sources, "/sources/2/isMapUnlocked"));
    EXPECT_EQ(json(call("adventure.item-sources", ",\"itemTemplateId\":1031"))["sources"].Size(), 0u)
        << "star rewards are no drop";
    // An item that exists but drops nowhere gives an empty list, while an unknown template id is
    // an error.
    EXPECT_EQ(codeOf(call("adventure.item-sources", ",\"itemTemplateId\":424242")), "ITEM_NOT_FOUND");
}

TEST_F(AdventureRules, TowerRefreshesAreFreeOnceADayThenBought)
{
    // The run stands at floor 6 with a record of 5. The refresh has to throw away the first number
    // and keep the second.
    setTower(6, 5);
    const int64_t diamonds = column(me, "diamonds");
    // With purchaseIfNeeded false the call may use the free refresh but not spend diamonds. Once
    // the free one is gone, the same call is refused instead of charged.
    auto state = json(call("trial-tower.refresh", ",\"purchaseIfNeeded\":false"));
    EXPECT_EQ(integer(state, "/state/currentFloor"), 0) << "a new run stands below floor 1";
    EXPECT_EQ(integer(state, "/state/floor/floor"), 1);
    EXPECT_EQ(integer(state, "/state/highestFloor"), 5);
    EXPECT_EQ(integer(state, "/state/runId"), 2);
    EXPECT_EQ(integer(state, "/state/freeRefreshesRemaining"), 0);
    // The price quoted is for the refresh after this one. It goes from 50 to 100 with the first
    // purchase, and what that purchase takes is the 50 quoted before it.
    EXPECT_EQ(integer(state, "/state/nextRefreshPrice"), 50);
    EXPECT_EQ(integer(state, "/character/trialTower/runId"), 2);
    EXPECT_EQ(codeOf(call("trial-tower.refresh", ",\"purchaseIfNeeded\":false")),
              "TRIAL_TOWER_REFRESH_PURCHASE_REQUIRED");
    state = json(call("trial-tower.refresh", ",\"purchaseIfNeeded\":true"));
    EXPECT_EQ(integer(state, "/state/nextRefreshPrice"), 100);
    EXPECT_EQ(integer(state, "/state/purchasedRefreshes"), 1);
    EXPECT_EQ(column(me, "diamonds"), diamonds - 50);
    // On the next day the free refresh is back and the quoted price returns to 0.
    server.admin().advanceClock(kDayMs);
    state = json(call("trial-tower.state"));
    EXPECT_EQ(integer(state, "/state/freeRefreshesRemaining"), 1);
    EXPECT_EQ(integer(state, "/state/nextRefreshPrice"), 0);
}

TEST_F(AdventureRules, TowerSweepsRunOnTheClockAndEndByFinishOrCancel)
{
    // A record of 10 sets how far a sweep may go: 11 is above it and 0 is below the first floor,
    // so both targets are refused.
    setTower(1, 10);
    EXPECT_EQ(codeOf(call("trial-tower.sweep.start", ",\"targetFloor\":11")), "INVALID_OPTIONS");
    EXPECT_EQ(codeOf(call("trial-tower.sweep.start", ",\"targetFloor\":0")), "INVALID_OPTIONS");
    auto state = json(call("trial-tower.sweep.start", ",\"targetFloor\":10"));
    EXPECT_EQ(text(state, "/state/sweep/status"), "Running");
    // Ten floors, 1 to 10, at 30 seconds a floor.
    EXPECT_EQ(integer(state, "/state/sweep/remainingSeconds"), 300);
    const std::string id = text(state, "/state/sweep/sweepId");
    // A running sweep holds the tower: a second sweep, a refresh and a battle are all turned away
    // until it is finished or cancelled.
    EXPECT_EQ(codeOf(call("trial-tower.sweep.start", ",\"targetFloor\":10")), "TRIAL_TOWER_SWEEP_RUNNING");
    EXPECT_EQ(codeOf(call("trial-tower.refresh", ",\"purchaseIfNeeded\":true")), "TRIAL_TOWER_SWEEP_RUNNING");
    EXPECT_EQ(codeOf(call("trial-tower.battle.start", ",\"floor\":1,\"clientRequestId\":\"t-1\"")),
              "TRIAL_TOWER_SWEEP_RUNNING");

    // 95 seconds are three whole floors and 5 seconds of the fourth, so floor 4 is next and 300 -
    // 95 = 205 seconds remain.
    server.admin().advanceClock(95000);
    state = json(call("trial-tower.sweep.status"));
    EXPECT_EQ(integer(state, "/state/sweep/nextFloor"), 4);
    EXPECT_EQ(integer(state, "/state/sweep/remainingSeconds"), 205);

    // Cancelled: the three floors done count, the rest does not.
    const int64_t coins = column(me, "coins");
    // A wrong sweep id changes nothing; the sweep is still there for the cancel that follows.
    EXPECT_EQ(codeOf(call("trial-tower.sweep.cancel", ",\"instant\":false,\"sweepId\":\"other\"")),
              "TRIAL_TOWER_SWEEP_STALE");
    state = json(call("trial-tower.sweep.cancel", ",\"instant\":false,\"sweepId\":\"" + id + "\""));
    EXPECT_EQ(integer(state, "/state/currentFloor"), 3);
    EXPECT_EQ(text(state, "/state/sweep/status"), "Idle");
    // Floor n pays 100 * n coins.
    EXPECT_EQ(column(me, "coins"), coins + 100 * (1 + 2 + 3));
    EXPECT_EQ(integer(state, "/rewards/0/quantity"), 600);

    // Finished at once: the floors still to go cost diamonds; floor 5 opens a mystery battle.
    state = json(call("trial-tower.sweep.start", ",\"targetFloor\":6"));
    // Sweeping goes on from floor 4, since the cancelled sweep left the run at 3. The new sweep
    // has its own id, so a late request for the old one cannot end it.
    const std::string second = text(state, "/state/sweep/sweepId");
    EXPECT_NE(second, id);
    server.admin().advanceClock(30000);
    const int64_t diamonds = column(me, "diamonds");
    state = json(call("trial-tower.sweep.finish", ",\"instant\":true,\"sweepId\":\"" + second + "\""));
    EXPECT_EQ(integer(state, "/state/currentFloor"), 6);
    // The 30 seconds completed floor 4. Floors 5 and 6 were left, at 5 diamonds apiece.
    EXPECT_EQ(column(me, "diamonds"), diamonds - 2 * 5);
    EXPECT_EQ(integer(state, "/state/mysteryCount"), 1);
    EXPECT_EQ(integer(state, "/state/mysteries/0/sourceFloor"), 5);
    EXPECT_EQ(integer(state, "/character/trialTower/currentFloor"), 6);
    // The sweep has ended, so its id is no longer current and a second finish neither charges nor
    // pays again.
    EXPECT_EQ(codeOf(call("trial-tower.sweep.finish", ",\"instant\":true,\"sweepId\":\"" + second + "\"")),
              "TRIAL_TOWER_SWEEP_STALE");
}

// The milestones of the data set, marked from the highest floor ever reached (not this run's);
// the ranking holds every character, the highest floor first and ties by the older character.
TEST_F(AdventureRules, TowerMilestonesAndRanking)
{
    // Characters are created in the order me, second, third. Second gets no tower row at first and
    // must appear in the ranking with floor 0 all the same.
    Client second = join("lan");
    Client third = join("mai");
    // Current floor 4 against a record of 20: milestones 10 and 20 count as reached only if the
    // record is what the server reads.
    setTower(4, 20);
    write([&](server::db::Transaction& tx) {
        tx.exec("INSERT INTO trial_tower_progress (character_id, current_floor, highest_floor) VALUES (?1, 31, 30)",
                third.characterId);
        tx.exec("UPDATE characters SET level = 27 WHERE id = ?1", third.characterId);
    });
    const auto state = json(call("trial-tower.state"));
    const rapidjson::Value& milestones = state["state"]["milestones"];
    // Guards the indexing below; RapidJSON does not return an error value for an index past the
    // end of an array.
    ASSERT_GE(milestones.Size(), 3u);
    const struct {
        int32_t floor;
        bool reached;
    } expected[] = {{10, true}, {20, true}, {30, false}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(milestones[i]["floor"].GetInt(), expected[i].floor) << i;
        EXPECT_EQ(milestones[i]["reached"].GetBool(), expected[i].reached) << i;
        EXPECT_GT(milestones[i]["rewards"].Size(), 0u) << i;
    }
    EXPECT_EQ(text(state, "/state/milestones/0/rewards/0/rewardType"), "Coin");

    const rapidjson::Value& ranking = state["state"]["ranking"];
    ASSERT_EQ(ranking.Size(), 3u);
    // The newest character comes first with 30, so ids alone cannot explain this order.
    const int64_t order[] = {third.characterId, me.characterId, second.characterId};
    const int32_t floors[] = {30, 20, 0};
    for (rapidjson::SizeType i = 0; i < 3; ++i) {
        EXPECT_EQ(ranking[i]["rank"].GetInt(), static_cast<int>(i) + 1);
        EXPECT_EQ(ranking[i]["characterId"].GetInt64(), order[i]) << i;
        EXPECT_EQ(ranking[i]["highestFloor"].GetInt(), floors[i]) << i;
        EXPECT_FALSE(std::string(ranking[i]["iconUrl"].GetString()).empty());
    }
    EXPECT_EQ(text(state, "/state/ranking/0/name"), "mai");
    EXPECT_EQ(integer(state, "/state/ranking/0/level"), 27);

    // A tie goes to the older character.
    write([&](server::db::Transaction& tx) {
        // Second now equals the record of 20 and stands on a higher current floor, 21 against 4.
        // It still ranks behind, since the current floor has no say in a tie.
        tx.exec("INSERT INTO trial_tower_progress (character_id, current_floor, highest_floor) VALUES (?1, 21, 20)",
                second.characterId);
    });
    const auto tied = json(call(second, "trial-tower.state"));
    EXPECT_EQ(integer(tied, "/state/ranking/1/characterId"), me.characterId);
    EXPECT_EQ(integer(tied, "/state/ranking/2/characterId"), second.characterId);
}

// More characters than the ranking holds: the climbers lead, the rest follow in id order, a row
// of floor 0 counts as none, and the list stops at 50.
TEST_F(AdventureRules, TowerRankingOfALargeStoreMergesClimbersAndTheRest)
{
    // Holds the ids in the order of creation, 55 in all with the fixture's own character. The
    // expectations below take this to be ascending id order.
    std::vector<int64_t> ids{me.characterId};
    for (int i = 0; i < 54; ++i)
        ids.push_back(join("rank" + std::to_string(i)).characterId);
    write([&](server::db::Transaction& tx) {
        // The newest character gets the only real climb, so reaching first place moves it from the
        // very end of the id order. The row with floor 0 must leave ids[7] where its id puts it.
        tx.exec("INSERT INTO trial_tower_progress (character_id, current_floor, highest_floor) VALUES (?1, 4, 3)",
                ids.back());
        tx.exec("INSERT INTO trial_tower_progress (character_id, current_floor, highest_floor) VALUES (?1, 1, 0)",
                ids[7]);
    });
    const auto state = json(call("trial-tower.state"));
    const rapidjson::Value& ranking = state["state"]["ranking"];
    ASSERT_EQ(ranking.Size(), 50u);
    EXPECT_EQ(ranking[0]["characterId"].GetInt64(), ids.back());
    EXPECT_EQ(ranking[0]["highestFloor"].GetInt(), 3);
    // The climber takes place 0 and shifts the others by one: entry 8 is ids[7] and the last
    // entry, 49, is ids[48]. Five characters fall off the end of the list.
    for (rapidjson::SizeType i = 1; i < 50; ++i) {
        EXPECT_EQ(ranking[i]["rank"].GetInt(), static_cast<int>(i) + 1);
        EXPECT_EQ(ranking[i]["characterId"].GetInt64(), ids[i - 1]) << i;
        EXPECT_EQ(ranking[i]["highestFloor"].GetInt(), 0) << i;
    }
}

} // namespace
} // namespace qarn::test
