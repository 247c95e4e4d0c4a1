// The treasure hunt: the fragments of each charm and wing set the character has opened (held a
// fragment of, or composed once), the composition of a treasure from one of each of its fragments,
// stated as the client last saw them, and the robbery immunity that immunity items add up. The
// profile's fragment bag lists every fragment of the opened sets, those not held with 0.
#include "game/Character.h"
#include "handlers/Handler.h"
#include "handlers/TreasureRules.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qarn::server {

namespace treasure {

// Rounds the time left up to whole seconds, so an immunity with 1 ms left still counts as 1 second
// and one with 1001 ms as 2. A character without a row reads as 0, which lies in the past and
// gives 0.
int64_t immuneRemainingSeconds(db::Transaction& tx, int64_t characterId, int64_t nowMs)
{
    const int64_t until =
        tx.integer("SELECT immune_until FROM treasure_immunity WHERE character_id = ?1", characterId).value_or(0);
    return until > nowMs ? (until - nowMs + 999) / 1000 : 0;
}

// Because the seconds are rounded up, this is true exactly while the stored end lies after nowMs,
// with no early end in the last second.
bool immune(db::Transaction& tx, int64_t characterId, int64_t nowMs)
{
    return immuneRemainingSeconds(tx, characterId, nowMs) > 0;
}

// Spends the items and extends the immunity from its present end, not from now. With 100 seconds
// left, two items of 3600 seconds each give 7300 seconds. Every refusal comes before the first
// change to the bag or the immunity.
void useImmunityItem(Call& call, Answer& answer, const gamedata::Item& item)
{
    const int32_t quantity = call.int32("quantity");
    if (quantity < 1 || quantity > 9999)
        throw Refusal(400, "INVALID_PAYLOAD");
    CharacterState& me = call.character();
    const int64_t have = me.itemCount(item.templateId);
    // The refusal carries the shortfall: 5 asked and 3 held reports 2 missing.
    if (have < quantity)
        throw Refusal(409, "ITEM_QUANTITY_NOT_ENOUGH").missing("Item", item.templateId, quantity - have);
    // The treasure hunt sends no expected count; the bag does.
    if (call.member("expectedQuantity") && call.int64("expectedQuantity") != have)
        throw Refusal(409, "ITEM_QUANTITY_CHANGED");
    me.removeItem(item.templateId, quantity);
    // Read before the new end is stored, since the sum below adds to the old remainder. An
    // immunity that has run out gives 0, so the new time then starts from now.
    const int64_t left = immuneRemainingSeconds(call.tx(), call.characterId(), call.nowMs());
    const int64_t until = call.nowMs() + (left + item.use->amount * quantity) * 1000;
    // There is one row per character, so a later use overwrites the end, which already includes
    // the old remainder.
    call.tx().exec("INSERT INTO treasure_immunity (character_id, immune_until) VALUES (?1, ?2)"
                   " ON CONFLICT (character_id) DO UPDATE SET immune_until = excluded.immune_until",
                   call.characterId(), until);
    auto& a = answer.reply.GetAllocator();
    answer.reply.AddMember("success", true, a);
    answer.reply.AddMember("usedItems", quantity, a);
    answer.reply.AddMember("immuneRemainingSeconds", left + item.use->amount * quantity, a);
    call.addCharacter(answer.reply);
}

// Walks all items of the data set for the fragments that compose into this treasure. The pointers
// refer into the data set and stay valid only as long as it does; an unknown treasure gives an
// empty list.
std::vector<const gamedata::Item*> fragmentsOf(const gamedata::GameData& data, int32_t treasureTemplateId)
{
    std::vector<const gamedata::Item*> fragments;
    for (const auto& [id, item] : data.items) {
        if (item.itemType == kTreasureFragmentType && item.composesInto == treasureTemplateId)
            fragments.push_back(&item);
    }
    return fragments;
}

// Sums over the rows because one template may lie in several of them. SUM over no rows is NULL in
// SQL, so COALESCE turns a fragment not held into 0.
int64_t held(db::Transaction& tx, int64_t characterId, int32_t templateId)
{
    return tx
        .integer("SELECT COALESCE(SUM(quantity), 0) FROM items WHERE character_id = ?1 AND template_id = ?2",
                 characterId, templateId)
        .value_or(0);
}

} // namespace treasure

