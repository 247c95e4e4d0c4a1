// Finished battle rooms on the stand-in go once no reader needs them: a character's own battles
// beyond its newest few, arena rooms no report names, duels neither side lists. Each reader still
// answers as before for what it can still ask for, and the rooms table stays bounded.
#include "../handlers/RulesFixture.h"
#include "GameData.h"
#include "game/BattleRooms.h"

#include <functional>
#include <set>

namespace qarn::test {
namespace {

// Loads the game data on the first call and keeps it for the life of the process, so the reference
// stays valid. The tests take the report limits from here instead of fixed numbers, so their
// battle counts follow the data.
const gamedata::GameData& developmentRules()
{
    static const gamedata::GameData data = gamedata::loadGameData(StandInServer::gameDataDir());
    return data;
}

// Fixture whose helpers play whole battles through the gateway and note each room id. GoogleTest
// builds a new fixture object for each test, so `handedOut` and `lastFinish` start empty. The
// tests first play past a retention limit, then ask every kind of reader with `expectAnswers`, and
// check the table itself with `roomCount`.
class RoomRetention : public RulesTest {
protected:
    // A reader's request after the old rooms went, and what it must answer.
    struct Reader {
        const char* what;
        // Called only inside `expectAnswers`, so the request goes out then, not when the list is
        // built. The lambdas capture the test's locals by reference, which works because the list
        // is used up within the same statement.
        std::function<GatewayAnswer()> ask;
        int status;
        std::string code; // the refusal's, or empty
        std::string body; // the exact body it must repeat, or empty
    };
    void expectAnswers(const std::vector<Reader>& readers)
    {
        // The readers run in list order against the same server, so an earlier request can affect
        // what a later one finds.
        for (const Reader& reader : readers) {
            SCOPED_TRACE(reader.what);
            const GatewayAnswer answer = reader.ask();
            EXPECT_EQ(answer.status, reader.status) << answer.body;
            // Compared for successes too: with an empty `code` the answer must carry no refusal
            // code.
            EXPECT_EQ(codeOf(answer), reader.code);
            if (!reader.body.empty()) {
                EXPECT_EQ(answer.body, reader.body);
            }
        }
    }

    // Counts the rooms where `who` stands on either side, so one duel counts once for each of its
    // two characters. Finished and open rooms both count.
    int64_t roomCount(const char* kind, const Client& who)
    {
        const std::string k = kind;
        return read([&](server::db::Transaction& tx) {
            return tx
                .integer("SELECT COUNT(*) FROM battle_rooms WHERE kind = ?1 AND (character_id = ?2 OR opponent_id = ?2)",
                         k, who.characterId)
                .value_or(-1);
        });
    }
    // Every room id handed out is new.
    void started(const std::string& id)
    {
        // `insert` reports false for an id already in the set. The set is shared by all clients of
        // a test, so a repeat is caught whichever client or kind of battle got the id first.
        EXPECT_TRUE(handedOut.insert(id).second) << id << " was given twice";
    }

    // One stage battle of a new day (its attempts), read to its end and finished; its room.
    std::string stageBattle(const std::string& finishMembers = "")
    {
        server.admin().advanceClock(24LL * 3600 * 1000);
        // The request id is the same on every call. Once the previous battle is finished, the
        // start must still open a new room; if the old room came back, `started` would fail.
        const std::string id = text(json(call("adventure.battle.start",
                                              ",\"mapId\":101,\"stageId\":10101,\"stageModeId\":101011,"
                                              "\"clientRequestId\":\"stage-101011-" +
                                                  std::to_string(me.player.accountId) + "\"")),
                                    "/roomId");
        started(id);
        completed(me, "adventure.battle.get", id);
        // `finishMembers` is spliced into the JSON as it stands, so it must be empty or begin with
        // a comma.
        const GatewayAnswer finished = call("adventure.battle.finish", ",\"battleId\":\"" + id + "\"" + finishMembers);
        EXPECT_EQ(finished.status, 200);
        // Kept so that a test can later require the very same bytes from a repeated finish.
        lastFinish = finished.body;
        return id;
    }

