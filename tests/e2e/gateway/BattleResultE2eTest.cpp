// The battle result requests against the stand-in: settling and finishing adventure and trial tower
// battles, skipping a replay, and the arena's finish, reward card and honor claim, each with the
// payload the client sends and the account's state on the server afterwards.
#include "GatewayE2eFixture.h"
#include "PayloadRecorder.h"

#include "GameServer.h"
#include "db/Database.h"

using namespace gwe2e;

namespace {

// A reward with only its type set, to ask serverAmount for a currency. It doesn't suit "Item",
// which is looked up by templateId too.
AdventureBattleReward kind(const char* rewardType)
{
    AdventureBattleReward reward;
    reward.rewardType = rewardType;
    return reward;
}

// The arguments of one result callback in one value. The defaults stand for a failure, so a
// request that was never answered can't be taken for a win.
struct Result {
    bool ok = false;
    bool victory = false;
    int32_t stars = 0;
    std::vector<AdventureBattleReward> rewards;
    ApiError error;
};

// Results are checked at three points: the payload that left the client, caught by the recorder;
// the profile committed in the session; and the row in the server's database. The tests compare
// the three, because an answer can be lost after the server has already applied the request.
class BattleResultE2e : public E2eTest {
protected:
    void SetUp() override
    {
        E2eTest::SetUp();
        admin().resetClock();
        account = enterWithCharacter();
        ASSERT_GT(account, 0);
        // A seasoned character whose pets win the early battles.
        const int64_t id = account;
        // The grants are made on the server directly, past the client, so the session's profile is
        // out of date until the refresh at the end of this set-up.
        grantCharacterOf(id, [](auto& admin, int64_t character) { return admin.grantPetLevel(character, 40); });
        grantCharacterOf(id, [](auto& admin, int64_t character) { return admin.grantLevel(character, 20); });
        // The recorder wraps the transport that is installed at this moment, so it has to be built
        // before it is installed in its place. It comes after the character's entry and records
        // nothing from before it.
        recorder = std::make_shared<PayloadRecorder>(GatewayTransport::current());
        GatewayTransport::install(recorder);
        // Brings the granted levels into the session's profile. This is the one character.profile
        // request that the last arena test expects to find counted.
        refreshProfile();
    }
    void TearDown() override
    {
        // The plain transport goes back in before the base class tears down, so the recorder
        // doesn't stay installed for the next test.
        GatewayTransport::install(transport);
        admin().resetClock();
        E2eTest::TearDown();
    }

    // What the server holds of a reward's kind for this account.
    int64_t serverAmount(const AdventureBattleReward& reward)
    {
        const int64_t id = account;
        const std::string type = reward.rewardType;
        const int32_t templateId = reward.templateId;
        // Reads the database itself and not an answer of the gateway, so it shows what was really
        // stored. The result is -1 when the account has no character row, and 0 for an item the
        // character doesn't hold, since the sum over no rows is turned into 0.
        return E2eEnvironment::server()->server().database().read([&](qarn::server::db::Transaction& tx) {
            if (type == "Coin")
                return tx.integer("SELECT coins FROM characters WHERE account_id = ?1", id).value_or(-1);
            if (type == "Diamond")
                return tx.integer("SELECT diamonds FROM characters WHERE account_id = ?1", id).value_or(-1);
            if (type == "ArenaCoin")
                return tx.integer("SELECT arena_coin FROM characters WHERE account_id = ?1", id).value_or(-1);
            if (type == "Item")
                return tx
                    .integer("SELECT COALESCE(SUM(quantity), 0) FROM items WHERE template_id = ?2 AND character_id ="
                             " (SELECT id FROM characters WHERE account_id = ?1)",
                             id, templateId)
                    .value_or(-1);
            // A kind without a query gives a negative number of its own, so it can't be mistaken
            // for an amount or for a missing row.
            return int64_t(-2);
        });
    }

    void refreshProfile()
    {
        bool done = false;
        client->refreshCharacterProfile(account, [&](bool ok, const CharacterProfile&, const ApiError& e) {
            EXPECT_TRUE(ok) << e.code;
            done = true;
        });
        // Fatal only for this function: the caller goes on, with a failure recorded.
        ASSERT_TRUE(pump([&] { return done; }));
    }