namespace {

using treasure::held;
using treasure::kTreasureFragmentType;
// Reported to the client as maxSlots in the hunt state; nothing else in the hunt reads it.
constexpr int32_t kMaxSlots = 60;

// The fragments of every treasure, in fragment order.
std::map<int32_t, std::vector<const gamedata::Item*>> fragmentSets(const gamedata::GameData& data)
{
    // Keyed by the treasure a fragment composes into. Each fragment names a single treasure, so it
    // appears in one set only.
    std::map<int32_t, std::vector<const gamedata::Item*>> sets;
    for (const auto& [id, item] : data.items) {
        if (item.itemType == kTreasureFragmentType)
            sets[item.composesInto].push_back(&item);
    }
    return sets;
}

// The sets the hunt shows: a treasure that exists, of 3 to 6 fragments.
std::map<int32_t, std::vector<const gamedata::Item*>> huntSets(const gamedata::GameData& data)
{
    // Filters the full sets. composeTreasure looks in the unfiltered ones, so a treasure with 2
    // fragments is not shown here but is not refused there for its size.
    auto sets = fragmentSets(data);
    for (auto it = sets.begin(); it != sets.end();) {
        const bool shown = data.item(it->first) != nullptr && it->second.size() >= 3 && it->second.size() <= 6;
        // Erasing invalidates the iterator, so the loop goes on from the one that erase returns.
        it = shown ? std::next(it) : sets.erase(it);
    }
    return sets;
}

// What the hunt reads of a character's sets and fragments, in two queries instead of some per set.
struct HuntHoldings {
    // Treasures recorded as composed at least once; this is what keeps a set open after its last
    // fragment is spent.
    std::set<int32_t> opened;
    // Quantity by template id, summed over all stacks. It covers every item held and not just
    // fragments, so the immunity item is read from it too.
    std::map<int32_t, int64_t> held;

