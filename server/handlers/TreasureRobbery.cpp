// Treasure robbery: five opponents offered for one fragment (players who hold it, nearest in level
// first, then the robbery's own opponents), a single robbery fought as a battle the client replays,
// ten robberies in a row as attempt summaries, the end of a replayed robbery and its reward cards.
//
// An offer stands for a while; a robbery names an opponent of the standing offer. Every attempt
// costs will; a won attempt may take the fragment, from the player who held it (who loses it) or
// from a robbery opponent. Players cannot be robbed in the closed hours of the players' day, nor
// while their immunity lasts. A single robbery's outcome and earnings are settled when it is made;
// its finish closes the battle and, after a win, deals three reward cards, of which the choice
// grants one.
#include "JsonUtil.h"
#include "game/BattleRooms.h"
#include "game/Character.h"
#include "game/JsonFields.h"
#include "game/Profile.h"
#include "game/ServerClock.h"
#include "handlers/Handler.h"
#include "handlers/TreasureRules.h"

#include <algorithm>

namespace qarn::server {
namespace {

using gamedata::RobberyNpc;
using treasure::held;

// Bounds the whole offer: players are taken first and the robbery's own opponents fill only what
// is left of these places.
constexpr size_t kOpponentsOffered = 5;
// Limits only the pets listed for an opponent; the battle and the odds use the full team.
constexpr size_t kPetsShown = 5;
// Both the number of cards dealt by finish and the range of the index that choose accepts, so the
// two stay in step.
constexpr size_t kCards = 3;

// An item that exists but is no fragment gets the same 404 as an unknown one. The reference points
// into the data set, not to a copy.
const gamedata::Item& fragmentOf(Call& call, int32_t templateId)
{
    const gamedata::Item* item = call.data().item(templateId);
    if (!item || item->itemType != treasure::kTreasureFragmentType)
        throw Refusal(404, "ITEM_TEMPLATE_NOT_FOUND");
    return *item;
}

// Robbing for a fragment takes one fragment of the same treasure already held.
void requireSetFragment(Call& call, const gamedata::Item& fragment)
{
    // The fragment being sought counts as well, so holding one of it is enough.
    for (const gamedata::Item* other : treasure::fragmentsOf(call.data(), fragment.composesInto)) {
        if (held(call.tx(), call.characterId(), other->templateId) > 0)
            return;
    }
    throw Refusal(409, "TREASURE_FRAGMENT_REQUIRED");
}

// The hours are those of the server clock's day, with the first hour closed and the last one open
// again: from 1 to 6 closes 1:00 through 5:59. Both tests apply to the same hour, so the range has
// to lie within one day.
bool closedHours(const Call& call)
{
    const int32_t hour = ServerClock::minuteOfDay(call.nowMs()) / 60;
    const gamedata::RobberyRules& rules = call.data().robbery;
    return hour >= rules.closedFromHour && hour < rules.closedToHour;
}

// A null result means that the id belongs to a player. Both kinds share one number space and the
// robbery's own opponents are looked up first, so their ids must not coincide with character ids.
const RobberyNpc* npcOf(const gamedata::GameData& data, int64_t id)
{
    for (const RobberyNpc& npc : data.robbery.npcs) {
        if (npc.id == id)
            return &npc;
    }
    return nullptr;
}

// Gives both kinds of opponent the same team form, so the offer and the battle need not tell them
// apart. A player's team is built from its present state on each call and may differ from the one
// shown in the offer.
battle::Team opponentTeam(Call& call, int64_t opponentId)
{
    if (const RobberyNpc* npc = npcOf(call.data(), opponentId)) {
        battle::Team team = rooms::monsterTeam(call.data(), npc->pets);
        team.characterName = npc->name;
        return team;
    }
    return rooms::characterTeam(call.tx(), call.data(), opponentId, call.nowMs());
}

// A player may be offered when robbing players is open, they hold the fragment, they are not
// immune and they field a team.
bool robbable(Call& call, int64_t characterId, int32_t fragmentId)
{
    // The tests stop at the first that fails, so the costly building of a team comes last.
    return !closedHours(call) && held(call.tx(), characterId, fragmentId) > 0 &&
        !treasure::immune(call.tx(), characterId, call.nowMs()) && !opponentTeam(call, characterId).units.empty();
}

// Writes ids as a comma-separated text, so 12 and 7 become "12,7", which rob reads back with
// db::idsFrom. No ids give an empty text.
std::string joined(const std::vector<int64_t>& ids)
{
    std::string text;
    for (int64_t id : ids)
        text += (text.empty() ? "" : ",") + std::to_string(id);
    return text;
}

// Picks the opponents and stores them as the standing offer for this fragment. At most 50 holders
// are looked at, nearest in level first and by id among equals. With two of them robbable, three
// of the robbery's own opponents follow; the list is shorter than five if those run out.
std::vector<int64_t> makeOffer(Call& call, int32_t fragmentId)
{
    std::vector<int64_t> ids;
    auto rows = call.tx().query("SELECT c.id FROM characters c WHERE c.id != ?1 AND EXISTS (SELECT 1 FROM items i"
                                " WHERE i.character_id = c.id AND i.template_id = ?2 AND i.quantity > 0)"
                                " ORDER BY ABS(c.level - ?3), c.id LIMIT 50",
                                call.characterId(), fragmentId, call.character().level());
    // The ids are read out first, as robbable runs queries of its own for each of them.
    std::vector<int64_t> holders;
    while (rows.next())
        holders.push_back(rows.integer(0));
    for (int64_t id : holders) {
        // The size is tested first, so once five are found the remaining holders are passed over
        // without building their teams.
        if (ids.size() < kOpponentsOffered && robbable(call, id, fragmentId))
            ids.push_back(id);
    }
    for (const RobberyNpc& npc : call.data().robbery.npcs) {
        if (ids.size() < kOpponentsOffered)
            ids.push_back(npc.id);
    }
    // One offer is kept per character and fragment. A new request replaces its opponents and
    // restarts its time, so an opponent of the earlier list can be robbed only if it is in the new
    // one too.
    call.tx().exec("INSERT INTO treasure_robbery_offers (character_id, fragment_id, opponents, created_at)"
                   " VALUES (?1, ?2, ?3, ?4) ON CONFLICT (character_id, fragment_id) DO UPDATE SET"
                   " opponents = excluded.opponents, created_at = excluded.created_at",
                   call.characterId(), fragmentId, joined(ids), call.nowMs());
    return ids;
}

// How the server words the odds: the player's team power against the opponent's.
std::string chanceOf(int64_t ownPower, int64_t theirPower)
{
    // Powers below 1 are raised to 1, so a player without any power gets "low" even against an
    // opponent without any.
    const int64_t theirs = std::max<int64_t>(1, theirPower);
    // One and a half times the opponent's power, in whole numbers. Against 1000, a power of 1500
    // gives 3000 >= 3000 and so "veryHigh", 1499 gives "high" and 999 gives "low".
    if (ownPower * 2 >= theirs * 3)
        return "veryHigh";
    if (ownPower >= theirs)
        return "high";
    return "low";
}

// Writes one entry of the offer. The odds word comes from the power of the whole formation, even
// if fewer pets are listed.
void writeOpponent(Call& call, int64_t id, int64_t ownPower, JsonValue& out, JsonAllocator& a)
{
    const battle::Team team = opponentTeam(call, id);
    std::string name = team.characterName;
    int64_t level = 1;
    if (const RobberyNpc* npc = npcOf(call.data(), id)) {
        level = npc->level;
    } else {
        level = call.tx().integer("SELECT level FROM characters WHERE id = ?1", id).value_or(1);
    }
    JsonValue pets(rapidjson::kArrayType);
    for (size_t i = 0; i < team.units.size() && i < kPetsShown; ++i) {
        const battle::Unit& unit = team.units[i];
        JsonValue pet;
        Fields(pet, a)
            .i("templateId", unit.petTemplateId)
            .t("iconPath", unit.iconUrl)
            .i("rankId", unit.rankId)
            .i("level", unit.level)
            .i("ascensionLevel", unit.ascensionLevel)
            .i("starLevel", unit.starLevel)
            .i("classId", unit.classId)
            .i("titleLevel", unit.titleLevel);
        pets.PushBack(pet, a);
    }
    Fields(out, a)
        .i("opponentId", id)
        .t("name", name)
        .i("level", level)
        .t("chance", chanceOf(ownPower, team.formationPower))
        .m("pets", pets);
}

// Read straight from the character's row; a missing row counts as 0.
int64_t willMax(Call& call)
{
    return call.tx().integer("SELECT will_max FROM characters WHERE id = ?1", call.characterId()).value_or(0);
}

// Makes a fresh offer on each call, which is why the address is registered as a write. The
// player's own power is computed once and compared with every opponent.
void opponents(Call& call, Answer& answer)
{
    const gamedata::Item& fragment = fragmentOf(call, call.int32("fragmentId"));
    requireSetFragment(call, fragment);
    const std::vector<int64_t> ids = makeOffer(call, fragment.templateId);
    const int64_t ownPower =
        rooms::characterTeam(call.tx(), call.data(), call.characterId(), call.nowMs()).formationPower;
    auto& a = answer.reply.GetAllocator();
    JsonValue list(rapidjson::kArrayType);
    for (int64_t id : ids) {
        JsonValue entry;
        writeOpponent(call, id, ownPower, entry, a);
        list.PushBack(entry, a);
    }
    JsonValue data;
    Fields(data, a)
        .i("fragmentId", fragment.templateId)
        .i("artifactId", fragment.composesInto)
        .i("willCurrent", call.character().will())
        .i("willMax", willMax(call))
        .i("willCost", call.data().robbery.willCost)
        .m("opponents", list);
    Fields(answer.reply, a).m("data", data);
}

// One fight's result, as used both for the reply of rob and for the run that finish reads back.
// The amounts are those of this fight alone, not totals of the run.
struct Attempt {
    bool victory = false;
    bool fragmentObtained = false;
    int64_t experience = 0;
    int64_t coins = 0;
    // Zero or negative, as it holds the will cost with its sign turned. It is not stored with the
    // run; finish sets it again from the rules.
    int32_t willChange = 0;
};

// Used by rob and finish alike, so a robbery reads the same in both replies.
void writeAttempt(const Attempt& attempt, JsonValue& out, JsonAllocator& a)
{
    Fields(out, a)
        .b("victory", attempt.victory)
        .b("fragmentObtained", attempt.fragmentObtained)
        .i("experience", attempt.experience)
        .i("coins", attempt.coins)
        .i("willChange", attempt.willChange);
}

JsonValue rewardList(const gamedata::GameData& data, const std::vector<gamedata::Reward>& rewards, JsonAllocator& a)
{
    JsonValue list(rapidjson::kArrayType);
    for (const gamedata::Reward& reward : rewards) {
        JsonValue r;
        writeRewardObject(data, reward, r, a);
        list.PushBack(r, a);
    }
    return list;
}

// Settles one robbery or ten in a row. All refusals come before the run's row is inserted, so a
// refused call costs no will. Then each attempt pays its will, is fought and is credited at once,
// and the run's row gets its outcome at the end.
void rob(Call& call, Answer& answer)
{
    const gamedata::RobberyRules& rules = call.data().robbery;
    const int32_t count = call.int32("count");
    if (count != 1 && count != 10)
        throw Refusal(400, "INVALID_PAYLOAD");
    if (call.text("requestId").empty())
        throw Refusal(400, "INVALID_PAYLOAD");
    const gamedata::Item& fragment = fragmentOf(call, call.int32("fragmentId"));
    const int64_t opponentId = call.int64("opponentId");
    // A rule value of 0 opens ten in a row to everyone. A single robbery is not held to this
    // level.
    if (count == 10 && rules.tenTimesVipLevel > 0 &&
        call.tx().integer("SELECT vip_level FROM characters WHERE id = ?1", call.characterId()).value_or(0) <
            rules.tenTimesVipLevel)
        throw Refusal(403, "VIP_REQUIRED_" + std::to_string(rules.tenTimesVipLevel));
    requireSetFragment(call, fragment);

    auto offer = call.tx().query("SELECT opponents, created_at FROM treasure_robbery_offers WHERE character_id = ?1"
                                 " AND fragment_id = ?2",
                                 call.characterId(), fragment.templateId);
    // The offer ends at the exact moment its seconds are over: with 300 seconds, one made at 0 ms
    // is refused from 300000 ms on. A fragment for which no offer was made gets the same answer.
    if (!offer.next() || offer.integer(1) + static_cast<int64_t>(rules.offerSeconds) * 1000 <= call.nowMs())
        throw Refusal(409, "TREASURE_OPPONENT_EXPIRED");
    const std::vector<int64_t> offered = db::idsFrom(offer.text(0));
    // An opponent outside the standing offer is refused like an expired one, so a client cannot
    // name a player it was not shown.
    if (std::find(offered.begin(), offered.end(), opponentId) == offered.end())
        throw Refusal(409, "TREASURE_OPPONENT_EXPIRED");
    const RobberyNpc* npc = npcOf(call.data(), opponentId);
    // A player's state may have changed since the offer was made, so closed hours, immunity and
    // the fragment itself are tested again. The robbery's own opponents are not bound by any of
    // these.
    if (!npc) {
        if (closedHours(call))
            throw Refusal(403, "TREASURE_ROBBERY_CLOSED");
        if (treasure::immune(call.tx(), opponentId, call.nowMs()))
            throw Refusal(409, "TREASURE_TARGET_IMMUNE");
        if (held(call.tx(), opponentId, fragment.templateId) <= 0)
            throw Refusal(409, "TREASURE_TARGET_CHANGED");
    }
    // Both teams are built once, before the loop, and all ten attempts of a row use them
    // unchanged.
    const battle::Team attacker = rooms::characterTeam(call.tx(), call.data(), call.characterId(), call.nowMs());
    if (attacker.units.empty())
        throw Refusal(409, "PET_TEAM_EMPTY");
    const battle::Team defender = opponentTeam(call, opponentId);
    if (defender.units.empty())
        throw Refusal(409, "TREASURE_TARGET_CHANGED");
    CharacterState& me = call.character();
    // Will for a single attempt is enough to start, even for ten in a row; the loop stops when it
    // runs short.
    if (me.will() < rules.willCost)
        throw Refusal(409, "INSUFFICIENT_WILL").missing("Will", 0, rules.willCost - me.will());

    // Inserted before the fights because the battle room's context needs the run's id. The outcome
    // columns hold their defaults until the update after the loop.
    call.tx().exec("INSERT INTO treasure_robbery_runs (character_id, fragment_id, opponent_id, count, created_at)"
                   " VALUES (?1, ?2, ?3, ?4, ?5)",
                   call.characterId(), fragment.templateId, opponentId, count, call.nowMs());
    const int64_t runId = call.tx().lastInsertId();
    // The robbery's own opponents each have a chance of their own, while all players share one
    // from the rules.
    const int32_t permille = npc ? npc->fragmentPermille : rules.playerFragmentPermille;

    std::vector<Attempt> attempts;
    std::string stopCode;
    std::optional<rooms::Room> room;
    int64_t experience = 0;
    int64_t coins = 0;
    bool obtained = false;
    for (int32_t i = 0; i < count; ++i) {
        // Cannot stop the first attempt, as the same test was passed before the loop, so at least
        // one attempt is made.
        if (me.will() < rules.willCost) {
            stopCode = "INSUFFICIENT_WILL";
            break;
        }
        // Paid before the fight and so spent on a loss as well.
        me.spendWill(rules.willCost);
        bool won = false;
        if (count == 1) {
            rooms::NewRoom battle;
            battle.kind = rooms::kTreasure;
            battle.attacker = attacker;
            battle.defender = defender;
            battle.acceptsSpecialInput = false;
            // 0 stands for one of the robbery's own opponents, so the room names an opponent only
            // if it is a player.
            battle.opponentId = npc ? 0 : opponentId;
            battle.context = "{\"runId\":" + std::to_string(runId) + "}";
            room = rooms::create(call, battle);
            // The battle is decided now; the client replays it whole.
            while (!rooms::completed(*room, call.data().battle))
                rooms::poll(call, *room);
            // The result is taken from the completed room, so what is credited here is what the
            // client sees in its replay.
            won = rooms::attackerWon(rooms::outcomeOf(*room, call.data().battle));
        } else {
            // Ten in a row are only simulated, with no room to replay. Each attempt draws a new
            // seed, so the same two teams can end differently.
            battle::Options options;
            options.seed = call.random().next();
            won = rooms::attackerWon(battle::simulate(attacker, defender, call.data().battle, options));
        }
        Attempt attempt;
        attempt.victory = won;
        // The chance is drawn only after a win; a loss takes no number from the random source.
        attempt.fragmentObtained = won && call.random().chance(permille);
        attempt.experience = won ? rules.winExperience : rules.lossExperience;
        attempt.coins = won ? rules.winCoins : rules.lossCoins;
        attempt.willChange = -rules.willCost;
        // Losses earn too, by their own amounts. Each attempt is credited as it is fought, so
        // stopping early keeps what was earned.
        me.addExp(attempt.experience);
        me.earn(Currency::Coins, attempt.coins);
        experience += attempt.experience;
        coins += attempt.coins;
        attempts.push_back(attempt);
        if (attempt.fragmentObtained) {
            // The player who held the fragment loses one as the robber gains one, so the number
            // among players stays the same. One of the robbery's own opponents has no stock to
            // take from. The run ends here, so at most one is taken per call.
            if (!npc)
                CharacterState(call.tx(), call.data(), opponentId, call.nowMs()).removeItem(fragment.templateId, 1);
            me.addItem(fragment.templateId, 1);
            obtained = true;
            stopCode = "FRAGMENT_OBTAINED";
            break;
        }
    }
    // Reached without a code only when the loop ran to its end, so a single robbery that wins no
    // fragment also ends as COUNT_REACHED.
    if (stopCode.empty())
        stopCode = "COUNT_REACHED";
    // Never empty, as the first attempt is always made. For ten in a row only this last attempt
    // goes into the run's row; finish takes single robberies alone, where it is the whole run.
    const Attempt& last = attempts.back();
    call.tx().exec("UPDATE treasure_robbery_runs SET room_id = ?2, victory = ?3, fragment_obtained = ?4,"
                   " experience = ?5, coins = ?6 WHERE id = ?1",
                   runId, room ? room->roomId : std::string(), last.victory, last.fragmentObtained, last.experience,
                   last.coins);

    // These are the sums over all attempts, for display only, as the loop has granted them
    // already. Granting this list would pay everything twice.
    std::vector<gamedata::Reward> rewards;
    if (experience > 0)
        rewards.push_back({"Exp", 0, experience});
    if (coins > 0)
        rewards.push_back({"Coin", 0, coins});
    if (obtained)
        rewards.push_back({"Item", fragment.templateId, 1});
    auto& a = answer.reply.GetAllocator();
    JsonValue list(rapidjson::kArrayType);
    for (const Attempt& attempt : attempts) {
        JsonValue entry;
        writeAttempt(attempt, entry, a);
        list.PushBack(entry, a);
    }
    JsonValue result;
    Fields f(result, a);
    f.i("runId", runId)
        .i("fragmentId", fragment.templateId)
        .t("stopCode", stopCode)
        .m("attempts", list)
        .m("rewards", rewardList(call.data(), rewards, a));
    // Set for a single robbery only; ten in a row answer with the attempts alone.
    if (room) {
        JsonValue battle;
        rooms::writeBattle(*room, call.data().battle, battle, a);
        // The room takes no special input (no minigame, nothing to resolve), but the battle's flag
        // tells the client that the run still waits for its finish request, which clears it.
        battle["acceptsSpecialInput"].SetBool(true);
        f.m("battle", battle);
    }
    Fields(answer.reply, a).b("success", true).m("result", result);
    call.addCharacter(answer.reply);
}

// A stored run as finish and choose see it. The room id is empty for ten in a row, the cards are
// empty until a won run is finished, and a selection of -1 means that no card has been picked.
struct RobberyRun {
    int64_t id = 0;
    int32_t fragmentId = 0;
    int32_t count = 0;
    std::string roomId;
    bool finished = false;
    Attempt attempt;
    std::string cards;
    int32_t selected = -1;
};

// The character is part of the condition, so another player's run is answered like one that does
// not exist. The columns are read by position, so the order in the SELECT has to match the reads
// below.
RobberyRun ownRun(Call& call)
{
    auto row = call.tx().query("SELECT id, fragment_id, count, room_id, finished, victory, fragment_obtained,"
                               " experience, coins, cards, selected FROM treasure_robbery_runs WHERE id = ?1 AND"
                               " character_id = ?2",
                               call.int64("runId"), call.characterId());
    if (!row.next())
        throw Refusal(404, "BATTLE_ROOM_NOT_FOUND");
    RobberyRun run;
    run.id = row.integer(0);
    run.fragmentId = static_cast<int32_t>(row.integer(1));
    run.count = static_cast<int32_t>(row.integer(2));
    run.roomId = row.text(3);
    run.finished = row.integer(4) != 0;
    run.attempt.victory = row.integer(5) != 0;
    run.attempt.fragmentObtained = row.integer(6) != 0;
    run.attempt.experience = row.integer(7);
    run.attempt.coins = row.integer(8);
    run.cards = row.text(9);
    run.selected = static_cast<int32_t>(row.integer(10));
    return run;
}

// Closes a single robbery and deals the cards after a win. A repeated call skips the dealing and
// answers the same result again, so a client that lost the reply can ask anew without getting
// other cards.
void finish(Call& call, Answer& answer)
{
    RobberyRun run = ownRun(call);
    // Only a single robbery is replayed; ten in a row have nothing to finish.
    if (run.count != 1)
        throw Refusal(409, "BATTLE_NOT_FINISHABLE");
    auto& a = answer.reply.GetAllocator();
    // Guards the dealing: without it, a repeated finish would replace the cards, even after one
    // had been picked.
    if (!run.finished) {
        std::string cards;
        if (run.attempt.victory) {
            // Three different cards of the pool, dealt now and shown when the player picks one.
            const std::vector<gamedata::Reward>& pool = call.data().robbery.choiceRewards;
            // A shuffle that stops after three places. With five rewards the order starts as 0 1 2
            // 3 4; drawing place 3 first gives 3 1 2 0 4, then places 1 and 4 give the cards
            // "3,1,4".
            std::vector<size_t> order(pool.size());
            for (size_t i = 0; i < order.size(); ++i)
                order[i] = i;
            for (size_t pick = 0; pick < kCards; ++pick) {
                // Draws only from the places not yet dealt, which is what keeps the three cards
                // different.
                const auto at = static_cast<size_t>(
                    call.random().between(static_cast<int64_t>(pick), static_cast<int64_t>(order.size()) - 1));
                std::swap(order[pick], order[at]);
                cards += (pick ? "," : "") + std::to_string(order[pick]);
            }
        }
        // After a loss the cards are stored as an empty text, and choose refuses the run by its
        // outcome.
        call.tx().exec("UPDATE treasure_robbery_runs SET finished = 1, cards = ?2 WHERE id = ?1", run.id, cards);
        // The room may be gone or finished already; the run is closed in either case.
        if (auto room = rooms::find(call.tx(), call.characterId(), run.roomId); room && !room->finished)
            rooms::markFinished(call, *room, "{\"success\":true}");
    }
    JsonValue attempts(rapidjson::kArrayType);
    JsonValue entry;
    // Taken from the present rules, as the run's row does not keep the cost.
    run.attempt.willChange = -call.data().robbery.willCost;
    writeAttempt(run.attempt, entry, a);
    attempts.PushBack(entry, a);
    JsonValue result;
    Fields(result, a).i("runId", run.id).i("fragmentId", run.fragmentId).m("attempts", attempts);
    Fields(answer.reply, a).b("success", true).m("result", result);
    call.addCharacter(answer.reply);
}

// Grants one of the three dealt cards, once. Picking the same index again answers the same without
// a second grant, while another index is refused as a conflict.
void choose(Call& call, Answer& answer)
{
    const int32_t index = call.int32("index");
    if (index < 0 || index >= static_cast<int32_t>(kCards))
        throw Refusal(400, "INVALID_PAYLOAD");
    const RobberyRun run = ownRun(call);
    if (run.count != 1 || !run.finished)
        throw Refusal(409, "BATTLE_NOT_FINISHABLE");
    if (!run.attempt.victory)
        throw Refusal(409, "BATTLE_NOT_WON");
    if (run.selected >= 0 && run.selected != index)
        throw Refusal(409, "BATTLE_FINISH_CONFLICT");
    std::vector<gamedata::Reward> offered;
    // A card is stored as its position in the reward pool and not as the reward itself, so
    // reordering the pool changes what the cards of an unpicked run stand for.
    for (int64_t card : db::idsFrom(run.cards))
        offered.push_back(call.data().robbery.choiceRewards[static_cast<size_t>(card)]);
    // The grant and the record of the choice belong together: the stored index is what stops the
    // next call from granting again.
    if (run.selected < 0) {
        call.character().grant(offered[static_cast<size_t>(index)]);
        call.tx().exec("UPDATE treasure_robbery_runs SET selected = ?2 WHERE id = ?1", run.id, index);
    }
    auto& a = answer.reply.GetAllocator();
    JsonValue result;
    // Lists all three rewards with the picked index, so the client can turn over the cards not
    // taken as well.
    Fields(result, a).i("selectedIndex", index).m("rewards", rewardList(call.data(), offered, a));
    Fields(answer.reply, a).b("success", true).m("result", result);
    call.addCharacter(answer.reply);
}

} // namespace

// Sets up the two tables and the four addresses, whose order of use is opponents, rob, finish and
// choose. The defaults of the runs table matter, because rob inserts a row before the fight is
// decided and fills in the outcome later.
void registerTreasureRobberyArea(Registry& registry)
{
    registry.migration("treasure-robbery.1-offers-and-runs", [](db::Transaction& tx) {
        tx.script("CREATE TABLE treasure_robbery_offers ("
                  " character_id INTEGER NOT NULL REFERENCES characters(id),"
                  " fragment_id INTEGER NOT NULL,"
                  " opponents TEXT NOT NULL,"
                  " created_at INTEGER NOT NULL,"
                  " PRIMARY KEY (character_id, fragment_id)) WITHOUT ROWID;"
                  "CREATE TABLE treasure_robbery_runs ("
                  " id INTEGER PRIMARY KEY,"
                  " character_id INTEGER NOT NULL REFERENCES characters(id),"
                  " fragment_id INTEGER NOT NULL,"
                  " opponent_id INTEGER NOT NULL,"
                  " count INTEGER NOT NULL,"
                  " room_id TEXT NOT NULL DEFAULT '',"
                  " victory INTEGER NOT NULL DEFAULT 0,"
                  " fragment_obtained INTEGER NOT NULL DEFAULT 0,"
                  " experience INTEGER NOT NULL DEFAULT 0,"
                  " coins INTEGER NOT NULL DEFAULT 0,"
                  " finished INTEGER NOT NULL DEFAULT 0,"
                  " cards TEXT NOT NULL DEFAULT '',"
                  " selected INTEGER NOT NULL DEFAULT -1,"
                  " created_at INTEGER NOT NULL);"
                  "CREATE INDEX treasure_robbery_runs_by_character ON treasure_robbery_runs(character_id, id);");
    });
    // All four are writes: this one stores the offer, and the others change the run or the
    // character.
    registry.address({"treasure-robbery.opponents", Access::Character, Mode::Write, opponents});
    registry.address({"treasure-robbery.rob", Access::Character, Mode::Write, rob});
    registry.address({"treasure-robbery.finish", Access::Character, Mode::Write, finish});
    registry.address({"treasure-robbery.choose", Access::Character, Mode::Write, choose});
}

} // namespace qarn::server