    // A live reference into the session. Copy the value before an action that may commit a new
    // profile.
    const CharacterProfile& committed() const { return client->session().profile; }
    // Builds the exact text that is expected, so the order of the keys counts as well as their
    // values. For account 7 and battle b1 it starts with accountId 7, then battleId b1, then the
    // session's current access token.
    std::string basePayload(const std::string& battleId) const
    {
        return "{\"accountId\":" + std::to_string(account) + ",\"battleId\":\"" + battleId + "\",\"accessToken\":\"" +
            client->session().accessToken + "\"}";
    }
    std::string skipPayload(const std::string& battleId) const
    {
        std::string payload = basePayload(battleId);
        // size() - 1 is the position of the closing brace, so the extra key goes in as the last
        // one of the object. The 0 matches the run id that these tests pass to skipBattle.
        return payload.insert(payload.size() - 1, ",\"treasureRunId\":0");
    }
    // The envelope of the arena requests. A test must have read the arena state before it calls
    // this, because the bot session id is taken from that request's recorded payload.
    std::string arenaPayload(int64_t expectedRevision, int32_t choiceIndex, const std::string& battleId) const
    {
        std::string payload = recorder->last("arena.state");
        // Cuts out the whole key and value pair: 16 characters for the quoted key, the colon and
        // the opening quote, 32 for the id, and 1 for the closing quote, 49 in all. An id of
        // another length would break the comparison.
        const std::string botSession = payload.substr(payload.find("\"botSessionId\":\""), 16 + 32 + 1);
        std::string out = "{\"accountId\":" + std::to_string(account) + "," + botSession + ",\"accessToken\":\"" +
            client->session().accessToken +
            "\",\"opponentId\":0,\"expectedRevision\":" + std::to_string(expectedRevision);
        // A negative index leaves the key out altogether, as the finish and the honor claim
        // expect. Index 0 is a real choice and is written.
        if (choiceIndex >= 0)
            out += ",\"choiceIndex\":" + std::to_string(choiceIndex);
        return out + ",\"offerId\":\"\",\"battleId\":\"" + battleId + "\"}";
    }

    // Starts a battle and polls until it is simulated, but doesn't end it, so each test chooses
    // between settling, skipping and finishing. The battle stays open on the server until one of
    // the finishes is sent.
    BattleRoom waitRoom(const std::function<void(BattleRoomCallback)>& start,
                        const std::function<void(const std::string&, BattleRoomCallback)>& get)
    {
        bool done = false;
        BattleRoom room;
        start([&](bool ok, const BattleRoom& r, const ApiError& e) {
            EXPECT_TRUE(ok) << e.code << e.message;
            room = r;
            done = true;
        });
        EXPECT_TRUE(pump([&] { return done; }));
        // No poll is made if the start already answered a completed room. After ten polls the loop
        // gives up and the check below reports the status.
        for (int poll = 0; poll < 10 && room.status != "completed"; ++poll) {
            done = false;
            get(room.roomId, [&](bool ok, const BattleRoom& r, const ApiError& e) {
                EXPECT_TRUE(ok) << e.code;
                room = r;
                done = true;
            });
            EXPECT_TRUE(pump([&] { return done; }));
        }
        EXPECT_EQ(room.status, "completed");
        return room;
    }
    // Takes the ids from the map itself, so the tests don't depend on particular stage numbers.
    std::pair<int32_t, int32_t> firstStage()
    {
        bool done = false;
        AdventureMapDetail detail;
        client->getAdventureMap(account, kAdventureMap, [&](bool ok, const AdventureMapDetail& d, const ApiError& e) {
            EXPECT_TRUE(ok) << e.code;
            detail = d;
            done = true;
        });
        EXPECT_TRUE(pump([&] { return done; }));
        // The checks above don't stop the function, so an empty map has to be caught here before
        // it is indexed. The zeros go on to the start request, whose own check then reports the
        // failure.
        if (detail.stages.empty() || detail.stages[0].modes.empty())
            return {0, 0};
        return {detail.stages[0].stageId, detail.stages[0].modes[0].stageModeId};
    }
    // Always the same stage and mode. While a battle of that mode is open the start answers that
    // battle again, so a test that needs a new one has to finish the old one first.
    BattleRoom stageRoom()
    {
        const auto [stage, mode] = firstStage();
        // The two names are structured bindings, which a C++17 lambda can't capture directly. The
        // init-captures copy them into ordinary variables.
        return waitRoom(
            [&, stage = stage, mode = mode](BattleRoomCallback cb) {
                client->startAdventureBattle(account, kAdventureMap, stage, mode, cb);
            },
            [&](const std::string& id, BattleRoomCallback cb) { client->getAdventureBattle(account, id, cb); });
    }
    // The floor has to be the one above the last floor cleared, so callers count it up after each
    // closed battle.
    BattleRoom towerRoom(int32_t floor)
    {
        return waitRoom(
            [&](BattleRoomCallback cb) { client->startTrialTowerBattle(account, floor, cb); },
            [&](const std::string& id, BattleRoomCallback cb) { client->getTrialTowerBattle(account, id, cb); });
    }

