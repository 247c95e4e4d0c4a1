/*
 * Turns an item's raw numbers into what the enchant dialog can offer: materials to feed, the level
 * they would reach, the reason a request is held back and parsed stat lines. The functions keep no
 * state; they read the records they are given and return fresh values, except activationCopy,
 * which returns a pointer into the profile. A selection runs from gatherEnchantMaterials, whose
 * slots start with nothing selected, through selectedMaterialExp into calculatePreviewState. For
 * enchantRefusal the caller supplies the selected count and whether activationCopy found a piece.
 */
#include "features/upgrading/EnchantRules.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "records/SaturatingMath.h"

namespace qarn::inventory {
namespace {

// The chooser compares item types with a literal 1, so the two have to change together.
constexpr int32_t kTypeEquipment = 1;
constexpr int32_t kTypeFragment = 8;
constexpr int32_t kStackMaterialTemplate = 1022;
constexpr int32_t kInstantVipLevel = 8;

// Both the id and the template must match, so an item that shares just the id with the equipment
// stays a candidate.
bool sameItem(const network::CharacterInventoryItem& a, const network::CharacterInventoryItem& b)
{
    return a.id == b.id && a.templateId == b.templateId;
}

// Positive material exp and a positive quantity are required of all candidates. Equipment must
// also be unenchanted and unworn, while fragments and the stack material are accepted whatever
// their petId, which is why a gathered slot can still have an owner.
bool qualifies(const network::CharacterInventoryItem& item)
{
    if (item.enchantMaterialExp <= 0 || item.quantity <= 0)
        return false;
    return (item.type == kTypeEquipment && item.enchantLevel == 0 && item.petId == 0) || item.type == kTypeFragment ||
           item.templateId == kStackMaterialTemplate;
}

bool activationPending(const network::CharacterInventoryItem& equipment)
{
    return equipment.enchantActivationRequired && !equipment.enchantActivated;
}

// Strips blanks at both ends and gives an empty string for blank text. The "\r" covers text with
// CRLF line ends, since the caller splits on "\n" alone.
std::string trim(const std::string& text)
{
    const char* blanks = " \t\r";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string formatted(std::size_t index, long long value)
{
    return localization::formatText(localization::localVi[index], value);
}

} // namespace

EnchantProgress enchantProgress(const network::CharacterInventoryItem& equipment)
{
    EnchantProgress progress;
    progress.level = std::max(0, equipment.enchantLevel);
    // Compared as 64-bit values before the cast, so a huge expMax becomes 1000000 instead of
    // wrapping. The exp is then held to that result: exp 700 of expMax 500 gives 500, and an
    // expMax of 0 or less gives 0 for both.
    progress.expMax = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(0, equipment.expMax), 1000000));
    progress.exp = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(0, equipment.exp), progress.expMax));
    return progress;
}

std::vector<MaterialSlot> gatherEnchantMaterials(const network::CharacterProfile& profile,
                                                 const network::CharacterInventoryItem& equipment)
{
    std::vector<MaterialSlot> slots;
    for (const auto& bag : profile.inventories)
        for (const auto& item : bag.items) {
            if (sameItem(item, equipment) || !qualifies(item))
                continue;
            MaterialSlot slot;
            // The slot holds its own copy of the item, so it does not depend on the profile's bags
            // staying in place.
            slot.item = item;
            slot.bagType = bag.type;
            slot.isFragment = item.type == kTypeFragment;
            slot.hasOwner = item.petId != 0;
            slot.available = item.quantity;
            slots.push_back(std::move(slot));
        }
    return slots;
}

int64_t selectedMaterialExp(const std::vector<MaterialSlot>& slots)
{
    int64_t total = 0;
    for (const auto& slot : slots)
        if (slot.selected > 0 && slot.item.enchantMaterialExp > 0)
            total = network::saturatingAdd(total, network::saturatingMul(slot.item.enchantMaterialExp, slot.selected));
    return total;
}

int32_t selectedMaterialCount(const std::vector<MaterialSlot>& slots)
{
    int32_t count = 0;
    for (const auto& slot : slots)
        count += std::max(0, slot.selected);
    return count;
}

// Spends the exp on the preview rows in a single pass. A row counts when it is exactly one level
// above the level reached so far, so the rows must come in ascending order for several levels to
// be gained. From level 3 with exp 50 and 200 selected, rows 4, 5 and 6 costing 100, 120 and 150
// leave 150, then 30, and stop at level 5 with 30 of 150.
PreviewState calculatePreviewState(const network::CharacterInventoryItem& equipment, int64_t selectedExp)
{
    const EnchantProgress progress = enchantProgress(equipment);
    PreviewState state;
    state.level = progress.level;
    state.totalExp = state.remainingExp = network::saturatingAdd(progress.exp, selectedExp);
    state.nextExpMax = progress.expMax;
    state.stats = equipment.equipmentStats;
    for (const auto& row : equipment.enchantPreviews) {
        if (row.level != static_cast<int64_t>(state.level) + 1 || row.expMax <= 0)
            continue;
        // Set before the stop test, so a row that cannot be reached still supplies the bar's
        // maximum. When equipment level or activation blocks the row, remainingExp may be larger
        // than this maximum.
        state.nextExpMax = row.expMax;
        if (state.remainingExp < row.expMax || equipment.level < row.requiredEquipmentLevel ||
            (row.activationRequired && !row.activated))
            break;
        state.remainingExp -= row.expMax;
        state.level = row.level;
        state.stats = row.stats;
    }
    return state;
}

