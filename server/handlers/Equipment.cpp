// Equipment and treasures, all through "pet.equipment.equip" and its "mode": wearing and taking
// off pieces (one or all), upgrading, gems, enchanting, treasure enhancement and training, and the
// sale of pieces. Every mode checks the values the client saw (the wearer, the levels and their
// experience) and refuses a step taken on stale data with EQUIPMENT_CHANGED.
#include "game/Character.h"
#include "game/Growth.h"
#include "game/Profile.h"
#include "handlers/Handler.h"

#include <algorithm>
#include <map>
#include <set>

namespace qarn::server {
namespace {

using growth::ItemRow;
using growth::PetRow;

// Slots are numbered from 1 to this value: equipSingle refuses others and equipAll walks exactly
// this range.
constexpr int32_t kMaxSlot = 6;

// One entry as the client sent it. Nothing here is verified against the database, so each consumer
// must check owner, template and quantity itself.
struct Material {
    std::string bagType;
    int64_t itemId = 0;
    int32_t templateId = 0;
    int32_t quantity = 0;
};

// Checks the shape of the list, not its sense: zero or negative quantities and unknown ids pass
// through. A missing list comes back empty, which the consumers refuse with codes of their own.
std::vector<Material> materialsOf(Call& call)
{
    const JsonValue* list = call.member("materials");
    if (!list)
        return {};
    if (!list->IsArray())
        throw Refusal(400, "INVALID_PAYLOAD");
    std::vector<Material> out;
    for (const auto& v : list->GetArray()) {
        // HasMember has to come before each lookup, because RapidJSON's operator[] requires the
        // member to exist.
        if (!v.IsObject() || !v.HasMember("bagType") || !v["bagType"].IsString() || !v.HasMember("itemId") ||
            !v["itemId"].IsInt64() || !v.HasMember("templateId") || !v["templateId"].IsInt() ||
            !v.HasMember("quantity") || !v["quantity"].IsInt())
            throw Refusal(400, "INVALID_PAYLOAD");
        out.push_back(
            {v["bagType"].GetString(), v["itemId"].GetInt64(), v["templateId"].GetInt(), v["quantity"].GetInt()});
    }
    return out;
}

// Dereferences the lookup directly, so the row's template must be in the game data. Loops over
// rows of unknown content, such as the one in equipAll, test the pointer instead.
const gamedata::Item& templateOf(Call& call, const ItemRow& row) { return *call.data().item(row.templateId); }

// The piece the request names, as the client saw it: the same template, and (when `wearer` is set)
// worn by the pet the client believes wears it (0: in the bag).
ItemRow namedPiece(Call& call, bool checkWearer)
{
    // The returned row is a copy of the database state. Callers that change its level or
    // experience must write it back themselves.
    const ItemRow row = growth::ownedItem(call, call.int64("itemId"));
    if (row.templateId != call.int32("templateId"))
        throw Refusal(409, "EQUIPMENT_CHANGED");
    // Type 6 is what the treasure modes require and type 1 what upgrading, sockets and enchanting
    // require. Both can be worn, so both pass here and requireType narrows it down.
    const int32_t type = templateOf(call, row).itemType;
    if (type != 1 && type != 6)
        throw Refusal(400, "INVALID_EQUIPMENT");
    if (checkWearer && row.petId != call.int32("expectedPetId"))
        throw Refusal(409, "EQUIPMENT_CHANGED");
    return row;
}

// Used after namedPiece, which lets both wearable types through; `code` lets the caller name the
// refusal in the terms of its own mode.
void requireType(Call& call, const ItemRow& row, int32_t type, const char* code)
{
    if (templateOf(call, row).itemType != type)
        throw Refusal(400, code);
}

void requireBagRoom(Call& call, const std::string& bag, int32_t more)
{
    CharacterState& me = call.character();
    // Filling the bag exactly is allowed: with 19 of 20 places used, 1 more passes and 2 more are
    // refused.
    if (me.bagUsed(bag) + more > me.bagSize(bag))
        throw Refusal(409, "INVENTORY_FULL");
}

// The piece a pet wears in a slot, 0 when none.
int64_t wornInSlot(Call& call, int64_t petId, int32_t slot)
{
    // The item row holds no slot, so each worn piece is resolved through its template. Ordering by
    // id makes the answer the lowest id if several pieces match.
    auto rows = call.tx().query("SELECT id, template_id FROM items WHERE pet_id = ?1 ORDER BY id", petId);
    while (rows.next()) {
        const gamedata::Item* item = call.data().item(static_cast<int32_t>(rows.integer(1)));
        if (item && item->equipSlot == slot)
            return rows.integer(0);
    }
    return 0;
}

void wear(Call& call, const PetRow& pet, const ItemRow& piece)
{
    const gamedata::Item& item = templateOf(call, piece);
    if (pet.level < item.levelNeed)
        throw Refusal(409, "LEVEL_REQUIRED");
    // Putting on what this pet already wears succeeds without a change. Going on would find the
    // piece itself as the previous one and count a bag place for it.
    if (piece.petId == pet.id)
        return;
    const int64_t previous = wornInSlot(call, pet.id, item.equipSlot);
    // The piece taken off goes to the bag; the one put on leaves it unless another pet wore it.
    const int32_t bagGain = (previous != 0 ? 1 : 0) - (piece.petId == 0 ? 1 : 0);
    // Replacing a worn piece with one from the bag gives 1 - 1 = 0 and filling an empty slot from
    // the bag gives -1, so neither needs room. Taking a piece from another pet into an occupied
    // slot gives 1 - 0 = 1 and does.
    if (bagGain > 0)
        requireBagRoom(call, item.bag, bagGain);
    // The old piece comes off first, so the slot does not hold two pieces between the statements.
    // A NULL pet_id is what marks a piece as being in the bag.
    if (previous != 0)
        call.tx().exec("UPDATE items SET pet_id = NULL WHERE id = ?1", previous);
    // The same update also takes the piece off another pet, because a row can name only one
    // wearer.
    call.tx().exec("UPDATE items SET pet_id = ?2 WHERE id = ?1", piece.id, pet.id);
}

void equipSingle(Call& call)
{
    const PetRow pet = growth::ownedPet(call, call.int64("petId"));
    const int32_t slot = call.int32("slot");
    const ItemRow piece = namedPiece(call, true);
    // The client's slot must match the one in the template; it cannot choose a different slot for
    // a piece.
    if (slot < 1 || slot > kMaxSlot || templateOf(call, piece).equipSlot != slot)
        throw Refusal(400, "INVALID_SLOT");
    wear(call, pet, piece);
}

void removeSingle(Call& call)
{
    const PetRow pet = growth::ownedPet(call, call.int64("petId"));
    const ItemRow piece = namedPiece(call, true);
    if (templateOf(call, piece).equipSlot != call.int32("slot"))
        throw Refusal(400, "INVALID_SLOT");
    // namedPiece compared the wearer with what the client expected, not with the pet named here. A
    // piece in the bag with an expected wearer of 0 passes there and is refused here.
    if (piece.petId != pet.id)
        throw Refusal(409, "EQUIPMENT_CHANGED");
    requireBagRoom(call, templateOf(call, piece).bag, 1);
    call.tx().exec("UPDATE items SET pet_id = NULL WHERE id = ?1", piece.id);
}

// Every empty slot gets the strongest piece in the bag the pet may wear.
void equipAll(Call& call)
{
    const PetRow pet = growth::ownedPet(call, call.int64("petId"));
    // The ids are collected once, but each row is read again for each slot, so a piece put on in
    // an earlier round is seen as worn and passed over.
    std::vector<int64_t> free;
    auto rows = call.tx().query("SELECT id FROM items WHERE character_id = ?1 AND pet_id IS NULL ORDER BY id",
                                call.characterId());
    while (rows.next())
        free.push_back(rows.integer(0));
    for (int32_t slot = 1; slot <= kMaxSlot; ++slot) {
        // An occupied slot is left as it is, even when the bag holds something stronger.
        if (wornInSlot(call, pet.id, slot) != 0)
            continue;
        int64_t best = 0;
        // Starting at -1 lets a piece of power 0 win an otherwise empty choice. Since the
        // comparison is strict and the ids ascend, a tie goes to the lowest id.
        int64_t bestPower = -1;
        for (int64_t id : free) {
            const auto row = growth::readItem(call.tx(), id);
            const gamedata::Item* item = row ? call.data().item(row->templateId) : nullptr;
            if (!item || row->petId != 0 || (item->itemType != 1 && item->itemType != 6) || item->equipSlot != slot ||
                item->levelNeed > pet.level)
                continue;
            // Power is computed from level, enchant level and socketed gems as well as the
            // template, so a well developed piece can beat one with a better template.
            const int64_t power = powerOf(growth::pieceStats(call.data(), *item, row->level, row->enchantLevel,
                                                             growth::socketedGems(call.tx(), id)));
            if (power > bestPower) {
                best = id;
                bestPower = power;
            }
        }
        // No room check is needed here, as the piece leaves the bag and nothing comes back in
        // exchange.
        if (best != 0)
            call.tx().exec("UPDATE items SET pet_id = ?2 WHERE id = ?1", best, pet.id);
    }
}

void removeAll(Call& call)
{
    const PetRow pet = growth::ownedPet(call, call.int64("petId"));
    // Pieces are counted for each bag separately because each bag has its own size. Two pieces for
    // one bag need two places there, whatever room another bag has.
    std::map<std::string, int32_t> byBag;
    auto rows = call.tx().query("SELECT template_id FROM items WHERE pet_id = ?1", pet.id);
    while (rows.next())
        ++byBag[call.data().item(static_cast<int32_t>(rows.integer(0)))->bag];
    // All bags are checked before the single update, so either everything comes off or nothing
    // does. A pet wearing nothing passes through with no change.
    for (const auto& [bag, count] : byBag)
        requireBagRoom(call, bag, count);
    call.tx().exec("UPDATE items SET pet_id = NULL WHERE pet_id = ?1", pet.id);
}

constexpr int64_t kMaxEquipmentLevel = 120;

// Returns the refusal instead of throwing it, because upgrade treats it as an error on the first
// step and as the end of the run on later ones. A character of level 30 can bring a piece from 29
// to 30 but no further.
std::optional<Refusal> upgradeRefusal(Call& call, const ItemRow& piece)
{
    // A piece never passes level 120, whatever the character's level.
    if (piece.level >= std::min<int64_t>(kMaxEquipmentLevel, call.character().level()))
        return Refusal(409, "LEVEL_LIMIT");
    // The price grows with the level being left: at a rate of 100, going from 5 to 6 costs 500 and
    // from 6 to 7 costs 600.
    return growth::shortfall(call, call.data().growth.upgradeCoinsPerLevel * piece.level, {});
}

void upgrade(Call& call, bool repeat)
{
    // The wearer is not compared, so a worn piece and one in the bag are upgraded alike.
    ItemRow piece = namedPiece(call, false);
    requireType(call, piece, 1, "INVALID_EQUIPMENT");
    // Also keeps a repeated request from paying for a second level, since the level it expects is
    // outdated once the first has been applied.
    if (call.int32("expectedLevel") != piece.level)
        throw Refusal(409, "EQUIPMENT_CHANGED");
    // With coins for two steps from level 5, a repeated upgrade pays for 5 and 6, stops at 7 and
    // counts as a success. Only a run that cannot take its first step is refused.
    for (int steps = 0;; ++steps) {
        if (auto refusal = upgradeRefusal(call, piece)) {
            if (steps == 0)
                throw *refusal;
            break;
        }
        // The payment must come before the increment, so that it charges the same amount
        // upgradeRefusal has just checked.
        growth::pay(call, call.data().growth.upgradeCoinsPerLevel * piece.level, {});
        ++piece.level;
        if (!repeat)
            break;
    }
    // The loop works on the copy in memory and the level reached is written once at the end.
    call.tx().exec("UPDATE items SET level = ?2 WHERE id = ?1", piece.id, piece.level);
}

void gemSocket(Call& call, bool put)
{
    const ItemRow piece = namedPiece(call, true);
    requireType(call, piece, 1, "INVALID_SOCKET");
    const gamedata::Item& item = templateOf(call, piece);
    const gamedata::GemSocketRules& rules = call.data().growth.gemSockets;
    // The client counts sockets from 1; the rows count from 0.
    const int32_t index = call.int32("socketIndex") - 1;
    const int32_t gemId = call.int32("gemTemplateId");
    // The number of required levels is also the number of sockets, so this check must come before
    // the list is indexed below.
    if (index < 0 || index >= static_cast<int32_t>(rules.requiredLevels.size()))
        throw Refusal(400, put ? "INVALID_SOCKET" : "INVALID_UNSOCKET");
    // Rank and level matter only when a gem goes in; taking one out is not held to them.
    if (put && (item.rankId < rules.minRankId || piece.level < rules.requiredLevels[static_cast<size_t>(index)]))
        throw Refusal(409, "INVALID_SOCKET");
    // 0 stands for an empty socket, both for the occupied check when putting in and for the empty
    // check when taking out.
    int32_t held = 0;
    for (const auto& [socket, gem] : growth::socketedGems(call.tx(), piece.id)) {
        if (socket == index)
            held = gem;
    }
    if (put) {
        const gamedata::Item* gem = call.data().item(gemId);
        // The permitted stats depend on the slot the piece is worn in. A slot with no entry
        // accepts no gem.
        const auto allowed = rules.allowedStats.find(item.equipSlot);
        if (!gem || gem->itemType != 10 || allowed == rules.allowedStats.end() ||
            std::find(allowed->second.begin(), allowed->second.end(), gem->gemStat) == allowed->second.end())
            throw Refusal(409, "GEM_NOT_ALLOWED");
        if (held != 0)
            throw Refusal(409, "GEM_SLOT_OCCUPIED");
        if (call.character().itemCount(gemId) < 1)
            throw Refusal(409, "NOT_ENOUGH_GEM");
        // The cost of putting in belongs to the gem's template, whereas taking out has one price
        // from the rules.
        call.character().spendDiamonds(gem->socketDiamonds);
        call.character().removeItem(gemId, 1);
        call.tx().exec("INSERT INTO item_gems (item_id, socket_index, gem_template_id) VALUES (?1, ?2, ?3)", piece.id,
                       index, gemId);
        return;
    }
    if (held == 0)
        throw Refusal(409, "INVALID_UNSOCKET");
    // The client names the gem it saw, so a socket refilled with another gem in the meantime is
    // not emptied by mistake.
    if (held != gemId)
        throw Refusal(409, "GEM_CHANGED");
    call.character().spendDiamonds(rules.unsocketDiamonds);
    call.tx().exec("DELETE FROM item_gems WHERE item_id = ?1 AND socket_index = ?2", piece.id, index);
    // Only the full-bag refusal is renamed, to say that the gem is what lacks room; others pass on
    // unchanged. Diamonds are spent and the socket row is deleted by now, so a refusal here relies
    // on the transaction being rolled back.
    try {
        call.character().addItem(gemId, 1);
    } catch (const Refusal& refusal) {
        if (refusal.code() == "INVENTORY_FULL")
            throw Refusal(409, "GEM_INVENTORY_FULL");
        throw;
    }
}

constexpr int64_t kEnchantInstantVipLevel = 8;

// Another piece of the same template, in the bag and bare, given up by an activation or level-up.
// A treasure's copy must also be unenhanced (level 1, no level experience).
void takeCopy(Call& call, const ItemRow& piece, int64_t copyId, const char* code, bool unenhanced = false)
{
    // The quantity must be 1 because the whole row is deleted below. Comparing the ids keeps a
    // piece from being given up for itself, and the various failures share the caller's code.
    const auto copy = growth::readItem(call.tx(), copyId);
    if (!copy || copy->characterId != call.characterId() || copy->id == piece.id ||
        copy->templateId != piece.templateId || copy->petId != 0 || copy->quantity != 1 || copy->enchantLevel != 0 ||
        copy->enchantExp != 0 || !growth::socketedGems(call.tx(), copy->id).empty() ||
        (unenhanced && (copy->level > 1 || copy->levelExp != 0)))
        throw Refusal(409, code);
    call.tx().exec("DELETE FROM items WHERE id = ?1", copy->id);
}

// Experience the materials give, taken from the bag: whole pieces of `pieceType` by id (each worth
// `pieceExp` times its level, 0 for enchanting), or stacks of the listed materials.
int64_t consumeMaterials(Call& call, const ItemRow& piece, const std::vector<Material>& materials,
                         const std::vector<gamedata::MaterialExp>& stacks, int32_t pieceType, int64_t pieceExp,
                         bool perLevel)
{
    if (materials.empty())
        throw Refusal(400, "ENCHANT_MATERIAL_REQUIRED");
    int64_t exp = 0;
    std::set<int64_t> taken;
    for (const Material& m : materials) {
        // Looked up by template for both kinds of entry; end() means the template is not on the
        // list of stack materials.
        const auto stack = std::find_if(stacks.begin(), stacks.end(),
                                        [&](const gamedata::MaterialExp& s) { return s.templateId == m.templateId; });
        // A positive item id names one exact row, while 0 or less means any stock of the template.
        // A row whose type differs from `pieceType` must be a listed stack; anything else falls
        // through to the whole-piece check.
        if (m.itemId > 0) {
            const auto row = growth::readItem(call.tx(), m.itemId);
            const gamedata::Item* item = row ? call.data().item(row->templateId) : nullptr;
            // A stack named by its id gives the quantity sent, never more than it holds.
            if (row && item && item->itemType != pieceType && stack != stacks.end() &&
                row->characterId == call.characterId() && row->templateId == m.templateId && row->petId == 0) {
                // The set is shared with whole pieces below, so no row can be named twice in one
                // request in either way.
                if (m.quantity <= 0 || !taken.insert(row->id).second)
                    throw Refusal(409, "INVALID_ENCHANT_MATERIAL");
                // The refusal carries the gap: 3 held and 5 asked for reports 2 missing.
                if (row->quantity < m.quantity)
                    throw Refusal(409, "NOT_ENOUGH_ENCHANT_MATERIAL")
                        .missing("Item", m.templateId, m.quantity - row->quantity);
                // A stack used up is deleted, so no row with quantity 0 stays in the bag.
                if (row->quantity == m.quantity)
                    call.tx().exec("DELETE FROM items WHERE id = ?1", row->id);
                else
                    call.tx().exec("UPDATE items SET quantity = quantity - ?2 WHERE id = ?1", row->id, m.quantity);
                exp += stack->exp * m.quantity;
                continue;
            }
            // The piece being improved is excluded, since its row would otherwise be deleted
            // before the result is written to it.
            if (!row || row->characterId != call.characterId() || row->id == piece.id || row->petId != 0 || !item ||
                item->itemType != pieceType || row->templateId != m.templateId || !taken.insert(row->id).second)
                throw Refusal(409, "INVALID_ENCHANT_MATERIAL");
            // The enchant mode passes perLevel as false, so there a piece gives the same
            // experience whatever its own level.
            exp += pieceExp * (perLevel ? row->level : 1);
            call.tx().exec("DELETE FROM items WHERE id = ?1", row->id);
            continue;
        }
        const auto found = stack;
        if (found == stacks.end() || m.quantity <= 0)
            throw Refusal(409, "INVALID_ENCHANT_MATERIAL");
        if (call.character().itemCount(m.templateId) < m.quantity)
            throw Refusal(409, "NOT_ENOUGH_ENCHANT_MATERIAL")
                .missing("Item", m.templateId, m.quantity - call.character().itemCount(m.templateId));
        // Taken at once rather than after the loop, so that two entries for one template do not
        // both count the same units.
        call.character().removeItem(m.templateId, m.quantity);
        exp += found->exp * m.quantity;
    }
    return exp;
}

void enchant(Call& call, const std::string& mode)
{
    ItemRow piece = namedPiece(call, true);
    requireType(call, piece, 1, "INVALID_ENCHANT_REQUEST");
    // Level and experience are both compared, since experience can change while the level stays
    // the same.
    if (call.int32("expectedNangSao") != piece.enchantLevel || call.int64("expectedExp") != piece.enchantExp)
        throw Refusal(409, "EQUIPMENT_CHANGED");
    const gamedata::GameData& data = call.data();
    const gamedata::EnchantRules& rules = data.growth.enchant;
    const gamedata::Item& item = templateOf(call, piece);
    // Some levels need an activation before the piece can go beyond them. The flag is stored with
    // the piece and cleared on level-up, so one activation opens one level.
    const bool blocked = growth::enchantNeedsActivation(data, piece.enchantLevel) && !piece.activated;
    if (mode == "enchantActivate") {
        // Activation is handled before the level and experience checks, as it only sets the flag
        // and leaves both values alone.
        if (!growth::enchantNeedsActivation(data, piece.enchantLevel))
            throw Refusal(409, "ACTIVATION_NOT_REQUIRED");
        if (piece.activated)
            throw Refusal(409, "ALREADY_ACTIVATED");
        takeCopy(call, piece, call.int64("activationItemId"), "ACTIVATION_COPY_REQUIRED");
        call.tx().exec("UPDATE items SET enchant_activated = 1 WHERE id = ?1", piece.id);
        return;
    }
    if (piece.enchantLevel >= rules.maxLevel)
        throw Refusal(409, "ENCHANT_LEVEL_LIMIT");
    if (blocked)
        throw Refusal(409, "ENCHANT_ACTIVATION_REQUIRED");
    // The piece's own level limits its enchanting: with 10 levels required for each enchant level,
    // a piece at enchant level 3 must be at least level 30 to gain more.
    if (piece.level < rules.equipmentLevelPerLevel * piece.enchantLevel)
        throw Refusal(409, "ENCHANT_EQUIPMENT_LEVEL_REQUIRED");
    if (mode == "enchantInstant") {
        if (call.tx().integer("SELECT vip_level FROM characters WHERE id = ?1", call.characterId()).value_or(0) <
            kEnchantInstantVipLevel)
            throw Refusal(403, "VIP_REQUIRED_8");
        // Held at 0 because the stored experience may already fill the level, in which case the
        // step costs no diamonds.
        const int64_t missing =
            std::max<int64_t>(0, growth::enchantExpMax(data, item, piece.enchantLevel) - piece.enchantExp);
        // Rounded up, so a part of a diamond's worth costs a whole one: 95 missing at 10 for a
        // diamond is (95 + 9) / 10 = 10. The rate must not be 0.
        call.character().spendDiamonds((missing + rules.expPerInstantDiamond - 1) / rules.expPerInstantDiamond);
        call.tx().exec("UPDATE items SET enchant_level = enchant_level + 1, enchant_exp = 0, enchant_activated = 0"
                       " WHERE id = ?1",
                       piece.id);
        return;
    }
    if (mode != "enchant")
        throw Refusal(400, "INVALID_ENCHANT_REQUEST");
    // The materials are consumed before the coins are paid because the coin price depends on the
    // experience they turn out to give.
    const int64_t exp = consumeMaterials(call, piece, materialsOf(call), rules.materials, 1, rules.pieceExp, false);
    growth::pay(call, exp * rules.coinPerExp, {});
    piece.enchantExp += exp;
    // Level up while the experience reaches the level's need, stopping where a copy is asked for.
    while (piece.enchantLevel < rules.maxLevel &&
           piece.enchantExp >= growth::enchantExpMax(data, item, piece.enchantLevel) &&
           !(growth::enchantNeedsActivation(data, piece.enchantLevel) && !piece.activated) &&
           piece.level >= rules.equipmentLevelPerLevel * piece.enchantLevel) {
        // The need must be read before the level goes up, as it belongs to the level being left.
        // With needs of 100 and then 150, an experience of 280 gains two levels and leaves 30.
        piece.enchantExp -= growth::enchantExpMax(data, item, piece.enchantLevel);
        ++piece.enchantLevel;
        piece.activated = false;
    }
    // When the loop stops at a limit, experience beyond the current level's need is cut off: 130
    // against a need of 100 is stored as 100.
    piece.enchantExp = std::min(piece.enchantExp, growth::enchantExpMax(data, item, piece.enchantLevel));
    call.tx().exec("UPDATE items SET enchant_level = ?2, enchant_exp = ?3, enchant_activated = ?4 WHERE id = ?1",
                   piece.id, piece.enchantLevel, piece.enchantExp, piece.activated);
}

// What feeding a treasure takes from the bag: treasures named by id give the quantity sent, each
// unit worth its material experience, and must be unworn, not the treasure itself and of its
// equip slot; the listed stacks go by template. Returns the experience.
int64_t consumeTreasureMaterials(Call& call, const ItemRow& piece, const std::vector<Material>& materials,
                                 const std::vector<gamedata::MaterialExp>& stacks)
{
    if (materials.empty())
        throw Refusal(400, "ENCHANT_MATERIAL_REQUIRED");
    const int32_t slot = templateOf(call, piece).equipSlot;
    int64_t exp = 0;
    std::set<int64_t> taken;
    // Entries that are not treasures, or whose id finds no row, are handed on to consumeMaterials,
    // which takes the listed stacks and refuses the rest.
    std::vector<Material> rest;
    for (const Material& m : materials) {
        const auto row = m.itemId > 0 ? growth::readItem(call.tx(), m.itemId) : std::nullopt;
        const gamedata::Item* item = row ? call.data().item(row->templateId) : nullptr;
        if (!item || item->itemType != 6) {
            rest.push_back(m);
            continue;
        }
        // The quantity is checked here because a negative one would pass the stock comparison
        // below and add to the stack instead of reducing it.
        if (row->characterId != call.characterId() || row->id == piece.id || row->templateId != m.templateId ||
            row->petId != 0 || item->equipSlot != slot || m.quantity <= 0 || !taken.insert(row->id).second)
            throw Refusal(409, "INVALID_ENCHANT_MATERIAL");
        if (row->quantity < m.quantity)
            throw Refusal(409, "NOT_ENOUGH_ENCHANT_MATERIAL").missing("Item", m.templateId, m.quantity - row->quantity);
        // The experience is worked out for this very row and then multiplied: two units worth 50
        // each give 100.
        exp += growth::treasureMaterialExp(call.data(), *row) * m.quantity;
        if (row->quantity == m.quantity)
            call.tx().exec("DELETE FROM items WHERE id = ?1", row->id);
        else
            call.tx().exec("UPDATE items SET quantity = quantity - ?2 WHERE id = ?1", row->id, m.quantity);
    }
    // Skipped when nothing is left over, since consumeMaterials refuses an empty list. Treasures
    // were handled above, so the piece experience of 0 passed here is not applied to any.
    if (!rest.empty())
        exp += consumeMaterials(call, piece, rest, stacks, 6, 0, false);
    return exp;
}

void enhanceTreasure(Call& call)
{
    ItemRow piece = namedPiece(call, true);
    requireType(call, piece, 6, "INVALID_EQUIPMENT");
    if (call.int32("expectedLevel") != piece.level || call.int64("expectedLevelExp") != piece.levelExp)
        throw Refusal(409, "EQUIPMENT_CHANGED");
    const gamedata::GameData& data = call.data();
    const gamedata::TreasureEnhanceRules& rules = data.growth.treasureEnhance;
    // Refused before any material is taken, because a treasure at the top level could not use the
    // experience.
    if (piece.level >= rules.maxLevel)
        throw Refusal(409, "LEVEL_LIMIT");
    const int64_t exp = consumeTreasureMaterials(call, piece, materialsOf(call), rules.materials);
    growth::pay(call, exp * rules.coinPerExp, {});
    piece.levelExp += exp;
    // One feeding can gain several levels, each paid from the remaining experience: with needs of
    // 40 and 60, an experience of 110 gains two levels and keeps 10.
    while (piece.level < rules.maxLevel && piece.levelExp >= growth::enhanceExpMax(data, piece.level)) {
        piece.levelExp -= growth::enhanceExpMax(data, piece.level);
        ++piece.level;
    }
    // At the top level there is nothing left to fill, so the remainder is dropped and stored as 0.
    if (piece.level >= rules.maxLevel)
        piece.levelExp = 0;
    call.tx().exec("UPDATE items SET level = ?2, level_exp = ?3 WHERE id = ?1", piece.id, piece.level, piece.levelExp);
}

void trainTreasure(Call& call, const std::string& mode)
{
    ItemRow piece = namedPiece(call, true);
    requireType(call, piece, 6, "INVALID_EQUIPMENT");
    if (call.int32("expectedNangSao") != piece.enchantLevel || call.int64("expectedExp") != piece.enchantExp)
        throw Refusal(409, "EQUIPMENT_CHANGED");
    const gamedata::GameData& data = call.data();
    const gamedata::TreasureTrainingRules& rules = data.growth.treasureTraining;
    // Both modes use this need: training fills the experience up to it, and the level-up requires
    // it to be full.
    const int64_t need = growth::enchantExpMax(data, templateOf(call, piece), piece.enchantLevel);
    if (piece.enchantLevel >= rules.maxLevel)
        throw Refusal(409, "TREASURE_TRAINING_LIMIT");
    if (mode == "treasureTrainLevelUp") {
        if (piece.enchantExp < need)
            throw Refusal(409, "TREASURE_TRAINING_EXP_REQUIRED");
        // The test looks at the level being reached, not the current one: with copyFromLevel at 5,
        // the step from 4 to 5 takes a copy and the step from 3 to 4 does not.
        if (piece.enchantLevel + 1 >= rules.copyFromLevel)
            takeCopy(call, piece, call.int64("activationItemId"), "TRAINING_COPY_REQUIRED", true);
        // Nothing is lost by the reset, because training caps the experience at the need.
        call.tx().exec("UPDATE items SET enchant_level = enchant_level + 1, enchant_exp = 0 WHERE id = ?1", piece.id);
        return;
    }
    if (mode != "treasureTrain")
        throw Refusal(400, "INVALID_OPERATION");
    const int32_t attempts = call.int32("attempts");
    if (attempts < 1 || attempts > rules.maxAttempts)
        throw Refusal(400, "INVALID_TRAINING_ATTEMPTS");
    // A full level has to be raised with treasureTrainLevelUp before training can go on. This also
    // keeps the number of useful attempts below from being zero or negative.
    if (piece.enchantExp >= need)
        throw Refusal(409, "TREASURE_TRAINING_READY");
    // Only the attempts the level still needs are made and paid.
    const int64_t useful = (need - piece.enchantExp + rules.expPerAttempt - 1) / rules.expPerAttempt;
    // With a need of 100, 75 gained and 10 for an attempt, (25 + 9) / 10 = 3 attempts are useful.
    // A request for 10 makes and pays 3, and a request for 2 makes 2.
    const int64_t made = std::min<int64_t>(attempts, useful);
    const int64_t material = made * rules.materialPerAttempt;
    // Checked ahead of the payment so that a shortage of material is refused with this mode's own
    // code and the missing amount.
    if (call.character().itemCount(rules.materialTemplateId) < material)
        throw Refusal(409, "NOT_ENOUGH_TRAINING_MATERIAL")
            .missing("Item", rules.materialTemplateId, material - call.character().itemCount(rules.materialTemplateId));
    growth::pay(call, made * rules.coinPerAttempt, {{rules.materialTemplateId, static_cast<int32_t>(material)}});
    // The last attempt may overshoot, so the sum is capped: 75 plus 3 times 10 is 105, stored as
    // 100.
    piece.enchantExp = std::min(need, piece.enchantExp + made * rules.expPerAttempt);
    call.tx().exec("UPDATE items SET enchant_exp = ?2 WHERE id = ?1", piece.id, piece.enchantExp);
}

void sellPieces(Call& call)
{
    const std::vector<Material> pieces = materialsOf(call);
    if (pieces.empty())
        throw Refusal(400, "INVALID_EQUIPMENT_SALE");
    // A repeated id means a malformed request and gets its own code, rather than being taken for a
    // piece that changed since it was chosen.
    std::set<int64_t> seen;
    int64_t earned = 0;
    std::vector<int32_t> gems;
    for (const Material& m : pieces) {
        if (!seen.insert(m.itemId).second)
            throw Refusal(400, "INVALID_EQUIPMENT_SALE");
        const auto row = growth::readItem(call.tx(), m.itemId);
        const gamedata::Item* item = row ? call.data().item(row->templateId) : nullptr;
        // Sold, taken off or changed since the player chose it.
        if (!row || row->characterId != call.characterId() || !item || row->templateId != m.templateId ||
            (item->itemType != 1 && item->itemType != 6) || item->bag != m.bagType || row->petId != 0 ||
            item->rankId < 1 || item->rankId > 7)
            throw Refusal(409, "EQUIPMENT_SALE_CHANGED");
        // The gems must be read before the piece's row is deleted. They are returned after the
        // loop, once all the pieces have left the bag.
        for (const auto& [socket, gem] : growth::socketedGems(call.tx(), row->id)) {
            (void)socket;
            gems.push_back(gem);
        }
        // What the sale confirmation promised: a thousand coins a rank.
        earned += static_cast<int64_t>(item->rankId) * 1000;
        call.tx().exec("DELETE FROM items WHERE id = ?1", row->id);
    }
    // Gems come back out of the pieces sold.
    for (int32_t gem : gems)
        call.character().addItem(gem, 1);
    // The coins of all pieces are credited in one sum at the end: pieces of rank 2 and rank 3
    // bring 5000 together.
    call.character().earn(Currency::Coins, earned);
}

void equip(Call& call, Answer& answer)
{
    // The mode strings for pairs of related actions share a function, which gets either a flag or
    // the mode itself to tell them apart.
    const std::string mode = call.text("mode");
    if (mode == "single")
        equipSingle(call);
    else if (mode == "remove")
        removeSingle(call);
    else if (mode == "equipAll")
        equipAll(call);
    else if (mode == "removeAll")
        removeAll(call);
    else if (mode == "upgrade" || mode == "upgradeAuto")
        upgrade(call, mode == "upgradeAuto");
    else if (mode == "socket" || mode == "unsocket")
        gemSocket(call, mode == "socket");
    else if (mode == "enchant" || mode == "enchantInstant" || mode == "enchantActivate")
        enchant(call, mode);
    else if (mode == "treasureEnhance")
        enhanceTreasure(call);
    else if (mode == "treasureTrain" || mode == "treasureTrainLevelUp")
        trainTreasure(call, mode);
    else if (mode == "sellEquipment")
        sellPieces(call);
    else
        throw Refusal(400, "INVALID_OPERATION");
    // Reached only when the chosen mode returned normally, as refusals are thrown past it. The
    // character is added last, after the mode has made its changes.
    answer.reply.AddMember("success", true, answer.reply.GetAllocator());
    call.addCharacter(answer.reply);
}

} // namespace

void registerEquipmentArea(Registry& registry)
{
    // A single address in write mode serves all the modes, so a new one needs a branch in `equip`
    // and no registration of its own.
    registry.address({"pet.equipment.equip", Access::Character, Mode::Write, equip});
}

} // namespace qarn::server