    // The settle and finish requests share one signature, so a pointer to member lets the tables
    // below choose the request per row. Success is not checked here, because several rows expect a
    // refusal.
    Result send(void (GameApiClient::*operation)(int64_t, const std::string&, BattleResultCallback),
                const std::string& battleId)
    {
        Result result;
        bool done = false;
        (client.get()->*operation)(account, battleId,
                                   [&](bool ok, bool victory, int32_t stars,
                                       const std::vector<AdventureBattleReward>& rewards, const ApiError& e) {
                                       result = Result{ok, victory, stars, rewards, e};
                                       done = true;
                                   });
        EXPECT_TRUE(pump([&] { return done; }));
        return result;
    }

    int64_t account = 0;
    // Shared with the transport slot it is installed in, so a test can still read the recorded
    // payloads while the client sends through it.
    std::shared_ptr<PayloadRecorder> recorder;
};

using ResultOperation = void (GameApiClient::*)(int64_t, const std::string&, BattleResultCallback);

// Each row plays a new battle, sends its request twice and compares the coins in the answer, the
// session and the database. The second send must repeat the first result without a second grant.
TEST_F(BattleResultE2e, SettleAndFinishSendTheBattleAndGrantTheRulesRewardsOnce)
{
    struct Case {
        const char* address;
        ResultOperation operation;
        bool tower;
        ResultOperation close; // after a settle, the finish that closes the battle
    };
    const Case cases[] = {
        {"adventure.battle.settle", &GameApiClient::settleAdventureBattle, false,
         &GameApiClient::finishAdventureBattle},
        {"adventure.battle.finish", &GameApiClient::finishAdventureBattle, false, nullptr},
        {"trial-tower.battle.settle", &GameApiClient::settleTrialTowerBattle, true,
         &GameApiClient::finishTrialTowerBattle},
        {"trial-tower.battle.finish", &GameApiClient::finishTrialTowerBattle, true, nullptr},
    };
    // Counts only the tower rows: the settle row plays floor 1 and the finish row floor 2, which
    // can be started because the first was closed.
    int32_t floor = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const BattleRoom room = c.tower ? towerRoom(floor++) : stageRoom();
        ASSERT_FALSE(room.roomId.empty());
        const int64_t coinsBefore = committed().coins;
        const Result first = send(c.operation, room.roomId);
        ASSERT_TRUE(first.ok) << first.error.code << first.error.message;
        EXPECT_EQ(recorder->last(c.address), basePayload(room.roomId));
        EXPECT_TRUE(first.victory);
        EXPECT_GE(first.stars, 1);
        EXPECT_LE(first.stars, 3);
        ASSERT_FALSE(first.rewards.empty());
        // Coins may come in more than one entry, so all of them are added up. Entries of 30 and 20
        // must raise the profile by 50.
        int64_t coins = 0;
        for (const AdventureBattleReward& reward : first.rewards)
            coins += reward.rewardType == "Coin" ? reward.quantity : 0;
        ASSERT_GT(coins, 0);
        EXPECT_EQ(committed().coins, coinsBefore + coins) << "the reply's character was committed";
        // The session and the database must agree, so the client didn't just add the reward up for
        // itself.
        EXPECT_EQ(serverAmount(kind("Coin")), committed().coins);

        // Asked again, the battle answers what it granted and grants nothing more.
        const Result again = send(c.operation, room.roomId);
        ASSERT_TRUE(again.ok);
        EXPECT_EQ(again.rewards.size(), first.rewards.size());
        EXPECT_EQ(again.stars, first.stars);
        EXPECT_EQ(committed().coins, coinsBefore + coins);
        // Only the settle rows have one. Without this finish the battle would stay open, and the
        // next row's start would get the settled battle back, with nothing left to grant.
        if (c.close) {
            EXPECT_TRUE(send(c.close, room.roomId).ok);
            EXPECT_EQ(committed().coins, coinsBefore + coins) << "the finish of a settled battle grants nothing";
        }
    }
}

