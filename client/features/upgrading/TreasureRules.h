#pragma once
// The rules the treasure enhancement and training dialogs share with their tests: which bag items
// feed a treasure, how many units a slot may take, the fee, the request's material entries, the
// option texts the item record carries and the untouched copy a level-up gives up. Pure
// functions on copies of the profile; safe on any thread.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "records/CharacterProfile.h"
#include "records/InventoryRecords.h"

namespace qarn::inventory {

struct MaterialSelection {
    int64_t itemId = -1;
    int32_t templateId = 0;
    void clear()
    {
        itemId = -1;
        templateId = 0;
    }
    bool empty() const { return templateId <= 0 || itemId < 0; }
    bool names(const network::CharacterInventoryItem& item) const
    {
        return !empty() && item.id == itemId && item.templateId == templateId;
    }
    bool operator==(const MaterialSelection& other) const
    {
        return itemId == other.itemId && templateId == other.templateId;
    }
};
using MaterialSelections = std::array<MaterialSelection, 4>;

namespace treasure {

const network::CharacterInventoryBag* findBag(const network::CharacterProfile& profile, const std::string& type);
// The item of the bag with this id and template, or null.
const network::CharacterInventoryItem* findItem(const network::CharacterProfile& profile, const std::string& bag,
                                                int64_t id, int32_t templateId);

// Unworn treasures of the treasure bag that feed this treasure's slot: dedicated materials first,
// then by material exp, template id and id, all ascending.
std::vector<network::CharacterInventoryItem> compatibleMaterials(const network::CharacterProfile& profile,
                                                                 const network::CharacterInventoryItem& treasure);
std::optional<network::CharacterInventoryItem> findMaterial(const network::CharacterProfile& profile,
                                                            const network::CharacterInventoryItem& treasure,
                                                            const MaterialSelection& selection);
// The units left for `slot`: the quantity less the other slots that name the same item.
int32_t availableQuantity(const network::CharacterInventoryItem& item, const MaterialSelections& selections,
                          int slot);
int64_t selectedExperience(const network::CharacterProfile& profile, const network::CharacterInventoryItem& treasure,
                           const MaterialSelections& selections);
int64_t selectedCoinCost(const network::CharacterProfile& profile, const network::CharacterInventoryItem& treasure,
                         const MaterialSelections& selections);

struct EnhanceSummary {
    int64_t experience = 0;
    int64_t coinCost = 0;
    int64_t current = 0;
    int64_t maximum = 0;
    float percent = 0;
    bool enhanceEnabled = false;
};
EnhanceSummary enhanceSummary(const network::CharacterProfile& profile,
                              const network::CharacterInventoryItem& treasure, const MaterialSelections& selections,
                              bool busy);

// Fills the empty slots in order from the auto-select list; filled slots stay. Returns how many
// slots it filled.
int autoSelect(const network::CharacterProfile& profile, const network::CharacterInventoryItem& treasure,
               MaterialSelections& selections);

enum class EnhanceRefusal { None, NoMaterial, NotEnoughCoins };
EnhanceRefusal enhanceRefusal(const network::CharacterProfile& profile,
                              const network::CharacterInventoryItem& treasure, const MaterialSelections& selections);
// One entry per distinct item, its quantity the number of slots naming it, in slot order.
std::vector<network::EquipmentEnchantMaterial> materialEntries(const MaterialSelections& selections);

struct PercentOptionDefinition {
    int32_t statId = 0;
    int32_t value = 0;
};
struct PercentOptionValue {
    int32_t statId = 0;
    std::string text;
};
// "statId,x,value;..." with stat ids 101 to 105 and values of 0 or more.
std::vector<PercentOptionDefinition> parsePercentDefinitions(const std::string& text);
// "statId,text;..." with stat ids 101 to 105 and a text that is not empty.
std::vector<PercentOptionValue> parsePercentValues(const std::string& text);
std::optional<std::string> percentValue(const std::vector<PercentOptionValue>& values, int32_t statId);
// 101..105 and 1..5: the five stat names; empty for any other id.
std::string statName(int32_t statId);

struct StatLine {
    std::string name;
    int64_t value = 0;
    bool operator==(const StatLine& other) const { return name == other.name && value == other.value; }
};
// "Name: value" lines.
std::vector<StatLine> parseStats(const std::string& text);
// "statId,value;..." scaled by the training multiplier of the level.
std::vector<StatLine> parseFlatOptions(const std::string& text, int32_t level);
int64_t fallbackTrainingMultiplier(int32_t level);
std::string flatStatName(int32_t statId);
std::string statText(const StatLine& line);

// The positive quantities of the props bag's items of this template.
int64_t materialQuantity(const network::CharacterProfile& profile, int32_t templateId);
// Another untouched item of the treasure's template in the treasure bag; -1 when none.
int64_t copyItemId(const network::CharacterProfile& profile, const network::CharacterInventoryItem& treasure);

// What stops a training press before it is sent; the text table entry to show, or 0.
std::size_t trainingRefusal(const network::CharacterProfile& profile, const network::CharacterInventoryItem& treasure,
                            int32_t attempts);
std::size_t levelUpRefusal(const network::CharacterProfile& profile, const network::CharacterInventoryItem& treasure);
bool levelUpEnabled(const network::CharacterProfile& profile, const network::CharacterInventoryItem& treasure,
                    bool busy);

// Text table entries these dialogs read by number.
namespace text {
inline constexpr std::size_t kNone = 0;
inline constexpr std::size_t kNoNextValue = 361;
inline constexpr std::size_t kLevelUpSucceeded = 730;
inline constexpr std::size_t kNotEnoughGold = 984;
inline constexpr std::size_t kTrainingMaxLevel = 1129;
inline constexpr std::size_t kTrainingExpFull = 1130;
inline constexpr std::size_t kTrainingDataInvalid = 1131;
inline constexpr std::size_t kTrainingMaterialShort = 1132;
inline constexpr std::size_t kTrainingSucceeded = 1133;
inline constexpr std::size_t kLevelUpExpShort = 1134;
inline constexpr std::size_t kLevelUpCopyMissing = 1135;
} // namespace text

} // namespace treasure
} // namespace qarn::inventory
