#include "records/InventoryRecords.h"

#include <initializer_list>

namespace qarn::network {
namespace {

// The item names, in the order of the table below.
enum ItemKey : size_t {
    kId,
    kTemplateId,
    kType,
    kPetId,
    kQuantity,
    kMaxStackQuantity,
    kIsCongDon,
    kRankId,
    kRank,
    kIconId,
    kName,
    kDetail,
    kSellPrice,
    kLevel,
    kNangSao,
    kNangSaoUpper,
    kEnchantLevel,
    kEquipSlot,
    kLevelNeed,
    kOptions,
    kOption2s,
    kEquipmentStats,
    kEquipmentBaseStats,
    kLevelExp,
    kLevelExpUpper,
    kLevelExpMax,
    kLevelExpMaxUpper,
    kExp,
    kExpUpper,
    kExpMax,
    kExpMaxUpper,
    kUpgradeStats,
    kUpgradeCost,
    kSocketCost,
    kEnchantMaterialExp,
    kEnchantInstantCost,
    kEnchantActivationRequired,
    kEnchantActivated,
    kEnchantCoinPerExp,
    kEnchantRequiredEquipmentLevel,
    kEnchantNextStats,
    kTreasureEnhancementMaterialExp,
    kTreasureEnhancementMaterialEquipSlot,
    kTreasureEnhancementCoinPerExp,
    kTreasureEnhancementOptions,
    kTreasureEnhancementNextOptions,
    kTreasureTrainingMaxLevel,
    kTreasureTrainingMaterialTemplateId,
    kTreasureTrainingMaterialPerAttempt,
    kTreasureTrainingCoinPerAttempt,
    kTreasureTrainingExpPerAttempt,
    kTreasureTrainingActivationRequired,
    kEnchantPreviews,
    kAllowedGemText,
    kEquipmentSet,
    kGemSockets,
    kItemKeyCount
};

// Bags hold thousands of items of some sixty optional names each: one walk per item finds them all.
const MemberTable& itemNames()
{
    static const MemberTable table({"id",
                                    "templateId",
                                    "type",
                                    "petId",
                                    "quantity",
                                    "maxStackQuantity",
                                    "isCongDon",
                                    "rankId",
                                    "rank",
                                    "iconId",
                                    "name",
                                    "detail",
                                    "sellPrice",
                                    "level",
                                    "nangSao",
                                    "NangSao",
                                    "enchantLevel",
                                    "equipSlot",
                                    "levelNeed",
                                    "options",
                                    "option2s",
                                    "equipmentStats",
                                    "equipmentBaseStats",
                                    "levelExp",
                                    "LevelExp",
                                    "levelExpMax",
                                    "LevelExpMax",
                                    "exp",
                                    "Exp",
                                    "expMax",
                                    "ExpMax",
                                    "upgradeStats",
                                    "upgradeCost",
                                    "socketCost",
                                    "enchantMaterialExp",
                                    "enchantInstantCost",
                                    "enchantActivationRequired",
                                    "enchantActivated",
                                    "enchantCoinPerExp",
                                    "enchantRequiredEquipmentLevel",
                                    "enchantNextStats",
                                    "treasureEnhancementMaterialExp",
                                    "treasureEnhancementMaterialEquipSlot",
                                    "treasureEnhancementCoinPerExp",
                                    "treasureEnhancementOptions",
                                    "treasureEnhancementNextOptions",
                                    "treasureTrainingMaxLevel",
                                    "treasureTrainingMaterialTemplateId",
                                    "treasureTrainingMaterialPerAttempt",
                                    "treasureTrainingCoinPerAttempt",
                                    "treasureTrainingExpPerAttempt",
                                    "treasureTrainingActivationRequired",
                                    "enchantPreviews",
                                    "allowedGemText",
                                    "equipmentSet",
                                    "gemSockets"});
    return table;
}

// The members of one item object, by ItemKey.
struct ItemMembers {
    explicit ItemMembers(const JsonValue& value) { itemNames().collect(value, found); }
    const JsonValue* operator[](ItemKey key) const { return found[key]; }
    const JsonValue* found[kItemKeyCount];
};

// The first of the keys that holds an integer wins; missing or mistyped keys are passed over.
int64_t firstInteger(const ItemMembers& m, std::initializer_list<ItemKey> keys, int64_t fallback)
{
    for (ItemKey key : keys) {
        int64_t bits = 0;
        if (m[key] != nullptr && readIntegerBits(*m[key], &bits))
            return bits;
    }
    return fallback;
}

void readBasicFields(const ItemMembers& m, CharacterInventoryItem& item)
{
    item.id = getInt64(m[kId], 0);
    item.templateId = getInt32(m[kTemplateId], 0);
    item.type = getInt32(m[kType], 0);
    item.petId = getInt32(m[kPetId], 0);
    item.quantity = getInt32(m[kQuantity], 0);
    item.maxStackQuantity = getInt32(m[kMaxStackQuantity], 9999);
    item.isCongDon = getBool(m[kIsCongDon], false);
    item.rankId = getInt32(m[kRankId], 0);
    assignText(m[kRank], item.rank);
    item.iconId = getInt32(m[kIconId], item.templateId);
    assignText(m[kName], item.name);
    assignText(m[kDetail], item.detail);
    item.sellPrice = getInt32(m[kSellPrice], 0);
    item.level = getInt32(m[kLevel], 0);
}

int32_t readEnchantLevel(const ItemMembers& m)
{
    return static_cast<int32_t>(firstInteger(m, {kNangSao, kNangSaoUpper, kEnchantLevel}, 0));
}

void readSlotAndTexts(const ItemMembers& m, CharacterInventoryItem& item)
{
    item.equipSlot = getInt32(m[kEquipSlot], 0);
    item.levelNeed = getInt32(m[kLevelNeed], 0);
    assignText(m[kOptions], item.options);
    assignText(m[kOption2s], item.option2s);
    assignText(m[kEquipmentStats], item.equipmentStats);
    assignText(m[kEquipmentBaseStats], item.equipmentBaseStats);
}

std::vector<int32_t> readInt32Elements(const JsonValue& array)
{
    std::vector<int32_t> out;
    out.reserve(array.Size());
    for (const auto& element : array.GetArray()) {
        if (element.IsInt())
            out.push_back(element.GetInt());
    }
    return out;
}

// Fills a default item from an object.
void readFullItem(const JsonValue& value, CharacterInventoryItem& it)
{
    const ItemMembers m(value);
    readBasicFields(m, it);
    it.levelExp = firstInteger(m, {kLevelExp, kLevelExpUpper}, 0);
    it.levelExpMax = firstInteger(m, {kLevelExpMax, kLevelExpMaxUpper}, 0);
    it.enchantLevel = readEnchantLevel(m);
    it.exp = firstInteger(m, {kExp, kExpUpper}, 0);
    it.expMax = firstInteger(m, {kExpMax, kExpMaxUpper}, 0);
    readSlotAndTexts(m, it);
    assignText(m[kUpgradeStats], it.upgradeStats);
    it.upgradeCost = getInt64(m[kUpgradeCost], 0);
    it.socketCost = getInt64(m[kSocketCost], 0);
    it.enchantMaterialExp = getInt64(m[kEnchantMaterialExp], 0);
    it.enchantInstantCost = getInt64(m[kEnchantInstantCost], 0);
    it.enchantActivationRequired = getBool(m[kEnchantActivationRequired], false);
    it.enchantActivated = getBool(m[kEnchantActivated], false);
    it.enchantCoinPerExp = getInt64(m[kEnchantCoinPerExp], 0);
    it.enchantRequiredEquipmentLevel = getInt32(m[kEnchantRequiredEquipmentLevel], 0);
    assignText(m[kEnchantNextStats], it.enchantNextStats);
    it.treasureEnhancementMaterialExp = getInt64(m[kTreasureEnhancementMaterialExp], 0);
    it.treasureEnhancementMaterialEquipSlot = getInt32(m[kTreasureEnhancementMaterialEquipSlot], 0);
    it.treasureEnhancementCoinPerExp = getInt64(m[kTreasureEnhancementCoinPerExp], 0);
    assignText(m[kTreasureEnhancementOptions], it.treasureEnhancementOptions);
    assignText(m[kTreasureEnhancementNextOptions], it.treasureEnhancementNextOptions);
    it.treasureTrainingMaxLevel = getInt32(m[kTreasureTrainingMaxLevel], 0);
    it.treasureTrainingMaterialTemplateId = getInt32(m[kTreasureTrainingMaterialTemplateId], 0);
    it.treasureTrainingMaterialPerAttempt = getInt32(m[kTreasureTrainingMaterialPerAttempt], 0);
    it.treasureTrainingCoinPerAttempt = getInt64(m[kTreasureTrainingCoinPerAttempt], 0);
    it.treasureTrainingExpPerAttempt = getInt64(m[kTreasureTrainingExpPerAttempt], 0);
    it.treasureTrainingActivationRequired = getBool(m[kTreasureTrainingActivationRequired], false);
    if (const JsonValue* previews = m[kEnchantPreviews]; previews != nullptr && previews->IsArray()) {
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
            if (preview.level > 0 && preview.expMax > 0)
                it.enchantPreviews.push_back(std::move(preview));
        }
    }
    assignText(m[kAllowedGemText], it.allowedGemText);
    if (const JsonValue* set = m[kEquipmentSet]; set != nullptr && set->IsObject())
        it.equipmentSet = parseEquipmentSet(*set);
    if (const JsonValue* sockets = m[kGemSockets]; sockets != nullptr && sockets->IsArray()) {
        it.gemSockets.reserve(sockets->Size());
        for (const auto& element : sockets->GetArray()) {
            if (!element.IsObject())
                continue;
            enum {
                kAssetId,
                kGemTemplateId,
                kGemIconId,
                kGemName,
                kGemStats,
                kUnsocketCost,
                kAllowedGemStats,
                kRequiredLevel,
                kRankAllowed,
                kIsUnlocked,
                kSocketKeyCount
            };
            static const MemberTable names({"assetId", "gemTemplateId", "gemIconId", "gemName", "gemStats",
                                            "unsocketCost", "allowedGemStats", "requiredLevel", "rankAllowed",
                                            "isUnlocked"});
            const JsonValue* f[kSocketKeyCount];
            names.collect(element, f);
            EquipmentSocket& socket = it.gemSockets.emplace_back();
            assignText(f[kAssetId], socket.assetId);
            socket.gemTemplateId = getInt32(f[kGemTemplateId], 0);
            socket.gemIconId = getInt32(f[kGemIconId], 0);
            assignText(f[kGemName], socket.gemName);
            assignText(f[kGemStats], socket.gemStats);
            socket.unsocketCost = getInt64(f[kUnsocketCost], 0);
            if (f[kAllowedGemStats] != nullptr && f[kAllowedGemStats]->IsArray())
                socket.allowedGemStats = readInt32Elements(*f[kAllowedGemStats]);
            socket.requiredLevel = getInt32(f[kRequiredLevel], 0);
            socket.rankAllowed = getBool(f[kRankAllowed], false);
            socket.isUnlocked = getBool(f[kIsUnlocked], false);
        }
    }
}

} // namespace