// The result points into the profile and is valid just as long as its bags are not changed. Worn,
// enchanted or stacked pieces are passed over, as is the equipment itself by its id.
const network::CharacterInventoryItem* activationCopy(const network::CharacterProfile& profile,
                                                      const network::CharacterInventoryItem& equipment)
{
    for (const auto& bag : profile.inventories) {
        if (bag.type != "equipment")
            continue;
        for (const auto& item : bag.items)
            if (item.type == kTypeEquipment && item.templateId == equipment.templateId && item.id != equipment.id &&
                item.quantity == 1 && item.petId == 0 && item.enchantLevel == 0)
                return &item;
    }
    return nullptr;
}

int32_t activationMilestone(int32_t level, int32_t rankId)
{
    // The comparison is strict, so level 5 already aims at 10. From level 20 on the rank decides:
    // rank 6 stays at 20, rank 7 goes to 25.
    for (int32_t milestone : {5, 10, 15, 20})
        if (level < milestone)
            return milestone;
    return rankId < 7 ? 20 : 25;
}

// The first failing check wins, so the order decides which message the player sees. The copy flag
// matters for activation alone, and the selected count for "enchant" alone.
EnchantRefusal enchantRefusal(const std::string& mode, const network::CharacterInventoryItem& equipment,
                              int32_t vipLevel, bool hasActivationCopy, int32_t selectedCount)
{
    const bool activate = mode == "enchantActivate";
    if (mode == "enchantInstant" && vipLevel < kInstantVipLevel)
        return EnchantRefusal::Vip;
    if (equipment.expMax < 1)
        return EnchantRefusal::MaxLevel;
    // An activation skips the equipment level check until the exp bar is full: at exp 80 of 100 it
    // passes, at 100 of 100 the required level applies. The other modes are checked at any exp.
    if ((!activate || equipment.exp >= equipment.expMax) && equipment.enchantRequiredEquipmentLevel > 0 &&
        equipment.level < equipment.enchantRequiredEquipmentLevel)
        return EnchantRefusal::EquipmentLevel;
    if (activate) {
        if (!activationPending(equipment))
            return EnchantRefusal::NoMilestone;
        if (!hasActivationCopy)
            return EnchantRefusal::NoDuplicate;
    } else if (activationPending(equipment)) {
        return EnchantRefusal::ActivateFirst;
    }
    if (mode == "enchant" && selectedCount < 1)
        return EnchantRefusal::NoMaterial;
    return EnchantRefusal::None;
}

std::string enchantRefusalText(EnchantRefusal refusal, const network::CharacterInventoryItem& equipment)
{
    namespace vi = localization::vi;
    switch (refusal) {
    case EnchantRefusal::MaxLevel:
        return localization::localVi[vi::kEnchantMaxLevel];
    case EnchantRefusal::EquipmentLevel:
        return formatted(vi::kEnchantNeedEquipmentLevel, equipment.enchantRequiredEquipmentLevel);
    case EnchantRefusal::NoMilestone:
        return localization::localVi[vi::kEnchantNoMilestone];
    case EnchantRefusal::NoDuplicate:
        return localization::localVi[vi::kEnchantNeedDuplicate];
    case EnchantRefusal::ActivateFirst:
        return localization::localVi[vi::kEnchantActivateFirst];
    case EnchantRefusal::NoMaterial:
        return localization::localVi[vi::kEnchantSelectMaterial];
    // Both give an empty string, so a caller cannot tell them apart by the text.
    case EnchantRefusal::Vip:
    case EnchantRefusal::None:
        break;
    }
    return std::string();
}

// Reads "name:value" lines in text order, keeping repeated names and skipping lines it cannot
// read. "Attack: +12" becomes Attack with 12, and "HP:30%" gives 30 because the number ends at the
// first character that is not a digit.
std::vector<EquipmentStatLine> parseStatLines(const std::string& text)
{
    std::vector<EquipmentStatLine> lines;
    std::size_t position = 0;
    while (position < text.size()) {
        // The last line may lack a newline: find then returns npos, which min turns into the text
        // size, and the next position lies past the end and stops the loop.
        const std::size_t end = std::min(text.find('\n', position), text.size());
        const std::string line = text.substr(position, end - position);
        position = end + 1;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0)
            continue;
        EquipmentStatLine stat;
        stat.name = trim(line.substr(0, colon));
        const std::size_t valueStart = line.find_first_not_of(" \t\r", colon + 1);
        if (stat.name.empty() || valueStart == std::string::npos)
            continue;
        const char* begin = line.c_str() + valueStart;
        char* parsedEnd = nullptr;
        // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
        // otherwise reject a good value.
        errno = 0;
        const long long value = std::strtoll(begin, &parsedEnd, 10);
        // strtoll also skips leading blanks and accepts "+": a value must begin with a sign or a digit.
        const char first = *begin;
        if (parsedEnd == begin || errno == ERANGE || !(first == '-' || first == '+' || (first >= '0' && first <= '9')))
            continue;
        stat.value = value;
        lines.push_back(std::move(stat));
    }
    return lines;
}

std::string statText(const EquipmentStatLine& line) { return line.name + ":" + std::to_string(line.value); }

} // namespace qarn::inventory