// Settling grants the rewards and finishing closes the battle. The room id shows the difference:
// the same id comes back after a settle, and a new one after the finish.
TEST_F(BattleResultE2e, AFinishedBattleIsClosedAndTheNextStartOfItsModeIsANewBattle)
{
    const BattleRoom room = stageRoom();
    const Result settled = send(&GameApiClient::settleAdventureBattle, room.roomId);
    ASSERT_TRUE(settled.ok);
    // Settled but open: the mode's start answers the same battle.
    EXPECT_EQ(stageRoom().roomId, room.roomId);
    const Result finished = send(&GameApiClient::finishAdventureBattle, room.roomId);
    ASSERT_TRUE(finished.ok);
    EXPECT_EQ(finished.rewards.size(), settled.rewards.size()) << "the finish answers the settled result";
    // The same stage and mode as before, so the changed id can only come from the battle having
    // been closed.
    const BattleRoom next = stageRoom();
    EXPECT_NE(next.roomId, room.roomId);

    // Unknown and unfinished battles are the server's to refuse.
    const Result unknown = send(&GameApiClient::finishAdventureBattle, "battle-999999");
    EXPECT_FALSE(unknown.ok);
    EXPECT_EQ(unknown.error.code, "BATTLE_ROOM_NOT_FOUND");
}

// Each row sets the VIP level, gets a completed room and skips it. Refusals are checked by their
// code, and an accepted skip is compared with the settled result.
TEST_F(BattleResultE2e, ASkipSendsItsRunIdAndClosesTheBattlesInput)
{
    struct Case {
        const char* what;
        bool arena;
        int vip;
        const char* code; // empty: accepted
    };
    // The rows depend on their order. The VIP level only goes up, from 2 to 3, and the battle
    // refused in the first row is still open when the second row asks for one.
    const Case cases[] = {{"stage battle below VIP 3", false, 2, "BATTLE_SKIP_LOCKED"},
                          {"stage battle", false, 3, ""},
                          {"arena battle", true, 3, "ARENA_SKIP_DISABLED"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grantCharacterOf(account,
                         [&](auto& admin, int64_t character) { return admin.grantVipLevel(character, c.vip); });
        BattleRoom room;
        if (c.arena) {
            ArenaState state;
            bool done = false;
            client->getArenaState(account, [&](bool ok, const ArenaState& s, const ApiError& e) {
                EXPECT_TRUE(ok) << e.code;
                state = s;
                done = true;
            });
            ASSERT_TRUE(pump([&] { return done; }));
            ASSERT_FALSE(state.opponents.empty());
            // The opponent and the offer id come from the same state answer, so the start names an
            // opponent who belongs to that offer.
            room = waitRoom(
                [&](BattleRoomCallback cb) {
                    client->startArenaBattle(account, state.opponents[0].characterId, state.offerId, cb);
                },
                [&](const std::string& id, BattleRoomCallback cb) { client->getArenaBattle(account, id, cb); });
        } else {
            room = stageRoom();
        }
        bool done = false, ok = false, victory = false;
        ApiError error;
        client->skipBattle(account, room.roomId, 0, [&](bool r, bool v, const ApiError& e) {
            ok = r;
            victory = v;
            error = e;
            done = true;
        });
        ASSERT_TRUE(pump([&] { return done; }));
        EXPECT_EQ(recorder->last("battle.skip"), skipPayload(room.roomId));
        // Tests the first character of the code: a row with a code is a refusal, and a row without
        // one is an accepted skip that goes on below.
        if (*c.code) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(error.code, c.code);
            // Finished, so its opponent is free for the next battle; a refused stage battle stays
            // open and is the next case's.
            if (c.arena) {
                EXPECT_TRUE(send(&GameApiClient::finishArenaBattle, room.roomId).ok);
            }
            continue;
        }
        ASSERT_TRUE(ok) << error.code;
        // The skip tells the outcome before the battle is settled, so the two answers must agree.
        EXPECT_EQ(victory, send(&GameApiClient::settleAdventureBattle, room.roomId).victory);
        // The replay was skipped: the battle takes no special-skill result any more.
        done = false;
        client->resolveBattleSpecial(account, room.roomId, 1, 3, [&](bool r, const BattleRoom&, const ApiError& e) {
            ok = r;
            error = e;
            done = true;
        });
        ASSERT_TRUE(pump([&] { return done; }));
        EXPECT_FALSE(ok);
        EXPECT_EQ(error.code, "BATTLE_INPUT_CLOSED");
        // Closes the battle, so that a later start on this mode gets a new one. Its result was
        // already checked through the settle.
        send(&GameApiClient::finishAdventureBattle, room.roomId);
    }
}