    // A template that is not in the map is not held and counts as 0.
    int64_t heldOf(int32_t templateId) const
    {
        auto found = held.find(templateId);
        return found == held.end() ? 0 : found->second;
    }
    // A set is open once composed, or while any of its fragments is held.
    bool setOpened(int32_t treasureId, const std::vector<const gamedata::Item*>& fragments) const
    {
        if (opened.count(treasureId) > 0)
            return true;
        for (const gamedata::Item* fragment : fragments) {
            if (heldOf(fragment->templateId) > 0)
                return true;
        }
        return false;
    }
};

// Takes a snapshot of the character's holdings in this transaction. It does not follow later
// changes, so it has to be read anew after items are added or removed.
HuntHoldings huntHoldingsOf(db::Transaction& tx, int64_t characterId)
{
    HuntHoldings out;
    auto opened = tx.query("SELECT treasure_id FROM treasure_sets_opened WHERE character_id = ?1", characterId);
    while (opened.next())
        out.opened.insert(static_cast<int32_t>(opened.integer(0)));
    auto held = tx.query("SELECT template_id, SUM(quantity) FROM items WHERE character_id = ?1 GROUP BY template_id",
                         characterId);
    while (held.next())
        out.held[static_cast<int32_t>(held.integer(0))] = held.integer(1);
    return out;
}

// Applies the same open rule as the hunt state to a single set, so a treasure that the state lists
// as open is not refused as locked on composing.
bool setOpened(db::Transaction& tx, int64_t characterId, int32_t treasureId,
               const std::vector<const gamedata::Item*>& fragments)
{
    return huntHoldingsOf(tx, characterId).setOpened(treasureId, fragments);
}

// After the inventories and the hunt state: every fragment of an opened set gets a row of its own in
// the fragment bag. The hunt state's artifacts are the opened sets, each with its fragments in order.
void completeFragmentBag(ProfileContext& c, JsonValue& out, JsonAllocator& a)
{
    // Works on the whole profile and needs both the inventories and the hunt state in place. If
    // either is absent or of another shape, the profile is left as it is.
    if (!out.IsObject() || !out.HasMember("inventories") || !out["inventories"].IsArray() ||
        !out.HasMember("treasureHuntState") || !out["treasureHuntState"].IsObject() ||
        !out["treasureHuntState"].HasMember("artifacts") || !out["treasureHuntState"]["artifacts"].IsArray())
        return;
    // This is a view into the profile and not a copy. The loop below adds rows to the bag only, so
    // the artifacts it walks stay unchanged.
    const auto artifacts = out["treasureHuntState"]["artifacts"].GetArray();
    for (auto& bag : out["inventories"].GetArray()) {
        if (!bag.IsObject() || !bag.HasMember("type") || !bag["type"].IsString() ||
            std::string(bag["type"].GetString()) != "treasurefragment" || !bag.HasMember("items") ||
            !bag["items"].IsArray())
            continue;
        // The fragments the bag already shows with their real quantity. Without this set, a held
        // fragment of an opened set would get a second row with 0. New rows need not be added to
        // it, as a fragment belongs to one treasure.
        std::set<int32_t> listed;
        for (const auto& item : bag["items"].GetArray()) {
            if (item.IsObject() && item.HasMember("templateId") && item["templateId"].IsInt())
                listed.insert(item["templateId"].GetInt());
        }
        for (const auto& artifact : artifacts) {
            if (!artifact.IsObject() || !artifact.HasMember("fragments") || !artifact["fragments"].IsArray())
                continue;
            for (const auto& shown : artifact["fragments"].GetArray()) {
                if (!shown.IsObject() || !shown.HasMember("templateId") || !shown["templateId"].IsInt())
                    continue;
                const gamedata::Item* fragment = c.data.item(shown["templateId"].GetInt());
                if (fragment == nullptr || listed.count(fragment->templateId) > 0)
                    continue;
                // Id and quantity are 0 because no stored item stands behind this row. The
                // remaining fields come from the template, so the client can draw the fragment
                // like a held one.
                JsonValue row(rapidjson::kObjectType);
                row.AddMember("id", 0, a);
                row.AddMember("templateId", fragment->templateId, a);
                row.AddMember("type", fragment->itemType, a);
                row.AddMember("petId", 0, a);
                row.AddMember("quantity", 0, a);
                row.AddMember("maxStackQuantity", fragment->maxStack, a);
                row.AddMember("isCongDon", fragment->stackable, a);
                row.AddMember("rankId", fragment->rankId, a);
                row.AddMember("rank", JsonValue(c.data.rankLetter(fragment->rankId).c_str(), a), a);
                row.AddMember("iconId", fragment->iconId, a);
                row.AddMember("name", JsonValue(fragment->name.c_str(), a), a);
                row.AddMember("detail", JsonValue(fragment->detail.c_str(), a), a);
                row.AddMember("sellPrice", fragment->sellPrice, a);
                row.AddMember("level", 0, a);
                bag["items"].PushBack(row, a);
            }
        }
    }
}

// Reads the holdings once and writes every set from that snapshot. Sets that are not open are left
// out altogether, so the artifacts list is also what completeFragmentBag goes by.
void writeHuntState(ProfileContext& c, JsonValue& out, JsonAllocator& a)
{
    out.SetObject();
    out.AddMember("maxSlots", kMaxSlots, a);
    out.AddMember("immuneRemainingSeconds", treasure::immuneRemainingSeconds(c.tx, c.characterId, c.nowMs), a);
    const HuntHoldings holdings = huntHoldingsOf(c.tx, c.characterId);
    out.AddMember("immunityItemQuantity", holdings.heldOf(1009), a);
    JsonValue artifacts(rapidjson::kArrayType);
    for (const auto& [treasureId, fragments] : huntSets(c.data)) {
        // Not null here, as huntSets has dropped the sets whose treasure is not in the data.
        const gamedata::Item* treasure = c.data.item(treasureId);
        if (!holdings.setOpened(treasureId, fragments))
            continue;
        JsonValue artifact(rapidjson::kObjectType);
        artifact.AddMember("templateId", treasureId, a);
        artifact.AddMember("equipSlot", treasure->equipSlot, a);
        artifact.AddMember("name", JsonValue(treasure->name.c_str(), a), a);
        artifact.AddMember("rankId", treasure->rankId, a);
        artifact.AddMember("rank", JsonValue(c.data.rankLetter(treasure->rankId).c_str(), a), a);
        JsonValue list(rapidjson::kArrayType);
        for (const gamedata::Item* fragment : fragments) {
            JsonValue f(rapidjson::kObjectType);
            f.AddMember("templateId", fragment->templateId, a);
            // Shown as 999 at most, so 1500 held reads as 999. composeTreasure compares the
            // client's number with the same cap; changing it in one place only would refuse every
            // character who holds more.
            f.AddMember("quantity",
                        static_cast<int32_t>(std::min<int64_t>(999, holdings.heldOf(fragment->templateId))),
                        a);
            f.AddMember("name", JsonValue(fragment->name.c_str(), a), a);
            list.PushBack(f, a);
        }
        artifact.AddMember("fragments", list, a);
        artifacts.PushBack(artifact, a);
    }
    out.AddMember("artifacts", artifacts, a);
}

// Builds the state from the current transaction, so a call made after a composition already shows
// the spent fragments.
void addState(Call& call, Answer& answer)
{
    ProfileContext context{call.tx(), call.data(), call.characterId(), call.nowMs()};
    JsonValue state;
    writeHuntState(context, state, answer.reply.GetAllocator());
    answer.reply.AddMember("state", state, answer.reply.GetAllocator());
}

void huntState(Call& call, Answer& answer) { addState(call, answer); }

// Checks that the treasure can be composed, that its set is open, that the client's view is
// current and that the fragments suffice, in this order. Nothing is removed until all of this
// holds.
void composeTreasure(Call& call, Answer& answer)
{
    const int32_t treasureId = call.int32("treasureTemplateId");
    const auto sets = fragmentSets(call.data());
    const auto set = sets.find(treasureId);
    if (set == sets.end() || call.data().item(treasureId) == nullptr)
        throw Refusal(404, "TREASURE_FRAGMENT_COMPOSE_UNSUPPORTED");
    if (!setOpened(call.tx(), call.characterId(), treasureId, set->second))
        throw Refusal(409, "TREASURE_SET_LOCKED");
    // The client states the fragments as it saw them; a change since then is refused.
    const JsonValue* expected = call.member("expectedFragments");
    if (expected == nullptr || !expected->IsArray())
        throw Refusal(400, "INVALID_PAYLOAD");
    // A template listed twice keeps its last quantity. Entries for templates outside the set are
    // ignored, since only the set's own fragments are looked up below.
    std::map<int32_t, int64_t> seen;
    for (const auto& entry : expected->GetArray()) {
        if (!entry.IsObject() || !entry.HasMember("templateId") || !entry["templateId"].IsInt() ||
            !entry.HasMember("quantity") || !entry["quantity"].IsInt())
            throw Refusal(400, "INVALID_PAYLOAD");
        seen[entry["templateId"].GetInt()] = entry["quantity"].GetInt();
    }
    // The whole set is checked before the first removal, so a shortage in the last fragment leaves
    // the earlier ones untouched.
    for (const gamedata::Item* fragment : set->second) {
        const int64_t have = held(call.tx(), call.characterId(), fragment->templateId);
        const auto it = seen.find(fragment->templateId);
        // A fragment of the set that the client left out is refused too, even when none is held;
        // it must be stated as 0. With 1200 held, the expected number is the capped 999.
        if (it == seen.end() || it->second != std::min<int64_t>(999, have))
            throw Refusal(409, "TREASURE_FRAGMENT_STATE_CHANGED");
        // Uses the real quantity and not the capped one, and each fragment has its own need: 3
        // held of 5 needed is refused.
        if (have < fragment->composeQuantity)
            throw Refusal(409, "INSUFFICIENT_TREASURE_FRAGMENTS");
    }
    for (const gamedata::Item* fragment : set->second)
        call.character().removeItem(fragment->templateId, fragment->composeQuantity);
    call.character().addItem(treasureId, 1);
    // The set stays open with every fragment spent.
    call.tx().exec("INSERT OR IGNORE INTO treasure_sets_opened (character_id, treasure_id) VALUES (?1, ?2)",
                   call.characterId(), treasureId);
    answer.reply.AddMember("success", true, answer.reply.GetAllocator());
    answer.reply.AddMember("treasureTemplateId", treasureId, answer.reply.GetAllocator());
    // Written after the removals and the opened-set row, so the reply carries the new quantities
    // and the set still listed as open.
    addState(call, answer);
    call.addCharacter(answer.reply);
}

} // namespace

