// Battle rooms on the stand-in: an adventure room goes from queued through simulating to completed,
// a repeated start of a stage mode is the open room, settling grants the stage once, finishing
// closes it so the next start is a new battle; specials await their stars; the trial tower climbs
// and opens mystery battles.
#include "../handlers/RulesFixture.h"

#include <set>

namespace qarn::test {
namespace {

// The fragment starts with a comma because it is appended to a payload already begun. The stage
// mode id has to stay last, since startStage takes the whole rest of the string after that key as
// the mode.
const std::string kStage = ",\"mapId\":101,\"stageId\":10101,\"stageModeId\":101011";

class BattleRooms : public RulesTest {
protected:
    // Builds the request id from the mode and the account, so two starts of one mode by this
    // player send the same id. The tests rely on that: a repeat gives the open room, and after a
    // finish the same id still opens a new battle.
    GatewayAnswer startStage(const std::string& stage = kStage)
    {
        const size_t at = stage.find("stageModeId\":");
        // The key with its quote and colon is 13 characters long, so kStage yields "101011" here.
        // The stage text must contain the key.
        const std::string mode = stage.substr(at + 13);
        return call("adventure.battle.start",
                    stage + ",\"clientRequestId\":\"stage-" + mode + "-" + std::to_string(me.player.accountId) + "\"");
    }
    int64_t stamina() { return column(me, "stamina"); }
    // Writes the level straight into the character's row, with no purchase involved. The
    // parameters are bound by number, so the arguments go id first, then level, although ?2 stands
    // before ?1 in the statement.
    void setVip(const Client& who, int32_t vip)
    {
        write([&](server::db::Transaction& tx) {
            tx.exec("UPDATE characters SET vip_level = ?2 WHERE id = ?1", who.characterId, vip);
        });
    }

