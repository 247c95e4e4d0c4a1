// The equipment forge: three tiers that turn a material (basic, super) or diamonds (advanced) into
// pieces drawn by weight, with a free advanced craft on a timer, a guaranteed rank for the first
// free craft, and pity counters that guarantee a rank after a run without it.
#include "game/Character.h"
#include "handlers/Draws.h"
#include "handlers/Handler.h"

#include <algorithm>

namespace qarn::server {
namespace {

using gamedata::ForgeTier;

// One character's forge_states row in memory. The defaults equal the column defaults, so a
// character without a row starts with zero counts, a free craft ready and the first-free bonus
// unspent.
struct ForgeCounters {
    int64_t basicTotal = 0;
    int64_t advancedTotal = 0;
    // Pieces drawn in a row below the tier's pityMinRankId. superSinceSss works the same way for
    // the super tier; the basic tier keeps no such run.
    int64_t advancedSinceS = 0;
    int64_t superTotal = 0;
    int64_t superSinceSss = 0;
    int64_t advancedFreeAt = 0; // Unix ms; 0: free now
    bool advancedBonusUsed = false;
};

// Finding no row is not an error and writes nothing, which lets the read-only state request use
// it; the row first appears when a craft is saved.
ForgeCounters loadForgeCounters(Call& call)
{
    ForgeCounters c;
    auto row = call.tx().query("SELECT basic_total, advanced_total, advanced_since_s, super_total, super_since_sss,"
                               " advanced_free_at, advanced_bonus_used FROM forge_states WHERE character_id = ?1",
                               call.characterId());
    if (row.next()) {
        c.basicTotal = row.integer(0);
        c.advancedTotal = row.integer(1);
        c.advancedSinceS = row.integer(2);
        c.superTotal = row.integer(3);
        c.superSinceSss = row.integer(4);
        c.advancedFreeAt = row.integer(5);
        c.advancedBonusUsed = row.integer(6) != 0;
    }
    return c;
}

// Writes the whole row, replacing each counter. Pass counters that came from loadForgeCounters in
// the same call, since a freshly built struct would reset the pity runs and the free timer.
void saveForgeCounters(Call& call, const ForgeCounters& c)
{
    call.tx().exec("INSERT INTO forge_states (character_id, basic_total, advanced_total, advanced_since_s,"
                   " super_total, super_since_sss, advanced_free_at, advanced_bonus_used)"
                   " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) ON CONFLICT (character_id) DO UPDATE SET"
                   " basic_total = excluded.basic_total, advanced_total = excluded.advanced_total,"
                   " advanced_since_s = excluded.advanced_since_s, super_total = excluded.super_total,"
                   " super_since_sss = excluded.super_since_sss, advanced_free_at = excluded.advanced_free_at,"
                   " advanced_bonus_used = excluded.advanced_bonus_used",
                   call.characterId(), c.basicTotal, c.advancedTotal, c.advancedSinceS, c.superTotal, c.superSinceSss,
                   c.advancedFreeAt, c.advancedBonusUsed ? 1 : 0);
}

// Looks a tier up by its key in the data set and returns a reference into it. It serves both the
// id sent by the client and the three fixed names in writeForgeState, so an unknown id is refused
// before anything is spent.
const ForgeTier& tierOf(Call& call, const std::string& machineId)
{
    auto it = call.data().forge.find(machineId);
    if (it == call.data().forge.end())
        throw Refusal(400, "INVALID_PAYLOAD");
    return it->second;
}

// Takes the counters as an argument instead of loading them, so a craft can report the values it
// has just changed and a state request the stored ones.
void writeForgeState(Call& call, const ForgeCounters& c, JsonValue& out, JsonAllocator& a)
{
    const ForgeTier& basic = tierOf(call, "basic");
    const ForgeTier& advanced = tierOf(call, "advanced");
    const ForgeTier& super = tierOf(call, "super");
    out.SetObject();
    out.AddMember("basicTotalCrafts", c.basicTotal, a);
    out.AddMember("advancedTotalCrafts", c.advancedTotal, a);
    out.AddMember("advancedSinceS", c.advancedSinceS, a);
    out.AddMember("superTotalCrafts", c.superTotal, a);
    out.AddMember("superSinceSss", c.superSinceSss, a);
    out.AddMember("advancedPityCount", advanced.pityCount, a);
    out.AddMember("superPityCount", super.pityCount, a);
    out.AddMember("basicItemTemplateId", basic.itemTemplateId, a);
    out.AddMember("basicSingleCost", basic.singleCost, a);
    out.AddMember("basicTenCost", basic.tenCost, a);
    out.AddMember("advancedSingleCost", advanced.singleCost, a);
    out.AddMember("advancedTenCost", advanced.tenCost, a);
    out.AddMember("superItemTemplateId", super.itemTemplateId, a);
    out.AddMember("superSingleCost", super.singleCost, a);
    out.AddMember("superTenCost", super.tenCost, a);
    // A tier without a free interval reports 0 whatever time is stored. The client gets seconds
    // left, not the timestamp, so its own clock does not matter.
    const int64_t freeSeconds = advanced.freeIntervalSeconds > 0 ? secondsUntil(c.advancedFreeAt, call.nowMs()) : 0;
    out.AddMember("advancedFreeSecondsRemaining", freeSeconds, a);
    out.AddMember("advancedFirstFreeBonusAvailable", advanced.firstFreeMinRankId > 0 && !c.advancedBonusUsed, a);
}

void forgeState(Call& call, Answer& answer)
{
    auto& a = answer.reply.GetAllocator();
    JsonValue out;
    writeForgeState(call, loadForgeCounters(call), out, a);
    answer.reply.AddMember("state", out, a);
}

void forgeCraft(Call& call, Answer& answer)
{
    const std::string machineId = call.text("machineId");
    const int32_t count = call.int32("count");
    const ForgeTier& tier = tierOf(call, machineId);
    // Single crafts are open to every tier, tens just to those that allow them. Checking here
    // keeps other counts, such as 0 or 5, away from the cost and the loop below.
    if (count != 1 && !(count == 10 && tier.allowsTen))
        throw Refusal(400, "INVALID_PAYLOAD");
    CharacterState& me = call.character();
    ForgeCounters c = loadForgeCounters(call);
    const bool advanced = machineId == "advanced";

    bool usedFree = false;
    // A due free craft is taken before any payment, without the client asking for it; a ten-craft
    // pays and leaves the timer alone. The next one counts from now, so waiting longer does not
    // save up several: with an interval of 3600, a craft at 10,000 ms sets 3,610,000.
    if (advanced && count == 1 && tier.freeIntervalSeconds > 0 && c.advancedFreeAt <= call.nowMs()) {
        usedFree = true;
        c.advancedFreeAt = call.nowMs() + tier.freeIntervalSeconds * 1000;
    } else {
        // tenCost is the price of the whole batch, charged once. A tier with a material is paid in
        // that item, one without in diamonds.
        const int64_t cost = count == 10 ? tier.tenCost : tier.singleCost;
        if (tier.itemTemplateId > 0)
            me.removeItem(tier.itemTemplateId, cost);
        else
            me.spend(Currency::Diamonds, cost);
    }

    // Both point into c, so what the loop changes is what saveForgeCounters stores afterwards. A
    // null since, as for the basic tier, switches pity off.
    int64_t& total = advanced ? c.advancedTotal : machineId == "super" ? c.superTotal : c.basicTotal;
    int64_t* since = advanced ? &c.advancedSinceS : machineId == "super" ? &c.superSinceSss : nullptr;
    auto& a = answer.reply.GetAllocator();
    JsonValue rewards(rapidjson::kArrayType);
    for (int32_t i = 0; i < count; ++i) {
        int32_t floor = 0;
        // Applies to one piece per character: a free craft has a count of 1, and the flag is set
        // at once and saved with the counters.
        if (usedFree && tier.firstFreeMinRankId > 0 && !c.advancedBonusUsed) {
            floor = tier.firstFreeMinRankId;
            c.advancedBonusUsed = true;
        }
        // The craft that would complete the run gets the guarantee. With pityCount 10, a run of 8
        // draws freely (9 < 10) and a run of 9 draws with the floor. The max keeps the higher rank
        // when the first-free bonus applies too.
        if (since && tier.pityCount > 0 && *since + 1 >= tier.pityCount)
            floor = std::max(floor, tier.pityMinRankId);
        const int index = drawEntry(call.random(), tier.pool, floor);
        // Thrown before saveForgeCounters, so the stored counters still hold their old values.
        if (index < 0)
            throw Refusal(409, "FORGE_POOL_EMPTY");
        const gamedata::DrawEntry& entry = tier.pool[static_cast<size_t>(index)];
        ++total;
        // A lucky piece ends the run just as a guaranteed one does, even in mid-batch. Ten crafts
        // with pityCount 10 and a run of 5, without luck, reach 9 after four pieces, guarantee the
        // fifth, and end with a run of 5.
        if (since)
            *since = entry.rankId >= tier.pityMinRankId ? 0 : *since + 1;
        me.addItem(entry.templateId, 1);
        const gamedata::Item* item = call.data().item(entry.templateId);
        JsonValue reward(rapidjson::kObjectType);
        reward.AddMember("itemTemplateId", entry.templateId, a);
        reward.AddMember("iconId", item->iconId, a);
        // The client sees the item's own rank, while the floor and the pity run go by the rank in
        // the pool entry; the two have to agree in the data set for the guarantee to show.
        reward.AddMember("rankId", item->rankId, a);
        addTextMember(reward, "name", item->name, a);
        rewards.PushBack(reward, a);
    }
    saveForgeCounters(call, c);

    answer.reply.AddMember("success", true, a);
    addTextMember(answer.reply, "machineId", machineId, a);
    answer.reply.AddMember("count", count, a);
    answer.reply.AddMember("usedFreeCraft", usedFree, a);
    answer.reply.AddMember("rewards", rewards, a);
    JsonValue out;
    writeForgeState(call, c, out, a);
    answer.reply.AddMember("state", out, a);
    call.addCharacter(answer.reply);
}

} // namespace

void registerForgeArea(Registry& registry)
{
    // character_id as the primary key is what the upsert in saveForgeCounters conflicts on. A
    // counter added to the struct also needs a column, and a place in both the load and save
    // statements.
    registry.migration("forge.1-states", [](db::Transaction& tx) {
        tx.script("CREATE TABLE forge_states ("
                  " character_id INTEGER PRIMARY KEY REFERENCES characters(id),"
                  " basic_total INTEGER NOT NULL DEFAULT 0,"
                  " advanced_total INTEGER NOT NULL DEFAULT 0,"
                  " advanced_since_s INTEGER NOT NULL DEFAULT 0,"
                  " super_total INTEGER NOT NULL DEFAULT 0,"
                  " super_since_sss INTEGER NOT NULL DEFAULT 0,"
                  " advanced_free_at INTEGER NOT NULL DEFAULT 0,"
                  " advanced_bonus_used INTEGER NOT NULL DEFAULT 0)");
    });
    registry.address({"equipment-forge.state", Access::Character, Mode::Read, forgeState});
    registry.address({"equipment-forge.craft", Access::Character, Mode::Write, forgeCraft});
}

} // namespace qarn::server