// Follows one arena battle from the offer to the card. The amounts are read again after each step,
// so a reward given twice or to the wrong balance shows up where it happens.
TEST_F(BattleResultE2e, AnArenaBattleIsFinishedAndItsCardChosenThroughTheEnvelope)
{
    ArenaState state;
    bool done = false;
    client->getArenaState(account, [&](bool ok, const ArenaState& s, const ApiError& e) {
        EXPECT_TRUE(ok) << e.code;
        state = s;
        done = true;
    });
    ASSERT_TRUE(pump([&] { return done; }));
    // The weakest bot on offer: other tests' players may stand between.
    const ArenaPlayer* weakest = nullptr;
    for (const ArenaPlayer& opponent : state.opponents) {
        // Bots have negative character ids, which keeps the characters of other tests out of the
        // choice.
        if (opponent.characterId < 0 && (!weakest || opponent.power < weakest->power))
            weakest = &opponent;
    }
    ASSERT_NE(weakest, nullptr);
    // The id is copied because weakest points into state.opponents, and state is read again after
    // the finish. The pointer must not be used after that.
    const int64_t opponentId = weakest->characterId;
    const int32_t rankBefore = state.ownPlayer.rank;
    const BattleRoom room =
        waitRoom([&](BattleRoomCallback cb) { client->startArenaBattle(account, opponentId, state.offerId, cb); },
                 [&](const std::string& id, BattleRoomCallback cb) { client->getArenaBattle(account, id, cb); });

    const int64_t arenaCoins = committed().arenaCoin;
    const Result finished = send(&GameApiClient::finishArenaBattle, room.roomId);
    ASSERT_TRUE(finished.ok) << finished.error.code;
    // The finish carries revision 0 and no choice index.
    EXPECT_EQ(recorder->last("arena.battle.finish"), arenaPayload(0, -1, room.roomId));
    ASSERT_TRUE(finished.victory);
    // An arena battle has no stars, even when it is won.
    EXPECT_EQ(finished.stars, 0);
    ASSERT_FALSE(finished.rewards.empty());
    int64_t won = 0;
    for (const AdventureBattleReward& reward : finished.rewards)
        won += reward.rewardType == "ArenaCoin" ? reward.quantity : 0;
    ASSERT_GT(won, 0);
    EXPECT_EQ(committed().arenaCoin, arenaCoins + won);
    EXPECT_EQ(serverAmount(kind("ArenaCoin")), committed().arenaCoin);

    done = false;
    client->getArenaState(account, [&](bool ok, const ArenaState& s, const ApiError&) {
        EXPECT_TRUE(ok);
        state = s;
        done = true;
    });
    ASSERT_TRUE(pump([&] { return done; }));
    // A smaller rank is the better one, so a win must lower the number, for example from 12 to 9.
    EXPECT_LT(state.ownPlayer.rank, rankBefore) << "the better rank changed hands";

    // The card: granted once, refused for another index.
    TreasureChoiceResult choice;
    ApiError error;
    bool ok = false;
    // Used for three choices, so it resets done each time, and the captured variables hold the
    // latest answer. A failed ASSERT leaves only this lambda, not the test.
    auto choose = [&](int32_t index) {
        done = false;
        client->chooseArenaReward(account, room.roomId, index,
                                  [&](bool r, const TreasureChoiceResult& c, const ApiError& e) {
                                      ok = r;
                                      choice = c;
                                      error = e;
                                      done = true;
                                  });
        ASSERT_TRUE(pump([&] { return done; }));
    };
    // The cards are dealt at the finish; what they are shows at the first choice.
    const CharacterProfile before = committed();
    choose(1);
    ASSERT_TRUE(ok) << error.code;
    EXPECT_EQ(recorder->last("arena.battle.choose"), arenaPayload(0, 1, room.roomId));
    EXPECT_EQ(choice.selectedIndex, 1);
    // All three cards are shown, not just the chosen one, and the index counts from 0, so card 1
    // is the second entry.
    ASSERT_EQ(choice.rewards.size(), 3u);
    const AdventureBattleReward card = choice.rewards[1];
    // Read after the card was granted, so it is the level that must not move during the two
    // repeats below. It is only compared as at least the card's quantity, because the character
    // may have held some before.
    const int64_t held = serverAmount(card);
    ASSERT_GE(held, card.quantity) << card.rewardType;
    // The three currencies can be checked exactly against the profile from before the choice. Any
    // other kind is covered by the server's amount alone.
    if (card.rewardType == "Coin") {
        EXPECT_EQ(committed().coins, before.coins + card.quantity);
    } else if (card.rewardType == "Diamond") {
        EXPECT_EQ(committed().diamonds, before.diamonds + card.quantity);
    } else if (card.rewardType == "ArenaCoin") {
        EXPECT_EQ(committed().arenaCoin, before.arenaCoin + card.quantity);
    }
    choose(1);
    ASSERT_TRUE(ok);
    EXPECT_EQ(serverAmount(card), held) << "the same choice again grants nothing";
    // The first choice is final. The same index is answered again without a grant, while another
    // index is a conflict.
    choose(2);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error.code, "BATTLE_FINISH_CONFLICT");
    EXPECT_EQ(serverAmount(card), held);
}