    // A completed room of the trial tower with a special of the attacker awaiting its stars.
    std::pair<std::string, rapidjson::Document> roomWithPendingSpecial()
    {
        // Which battles contain a waiting special depends on the fight, so up to twelve are tried
        // until one turns up. The room is returned completed but not settled or finished, ready
        // for stars or a skip.
        setLevels(me, 20, 30);
        for (int attempt = 0; attempt < 12; ++attempt) {
            // The progress is put back before each attempt, because a win in the previous one
            // moves the player past floor 5 and a start of a cleared floor is refused. Replacing
            // the row also works when the character has none yet.
            write([&](server::db::Transaction& tx) {
                tx.exec("INSERT OR REPLACE INTO trial_tower_progress (character_id, current_floor, highest_floor)"
                        " VALUES (?1, 5, 4)",
                        me.characterId);
            });
            // Each attempt needs its own request id ("t-0", "t-1" and so on); a repeated one would
            // be answered with the earlier room.
            const auto started = json(call("trial-tower.battle.start",
                                           ",\"floor\":5,\"clientRequestId\":\"t-" + std::to_string(attempt) + "\""));
            const std::string id = text(started, "/roomId");
            rapidjson::Document room = completed(me, "trial-tower.battle.get", id);
            // An event marked specialAutoResolved is a special that was played without stars and
            // can still be given them. The document is moved out while the loop holds a reference
            // into it, which works because the function returns at once.
            for (const auto& e : room["battle"]["events"].GetArray()) {
                if (e.HasMember("specialAutoResolved") && e["specialAutoResolved"].GetBool())
                    return {id, std::move(room)};
            }
            // Nothing waits in this battle, so its room is closed before the next attempt.
            call("trial-tower.battle.finish", ",\"battleId\":\"" + id + "\"");
        }
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded and an empty id is returned. Callers have to check the id before they touch the
        // document, which is null in that case.
        ADD_FAILURE() << "no battle with a special awaiting its stars";
        return {};
    }
};

TEST_F(BattleRooms, AnAdventureRoomIsQueuedThenSimulatingThenCompleted)
{
    // The two reads below must stay in this order, as the test expects the status to move one step
    // with each: queued in the start's answer, simulating at the first read, completed at the
    // second.
    setLevels(me, 3, 30);
    const int64_t before = stamina();
    const auto started = json(startStage());
    const std::string id = text(started, "/roomId");
    EXPECT_EQ(id, "battle-1");
    EXPECT_EQ(text(started, "/status"), "queued");
    EXPECT_EQ(text(started, "/battle/battleId"), id);
    EXPECT_FALSE(started["battle"].HasMember("events")) << "nothing to replay before it is simulated";
    // The 8 stamina are taken at the start, while the room is still queued, not at settling.
    EXPECT_EQ(stamina(), before - 8);

    const auto again = json(startStage());
    EXPECT_EQ(text(again, "/roomId"), id) << "the same stage mode's open room";
    EXPECT_EQ(stamina(), before - 8) << "stamina is spent once per battle";

    const auto polled = json(call("adventure.battle.get", ",\"battleId\":\"" + id + "\""));
    EXPECT_EQ(text(polled, "/status"), "simulating");
    const auto room = json(call("adventure.battle.get", ",\"battleId\":\"" + id + "\""));
    EXPECT_EQ(text(room, "/status"), "completed");
    // Completed means the fight is simulated, not that the room is closed: it still takes stars
    // for specials.
    EXPECT_TRUE(flag(room, "/battle/acceptsSpecialInput"));
    EXPECT_EQ(text(room, "/battle/winner"), "attacker");
    EXPECT_EQ(room["battle"]["attacker"]["units"].Size(), 2u);
    EXPECT_EQ(integer(room, "/battle/defender/units/0/petTemplateId"), 11201);
    EXPECT_GT(room["battle"]["events"].Size(), 0u);
    EXPECT_EQ(text(room, "/battle/attacker/characterName"), "hoa");

    // Reading again shows the same battle.
    const auto reread = json(call("adventure.battle.get", ",\"battleId\":\"" + id + "\""));
    EXPECT_EQ(reread["battle"]["events"].Size(), room["battle"]["events"].Size());
}

TEST_F(BattleRooms, SettlingGrantsTheStageOnceAndFinishingOpensTheNextBattle)
{
    setLevels(me, 3, 30);
    const std::string id = text(json(startStage()), "/roomId");
    // The room is still queued here, so there is no result to settle. The refusal must leave it
    // intact, since the same room is settled below.
    EXPECT_EQ(codeOf(call("adventure.battle.settle", ",\"battleId\":\"" + id + "\"")), "BATTLE_NOT_READY");
    completed(me, "adventure.battle.get", id);
    // Both balances are read after the simulation and before the settle, so the 300 coins and 10
    // diamonds below can come from settling alone.
    const int64_t coins = column(me, "coins");
    const int64_t diamonds = column(me, "diamonds");
    const auto settled = json(call("adventure.battle.settle", ",\"battleId\":\"" + id + "\""));
    EXPECT_TRUE(flag(settled, "/victory"));
    EXPECT_EQ(integer(settled, "/starsEarned"), 3);
    // Has to be fatal, because the next line reads the reward at index 2.
    ASSERT_EQ(settled["rewards"].Size(), 3u) << "clear rewards and the first clear's diamonds";
    EXPECT_EQ(text(settled, "/rewards/2/rewardType"), "Diamond");
    EXPECT_EQ(integer(settled, "/character/coins"), coins + 300);
    EXPECT_EQ(column(me, "diamonds"), diamonds + 10);

    // A repeated settle or finish answers the same and grants nothing more.
    const auto repeat = json(call("adventure.battle.settle", ",\"battleId\":\"" + id + "\""));
    EXPECT_EQ(repeat["rewards"].Size(), 3u);
    const auto finished = json(call("adventure.battle.finish", ",\"battleId\":\"" + id + "\""));
    EXPECT_TRUE(flag(finished, "/victory"));
    EXPECT_EQ(column(me, "coins"), coins + 300);

    // The start sends the same request id as the first one. A new room is opened because battle-1
    // has been finished; before that, this call would have returned battle-1.
    const auto next = json(startStage());
    EXPECT_EQ(text(next, "/roomId"), "battle-2") << "a later battle of the mode is a new battle";
    completed(me, "adventure.battle.get", "battle-2");
    // Finishing without settling settles on the way; the first clear's diamonds came once.
    const auto second = json(call("adventure.battle.finish", ",\"battleId\":\"battle-2\""));
    // Two rewards instead of three: the clear rewards are paid again, bringing the coins to 300 +
    // 300 = 600, while the diamonds stay at 10.
    EXPECT_EQ(second["rewards"].Size(), 2u);
    EXPECT_EQ(column(me, "coins"), coins + 600);
    EXPECT_EQ(column(me, "diamonds"), diamonds + 10);
}

TEST_F(BattleRooms, AdventureStartsAreRefusedAsTheRulesSay)
{
    // The 404 rows name ids that do not belong together: stage 10201 is on map 102, not 101, and
    // mode 101021 is of stage 10102, not 10101. The 403 rows use the matching ids, so those exist
    // but are not open to this player yet.
    struct Row {
        std::string stage;
        int status;
        const char* code;
    } rows[] = {
        {",\"mapId\":999,\"stageId\":10101,\"stageModeId\":101011", 404, "MAP_NOT_FOUND"},
        {",\"mapId\":101,\"stageId\":10201,\"stageModeId\":102011", 404, "STAGE_MODE_NOT_FOUND"},
        {",\"mapId\":101,\"stageId\":10101,\"stageModeId\":101021", 404, "STAGE_MODE_NOT_FOUND"},
        {",\"mapId\":101,\"stageId\":10102,\"stageModeId\":101021", 403, "ADVENTURE_STAGE_LOCKED"},
        {",\"mapId\":102,\"stageId\":10201,\"stageModeId\":102011", 403, "MAP_LOCKED"},
    };
    const int64_t before = stamina();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stage);
        const GatewayAnswer answer = startStage(row.stage);
        EXPECT_EQ(answer.status, row.status);
        EXPECT_EQ(codeOf(answer), row.code);
    }
    // A refused start costs no stamina.
    EXPECT_EQ(stamina(), before);
    // Without a battle team nothing starts.
    write(
        [&](server::db::Transaction& tx) { tx.exec("DELETE FROM formation WHERE character_id = ?1", me.characterId); });
    // The default stage is open to this player, so the missing team is the sole reason for the
    // refusal.
    EXPECT_EQ(codeOf(startStage()), "PET_TEAM_EMPTY");
    EXPECT_EQ(codeOf(call("adventure.battle.get", ",\"battleId\":\"battle-77\"")), "BATTLE_ROOM_NOT_FOUND");
}

