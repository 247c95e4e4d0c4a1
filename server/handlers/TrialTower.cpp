// The trial tower outside its battles: the state (also the character's "trialTower", with the
// milestones the character's highest floor reached and the ranking of every character), the refresh
// that starts a new run from floor 1 (free once a day, then bought at a rising price), and the
// sweep, which clears the floors from the current one up to a floor already reached, one floor per
// period of time; it ends by finishing at once (diamonds for the floors still to go) or by
// cancelling (the floors done so far count).
#include "game/Character.h"
#include "game/JsonFields.h"
#include "game/Profile.h"
#include "game/ServerClock.h"
#include "handlers/Handler.h"
#include "handlers/TowerProgress.h"

#include <algorithm>
#include <string>
#include <vector>

namespace qarn::server {
namespace {

// Counted against the uses stored for the current business date, so raising it gives everyone the
// extra refresh at once, including those who already used one today.
constexpr int32_t kFreeRefreshesPerDay = 1;
// The first purchase of a day costs 50, the second 100, the third 150.
constexpr int64_t kRefreshBasePrice = 50; // diamonds, times the number of the purchase today
constexpr int64_t kSweepSecondsPerFloor = 30;
constexpr int64_t kInstantDiamondsPerFloor = 5;
constexpr int64_t kRankingSize = 50;

using tower::Progress;
using tower::progressOf;

// Creates or updates the progress row. The current floor is overwritten and may go down, as a
// refresh does, while MAX keeps the stored highest floor from ever being lowered by a smaller
// argument.
void setCurrentFloor(db::Transaction& tx, int64_t characterId, int32_t floor, int32_t highest)
{
    tx.exec("INSERT INTO trial_tower_progress (character_id, current_floor, highest_floor) VALUES (?1, ?2, ?3)"
            " ON CONFLICT (character_id) DO UPDATE SET current_floor = excluded.current_floor,"
            " highest_floor = MAX(highest_floor, excluded.highest_floor)",
            characterId, floor, highest);
}

// The defaults stand for a character with no row yet, who is on run 1 with nothing used. The first
// refresh therefore stores run 2.
struct TowerRun {
    int32_t runId = 1;
    int32_t freeUsed = 0;
    int32_t purchased = 0;

    // Clamped at 0, so a stored count above the allowance does not turn into a negative number.
    int32_t freeRemaining() const { return std::max(0, kFreeRefreshesPerDay - freeUsed); }
    // Reports 0 while a free refresh is left. Otherwise the price depends on the purchases already
    // made, so it has to be read before the purchase counter is raised.
    int64_t nextPrice() const { return freeRemaining() > 0 ? 0 : kRefreshBasePrice * (purchased + 1); }
};

// Reads the run for one business date. The run number carries over from day to day, but the two
// counters are taken from the row only if it was written on that same date. A new day thus starts
// with both at 0 without any job that resets them.
TowerRun runOf(db::Transaction& tx, int64_t characterId, const std::string& date)
{
    TowerRun run;
    auto row = tx.query("SELECT run_id, refresh_date, free_used, purchased FROM trial_tower_runs WHERE"
                        " character_id = ?1",
                        characterId);
    if (row.next()) {
        run.runId = static_cast<int32_t>(row.integer(0));
        if (row.text(1) == date) {
            run.freeUsed = static_cast<int32_t>(row.integer(2));
            run.purchased = static_cast<int32_t>(row.integer(3));
        }
    }
    return run;
}

// A sweep stores no progress of its own: everything is worked out from the start time and the
// floor range, so reading the state never has to write. The methods other than status() are
// meaningful only when open is true.
struct Sweep {
    bool open = false;
    int64_t rowId = 0;
    std::string sweepId;
    int32_t startFloor = 0;
    int32_t targetFloor = 0;
    int64_t startedAt = 0;