// One honor period of the stand-in: "periodSeconds" of content/gamedata/arena.json, in milliseconds.
constexpr int64_t kHonorPeriodMs = 1800 * 1000;

// The claim is tied to the revision of the state it was read with. That makes it safe to check for
// a double payout: the first claim raises the revision, so repeating it with the old one is
// refused.
TEST_F(BattleResultE2e, HonorIsClaimedOnceWithTheStateRevisionIntoTheCommittedProfile)
{
    // Starts from a fixed time, so the number of honor periods that pass below doesn't depend on
    // when the test runs.
    admin().setClock(1772420400000, true);
    ArenaState state;
    bool done = false;
    auto readState = [&] {
        done = false;
        client->getArenaState(account, [&](bool ok, const ArenaState& s, const ApiError& e) {
            EXPECT_TRUE(ok) << e.code;
            state = s;
            done = true;
        });
        ASSERT_TRUE(pump([&] { return done; }));
    };
    readState();
    // Three periods of 1,800,000 ms are 5,400,000 ms. The state must then show 30 honor, 10 for
    // each period.
    admin().advanceClock(3 * kHonorPeriodMs);
    readState();
    ASSERT_EQ(state.honor, 30);
    // Copied, because state is overwritten by the later read and both claims must use the same
    // number.
    const int64_t revision = state.revision;
    const int64_t arenaCoins = committed().arenaCoin;

    bool ok = false;
    ApiError error;
    CharacterProfile profile;
    auto claim = [&](int64_t expected) {
        done = false;
        client->claimArenaHonor(account, expected, [&](bool r, const CharacterProfile& p, const ApiError& e) {
            ok = r;
            profile = p;
            error = e;
            done = true;
        });
        ASSERT_TRUE(pump([&] { return done; }));
    };
    claim(revision);
    ASSERT_TRUE(ok) << error.code;
    EXPECT_EQ(recorder->last("arena.honor.claim"), arenaPayload(revision, -1, ""));
    // Honor is paid out one for one, so 30 honor adds 30 arena coins. The callback's profile, the
    // session and the database must all show it.
    EXPECT_EQ(profile.arenaCoin, arenaCoins + 30);
    EXPECT_EQ(committed().arenaCoin, arenaCoins + 30);
    EXPECT_EQ(serverAmount(kind("ArenaCoin")), arenaCoins + 30);

    // The same revision again, now one behind the server's, so nothing more is paid.
    claim(revision);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error.code, "ARENA_STATE_CHANGED");
    EXPECT_EQ(committed().arenaCoin, arenaCoins + 30);
    readState();
    EXPECT_EQ(state.honor, 0);
    // Up by exactly one: the paid claim counted and the refused one didn't.
    EXPECT_EQ(state.revision, revision + 1);
}

} // namespace