TEST_F(BattleRooms, AnotherPlayersRoomIsNotFound)
{
    setLevels(me, 3, 30);
    const std::string id = text(json(startStage()), "/roomId");
    Client other = join("lan");
    // A foreign room gets the same code as a room that does not exist, so the answer does not tell
    // the other player that the id is in use. One payload serves the four addresses; treasureRunId
    // is there for the skip.
    for (const char* address :
         {"adventure.battle.get", "adventure.battle.settle", "battle.skip", "trial-tower.battle.finish"}) {
        SCOPED_TRACE(address);
        EXPECT_EQ(codeOf(call(other, address, ",\"battleId\":\"" + id + "\",\"treasureRunId\":0")),
                  "BATTLE_ROOM_NOT_FOUND");
    }
}

TEST_F(BattleRooms, ASpecialAwaitsItsStarsOnceAndSkippingClosesTheInput)
{
    auto [id, room] = roomWithPendingSpecial();
    // The helper gives an empty id and a null document when it finds no battle, and reading events
    // from that would crash.
    ASSERT_FALSE(id.empty());
    const auto& events = room["battle"]["events"];
    rapidjson::SizeType at = 0;
    // The loop needs no bound: the helper returns a room only if one of its events meets this same
    // condition.
    while (!(events[at].HasMember("specialAutoResolved") && events[at]["specialAutoResolved"].GetBool()))
        ++at;
    // The turn is the key by which stars are matched to their special, so the requests below are
    // built from it.
    const int64_t turn = events[at]["simulationTurn"].GetInt64();
    EXPECT_EQ(text(events[at], "/sourceTeam"), "attacker");
    const std::string resolve = ",\"battleId\":\"" + id + "\",\"simulationTurn\":" + std::to_string(turn);

    // Neither refusal uses up the turn, as the 4 stars sent afterwards are accepted. Six stars
    // fail as a value out of range; a turn 1000 later fails because no special is waiting there.
    EXPECT_EQ(codeOf(call("battle.special.resolve", resolve + ",\"stars\":6")), "INVALID_PAYLOAD");
    EXPECT_EQ(
        codeOf(call("battle.special.resolve",
                    ",\"battleId\":\"" + id + "\",\"simulationTurn\":" + std::to_string(turn + 1000) + ",\"stars\":3")),
        "BATTLE_INPUT_CLOSED");
    const auto resolved = json(call("battle.special.resolve", resolve + ",\"stars\":4"));
    EXPECT_EQ(text(resolved, "/status"), "completed");
    EXPECT_EQ(text(resolved, "/battle/battleId"), id);
    const auto& after = resolved["battle"]["events"];
    // Events before the special must keep their values, since the player has already watched them.
    // Later ones may change with the stars and are not compared.
    for (rapidjson::SizeType i = 0; i < at; ++i)
        EXPECT_EQ(after[i]["value"].GetInt64(), events[i]["value"].GetInt64()) << i;
    EXPECT_EQ(integer(after[at], "/simulationTurn"), turn);
    EXPECT_EQ(integer(after[at], "/starsHit"), 4);
    EXPECT_FALSE(flag(after[at], "/specialAutoResolved"));

    // A repeat of the same stars (a retry after a lost reply) is the same room; other stars for the
    // same turn are not taken.
    const auto repeated = json(call("battle.special.resolve", resolve + ",\"stars\":4"));
    EXPECT_EQ(text(repeated, "/status"), "completed");
    ASSERT_EQ(repeated["battle"]["events"].Size(), after.Size());
    for (rapidjson::SizeType i = 0; i < after.Size(); ++i)
        EXPECT_EQ(repeated["battle"]["events"][i]["value"].GetInt64(), after[i]["value"].GetInt64()) << i;
    EXPECT_EQ(codeOf(call("battle.special.resolve", resolve + ",\"stars\":5")), "BATTLE_INPUT_CLOSED");
    // Skipping needs VIP 3, so the level is raised just before it.
    setVip(me, 3);
    const auto skipped = json(call("battle.skip", ",\"battleId\":\"" + id + "\",\"treasureRunId\":0"));
    ASSERT_TRUE(skipped.HasMember("victory"));
    // The helper promises a waiting special but no winner, so the type is checked and not the
    // value.
    EXPECT_TRUE(skipped["victory"].IsBool());
    // After a skip no later special takes stars either, and nothing waits any more.
    const auto closed = completed(me, "trial-tower.battle.get", id);
    EXPECT_FALSE(flag(closed, "/battle/acceptsSpecialInput"));
    for (const auto& e : closed["battle"]["events"].GetArray()) {
        const int64_t t = e["simulationTurn"].GetInt64();
        if (t > turn && e.HasMember("specialAutoResolved")) {
            EXPECT_FALSE(e["specialAutoResolved"].GetBool());
            EXPECT_EQ(
                codeOf(call("battle.special.resolve",
                            ",\"battleId\":\"" + id + "\",\"simulationTurn\":" + std::to_string(t) + ",\"stars\":2")),
                "BATTLE_INPUT_CLOSED");
        }
    }
}

