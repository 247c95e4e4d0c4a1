/*
 * Stores one row per battle and replays that battle from the row whenever its outcome is needed.
 * create() writes both teams as JSON with a seed, poll() counts reads until the battle may be
 * shown, and outcomeOf() runs the simulator over the stored teams, seed and special stars. No
 * events or HP are saved, so the stars text is the one input that changes a battle after its
 * start. A room passes from open to input closed, then settled or finished, and each of these
 * steps writes the row back through save(). Two builders at the end make the teams that go in,
 * from a character's formation or from a list of mobs.
 */
#include "game/BattleRooms.h"

#include "JsonUtil.h"
#include "game/Character.h"
#include "game/JsonFields.h"
#include "game/Profile.h"

#include <algorithm>

namespace qarn::server::rooms {
namespace {

// Status is never stored: write() derives it from polls, so these words exist only in the reply.
constexpr const char* kStatusQueued = "queued";
constexpr const char* kStatusSimulating = "simulating";
constexpr const char* kStatusCompleted = "completed";

// Reads by position, so the indexes here and the order of QARN_ROOM_COLUMNS must change together.
Room readRow(db::Statement& row)
{
    Room r;
    r.rowId = row.integer(0);
    r.roomId = row.text(1);
    r.characterId = row.integer(2);
    r.kind = row.text(3);
    r.scope = row.text(4);
    r.polls = static_cast<int32_t>(row.integer(5));
    // The column holds the seed's bits as a signed number; the cast back restores the same 64
    // bits, also for a seed stored as negative.
    r.seed = static_cast<uint64_t>(row.integer(6));
    r.acceptsSpecialInput = row.integer(7) != 0;
    r.inputClosed = row.integer(8) != 0;
    r.settled = row.integer(9) != 0;
    r.finished = row.integer(10) != 0;
    r.opponentId = row.integer(11);
    r.attacker = row.text(12);
    r.defender = row.text(13);
    r.context = row.text(14);
    r.stars = row.text(15);
    r.result = row.text(16);
    r.createdAt = row.integer(17);
    return r;
}

// A macro rather than a constant, so that it joins the neighbouring string literals of each SELECT
// at compile time.
#define QARN_ROOM_COLUMNS                                                                                              \
    "id, room_id, character_id, kind, scope, polls, seed, accepts_special_input, input_closed, settled, finished,"     \
    " opponent_id, attacker, defender, context, stars, result, created_at"

// The parse result is not checked here: readTeam() gives a team without units when the value is
// not an object, and simulate() counts such a side as beaten.
battle::Team teamFrom(const std::string& text)
{
    rapidjson::Document doc;
    json::parse(text, doc);
    return battle::readTeam(doc);
}

// Text that does not parse to an object gives an empty map, which means no special has been
// resolved yet. JSON keys are strings, so the turn is converted back to a number: {"14":3} becomes
// 14 -> 3.
std::map<int32_t, int32_t> starsFrom(const std::string& text)
{
    std::map<int32_t, int32_t> stars;
    rapidjson::Document doc;
    if (!json::parse(text, doc) || !doc.IsObject())
        return stars;
    for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
        if (it->value.IsInt())
            stars[std::atoi(it->name.GetString())] = it->value.GetInt();
    }
    return stars;
}

std::string starsText(const std::map<int32_t, int32_t>& stars)
{
    rapidjson::Document doc;
    doc.SetObject();
    for (const auto& [turn, count] : stars) {
        const std::string key = std::to_string(turn);
        // The key is copied into the document's allocator because the local string dies at the end
        // of each loop step, before the document is written out.
        doc.AddMember(JsonValue(key.c_str(), doc.GetAllocator()), JsonValue(count), doc.GetAllocator());
    }
    return json::write(doc);
}

// Passing no HP list writes every unit at full HP: the row keeps the teams as they entered, and
// the HP left comes from the simulation.
std::string teamText(const battle::Team& team)
{
    rapidjson::Document doc;
    battle::writeTeam(team, nullptr, doc, doc.GetAllocator());
    return json::write(doc);
}

// Mixes the room's row into the request's draw, so each room of one repeated start is its own battle.
uint64_t mix(uint64_t value, uint64_t salt)
{
    // The arithmetic wraps at 64 bits on purpose. Each step can be undone (odd multipliers, xor
    // with a right shift), so two different row ids under the same draw can never end in the same
    // seed. Changing a constant affects new rooms only, since the mixed seed is what gets stored.
    uint64_t z = value + 0x9E3779B97F4A7C15ULL * (salt + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// Joins a template's fixed looks and skills with stats the caller has already worked out for the
// level; level itself is only copied and does not scale anything here.
battle::Unit unitOf(const gamedata::GameData& data, const gamedata::PetTemplate& t, int64_t petId, int32_t level,
                    const gamedata::Stats& stats)
{
    battle::Unit u;
    u.petId = petId;
    u.petTemplateId = t.petTemplateId;
    u.name = t.name;
    u.nameEnglish = t.nameEnglish;
    u.rank = data.rankLetter(t.rankId);
    u.rankId = t.rankId;
    u.classId = t.classId;
    u.armatureId = t.armatureId;
    u.assetUrl = t.assetUrl();
    u.iconUrl = t.iconPath();
    u.animationSpeed = t.animationSpeed;
    u.effectAppear = t.effectAppear;
    u.specialSkillSound = t.specialSkillSound;
    u.dieSound = t.dieSound;
    u.level = level;
    // At least 1, so a unit never enters the battle already fallen.
    u.maxHp = std::max<int64_t>(1, stats.hp);
    u.attack = stats.attack;
    u.physicalDefense = stats.physicalDefense;
    u.magicDefense = stats.magicDefense;
    u.speed = stats.speed;
    u.power = powerOf(stats);
    // A class without an entry, or with no class it is strong against, gets no bonus at all rather
    // than one of zero percent.
    auto element = data.elements.find(t.classId);
    if (element != data.elements.end() && element->second.strongAgainst > 0)
        u.elementBonuses.push_back({element->second.strongAgainst, element->second.damageBonusPercent});
    // Actives go before passives, and the order inside each list is kept: the simulator attacks
    // with the first fitting skill it meets, so reordering would change battles.
    std::vector<int32_t> ids = t.activeSkillIds;
    ids.insert(ids.end(), t.passiveSkillIds.begin(), t.passiveSkillIds.end());
    for (int32_t id : ids) {
        // A skill id unknown to the game data is dropped, and the unit fights on with the rest.
        const gamedata::Skill* skill = data.skill(id);
        if (!skill)
            continue;
        battle::Skill s;
        s.skillId = skill->skillId;
        s.name = skill->name;
        s.detail = skill->detail;
        s.rank = data.rankLetter(skill->rankId);
        s.rankId = skill->rankId;
        s.categoryId = skill->categoryId;
        s.poolId = skill->poolId;
        s.damagePercent = skill->damagePercent;
        u.skills.push_back(s);
    }
    return u;
}

// Writes only the columns that change after the start. Teams, seed and context are left out, so a
// change to those members of a Room is never stored.
void save(Call& call, const Room& room)
{
    call.tx().exec("UPDATE battle_rooms SET polls = ?2, input_closed = ?3, settled = ?4, finished = ?5, stars = ?6,"
                   " result = ?7 WHERE id = ?1",
                   room.rowId, room.polls, room.inputClosed, room.settled, room.finished, room.stars, room.result);
}

} // namespace

// The first index serves openInScope(), the second a lookup by opponent. The column defaults
// matter to create(), which leaves polls, stars, result and the four progress flags to them where
// it can.
void registerSchema(Registry& registry)
{
    registry.migration("battle.1-rooms", [](db::Transaction& tx) {
        tx.script("CREATE TABLE battle_rooms ("
                  " id INTEGER PRIMARY KEY,"
                  " room_id TEXT NOT NULL UNIQUE,"
                  " character_id INTEGER NOT NULL REFERENCES characters(id),"
                  " kind TEXT NOT NULL,"
                  " scope TEXT NOT NULL DEFAULT '',"
                  " polls INTEGER NOT NULL DEFAULT 0,"
                  " seed INTEGER NOT NULL,"
                  " accepts_special_input INTEGER NOT NULL,"
                  " input_closed INTEGER NOT NULL DEFAULT 0,"
                  " settled INTEGER NOT NULL DEFAULT 0,"
                  " finished INTEGER NOT NULL DEFAULT 0,"
                  " opponent_id INTEGER NOT NULL DEFAULT 0,"
                  " attacker TEXT NOT NULL,"
                  " defender TEXT NOT NULL,"
                  " context TEXT NOT NULL,"
                  " stars TEXT NOT NULL DEFAULT '{}',"
                  " result TEXT NOT NULL DEFAULT '',"
                  " created_at INTEGER NOT NULL);"
                  "CREATE INDEX battle_rooms_open ON battle_rooms(character_id, scope, finished);"
                  "CREATE INDEX battle_rooms_by_opponent ON battle_rooms(opponent_id, kind, finished);");
    });
}

// Inserts first and fills in room_id and seed afterwards, because both come from the row id: row 7
// becomes "battle-7". room_id is UNIQUE and starts as '', so the UPDATE has to run before another
// room is inserted.
Room create(Call& call, const NewRoom& room)
{
    const uint64_t draw = call.random().next();
    call.tx().exec("INSERT INTO battle_rooms (room_id, character_id, kind, scope, seed, accepts_special_input,"
                   " opponent_id, attacker, defender, context, created_at)"
                   " VALUES ('', ?1, ?2, ?3, 0, ?4, ?5, ?6, ?7, ?8, ?9)",
                   call.characterId(), room.kind, room.scope, room.acceptsSpecialInput, room.opponentId,
                   teamText(room.attacker), teamText(room.defender), room.context, call.nowMs());
    const int64_t rowId = call.tx().lastInsertId();
    // SQLite keeps 64-bit signed integers: the seed is stored by its bits.
    const int64_t seed = static_cast<int64_t>(mix(draw, static_cast<uint64_t>(rowId)));
    call.tx().exec("UPDATE battle_rooms SET room_id = ?2, seed = ?3 WHERE id = ?1", rowId,
                   "battle-" + std::to_string(rowId), seed);
    // Reads the row back so the returned Room also carries the column defaults, such as stars
    // '{}'. The row was written in this same transaction, so the optional holds a value.
    return *findAny(call.tx(), "battle-" + std::to_string(rowId));
}

// The owner is part of the WHERE clause, so a caller cannot tell a foreign room from an unknown
// one.
std::optional<Room> find(db::Transaction& tx, int64_t characterId, const std::string& roomId)
{
    auto row = tx.query("SELECT " QARN_ROOM_COLUMNS " FROM battle_rooms WHERE room_id = ?1 AND character_id = ?2",
                        roomId, characterId);
    if (!row.next())
        return std::nullopt;
    return readRow(row);
}

// Has no owner check: a caller that serves a player must decide itself whether that player may see
// the room.
std::optional<Room> findAny(db::Transaction& tx, const std::string& roomId)
{
    auto row = tx.query("SELECT " QARN_ROOM_COLUMNS " FROM battle_rooms WHERE room_id = ?1", roomId);
    if (!row.next())
        return std::nullopt;
    return readRow(row);
}

// Looks at finished alone, so a settled room still occupies its scope until markFinished(). Should
// several be open, the newest one is taken.
std::optional<Room> openInScope(db::Transaction& tx, int64_t characterId, const std::string& scope)
{
    auto row = tx.query("SELECT " QARN_ROOM_COLUMNS " FROM battle_rooms WHERE character_id = ?1 AND scope = ?2 AND"
                        " finished = 0 ORDER BY id DESC LIMIT 1",
                        characterId, scope);
    if (!row.next())
        return std::nullopt;
    return readRow(row);
}

// A rule value of 0 makes a room complete from its creation.
bool completed(const Room& room, const gamedata::BattleRules& rules) { return room.polls >= rules.pollsUntilCompleted; }

// Stops counting at the limit, so reads of a completed room write nothing. With a limit of 2,
// write() shows "queued" at 0 polls, "simulating" at 1 and "completed" at 2.
void poll(Call& call, Room& room)
{
    if (completed(room, call.data().battle))
        return;
    ++room.polls;
    save(call, room);
}

// Parsed again from the stored JSON on each call, so the caller owns its copy and may change it
// without touching the room.
battle::Team attackerOf(const Room& room) { return teamFrom(room.attacker); }
battle::Team defenderOf(const Room& room) { return teamFrom(room.defender); }

// Replays the whole battle on every call; a caller that needs several facts should keep the
// Outcome.
battle::Outcome outcomeOf(const Room& room, const gamedata::BattleRules& rules)
{
    battle::Options options;
    options.seed = room.seed;
    // Follows how the room was created and not inputClosed: switching it off on closing would give
    // the specials the automatic stars and so change a battle the player has already seen.
    options.attackerAwaitsSpecialInput = room.acceptsSpecialInput;
    options.resolvedStars = starsFrom(room.stars);
    return battle::simulate(attackerOf(room), defenderOf(room), rules, options);
}

// A draw counts as not won.
bool attackerWon(const battle::Outcome& outcome) { return outcome.winner == "attacker"; }

int32_t starsOf(const battle::Outcome& outcome)
{
    if (!attackerWon(outcome))
        return 0;
    // The simulator never reports HP below 0, so comparing with 0 finds every fallen unit. HP of
    // {120, 0, 45} has one fallen and gives 2 stars.
    const auto fallen = std::count(outcome.attackerHp.begin(), outcome.attackerHp.end(), 0);
    return fallen == 0 ? 3 : fallen == 1 ? 2 : 1;
}

void writeBattle(const Room& room, const gamedata::BattleRules& rules, JsonValue& out, JsonAllocator& a)
{
    // One simulation feeds the HP of both teams, the winner and the events, so the parts of the
    // reply agree with each other.
    const battle::Outcome outcome = outcomeOf(room, rules);
    JsonValue attacker;
    battle::writeTeam(attackerOf(room), &outcome.attackerHp, attacker, a);
    JsonValue defender;
    battle::writeTeam(defenderOf(room), &outcome.defenderHp, defender, a);
    JsonValue events(rapidjson::kArrayType);
    events.Reserve(static_cast<rapidjson::SizeType>(outcome.events.size()), a);
    for (const battle::Event& event : outcome.events) {
        JsonValue e;
        battle::writeEvent(event, e, a);
        events.PushBack(e, a);
    }
    // The flag sent is narrower than the stored one: it turns false once input is closed or the
    // room is finished, although the replay still uses the stored one.
    Fields(out, a)
        .t("battleId", room.roomId)
        .b("acceptsSpecialInput", room.acceptsSpecialInput && !room.inputClosed && !room.finished)
        .t("winner", outcome.winner)
        .i("completedRounds", outcome.completedRounds)
        .m("attacker", attacker)
        .m("defender", defender)
        .m("events", events);
}

void write(const Room& room, const gamedata::BattleRules& rules, JsonValue& out, JsonAllocator& a)
{
    const bool done = completed(room, rules);
    Fields f(out, a);
    f.t("roomId", room.roomId)
        .t("status",
           done                  ? kStatusCompleted
               : room.polls == 0 ? kStatusQueued
                                 : kStatusSimulating)
        .t("errorCode", "");
    JsonValue battle;
    if (done) {
        writeBattle(room, rules, battle, a);
    } else {
        // Before completion the client gets only the id and the input flag, so the result cannot
        // be read early.
        Fields(battle, a).t("battleId", room.roomId).b("acceptsSpecialInput", room.acceptsSpecialInput);
    }
    f.m("battle", battle);
}

// The turn is the simulationTurn of the special's action event. New stars change that blow's
// damage and with it possibly everything after, including which later specials exist, so the
// caller must write the battle again after this.
void resolveSpecial(Call& call, Room& room, int32_t turn, int32_t stars)
{
    const gamedata::BattleRules& rules = call.data().battle;
    if (!completed(room, rules) || !room.acceptsSpecialInput || room.inputClosed || room.settled || room.finished)
        throw Refusal(409, "BATTLE_INPUT_CLOSED");
    // This comparison needs no simulation. Other stars for a turn already resolved pass it and are
    // refused below, because a resolved turn is no longer pending.
    auto resolved = starsFrom(room.stars);
    // The request carries no request id: a repeat of stars already taken (a retry after a lost
    // reply) answers with the same room instead of a refusal the client would take as closed.
    if (const auto taken = resolved.find(turn); taken != resolved.end() && taken->second == stars)
        return;
    // Simulates with the stars known so far; only a turn that this version of the battle really
    // reaches and leaves waiting can be resolved.
    const battle::Outcome outcome = outcomeOf(room, rules);
    const auto& pending = outcome.pendingSpecialTurns;
    if (std::find(pending.begin(), pending.end(), turn) == pending.end())
        throw Refusal(409, "BATTLE_INPUT_CLOSED");
    resolved[turn] = stars;
    room.stars = starsText(resolved);
    save(call, room);
}

// Can be called again without effect, which lets markSettled() and markFinished() both begin with
// it.
void closeInput(Call& call, Room& room)
{
    if (room.inputClosed)
        return;
    // resolveSpecial() takes stars only for a completed room, so one closed earlier has its flag
    // set without a simulation.
    if (room.acceptsSpecialInput && completed(room, call.data().battle)) {
        // Every special still waiting keeps the 0 stars it was simulated with.
        auto resolved = starsFrom(room.stars);
        // Writing the 0 leaves damage and winner as they were, but the replayed events no longer
        // mark these specials as specialAutoResolved.
        for (int32_t turn : outcomeOf(room, call.data().battle).pendingSpecialTurns)
            resolved[turn] = 0;
        room.stars = starsText(resolved);
    }
    room.inputClosed = true;
    save(call, room);
}

// Leaves the room unfinished, so it stays in its scope. Input is closed first because stars
// arriving after a payout would change the battle it was based on.
void markSettled(Call& call, Room& room, const std::string& result)
{
    closeInput(call, room);
    room.settled = true;
    room.result = result;
    save(call, room);
}

// Needs no earlier markSettled(). It replaces the result kept by one, so a later repeat reads the
// finishing answer.
void markFinished(Call& call, Room& room, const std::string& result)
{
    closeInput(call, room);
    room.finished = true;
    room.result = result;
    save(call, room);
    if (room.kind == kArena)
        return; // kept while a report names it
    // OFFSET skips the 16 newest finished rooms and names the 17th; that one and all older ones
    // go. With 16 or fewer the subquery is NULL, the comparison matches nothing and no row is
    // deleted. Newest means the highest id, not the latest to finish. A deleted row has kept rows
    // above it, so the highest id in the table stays in use.
    call.tx().exec("DELETE FROM battle_rooms WHERE character_id = ?1 AND finished = 1 AND kind <> 'arena' AND"
                   " id <= (SELECT id FROM battle_rooms WHERE character_id = ?1 AND finished = 1 AND kind <> 'arena'"
                   " ORDER BY id DESC LIMIT 1 OFFSET ?2)",
                   room.characterId, kFinishedRoomsKept);
}

// An unknown id also returns false, so false does not prove that the room still exists.
bool forget(db::Transaction& tx, const std::string& roomId)
{
    return tx.exec("DELETE FROM battle_rooms WHERE room_id = ?1 AND id < (SELECT MAX(id) FROM battle_rooms)",
                   roomId) > 0;
}

// A stored 0 and an absent member look the same to the caller. The context is parsed anew on each
// call.
int64_t contextInt(const Room& room, const char* key)
{
    rapidjson::Document doc;
    json::parse(room.context, doc);
    return json::getInt64(doc, key).value_or(0);
}

// Builds a snapshot: later changes to pets or formation do not reach a room that already stores
// it. An unknown character keeps an empty name.
battle::Team characterTeam(db::Transaction& tx, const gamedata::GameData& data, int64_t characterId, int64_t nowMs)
{
    battle::Team team;
    ProfileContext context{tx, data, characterId, nowMs};
    auto who = tx.query("SELECT account_id, name FROM characters WHERE id = ?1", characterId);
    if (who.next()) {
        team.accountId = who.integer(0);
        team.characterName = who.text(1);
    }
    int64_t power = 0;
    // The order by position is the fighting order: the simulator sends in the first unit and
    // brings on the next when it falls.
    auto rows = tx.query("SELECT p.id, p.template_id, p.level FROM formation f JOIN pets p ON p.id = f.pet_id"
                         " WHERE f.character_id = ?1 AND f.role = 'battle' ORDER BY f.position",
                         characterId);
    while (rows.next()) {
        // A pet whose template is gone is left out of both the team and its power.
        const gamedata::PetTemplate* t = data.pet(static_cast<int32_t>(rows.integer(1)));
        if (!t)
            continue;
        const gamedata::Stats stats = petStats(context, rows.integer(0));
        battle::Unit unit = unitOf(data, *t, rows.integer(0), static_cast<int32_t>(rows.integer(2)), stats);
        power += unit.power;
        team.units.push_back(std::move(unit));
    }
    team.formationPower = power;
    return team;
}

battle::Team monsterTeam(const gamedata::GameData& data, const std::vector<gamedata::StageMob>& mobs)
{
    battle::Team team;
    int64_t power = 0;
    int64_t id = 0;
    for (const gamedata::StageMob& mob : mobs) {
        const gamedata::PetTemplate* t = data.pet(mob.petTemplateId);
        if (!t)
            continue;
        gamedata::Stats stats = t->stats;
        // Growth counts the levels above the first: level 1 has the template's own stats, level 12
        // adds eleven steps, and a level of 0 or less is treated as 1.
        const int64_t above = std::max(0, mob.level - 1);
        stats.hp += t->growth.hp * above;
        stats.attack += t->growth.attack * above;
        stats.physicalDefense += t->growth.physicalDefense * above;
        stats.magicDefense += t->growth.magicDefense * above;
        stats.speed += t->growth.speed * above;
        // Mobs have no pet row, so they are numbered 1, 2, 3 within the team; a skipped mob uses
        // up no number. Two monster teams therefore share ids, and only the team name together
        // with the id tells units apart.
        battle::Unit unit = unitOf(data, *t, ++id, mob.level, stats);
        power += unit.power;
        team.units.push_back(std::move(unit));
    }
    team.formationPower = power;
    return team;
}

} // namespace qarn::server::rooms