namespace {

// Describes one altered answer. The callers pass status 0 when the normal answer should only lose
// its character, 200 with a body to replace the answer, and 503 with a code for a refusal.
// applyFirst makes the server carry the request out before the altered answer goes back.
qarn::server::GatewayFault faultOf(int status, const char* code, const char* body, bool applyFirst, bool omitCharacter)
{
    qarn::server::GatewayFault fault;
    fault.status = status;
    fault.code = code;
    // A null body leaves the field untouched. It has to be tested, because a std::string can't be
    // built from a null pointer.
    if (body)
        fault.body = std::string(body);
    fault.applyFirst = applyFirst;
    fault.omitCharacter = omitCharacter;
    // The fault is used up by a single request, so the next one to the same address gets the
    // normal answer.
    fault.times = 1;
    return fault;
}

// The client's own message for an answer it can't read. The tests compare the whole text, and for
// battle results the error code is empty in that case.
constexpr const char* kMalformed = "Battle finish response is malformed.";

// What the server did and what the client learns of it can differ. Each row spoils one answer and
// then checks both sides: whether the rewards were stored, and whether the client fetched the
// profile to catch up.
TEST_F(BattleResultE2e, StageAndTowerResultsFollowTheirReplyPolicyOnEveryKindOfAnswer)
{
    struct Case {
        const char* what;
        const char* address;
        ResultOperation operation;
        bool tower;
        qarn::server::GatewayFault fault;
        bool ok;
        const char* code;
        const char* message;
        bool applied; // the server granted the rewards
        bool refreshed; // the client asked for the profile afterwards
    };
    // An answer that lacks only the character still counts as a success, and the client asks for
    // the profile itself. An unreadable answer is a failure without a refresh, even though the
    // server has granted the rewards. A refusal changes neither side.
    const Case cases[] = {
        {"settle without the character", "adventure.battle.settle", &GameApiClient::settleAdventureBattle, false,
         faultOf(0, "", nullptr, false, true), true, "", "", true, true},
        {"finish unreadable after applying", "adventure.battle.finish", &GameApiClient::finishAdventureBattle, false,
         faultOf(200, "", "[1]", true, false), false, "", kMalformed, true, false},
        {"tower settle refused by the server", "trial-tower.battle.settle", &GameApiClient::settleTrialTowerBattle,
         true, faultOf(503, "SERVER_BUSY", nullptr, false, false), false, "SERVER_BUSY", "", false, false},
        {"tower finish without the character", "trial-tower.battle.finish", &GameApiClient::finishTrialTowerBattle,
         true, faultOf(0, "", nullptr, false, true), true, "", "", true, true},
    };
    // Both tower rows can move on to a new floor because the finish at the end of each round
    // clears the floor, even after a refused settle.
    int32_t floor = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row's battle is won and closed, so the tower moves up a floor.
        const BattleRoom room = c.tower ? towerRoom(floor++) : stageRoom();
        const int64_t committedCoins = committed().coins;
        // Read after the room is ready and before the fault is set, so that only the faulted
        // request can change these numbers.
        const int64_t serverCoins = serverAmount(kind("Coin"));
        const size_t refreshes = transport->count("character.profile");
        admin().setGatewayFault(c.address, c.fault);
        const Result result = send(c.operation, room.roomId);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.error.code, c.code);
        EXPECT_EQ(result.error.message, c.message);
        EXPECT_EQ(recorder->last(c.address), basePayload(room.roomId));
        // Let the background refresh, if any, land.
        ASSERT_TRUE(pump([&] { return !client->requestQueue().inFlight(); }));
        // Compared with the count from before the request, because the set-up and earlier rows
        // have already fetched the profile.
        EXPECT_EQ(transport->count("character.profile"), refreshes + (c.refreshed ? 1 : 0));
        if (c.applied)
            EXPECT_GT(serverAmount(kind("Coin")), serverCoins);
        else
            EXPECT_EQ(serverAmount(kind("Coin")), serverCoins);
        // Without a refresh the session keeps its old coins, also in the row where the server has
        // already paid. Session and server differ at that point, until the finish below.
        EXPECT_EQ(committed().coins, c.refreshed ? serverAmount(kind("Coin")) : committedCoins)
            << "committed only through the refresh";
        // Done for real, so the next row starts from a closed battle.
        admin().clearFaults();
        // For a battle already granted, this answers the stored result. For the refused settle it
        // is the first time the rewards are given. In both cases the reply carries the character,
        // so the session is level with the server again.
        const Result closed =
            send(c.tower ? &GameApiClient::finishTrialTowerBattle : &GameApiClient::finishAdventureBattle, room.roomId);
        EXPECT_TRUE(closed.ok) << closed.error.code;
        EXPECT_EQ(committed().coins, serverAmount(kind("Coin")));
    }

    // A skip answer whose victory is not a boolean.
    const BattleRoom room = stageRoom();
    // The text "true" in place of the boolean. The client must not convert it, so the whole answer
    // counts as malformed.
    admin().setGatewayFault("battle.skip", faultOf(200, "", "{\"victory\":\"true\"}", false, false));
    // ok starts as true, so the check below passes only if the callback really reported a failure.
    bool done = false, ok = true;
    ApiError error;
    client->skipBattle(account, room.roomId, 0, [&](bool r, bool, const ApiError& e) {
        ok = r;
        error = e;
        done = true;
    });
    ASSERT_TRUE(pump([&] { return done; }));
    EXPECT_FALSE(ok);
    EXPECT_EQ(error.message, kMalformed);
    EXPECT_EQ(recorder->last("battle.skip"), skipPayload(room.roomId));
}