EquipmentSetInfo parseEquipmentSet(const JsonValue& value)
{
    // Every equipment item carries its set: one walk per object instead of a scan per name.
    enum { kSetKey, kSetRankId, kMembers, kBonuses, kSetKeyCount };
    static const MemberTable setNames({"setKey", "rankId", "members", "bonuses"});
    enum { kMemberTemplateId, kMemberIconId, kMemberEquipSlot, kMemberName, kMemberKeyCount };
    static const MemberTable memberNames({"templateId", "iconId", "equipSlot", "name"});
    enum { kRequiredPieces, kHp, kAttack, kPhysicalDefense, kMagicDefense, kSpeed, kBonusKeyCount };
    static const MemberTable bonusNames({"requiredPieces", "hp", "attack", "physicalDefense", "magicDefense", "speed"});
    EquipmentSetInfo set;
    const JsonValue* f[kSetKeyCount];
    setNames.collect(value, f);
    set.setKey = getInt32(f[kSetKey], 0);
    set.rankId = getInt32(f[kSetRankId], 0);
    if (f[kMembers] != nullptr && f[kMembers]->IsArray()) {
        for (const auto& element : f[kMembers]->GetArray()) {
            if (!element.IsObject())
                continue;
            const JsonValue* m[kMemberKeyCount];
            memberNames.collect(element, m);
            EquipmentSetMember member;
            member.templateId = getInt32(m[kMemberTemplateId], 0);
            member.iconId = getInt32(m[kMemberIconId], member.templateId);
            member.equipSlot = getInt32(m[kMemberEquipSlot], 0);
            assignText(m[kMemberName], member.name);
            if (member.templateId > 0 && member.equipSlot >= 1 && member.equipSlot <= 4)
                set.members.push_back(std::move(member));
        }
    }
    if (f[kBonuses] != nullptr && f[kBonuses]->IsArray()) {
        for (const auto& element : f[kBonuses]->GetArray()) {
            if (!element.IsObject())
                continue;
            const JsonValue* b[kBonusKeyCount];
            bonusNames.collect(element, b);
            EquipmentSetBonus bonus;
            bonus.requiredPieces = getInt32(b[kRequiredPieces], 0);
            bonus.hp = getInt64(b[kHp], 0);
            bonus.attack = getInt64(b[kAttack], 0);
            bonus.physicalDefense = getInt64(b[kPhysicalDefense], 0);
            bonus.magicDefense = getInt64(b[kMagicDefense], 0);
            bonus.speed = getInt64(b[kSpeed], 0);
            if (bonus.requiredPieces >= 2 && bonus.requiredPieces <= 4)
                set.bonuses.push_back(bonus);
        }
    }
    return set;
}

bool parseSingleItemObject(const JsonValue& value, CharacterInventoryItem* item)
{
    if (item == nullptr || !value.IsObject())
        return false;
    const ItemMembers m(value);
    CharacterInventoryItem fresh;
    readBasicFields(m, fresh);
    fresh.enchantLevel = readEnchantLevel(m);
    readSlotAndTexts(m, fresh);
    *item = std::move(fresh);
    return true;
}

bool parseFullItemObject(const JsonValue& value, CharacterInventoryItem* item)
{
    if (item == nullptr || !value.IsObject())
        return false;
    CharacterInventoryItem it;
    readFullItem(value, it);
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
        fresh.items.reserve(items->Size());
        // Read in place: an item is a large record, and only non-objects are passed over.
        for (const auto& element : items->GetArray())
            if (element.IsObject())
                readFullItem(element, fresh.items.emplace_back());
    }
    *bag = std::move(fresh);
    return true;
}

} // namespace qarn::network