    // Reads the arena room until it is simulated; the last answer.
    rapidjson::Document arenaRead(Client& who, const std::string& id)
    {
        rapidjson::Document room;
        // `room` starts as a null document with no status, so at least one read is made. The limit
        // of five makes a battle that never completes fail below instead of looping forever.
        for (int i = 0; i < 5 && text(room, "/status") != "completed"; ++i)
            room = json(arena(who, "arena.battle.get", 0, "", id));
        EXPECT_EQ(text(room, "/status"), "completed");
        return room;
    }
    // One arena battle of `who` against `opponent` (0: the first bot offered), read to its end and
    // finished; its room.
    std::string arenaBattle(Client& who, int64_t opponent = 0)
    {
        if (opponent == 0) {
            const std::vector<int64_t> bots = offeredBots(who);
            if (bots.empty()) {
                // An ASSERT macro returns nothing and so cannot be used in a function that returns
                // a string; the failure is recorded and an empty id returned.
                ADD_FAILURE() << "no bot offered";
                return {};
            }
            opponent = bots.front();
        }
        // The start must carry the id of the current offer. The bot was picked from an earlier
        // `arena.state` answer, so this relies on the offer staying the same between the two
        // reads.
        const auto s = json(arena(who, "arena.state"));
        const GatewayAnswer a = arena(who, "arena.battle.start", opponent, text(s, "/offerId"));
        EXPECT_EQ(a.status, 200) << a.body;
        const std::string id = text(json(a), "/roomId");
        started(id);
        arenaRead(who, id);
        EXPECT_EQ(arena(who, "arena.battle.finish", 0, "", id).status, 200);
        return id;
    }

    // One friends action as two requests: a "state" read for the current revision, then the action
    // itself carrying that revision. `query` is also where "duel-get" and "replay" take their room
    // id.
    GatewayAnswer friends(Client& who, const std::string& action, int64_t target = 0, const std::string& query = "")
    {
        const auto members = [&](const std::string& a, int64_t revision) {
            return ",\"action\":\"" + a + "\",\"targetId\":" + std::to_string(target) +
                ",\"revision\":" + std::to_string(revision) + ",\"query\":\"" + query +
                "\",\"templateId\":0,\"quantity\":1";
        };
        // Read anew each time, because the other side's actions may have moved the revision since
        // this client last looked.
        const int64_t revision = integer(json(call(who, "friends.execute", members("state", 0))), "/revision");
        return call(who, "friends.execute", members(action, revision));
    }
    // The request names b and the acceptance names a, each by character id. A failed ASSERT leaves
    // only this helper; the calling test goes on.
    void befriend(Client& a, Client& b)
    {
        ASSERT_EQ(friends(a, "request", b.characterId).status, 200);
        ASSERT_EQ(friends(b, "accept", a.characterId).status, 200);
    }
    // A duel of `who` against `other`, watched until simulated; its room.
    std::string duel(Client& who, Client& other)
    {
        const std::string id = text(json(friends(who, "duel", other.characterId)), "/roomId");
        started(id);
        for (int i = 0; i < 5; ++i) {
            if (text(json(friends(who, "duel-get", 0, id)), "/status") == "completed")
                break;
        }
        return id;
    }

    // Bots of the arena offer `who` has now.
    std::vector<int64_t> offeredBots(Client& who)
    {
        std::vector<int64_t> bots;
        const auto s = json(arena(who, "arena.state"));
        for (const auto& opponent : s["opponents"].GetArray()) {
            // Bots have negative character ids, so this leaves real players out of the list.
            if (opponent["characterId"].GetInt64() < 0)
                bots.push_back(opponent["characterId"].GetInt64());
        }
        return bots;
    }