TEST_F(BattleRooms, OnlyVipThreeAndAboveMaySkipAnAdventureBattle)
{
    setLevels(me, 3, 30);
    const std::string id = text(json(startStage()), "/roomId");
    completed(me, "adventure.battle.get", id);
    const std::string skip = ",\"battleId\":\"" + id + "\",\"treasureRunId\":0";
    // 2 is the highest level still refused and 3 the lowest allowed, so the pair pins the
    // boundary. The refusals must not close the room, because the same one is skipped at VIP 3.
    for (const int32_t vip : {0, 2}) {
        setVip(me, vip);
        EXPECT_EQ(codeOf(call("battle.skip", skip)), "BATTLE_SKIP_LOCKED") << "VIP " << vip;
    }
    setVip(me, 3);
    const auto skipped = json(call("battle.skip", skip));
    EXPECT_TRUE(skipped.HasMember("victory") && skipped["victory"].IsBool());
}

TEST_F(BattleRooms, TheTrialTowerClimbsFloorByFloorAndOpensMysteryBattles)
{
    setLevels(me, 20, 90);
    // A new player's next floor is 1, so floor 2 cannot be started. The starts in this test use
    // different request ids, "a" to "g", so none is answered from an earlier one's record.
    EXPECT_EQ(codeOf(call("trial-tower.battle.start", ",\"floor\":2,\"clientRequestId\":\"a\"")), "REQUEST_CONFLICT");
    const std::string id =
        text(json(call("trial-tower.battle.start", ",\"floor\":1,\"clientRequestId\":\"b\"")), "/roomId");
    completed(me, "trial-tower.battle.get", id);
    const auto settled = json(call("trial-tower.battle.settle", ",\"battleId\":\"" + id + "\""));
    EXPECT_TRUE(flag(settled, "/victory"));
    EXPECT_EQ(integer(settled, "/character/trialTower/currentFloor"), 1) << "the floor reached";
    EXPECT_EQ(integer(settled, "/character/trialTower/highestFloor"), 1);
    EXPECT_EQ(integer(settled, "/rewards/0/quantity"), 100);
    // Settling the win is enough to move the player on; the room has not been finished, yet floor
    // 1 is already refused.
    EXPECT_EQ(codeOf(call("trial-tower.battle.start", ",\"floor\":1,\"clientRequestId\":\"c\"")), "REQUEST_CONFLICT");

    EXPECT_EQ(codeOf(call("trial-tower.mystery.battle.start", ",\"floor\":0,\"clientRequestId\":\"d\"")), "NOT_FOUND");
    // Jumps ahead to a floor that leaves a mystery behind. The column holds the floor to fight
    // next, whereas currentFloor in the answers is the last one cleared. An UPDATE is enough
    // because clearing floor 1 left a row to change.
    write([&](server::db::Transaction& tx) {
        tx.exec("UPDATE trial_tower_progress SET current_floor = 5 WHERE character_id = ?1", me.characterId);
    });
    const std::string fifth =
        text(json(call("trial-tower.battle.start", ",\"floor\":5,\"clientRequestId\":\"e\"")), "/roomId");
    completed(me, "trial-tower.battle.get", fifth);
    // Finishing without a settle settles on the way here too, so the answer carries the new
    // mystery.
    const auto cleared = json(call("trial-tower.battle.finish", ",\"battleId\":\"" + fifth + "\""));
    ASSERT_TRUE(flag(cleared, "/victory"));
    EXPECT_EQ(integer(cleared, "/character/trialTower/mysteryCount"), 1);
    const std::string instance = text(cleared, "/character/trialTower/mysteries/0/instanceId");
    EXPECT_EQ(integer(cleared, "/character/trialTower/mysteries/0/sourceFloor"), 5);

    const auto mystery =
        json(call("trial-tower.mystery.battle.start",
                  ",\"floor\":0,\"mysteryInstanceId\":\"" + instance + "\",\"clientRequestId\":\"f\""));
    EXPECT_EQ(text(mystery, "/status"), "queued");
    // The first mystery battle is still queued, so the mystery is used up by starting it, not by
    // winning it. The new request id makes this a second start and not a repeat.
    EXPECT_EQ(codeOf(call("trial-tower.mystery.battle.start",
                          ",\"floor\":0,\"mysteryInstanceId\":\"" + instance + "\",\"clientRequestId\":\"g\"")),
              "NOT_FOUND")
        << "a mystery is fought once";
    const std::string mysteryRoom = text(mystery, "/roomId");
    // Mystery rooms are read and settled through the ordinary tower addresses.
    completed(me, "trial-tower.battle.get", mysteryRoom);
    const auto won = json(call("trial-tower.battle.settle", ",\"battleId\":\"" + mysteryRoom + "\""));
    EXPECT_TRUE(flag(won, "/victory"));
    EXPECT_EQ(text(won, "/rewards/0/rewardType"), "Diamond");
    EXPECT_EQ(integer(won, "/character/trialTower/currentFloor"), 5) << "a mystery does not move the player";
}

TEST_F(BattleRooms, ARepeatedTowerStartIsAnsweredFromItsRecord)
{
    setLevels(me, 20, 40);
    const GatewayAnswer first = call("trial-tower.battle.start", ",\"floor\":1,\"clientRequestId\":\"tower-1-x\"");
    const GatewayAnswer again = call("trial-tower.battle.start", ",\"floor\":1,\"clientRequestId\":\"tower-1-x\"");
    // The whole body is compared, so a repeat must reproduce the recorded answer and not just the
    // room id.
    EXPECT_EQ(first.body, again.body);
    // A new request id gives a new room although the first is still open, unlike an adventure
    // start, which returns the mode's open room.
    const GatewayAnswer other = call("trial-tower.battle.start", ",\"floor\":1,\"clientRequestId\":\"tower-1-y\"");
    EXPECT_NE(text(json(other), "/roomId"), text(json(first), "/roomId"));
}

} // namespace
} // namespace qarn::test
