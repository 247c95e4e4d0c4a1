#pragma once
// Battle rooms: one server-simulated battle from its start request to its end, for every area that
// fights (adventure stages, trial tower floors and mysteries, arena battles, friend duels).
//
// An area starts a battle with create(call, NewRoom{kind, scope, attacker, defender, ...}); the
// room keeps both teams as they entered and a seed, so its events never change. Reads go through
// poll(): a new room shows "queued", then "simulating", and "completed" once it has been read
// rules.pollsUntilCompleted times; write() gives the room object the client reads (the battle
// with its teams and events only when completed). The area settles and closes the room itself
// (settle(), finish() with the reply it wants repeated), and resolveSpecial() re-simulates a
// battle with the stars the player earned for a special. A scope ("stage-<mode>") holds at most
// one open room: openInScope() finds it, so a repeated start answers the same battle.
//
// Finished rooms stay while a reader needs them: see markFinished(), the arena's reports and the
// friends' duel reports, which forget() the rest.
//
// Teams: characterTeam() is a character's battle formation as it is now (stats with worn pieces,
// skills from the templates); monsterTeam() builds mobs from templates and levels.
#include "GameData.h"
#include "game/BattleSim.h"
#include "handlers/Handler.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qarn::server::rooms {

constexpr const char* kStage = "stage";
constexpr const char* kTrialTower = "trial_tower";
constexpr const char* kMystery = "mystery";
constexpr const char* kArena = "arena";
constexpr const char* kDuel = "duel";
constexpr const char* kTreasure = "treasure"; // a single treasure robbery; its context names the run

struct NewRoom {
    std::string kind;
    std::string scope; // empty: no scope
    battle::Team attacker;
    battle::Team defender;
    bool acceptsSpecialInput = true;
    int64_t opponentId = 0; // the defending character (or arena bot), when there is one
    std::string context = "{}"; // a JSON object the area keeps with the room
};

struct Room {
    int64_t rowId = 0;
    std::string roomId;
    int64_t characterId = 0;
    std::string kind;
    std::string scope;
    int32_t polls = 0;
    uint64_t seed = 0;
    bool acceptsSpecialInput = false;
    bool inputClosed = false;
    bool settled = false;
    bool finished = false;
    int64_t opponentId = 0;
    std::string attacker; // team JSON
    std::string defender;
    std::string context;
    std::string stars; // {"<turn>": stars}
    std::string result; // the settle or finish answer kept for repeats; empty before
    int64_t createdAt = 0;
};

// The schema step of the rooms table; the battle area registers it before any area that fights.
void registerSchema(Registry& registry);

Room create(Call& call, const NewRoom& room);
// The character's own room (attacker side); nothing for another character's or an unknown id.
std::optional<Room> find(db::Transaction& tx, int64_t characterId, const std::string& roomId);
// Any room by id, for the defending side of a duel or an arena battle.
std::optional<Room> findAny(db::Transaction& tx, const std::string& roomId);
// The room of the scope that is not finished yet.
std::optional<Room> openInScope(db::Transaction& tx, int64_t characterId, const std::string& scope);

bool completed(const Room& room, const gamedata::BattleRules& rules);
// One more read of the room.
void poll(Call& call, Room& room);

battle::Team attackerOf(const Room& room);
battle::Team defenderOf(const Room& room);
battle::Outcome outcomeOf(const Room& room, const gamedata::BattleRules& rules);
// The attacker stands and the defender does not (the client's reading of the final teams).
bool attackerWon(const battle::Outcome& outcome);
// 3 with no attacker unit fallen, 2 with one, 1 otherwise; 0 for a battle not won.
int32_t starsOf(const battle::Outcome& outcome);

// The room object ({"roomId","status","errorCode","battle"}).
void write(const Room& room, const gamedata::BattleRules& rules, JsonValue& out, JsonAllocator& allocator);
// The battle object alone, as an arena replay carries it.
void writeBattle(const Room& room, const gamedata::BattleRules& rules, JsonValue& out, JsonAllocator& allocator);

// Re-simulates with the stars of the attacker's special at `turn`; 409 BATTLE_INPUT_CLOSED when
// that special does not await input (any more), or the room is not completed or has been closed.
void resolveSpecial(Call& call, Room& room, int32_t turn, int32_t stars);
// Specials still waiting keep the 0 stars they were simulated with; no later resolve is taken.
void closeInput(Call& call, Room& room);
void markSettled(Call& call, Room& room, const std::string& result);
// Finishing a room its own character alone reads again (any kind but the arena's: a late poll, a
// repeated settle or finish) lets go of that character's older finished ones of those kinds beyond
// the newest kFinishedRoomsKept.
void markFinished(Call& call, Room& room, const std::string& result);

// As many as the gateway keeps whole answers of per account: a retry of a recent settle or finish
// reads the same result with a request id or without one.
constexpr int64_t kFinishedRoomsKept = 16;

// Removes a room no reader needs any more; false when it stays because it is the newest room
// (room ids come from row ids, and the newest row's id would be given again).
bool forget(db::Transaction& tx, const std::string& roomId);

// A context member of the room (0 when missing).
int64_t contextInt(const Room& room, const char* key);

// Teams.
battle::Team characterTeam(db::Transaction& tx, const gamedata::GameData& data, int64_t characterId, int64_t nowMs);
battle::Team monsterTeam(const gamedata::GameData& data, const std::vector<gamedata::StageMob>& mobs);

} // namespace qarn::server::rooms