// Sets up the two tables, the two profile sections and the two addresses of the hunt. The
// opened-sets table has the pair of character and treasure as its key, which is what lets a
// repeated composition be ignored there.
void registerTreasureHuntArea(Registry& registry)
{
    registry.migration("treasure-hunt.1-immunity", [](db::Transaction& tx) {
        tx.script("CREATE TABLE treasure_immunity ("
                  " character_id INTEGER PRIMARY KEY REFERENCES characters(id),"
                  " immune_until INTEGER NOT NULL)");
    });
    registry.migration("treasure-hunt.2-opened-sets", [](db::Transaction& tx) {
        tx.script("CREATE TABLE treasure_sets_opened ("
                  " character_id INTEGER NOT NULL REFERENCES characters(id),"
                  " treasure_id INTEGER NOT NULL,"
                  " PRIMARY KEY (character_id, treasure_id))");
    });
    // The hunt state is registered ahead of the bag section, which reads its artifacts.
    registry.profileSection("treasureHuntState", writeHuntState);
    registry.profileSection("#treasureFragmentBag", completeFragmentBag);
    registry.address({"treasure-hunt.state", Access::Character, Mode::Read, huntState});
    registry.address({"treasure-fragment.compose", Access::Character, Mode::Write, composeTreasure});
}

} // namespace qarn::server
