#pragma once
// The enchant dialog's rules that need no node: which items may feed an equipment piece, the level
// a selection reaches through the item's own enchant table, the duplicate an activation consumes,
// the checks in front of a request and the stat lines the server sends as text.
#include <cstdint>
#include <string>
#include <vector>

#include "records/CharacterProfile.h"
#include "records/InventoryRecords.h"

namespace cocos2d {
class Label;
class Node;
} // namespace cocos2d

namespace qarn::inventory {

struct MaterialSlot {
    network::CharacterInventoryItem item;
    std::string bagType;
    bool isFragment = false;
    bool hasOwner = false;
    int32_t available = 0;
    int32_t selected = 0;
    cocos2d::Node* cell = nullptr;
    cocos2d::Label* quantityLabel = nullptr;
    cocos2d::Node* minusButton = nullptr;
};

struct PreviewState {
    int32_t level = 0;
    int64_t totalExp = 0;
    int64_t remainingExp = 0;
    int64_t nextExpMax = 0;
    std::string stats;
};

// The equipment's clamped progress.
struct EnchantProgress {
    int32_t level = 0;
    int32_t expMax = 0;
    int32_t exp = 0;
};
EnchantProgress enchantProgress(const network::CharacterInventoryItem& equipment);

// Every bag in profile order; never the equipment itself, nor worn or enchanted equipment.
std::vector<MaterialSlot> gatherEnchantMaterials(const network::CharacterProfile& profile,
                                                 const network::CharacterInventoryItem& equipment);
int64_t selectedMaterialExp(const std::vector<MaterialSlot>& slots);
int32_t selectedMaterialCount(const std::vector<MaterialSlot>& slots);
PreviewState calculatePreviewState(const network::CharacterInventoryItem& equipment, int64_t selectedExp);
// The first untouched duplicate of the equipment bags, or null.
const network::CharacterInventoryItem* activationCopy(const network::CharacterProfile& profile,
                                                      const network::CharacterInventoryItem& equipment);
// The next activation milestone from the current level.
int32_t activationMilestone(int32_t level, int32_t rankId);

enum class EnchantRefusal {
    None,
    Vip,
    MaxLevel,
    EquipmentLevel,
    NoMilestone,
    NoDuplicate,
    ActivateFirst,
    NoMaterial,
};
// The client-side checks of a mode, in their order; Vip for "enchantInstant" below VIP 8.
EnchantRefusal enchantRefusal(const std::string& mode, const network::CharacterInventoryItem& equipment,
                              int32_t vipLevel, bool hasActivationCopy, int32_t selectedCount);
// The text of a refusal other than Vip (which the VIP gate shows itself).
std::string enchantRefusalText(EnchantRefusal refusal, const network::CharacterInventoryItem& equipment);

struct EquipmentStatLine {
    std::string name;
    int64_t value = 0;
};
std::vector<EquipmentStatLine> parseStatLines(const std::string& text);
std::string statText(const EquipmentStatLine& line);

} // namespace qarn::inventory
