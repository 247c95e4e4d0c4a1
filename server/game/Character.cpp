/*
 * Keeps one character's state in the database: level, currencies, regenerating stamina and will,
 * items, pets and experience, and builds a new character from the starting profile. Nothing is
 * cached between calls; a method reads the rows it needs through the transaction given at
 * construction, checks them and writes the result back. A rule that fails is thrown as a Refusal
 * with a status and a code for the client. Some methods have already written rows when they throw,
 * so a caller must not commit after a refusal. Stamina and will are stored as a count plus a
 * timestamp, and the present value is worked out on reading.
 */
#include "game/Character.h"

#include "game/Random.h"
#include "handlers/Handler.h"

#include <algorithm>

namespace qarn::server {
namespace {

using gamedata::Item;

// A regenerating pool as stored: at is the moment, in milliseconds, from which the next point is
// being earned. points may exceed max, since addStamina and addWill do not cap.
struct Regen {
    int64_t points = 0;
    int64_t max = 0;
    int64_t at = 0;
};

// Points as of now and the moment the next point starts counting from.
Regen settled(Regen stored, int64_t nowMs, int64_t secondsPerPoint)
{
    // A full or overfull pool keeps its points, and its clock moves to now so that time spent full
    // earns nothing later. A clock at or ahead of now leaves a pool below max unchanged.
    if (stored.points >= stored.max || nowMs <= stored.at)
        return {stored.points, stored.max, stored.points >= stored.max ? nowMs : stored.at};
    const int64_t tickMs = secondsPerPoint * 1000;
    // Whole ticks only. With 300 seconds per point, 10 points and 700 seconds elapsed, gained is
    // 2.
    const int64_t gained = (nowMs - stored.at) / tickMs;
    if (stored.points + gained >= stored.max)
        return {stored.max, stored.max, nowMs};
    // The clock advances by the ticks counted, not to now, so a part-elapsed tick is kept: in that
    // example it moves 600 seconds and the other 100 still count toward the next point.
    return {stored.points + gained, stored.max, stored.at + gained * tickMs};
}

// The code of a shortage of the currency. The shop has codes of its own; every other feature answers
// with the client's error-text codes. Only the shop sells for clan, arena and warlord coins, so
// those have the shop's codes alone.
const char* shortageCode(Currency currency, bool shop)
{
    switch (currency) {
    case Currency::Coins: return shop ? "INSUFFICIENT_COIN" : "INSUFFICIENT_COINS";
    case Currency::Diamonds: return shop ? "INSUFFICIENT_DIAMOND" : "INSUFFICIENT_DIAMONDS";
    case Currency::ClanCoin: return "INSUFFICIENT_CLANCOIN";
    case Currency::ArenaCoin: return "INSUFFICIENT_ARENACOIN";
    case Currency::WarlordCoin: return "INSUFFICIENT_WARLORDCOIN";
    }
    // Reached only for a value that is none of the enumerators; it falls back to the coin code.
    return shop ? "INSUFFICIENT_COIN" : "INSUFFICIENT_COINS";
}

} // namespace

// nowMs stays fixed for the object's life, so regeneration and the timestamps written in one
// request all use the same moment.
CharacterState::CharacterState(db::Transaction& tx, const gamedata::GameData& data, int64_t characterId, int64_t nowMs)
    : _tx(tx)
    , _data(data)
    , _id(characterId)
    , _nowMs(nowMs)
{
}

// Reads as 1 when the character row does not exist.
int32_t CharacterState::level()
{
    return static_cast<int32_t>(_tx.integer("SELECT level FROM characters WHERE id = ?1", _id).value_or(1));
}

// A missing character reads as 0, so spending any positive amount is then refused as a shortage.
int64_t CharacterState::balance(Currency currency)
{
    std::optional<int64_t> value;
    switch (currency) {
    case Currency::Coins: value = _tx.integer("SELECT coins FROM characters WHERE id = ?1", _id); break;
    case Currency::Diamonds: value = _tx.integer("SELECT diamonds FROM characters WHERE id = ?1", _id); break;
    case Currency::ClanCoin: value = _tx.integer("SELECT clan_coin FROM characters WHERE id = ?1", _id); break;
    case Currency::ArenaCoin: value = _tx.integer("SELECT arena_coin FROM characters WHERE id = ?1", _id); break;
    case Currency::WarlordCoin: value = _tx.integer("SELECT warlord_coin FROM characters WHERE id = ?1", _id); break;
    }
    return value.value_or(0);
}

void CharacterState::earn(Currency currency, int64_t amount)
{
    // A negative amount would turn a gain into a loss; zero passes and changes nothing.
    if (amount < 0)
        throw Refusal(400, "INVALID_PAYLOAD");
    switch (currency) {
    case Currency::Coins: _tx.exec("UPDATE characters SET coins = coins + ?2 WHERE id = ?1", _id, amount); break;
    case Currency::Diamonds:
        _tx.exec("UPDATE characters SET diamonds = diamonds + ?2 WHERE id = ?1", _id, amount);
        break;
    case Currency::ClanCoin:
        _tx.exec("UPDATE characters SET clan_coin = clan_coin + ?2 WHERE id = ?1", _id, amount);
        break;
    case Currency::ArenaCoin:
        _tx.exec("UPDATE characters SET arena_coin = arena_coin + ?2 WHERE id = ?1", _id, amount);
        break;
    case Currency::WarlordCoin:
        _tx.exec("UPDATE characters SET warlord_coin = warlord_coin + ?2 WHERE id = ?1", _id, amount);
        break;
    }
}

void CharacterState::spend(Currency currency, int64_t amount) { spendFor(currency, amount, false); }

void CharacterState::spendInShop(Currency currency, int64_t amount) { spendFor(currency, amount, true); }

// Shared by spend and spendInShop, which differ only in the codes a shortage gives. The balance is
// checked before any write, so a refusal here leaves the currency as it was.
void CharacterState::spendFor(Currency currency, int64_t amount, bool shop)
{
    if (amount < 0)
        throw Refusal(400, "INVALID_PAYLOAD");
    const int64_t have = balance(currency);
    if (have < amount) {
        Refusal refusal(409, shortageCode(currency, shop));
        // Only a coin shortage also reports how much is lacking: with 30 held and a price of 100,
        // the refusal carries 70.
        if (currency == Currency::Coins)
            refusal.missing("Coin", 0, amount - have);
        throw refusal;
    }
    switch (currency) {
    case Currency::Coins: _tx.exec("UPDATE characters SET coins = coins - ?2 WHERE id = ?1", _id, amount); break;
    case Currency::Diamonds:
        _tx.exec("UPDATE characters SET diamonds = diamonds - ?2 WHERE id = ?1", _id, amount);
        // The spend ledger the activity gifts count from (the activities area's table).
        if (amount > 0)
            _tx.exec("INSERT INTO diamond_spends (character_id, spent_at, amount) VALUES (?1, ?2, ?3)", _id, _nowMs,
                     amount);
        break;
    case Currency::ClanCoin:
        _tx.exec("UPDATE characters SET clan_coin = clan_coin - ?2 WHERE id = ?1", _id, amount);
        break;
    case Currency::ArenaCoin:
        _tx.exec("UPDATE characters SET arena_coin = arena_coin - ?2 WHERE id = ?1", _id, amount);
        break;
    case Currency::WarlordCoin:
        _tx.exec("UPDATE characters SET warlord_coin = warlord_coin - ?2 WHERE id = ?1", _id, amount);
        break;
    }
}

// Picks the pool by the first letter alone: 's' is stamina, anything else is will. It computes the
// present value without storing it, and gives 0 for a missing character where the spend methods
// throw.
int32_t CharacterState::regenerated(const char* which)
{
    const bool isStamina = which[0] == 's';
    auto row = isStamina ? _tx.query("SELECT stamina, stamina_max, stamina_at FROM characters WHERE id = ?1", _id)
                         : _tx.query("SELECT will, will_max, will_at FROM characters WHERE id = ?1", _id);
    if (!row.next())
        return 0;
    const Regen now = settled({row.integer(0), row.integer(1), row.integer(2)}, _nowMs,
                              isStamina ? kStaminaSecondsPerPoint : kWillSecondsPerPoint);
    return static_cast<int32_t>(now.points);
}

int32_t CharacterState::stamina() { return regenerated("stamina"); }

int32_t CharacterState::will() { return regenerated("will"); }

void CharacterState::spendDiamonds(int64_t amount) { spend(Currency::Diamonds, amount); }

void CharacterState::spendStamina(int32_t points)
{
    auto row = _tx.query("SELECT stamina, stamina_max, stamina_at FROM characters WHERE id = ?1", _id);
    if (!row.next())
        throw Refusal(404, "CHARACTER_NOT_FOUND");
    const Regen now = settled({row.integer(0), row.integer(1), row.integer(2)}, _nowMs, kStaminaSecondsPerPoint);
    if (now.points < points)
        throw Refusal(409, "INSUFFICIENT_STAMINA");
    // Dropping below the maximum starts the regeneration clock now.
    const int64_t at = now.points >= now.max ? _nowMs : now.at;
    // Stores the settled count less the cost, which also banks the points earned since the last
    // write. The count and its timestamp must be written together, or the same elapsed time would
    // be counted twice or lost.
    _tx.exec("UPDATE characters SET stamina = ?2, stamina_at = ?3 WHERE id = ?1", _id, now.points - points, at);
}

void CharacterState::spendWill(int32_t points)
{
    auto row = _tx.query("SELECT will, will_max, will_at FROM characters WHERE id = ?1", _id);
    if (!row.next())
        throw Refusal(404, "CHARACTER_NOT_FOUND");
    const Regen now = settled({row.integer(0), row.integer(1), row.integer(2)}, _nowMs, kWillSecondsPerPoint);
    if (now.points < points)
        throw Refusal(409, "INSUFFICIENT_WILL");
    // Same clock rule as in spendStamina: a full pool starts regenerating now, a partly filled one
    // keeps its running tick.
    const int64_t at = now.points >= now.max ? _nowMs : now.at;
    _tx.exec("UPDATE characters SET will = ?2, will_at = ?3 WHERE id = ?1", _id, now.points - points, at);
}

// Adds on top of the regenerated value with no cap, so a gift can lift stamina above its maximum;
// settled then adds nothing until it is spent below it. The clock must move to now because the
// points earned so far are already in the new count.
void CharacterState::addStamina(int32_t points)
{
    const int32_t now = stamina();
    _tx.exec("UPDATE characters SET stamina = ?2, stamina_at = ?3 WHERE id = ?1", _id, now + points, _nowMs);
}

void CharacterState::addWill(int32_t points)
{
    const int32_t now = will();
    _tx.exec("UPDATE characters SET will = ?2, will_at = ?3 WHERE id = ?1", _id, now + points, _nowMs);
}

// Sums rows with or without a pet_id, whereas bagUsed, addItem and removeItem look only at rows
// that have none.
int64_t CharacterState::itemCount(int32_t templateId)
{
    return _tx
        .integer("SELECT COALESCE(SUM(quantity), 0) FROM items WHERE character_id = ?1 AND template_id = ?2", _id,
                 templateId)
        .value_or(0);
}

// One item row takes one slot whatever its quantity. Rows attached to a pet take none, and rows
// whose template is not in the game data are skipped.
int32_t CharacterState::bagUsed(const std::string& bag)
{
    int32_t used = 0;
    auto rows = _tx.query("SELECT template_id FROM items WHERE character_id = ?1 AND pet_id IS NULL", _id);
    while (rows.next()) {
        const Item* item = _data.item(static_cast<int32_t>(rows.integer(0)));
        if (item && item->bag == bag)
            ++used;
    }
    return used;
}

// A bag with no row has size 0, so nothing that needs a new slot fits in it.
int32_t CharacterState::bagSize(const std::string& bag)
{
    return static_cast<int32_t>(
        _tx.integer("SELECT max_slots FROM bags WHERE character_id = ?1 AND bag = ?2", _id, bag).value_or(0));
}

// Fills existing stacks first, oldest row first, then opens new rows for what is left. Topping up
// needs no free slot, so it works even in a full bag.
void CharacterState::addItem(int32_t templateId, int64_t quantity)
{
    const Item* item = _data.item(templateId);
    if (!item || quantity <= 0)
        throw Refusal(400, "INVALID_PAYLOAD");
    int64_t left = quantity;
    if (item->stackable) {
        auto rows = _tx.query("SELECT id, quantity FROM items WHERE character_id = ?1 AND template_id = ?2 AND "
                              "pet_id IS NULL ORDER BY id",
                              _id, templateId);
        // The stacks are copied out before any update, so the loop that writes to items does not
        // depend on a query still walking that table.
        std::vector<std::pair<int64_t, int64_t>> stacks;
        while (rows.next())
            stacks.emplace_back(rows.integer(0), rows.integer(1));
        for (const auto& [rowId, have] : stacks) {
            const int64_t room = item->maxStack - have;
            if (room <= 0)
                continue;
            const int64_t put = std::min(room, left);
            _tx.exec("UPDATE items SET quantity = quantity + ?2 WHERE id = ?1", rowId, put);
            left -= put;
            if (left == 0)
                return;
        }
    }
    const int64_t perRow = item->stackable ? item->maxStack : 1;
    // Division rounded up: 200 left with stacks of 99 gives (200 + 98) / 99 = 3 rows, holding 99,
    // 99 and 2. Items that do not stack take a row each.
    const int64_t newRows = (left + perRow - 1) / perRow;
    // Stacks may already have been topped up when this throws, so those updates must be rolled
    // back with the transaction.
    if (bagUsed(item->bag) + newRows > bagSize(item->bag))
        throw Refusal(409, "INVENTORY_FULL");
    while (left > 0) {
        const int64_t put = std::min(perRow, left);
        _tx.exec("INSERT INTO items (character_id, template_id, quantity, created_at) VALUES (?1, ?2, ?3, ?4)", _id,
                 templateId, put, _nowMs);
        left -= put;
    }
}

// Takes from the newest rows first, and only from rows not attached to a pet. The total is checked
// before the first write, so a shortage removes nothing.
void CharacterState::removeItem(int32_t templateId, int64_t quantity)
{
    if (quantity <= 0)
        throw Refusal(400, "INVALID_PAYLOAD");
    auto rows = _tx.query("SELECT id, quantity FROM items WHERE character_id = ?1 AND template_id = ?2 AND "
                          "pet_id IS NULL ORDER BY id DESC",
                          _id, templateId);
    std::vector<std::pair<int64_t, int64_t>> stacks;
    int64_t have = 0;
    while (rows.next()) {
        stacks.emplace_back(rows.integer(0), rows.integer(1));
        have += rows.integer(1);
    }
    if (have < quantity)
        throw Refusal(409, "ITEM_QUANTITY_NOT_ENOUGH").missing("Item", templateId, quantity - have);
    int64_t left = quantity;
    for (const auto& [rowId, count] : stacks) {
        // Removing 20 from rows of 5 (newest) and 99 deletes the first and leaves 84 in the
        // second. A used-up row is deleted rather than left at 0, because bagUsed would still
        // count it as a slot.
        if (count <= left) {
            _tx.exec("DELETE FROM items WHERE id = ?1", rowId);
            left -= count;
        } else {
            _tx.exec("UPDATE items SET quantity = quantity - ?2 WHERE id = ?1", rowId, left);
            left = 0;
        }
        if (left == 0)
            break;
    }
}

int32_t CharacterState::petCount()
{
    return static_cast<int32_t>(_tx.integer("SELECT COUNT(*) FROM pets WHERE character_id = ?1", _id).value_or(0));
}

// Returns the id of the new pet row. The template and the free room are checked before anything is
// written; a missing character has room for 0 pets and is refused as full.
int64_t CharacterState::addPet(int32_t templateId, int32_t level)
{
    if (!_data.pet(templateId))
        throw Refusal(400, "INVALID_PAYLOAD");
    const int64_t maxPet = _tx.integer("SELECT max_pet FROM characters WHERE id = ?1", _id).value_or(0);
    if (petCount() >= maxPet)
        throw Refusal(409, "PET_INVENTORY_FULL");
    _tx.exec("INSERT INTO pets (character_id, template_id, level, created_at) VALUES (?1, ?2, ?3, ?4)", _id, templateId,
             level, _nowMs);
    // Must be read before the next insert, which could replace the last id.
    const int64_t petId = _tx.lastInsertId();
    // The collection entry is separate from the pet row; OR IGNORE lets a repeated template pass
    // without an error where the entry must be unique.
    _tx.exec("INSERT OR IGNORE INTO pet_collection (character_id, template_id) VALUES (?1, ?2)", _id, templateId);
    return petId;
}

// Experience needed to go from this level to the next: 100 at level 1, 160 at level 2, 220 at
// level 3.
int64_t CharacterState::expForLevel(int32_t level) { return 100 + static_cast<int64_t>(level - 1) * 60; }

void CharacterState::addExp(int64_t exp)
{
    auto row = _tx.query("SELECT level, exp FROM characters WHERE id = ?1", _id);
    if (!row.next())
        return;
    int32_t level = static_cast<int32_t>(row.integer(0));
    int64_t total = row.integer(1) + exp;
    // exp is stored as progress within the level, so each step subtracts its cost and one gain can
    // cross several levels. Level 1 with 90 exp gaining 200 has 290: less 100 and 160, that is
    // level 3 with 30, if the cap allows.
    while (level < kMaxLevel && total >= expForLevel(level)) {
        total -= expForLevel(level);
        ++level;
    }
    // At the top level nothing more is subtracted, so progress is held at that level's cost
    // instead of growing without end.
    if (level >= kMaxLevel)
        total = std::min(total, expForLevel(kMaxLevel));
    _tx.exec("UPDATE characters SET level = ?2, exp = ?3 WHERE id = ?1", _id, level, total);
}

// Routes a reward to the matching method by its exact type name; templateId matters only for items
// and pets. An unlisted type is refused as a server error, so a new kind of reward needs a branch
// here.
void CharacterState::grant(const gamedata::Reward& reward)
{
    const std::string& type = reward.rewardType;
    if (type == "Coin")
        earn(Currency::Coins, reward.quantity);
    else if (type == "Diamond")
        earn(Currency::Diamonds, reward.quantity);
    else if (type == "Exp" || type == "CharExp")
        addExp(reward.quantity);
    else if (type == "Stamina")
        addStamina(static_cast<int32_t>(reward.quantity));
    else if (type == "Will")
        addWill(static_cast<int32_t>(reward.quantity));
    else if (type == "Item")
        addItem(reward.templateId, reward.quantity);
    else if (type == "ArenaCoin")
        earn(Currency::ArenaCoin, reward.quantity);
    else if (type == "Pet") {
        // Pets are added one by one, so the room check runs for each; if the third does not fit,
        // the first two are already inserted.
        for (int64_t i = 0; i < reward.quantity; ++i)
            addPet(reward.templateId);
    } else
        throw Refusal(500, "SERVER_ERROR");
}

// Applies rewards in list order and stops at the first refusal, with the earlier ones already
// written to the transaction.
void CharacterState::grantAll(const std::vector<gamedata::Reward>& rewards)
{
    for (const gamedata::Reward& reward : rewards)
        grant(reward);
}

// The order matters: the character row holds the max_pet that addPet checks, the bag rows hold the
// sizes addItem checks, and pets must exist before the formation and equipment refer to them.
// Returns the new character's id.
int64_t createStartingCharacter(db::Transaction& tx, const gamedata::GameData& data, Random& random, int64_t accountId,
                                const std::string& name, const std::string& nameKey, const std::string& gender,
                                int64_t nowMs)
{
    const gamedata::StartingProfile& start = data.start;
    // Any gender text other than exactly "male" gets armature 2.
    const int32_t armature = gender == "male" ? 1 : 2;
    tx.exec("INSERT INTO characters (account_id, name, name_key, gender, armature_id, level, coins, diamonds,"
            " stamina, stamina_max, stamina_at, will, will_max, will_at, max_pet, battle_slots, created_at)"
            " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17)",
            accountId, name, nameKey, gender, armature, start.level, start.coins, start.diamonds, start.stamina,
            start.staminaMax, nowMs, start.will, start.willMax, nowMs, start.maxPet, start.battleSlots, nowMs);
    const int64_t characterId = tx.lastInsertId();
    for (const auto& [bag, slots] : start.bagSlots)
        tx.exec("INSERT INTO bags (character_id, bag, max_slots) VALUES (?1, ?2, ?3)", characterId, bag, slots);

    // Works on the same transaction, so it sees the rows inserted just above before they are
    // committed.
    CharacterState state(tx, data, characterId, nowMs);
    std::vector<int64_t> pets;
    for (const gamedata::StartingPet& pet : start.pets)
        pets.push_back(state.addPet(pet.petTemplateId, pet.level));
    // One extra pet is drawn at random from the choices, at the level of the first fixed pet, or
    // level 1 when there are none.
    if (!start.choosePetFrom.empty()) {
        const auto index = static_cast<size_t>(random.between(0, static_cast<int64_t>(start.choosePetFrom.size()) - 1));
        pets.push_back(state.addPet(start.choosePetFrom[index], start.pets.empty() ? 1 : start.pets.front().level));
    }
    // Positions count from 0 in the order added, fixed pets before the drawn one. With 4 pets and
    // 3 battle slots, positions 0 to 2 are filled and the last pet stays out.
    for (size_t i = 0; i < pets.size() && static_cast<int32_t>(i) < start.battleSlots; ++i)
        tx.exec("INSERT INTO formation (character_id, role, position, pet_id) VALUES (?1, 'battle', ?2, ?3)",
                characterId, static_cast<int64_t>(i), pets[i]);
    for (const gamedata::StartingItem& item : start.items)
        state.addItem(item.templateId, item.quantity);
    // Equipment goes straight onto the first pet instead of through addItem: with pet_id set it
    // takes no bag slot, so no room is checked. A profile that lists equipment must therefore
    // yield at least one pet.
    for (int32_t piece : start.equipment) {
        tx.exec("INSERT INTO items (character_id, template_id, quantity, pet_id, created_at)"
                " VALUES (?1, ?2, 1, ?3, ?4)",
                characterId, piece, pets.front(), nowMs);
    }
    return characterId;
}

} // namespace qarn::server