    // Both ends are included: a sweep from 5 to 8 has 4 floors.
    int32_t floors() const { return targetFloor - startFloor + 1; }
    int32_t floorsDone(int64_t nowMs) const
    {
        // Whole periods only. 95 seconds after the start, 95000 / 30000 gives 3 floors done, and
        // the fourth counts after 120 seconds.
        const int64_t done = (nowMs - startedAt) / (kSweepSecondsPerFloor * 1000);
        // The lower bound covers a clock reading before the start, the upper one a sweep left open
        // long after its last floor.
        return static_cast<int32_t>(std::clamp<int64_t>(done, 0, floors()));
    }
    int64_t remainingSeconds(int64_t nowMs) const
    {
        const int64_t endsAt = startedAt + floors() * kSweepSecondsPerFloor * 1000;
        // Rounds up, so a single millisecond left still shows as 1 second. The value reaches 0
        // exactly when floorsDone() reaches floors(), which keeps the countdown and the status in
        // step.
        return std::max<int64_t>(0, (endsAt - nowMs + 999) / 1000);
    }
    // "Completed" is still an open sweep: its rewards are not granted until the finish or cancel
    // request closes it, and until then refresh and a new sweep are refused.
    std::string status(int64_t nowMs) const
    {
        return !open ? "Idle" : floorsDone(nowMs) >= floors() ? "Completed" : "Running";
    }
};

// Reads a single row. That is enough because sweepStart refuses while one is open, so a character
// has at most one row with ended = 0. Without such a row the result has open set to false.
Sweep openSweep(db::Transaction& tx, int64_t characterId)
{
    Sweep sweep;
    auto row = tx.query("SELECT id, sweep_id, start_floor, target_floor, started_at FROM trial_tower_sweeps WHERE"
                        " character_id = ?1 AND ended = 0",
                        characterId);
    if (row.next()) {
        sweep.open = true;
        sweep.rowId = row.integer(0);
        sweep.sweepId = row.text(1);
        sweep.startFloor = static_cast<int32_t>(row.integer(2));
        sweep.targetFloor = static_cast<int32_t>(row.integer(3));
        sweep.startedAt = row.integer(4);
    }
    return sweep;
}

std::vector<gamedata::Reward> floorRewards(const gamedata::TrialTowerRules& rules, int32_t floor)
{
    std::vector<gamedata::Reward> rewards;
    // Copies each reward on purpose, because the quantity is changed and the rules are shared
    // data. A base quantity of 100 becomes 700 on floor 7.
    for (gamedata::Reward reward : rules.floorRewards) {
        reward.quantity *= floor;
        rewards.push_back(reward);
    }
    return rewards;
}

void writeRewards(const gamedata::GameData& data, const std::vector<gamedata::Reward>& rewards, JsonValue& out,
                  JsonAllocator& a)
{
    // Makes the value an array even when there are no rewards, so the reader gets [] and not null.
    out.SetArray();
    for (const gamedata::Reward& reward : rewards) {
        JsonValue r;
        writeRewardObject(data, reward, r, a);
        out.PushBack(r, a);
    }
}

// The tower as the replies and the character object carry it.
void writeTowerState(ProfileContext& c, JsonValue& out, JsonAllocator& a)
{
    // Everything below is measured against the one c.nowMs, so the status, the countdowns and the
    // day's refreshes agree with each other within a reply.
    const gamedata::TrialTowerRules& rules = c.data.battle.trialTower;
    const Progress progress = progressOf(c.tx, c.characterId);
    const TowerRun run = runOf(c.tx, c.characterId, ServerClock::businessDate(c.nowMs));
    const Sweep sweep = openSweep(c.tx, c.characterId);

    JsonValue mobs(rapidjson::kArrayType);
    // The floor shown is the one to be fought next, with no level bonus on its mobs.
    for (const gamedata::StageMob& mob : tower::floorMobs(rules, progress.currentFloor, 0)) {
        const gamedata::PetTemplate* pet = c.data.pet(mob.petTemplateId);
        // A mob whose pet template is not in the game data is left out, so the list can be shorter
        // than the floor's mob count.
        if (pet == nullptr)
            continue;
        JsonValue m;
        Fields(m, a)
            .i("mobTemplateId", pet->petTemplateId)
            .i("petTemplateId", pet->petTemplateId)
            .t("name", pet->name)
            .t("rigName", pet->rig)
            .t("assetPath", pet->assetUrl())
            .t("iconPath", pet->iconPath())
            .i("rankId", pet->rankId)
            .i("classId", pet->classId)
            .i("level", mob.level)
            .d("animationSpeed", pet->animationSpeed);
        mobs.PushBack(m, a);
    }
    JsonValue clearRewards;
    writeRewards(c.data, floorRewards(rules, progress.currentFloor), clearRewards, a);
    JsonValue floor;
    Fields(floor, a)
        .i("floor", progress.currentFloor)
        .m("clearRewards", clearRewards)
        .m("milestoneRewards", JsonValue(rapidjson::kArrayType))
        .m("mobs", mobs);

    // Without an open sweep this still carries every field: "Idle", an empty id, target 0 and no
    // time left.
    JsonValue sweepObject;
    Fields(sweepObject, a)
        .t("status", sweep.status(c.nowMs))
        .t("sweepId", sweep.sweepId)
        .i("nextFloor", sweep.open ? sweep.startFloor + sweep.floorsDone(c.nowMs) : progress.currentFloor)
        .i("targetFloor", sweep.targetFloor)
        .i("remainingSeconds", sweep.open ? sweep.remainingSeconds(c.nowMs) : 0);

    JsonValue mysteries(rapidjson::kArrayType);
    // Widened to 64 bits before the multiplication, since milliseconds overflow 32 bits after
    // about 24 days.
    const int64_t lifetimeMs = static_cast<int64_t>(rules.mysteryLifetimeSeconds) * 1000;
    // Expiry is a matter of this filter: a row whose lifetime has passed simply stops being
    // listed.
    auto rows = c.tx.query("SELECT instance_id, source_floor, created_at FROM trial_tower_mysteries WHERE"
                           " character_id = ?1 AND used = 0 AND created_at > ?2 ORDER BY id",
                           c.characterId, c.nowMs - lifetimeMs);
    while (rows.next()) {
        const int32_t source = static_cast<int32_t>(rows.integer(1));
        // Uses the first mob of the floor as the boss. front() relies on floorMobs returning at
        // least one mob, which holds for a source floor from 1 up and a maxMobs of at least 1.
        const gamedata::PetTemplate* boss = c.data.pet(tower::floorMobs(rules, source, 0).front().petTemplateId);
        JsonValue m;
        Fields(m, a)
            .t("instanceId", rows.text(0))
            .i("templateId", boss ? boss->petTemplateId : 0)
            .t("name", boss ? boss->name : std::string())
            .i("sourceFloor", source)
            .i("remainingSeconds", std::max<int64_t>(1, (rows.integer(2) + lifetimeMs - c.nowMs) / 1000));
        mysteries.PushBack(m, a);
    }
    // The length of the list just built, so used and expired battles are not counted.
    const int64_t mysteryCount = mysteries.Size();

    JsonValue milestones(rapidjson::kArrayType);
    for (const gamedata::TrialTowerMilestone& milestone : rules.milestones) {
        JsonValue rewards;
        writeRewards(c.data, milestone.rewards, rewards, a);
        JsonValue m;
        // Judged by the highest floor and not the current one, so a refresh back to floor 1 leaves
        // reached milestones reached.
        Fields(m, a)
            .i("floor", milestone.floor)
            .b("reached", progress.highestFloor >= milestone.floor)
            .m("rewards", rewards);
        milestones.PushBack(m, a);
    }

    // Every character of the store, the highest floor first, ties by the older character. The
    // characters with a floor come from the ranking index and those without one in id order, each
    // cut at the ranking's size and then merged, so no request sorts the whole store.
    struct Ranked {
        int64_t id;
        std::string name;
        int64_t level;
        bool male;
        int64_t highest;
    };
    // The unclimbed query has no floor column: theirs is 0.
    auto readRanked = [](db::Statement& rows) {
        // Serves both queries below, so their first four columns must stay in the order id, name,
        // level, gender.
        std::vector<Ranked> out;
        while (rows.next())
            out.push_back({rows.integer(0), rows.text(1), rows.integer(2), rows.text(3) == "male",
                           rows.columnCount() > 4 ? rows.integer(4) : 0});
        return out;
    };
    // The 50 best climbers are enough, since a final list of 50 can never need more than 50
    // entries from one side.
    auto climbedRows = c.tx.query("SELECT c.id, c.name, c.level, c.gender, p.highest_floor FROM trial_tower_progress p"
                                  " JOIN characters c ON c.id = p.character_id WHERE p.highest_floor <> 0"
                                  " ORDER BY p.highest_floor DESC, p.character_id LIMIT ?1",
                                  kRankingSize);
    const std::vector<Ranked> climbed = readRanked(climbedRows);
    // The exact complement of the climbed query: a character with no progress row, or with a
    // highest floor of 0, belongs here. Each character is therefore in one of the two lists and
    // never in both.
    auto unclimbedRows = c.tx.query("SELECT id, name, level, gender FROM characters WHERE NOT EXISTS"
                                    " (SELECT 1 FROM trial_tower_progress p WHERE p.character_id = characters.id"
                                    " AND p.highest_floor <> 0) ORDER BY id LIMIT ?1",
                                    kRankingSize);
    const std::vector<Ranked> unclimbed = readRanked(unclimbedRows);
    // std::merge writes through the iterator and does not grow the vector, so it must have the
    // full size beforehand.
    std::vector<Ranked> merged(climbed.size() + unclimbed.size());
    // Both inputs must already be sorted by this same comparison, so a change to the order here
    // has to be made in the two ORDER BY clauses too.
    std::merge(climbed.begin(), climbed.end(), unclimbed.begin(), unclimbed.end(), merged.begin(),
               [](const Ranked& x, const Ranked& y) {
                   return x.highest != y.highest ? x.highest > y.highest : x.id < y.id;
               });
    // Cuts 30 climbers and 50 others from 80 to 50. The minimum keeps a small store from being
    // padded with blank entries.
    merged.resize(std::min<size_t>(merged.size(), static_cast<size_t>(kRankingSize)));
    JsonValue ranking(rapidjson::kArrayType);
    int32_t rank = 0;
    for (const Ranked& entry : merged) {
        // Ranks run on without gaps or shared places: two characters on the same floor get
        // consecutive numbers.
        JsonValue r;
        Fields(r, a)
            .i("rank", ++rank)
            .i("characterId", entry.id)
            .t("name", entry.name)
            .i("level", entry.level)
            .t("iconUrl", entry.male ? "/assets/icons/1001.bin" : "/assets/icons/1002.bin")
            .i("highestFloor", entry.highest);
        ranking.PushBack(r, a);
    }

    // The stored current floor is the next one to fight, so the outer currentFloor is one less (0
    // in a fresh run), while floor.floor inside carries the stored number itself.
    Fields(out, a)
        // The floor reached in this run: the player fights the one above it.
        .i("currentFloor", std::max(0, progress.currentFloor - 1))
        .i("highestFloor", progress.highestFloor)
        .i("sweepCeilingFloor", std::max(1, progress.highestFloor))
        .i("maxFloor", rules.maxFloor)
        .i("runId", run.runId)
        .i("freeRefreshesRemaining", run.freeRemaining())
        .i("purchasedRefreshes", run.purchased)
        .i("nextRefreshPrice", run.nextPrice())
        .m("floor", floor)
        .m("sweep", sweepObject)
        .i("mysteryCount", mysteryCount)
        .m("mysteries", mysteries)
        .m("milestones", milestones)
        .m("ranking", ranking);
}

// Reads everything from the database again, so a handler must finish its writes before calling
// this, or the reply shows the old state.
void replyState(Call& call, Answer& answer)
{
    ProfileContext context{call.tx(), call.data(), call.characterId(), call.nowMs()};
    JsonValue state;
    writeTowerState(context, state, answer.reply.GetAllocator());
    answer.reply.AddMember("state", state, answer.reply.GetAllocator());
}

void towerState(Call& call, Answer& answer) { replyState(call, answer); }

void refresh(Call& call, Answer& answer)
{
    // An open sweep must be ended first. Closing it later would put the player above the swept
    // floors and undo the return to floor 1.
    if (openSweep(call.tx(), call.characterId()).open)
        throw Refusal(409, "TRIAL_TOWER_SWEEP_RUNNING");
    const std::string date = call.businessDate();
    TowerRun run = runOf(call.tx(), call.characterId(), date);
    // The free refresh goes first, even if the caller agreed to a purchase. Without that agreement
    // a paid refresh is refused and no diamonds are spent.
    if (run.freeRemaining() > 0) {
        ++run.freeUsed;
    } else if (call.flag("purchaseIfNeeded", false)) {
        // Has to come before the counter is raised: the day's first purchase costs 50, and in the
        // other order it would cost 100.
        call.character().spend(Currency::Diamonds, run.nextPrice());
        ++run.purchased;
    } else {
        throw Refusal(409, "TRIAL_TOWER_REFRESH_PURCHASE_REQUIRED");
    }
    // The date is written together with the counters, because runOf trusts the counters only for
    // the date stored beside them. After a change of day this replaces the old counts with
    // today's.
    call.tx().exec("INSERT INTO trial_tower_runs (character_id, run_id, refresh_date, free_used, purchased)"
                   " VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (character_id) DO UPDATE SET run_id = excluded.run_id,"
                   " refresh_date = excluded.refresh_date, free_used = excluded.free_used,"
                   " purchased = excluded.purchased",
                   call.characterId(), run.runId + 1, date, run.freeUsed, run.purchased);
    const Progress progress = progressOf(call.tx(), call.characterId());
    // Passes the highest floor through, so the new run keeps the sweep limit and the milestones.
    setCurrentFloor(call.tx(), call.characterId(), 1, progress.highestFloor);
    replyState(call, answer);
    call.addCharacter(answer.reply);
}

void sweepStart(Call& call, Answer& answer)
{
    const int32_t target = call.int32("targetFloor");
    if (openSweep(call.tx(), call.characterId()).open)
        throw Refusal(409, "TRIAL_TOWER_SWEEP_RUNNING");
    const Progress progress = progressOf(call.tx(), call.characterId());
    // Only floors already beaten in an earlier run are swept.
    if (target < progress.currentFloor || target > progress.highestFloor)
        throw Refusal(409, "INVALID_OPTIONS");
    // Ended sweeps count as well, so the number grows with every start: character 12 with 3
    // earlier sweeps gets "sweep-12-4". Since sweep_id is UNIQUE, deleting old rows could make an
    // id repeat and the insert fail.
    const int64_t serial =
        call.tx()
            .integer("SELECT COUNT(*) FROM trial_tower_sweeps WHERE character_id = ?1", call.characterId())
            .value_or(0);
    const std::string sweepId = "sweep-" + std::to_string(call.characterId()) + "-" + std::to_string(serial + 1);
    // Fixes the floor range and the start time, from which all later progress is computed. Nothing
    // is granted yet, and the ended column's default of 0 is what makes the sweep open.
    call.tx().exec("INSERT INTO trial_tower_sweeps (character_id, sweep_id, start_floor, target_floor, started_at)"
                   " VALUES (?1, ?2, ?3, ?4, ?5)",
                   call.characterId(), sweepId, progress.currentFloor, target, call.nowMs());
    replyState(call, answer);
}

void sweepStatus(Call& call, Answer& answer) { replyState(call, answer); }

// Grants the floors [from, to], opens their mystery battles and moves the player above them.
std::vector<gamedata::Reward> clearFloors(Call& call, const Sweep& sweep, int32_t to)
{
    const gamedata::TrialTowerRules& rules = call.data().battle.trialTower;
    std::vector<gamedata::Reward> total;
    for (int32_t floor = sweep.startFloor; floor <= to; ++floor) {
        for (const gamedata::Reward& reward : floorRewards(rules, floor)) {
            call.character().grant(reward);
            // Merges equal rewards for the reply alone, as each has already been granted. A base
            // of 100 over floors 5 to 7 is granted as 500, 600 and 700 and reported as one entry
            // of 1800.
            auto same = std::find_if(total.begin(), total.end(), [&](const gamedata::Reward& r) {
                return r.rewardType == reward.rewardType && r.templateId == reward.templateId;
            });
            if (same == total.end())
                total.push_back(reward);
            else
                same->quantity += reward.quantity;
        }
        // With a value of 5, a sweep of floors 4 to 11 opens battles for 5 and 10. The value must
        // not be 0. The lifetime starts when the sweep is ended, not when its time passed that
        // floor.
        if (floor % rules.mysteryEveryFloors == 0)
            call.tx().exec("INSERT INTO trial_tower_mysteries (character_id, instance_id, source_floor, created_at)"
                           " VALUES (?1, ?2, ?3, ?4)",
                           call.characterId(), "mystery-" + sweep.sweepId + "-" + std::to_string(floor), floor,
                           call.nowMs());
    }
    // Skipped when no floor was done, so cancelling at once writes no progress.
    if (to >= sweep.startFloor) {
        const Progress progress = progressOf(call.tx(), call.characterId());
        // The next floor to fight, held at the tower's top. The highest floor is passed on
        // unchanged, because a sweep never goes beyond it.
        setCurrentFloor(call.tx(), call.characterId(), std::min(to + 1, rules.maxFloor), progress.highestFloor);
    }
    return total;
}

// Serves both finish and cancel, told apart by the address. Cancelling a completed sweep grants
// all its floors, just as finishing it does for free.
void sweepEnd(Call& call, Answer& answer)
{
    const bool instant = call.address() == "trial-tower.sweep.finish";
    const Sweep sweep = openSweep(call.tx(), call.characterId());
    // The caller must name the sweep it means. A repeated request finds the sweep closed, or
    // another one open, and is refused instead of granting rewards twice.
    if (!sweep.open || sweep.sweepId != call.text("sweepId"))
        throw Refusal(404, "TRIAL_TOWER_SWEEP_STALE");
    const int32_t done = sweep.floorsDone(call.nowMs());
    // The last floor done: a start of 5 with 3 floors done gives 7, and with none done gives 4,
    // which clearFloors treats as nothing to clear.
    int32_t to = sweep.startFloor + done - 1;
    if (instant) {
        // Only floors still to go are paid for: 4 floors with 3 done cost 5 diamonds. Once the
        // time has run out the price is 0 and nothing is spent.
        const int64_t price = static_cast<int64_t>(sweep.floors() - done) * kInstantDiamondsPerFloor;
        if (price > 0)
            call.character().spend(Currency::Diamonds, price);
        to = sweep.targetFloor;
    }
    const std::vector<gamedata::Reward> rewards = clearFloors(call, sweep, to);
    // Must come before replyState, or the reply would still show the sweep as open. The row is
    // kept, since sweepStart numbers new sweeps by counting rows.
    call.tx().exec("UPDATE trial_tower_sweeps SET ended = 1 WHERE id = ?1", sweep.rowId);
    replyState(call, answer);
    JsonValue list;
    writeRewards(call.data(), rewards, list, answer.reply.GetAllocator());
    answer.reply.AddMember("rewards", list, answer.reply.GetAllocator());
    call.addCharacter(answer.reply);
}

} // namespace

void registerTrialTowerArea(Registry& registry)
{
    registry.migration("trial-tower.1-runs-and-sweeps", [](db::Transaction& tx) {
        // One row per character in trial_tower_runs, which the ON CONFLICT clause in refresh
        // depends on. Sweeps keep a row each, and the index on character and ended serves the
        // lookup of the open one.
        tx.script("CREATE TABLE trial_tower_runs ("
                  " character_id INTEGER PRIMARY KEY REFERENCES characters(id),"
                  " run_id INTEGER NOT NULL,"
                  " refresh_date TEXT NOT NULL,"
                  " free_used INTEGER NOT NULL,"
                  " purchased INTEGER NOT NULL);"
                  "CREATE TABLE trial_tower_sweeps ("
                  " id INTEGER PRIMARY KEY,"
                  " character_id INTEGER NOT NULL REFERENCES characters(id),"
                  " sweep_id TEXT NOT NULL UNIQUE,"
                  " start_floor INTEGER NOT NULL,"
                  " target_floor INTEGER NOT NULL,"
                  " started_at INTEGER NOT NULL,"
                  " ended INTEGER NOT NULL DEFAULT 0);"
                  "CREATE INDEX trial_tower_sweeps_open ON trial_tower_sweeps(character_id, ended);");
    });
    registry.migration("trial-tower.2-ranking-index", [](db::Transaction& tx) {
        // Has the same columns and direction as the ORDER BY of the climbed query, so the ranking
        // can be read in order and stopped at its limit. Changing one means changing the other.
        tx.script("CREATE INDEX trial_tower_progress_ranking"
                  " ON trial_tower_progress(highest_floor DESC, character_id)");
    });
    // Replaces the battle area's shorter writer: the same floors and mysteries, with the run, the
    // refreshes, the floor ahead and the sweep.
    registry.profileSection("trialTower", writeTowerState);
    registry.address({"trial-tower.state", Access::Character, Mode::Read, towerState});
    registry.address({"trial-tower.refresh", Access::Character, Mode::Write, refresh});
    registry.address({"trial-tower.sweep.start", Access::Character, Mode::Write, sweepStart});
    registry.address({"trial-tower.sweep.status", Access::Character, Mode::Read, sweepStatus});
    // This address is compared as text in sweepEnd. Renaming it here alone would turn a finish
    // into a cancel.
    registry.address({"trial-tower.sweep.finish", Access::Character, Mode::Write, sweepEnd});
    registry.address({"trial-tower.sweep.cancel", Access::Character, Mode::Write, sweepEnd});
}

namespace tower {

// A character without a row gets the defaults of Progress, so callers need not tell a missing row
// from a stored one.
Progress progressOf(db::Transaction& tx, int64_t characterId)
{
    Progress p;
    auto row =
        tx.query("SELECT current_floor, highest_floor FROM trial_tower_progress WHERE character_id = ?1", characterId);
    if (row.next()) {
        p.currentFloor = static_cast<int32_t>(row.integer(0));
        p.highestFloor = static_cast<int32_t>(row.integer(1));
    }
    return p;
}

// The same floor and rules give the same mobs every time, with nothing random and nothing stored.
// Floors start at 1, and mobPets and floorsPerExtraMob must not be empty or zero.
std::vector<gamedata::StageMob> floorMobs(const gamedata::TrialTowerRules& rules, int32_t floor, int32_t levelBonus)
{
    std::vector<gamedata::StageMob> mobs;
    // With 10 floors per extra mob, floors 1 to 10 have one mob, 11 to 20 two, and floor 25 has 1
    // + 24 / 10 = 3, until maxMobs caps it.
    const int32_t count = std::min(rules.maxMobs, 1 + (floor - 1) / rules.floorsPerExtraMob);
    for (int32_t i = 0; i < count; ++i) {
        gamedata::StageMob mob;
        // Walks the pet list in a circle, starting one further on each floor. With 4 pets, three
        // mobs on floor 6 take indexes 1, 2 and 3, and on floor 7 they take 2, 3 and 0.
        mob.petTemplateId = rules.mobPets[static_cast<size_t>(floor - 1 + i) % rules.mobPets.size()];
        // The minimum of 1 applies before the bonus is added: floor 6 at 2 levels per floor with a
        // bonus of 3 gives 15.
        mob.level = std::max(1, floor * rules.mobLevelPerFloor) + levelBonus;
        mobs.push_back(mob);
    }
    return mobs;
}

} // namespace tower

} // namespace qarn::server
