// Inventory bags, items and equipment, item templates and enchant materials.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/JsonReaders.h"

namespace qarn::network {

// Each member carries a default, so a freshly made preview is well defined before a reader touches
// it: level 0, not activated, no stats text.
struct EquipmentEnchantPreview {
    int32_t level = 0;
    int64_t expMax = 0;
    int32_t requiredEquipmentLevel = 0;
    bool activationRequired = false;
    bool activated = false;
    std::string stats;
};

struct EquipmentSetMember {
    int32_t templateId = 0;
    int32_t iconId = 0;
    int32_t equipSlot = 0;
    std::string name;
};

// requiredPieces is a count, not an index into the set's members: a bonus with 2 there does not
// say which two. A default entry asks for no pieces and adds zero to all five stats.
struct EquipmentSetBonus {
    int32_t requiredPieces = 0;
    int64_t hp = 0;
    int64_t attack = 0;
    int64_t physicalDefense = 0;
    int64_t magicDefense = 0;
    int64_t speed = 0;
};

struct EquipmentSetInfo {
    int32_t setKey = 0;
    int32_t rankId = 0;
    std::vector<EquipmentSetMember> members;
    std::vector<EquipmentSetBonus> bonuses;
};

// The gem is described by value, with its own template id, icon, name and stats, so a socket can
// be shown without looking the gem up in a bag. Note the two forms: allowedGemStats holds numbers
// while gemStats is text, so they cannot be compared directly.
struct EquipmentSocket {
    std::string assetId;
    std::vector<int32_t> allowedGemStats;
    int32_t gemTemplateId = 0;
    int32_t gemIconId = 0;
    std::string gemName;
    std::string gemStats;
    int64_t unsocketCost = 0;
    int32_t requiredLevel = 0;
    // Both flags start false, so a socket whose flags were not filled in counts as closed.
    bool rankAllowed = false;
    bool isUnlocked = false;
};

// One record serves the short and the full reading. After the short one, a zero or an empty list
// further down may only mean that the field was not read, so don't take it as a fact about the
// item.
struct CharacterInventoryItem {
    int64_t id = 0;
    int32_t templateId = 0;
    int32_t type = 0;
    int32_t petId = 0;
    // 32 bits here, but 64 in ItemUseChoice: a choice of 3000000000 would not fit, so check the
    // range before copying one to the other.
    int32_t quantity = 0;
    bool isCongDon = false;
    int32_t rankId = 0;
    std::string rank;
    int32_t iconId = 0;
    std::string name;
    std::string detail;
    int32_t sellPrice = 0;
    int32_t level = 0;
    int64_t levelExp = 0;
    int64_t levelExpMax = 0;
    int32_t enchantLevel = 0;
    int64_t exp = 0;
    int64_t expMax = 0;
    int32_t equipSlot = 0;
    int32_t levelNeed = 0;
    std::string options;
    std::string option2s;
    std::string equipmentStats;
    std::string equipmentBaseStats;
    std::string upgradeStats;
    int64_t upgradeCost = 0;
    int64_t socketCost = 0;
    int64_t enchantMaterialExp = 0;
    int64_t enchantInstantCost = 0;
    bool enchantActivationRequired = false;
    bool enchantActivated = false;
    int64_t enchantCoinPerExp = 0;
    int32_t enchantRequiredEquipmentLevel = 0;
    std::string enchantNextStats;
    std::vector<EquipmentEnchantPreview> enchantPreviews;
    int64_t treasureEnhancementMaterialExp = 0;
    int32_t treasureEnhancementMaterialEquipSlot = 0;
    int64_t treasureEnhancementCoinPerExp = 0;
    std::string treasureEnhancementOptions;
    std::string treasureEnhancementNextOptions;
    int32_t treasureTrainingMaxLevel = 0;
    int32_t treasureTrainingMaterialTemplateId = 0;
    int32_t treasureTrainingMaterialPerAttempt = 0;
    int64_t treasureTrainingCoinPerAttempt = 0;
    int64_t treasureTrainingExpPerAttempt = 0;
    bool treasureTrainingActivationRequired = false;
    std::string allowedGemText;
    std::vector<EquipmentSocket> gemSockets;
    // Held by value, so an item without a set still has this record, with setKey 0 and empty
    // lists.
    EquipmentSetInfo equipmentSet;
    int32_t maxStackQuantity = 9999;
};

// The bag owns its items, so a pointer or reference to one is lost when the vector grows or the
// bag is replaced. Nothing here ties the number of items to maxSlots.
struct CharacterInventoryBag {
    std::string type;
    int32_t maxSlots = 0;
    std::vector<CharacterInventoryItem> items;
};

struct ItemUseChoice {
    int32_t templateId = 0;
    // Starts at 1, unlike the 0 of a bag item: a choice with no stated quantity stands for one.
    int64_t quantity = 1;
    int32_t itemType = 0;
    int32_t rankId = 0;
    int32_t petId = 0;
    std::string name;
    std::string iconPath;
};

struct ItemTemplateInfo {
    int32_t templateId = 0;
    int32_t itemType = 0;
    bool isStackable = false;
    int32_t rankId = 0;
    int32_t iconId = 0;
    std::string name;
    std::string detail;
    int32_t sellPrice = 0;
    int32_t equipSlot = 0;
    int32_t levelNeed = 0;
    std::string options;
    std::string option2s;
    bool canUse = false;
    int32_t maxUseQuantity = 1;
    int32_t requiredKeyTemplateId = 0;
    std::vector<ItemUseChoice> useChoices;
    // The same default as CharacterInventoryItem::maxStackQuantity; change both together. It holds
    // even while isStackable is false, so the limit alone does not show that a template stacks.
    int32_t maxStackQuantity = 9999;
};

// Refers to an item by bag type and id rather than by pointer, so the record itself does not
// dangle when a bag is reloaded.
struct EquipmentEnchantMaterial {
    std::string bagType;
    int64_t itemId = 0;
    int32_t templateId = 0;
    int32_t quantity = 0;
};

// Short reading: the basic fields leaderboard items carry.
bool parseSingleItemObject(const JsonValue& value, CharacterInventoryItem* item);
// Full reading of a bag item, with its equipment parts.
bool parseFullItemObject(const JsonValue& value, CharacterInventoryItem* item);
// One bag of "inventories"; false only for a non-object or null record.
bool parseInventoryBag(const JsonValue& value, CharacterInventoryBag* bag);
// The equipment set filters, shared with the shop's equipment preview.
EquipmentSetInfo parseEquipmentSet(const JsonValue& value);

} // namespace qarn::network
