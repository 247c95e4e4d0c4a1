/*
 * Turns inventory JSON into item, equipment set and bag records. A bag runs each of its elements
 * through the full item parser, which reads the same basic fields as the single item parser and
 * adds progress, enchant, treasure, set and socket data. Malformed list entries are skipped
 * instead of failing the whole record, and missing keys take defaults. The parsers that return a
 * bool build a fresh record and move it out at the end, so a false return leaves the caller's
 * object untouched.
 */
#include "network/records/InventoryRecords.h"

#include <initializer_list>

namespace qarn::network {
namespace {

// The first of the keys that holds an integer wins; missing or mistyped keys are passed over.
int64_t firstInteger(const JsonValue& value, std::initializer_list<const char*> keys, int64_t fallback)
{
    // The order of the keys is their priority. A key that holds 0 still counts as found and ends
    // the search, so the fallback is used only when no key gives an integer.
    for (const char* key : keys) {
        const JsonValue* member = findMember(value, key);
        int64_t bits = 0;
        if (member != nullptr && readIntegerBits(*member, &bits))
            return bits;
    }
    return fallback;
}

// Shared by both item parsers, so a field added here appears in single items and in full ones
// alike.
void readBasicFields(const JsonValue& value, CharacterInventoryItem& item)
{
    item.id = getInt64(value, "id", 0);
    item.templateId = getInt32(value, "templateId", 0);
    item.type = getInt32(value, "type", 0);
    item.petId = getInt32(value, "petId", 0);
    item.quantity = getInt32(value, "quantity", 0);
    // An item sent without a stack limit gets 9999, not 0.
    item.maxStackQuantity = getInt32(value, "maxStackQuantity", 9999);
    item.isCongDon = getBool(value, "isCongDon", false);
    item.rankId = getInt32(value, "rankId", 0);
    item.rank = getString(value, "rank");
    // Falls back to the template id, so templateId has to be read before this line. An item with
    // templateId 120 and no iconId gets icon 120.
    item.iconId = getInt32(value, "iconId", item.templateId);
    item.name = getString(value, "name");
    item.detail = getString(value, "detail");
    item.sellPrice = getInt32(value, "sellPrice", 0);
    item.level = getInt32(value, "level", 0);
}

int32_t readEnchantLevel(const JsonValue& value)
{
    // Tries three spellings of the same value in turn: an object that has only "NangSao" set to 3
    // gives 3, and one with none of them gives 0.
    return static_cast<int32_t>(firstInteger(value, {"nangSao", "NangSao", "enchantLevel"}, 0));
}

void readSlotAndTexts(const JsonValue& value, CharacterInventoryItem& item)
{
    item.equipSlot = getInt32(value, "equipSlot", 0);
    item.levelNeed = getInt32(value, "levelNeed", 0);
    item.options = getString(value, "options");
    item.option2s = getString(value, "option2s");
    item.equipmentStats = getString(value, "equipmentStats");
    item.equipmentBaseStats = getString(value, "equipmentBaseStats");
}

std::vector<int32_t> readInt32Elements(const JsonValue& array)
{
    std::vector<int32_t> out;
    for (const auto& element : array.GetArray()) {
        // Elements that are not 32-bit integers are dropped without an error, so [1, "2", 3] gives
        // 1 and 3. Positions in the result may therefore differ from those in the array.
        if (element.IsInt())
            out.push_back(element.GetInt());
    }
    return out;
}

} // namespace

// Expects an object and does not check for one itself; parseFullItemObject gets its value through
// findObject. It has no failure result: unusable members and bonuses are left out and the rest is
// kept.
EquipmentSetInfo parseEquipmentSet(const JsonValue& value)
{
    EquipmentSetInfo set;
    set.setKey = getInt32(value, "setKey", 0);
    set.rankId = getInt32(value, "rankId", 0);
    if (const JsonValue* members = findArray(value, "members")) {
        for (const auto& element : members->GetArray()) {
            if (!element.IsObject())
                continue;
            EquipmentSetMember member;
            member.templateId = getInt32(element, "templateId", 0);
            // Uses the same fallback as an item's icon, so templateId must be read first here too.
            member.iconId = getInt32(element, "iconId", member.templateId);
            member.equipSlot = getInt32(element, "equipSlot", 0);
            member.name = getString(element, "name");
            // Only slots 1 to 4 with a positive template id are kept. A missing equipSlot reads as
            // 0, so a member without one is dropped.
            if (member.templateId > 0 && member.equipSlot >= 1 && member.equipSlot <= 4)
                set.members.push_back(std::move(member));
        }
    }
    if (const JsonValue* bonuses = findArray(value, "bonuses")) {
        for (const auto& element : bonuses->GetArray()) {
            if (!element.IsObject())
                continue;
            EquipmentSetBonus bonus;
            bonus.requiredPieces = getInt32(element, "requiredPieces", 0);
            bonus.hp = getInt64(element, "hp", 0);
            bonus.attack = getInt64(element, "attack", 0);
            bonus.physicalDefense = getInt64(element, "physicalDefense", 0);
            bonus.magicDefense = getInt64(element, "magicDefense", 0);
            bonus.speed = getInt64(element, "speed", 0);
            // A bonus must ask for 2 to 4 pieces, the upper end matching the four slots accepted
            // above. A missing requiredPieces reads as 0 and drops the bonus. The stat values
            // themselves are not checked, so zero or negative ones are kept.
            if (bonus.requiredPieces >= 2 && bonus.requiredPieces <= 4)
                set.bonuses.push_back(bonus);
        }
    }
    return set;
}

// Reads only the basic, enchant level, slot and text fields. The whole target is replaced, so
// extra data from an earlier parseFullItemObject, such as sockets or previews, is reset to
// defaults and not merged.
bool parseSingleItemObject(const JsonValue& value, CharacterInventoryItem* item)
{
    if (item == nullptr || !value.IsObject())
        return false;
    const MemberLookup lookup(value);
    CharacterInventoryItem fresh;
    readBasicFields(value, fresh);
    fresh.enchantLevel = readEnchantLevel(value);
    readSlotAndTexts(value, fresh);
    *item = std::move(fresh);
    return true;
}

// Fails only for a null target or a value that is not an object. An empty object succeeds and
// gives an item made of defaults, so callers that need a real id must check for it themselves.
bool parseFullItemObject(const JsonValue& value, CharacterInventoryItem* item)
{
    if (item == nullptr || !value.IsObject())
        return false;
    const MemberLookup lookup(value);
    CharacterInventoryItem it;
    readBasicFields(value, it);
    // The four progress values accept either capitalisation, with the lower-case key winning when
    // both hold integers. The other fields added by this parser are read under a single key.
    it.levelExp = firstInteger(value, {"levelExp", "LevelExp"}, 0);
    it.levelExpMax = firstInteger(value, {"levelExpMax", "LevelExpMax"}, 0);
    it.enchantLevel = readEnchantLevel(value);
    it.exp = firstInteger(value, {"exp", "Exp"}, 0);
    it.expMax = firstInteger(value, {"expMax", "ExpMax"}, 0);
    readSlotAndTexts(value, it);
    it.upgradeStats = getString(value, "upgradeStats");
    it.upgradeCost = getInt64(value, "upgradeCost", 0);
    it.socketCost = getInt64(value, "socketCost", 0);
    it.enchantMaterialExp = getInt64(value, "enchantMaterialExp", 0);
    it.enchantInstantCost = getInt64(value, "enchantInstantCost", 0);
    it.enchantActivationRequired = getBool(value, "enchantActivationRequired", false);
    it.enchantActivated = getBool(value, "enchantActivated", false);
    it.enchantCoinPerExp = getInt64(value, "enchantCoinPerExp", 0);
    it.enchantRequiredEquipmentLevel = getInt32(value, "enchantRequiredEquipmentLevel", 0);
    it.enchantNextStats = getString(value, "enchantNextStats");
    it.treasureEnhancementMaterialExp = getInt64(value, "treasureEnhancementMaterialExp", 0);
    it.treasureEnhancementMaterialEquipSlot = getInt32(value, "treasureEnhancementMaterialEquipSlot", 0);
    it.treasureEnhancementCoinPerExp = getInt64(value, "treasureEnhancementCoinPerExp", 0);
    it.treasureEnhancementOptions = getString(value, "treasureEnhancementOptions");
    it.treasureEnhancementNextOptions = getString(value, "treasureEnhancementNextOptions");
    it.treasureTrainingMaxLevel = getInt32(value, "treasureTrainingMaxLevel", 0);
    it.treasureTrainingMaterialTemplateId = getInt32(value, "treasureTrainingMaterialTemplateId", 0);
    it.treasureTrainingMaterialPerAttempt = getInt32(value, "treasureTrainingMaterialPerAttempt", 0);
    it.treasureTrainingCoinPerAttempt = getInt64(value, "treasureTrainingCoinPerAttempt", 0);
    it.treasureTrainingExpPerAttempt = getInt64(value, "treasureTrainingExpPerAttempt", 0);
    it.treasureTrainingActivationRequired = getBool(value, "treasureTrainingActivationRequired", false);
    if (const JsonValue* previews = findArray(value, "enchantPreviews")) {
        for (const auto& element : previews->GetArray()) {
            if (!element.IsObject())
                continue;
            EquipmentEnchantPreview preview;
            preview.level = getInt32(element, "level", 0);
            preview.expMax = getInt64(element, "expMax", 0);
            preview.requiredEquipmentLevel = getInt32(element, "requiredEquipmentLevel", 0);
            preview.activationRequired = getBool(element, "activationRequired", false);
            preview.activated = getBool(element, "activated", false);
            preview.stats = getString(element, "stats");
            // A preview is kept only with a positive level and a positive expMax, so entries with
            // missing numbers, which read as 0, do not reach the list.
            if (preview.level > 0 && preview.expMax > 0)
                it.enchantPreviews.push_back(std::move(preview));
        }
    }
    it.allowedGemText = getString(value, "allowedGemText");
    // Without this object the item keeps a default set, with no members and no bonuses.
    if (const JsonValue* set = findObject(value, "equipmentSet"))
        it.equipmentSet = parseEquipmentSet(*set);
    if (const JsonValue* sockets = findArray(value, "gemSockets")) {
        for (const auto& element : sockets->GetArray()) {
            if (!element.IsObject())
                continue;
            EquipmentSocket socket;
            socket.assetId = getString(element, "assetId");
            socket.gemTemplateId = getInt32(element, "gemTemplateId", 0);
            socket.gemIconId = getInt32(element, "gemIconId", 0);
            socket.gemName = getString(element, "gemName");
            socket.gemStats = getString(element, "gemStats");
            socket.unsocketCost = getInt64(element, "unsocketCost", 0);
            // An absent list leaves the allowed stats empty, and the socket is kept all the same.
            if (const JsonValue* allowed = findArray(element, "allowedGemStats"))
                socket.allowedGemStats = readInt32Elements(*allowed);
            socket.requiredLevel = getInt32(element, "requiredLevel", 0);
            socket.rankAllowed = getBool(element, "rankAllowed", false);
            socket.isUnlocked = getBool(element, "isUnlocked", false);
            // Unlike previews, a socket is stored whatever its values are, including locked ones
            // and ones without a gem, so the order of the sent sockets is preserved.
            it.gemSockets.push_back(std::move(socket));
        }
    }
    *item = std::move(it);
    return true;
}

bool parseInventoryBag(const JsonValue& value, CharacterInventoryBag* bag)
{
    if (bag == nullptr || !value.IsObject())
        return false;
    CharacterInventoryBag fresh;
    fresh.type = getString(value, "type");
    fresh.maxSlots = getInt32(value, "maxSlots", 0);
    if (const JsonValue* items = findArray(value, "items")) {
        // The array size is an upper bound, because elements that fail to parse are skipped below.
        fresh.items.reserve(items->Size());
        for (const auto& element : items->GetArray()) {
            // Declared inside the loop so that each element starts from defaults. An element that
            // is not an object is left out, so the bag can hold fewer items than the array and an
            // index into one need not fit the other.
            CharacterInventoryItem item;
            if (parseFullItemObject(element, &item))
                fresh.items.push_back(std::move(item));
        }
    }
    *bag = std::move(fresh);
    return true;
}

} // namespace qarn::network
