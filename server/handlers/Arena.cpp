// The arena: one ranking of players and computer-controlled bots (ids -1 to -20, seeded at the
// first arena request, ranked first), the offer of opponents above the player, honor that builds up
// period by period to a cap and is claimed as arena coins, the podium monuments' daily chests,
// battles against an offered opponent (a won battle against a better rank swaps the two ranks and
// offers three reward cards), and the last battle reports with their replays.
//
// Every address takes the envelope {"accountId","botSessionId","accessToken","opponentId",
// "expectedRevision"[,"choiceIndex"],"offerId","battleId"}.
#include "JsonUtil.h"
#include "game/BattleRooms.h"
#include "game/Character.h"
#include "game/JsonFields.h"
#include "game/Profile.h"
#include "handlers/Handler.h"

#include <algorithm>

namespace qarn::server {
namespace {

using gamedata::ArenaBot;

// An arena room left unfinished this long no longer keeps its two sides busy.
constexpr int64_t kBusyForMs = 10 * 60 * 1000;

// Tells bots from players: a null result means the id isn't a bot in the data set, and callers
// then treat it as a character id.
const ArenaBot* botOf(const gamedata::GameData& data, int64_t id)
{
    for (const ArenaBot& bot : data.arena.bots) {
        if (bot.id == id)
            return &bot;
    }
    return nullptr;
}

// The bots enter the ranking once, in the data set's order, ahead of every player.
void seedBots(Call& call)
{
    // Players only ever enter after this, so the bots take ranks 1 to n.
    if (call.tx().integer("SELECT COUNT(*) FROM arena_ranking WHERE entrant_id < 0").value_or(0) > 0)
        return;
    // Counting starts at 0 and is raised before each insert, so the data set's first bot gets rank
    // 1. Handlers that enter a player or list the leaders call this first; a player inserted into
    // an empty table would take rank 1 and collide with the first bot.
    int32_t rank = 0;
    for (const ArenaBot& bot : call.data().arena.bots)
        call.tx().exec("INSERT INTO arena_ranking (entrant_id, rank) VALUES (?1, ?2)", bot.id, ++rank);
}

int32_t rankOf(db::Transaction& tx, int64_t entrantId)
{
    // 0 stands for "not in the ranking", which works because real ranks start at 1. Callers test
    // for it before they compare ranks.
    return static_cast<int32_t>(
        tx.integer("SELECT rank FROM arena_ranking WHERE entrant_id = ?1", entrantId).value_or(0));
}

// One row of arena_players. It is a copy taken at the time of the query, so after an UPDATE a
// caller has to read it again or adjust the value itself, as claimChest does with the chest
// revision.
struct PlayerRow {
    int64_t honorBanked = 0;
    // Milliseconds at which the oldest unclaimed honor period began. A claim moves it forward by
    // whole periods and not to the current time.
    int64_t honorSince = 0;
    // Compared with the client's expectedRevision when honor is claimed. It goes up with each
    // honor claim and whenever a won battle swaps the player's rank.
    int64_t revision = 1;
    std::string offerId;
    // The player's own rank when the offer was drawn. The offer stands only while this equals the
    // current rank.
    int32_t offerRank = 0;
    int64_t offerSerial = 0;
    // Entrant ids joined by commas, nearest opponent first, such as "-20,-19,-18". Bot ids are
    // negative, so the minus sign is part of the number.
    std::string offerOpponents;
    // Separate from revision, so opening a chest doesn't make a pending honor claim stale, nor the
    // other way round.
    int64_t chestRevision = 1;
};

std::optional<PlayerRow> playerRow(Call& call)
{
    // The column order here is tied to the numeric indexes below; a column added in the middle
    // shifts all that follow it.
    auto row = call.tx().query("SELECT honor_banked, honor_since, revision, offer_id, offer_rank, offer_serial,"
                               " offer_opponents, chest_revision FROM arena_players WHERE character_id = ?1",
                               call.characterId());
    if (!row.next())
        return std::nullopt;
    PlayerRow p;
    p.honorBanked = row.integer(0);
    p.honorSince = row.integer(1);
    p.revision = row.integer(2);
    p.offerId = row.text(3);
    p.offerRank = static_cast<int32_t>(row.integer(4));
    p.offerSerial = row.integer(5);
    p.offerOpponents = row.text(6);
    p.chestRevision = row.integer(7);
    return p;
}

// The insert names just the character and the honor start and leaves the rest to the table's
// defaults, hence the second read to pick those up. Honor therefore starts to build up from the
// moment this row is created, which can be a look at the chests before the player has a rank.
PlayerRow ensurePlayerRow(Call& call)
{
    if (auto row = playerRow(call))
        return *row;
    call.tx().exec("INSERT INTO arena_players (character_id, honor_since) VALUES (?1, ?2)", call.characterId(),
                   call.nowMs());
    return *playerRow(call);
}

// The player enters the ranking below everyone at the first visit.
int32_t enter(Call& call)
{
    seedBots(call);
    int32_t rank = rankOf(call.tx(), call.characterId());
    if (rank == 0) {
        // With twenty bots and no players yet, MAX(rank) is 20 and the first player gets 21. Ranks
        // stay without gaps because entrants are added at the end and battles merely swap two
        // ranks.
        rank =
            static_cast<int32_t>(call.tx().integer("SELECT COALESCE(MAX(rank), 0) FROM arena_ranking").value_or(0)) + 1;
        call.tx().exec("INSERT INTO arena_ranking (entrant_id, rank) VALUES (?1, ?2)", call.characterId(), rank);
    }
    ensurePlayerRow(call);
    return rank;
}

// Called for the arena state, the honor claim and the start of a battle. The monuments and their
// chests don't call it, so they answer below the required level too.
void requireLevel(Call& call)
{
    if (call.character().level() < call.data().arena.levelRequired)
        throw Refusal(403, "ARENA_LEVEL_LOCKED");
}

// Honor as of this request. It is worked out from the player row each time and not stored, so no
// timer has to run.
struct Honor {
    int32_t honor = 0;
    int64_t periods = 0;
    int64_t remainingSeconds = 0;
};

// Whole periods since honorSince earn honorPerPeriod each, on top of the banked amount, and the
// sum is cut at honorCap. With 10 per period, a cap of 100 and 12 periods passed, honor is 100
// while periods stays 12; claimHonor needs that uncut count to move the start time.
Honor honorOf(const Call& call, const PlayerRow& row)
{
    const gamedata::ArenaRules& rules = call.data().arena;
    const int64_t periodMs = static_cast<int64_t>(rules.periodSeconds) * 1000;
    // A start time later than now counts as no time passed, which keeps the periods and the
    // remainder from going negative.
    const int64_t elapsed = std::max<int64_t>(0, call.nowMs() - row.honorSince);
    Honor h;
    h.periods = elapsed / periodMs;
    h.honor =
        static_cast<int32_t>(std::min<int64_t>(rules.honorCap, row.honorBanked + h.periods * rules.honorPerPeriod));
    // Rounds up to whole seconds, so the countdown runs from the full period down to 1 and doesn't
    // show 0. With a period of 60 s and 150500 ms elapsed, 30500 ms of the third period have
    // passed, and (60000 - 30500 + 999) / 1000 gives 30.
    h.remainingSeconds = (periodMs - elapsed % periodMs + 999) / 1000;
    return h;
}

// One arena entrant as the client's arena player record.
void writeEntrant(Call& call, int64_t id, JsonValue& out, JsonAllocator& a)
{
    Fields f(out, a);
    auto ranking = call.tx().query("SELECT rank, revision FROM arena_ranking WHERE entrant_id = ?1", id);
    // An entrant without a ranking row is written with rank 0 and revision 0.
    const int32_t rank = ranking.next() ? static_cast<int32_t>(ranking.integer(0)) : 0;
    const int64_t revision = rank > 0 ? ranking.integer(1) : 0;
    if (const ArenaBot* bot = botOf(call.data(), id)) {
        // Power isn't stored for bots or players: the team is built anew for each entrant written,
        // so a list costs one team per entry.
        const battle::Team team = rooms::monsterTeam(call.data(), bot->pets);
        f.i("characterId", id).t("name", bot->name).t("gender", bot->gender);
        f.t("iconUrl", bot->gender == "male" ? "/assets/icons/1001.bin" : "/assets/icons/1002.bin").t("clanName", "");
        f.i("level", bot->level).i("rank", rank).i("power", team.formationPower).i("revision", revision);
        return;
    }
    auto row = call.tx().query("SELECT name, gender, level FROM characters WHERE id = ?1", id);
    row.next();
    const std::string gender = row.text(1);
    const battle::Team team = rooms::characterTeam(call.tx(), call.data(), id, call.nowMs());
    f.i("characterId", id).t("name", row.text(0)).t("gender", gender);
    f.t("iconUrl", gender == "male" ? "/assets/icons/1001.bin" : "/assets/icons/1002.bin").t("clanName", "");
    f.i("level", row.integer(2)).i("rank", rank).i("power", team.formationPower).i("revision", revision);
}

std::vector<int64_t> leaderIds(Call& call)
{
    std::vector<int64_t> ids;
    auto rows = call.tx().query("SELECT entrant_id FROM arena_ranking ORDER BY rank LIMIT 3");
    while (rows.next())
        ids.push_back(rows.integer(0));
    return ids;
}

JsonValue entrantList(Call& call, const std::vector<int64_t>& ids, JsonAllocator& a)
{
    JsonValue list(rapidjson::kArrayType);
    for (int64_t id : ids) {
        // A new value for each turn: RapidJSON's PushBack moves the entry into the array and
        // leaves the source null.
        JsonValue entry;
        writeEntrant(call, id, entry, a);
        list.PushBack(entry, a);
    }
    return list;
}

// The opponents ranked just above the player (the nearest first), then below when too few are above.
std::vector<int64_t> pickOpponents(Call& call, int32_t rank)
{
    // With 5 wanted, a player at rank 2 gets rank 1 from the first query and ranks 3, 4, 5 and 6
    // from the second. Once the first query fills the list, the second runs with a limit of 0 and
    // adds nothing. A small ranking can still give fewer than wanted.
    const int64_t wanted = call.data().arena.opponentsOffered;
    std::vector<int64_t> ids;
    auto above = call.tx().query("SELECT entrant_id FROM arena_ranking WHERE rank < ?1 ORDER BY rank DESC LIMIT ?2",
                                 rank, wanted);
    while (above.next())
        ids.push_back(above.integer(0));
    auto below = call.tx().query("SELECT entrant_id FROM arena_ranking WHERE rank > ?1 ORDER BY rank LIMIT ?2", rank,
                                 wanted - static_cast<int64_t>(ids.size()));
    while (below.next())
        ids.push_back(below.integer(0));
    return ids;
}

// The standing offer, or a new one when the player's rank moved since it was made.
PlayerRow currentOffer(Call& call, int32_t rank)
{
    PlayerRow row = ensurePlayerRow(call);
    // Only the player's own rank is compared. When the offered opponents trade places among
    // themselves the offer stands, and battleFinish looks at the ranks again before it swaps.
    // Keeping the offer also means that reloading the arena doesn't draw other opponents.
    if (!row.offerId.empty() && row.offerRank == rank)
        return row;
    const std::vector<int64_t> ids = pickOpponents(call, rank);
    std::string list;
    for (int64_t id : ids)
        list += (list.empty() ? "" : ",") + std::to_string(id);
    // The serial grows with each offer, so the id, such as "offer-12-3" for the third offer of
    // character 12, isn't used twice. battleStart can thus tell a stale offer from the standing
    // one even if the player is back at an earlier rank.
    const int64_t serial = row.offerSerial + 1;
    call.tx().exec("UPDATE arena_players SET offer_id = ?2, offer_rank = ?3, offer_serial = ?4, offer_opponents = ?5"
                   " WHERE character_id = ?1",
                   call.characterId(), "offer-" + std::to_string(call.characterId()) + "-" + std::to_string(serial),
                   rank, serial, list);
    // Read back so that the caller gets the new offer's id, rank and opponents together with the
    // honor fields.
    return *playerRow(call);
}

void arenaState(Call& call, Answer& answer)
{
    requireLevel(call);
    // Entering comes first: the offer is drawn from the rank it returns, and it creates the player
    // row on a first visit. After this call the player has what battleStart asks for, a rank and
    // an offer.
    const int32_t rank = enter(call);
    const PlayerRow row = currentOffer(call, rank);
    const Honor honor = honorOf(call, row);
    auto& a = answer.reply.GetAllocator();
    JsonValue own;
    writeEntrant(call, call.characterId(), own, a);
    Fields(answer.reply, a)
        .m("ownPlayer", own)
        .m("opponents", entrantList(call, db::idsFrom(row.offerOpponents), a))
        .m("leaders", entrantList(call, leaderIds(call), a))
        .i("honor", honor.honor)
        .i("honorCap", call.data().arena.honorCap)
        .i("honorPerPeriod", call.data().arena.honorPerPeriod)
        .i("remainingSeconds", honor.remainingSeconds)
        .i("revision", row.revision)
        .t("offerId", row.offerId);
}

void monuments(Call& call, Answer& answer)
{
    // Without this, a visit to the monuments before anyone opened the arena would find an empty
    // ranking and show no leaders.
    seedBots(call);
    auto& a = answer.reply.GetAllocator();
    Fields(answer.reply, a).m("leaders", entrantList(call, leaderIds(call), a));
}

// Writes the chest state of all three monuments for the current business date. The revision is
// passed in because claimChest has already raised it in the database while its own copy of the row
// is older.
void writeChests(Call& call, int64_t revision, Json& reply)
{
    const gamedata::ArenaRules& rules = call.data().arena;
    auto& a = reply.GetAllocator();
    JsonValue ranks(rapidjson::kArrayType);
    for (int32_t rank = 1; rank <= 3; ++rank) {
        // Claims are keyed by business date, so a new day finds no row and counts as 0 claimed;
        // nothing has to be reset.
        const int64_t claimed = call.tx()
                                    .integer("SELECT claimed FROM arena_chest_claims WHERE character_id = ?1 AND"
                                             " business_date = ?2 AND rank = ?3",
                                             call.characterId(), call.businessDate(), rank)
                                    .value_or(0);
        JsonValue rewards(rapidjson::kArrayType);
        for (const gamedata::Reward& reward : rules.chestRewards[static_cast<size_t>(rank - 1)]) {
            JsonValue r;
            writeRewardObject(call.data(), reward, r, a);
            rewards.PushBack(r, a);
        }
        JsonValue entry;
        Fields(entry, a)
            .i("rank", rank)
            .i("count", std::max<int64_t>(0, rules.chestsPerDay - claimed))
            .m("rewards", rewards);
        ranks.PushBack(entry, a);
    }
    JsonValue chests;
    // ownRank is 0 for a player who has looked at the chests but not yet entered the arena.
    Fields(chests, a).i("revision", revision).i("ownRank", rankOf(call.tx(), call.characterId())).m("ranks", ranks);
    reply.RemoveMember("chests");
    Fields(reply, a).m("chests", chests);
}

void chests(Call& call, Answer& answer)
{
    seedBots(call);
    writeChests(call, ensurePlayerRow(call).chestRevision, answer.reply);
}

void claimChest(Call& call, Answer& answer)
{
    seedBots(call);
    const PlayerRow row = ensurePlayerRow(call);
    // Here choiceIndex is the monument's rank, 1 to 3, and not an index from 0 as in battleChoose.
    // The check below also guards the access to chestRewards at rank - 1.
    const int32_t rank = call.int32("choiceIndex", 0);
    if (rank < 1 || rank > 3)
        throw Refusal(400, "INVALID_PAYLOAD");
    // The fallback 0 can't match, since the revision starts at 1 and only goes up. A claim sent
    // twice with the same revision pays once: the first raises it and the second is refused.
    if (call.int64("expectedRevision", 0) != row.chestRevision)
        throw Refusal(409, "ARENA_MONUMENT_STATE_INVALID");
    const int64_t claimed = call.tx()
                                .integer("SELECT claimed FROM arena_chest_claims WHERE character_id = ?1 AND"
                                         " business_date = ?2 AND rank = ?3",
                                         call.characterId(), call.businessDate(), rank)
                                .value_or(0);
    if (claimed >= call.data().arena.chestsPerDay)
        throw Refusal(409, "ARENA_MONUMENT_CHEST_EMPTY");
    for (const gamedata::Reward& reward : call.data().arena.chestRewards[static_cast<size_t>(rank - 1)])
        call.character().grant(reward);
    // The day's first claim at this monument inserts a row with 1, and later ones add 1 to it. The
    // rank column is the monument's and has nothing to do with the player's own rank.
    call.tx().exec("INSERT INTO arena_chest_claims (character_id, business_date, rank, claimed) VALUES (?1, ?2, ?3, 1)"
                   " ON CONFLICT (character_id, business_date, rank) DO UPDATE SET claimed = claimed + 1",
                   call.characterId(), call.businessDate(), rank);
    call.tx().exec("UPDATE arena_players SET chest_revision = chest_revision + 1 WHERE character_id = ?1",
                   call.characterId());
    answer.reply.AddMember("success", true, answer.reply.GetAllocator());
    writeChests(call, row.chestRevision + 1, answer.reply);
    call.addCharacter(answer.reply);
}

void claimHonor(Call& call, Answer& answer)
{
    requireLevel(call);
    enter(call);
    const PlayerRow row = ensurePlayerRow(call);
    // Checked before any honor is paid. After a claim or a rank swap the client has to load the
    // arena state again to get the current revision.
    if (call.int64("expectedRevision", 0) != row.revision)
        throw Refusal(409, "ARENA_STATE_CHANGED");
    const Honor honor = honorOf(call, row);
    if (honor.honor <= 0)
        throw Refusal(409, "ARENA_HONOR_EMPTY");
    call.character().earn(Currency::ArenaCoin, honor.honor);
    // The period under way keeps counting.
    const int64_t periodMs = static_cast<int64_t>(call.data().arena.periodSeconds) * 1000;
    // With a period of 60000 ms, a start at 0 and a claim at 150500, the new start is 120000, so
    // the 30500 ms already waited count towards the next period. Setting it to the current time
    // would lose them. Periods beyond the cap are used up as well, so a full store doesn't refill
    // at once.
    call.tx().exec("UPDATE arena_players SET honor_banked = 0, honor_since = ?2, revision = revision + 1"
                   " WHERE character_id = ?1",
                   call.characterId(), row.honorSince + honor.periods * periodMs);
    // The reply is the character itself.
    call.writeCharacter(answer.reply, answer.reply.GetAllocator());
}

// Counts the entrant on either side, so a player under attack can't start a battle, and a bot
// fights one challenger at a time. An abandoned room stops counting by its age alone; nothing has
// to close it.
bool busy(Call& call, int64_t entrantId)
{
    return call.tx()
               .integer("SELECT COUNT(*) FROM battle_rooms WHERE kind = 'arena' AND finished = 0 AND created_at > ?2"
                        " AND (character_id = ?1 OR opponent_id = ?1)",
                        entrantId, call.nowMs() - kBusyForMs)
               .value_or(0) > 0;
}

// The opponent's side of a new room. A bot's name has to be set here, as its team is built from
// nothing but a list of pets.
battle::Team entrantTeam(Call& call, int64_t entrantId)
{
    if (const ArenaBot* bot = botOf(call.data(), entrantId)) {
        battle::Team team = rooms::monsterTeam(call.data(), bot->pets);
        team.characterName = bot->name;
        return team;
    }
    return rooms::characterTeam(call.tx(), call.data(), entrantId, call.nowMs());
}

void battleStart(Call& call, Answer& answer)
{
    requireLevel(call);
    // Uses playerRow and not ensurePlayerRow, because a battle needs an offer that arenaState has
    // already made. Claiming honor alone creates the row but leaves the offer id empty, which is
    // refused here.
    const auto row = playerRow(call);
    const int32_t rank = rankOf(call.tx(), call.characterId());
    if (!row || row->offerId.empty() || rank == 0)
        throw Refusal(409, "ARENA_ENTRY_REQUIRED");
    const int64_t opponentId = call.int64("opponentId");
    const std::vector<int64_t> offered = db::idsFrom(row->offerOpponents);
    // All three must hold: the client answers the latest offer, the player's rank hasn't moved
    // since it was drawn, and the opponent is one of those offered. Without the last, a player
    // could challenge any rank directly.
    if (call.text("offerId") != row->offerId || row->offerRank != rank ||
        std::find(offered.begin(), offered.end(), opponentId) == offered.end())
        throw Refusal(409, "ARENA_OFFER_EXPIRED");
    if (busy(call, call.characterId()))
        throw Refusal(409, "ARENA_CHARACTER_BUSY");
    if (busy(call, opponentId))
        throw Refusal(409, "ARENA_OPPONENT_BUSY");
    rooms::NewRoom room;
    room.kind = rooms::kArena;
    room.attacker = rooms::characterTeam(call.tx(), call.data(), call.characterId(), call.nowMs());
    if (room.attacker.units.empty())
        throw Refusal(409, "PET_TEAM_EMPTY");
    room.defender = entrantTeam(call, opponentId);
    if (room.defender.units.empty())
        throw Refusal(409, "ARENA_DEFENSE_UNAVAILABLE");
    // battleFinish relies on this id for the rank swap and the defender's report; its sign tells a
    // bot from a player.
    room.opponentId = opponentId;
    rooms::write(rooms::create(call, room), call.data().battle, answer.reply, answer.reply.GetAllocator());
}

void battleGet(Call& call, Answer& answer)
{
    auto room = rooms::find(call.tx(), call.characterId(), call.text("battleId"));
    // Duel rooms can be read through this address as well, whereas finishing and choosing go
    // through ownArenaRoom, which takes arena rooms only.
    if (!room || (room->kind != rooms::kArena && room->kind != rooms::kDuel))
        throw Refusal(404, "ARENA_BATTLE_NOT_FOUND");
    rooms::poll(call, *room);
    rooms::write(*room, call.data().battle, answer.reply, answer.reply.GetAllocator());
}

// Shared entry check of battleFinish and battleChoose: the room must be found for this character,
// be an arena room, and be fought to its end. Completed and finished are different states:
// completed means the battle itself is over, finished that battleFinish has paid it out.
rooms::Room ownArenaRoom(Call& call)
{
    auto room = rooms::find(call.tx(), call.characterId(), call.text("battleId"));
    if (!room || room->kind != rooms::kArena)
        throw Refusal(404, "ARENA_BATTLE_NOT_FOUND");
    if (!rooms::completed(*room, call.data().battle))
        throw Refusal(409, "ARENA_BATTLE_RECOVERING");
    return *room;
}

JsonValue rewardsJson(const gamedata::GameData& data, const std::vector<gamedata::Reward>& rewards, JsonAllocator& a)
{
    JsonValue list(rapidjson::kArrayType);
    for (const gamedata::Reward& reward : rewards) {
        JsonValue r;
        // This call has to come first, because the flag is copied from the "isStackable" member it
        // writes; RapidJSON's lookup asserts when a member is missing.
        writeRewardObject(data, reward, r, a);
        // The arena's reward lists name the stacking flag "stackable".
        r.AddMember("stackable", r["isStackable"].GetBool(), a);
        list.PushBack(r, a);
    }
    return list;
}

// Stores the opponent's name, gender and icon as they are at this moment, so a later rename
// doesn't alter old reports. A battle between two players gets two calls, one from each side, and
// both rows share the battle id.
void addReport(Call& call, int64_t characterId, const std::string& battleId, const char* role, const char* outcome,
               int64_t opponentId)
{
    std::string name;
    std::string gender;
    if (const ArenaBot* bot = botOf(call.data(), opponentId)) {
        name = bot->name;
        gender = bot->gender;
    } else {
        auto row = call.tx().query("SELECT name, gender FROM characters WHERE id = ?1", opponentId);
        if (row.next()) {
            name = row.text(0);
            gender = row.text(1);
        }
    }
    call.tx().exec("INSERT INTO arena_reports (character_id, battle_id, role, outcome, opponent_id, opponent_name,"
                   " opponent_gender, opponent_icon, replay_available, created_at)"
                   " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 1, ?9)",
                   characterId, battleId, std::string(role), std::string(outcome), opponentId, name, gender,
                   std::string(gender == "male" ? "/assets/icons/1001.bin" : "/assets/icons/1002.bin"), call.nowMs());
    // Only the last reports are kept, and a finished battle's room and reward cards while a report
    // still names it (for its replay).
    std::vector<std::string> dropped;
    // The ids are collected before the DELETE, as afterwards nothing would tell which rooms lost a
    // report. Both statements must use the same condition, or rooms would be forgotten for reports
    // that remain.
    auto old = call.tx().query("SELECT battle_id FROM arena_reports WHERE character_id = ?1 AND id NOT IN"
                               " (SELECT id FROM arena_reports WHERE character_id = ?1 ORDER BY id DESC LIMIT ?2)",
                               characterId, call.data().arena.reportsKept);
    while (old.next())
        dropped.push_back(old.text(0));
    call.tx().exec("DELETE FROM arena_reports WHERE character_id = ?1 AND id NOT IN (SELECT id FROM arena_reports"
                   " WHERE character_id = ?1 ORDER BY id DESC LIMIT ?2)",
                   characterId, call.data().arena.reportsKept);
    for (const std::string& battleId : dropped) {
        // The other side may still list the battle. If the attacker's list drops it first, the
        // count is 1 and the room stays; when the defender's list drops it too, the count is 0 and
        // the room goes together with its cards.
        if (call.tx().integer("SELECT COUNT(*) FROM arena_reports WHERE battle_id = ?1", battleId).value_or(0) == 0 &&
            rooms::forget(call.tx(), battleId))
            call.tx().exec("DELETE FROM arena_choices WHERE room_id = ?1", battleId);
    }
}

void battleFinish(Call& call, Answer& answer)
{
    rooms::Room room = ownArenaRoom(call);
    // A repeated request gets the stored result and grants nothing again. The character is added
    // afterwards and isn't part of the stored text, so it shows the current state and not that of
    // the first answer.
    if (room.finished) {
        json::parse(room.result, answer.reply);
        call.addCharacter(answer.reply);
        return;
    }
    const gamedata::ArenaRules& rules = call.data().arena;
    const battle::Outcome outcome = rooms::outcomeOf(room, call.data().battle);
    const bool won = rooms::attackerWon(outcome);
    const char* result = won ? "Win" : outcome.winner == "draw" ? "Draw" : "Loss";
    // The same battle seen by the defender, for the second report. A draw is a draw for both.
    const char* opposite = won ? "Loss" : outcome.winner == "draw" ? "Draw" : "Win";
    // Read now and not taken from the start of the battle, since other battles may have moved
    // either side in the meantime. If the opponent has dropped below the player by then, the win
    // leaves the ranks alone.
    const int32_t ownRank = rankOf(call.tx(), call.characterId());
    const int32_t opponentRank = rankOf(call.tx(), room.opponentId);
    // A player at 25 who beats rank 21 is parked at -1, the opponent takes 25, then the player
    // takes 21. A loss, a draw or a win against a worse rank changes nothing.
    if (won && opponentRank > 0 && opponentRank < ownRank) {
        // The better rank changes hands; the unique index needs a free rank while they swap.
        call.tx().exec("UPDATE arena_ranking SET rank = -1 WHERE entrant_id = ?1", call.characterId());
        call.tx().exec("UPDATE arena_ranking SET rank = ?2, revision = revision + 1 WHERE entrant_id = ?1",
                       room.opponentId, ownRank);
        call.tx().exec("UPDATE arena_ranking SET rank = ?2, revision = revision + 1 WHERE entrant_id = ?1",
                       call.characterId(), opponentRank);
        // Makes both players' loaded arena state stale for claimHonor. A bot has no row in
        // arena_players, so its id matches nothing. The standing offers lapse by themselves,
        // because the stored offer rank no longer fits.
        call.tx().exec("UPDATE arena_players SET revision = revision + 1 WHERE character_id IN (?1, ?2)",
                       call.characterId(), room.opponentId);
        // Both players whose rank moved hear of it (the bots have no account).
        for (int64_t entrant : {call.characterId(), room.opponentId}) {
            if (const auto account =
                    call.tx().integer("SELECT account_id FROM characters WHERE id = ?1", entrant))
                call.notifyAccount(*account, "{\"type\":\"arenaChanged\"}");
        }
    }
    addReport(call, call.characterId(), room.roomId, "Attacker", result, room.opponentId);
    // Positive ids are players; a bot gets no report.
    if (room.opponentId > 0)
        addReport(call, room.opponentId, room.roomId, "Defender", opposite, call.characterId());
    // A draw pays the loss rewards, as only an attacker's win counts as won.
    const std::vector<gamedata::Reward>& rewards = won ? rules.winRewards : rules.lossRewards;
    for (const gamedata::Reward& reward : rewards)
        call.character().grant(reward);
    if (won) {
        // Three different cards of the pool, drawn now and shown when the player picks one.
        std::vector<size_t> pool(rules.choiceRewards.size());
        for (size_t i = 0; i < pool.size(); ++i)
            pool[i] = i;
        std::string cards;
        for (int pick = 0; pick < 3; ++pick) {
            const auto at = static_cast<size_t>(call.random().between(pick, static_cast<int64_t>(pool.size()) - 1));
            std::swap(pool[static_cast<size_t>(pick)], pool[at]);
            cards += (pick ? "," : "") + std::to_string(pool[static_cast<size_t>(pick)]);
        }
        // The row exists only for a won battle, and battleChoose depends on that. What it holds
        // are positions in choiceRewards, not the rewards, and selected starts at -1 by the
        // table's default.
        call.tx().exec("INSERT INTO arena_choices (room_id, cards) VALUES (?1, ?2)", room.roomId, cards);
    }
    Json doc;
    doc.SetObject();
    auto& a = doc.GetAllocator();
    Fields(doc, a)
        .b("success", true)
        .t("outcome", result)
        .m("rewards", rewardsJson(call.data(), rewards, a))
        .i("rank", rankOf(call.tx(), call.characterId()));
    // Marks the room as paid out and stores the result. The reply is then read from room.result,
    // as on a repeated request, so both answers have the same content.
    rooms::markFinished(call, room, json::write(doc));
    json::parse(room.result, answer.reply);
    call.addCharacter(answer.reply);
}

void battleChoose(Call& call, Answer& answer)
{
    // A position among the three drawn cards, 0 to 2, and not a position in the reward pool. The
    // fallback -1 falls out of the range.
    const int32_t index = call.int32("choiceIndex", -1);
    if (index < 0 || index > 2)
        throw Refusal(400, "INVALID_PAYLOAD");
    const rooms::Room room = ownArenaRoom(call);
    auto row = call.tx().query("SELECT cards, selected FROM arena_choices WHERE room_id = ?1", room.roomId);
    // A lost or drawn battle has no card row and is refused like one that hasn't been finished
    // yet.
    if (!room.finished || !row.next())
        throw Refusal(409, "BATTLE_NOT_FINISHABLE");
    const std::vector<int64_t> cards = db::idsFrom(row.text(0));
    const int64_t selected = row.integer(1);
    // Repeating the same choice is answered again, while a different one is refused. After a pick
    // of 1, another request with 1 succeeds without a second grant and one with 2 gets the
    // conflict.
    if (selected >= 0 && selected != index)
        throw Refusal(409, "BATTLE_FINISH_CONFLICT");
    const gamedata::ArenaRules& rules = call.data().arena;
    std::vector<gamedata::Reward> offered;
    // Turns the stored positions back into rewards through the current data set. All three go into
    // the reply, so the player also sees the two cards not picked.
    for (int64_t card : cards)
        offered.push_back(rules.choiceRewards[static_cast<size_t>(card)]);
    if (selected < 0) {
        call.character().grant(offered[static_cast<size_t>(index)]);
        call.tx().exec("UPDATE arena_choices SET selected = ?2 WHERE room_id = ?1", room.roomId, index);
    }
    auto& a = answer.reply.GetAllocator();
    Fields(answer.reply, a)
        .b("success", true)
        .i("selectedIndex", index)
        .m("rewards", rewardsJson(call.data(), offered, a));
    call.addCharacter(answer.reply);
}

// Reads the columns by position, so the SELECT lists in arenaReports and replay must keep this
// same order.
void writeReport(db::Statement& row, JsonValue& out, JsonAllocator& a)
{
    Fields(out, a)
        .t("battleId", row.text(0))
        .t("role", row.text(1))
        .t("outcome", row.text(2))
        .t("opponentName", row.text(3))
        .t("opponentGender", row.text(4))
        .t("opponentIconUrl", row.text(5))
        .i("opponentId", row.integer(6))
        .b("replayAvailable", row.integer(7) != 0);
}

void arenaReports(Call& call, Answer& answer)
{
    auto& a = answer.reply.GetAllocator();
    answer.reply.SetArray();
    // The limit is needed although addReport prunes: when reportsKept is lowered, a longer list
    // stays in the table until that character's next report.
    auto rows = call.tx().query("SELECT battle_id, role, outcome, opponent_name, opponent_gender, opponent_icon,"
                                " opponent_id, replay_available FROM arena_reports WHERE character_id = ?1"
                                " ORDER BY id DESC LIMIT ?2",
                                call.characterId(), call.data().arena.reportsKept);
    while (rows.next()) {
        JsonValue report;
        writeReport(rows, report, a);
        answer.reply.PushBack(report, a);
    }
}

void replay(Call& call, Answer& answer)
{
    // Searching among the character's own reports limits replays to battles the player took part
    // in, on either side.
    auto row = call.tx().query("SELECT battle_id, role, outcome, opponent_name, opponent_gender, opponent_icon,"
                               " opponent_id, replay_available FROM arena_reports WHERE character_id = ?1 AND"
                               " battle_id = ?2",
                               call.characterId(), call.text("battleId"));
    if (!row.next())
        throw Refusal(404, "ARENA_REPORT_NOT_FOUND");
    // findAny takes no character id, unlike the lookup for a player's own room, because the
    // defender may ask for the replay too.
    const auto room = rooms::findAny(call.tx(), row.text(0));
    if (row.integer(7) == 0 || !room || !rooms::completed(*room, call.data().battle))
        throw Refusal(409, "ARENA_REPLAY_UNAVAILABLE");
    auto& a = answer.reply.GetAllocator();
    JsonValue report;
    writeReport(row, report, a);
    JsonValue battle;
    rooms::writeBattle(*room, call.data().battle, battle, a);
    Fields(answer.reply, a).m("report", report).m("battle", battle);
}

} // namespace

void registerArenaArea(Registry& registry)
{
    // arena_ranking.entrant_id has no reference to characters, since the bots' negative ids have
    // no row there. The UNIQUE on rank is what forces the detour over -1 when two entrants swap.
    // Reports are ordered by their id, so the newest has the highest.
    registry.migration("arena.1-ranking", [](db::Transaction& tx) {
        tx.script("CREATE TABLE arena_ranking ("
                  " entrant_id INTEGER PRIMARY KEY,"
                  " rank INTEGER NOT NULL UNIQUE,"
                  " revision INTEGER NOT NULL DEFAULT 1);"
                  "CREATE TABLE arena_players ("
                  " character_id INTEGER PRIMARY KEY REFERENCES characters(id),"
                  " honor_banked INTEGER NOT NULL DEFAULT 0,"
                  " honor_since INTEGER NOT NULL,"
                  " revision INTEGER NOT NULL DEFAULT 1,"
                  " offer_id TEXT NOT NULL DEFAULT '',"
                  " offer_rank INTEGER NOT NULL DEFAULT 0,"
                  " offer_serial INTEGER NOT NULL DEFAULT 0,"
                  " offer_opponents TEXT NOT NULL DEFAULT '',"
                  " chest_revision INTEGER NOT NULL DEFAULT 1);"
                  "CREATE TABLE arena_chest_claims ("
                  " character_id INTEGER NOT NULL REFERENCES characters(id),"
                  " business_date TEXT NOT NULL,"
                  " rank INTEGER NOT NULL,"
                  " claimed INTEGER NOT NULL,"
                  " PRIMARY KEY (character_id, business_date, rank)) WITHOUT ROWID;"
                  "CREATE TABLE arena_reports ("
                  " id INTEGER PRIMARY KEY,"
                  " character_id INTEGER NOT NULL REFERENCES characters(id),"
                  " battle_id TEXT NOT NULL,"
                  " role TEXT NOT NULL,"
                  " outcome TEXT NOT NULL,"
                  " opponent_id INTEGER NOT NULL,"
                  " opponent_name TEXT NOT NULL,"
                  " opponent_gender TEXT NOT NULL,"
                  " opponent_icon TEXT NOT NULL,"
                  " replay_available INTEGER NOT NULL,"
                  " created_at INTEGER NOT NULL);"
                  "CREATE INDEX arena_reports_by_character ON arena_reports(character_id, id);"
                  "CREATE TABLE arena_choices ("
                  " room_id TEXT PRIMARY KEY,"
                  " cards TEXT NOT NULL,"
                  " selected INTEGER NOT NULL DEFAULT -1);");
    });
    // Serves the count by battle_id that addReport makes for each dropped report; the first index
    // begins with character_id and can't help there.
    registry.migration("arena.2-reports-by-battle", [](db::Transaction& tx) {
        tx.script("CREATE INDEX arena_reports_by_battle ON arena_reports(battle_id);");
    });
    // The character's arena rank (0 before the first visit).
    registry.profileSection("arenaRank", [](ProfileContext& c, JsonValue& out, JsonAllocator&) {
        // Only reads the rank: loading a profile doesn't enter the player into the ranking.
        out.SetInt64(rankOf(c.tx, c.characterId));
    });
    // The state, monuments and chests addresses look like plain reads but need write mode, because
    // they may seed the bots, enter the player or create the player row and an offer.
    registry.address({"arena.state", Access::Character, Mode::Write, arenaState});
    registry.address({"arena.monuments", Access::Character, Mode::Write, monuments});
    registry.address({"arena.monument.chests", Access::Character, Mode::Write, chests});
    registry.address({"arena.monument.claim", Access::Character, Mode::Write, claimChest});
    registry.address({"arena.honor.claim", Access::Character, Mode::Write, claimHonor});
    registry.address({"arena.reports", Access::Character, Mode::Read, arenaReports});
    registry.address({"arena.replay", Access::Character, Mode::Read, replay});
    registry.address({"arena.battle.start", Access::Character, Mode::Write, battleStart});
    registry.address({"arena.battle.get", Access::Character, Mode::Write, battleGet});
    registry.address({"arena.battle.finish", Access::Character, Mode::Write, battleFinish});
    registry.address({"arena.battle.choose", Access::Character, Mode::Write, battleChoose});
}

} // namespace qarn::server