    std::set<std::string> handedOut;
    std::string lastFinish;
};

TEST_F(RoomRetention, AStageBattleIsReadAgainWhileAmongTheNewestAndItsRecordedFinishRepeatsAfter)
{
    setLevels(me, 3, 30);
    write([&](server::db::Transaction& tx) {
        // Enough stamina that the long run of battles below is bounded by the room limit and not
        // by this.
        tx.exec("UPDATE characters SET stamina = 1000000, stamina_max = 1000000 WHERE id = ?1", me.characterId);
    });
    // The only finish sent with a request id. Its room is pruned later, and the repeat must then
    // be answered from the gateway's record.
    const std::string first = stageBattle(",\"clientRequestId\":\"finish-first\"");
    const std::string firstFinish = lastFinish;
    // The clients finish without a request id; the gateway's record of the first stays meanwhile.
    std::vector<std::string> later;
    // With `first` this makes kFinishedRoomsKept + 5 finished rooms, so five of them are past the
    // limit.
    for (int64_t i = 0; i < server::rooms::kFinishedRoomsKept + 4; ++i)
        later.push_back(stageBattle());
    // A battle begun and not finished stays open.
    const std::string open = text(json(call("adventure.battle.start",
                                            ",\"mapId\":101,\"stageId\":10101,\"stageModeId\":101011,"
                                            "\"clientRequestId\":\"stage-101011-" +
                                                std::to_string(me.player.accountId) + "\"")),
                                  "/roomId");
    started(open);
    // `later` holds kFinishedRoomsKept + 4 ids, oldest first, so this is `later[4]`, and `gone`
    // below is its neighbour `later[3]`: the two sides of the limit.
    const std::string oldestKept = later[later.size() - server::rooms::kFinishedRoomsKept];
    const std::string newest = later.back();
    const auto newestRoom = json(call("adventure.battle.get", ",\"battleId\":\"" + newest + "\""));
    // Already a repeated finish, as `stageBattle` sent the first. The readers below must get this
    // body again, and a settle of the oldest kept room must equal its finish.
    const std::string newestFinish = call("adventure.battle.finish", ",\"battleId\":\"" + newest + "\"").body;
    const std::string oldestKeptFinish = call("adventure.battle.finish", ",\"battleId\":\"" + oldestKept + "\"").body;
    const std::string gone = later[later.size() - server::rooms::kFinishedRoomsKept - 1];

    EXPECT_EQ(roomCount("stage", me), server::rooms::kFinishedRoomsKept + 1) << "the newest finished ones and the open one";
    expectAnswers({
        {"a late read of the newest", [&] { return call("adventure.battle.get", ",\"battleId\":\"" + newest + "\""); },
         200, "", ""},
        {"a repeated finish of the newest", [&] { return call("adventure.battle.finish", ",\"battleId\":\"" + newest + "\""); },
         200, "", newestFinish},
        {"a repeated finish of the oldest kept",
         [&] { return call("adventure.battle.finish", ",\"battleId\":\"" + oldestKept + "\""); }, 200, "",
         oldestKeptFinish},
        {"a repeated settle of the oldest kept",
         [&] { return call("adventure.battle.settle", ",\"battleId\":\"" + oldestKept + "\""); }, 200, "",
         oldestKeptFinish},
        {"the first finish's request id, its room gone",
         [&] {
             return call("adventure.battle.finish",
                         ",\"battleId\":\"" + first + "\",\"clientRequestId\":\"finish-first\"");
         },
         200, "", firstFinish},
        {"a read of a room past the newest", [&] { return call("adventure.battle.get", ",\"battleId\":\"" + gone + "\""); },
         404, "BATTLE_ROOM_NOT_FOUND", ""},
        {"a repeated start while a battle is open",
         [&] {
             return call("adventure.battle.start", ",\"mapId\":101,\"stageId\":10101,\"stageModeId\":101011,"
                                                   "\"clientRequestId\":\"stage-101011-" +
                                                       std::to_string(me.player.accountId) + "\"");
         },
         200, "", ""},
    });
    const auto reread = json(call("adventure.battle.get", ",\"battleId\":\"" + newest + "\""));
    EXPECT_EQ(reread["battle"]["events"], newestRoom["battle"]["events"]) << "the same battle as it was fought";
    // The reader above checked only the status. This checks that the repeated start returns the
    // open battle's room and not a new one.
    EXPECT_EQ(text(json(call("adventure.battle.start", ",\"mapId\":101,\"stageId\":10101,\"stageModeId\":101011,"
                                                       "\"clientRequestId\":\"stage-101011-" +
                                                           std::to_string(me.player.accountId) + "\"")),
                   "/roomId"),
              open);
}

TEST_F(RoomRetention, AnArenaRoomStaysWhileAReportNamesItOnEitherSide)
{
    const int64_t kept = developmentRules().arena.reportsKept;
    Client rival = join("lan");
    setLevels(rival, 12, 1);
    EXPECT_EQ(integer(json(arena(rival, "arena.state")), "/ownPlayer/rank"), 21);
    setLevels(me, 12, 60);
    // The player wins against the rival ranked just above: both keep a report of it.
    const std::string fought = arenaBattle(me, rival.characterId);
    // Taken while the battle is fresh, to compare its events with the rival's replay after the
    // player's report is gone.
    const auto foughtRoom = json(arena(me, "arena.battle.get", 0, "", fought));
    // Then enough battles of the player's own that its report of that one goes; the rival's stays.
    setLevels(me, 12, 1);
    std::vector<std::string> mine;
    // The battle with the rival and these make kept + 1 reports for the player, one over the
    // limit, so the oldest, `fought`, drops out.
    for (int64_t i = 0; i < kept; ++i)
        mine.push_back(arenaBattle(me));
    EXPECT_EQ(roomCount("arena", me), kept + 1) << "its own reports' rooms and the one the rival's report names";

    // A battle of the rival's against a bot, begun and left, keeps the rival busy whatever goes
    // meanwhile.
    const std::vector<int64_t> bots = offeredBots(rival);
    // Two bots are needed: the rival leaves a battle open against the last and then tries to start
    // one against the first.
    ASSERT_GE(bots.size(), 2u);
    const std::string offer = text(json(arena(rival, "arena.state")), "/offerId");
    // The last bot offered: the player fights the first meanwhile.
    const std::string left = text(json(arena(rival, "arena.battle.start", bots.back(), offer)), "/roomId");
    started(left);
    // Another finished battle gives the server a further chance to prune while the rival's is
    // open. `mine.back()` is now the player's second newest battle.
    arenaBattle(me);
    // The room outlives the player's report, which separates two rules: the reward card needs only
    // the room, while a replay needs the asking side's own report.
    expectAnswers({
        {"the rival's replay of the battle the player no longer lists",
         [&] { return arena(rival, "arena.replay", 0, "", fought); }, 200, "", ""},
        {"the player's reward card of that won battle", [&] { return arena(me, "arena.battle.choose", 0, "", fought, 0, 1); },
         200, "", ""},
        {"the player's replay of it, its report gone", [&] { return arena(me, "arena.replay", 0, "", fought); }, 404,
         "ARENA_REPORT_NOT_FOUND", ""},
        {"the player's replay of a listed battle", [&] { return arena(me, "arena.replay", 0, "", mine.back()); }, 200, "",
         ""},
        {"the rival's second start while its battle is open",
         [&] { return arena(rival, "arena.battle.start", bots.front(), offer); },
         409, "ARENA_CHARACTER_BUSY", ""},
    });
    const auto replayed = json(arena(rival, "arena.replay", 0, "", fought));
    EXPECT_EQ(replayed["battle"]["events"], foughtRoom["battle"]["events"]);

    // The rival's own battles push that report out too; the room goes with it.
    arenaRead(rival, left);
    EXPECT_EQ(arena(rival, "arena.battle.finish", 0, "", left).status, 200);
    for (int64_t i = 0; i < kept; ++i)
        arenaBattle(rival);
    expectAnswers({
        {"the rival's replay of it, its report gone", [&] { return arena(rival, "arena.replay", 0, "", fought); }, 404,
         "ARENA_REPORT_NOT_FOUND", ""},
    });
    // Looks at the rooms of all characters. `finished = 1` leaves out battles still open, which
    // have no report yet.
    const int64_t named = read([&](server::db::Transaction& tx) {
        return tx.integer("SELECT COUNT(*) FROM battle_rooms WHERE kind = 'arena' AND finished = 1 AND room_id NOT IN"
                          " (SELECT battle_id FROM arena_reports)")
            .value_or(-1);
    });
    EXPECT_EQ(named, 0) << "no arena room without a report";
    EXPECT_EQ(read([&](server::db::Transaction& tx) {
                  return tx.integer("SELECT COUNT(*) FROM arena_choices WHERE room_id = ?1", fought).value_or(-1);
              }),
              0)
        << "the reward cards went with their room";
}

TEST_F(RoomRetention, ADuelStaysWhileEitherSideListsIt)
{
    const int64_t kept = developmentRules().friends.reportsKept;
    Client lan = join("lan");
    Client mai = join("mai");
    befriend(me, lan);
    befriend(me, mai);
    const std::string withMai = duel(me, mai);
    std::vector<std::string> withLan;
    // The player ends with kept + 3 duels, so its list no longer holds the one with mai. lan has
    // kept + 2, two more than it can list.
    for (int64_t i = 0; i < kept + 2; ++i)
        withLan.push_back(duel(me, lan));

    // The last duel was simulated after the prune its start ran.
    EXPECT_EQ(roomCount("duel", lan), kept + 1);
    EXPECT_EQ(roomCount("duel", mai), 1) << "mai still lists it";
    const auto listed = json(friends(lan, "reports"));
    ASSERT_EQ(listed["reports"].Size(), static_cast<rapidjson::SizeType>(kept));
    // Reports come newest first, so the last index, kept - 1, is the oldest listed: `withLan[2]`.
    const std::string oldestListed = text(listed, ("/reports/" + std::to_string(kept - 1) + "/battleId").c_str());
    expectAnswers({
        {"a replay of the oldest listed", [&] { return friends(lan, "replay", 0, oldestListed); }, 200, "", ""},
        {"a late read of the newest", [&] { return friends(me, "duel-get", 0, withLan.back()); }, 200, "", ""},
        {"mai's replay of a duel the player no longer lists", [&] { return friends(mai, "replay", 0, withMai); }, 200, "",
         ""},
        {"a replay of a duel neither side lists", [&] { return friends(lan, "replay", 0, withLan.front()); }, 404,
         "FRIENDS_REPLAY_EXPIRED", ""},
    });
    const auto mine = json(friends(me, "reports"));
    ASSERT_EQ(mine["reports"].Size(), static_cast<rapidjson::SizeType>(kept));
    EXPECT_EQ(text(mine, "/reports/0/battleId"), withLan.back());
}

TEST_F(RoomRetention, ARoomIdIsNeverGivenTwice)
{
    setLevels(me, 3, 30);
    const std::string first = stageBattle();
    // Calls the room store directly in a write transaction, not through the gateway, and returns
    // whether the room was removed.
    const auto forget = [&](const std::string& id) {
        return server.server().database().write(
            [&](server::db::Transaction& tx) { return server::rooms::forget(tx, id); });
    };
    EXPECT_FALSE(forget(first)) << "the newest room stays: its row id would come again";
    const std::string second = stageBattle();
    // The same call that was refused above now succeeds, because `second` has become the newest
    // room.
    EXPECT_TRUE(forget(first));
    EXPECT_FALSE(forget(second));
    // `second` was kept, so this battle must get a third id. Had its row gone, the id could be
    // handed out again and `started` would report it.
    stageBattle();
    EXPECT_EQ(handedOut.size(), 3u) << "three rooms, three ids";
}

} // namespace
} // namespace qarn::test
