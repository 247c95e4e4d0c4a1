/*
 * Turns stored pet and item rows plus the data set's growth rules into stats, costs and the growth
 * parts of the client's JSON. Rows are read into PetRow and ItemRow, bareStats and pieceStats
 * derive numbers from them, and petStats adds the two together. Stats are worked out again on each
 * call and not stored, so a preview is the same calculation on a changed copy of the row or at a
 * higher level. Growth paths are step lists in which level n sits at index n - 1, with level 0
 * meaning no step taken; percentAt, nextStep and shownStep all rest on that. Rows change in pay
 * and addPetExp, inside the caller's transaction.
 */
#include "game/Growth.h"

#include "game/Character.h"
#include "handlers/JsonOut.h"

#include <algorithm>
#include <map>

namespace qarn::server::growth {
namespace {

using gamedata::GameData;
using gamedata::GrowthStep;
using gamedata::Item;
using gamedata::Stats;
using rapidjson::StringRef;

using Obj = qarn::server::JsonOut;

// Raises each stat by a whole percent of itself, and integer division drops the fraction: 105 at
// 10 percent gains 10 and becomes 115. Because each call rounds, two calls in a row can differ
// from one call with a combined percent, so the order and number of calls matter.
Stats scaled(Stats s, int64_t percent)
{
    s.hp += s.hp * percent / 100;
    s.attack += s.attack * percent / 100;
    s.physicalDefense += s.physicalDefense * percent / 100;
    s.magicDefense += s.magicDefense * percent / 100;
    s.speed += s.speed * percent / 100;
    return s;
}

// Adds o to s the given number of times without rounding. It serves per-level growth (times =
// levels gained) and plain sums (times = 1).
Stats added(Stats s, const Stats& o, int64_t times)
{
    s.hp += o.hp * times;
    s.attack += o.attack * times;
    s.physicalDefense += o.physicalDefense * times;
    s.magicDefense += o.magicDefense * times;
    s.speed += o.speed * times;
    return s;
}

// Accepts two spellings for each stat, as steps and fates carry the stat as text. The pointer
// leads into the caller's s, so it lives no longer than s; an unknown name gives null, which
// callers must check.
int64_t* statByName(Stats& s, const std::string& name)
{
    if (name == "hp" || name == "HP")
        return &s.hp;
    if (name == "attack" || name == "Cong")
        return &s.attack;
    if (name == "physicalDefense" || name == "VatThu")
        return &s.physicalDefense;
    if (name == "magicDefense" || name == "MaThu")
        return &s.magicDefense;
    if (name == "speed" || name == "TocDo")
        return &s.speed;
    return nullptr;
}

// The same for the numeric stat ids that gems carry; an id outside the five gives null and the gem
// then adds nothing.
int64_t* statById(Stats& s, int32_t stat)
{
    switch (stat) {
    case gamedata::kHp: return &s.hp;
    case gamedata::kAttack: return &s.attack;
    case gamedata::kPhysicalDefense: return &s.physicalDefense;
    case gamedata::kMagicDefense: return &s.magicDefense;
    case gamedata::kSpeed: return &s.speed;
    default: return nullptr;
    }
}

// Levels count from 1, so level 3 reads steps[2]. Level 0 gives 0 percent, and so does a level
// past the end of the list: it does not fall back to the last step.
int32_t percentAt(const std::vector<GrowthStep>& steps, int32_t level)
{
    return level > 0 && level <= static_cast<int32_t>(steps.size()) ? steps[static_cast<size_t>(level - 1)].percent : 0;
}

// Each half is rounded down by itself: hp 101 and attack 5 give 50 + 7 = 57 before the other stats
// are added.
int64_t powerOfStats(const Stats& s)
{
    return s.hp / 2 + s.attack * 3 / 2 + s.physicalDefense + s.magicDefense + s.speed;
}

JsonValue statsObject(const Stats& s, JsonAllocator& a)
{
    JsonValue out;
    Obj(out, a)
        .i("hp", s.hp)
        .i("attack", s.attack)
        .i("physicalDefense", s.physicalDefense)
        .i("magicDefense", s.magicDefense)
        .i("speed", s.speed)
        .i("power", powerOfStats(s));
    return out;
}

// A cost whose template the data set lacks is still listed with its id and quantity, but with type
// and rank 0 and an empty name.
JsonValue costItems(const GameData& data, const std::vector<gamedata::ItemCost>& costs, JsonAllocator& a)
{
    JsonValue out(rapidjson::kArrayType);
    for (const gamedata::ItemCost& cost : costs) {
        const Item* item = data.item(cost.templateId);
        JsonValue entry;
        Obj(entry, a)
            .i("itemTemplateId", cost.templateId)
            .i("itemType", item ? item->itemType : 0)
            .t("name", item ? item->name : std::string())
            .i("quantity", cost.quantity)
            .i("rankId", item ? item->rankId : 0);
        out.PushBack(entry, a);
    }
    return out;
}

// The step a pet would take next on a path, or the last one it took when at the top.
const GrowthStep* shownStep(const std::vector<GrowthStep>& steps, int32_t current, int32_t rankId)
{
    // nextStep also gives null when the pet's rank closes the rest of the path, so "top" here can
    // lie below the end of the list. A pet at level 5 then gets steps[4], the step it took last;
    // at level 0 with nothing open the result is null.
    if (const GrowthStep* next = nextStep(steps, current, rankId))
        return next;
    return current > 0 && current <= static_cast<int32_t>(steps.size()) ? &steps[static_cast<size_t>(current - 1)]
                                                                        : nullptr;
}

// Without a step it writes zeros and an empty list, so the same keys are present at the top of a
// path.
void writeRequirements(Obj& o, const GameData& data, const GrowthStep* step)
{
    o.i("requiredPetLevel", step ? step->requiredPetLevel : 0);
    o.i("coins", step ? step->coins : 0);
    o.m("items", step ? costItems(data, step->items, o.allocator()) : JsonValue(rapidjson::kArrayType));
}

JsonValue percentObject(int32_t percent, JsonAllocator& a)
{
    JsonValue out;
    Obj(out, a)
        .d("hp", percent)
        .d("attack", percent)
        .d("physicalDefense", percent)
        .d("magicDefense", percent)
        .d("speed", percent);
    return out;
}

} // namespace

// Does not check who owns the pet; for an id sent by a client use ownedPet. The casts and indexes
// follow the column order of the SELECT, so change both together.
std::optional<PetRow> readPet(db::Transaction& tx, int64_t petId)
{
    auto row = tx.query("SELECT id, character_id, template_id, level, exp, ascension_level, star_level,"
                        " breakthrough_level, title_level FROM pets WHERE id = ?1",
                        petId);
    if (!row.next())
        return std::nullopt;
    PetRow p;
    p.id = row.integer(0);
    p.characterId = row.integer(1);
    p.templateId = static_cast<int32_t>(row.integer(2));
    p.level = static_cast<int32_t>(row.integer(3));
    p.exp = row.integer(4);
    p.ascension = static_cast<int32_t>(row.integer(5));
    p.star = static_cast<int32_t>(row.integer(6));
    p.breakthrough = static_cast<int32_t>(row.integer(7));
    p.title = static_cast<int32_t>(row.integer(8));
    return p;
}

namespace {

// The columns of every item query below, in the order itemRowOf reads them.
#define QARN_ITEM_COLUMNS                                                                                              \
    "id, character_id, template_id, quantity, pet_id, level, level_exp, enchant_level, enchant_exp, enchant_activated"

// The statement must already stand on a row.
ItemRow itemRowOf(const db::Statement& row)
{
    ItemRow r;
    r.id = row.integer(0);
    r.characterId = row.integer(1);
    r.templateId = static_cast<int32_t>(row.integer(2));
    r.quantity = row.integer(3);
    // Pieces that no pet wears hold NULL, which becomes 0 here, so petId 0 means not worn.
    r.petId = row.isNull(4) ? 0 : row.integer(4);
    r.level = static_cast<int32_t>(row.integer(5));
    r.levelExp = row.integer(6);
    r.enchantLevel = static_cast<int32_t>(row.integer(7));
    r.enchantExp = row.integer(8);
    r.activated = row.integer(9) != 0;
    return r;
}

std::vector<ItemRow> itemRows(db::Statement rows)
{
    std::vector<ItemRow> out;
    while (rows.next())
        out.push_back(itemRowOf(rows));
    return out;
}

} // namespace

// Like readPet, it does not check the owner; ownedItem does.
std::optional<ItemRow> readItem(db::Transaction& tx, int64_t itemId)
{
    auto row = tx.query("SELECT " QARN_ITEM_COLUMNS " FROM items WHERE id = ?1", itemId);
    if (!row.next())
        return std::nullopt;
    return itemRowOf(row);
}

std::vector<ItemRow> itemsOf(db::Transaction& tx, int64_t characterId)
{
    return itemRows(
        tx.query("SELECT " QARN_ITEM_COLUMNS " FROM items WHERE character_id = ?1 ORDER BY id", characterId));
}

// Unworn pieces hold NULL, which equals nothing in SQL, so asking for pet 0 finds no rows rather
// than the whole bag.
std::vector<ItemRow> itemsWornBy(db::Transaction& tx, int64_t petId)
{
    return itemRows(tx.query("SELECT " QARN_ITEM_COLUMNS " FROM items WHERE pet_id = ?1 ORDER BY id", petId));
}

std::vector<int32_t> activeFates(db::Transaction& tx, int64_t petId)
{
    std::vector<int32_t> ids;
    auto rows = tx.query("SELECT fate_id FROM pet_fates WHERE pet_id = ?1 ORDER BY fate_id", petId);
    while (rows.next())
        ids.push_back(static_cast<int32_t>(rows.integer(0)));
    return ids;
}

// Pairs of socket index and gem template id. An empty socket has no pair, so a position in the
// list is not a socket index.
std::vector<std::pair<int32_t, int32_t>> socketedGems(db::Transaction& tx, int64_t itemId)
{
    std::vector<std::pair<int32_t, int32_t>> gems;
    auto rows = tx.query("SELECT socket_index, gem_template_id FROM item_gems WHERE item_id = ?1 ORDER BY socket_index",
                         itemId);
    while (rows.next())
        gems.emplace_back(static_cast<int32_t>(rows.integer(0)), static_cast<int32_t>(rows.integer(1)));
    return gems;
}

// A missing pet, another character's pet and a pet whose template the data set lacks all get the
// same 404, so the answer does not tell them apart. After it returns, the pet's template is known
// to exist.
PetRow ownedPet(Call& call, int64_t petId)
{
    const auto pet = readPet(call.tx(), petId);
    if (!pet || pet->characterId != call.characterId() || !call.data().pet(pet->templateId))
        throw Refusal(404, "PET_NOT_FOUND");
    return *pet;
}

ItemRow ownedItem(Call& call, int64_t itemId)
{
    const auto item = readItem(call.tx(), itemId);
    if (!item || item->characterId != call.characterId() || !call.data().item(item->templateId))
        throw Refusal(404, "ITEM_NOT_FOUND");
    return *item;
}

// Only looks and takes nothing. The refusal lists everything that is missing at once, coins and
// items; when both fall short, its code is the one for coins.
std::optional<Refusal> shortfall(Call& call, int64_t coins, const std::vector<gamedata::ItemCost>& items)
{
    CharacterState& me = call.character();
    const int64_t haveCoins = me.balance(Currency::Coins);
    // Costs are summed per template first. Two lines of 3 and 4 with 5 in the bag need 7 and miss
    // 2; checked line by line, both would seem affordable.
    std::map<int32_t, int64_t> need;
    for (const gamedata::ItemCost& cost : items)
        need[cost.templateId] += cost.quantity;
    std::vector<std::pair<int32_t, int64_t>> missingItems;
    for (const auto& [templateId, quantity] : need) {
        const int64_t have = me.itemCount(templateId);
        if (have < quantity)
            missingItems.emplace_back(templateId, quantity - have);
    }
    if (haveCoins >= coins && missingItems.empty())
        return std::nullopt;
    Refusal refusal(409, haveCoins < coins ? "INSUFFICIENT_COINS" : "INSUFFICIENT_ITEMS");
    if (haveCoins < coins)
        refusal.missing("Coin", 0, coins - haveCoins);
    for (const auto& [templateId, quantity] : missingItems)
        refusal.missing("Item", templateId, quantity);
    return refusal;
}

// Checks the whole price before taking anything, so a refusal leaves coins and items as they were.
// Taking items line by line is fine even when a template repeats, since shortfall compared the bag
// with the sum.
void pay(Call& call, int64_t coins, const std::vector<gamedata::ItemCost>& items)
{
    if (auto refusal = shortfall(call, coins, items))
        throw *refusal;
    CharacterState& me = call.character();
    if (coins > 0)
        me.spend(Currency::Coins, coins);
    for (const gamedata::ItemCost& cost : items)
        me.removeItem(cost.templateId, cost.quantity);
}

// Experience needed to leave a level: 50 at level 1, 75 at level 2, 275 at level 10.
int64_t petExpForLevel(int32_t level) { return 50 + static_cast<int64_t>(level - 1) * 25; }

// All experience put into a pet: what it holds within its level plus the need of each level below.
// Level 3 with 10 gives 10 + 50 + 75 = 135.
int64_t petExpTotal(int32_t level, int64_t exp)
{
    int64_t total = exp;
    for (int32_t l = 1; l < level; ++l)
        total += petExpForLevel(l);
    return total;
}

// Changes the caller's pet as well as the row, so the caller can go on with the new level. A level
// 1 pet with 40 that gains 100 has 140: 50 goes to level 2, 75 to level 3, and 15 remain.
void addPetExp(db::Transaction& tx, const gamedata::GameData& data, PetRow& pet, int64_t exp)
{
    const int32_t top = data.growth.petMaxLevel;
    int64_t total = pet.exp + exp;
    while (pet.level < top && total >= petExpForLevel(pet.level)) {
        total -= petExpForLevel(pet.level);
        ++pet.level;
    }
    // At the top level nothing uses experience up, so it is held at that level's need and the rest
    // is dropped.
    if (pet.level >= top)
        total = std::min(total, petExpForLevel(top));
    pet.exp = total;
    tx.exec("UPDATE pets SET level = ?2, exp = ?3 WHERE id = ?1", pet.id, pet.level, pet.exp);
}

// The highest level the rank may reach, or 0 when not even the first step is open. The walk ends
// at the first step that asks for more, so steps must be sorted by level with minRankId not
// falling: minimum ranks 1, 1, 3 give a rank 2 pet level 2.
int32_t maxLevelFor(const std::vector<GrowthStep>& steps, int32_t rankId)
{
    int32_t top = 0;
    for (const GrowthStep& step : steps) {
        if (step.minRankId > rankId)
            break;
        top = step.level;
    }
    return top;
}

const GrowthStep* nextStep(const std::vector<GrowthStep>& steps, int32_t current, int32_t rankId)
{
    if (current < 0 || current >= maxLevelFor(steps, rankId))
        return nullptr;
    // The step to level current + 1 sits at index current: from level 2 it is steps[2]. The check
    // above keeps the index inside the list as long as the levels run 1, 2, 3 without gaps.
    return &steps[static_cast<size_t>(current)];
}

// Stats of the pet without its worn pieces. With 100 hp, 10 per level and ascension 20 percent, a
// level counts 12, so level 11 has 220; stars at 10 percent make 242, and a title at 5 percent
// adds 12 for 254. The order is part of the result, since every stage rounds and builds on the one
// before.
Stats bareStats(const GameData& data, const gamedata::PetTemplate& pet, const PetRow& row,
                const std::vector<int32_t>& fates)
{
    const gamedata::Growth& g = data.growth;
    // Ascension makes every level count for more; stars and titles raise the whole.
    const Stats perLevel = scaled(pet.growth, percentAt(g.ascension, row.ascension));
    // Template stats are those of level 1, so growth counts the levels above it.
    Stats s = added(pet.stats, perLevel, std::max(0, row.level - 1));
    s = scaled(s, percentAt(g.stars, row.star));
    s = scaled(s, percentAt(g.titles, row.title));
    // Each breakthrough level taken adds its own flat bonus. Coming after stars and titles, the
    // bonuses are not raised by those percents; levels past the table add nothing.
    for (int32_t level = 1; level <= row.breakthrough && level <= static_cast<int32_t>(g.breakthrough.size());
         ++level) {
        const GrowthStep& step = g.breakthrough[static_cast<size_t>(level - 1)];
        if (int64_t* stat = statByName(s, step.stat))
            *stat += step.statBonus;
    }
    // Fates all take their percent from this snapshot, so they add up instead of compounding and
    // their order does not matter: two fates of 10 percent on 200 give 240, not 242.
    const Stats before = s;
    for (int32_t fateId : fates) {
        const gamedata::Fate* fate = g.fate(fateId);
        if (!fate)
            continue;
        Stats copy = before;
        int64_t* target = statByName(s, fate->stat);
        const int64_t* base = statByName(copy, fate->stat);
        if (target && base)
            *target += *base * fate->valuePercent / 100;
    }
    return s;
}

// Stats of one piece: levels first, then the enchant percent on that sum, then gems as flat
// points. Base attack 50 with 5 per level is 70 at level 5; two enchant levels of 10 percent make
// 84, and a gem of 30 makes 114.
Stats pieceStats(const GameData& data, const Item& item, int32_t level, int32_t enchantLevel,
                 const std::vector<std::pair<int32_t, int32_t>>& gems)
{
    Stats s = added(item.baseStats, item.statsPerLevel, std::max(0, level - 1));
    // Item type 6 keeps its training level in enchantLevel, so the same column is read with the
    // training rules for it and the enchant rules for other types.
    const int32_t perLevel =
        item.itemType == 6 ? data.growth.treasureTraining.statPercentPerLevel : data.growth.enchant.statPercentPerLevel;
    s = scaled(s, static_cast<int64_t>(perLevel) * enchantLevel);
    for (const auto& [socket, gemId] : gems) {
        (void)socket;
        const Item* gem = data.item(gemId);
        if (!gem)
            continue;
        if (int64_t* stat = statById(s, gem->gemStat))
            *stat += gem->gemValue;
    }
    return s;
}

// Reads everything from the rows by id. A missing pet or template gives default Stats rather than
// a refusal.
Stats petStats(db::Transaction& tx, const GameData& data, int64_t petId)
{
    const auto pet = readPet(tx, petId);
    const gamedata::PetTemplate* t = pet ? data.pet(pet->templateId) : nullptr;
    if (!t)
        return {};
    return petStats(tx, data, *pet, *t, activeFates(tx, petId), itemsWornBy(tx, petId));
}

// For callers that already hold the fates and worn pieces; the transaction is still needed, as the
// gems are read with one query per piece. Pieces are added after bareStats, so stars, titles and
// fates do not raise them.
Stats petStats(db::Transaction& tx, const GameData& data, const PetRow& pet, const gamedata::PetTemplate& t,
               const std::vector<int32_t>& fates, const std::vector<ItemRow>& worn)
{
    Stats s = bareStats(data, t, pet, fates);
    for (const ItemRow& piece : worn) {
        if (const Item* item = data.item(piece.templateId))
            s = added(s, pieceStats(data, *item, piece.level, piece.enchantLevel, socketedGems(tx, piece.id)), 1);
    }
    return s;
}

// Experience to go from this enchant level to the next. Levels start at 0, hence the + 1: at 100
// per level, level 2 needs 300.
int64_t enchantExpMax(const GameData& data, const Item& item, int32_t enchantLevel)
{
    const int64_t perLevel =
        item.itemType == 6 ? data.growth.treasureTraining.expPerLevel : data.growth.enchant.expPerLevel;
    return perLevel * (enchantLevel + 1);
}

// Enhancement uses the item's own level, which starts at 1, so there is no + 1 here as there is in
// enchantExpMax.
int64_t enhanceExpMax(const GameData& data, int32_t level) { return data.growth.treasureEnhance.expPerLevel * level; }

// Worth as material grows with the piece's level, counting at least as level 1. Experience
// gathered within the level does not count.
int64_t treasureMaterialExp(const GameData& data, const ItemRow& row)
{
    return data.growth.treasureEnhance.treasureExp * std::max(1, row.level);
}

std::string treasureEnhancementOptions(const Item& item, int32_t level)
{
    std::string out;
    for (const gamedata::PercentOption& option : item.percentOptions) {
        // Each level adds a tenth of the base: 250 basis points at level 3 are 250 * 13 / 10 =
        // 325, shown as 3.25. Multiplying before dividing keeps the fraction until the end.
        const int64_t points = static_cast<int64_t>(option.basisPoints) * (10 + std::max(0, level)) / 10;
        std::string text = std::to_string(points / 100);
        const int64_t cents = points % 100;
        // Trailing zeros are cut and a leading one kept: 300 gives "3", 320 gives "3.2", 305 gives
        // "3.05".
        if (cents != 0)
            text += "." + std::string(cents < 10 ? "0" : "") + std::to_string(cents % 10 == 0 ? cents / 10 : cents);
        out += (out.empty() ? "" : ";") + std::to_string(option.stat) + "," + text;
    }
    return out;
}

bool enchantNeedsActivation(const GameData& data, int32_t enchantLevel)
{
    const auto& levels = data.growth.enchant.activationLevels;
    return std::find(levels.begin(), levels.end(), enchantLevel) != levels.end();
}

std::string statLines(const Stats& s)
{
    // The names and the values below must stay in the same order, as they are paired by index.
    // Stats at 0 get no line, so all zeros give an empty text.
    static const char* const kNames[] = {"HP", "Tấn công", "Phòng thủ vật lý", "Phòng thủ phép", "Tốc độ"};
    const int64_t values[] = {s.hp, s.attack, s.physicalDefense, s.magicDefense, s.speed};
    std::string out;
    for (int i = 0; i < 5; ++i) {
        if (values[i] != 0)
            out += (out.empty() ? "" : "\n") + std::string(kNames[i]) + ": " + std::to_string(values[i]);
    }
    return out;
}

// Writes, for each of the four paths, the next step's price and the stats the pet would have after
// it. When a path has no next step, the "next" values repeat the current ones.
void writePetInfoGrowth(ProfileContext& c, const PetRow& pet, const gamedata::PetTemplate& t,
                        const std::vector<int32_t>& fates, JsonValue& info, JsonAllocator& a)
{
    const gamedata::Growth& g = c.data.growth;
    Obj o(info, a);

    // powerBonus is measured against the template's own growth, not against the ascension level
    // before, so it is 0 for a pet that has not ascended.
    auto growthObject = [&](int32_t ascension) {
        const Stats perLevel = scaled(t.growth, percentAt(g.ascension, ascension));
        JsonValue out;
        Obj(out, a)
            .d("hp", static_cast<double>(perLevel.hp))
            .d("attack", static_cast<double>(perLevel.attack))
            .d("physicalDefense", static_cast<double>(perLevel.physicalDefense))
            .d("magicDefense", static_cast<double>(perLevel.magicDefense))
            .d("speed", static_cast<double>(perLevel.speed))
            .i("powerBonus", powerOfStats(perLevel) - powerOfStats(t.growth));
        return out;
    };
    // Runs bareStats on a copy of the row with one path moved on, so the pet itself stays
    // unchanged. Worn pieces are not part of these numbers, but active fates are.
    auto statsWith = [&](auto change) {
        PetRow next = pet;
        change(next);
        return statsObject(bareStats(c.data, t, next, fates), a);
    };

    // A step that needs a title the pet lacks is shown as the top: the title comes first.
    const auto shownAsTop = [&](const GrowthStep* step) { return !step || step->requiredTitleLevel > pet.title; };
    const GrowthStep* ascension = nextStep(g.ascension, pet.ascension, t.rankId);
    o.m("ascensionStats", growthObject(pet.ascension));
    o.m("nextAscensionStats", growthObject(ascension ? ascension->level : pet.ascension));
    {
        JsonValue up;
        Obj u(up, a);
        // The requirements come from the real step even when a missing title makes the path show
        // as the top.
        u.b("isMaxLevel", shownAsTop(ascension));
        writeRequirements(u, c.data, ascension);
        o.m("ascensionUpgrade", std::move(up));
    }

    const GrowthStep* star = nextStep(g.stars, pet.star, t.rankId);
    {
        JsonValue up;
        Obj u(up, a);
        u.b("isMaxLevel", shownAsTop(star));
        writeRequirements(u, c.data, star);
        u.i("duplicatePetQuantity", star ? star->duplicatePets : 0);
        u.i("duplicatePetRequiredLevel", star ? star->duplicatePetLevel : 0);
        o.m("starUpgrade", std::move(up));
    }
    o.m("nextStarStats", statsWith([&](PetRow& p) { p.star = star ? star->level : p.star; }));

    const GrowthStep* breakthrough = nextStep(g.breakthrough, pet.breakthrough, t.rankId);
    // breakthrough is null at the top, where prices must be empty; shownBreakthrough then still
    // names the stat and bonus of the last step taken.
    const GrowthStep* shownBreakthrough = shownStep(g.breakthrough, pet.breakthrough, t.rankId);
    {
        JsonValue up;
        Obj u(up, a);
        u.b("isMaxLevel", breakthrough == nullptr);
        // Lets the client tell a pet whose rank never opens this path from one that has finished
        // it, since isMaxLevel is true for both.
        u.b("rankEligible", !g.breakthrough.empty() && t.rankId >= g.breakthrough.front().minRankId);
        writeRequirements(u, c.data, breakthrough);
        u.i("requiredAscensionLevel", breakthrough ? breakthrough->requiredAscensionLevel : 0);
        u.i("requiredStarLevel", breakthrough ? breakthrough->requiredStarLevel : 0);
        u.t("stat", shownBreakthrough ? shownBreakthrough->stat : std::string());
        u.i("statBonus", shownBreakthrough ? shownBreakthrough->statBonus : 0);
        o.m("breakthroughUpgrade", std::move(up));
    }
    o.m("nextBreakthroughStats",
        statsWith([&](PetRow& p) { p.breakthrough = breakthrough ? breakthrough->level : p.breakthrough; }));

    const GrowthStep* title = nextStep(g.titles, pet.title, t.rankId);
    const GrowthStep* shownTitle = shownStep(g.titles, pet.title, t.rankId);
    {
        JsonValue up;
        Obj u(up, a);
        u.b("isMaxLevel", title == nullptr);
        u.b("rankEligible", !g.titles.empty() && t.rankId >= g.titles.front().minRankId);
        u.t("titleName", shownTitle ? shownTitle->name : std::string());
        writeRequirements(u, c.data, title);
        u.i("requiredAscensionLevel", title ? title->requiredAscensionLevel : 0);
        u.i("requiredStarLevel", title ? title->requiredStarLevel : 0);
        u.m("currentPercent", percentObject(percentAt(g.titles, pet.title), a));
        u.m("nextPercent", percentObject(percentAt(g.titles, title ? title->level : pet.title), a));
        o.m("titleAscensionUpgrade", std::move(up));
    }
    o.m("nextTitleAscensionStats", statsWith([&](PetRow& p) { p.title = title ? title->level : p.title; }));
}

// Lists every fate of the pet's template, active or not.
void writePetFates(ProfileContext& c, const PetRow& pet, const std::vector<int32_t>& active, JsonValue& out,
                   JsonAllocator& a)
{
    out.SetArray();
    int32_t slot = 0;
    for (const gamedata::Fate* fate : c.data.growth.fatesOf(pet.templateId)) {
        JsonValue entry;
        Obj o(entry, a);
        o.i("id", fate->fateId).t("name", fate->name);
        o.t("bonus", "+" + std::to_string(fate->valuePercent) + "% " + fate->stat);
        o.t("description", fate->description).t("stat", fate->stat).i("valuePercent", fate->valuePercent);
        // Slots count from 1 in the order of fatesOf, inactive fates included, so a fate keeps its
        // slot when others are activated.
        o.i("slot", ++slot).b("active", std::find(active.begin(), active.end(), fate->fateId) != active.end());
        o.i("activationCoinCost", fate->coinCost);
        JsonValue requirements(rapidjson::kArrayType);
        // Kind 2: pets the character has collected; kind 4: pieces the pet wears.
        const auto addRequirement = [&](int32_t type, const std::vector<int32_t>& targetIds) {
            // A fate that asks for nothing of this kind gets no entry, rather than one with empty
            // targets.
            if (targetIds.empty())
                return;
            JsonValue requirement;
            Obj r(requirement, a);
            r.i("type", type);
            JsonValue ids(rapidjson::kArrayType);
            JsonValue targets(rapidjson::kArrayType);
            for (int32_t id : targetIds) {
                ids.PushBack(JsonValue(id), a);
                std::string name, icon, rank;
                int32_t rankId = 0;
                // A target the data set lacks keeps its id, with these left empty and rank 0, so
                // targetIds and targets stay the same length.
                if (type == 2) {
                    if (const gamedata::PetTemplate* target = c.data.pet(id)) {
                        name = target->name;
                        icon = std::to_string(target->petTemplateId);
                        rankId = target->rankId;
                    }
                } else if (const gamedata::Item* target = c.data.item(id)) {
                    name = target->name;
                    icon = std::to_string(target->iconId > 0 ? target->iconId : target->templateId);
                    rankId = target->rankId;
                }
                JsonValue t;
                Obj(t, a)
                    .i("id", id)
                    .t("name", name)
                    .t("source", "")
                    .t("icon", icon)
                    .t("rank", rankId > 0 ? c.data.rankLetter(rankId) : std::string())
                    .i("rankId", rankId);
                targets.PushBack(t, a);
            }
            r.m("targetIds", std::move(ids)).m("targets", std::move(targets));
            requirements.PushBack(requirement, a);
        };
        addRequirement(2, fate->requiredPetTemplateIds);
        addRequirement(4, fate->requiredItemTemplateIds);
        o.m("requirements", std::move(requirements));
        out.PushBack(entry, a);
    }
}

// The fields depend on the item type: 2 and 8 get material values, 1 gets enchanting and sockets,
// 6 gets enhancement and training. Other types get none of these fields.
void writeItemGrowth(ProfileContext& c, const ItemRow& row, const Item& item,
                     const std::vector<std::pair<int32_t, int32_t>>& gems, JsonValue& out, JsonAllocator& a)
{
    const gamedata::Growth& g = c.data.growth;
    Obj o(out, a);
    // Props and equipment fragments feed enchanting by the stack.
    if (item.itemType == 2 || item.itemType == 8) {
        for (const gamedata::MaterialExp& m : g.enchant.materials) {
            if (m.templateId == item.templateId)
                o.i("enchantMaterialExp", m.exp);
        }
        for (const gamedata::MaterialExp& m : g.treasureEnhance.materials) {
            if (m.templateId == item.templateId)
                o.i("treasureEnhancementMaterialExp", m.exp);
        }
        return;
    }
    if (item.itemType == 1) {
        // Never below 0, even if the row holds more experience than the level needs.
        const int64_t missing = std::max<int64_t>(0, enchantExpMax(c.data, item, row.enchantLevel) - row.enchantExp);
        o.i("enchantMaterialExp", g.enchant.pieceExp);
        // Rounds up, so a started diamond is charged whole: 250 missing at 100 per diamond is (250
        // + 99) / 100 = 3. The rule expPerInstantDiamond must not be 0.
        o.i("enchantInstantCost", (missing + g.enchant.expPerInstantDiamond - 1) / g.enchant.expPerInstantDiamond);
        o.b("enchantActivationRequired", enchantNeedsActivation(c.data, row.enchantLevel) && !row.activated);
        o.b("enchantActivated", row.activated);
        o.i("enchantCoinPerExp", g.enchant.coinPerExp);
        o.i("enchantRequiredEquipmentLevel", g.enchant.equipmentLevelPerLevel * row.enchantLevel);
        o.t("enchantNextStats", statLines(pieceStats(c.data, item, row.level, row.enchantLevel + 1, gems)));
        // The enchant table from the current level up: each row leads from the level below it.
        JsonValue previews(rapidjson::kArrayType);
        // A piece at level 8 with a maximum of 10 gets rows for 9 and 10; at the maximum the list
        // is empty. Needs and activation are looked up by the level below, while the stats are
        // those of the level reached.
        for (int32_t from = std::max(0, row.enchantLevel); from < g.enchant.maxLevel; ++from) {
            JsonValue preview;
            Obj(preview, a)
                .i("level", from + 1)
                .i("expMax", enchantExpMax(c.data, item, from))
                .i("requiredEquipmentLevel", g.enchant.equipmentLevelPerLevel * from)
                .b("activationRequired", enchantNeedsActivation(c.data, from))
                .b("activated", from == row.enchantLevel && row.activated)
                .t("stats", statLines(pieceStats(c.data, item, row.level, from + 1, gems)));
            previews.PushBack(preview, a);
        }
        o.m("enchantPreviews", std::move(previews));
        JsonValue sockets(rapidjson::kArrayType);
        // A slot without an entry still gets its sockets, each with an empty list of allowed
        // stats.
        const auto allowed = g.gemSockets.allowedStats.find(item.equipSlot);
        for (size_t index = 0; index < g.gemSockets.requiredLevels.size(); ++index) {
            const int32_t required = g.gemSockets.requiredLevels[index];
            JsonValue socket;
            Obj s(socket, a);
            s.t("assetId", "socket-" + std::to_string(index));
            JsonValue stats(rapidjson::kArrayType);
            if (allowed != g.gemSockets.allowedStats.end()) {
                for (int32_t stat : allowed->second)
                    stats.PushBack(JsonValue(stat), a);
            }
            s.m("allowedGemStats", std::move(stats));
            // Matched by socket index, since gems has no entry for an empty socket; 0 stays for
            // empty.
            int32_t gemId = 0;
            for (const auto& [i, id] : gems) {
                if (i == static_cast<int32_t>(index))
                    gemId = id;
            }
            const Item* gem = gemId > 0 ? c.data.item(gemId) : nullptr;
            Stats gemStats;
            if (gem) {
                if (int64_t* stat = statById(gemStats, gem->gemStat))
                    *stat = gem->gemValue;
            }
            s.i("gemTemplateId", gemId).i("gemIconId", gem ? gem->iconId : 0).t("gemName", gem ? gem->name : "");
            s.t("gemStats", gem ? statLines(gemStats) : "").i("unsocketCost", g.gemSockets.unsocketDiamonds);
            s.i("requiredLevel", required).b("rankAllowed", item.rankId >= g.gemSockets.minRankId);
            // Both must hold: the piece's level reaches this socket's need, and its rank allows
            // sockets at all.
            s.b("isUnlocked", row.level >= required && item.rankId >= g.gemSockets.minRankId);
            sockets.PushBack(socket, a);
        }
        o.m("gemSockets", std::move(sockets));
        return;
    }
    if (item.itemType == 6) {
        const gamedata::TreasureTrainingRules& tt = g.treasureTraining;
        o.i("treasureEnhancementMaterialExp", treasureMaterialExp(c.data, row));
        o.i("treasureEnhancementMaterialEquipSlot", item.equipSlot);
        o.i("treasureEnhancementCoinPerExp", g.treasureEnhance.coinPerExp);
        o.t("treasureEnhancementOptions", treasureEnhancementOptions(item, row.level));
        // Nothing follows the top level.
        o.t("treasureEnhancementNextOptions",
            row.level < g.treasureEnhance.maxLevel ? treasureEnhancementOptions(item, row.level + 1) : "");
        o.i("treasureTrainingMaxLevel", tt.maxLevel);
        o.i("treasureTrainingMaterialTemplateId", tt.materialTemplateId);
        o.i("treasureTrainingMaterialPerAttempt", tt.materialPerAttempt);
        o.i("treasureTrainingCoinPerAttempt", tt.coinPerAttempt);
        o.i("treasureTrainingExpPerAttempt", tt.expPerAttempt);
        // Asks about the level the next training would reach: with copyFromLevel 5, a piece at
        // training level 4 already needs it.
        o.b("treasureTrainingActivationRequired", row.enchantLevel + 1 >= tt.copyFromLevel);
        o.m("gemSockets", JsonValue(rapidjson::kArrayType));
    }
}

} // namespace qarn::server::growth
