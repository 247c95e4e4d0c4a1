// The ball machine: three machines that draw pets by weight for tickets or diamonds, a free premium
// draw on a timer, a guaranteed rank for the first premium draw, pity counters on premium and
// legend, and bonus items with every draw.
#include "game/Character.h"
#include "handlers/Draws.h"
#include "handlers/Handler.h"

#include <algorithm>
#include <map>

namespace qarn::server {
namespace {

using gamedata::BallMachine;

// Holds one character's row of ball_machine_states. The defaults describe a character who has
// never drawn, so reading needs no row to exist.
struct BallCounters {
    int64_t basicTotal = 0;
    int64_t premiumTotal = 0;
    // Counts premium draws since the last one whose rank reached the machine's pityMinRankId. The
    // rank that resets it therefore comes from the game data.
    int64_t premiumSinceS = 0;
    bool premiumFirstUsed = false;
    int64_t legendTotal = 0;
    int64_t legendSinceSss = 0;
    int64_t premiumFreeAt = 0; // Unix ms; 0: free now
};

BallCounters loadBallCounters(Call& call)
{
    // A character without a row keeps the defaults: all totals 0, the first premium draw still
    // unused, and a free draw that is already due.
    BallCounters c;
    auto row = call.tx().query("SELECT basic_total, premium_total, premium_since_s, premium_first_used, legend_total,"
                               " legend_since_sss, premium_free_at FROM ball_machine_states WHERE character_id = ?1",
                               call.characterId());
    if (row.next()) {
        c.basicTotal = row.integer(0);
        c.premiumTotal = row.integer(1);
        c.premiumSinceS = row.integer(2);
        c.premiumFirstUsed = row.integer(3) != 0;
        c.legendTotal = row.integer(4);
        c.legendSinceSss = row.integer(5);
        c.premiumFreeAt = row.integer(6);
    }
    return c;
}

// Writes every counter on each save, whichever machine was used. The struct must therefore come
// from loadBallCounters in the same call, since a fresh one would reset the other machines' totals
// and pity.
void saveBallCounters(Call& call, const BallCounters& c)
{
    call.tx().exec("INSERT INTO ball_machine_states (character_id, basic_total, premium_total, premium_since_s,"
                   " premium_first_used, legend_total, legend_since_sss, premium_free_at)"
                   " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) ON CONFLICT (character_id) DO UPDATE SET"
                   " basic_total = excluded.basic_total, premium_total = excluded.premium_total,"
                   " premium_since_s = excluded.premium_since_s, premium_first_used = excluded.premium_first_used,"
                   " legend_total = excluded.legend_total, legend_since_sss = excluded.legend_since_sss,"
                   " premium_free_at = excluded.premium_free_at",
                   call.characterId(), c.basicTotal, c.premiumTotal, c.premiumSinceS, c.premiumFirstUsed ? 1 : 0,
                   c.legendTotal, c.legendSinceSss, c.premiumFreeAt);
}

// Checks the machine id a client sends, and also resolves the two fixed ids in writeBallState. The
// game data must hold "premium" and "legend", or even a state request is refused.
const BallMachine& machineOf(Call& call, const std::string& machineId)
{
    auto it = call.data().ballMachines.find(machineId);
    if (it == call.data().ballMachines.end())
        throw Refusal(400, "INVALID_PAYLOAD");
    return it->second;
}

void writeBallState(Call& call, const BallCounters& c, JsonValue& out, JsonAllocator& a)
{
    const BallMachine& premium = machineOf(call, "premium");
    const BallMachine& legend = machineOf(call, "legend");
    out.SetObject();
    out.AddMember("basicTotalSpins", c.basicTotal, a);
    out.AddMember("premiumTotalSpins", c.premiumTotal, a);
    out.AddMember("premiumSpinsSinceLastS", c.premiumSinceS, a);
    out.AddMember("premiumPityCount", premium.pityCount, a);
    // A machine without a first-draw guarantee (rank 0) reports the bonus as consumed, so one flag
    // tells the client whether a guarantee is still ahead.
    out.AddMember("premiumFirstBonusConsumed", premium.firstDrawMinRankId == 0 || c.premiumFirstUsed, a);
    out.AddMember("legendTotalSpins", c.legendTotal, a);
    out.AddMember("legendSpinsSinceLastSss", c.legendSinceSss, a);
    out.AddMember("legendPityCount", legend.pityCount, a);
    // Without a free interval the stored time is ignored and 0 is reported. The spin checks the
    // interval as well before it gives a draw away.
    const int64_t freeSeconds = premium.freeIntervalSeconds > 0 ? secondsUntil(c.premiumFreeAt, call.nowMs()) : 0;
    out.AddMember("premiumFreeSecondsRemaining", freeSeconds, a);
}

void ballMachineState(Call& call, Answer& answer)
{
    auto& a = answer.reply.GetAllocator();
    JsonValue out;
    writeBallState(call, loadBallCounters(call), out, a);
    answer.reply.AddMember("state", out, a);
}

void spin(Call& call, Answer& answer)
{
    const std::string machineId = call.text("machineId");
    const int32_t count = call.int32("count");
    if (count != 1 && count != 10)
        throw Refusal(400, "INVALID_PAYLOAD");
    const BallMachine& machine = machineOf(call, machineId);
    if (count == 10 && !machine.allowsTen)
        throw Refusal(400, "INVALID_PAYLOAD");
    CharacterState& me = call.character();
    BallCounters c = loadBallCounters(call);
    const bool premium = machineId == "premium";

    bool usedFree = false;
    // A due free draw is used automatically for a single premium draw, ahead of any payment. Ten
    // draws are always paid and leave the timer as it is.
    if (premium && count == 1 && machine.freeIntervalSeconds > 0 && c.premiumFreeAt <= call.nowMs()) {
        usedFree = true;
        // The next free draw counts from now and not from the time the last one fell due, so
        // waiting longer does not save up draws. An interval of 3600 seconds adds 3,600,000 ms.
        c.premiumFreeAt = call.nowMs() + machine.freeIntervalSeconds * 1000;
    } else if (machine.currency == "Item") {
        const int64_t price = count == 10 ? machine.tenCost : machine.singleCost;
        const int64_t owned = me.itemCount(machine.costItemTemplateId);
        // The refusal tells the client how many tickets are lacking: a price of 10 with 7 owned
        // reports 3.
        if (owned < price)
            throw Refusal(409, "INSUFFICIENT_BALL_TICKETS").missing("Item", machine.costItemTemplateId, price - owned);
        me.removeItem(machine.costItemTemplateId, price);
    } else {
        // Every currency other than "Item" and "Coin" is charged in diamonds.
        me.spend(machine.currency == "Coin" ? Currency::Coins : Currency::Diamonds,
                 count == 10 ? machine.tenCost : machine.singleCost);
    }

    // A reference into c, so the loop changes the very struct that is saved afterwards. An id
    // other than premium and legend counts towards the basic total.
    int64_t& total = premium ? c.premiumTotal : machineId == "legend" ? c.legendTotal : c.basicTotal;
    // Null for a machine without pity, so the two checks in the loop skip it.
    int64_t* since = premium ? &c.premiumSinceS : machineId == "legend" ? &c.legendSinceSss : nullptr;
    auto& a = answer.reply.GetAllocator();
    JsonValue rewards(rapidjson::kArrayType);
    std::map<int32_t, int64_t> bonus; // by template, in template order
    for (int32_t i = 0; i < count; ++i) {
        int32_t floor = 0;
        // The flag is set inside the loop, so only the first of ten draws gets the guaranteed
        // rank. A free draw uses it up just as a paid one does.
        if (premium && machine.firstDrawMinRankId > 0 && !c.premiumFirstUsed) {
            floor = machine.firstDrawMinRankId;
            c.premiumFirstUsed = true;
        }
        // The counter holds the draws before this one, hence the + 1: with a pityCount of 10 and 9
        // draws without a hit, the tenth gets the floor. When the first-draw guarantee falls on
        // the same draw, the higher rank wins.
        if (since && *since + 1 >= machine.pityCount)
            floor = std::max(floor, machine.pityMinRankId);
        const int index = drawEntry(call.random(), machine.pool, floor);
        if (index < 0)
            throw Refusal(409, "BALL_MACHINE_POOL_EMPTY");
        const gamedata::DrawEntry& entry = machine.pool[static_cast<size_t>(index)];
        ++total;
        // A lucky draw resets the counter just like a forced one, so pity always measures from the
        // last pet of sufficient rank.
        if (since)
            *since = entry.rankId >= machine.pityMinRankId ? 0 : *since + 1;
        // Asked before the pet is added, as the new pet could otherwise count as already
        // collected.
        const bool isNew = !petCollected(call, entry.templateId);
        const int64_t petId = me.addPet(entry.templateId);
        JsonValue grant;
        writePetGrant(call, petId, entry.templateId, isNew, grant, a);
        rewards.PushBack(grant, a);
        // The bonus is summed over all draws and handed out once per template: 2 items per draw
        // become a single entry of 20 after ten draws.
        for (const gamedata::Reward& reward : machine.bonusPerDraw)
            bonus[reward.templateId] += reward.quantity;
    }
    JsonValue bonusRewards(rapidjson::kArrayType);
    for (const auto& [templateId, quantity] : bonus) {
        me.addItem(templateId, quantity);
        const gamedata::Item* item = call.data().item(templateId);
        JsonValue entry(rapidjson::kObjectType);
        entry.AddMember("itemTemplateId", templateId, a);
        addTextMember(entry, "name", item->name, a);
        addTextMember(entry, "iconAsset", "/assets/imgs/" + machine.bonusImage + ".bin", a);
        entry.AddMember("quantity", quantity, a);
        bonusRewards.PushBack(entry, a);
    }
    // Saved once, after the last draw. The state in the reply is written from the same struct, so
    // the client sees what was stored.
    saveBallCounters(call, c);

    answer.reply.AddMember("success", true, a);
    addTextMember(answer.reply, "machineId", machineId, a);
    answer.reply.AddMember("count", count, a);
    answer.reply.AddMember("usedFreeSpin", usedFree, a);
    answer.reply.AddMember("rewards", rewards, a);
    answer.reply.AddMember("bonusRewards", bonusRewards, a);
    JsonValue out;
    writeBallState(call, c, out, a);
    answer.reply.AddMember("state", out, a);
    call.addCharacter(answer.reply);
}

} // namespace

void registerBallMachineArea(Registry& registry)
{
    // The primary key on character_id is what the upsert in saveBallCounters conflicts on. A new
    // counter needs a column here, and a place in the load, in the save and in BallCounters.
    registry.migration("ballmachine.1-states", [](db::Transaction& tx) {
        tx.script("CREATE TABLE ball_machine_states ("
                  " character_id INTEGER PRIMARY KEY REFERENCES characters(id),"
                  " basic_total INTEGER NOT NULL DEFAULT 0,"
                  " premium_total INTEGER NOT NULL DEFAULT 0,"
                  " premium_since_s INTEGER NOT NULL DEFAULT 0,"
                  " premium_first_used INTEGER NOT NULL DEFAULT 0,"
                  " legend_total INTEGER NOT NULL DEFAULT 0,"
                  " legend_since_sss INTEGER NOT NULL DEFAULT 0,"
                  " premium_free_at INTEGER NOT NULL DEFAULT 0)");
    });
    registry.address({"ball-machine.state", Access::Character, Mode::Read, ballMachineState});
    registry.address({"ball-machine.spin", Access::Character, Mode::Write, spin});
}

} // namespace qarn::server
