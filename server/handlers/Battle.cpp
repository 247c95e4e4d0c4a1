// Battles of adventure stages and of the trial tower (floors and mystery battles), and the two
// requests of a running replay: skipping it and the stars of a special skill's minigame.
//
// Adventure: a start spends the mode's stamina and opens the room of the stage mode; every start of
// that mode while its room is open answers the same room (the client's "stage-<mode>-<account>" id is
// the same for all of them). Settling a won battle grants the mode's clear rewards (and the first
// clear rewards once) and records the stars; finishing closes the room, settling first when needed.
// Trial tower: a start fights the current floor; a won floor moves the player up, every few floors
// open a mystery battle that a mystery start then fights once.
#include "JsonUtil.h"
#include "game/AdventureAttempts.h"
#include "game/BattleRooms.h"
#include "game/Character.h"
#include "game/JsonFields.h"
#include "game/Profile.h"
#include "handlers/Handler.h"
#include "handlers/StageClear.h"
#include "handlers/TowerProgress.h"

#include <algorithm>

namespace qarn::server {
namespace {

using gamedata::AdventureMap;
using gamedata::Stage;
using gamedata::StageMode;

// Bounds the stars a client may report for the minigame. The stars of a battle come from its
// outcome instead.
constexpr int32_t kMaxStars = 5;

// The room is looked up by character and battle id together, so another player's battle id gets
// the same 404 as an unknown one.
rooms::Room ownRoom(Call& call)
{
    auto room = rooms::find(call.tx(), call.characterId(), call.text("battleId"));
    if (!room)
        throw Refusal(404, "BATTLE_ROOM_NOT_FOUND");
    return *room;
}

void replyRoom(Call& call, const rooms::Room& room, Answer& answer)
{
    rooms::write(room, call.data().battle, answer.reply, answer.reply.GetAllocator());
}

// A kept settle or finish answer, with the character as it is now.
void replyResult(Call& call, const std::string& result, Answer& answer)
{
    // The parse fills the whole reply document, so it has to come before the character is added.
    // The kept text holds no character, which is why a repeated request shows the old rewards
    // beside the current character.
    json::parse(result, answer.reply);
    call.addCharacter(answer.reply);
}

// Builds the text that is kept on the room and sent again on every later settle or finish. A lost
// battle gets a text too, with an empty reward list, so it also counts as settled.
std::string resultText(bool victory, int32_t stars, const std::vector<gamedata::Reward>& rewards,
                       const gamedata::GameData& data)
{
    Json doc;
    doc.SetObject();
    auto& a = doc.GetAllocator();
    JsonValue list(rapidjson::kArrayType);
    for (const gamedata::Reward& reward : rewards) {
        JsonValue r;
        writeRewardObject(data, reward, r, a);
        list.PushBack(r, a);
    }
    Fields(doc, a).b("success", true).b("victory", victory).i("starsEarned", stars).m("rewards", list);
    return json::write(doc);
}

// --- adventure ---------------------------------------------------------------------------------

struct StagePick {
    // The three pointers lead into the game data and own nothing. What pickStage returns has all
    // of them set, so its callers use them without a check.
    const AdventureMap* map = nullptr;
    const Stage* stage = nullptr;
    const StageMode* mode = nullptr;
};

// Follows the ids from map to stage to mode, so they must belong together. A mode id that exists
// under another stage is refused, which keeps a request from pairing an open stage with the mode
// of a locked one.
StagePick pickStage(const gamedata::GameData& data, int32_t mapId, int32_t stageId, int32_t modeId)
{
    StagePick pick;
    pick.map = data.map(mapId);
    if (!pick.map)
        throw Refusal(404, "MAP_NOT_FOUND");
    for (const Stage& stage : pick.map->stages) {
        if (stage.stageId != stageId)
            continue;
        pick.stage = &stage;
        for (const StageMode& mode : stage.modes) {
            if (mode.stageModeId == modeId)
                pick.mode = &mode;
        }
    }
    if (!pick.stage || !pick.mode)
        throw Refusal(404, "STAGE_MODE_NOT_FOUND");
    return pick;
}

// The stage fought just before this one, in chapter, map and stage order; 0 for the very first.
int32_t previousStage(const gamedata::GameData& data, int32_t stageId)
{
    std::vector<const AdventureMap*> maps;
    for (const auto& [id, map] : data.maps)
        maps.push_back(&map);
    // Chapter counts before map id: map 7 of chapter 1 comes before map 3 of chapter 2.
    std::sort(maps.begin(), maps.end(), [](const AdventureMap* a, const AdventureMap* b) {
        return a->chapter != b->chapter ? a->chapter < b->chapter : a->mapId < b->mapId;
    });
    int32_t previous = 0;
    for (const AdventureMap* map : maps) {
        std::vector<const Stage*> stages;
        for (const Stage& stage : map->stages)
            stages.push_back(&stage);
        std::sort(stages.begin(), stages.end(),
                  [](const Stage* a, const Stage* b) { return a->stageOrder < b->stageOrder; });
        // The previous stage is carried over from one map to the next. With stages 11 and 12 on
        // the first map and 21 on the second, the stage before 21 is 12, and the one before 11 is
        // 0.
        for (const Stage* stage : stages) {
            if (stage->stageId == stageId)
                return previous;
            previous = stage->stageId;
        }
    }
    // Reached only for a stage id that no map holds; the result is then the last stage of all. The
    // adventure start runs pickStage first and so never asks with such an id.
    return previous;
}

void adventureStart(Call& call, Answer& answer)
{
    const StagePick pick =
        pickStage(call.data(), call.int32("mapId"), call.int32("stageId"), call.int32("stageModeId"));
    // These checks change nothing and run before the search for an open room, so a map that has
    // been disabled refuses even a repeated start.
    if (!pick.map->isEnabled)
        throw Refusal(403, "MAP_DISABLED");
    CharacterState& me = call.character();
    if (me.level() < pick.map->mapLevelUnlock)
        throw Refusal(403, "MAP_LOCKED");
    if (!adventureStageOpen(call.tx(), call.data(), call.characterId(), pick.stage->stageId))
        throw Refusal(403, "ADVENTURE_STAGE_LOCKED");
    // The scope names the mode and not the stage, so two modes of one stage can each have a battle
    // open.
    const std::string scope = "stage-" + std::to_string(pick.mode->stageModeId);
    // A repeated start while the mode's battle is open is that battle, not a new one.
    if (auto open = rooms::openInScope(call.tx(), call.characterId(), scope)) {
        replyRoom(call, *open, answer);
        return;
    }
    // Placed after the answer for an open room, so that repeating a start uses up no further
    // attempt. The stamina below follows the same rule.
    adventure::spendAttempts(call, pick.stage->stageId, 1);
    rooms::NewRoom room;
    room.kind = rooms::kStage;
    room.scope = scope;
    room.attacker = rooms::characterTeam(call.tx(), call.data(), call.characterId(), call.nowMs());
    if (room.attacker.units.empty())
        throw Refusal(409, "PET_TEAM_EMPTY");
    room.defender = rooms::monsterTeam(call.data(), pick.mode->mobs);
    // settleStage reads these three keys back by name to find the stage again, so they must stay
    // the same in both places. The values are plain integers and need no escaping, as in
    // {"mapId":1,"stageId":4,"stageModeId":12}.
    room.context = "{\"mapId\":" + std::to_string(pick.map->mapId) +
        ",\"stageId\":" + std::to_string(pick.stage->stageId) +
        ",\"stageModeId\":" + std::to_string(pick.mode->stageModeId) + "}";
    // Stamina is taken only once the team is known to have pets.
    me.spendStamina(pick.mode->staminaCost);
    replyRoom(call, rooms::create(call, room), answer);
}

// Guards every settle and finish. The list of kinds keeps a tower battle from being settled as a
// stage and the other way round, and a battle that is not completed has no outcome to pay out yet.
rooms::Room ownRoomOf(Call& call, std::initializer_list<const char*> kinds)
{
    rooms::Room room = ownRoom(call);
    if (std::none_of(kinds.begin(), kinds.end(), [&](const char* kind) { return room.kind == kind; }))
        throw Refusal(404, "BATTLE_ROOM_NOT_FOUND");
    if (!rooms::completed(room, call.data().battle))
        throw Refusal(409, "BATTLE_NOT_READY");
    return room;
}

// The stage's rewards for a won battle, granted once; the clear and its best stars are kept.
std::string settleStage(Call& call, const rooms::Room& room)
{
    // Does not check whether the room was settled before. Its two callers do that by looking at
    // the kept result, and any new caller must do the same or the rewards would be granted again.
    const battle::Outcome outcome = rooms::outcomeOf(room, call.data().battle);
    const bool won = rooms::attackerWon(outcome);
    const int32_t stars = rooms::starsOf(outcome);
    std::vector<gamedata::Reward> rewards;
    // A lost battle skips this call, so it grants nothing and leaves no row in adventure_clears;
    // the next stage stays locked.
    if (won)
        rewards = settleStageWon(call.tx(), call.data(), call.character(), call.characterId(),
                                 {static_cast<int32_t>(rooms::contextInt(room, "mapId")),
                                  static_cast<int32_t>(rooms::contextInt(room, "stageId")),
                                  static_cast<int32_t>(rooms::contextInt(room, "stageModeId"))},
                                 stars, call.nowMs());
    return resultText(won, stars, rewards, call.data());
}

void adventureSettle(Call& call, Answer& answer)
{
    rooms::Room room = ownRoomOf(call, {rooms::kStage});
    // The kept result doubles as the mark that the rewards were granted. A second settle finds it
    // filled and only repeats the answer, which relies on markSettled having put the text into
    // room.result.
    if (room.result.empty())
        rooms::markSettled(call, room, settleStage(call, room));
    replyResult(call, room.result, answer);
}

void adventureFinish(Call& call, Answer& answer)
{
    rooms::Room room = ownRoomOf(call, {rooms::kStage});
    // Three cases meet here. An unsettled room is settled now, a settled one is closed with the
    // result it already has, and a finished one only repeats its answer. The rewards are granted
    // once whether or not a settle came first.
    if (!room.finished)
        rooms::markFinished(call, room, room.result.empty() ? settleStage(call, room) : room.result);
    replyResult(call, room.result, answer);
}

void getBattle(Call& call, Answer& answer)
{
    // Uses ownRoom and not ownRoomOf, because a battle has to be readable while it is still
    // running. Adventure and tower share this handler, so the kind is not checked either.
    rooms::Room room = ownRoom(call);
    rooms::poll(call, room);
    replyRoom(call, room, answer);
}

// --- trial tower -------------------------------------------------------------------------------


void towerStart(Call& call, Answer& answer)
{
    const gamedata::TrialTowerRules& rules = call.data().battle.trialTower;
    const int32_t floor = call.int32("floor");
    const tower::Progress progress = tower::progressOf(call.tx(), call.characterId());
    // Only the floor the player stands on can be started, neither one already passed nor one
    // further up. With currentFloor 8, both 7 and 9 are refused.
    if (floor != progress.currentFloor || floor > rules.maxFloor)
        throw Refusal(409, "REQUEST_CONFLICT");
    // A running sweep is clearing this floor already.
    if (call.tx()
            .integer("SELECT COUNT(*) FROM trial_tower_sweeps WHERE character_id = ?1 AND ended = 0",
                     call.characterId())
            .value_or(0) > 0)
        throw Refusal(409, "TRIAL_TOWER_SWEEP_RUNNING");
    rooms::NewRoom room;
    room.kind = rooms::kTrialTower;
    room.attacker = rooms::characterTeam(call.tx(), call.data(), call.characterId(), call.nowMs());
    if (room.attacker.units.empty())
        throw Refusal(409, "PET_TEAM_EMPTY");
    // The last argument is a level bonus for the mobs: 0 on a normal floor, mysteryMobLevelBonus
    // when a mystery battle uses the same floor.
    room.defender = rooms::monsterTeam(call.data(), tower::floorMobs(rules, floor, 0));
    // settleTower multiplies the floor rewards by this number and compares it with the player's
    // progress.
    room.context = "{\"floor\":" + std::to_string(floor) + "}";
    replyRoom(call, rooms::create(call, room), answer);
}

void mysteryStart(Call& call, Answer& answer)
{
    const gamedata::TrialTowerRules& rules = call.data().battle.trialTower;
    const std::string given = call.text("mysteryInstanceId", "");
    // Mysteries created at this moment or earlier have expired. With a lifetime of 3600 seconds
    // and a clock at 10,000,000 ms, only those created after 6,400,000 are left. The cast widens
    // the value before the multiplication.
    const int64_t oldest = call.nowMs() - static_cast<int64_t>(rules.mysteryLifetimeSeconds) * 1000;
    // Without an instance id the oldest open mystery is taken. With one, the query still demands
    // that it belongs to this character, is unused and has not expired, so all these failures look
    // alike to the client.
    auto row = given.empty()
        ? call.tx().query("SELECT id, instance_id, source_floor FROM trial_tower_mysteries WHERE character_id = ?1"
                          " AND used = 0 AND created_at > ?2 ORDER BY id LIMIT 1",
                          call.characterId(), oldest)
        : call.tx().query("SELECT id, instance_id, source_floor FROM trial_tower_mysteries WHERE character_id = ?1"
                          " AND used = 0 AND created_at > ?2 AND instance_id = ?3",
                          call.characterId(), oldest, given);
    if (!row.next())
        throw Refusal(404, "NOT_FOUND");
    const int64_t mysteryRow = row.integer(0);
    const std::string instance = row.text(1);
    const int32_t sourceFloor = static_cast<int32_t>(row.integer(2));
    rooms::NewRoom room;
    room.kind = rooms::kMystery;
    room.attacker = rooms::characterTeam(call.tx(), call.data(), call.characterId(), call.nowMs());
    if (room.attacker.units.empty())
        throw Refusal(409, "PET_TEAM_EMPTY");
    room.defender = rooms::monsterTeam(call.data(), tower::floorMobs(rules, sourceFloor, rules.mysteryMobLevelBonus));
    room.context = "{\"floor\":" + std::to_string(sourceFloor) + "}";
    // The mystery is used up by the start and not by a win, so a lost one cannot be fought again.
    // The update comes after the team check, so a refusal for an empty team does not reach it.
    call.tx().exec("UPDATE trial_tower_mysteries SET used = 1 WHERE id = ?1", mysteryRow);
    replyRoom(call, rooms::create(call, room), answer);
}

std::string settleTower(Call& call, const rooms::Room& room)
{
    const gamedata::TrialTowerRules& rules = call.data().battle.trialTower;
    const battle::Outcome outcome = rooms::outcomeOf(room, call.data().battle);
    const bool won = rooms::attackerWon(outcome);
    std::vector<gamedata::Reward> rewards;
    // Tested before the plain win, because a mystery room carries a floor in its context too.
    // Otherwise it would pay floor rewards and could move the player up.
    if (won && room.kind == rooms::kMystery) {
        rewards = rules.mysteryRewards;
    } else if (won) {
        const int32_t floor = static_cast<int32_t>(rooms::contextInt(room, "floor"));
        // Each reward is copied, so the multiplication leaves the game data unchanged. A base
        // quantity of 100 pays 700 on floor 7.
        for (gamedata::Reward reward : rules.floorRewards) {
            reward.quantity *= floor;
            rewards.push_back(reward);
        }
        // Read at settlement and not remembered from the start, since the progress may have
        // changed while the room was open.
        const tower::Progress progress = tower::progressOf(call.tx(), call.characterId());
        // Only the floor the player stands on moves the player up.
        if (floor == progress.currentFloor) {
            // Winning floor 9 stores current 10 and highest 9. On the top floor the minimum keeps
            // current at maxFloor, and MAX keeps the highest floor from ever going down.
            call.tx().exec("INSERT INTO trial_tower_progress (character_id, current_floor, highest_floor)"
                           " VALUES (?1, ?2, ?3) ON CONFLICT (character_id) DO UPDATE SET"
                           " current_floor = excluded.current_floor,"
                           " highest_floor = MAX(highest_floor, excluded.highest_floor)",
                           call.characterId(), std::min(floor + 1, rules.maxFloor), floor);
            // With a value of 5, floors 5, 10 and 15 open a mystery. The value must not be 0, as
            // the remainder would be undefined. The instance id is built from the room id, which
            // has to be unique here because the column is.
            if (floor % rules.mysteryEveryFloors == 0)
                call.tx().exec("INSERT INTO trial_tower_mysteries (character_id, instance_id, source_floor,"
                               " created_at) VALUES (?1, ?2, ?3, ?4)",
                               call.characterId(), "mystery-" + room.roomId, floor, call.nowMs());
        }
    }
    // Also runs after a loss, with an empty list.
    call.character().grantAll(rewards);
    return resultText(won, rooms::starsOf(outcome), rewards, call.data());
}

void towerSettle(Call& call, Answer& answer)
{
    // Floors and mysteries share the settle and finish requests; settleTower tells them apart by
    // the room's kind.
    rooms::Room room = ownRoomOf(call, {rooms::kTrialTower, rooms::kMystery});
    if (room.result.empty())
        rooms::markSettled(call, room, settleTower(call, room));
    replyResult(call, room.result, answer);
}

void towerFinish(Call& call, Answer& answer)
{
    rooms::Room room = ownRoomOf(call, {rooms::kTrialTower, rooms::kMystery});
    // Follows adventureFinish: an earlier settle's result is reused, so finishing grants nothing a
    // second time.
    if (!room.finished)
        rooms::markFinished(call, room, room.result.empty() ? settleTower(call, room) : room.result);
    replyResult(call, room.result, answer);
}

// The tower as the character object carries it: floors, the mysteries waiting to be fought.
void writeTrialTower(ProfileContext& c, JsonValue& out, JsonAllocator& a)
{
    const gamedata::TrialTowerRules& rules = c.data.battle.trialTower;
    const tower::Progress progress = tower::progressOf(c.tx, c.characterId);
    JsonValue mysteries(rapidjson::kArrayType);
    // The same lifetime rule as in mysteryStart, so a mystery listed here is one that can still be
    // started.
    const int64_t lifetimeMs = static_cast<int64_t>(rules.mysteryLifetimeSeconds) * 1000;
    auto rows = c.tx.query("SELECT instance_id, source_floor, created_at FROM trial_tower_mysteries WHERE"
                           " character_id = ?1 AND used = 0 AND created_at > ?2 ORDER BY id",
                           c.characterId, c.nowMs - lifetimeMs);
    while (rows.next()) {
        const int32_t floor = static_cast<int32_t>(rows.integer(1));
        // The first mob of the source floor stands for the whole mystery. A level bonus of 0 is
        // enough because only its template is used; an unknown template gives id 0 and an empty
        // name.
        const gamedata::PetTemplate* boss = c.data.pet(tower::floorMobs(rules, floor, 0).front().petTemplateId);
        JsonValue m;
        // The remaining time is rounded down but never below 1. A mystery with 900 ms left would
        // otherwise show 0 although the query still counts it as open.
        Fields(m, a)
            .t("instanceId", rows.text(0))
            .i("templateId", boss ? boss->petTemplateId : 0)
            .t("name", boss ? boss->name : std::string())
            .i("sourceFloor", floor)
            .i("remainingSeconds", std::max<int64_t>(1, (rows.integer(2) + lifetimeMs - c.nowMs) / 1000));
        mysteries.PushBack(m, a);
    }
    // Counted before the array is added to the object, because RapidJSON moves a value on adding
    // and leaves the source empty.
    const int64_t count = mysteries.Size();
    // A player who has cleared nothing still gets a sweep ceiling of 1. The run id and the refresh
    // fields are constants, not read from any state.
    Fields(out, a)
        .i("currentFloor", progress.currentFloor)
        .i("highestFloor", progress.highestFloor)
        .i("sweepCeilingFloor", std::max(1, progress.highestFloor))
        .i("maxFloor", rules.maxFloor)
        .i("runId", 1)
        .i("freeRefreshesRemaining", 0)
        .i("purchasedRefreshes", 0)
        .i("nextRefreshPrice", 0)
        .i("mysteryCount", count)
        .m("mysteries", mysteries);
}

// --- requests of a running replay ----------------------------------------------------------------

constexpr int64_t kSkipVipLevel = 3;

// Only closes the room's input and reports who won. It grants no rewards; those still come from
// the settle or finish of the battle's own area.
void skip(Call& call, Answer& answer)
{
    rooms::Room room = ownRoom(call);
    if (room.kind == rooms::kArena)
        throw Refusal(409, "ARENA_SKIP_DISABLED");
    // A robbery battle is skipped together with the run it belongs to, at any VIP level; every
    // other battle from VIP 3 on, the rule the client shows.
    if (room.kind == rooms::kTreasure) {
        // The run id has to match the one in the room's context. A request that leaves it out is
        // compared as 0.
        if (call.int64("treasureRunId", 0) != rooms::contextInt(room, "runId"))
            throw Refusal(404, "BATTLE_ROOM_NOT_FOUND");
    } else if (call.tx().integer("SELECT vip_level FROM characters WHERE id = ?1", call.characterId()).value_or(0) <
               kSkipVipLevel) {
        throw Refusal(403, "BATTLE_SKIP_LOCKED");
    }
    if (!rooms::completed(room, call.data().battle))
        throw Refusal(409, "BATTLE_NOT_READY");
    // Closed before the outcome is read, so the reported victory belongs to the room as it stands
    // after the closing.
    rooms::closeInput(call, room);
    answer.reply.AddMember("victory", rooms::attackerWon(rooms::outcomeOf(room, call.data().battle)),
                           answer.reply.GetAllocator());
}

void resolveSpecial(Call& call, Answer& answer)
{
    const int32_t turn = call.int32("simulationTurn");
    const int32_t stars = call.int32("stars");
    // Both ends are allowed: 0 and 5 pass, -1 and 6 are refused before any room is looked up. The
    // turn is not checked here but handed on to rooms::resolveSpecial.
    if (stars < 0 || stars > kMaxStars)
        throw Refusal(400, "INVALID_PAYLOAD");
    rooms::Room room = ownRoom(call);
    rooms::resolveSpecial(call, room, turn, stars);
    replyRoom(call, room, answer);
}

} // namespace

// A stage is open once the stage before it was cleared in any mode, since the query asks by stage
// and not by mode. The very first stage is always open. Map level and disabled maps are not looked
// at; adventureStart checks those itself.
bool adventureStageOpen(db::Transaction& tx, const gamedata::GameData& data, int64_t characterId, int32_t stageId)
{
    const int32_t previous = previousStage(data, stageId);
    return previous == 0 ||
        tx.integer("SELECT COUNT(*) FROM adventure_clears WHERE character_id = ?1 AND stage_id = ?2", characterId,
                   previous)
            .value_or(0) > 0;
}

// Expects a battle that is already known to be won and records a clear on every call. It takes its
// parts one by one instead of a Call, so it can also be used where no request is at hand.
std::vector<gamedata::Reward> settleStageWon(db::Transaction& tx, const gamedata::GameData& data,
                                             CharacterState& character, int64_t characterId, const StageModeRef& ref,
                                             int32_t stars, int64_t nowMs)
{
    const StagePick pick = pickStage(data, ref.mapId, ref.stageId, ref.stageModeId);
    // A copy, so that appending the first clear rewards does not change the game data.
    std::vector<gamedata::Reward> rewards = pick.mode->clearRewards;
    // Has to be asked before the insert below, which would make every clear look like a repeated
    // one. It counts by mode, so each mode of a stage pays its own first clear rewards once.
    const bool first =
        tx.integer("SELECT COUNT(*) FROM adventure_clears WHERE character_id = ?1 AND stage_mode_id = ?2", characterId,
                   pick.mode->stageModeId)
            .value_or(0) == 0;
    if (first)
        rewards.insert(rewards.end(), pick.mode->firstClearRewards.begin(), pick.mode->firstClearRewards.end());
    character.grantAll(rewards);
    // The first clear inserts a row with clears 1, later ones add 1. Clearing with 3 stars and
    // then with 2 keeps 3. first_cleared_at is missing from the update on purpose of the upsert:
    // it keeps the time of the first clear.
    tx.exec("INSERT INTO adventure_clears (character_id, stage_mode_id, stage_id, map_id, best_stars, clears,"
            " first_cleared_at) VALUES (?1, ?2, ?3, ?4, ?5, 1, ?6)"
            " ON CONFLICT (character_id, stage_mode_id) DO UPDATE SET"
            " best_stars = MAX(best_stars, excluded.best_stars), clears = clears + 1",
            characterId, pick.mode->stageModeId, pick.stage->stageId, pick.map->mapId, stars, nowMs);
    return rewards;
}

void registerBattleArea(Registry& registry)
{
    rooms::registerSchema(registry);
    // The key of adventure_clears is character and mode, the pair the upsert conflicts on.
    // stage_id is stored beside it so that adventureStageOpen can ask for a stage without knowing
    // its modes.
    registry.migration("battle.2-adventure-clears", [](db::Transaction& tx) {
        tx.script("CREATE TABLE adventure_clears ("
                  " character_id INTEGER NOT NULL REFERENCES characters(id),"
                  " stage_mode_id INTEGER NOT NULL,"
                  " stage_id INTEGER NOT NULL,"
                  " map_id INTEGER NOT NULL,"
                  " best_stars INTEGER NOT NULL,"
                  " clears INTEGER NOT NULL,"
                  " first_cleared_at INTEGER NOT NULL,"
                  " PRIMARY KEY (character_id, stage_mode_id)) WITHOUT ROWID;"
                  "CREATE TABLE trial_tower_progress ("
                  " character_id INTEGER PRIMARY KEY REFERENCES characters(id),"
                  " current_floor INTEGER NOT NULL,"
                  " highest_floor INTEGER NOT NULL);"
                  "CREATE TABLE trial_tower_mysteries ("
                  " id INTEGER PRIMARY KEY,"
                  " character_id INTEGER NOT NULL REFERENCES characters(id),"
                  " instance_id TEXT NOT NULL UNIQUE,"
                  " source_floor INTEGER NOT NULL,"
                  " created_at INTEGER NOT NULL,"
                  " used INTEGER NOT NULL DEFAULT 0);"
                  "CREATE INDEX trial_tower_mysteries_open ON trial_tower_mysteries(character_id, used);");
    });
    // Adds the tower to the character object, so replies that carry the character show floors and
    // mysteries as they are after the request.
    registry.profileSection("trialTower", writeTrialTower);

    registry.address({"adventure.battle.start", Access::Character, Mode::Write, adventureStart, false});
    registry.address({"adventure.battle.get", Access::Character, Mode::Write, getBattle});
    registry.address({"adventure.battle.settle", Access::Character, Mode::Write, adventureSettle});
    registry.address({"adventure.battle.finish", Access::Character, Mode::Write, adventureFinish});
    registry.address({"trial-tower.battle.start", Access::Character, Mode::Write, towerStart});
    registry.address({"trial-tower.mystery.battle.start", Access::Character, Mode::Write, mysteryStart});
    registry.address({"trial-tower.battle.get", Access::Character, Mode::Write, getBattle});
    registry.address({"trial-tower.battle.settle", Access::Character, Mode::Write, towerSettle});
    registry.address({"trial-tower.battle.finish", Access::Character, Mode::Write, towerFinish});
    registry.address({"battle.skip", Access::Character, Mode::Write, skip});
    registry.address({"battle.special.resolve", Access::Character, Mode::Write, resolveSpecial});
}

} // namespace qarn::server