// The arena requests are stricter than the stage and tower ones: an answer without the character
// is a failure, and no profile refresh makes up for it. The server may have granted the reward all
// the same, so the session stays at its old amounts.
TEST_F(BattleResultE2e, ArenaResultsWithoutAUsableCharacterCommitNothing)
{
    admin().setClock(1772420400000, true);
    ArenaState state;
    bool done = false;
    client->getArenaState(account, [&](bool ok, const ArenaState& s, const ApiError& e) {
        EXPECT_TRUE(ok) << e.code;
        state = s;
        done = true;
    });
    ASSERT_TRUE(pump([&] { return done; }));
    const ArenaPlayer* weakest = nullptr;
    for (const ArenaPlayer& opponent : state.opponents) {
        if (opponent.characterId < 0 && (!weakest || opponent.power < weakest->power))
            weakest = &opponent;
    }
    ASSERT_NE(weakest, nullptr);
    // Copied before state is read again for the honor part, which would invalidate the pointer.
    const int64_t opponentId = weakest->characterId;
    const BattleRoom room =
        waitRoom([&](BattleRoomCallback cb) { client->startArenaBattle(account, opponentId, state.offerId, cb); },
                 [&](const std::string& id, BattleRoomCallback cb) { client->getArenaBattle(account, id, cb); });

    // The finish is applied, but its answer lost the character: nothing is committed.
    const CharacterProfile before = committed();
    // Only the character is taken out of the answer. The finish itself is carried out, as the
    // larger amount in the database shows below.
    admin().setGatewayFault("arena.battle.finish", faultOf(0, "", nullptr, false, true));
    const Result finished = send(&GameApiClient::finishArenaBattle, room.roomId);
    EXPECT_FALSE(finished.ok);
    EXPECT_EQ(finished.error.code, "INVALID_PAYLOAD");
    EXPECT_EQ(committed().arenaCoin, before.arenaCoin);
    EXPECT_GT(serverAmount(kind("ArenaCoin")), before.arenaCoin);
    // The count still stands at the set-up's single request, so the failed finish didn't start a
    // refresh.
    EXPECT_EQ(transport->count("character.profile"), 1u) << "only the set-up's refresh";

    // The same for the card.
    admin().setGatewayFault("arena.battle.choose", faultOf(0, "", nullptr, false, true));
    TreasureChoiceResult choice;
    ApiError error;
    bool ok = true;
    done = false;
    // The battle was finished on the server despite the failed answer, so its card can be chosen.
    // This choice loses its character in the same way.
    client->chooseArenaReward(account, room.roomId, 0, [&](bool r, const TreasureChoiceResult& c, const ApiError& e) {
        ok = r;
        choice = c;
        error = e;
        done = true;
    });
    ASSERT_TRUE(pump([&] { return done; }));
    EXPECT_FALSE(ok);
    EXPECT_EQ(error.code, "INVALID_PAYLOAD");
    EXPECT_EQ(committed().arenaCoin, before.arenaCoin);
    EXPECT_EQ(committed().coins, before.coins);

    // Honor answered in a wrapper object is refused; a server refusal passes through.
    admin().advanceClock(2 * kHonorPeriodMs);
    done = false;
    // Read again for the honor gathered over two periods and for the current revision, which both
    // claims below send.
    client->getArenaState(account, [&](bool r, const ArenaState& s, const ApiError&) {
        EXPECT_TRUE(r);
        state = s;
        done = true;
    });
    ASSERT_TRUE(pump([&] { return done; }));
    // There has to be honor to claim, or the unchanged arena coins below would prove nothing.
    ASSERT_GT(state.honor, 0);
    struct Case {
        const char* what;
        qarn::server::GatewayFault fault;
        const char* code;
        // The HTTP status the client must report: 0 when the client itself rejects a 200 answer,
        // and the server's own 503 when the server refuses.
        int64_t status;
    };
    // The first row lets the server carry out the claim before the unusable answer goes back, and
    // the second is refused without being applied. The session's arena coins must stay the same in
    // both.
    const Case cases[] = {
        {"wrapped character", faultOf(200, "", "{\"character\":{\"id\":1}}", true, false), "INVALID_PAYLOAD", 0},
        {"server busy", faultOf(503, "ARENA_SERVER_BUSY", nullptr, false, false), "ARENA_SERVER_BUSY", 503},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        admin().setGatewayFault("arena.honor.claim", c.fault);
        done = false;
        client->claimArenaHonor(account, state.revision, [&](bool r, const CharacterProfile&, const ApiError& e) {
            ok = r;
            error = e;
            done = true;
        });
        ASSERT_TRUE(pump([&] { return done; }));
        EXPECT_FALSE(ok);
        EXPECT_EQ(error.code, c.code);
        EXPECT_EQ(error.httpStatus, c.status);
        EXPECT_EQ(committed().arenaCoin, before.arenaCoin);
    }
    // Leaves no fault behind on the server for the tests that follow.
    admin().clearFaults();
}

} // namespace
