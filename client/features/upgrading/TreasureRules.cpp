/*
 * Works out what can be fed to a treasure, what that costs and why a request would be refused,
 * from a profile snapshot and up to four chosen slots. compatibleMaterials is the shared filter:
 * findMaterial, selectedExperience and autoSelect go through it, so a slot naming an item that no
 * longer qualifies adds nothing. The cost and the enhance refusal build on selectedExperience. A
 * second group turns option strings into stat lines, dropping entries it cannot read instead of
 * failing the whole text. The training and level-up checks return text table indexes, and the
 * first condition that applies decides the answer.
 */
#include "features/upgrading/TreasureRules.h"

#include <algorithm>
#include <limits>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "items/ItemRules.h"
#include "localization/LocalizedText.h"
#include "records/SaturatingMath.h"

namespace qarn::inventory::treasure {
namespace {

using network::CharacterInventoryItem;
using network::CharacterProfile;

// Leading blanks and a sign allowed, trailing characters ignored; none without a digit or past
// the 64-bit range.
std::optional<int64_t> readInt64(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtoll sets errno on a range error but does not reset it on success, so a leftover ERANGE
    // would reject a good number.
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    // end stays at begin when no digit was read, which tells an unreadable text apart from a real
    // 0.
    if (end == begin || errno == ERANGE)
        return std::nullopt;
    return static_cast<int64_t>(value);
}

std::optional<int32_t> readInt32(const std::string& text)
{
    const std::optional<int64_t> value = readInt64(text);
    // The range is checked on the 64-bit value before narrowing: 3000000000 gives none instead of
    // a wrapped negative number.
    if (!value || *value < INT32_MIN || *value > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(*value);
}

// Keeps empty pieces: "a;b;" gives "a", "b" and "", and an empty text gives one empty piece.
// Callers drop those because they hold no comma or colon.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        // find returns npos when no separator is left; min turns that into the text's end, so the
        // last piece is taken whole and start then passes size(), which ends the loop.
        const std::size_t end = std::min(text.find(separator, start), text.size());
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

bool isCompatible(const CharacterInventoryItem& item, const CharacterInventoryItem& treasure)
{
    // A treasure must not be fed to itself. Id and template are compared together, the same pair
    // that identifies an item in findItem and MaterialSelection.
    const bool itself = item.id == treasure.id && item.templateId == treasure.templateId;
    return item.type == kItemTypeTreasure && item.quantity > 0 && item.petId == 0 && !itself &&
           item.treasureEnhancementMaterialEquipSlot == treasure.equipSlot &&
           item.treasureEnhancementMaterialExp > 0;
}

// Plain treasures feed a treasure only while untouched and of rank 4 or lower.
bool autoSelectable(const CharacterInventoryItem& item)
{
    // Dedicated materials skip the checks below, which protect treasures the player has already
    // invested in.
    if (isTreasureMaterial(item.templateId))
        return true;
    return item.rankId < 5 && item.level <= 1 && item.levelExp == 0 && item.enchantLevel == 0 && item.exp == 0;
}

} // namespace

// Returns the first bag of this type, or null. The pointer leads into the profile, so it is valid
// only while that profile lives and its inventories are unchanged.
const network::CharacterInventoryBag* findBag(const CharacterProfile& profile, const std::string& type)
{
    for (const auto& bag : profile.inventories)
        if (bag.type == type)
            return &bag;
    return nullptr;
}

// A missing bag and a missing item both give null. The result points into the profile, as with
// findBag.
const CharacterInventoryItem* findItem(const CharacterProfile& profile, const std::string& bag, int64_t id,
                                       int32_t templateId)
{
    if (const network::CharacterInventoryBag* found = findBag(profile, bag))
        for (const auto& item : found->items)
            if (item.id == id && item.templateId == templateId)
                return &item;
    return nullptr;
}

std::vector<CharacterInventoryItem> compatibleMaterials(const CharacterProfile& profile,
                                                        const CharacterInventoryItem& treasure)
{
    std::vector<CharacterInventoryItem> out;
    if (const network::CharacterInventoryBag* bag = findBag(profile, "treasure"))
        for (const auto& item : bag->items)
            if (isCompatible(item, treasure))
                out.push_back(item);
    // Template id and id break ties so that the order does not depend on the bag's order;
    // std::sort alone promises nothing for equal elements.
    std::sort(out.begin(), out.end(), [](const CharacterInventoryItem& a, const CharacterInventoryItem& b) {
        const bool da = isTreasureMaterial(a.templateId);
        const bool db = isTreasureMaterial(b.templateId);
        if (da != db)
            return da;
        if (a.treasureEnhancementMaterialExp != b.treasureEnhancementMaterialExp)
            return a.treasureEnhancementMaterialExp < b.treasureEnhancementMaterialExp;
        if (a.templateId != b.templateId)
            return a.templateId < b.templateId;
        return a.id < b.id;
    });
    return out;
}

// Looks the selection up among the compatible materials, not in the whole bag, so an item that
// exists but cannot feed this treasure gives none. The result is a copy and may outlive the
// profile.
std::optional<CharacterInventoryItem> findMaterial(const CharacterProfile& profile,
                                                   const CharacterInventoryItem& treasure,
                                                   const MaterialSelection& selection)
{
    if (selection.empty())
        return std::nullopt;
    for (const auto& item : compatibleMaterials(profile, treasure))
        if (selection.names(item))
            return item;
    return std::nullopt;
}

// Slots hold one unit each. With a quantity of 3 and two other slots naming the item, 1 is left;
// the result does not go below 0 when the quantity has shrunk under the selection. The slot itself
// is left out, so its own choice does not count against it.
int32_t availableQuantity(const CharacterInventoryItem& item, const MaterialSelections& selections, int slot)
{
    int32_t used = 0;
    for (int other = 0; other < static_cast<int>(selections.size()); ++other)
        if (other != slot && selections[other].itemId == item.id && selections[other].templateId == item.templateId)
            ++used;
    return std::max(0, item.quantity - used);
}

// Adds one unit's experience for each filled slot. Slots worth 50, 50 and 20 give 120, even when
// the first two name the same stack. Empty slots match no item and add 0.
int64_t selectedExperience(const CharacterProfile& profile, const CharacterInventoryItem& treasure,
                           const MaterialSelections& selections)
{
    const std::vector<CharacterInventoryItem> materials = compatibleMaterials(profile, treasure);
    int64_t total = 0;
    for (const MaterialSelection& selection : selections)
        for (const auto& item : materials)
            if (selection.names(item)) {
                total = network::saturatingAdd(total, item.treasureEnhancementMaterialExp);
                // One slot stands for one unit, so the search stops at the first match.
                break;
            }
    return total;
}

// The experience times the treasure's rate: 120 experience at 3 coins each costs 360. A negative
// rate counts as 0, which enhanceRefusal then turns down because the cost is below 1.
int64_t selectedCoinCost(const CharacterProfile& profile, const CharacterInventoryItem& treasure,
                         const MaterialSelections& selections)
{
    return network::saturatingMul(selectedExperience(profile, treasure, selections),
                                  std::max<int64_t>(0, treasure.treasureEnhancementCoinPerExp));
}

EnhanceSummary enhanceSummary(const CharacterProfile& profile, const CharacterInventoryItem& treasure,
                              const MaterialSelections& selections, bool busy)
{
    EnhanceSummary out;
    out.experience = selectedExperience(profile, treasure, selections);
    out.coinCost = out.experience * std::max<int64_t>(0, treasure.treasureEnhancementCoinPerExp);
    out.current = std::max<int64_t>(0, treasure.levelExp) + out.experience;
    out.maximum = std::max<int64_t>(0, treasure.levelExpMax);
    // Without a positive maximum percent keeps its default 0, which also avoids dividing by zero.
    // With 30 stored, 120 selected and a maximum of 200, it becomes 75. Current may pass the
    // maximum while percent stops at 100.
    if (out.maximum > 0)
        out.percent = std::clamp(static_cast<float>(out.current) * 100.0f / static_cast<float>(out.maximum), 0.0f,
                                 100.0f);
    // The coins owned are not looked at here; enhanceRefusal makes that check, so the flag can be
    // on while the profile cannot pay.
    out.enhanceEnabled = !busy && treasure.levelExpMax > 0 && treasure.treasureEnhancementCoinPerExp > 0 &&
                         out.experience > 0;
    return out;
}

int autoSelect(const CharacterProfile& profile, const CharacterInventoryItem& treasure,
               MaterialSelections& selections)
{
    std::vector<CharacterInventoryItem> list;
    for (const auto& item : compatibleMaterials(profile, treasure))
        if (autoSelectable(item))
            list.push_back(item);
    // Puts plain treasures before dedicated materials, the reverse of compatibleMaterials, and the
    // dedicated ones from most to least experience. Plain ones compare equal, so the stable sort
    // keeps their ascending order: dedicated 10 and 50 with plain 5 and 20 become 5, 20, 50, 10.
    std::stable_sort(list.begin(), list.end(), [](const CharacterInventoryItem& a, const CharacterInventoryItem& b) {
        const bool da = isTreasureMaterial(a.templateId);
        const bool db = isTreasureMaterial(b.templateId);
        if (da != db)
            return !da;
        if (da)
            return a.treasureEnhancementMaterialExp > b.treasureEnhancementMaterialExp;
        return false;
    });
    int filled = 0;
    for (int slot = 0; slot < static_cast<int>(selections.size()); ++slot) {
        if (!selections[slot].empty())
            continue;
        // Availability is counted again for each slot, with the picks already made. A stack of 2
        // therefore fills two slots before the search moves on to the next item.
        const auto pick = std::find_if(list.begin(), list.end(), [&](const CharacterInventoryItem& item) {
            return availableQuantity(item, selections, slot) > 0;
        });
        // Nothing left for this slot means nothing for the later ones either, since filling slots
        // only lowers what is available.
        if (pick == list.end())
            break;
        selections[slot] = MaterialSelection{pick->id, pick->templateId};
        ++filled;
    }
    return filled;
}

// Missing material is reported before missing coins, because without experience the cost would be
// 0 and the coin message would hide the real reason.
EnhanceRefusal enhanceRefusal(const CharacterProfile& profile, const CharacterInventoryItem& treasure,
                              const MaterialSelections& selections)
{
    if (selectedExperience(profile, treasure, selections) <= 0)
        return EnhanceRefusal::NoMaterial;
    const int64_t cost = selectedCoinCost(profile, treasure, selections);
    if (cost < 1 || cost > profile.coins)
        return EnhanceRefusal::NotEnoughCoins;
    return EnhanceRefusal::None;
}

std::vector<network::EquipmentEnchantMaterial> materialEntries(const MaterialSelections& selections)
{
    std::vector<network::EquipmentEnchantMaterial> out;
    for (const MaterialSelection& selection : selections) {
        if (selection.empty())
            continue;
        // Merges slots naming the same item. Slots A, B, A and an empty one give A with quantity
        // 2, then B with quantity 1.
        const auto same = std::find_if(out.begin(), out.end(), [&](const network::EquipmentEnchantMaterial& m) {
            return m.itemId == selection.itemId && m.templateId == selection.templateId;
        });
        if (same != out.end())
            ++same->quantity;
        else
            out.push_back({"treasure", selection.itemId, selection.templateId, 1});
    }
    return out;
}

std::vector<PercentOptionDefinition> parsePercentDefinitions(const std::string& text)
{
    std::vector<PercentOptionDefinition> out;
    for (const std::string& entry : split(text, ';')) {
        const std::size_t first = entry.find(',');
        // Keeps npos when the first comma is missing; first + 1 would wrap to 0 and start the
        // search over.
        const std::size_t second = first == std::string::npos ? first : entry.find(',', first + 1);
        if (second == std::string::npos)
            continue;
        const std::optional<int32_t> stat = readInt32(entry.substr(0, first));
        // Takes the third field and skips the middle one: "101,7,20" gives stat 101 with value 20.
        const std::optional<int32_t> value = readInt32(entry.substr(second + 1));
        if (stat && value && *stat >= 101 && *stat <= 105 && *value >= 0)
            out.push_back({*stat, *value});
    }
    return out;
}

std::vector<PercentOptionValue> parsePercentValues(const std::string& text)
{
    std::vector<PercentOptionValue> out;
    for (const std::string& entry : split(text, ';')) {
        const std::size_t comma = entry.find(',');
        if (comma == std::string::npos)
            continue;
        const std::optional<int32_t> stat = readInt32(entry.substr(0, comma));
        // Everything after the first comma is the text, later commas included: "102,5,5%" keeps
        // "5,5%".
        std::string value = entry.substr(comma + 1);
        if (stat && *stat >= 101 && *stat <= 105 && !value.empty())
            out.push_back({*stat, std::move(value)});
    }
    return out;
}

// With duplicate ids the first entry wins; none means no entry has this id.
std::optional<std::string> percentValue(const std::vector<PercentOptionValue>& values, int32_t statId)
{
    for (const auto& value : values)
        if (value.statId == statId)
            return value.text;
    return std::nullopt;
}

// Maps 103 to 3, so both id ranges share the names in flatStatName. Ids such as 50 or 106 fall
// outside 1 to 5 after this step and give an empty name.
std::string statName(int32_t statId) { return flatStatName(statId > 100 ? statId - 100 : statId); }

std::vector<StatLine> parseStats(const std::string& text)
{
    std::vector<StatLine> out;
    for (const std::string& line : split(text, '\n')) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string blanks = " \t\r";
        const std::string head = line.substr(0, colon);
        const std::size_t from = head.find_first_not_of(blanks);
        const std::string name = from == std::string::npos ? "" : head.substr(from, head.find_last_not_of(blanks) + 1 - from);
        // Starts at the first sign or digit after the colon, so blanks and other characters before
        // the number are skipped: " HP : +120" gives the name "HP" and the value 120.
        const std::size_t number = line.find_first_of("+-0123456789", colon + 1);
        if (number == std::string::npos)
            continue;
        const std::optional<int64_t> value = readInt64(line.substr(number));
        if (value)
            out.push_back({name, *value});
    }
    return out;
}

std::vector<StatLine> parseFlatOptions(const std::string& text, int32_t level)
{
    // At least 1 for any level, so the division in the overflow check below cannot divide by zero.
    const int64_t multiplier = fallbackTrainingMultiplier(level);
    std::vector<StatLine> out;
    for (const std::string& entry : split(text, ';')) {
        const std::size_t comma = entry.find(',');
        if (comma == std::string::npos)
            continue;
        const std::optional<int32_t> stat = readInt32(entry.substr(0, comma));
        const std::optional<int64_t> value = readInt64(entry.substr(comma + 1));
        if (!stat || !value)
            continue;
        const std::string name = flatStatName(*stat);
        // A value from the server past what the multiplier can scale shows the largest one, not
        // an overflowed (undefined) product.
        if (!name.empty() && *value >= 1)
            out.push_back({name, *value > std::numeric_limits<int64_t>::max() / multiplier
                                     ? std::numeric_limits<int64_t>::max()
                                     : *value * multiplier});
    }
    return out;
}

// Doubles with each level and adds a bonus from level 5: level 4 gives 16, level 5 gives 32 + 1 =
// 33, level 6 gives 64 + 2 = 66 and level 10 gives 1024 + 32 + 1 = 1057. The clamp to 0 to 10
// keeps the shift valid for any input.
int64_t fallbackTrainingMultiplier(int32_t level)
{
    const int32_t b = std::clamp(level, 0, 10);
    int64_t result = int64_t{1} << b;
    if (b >= 5)
        result += int64_t{1} << (b - 5);
    if (b == 10)
        result += 1;
    return result;
}

std::string flatStatName(int32_t statId)
{
    // The five stat names stand in id order.
    if (statId < 1 || statId > 5)
        return std::string();
    return localization::localVi[localization::vi::kStatHp + static_cast<std::size_t>(statId - 1)];
}

std::string statText(const StatLine& line) { return line.name + ": " + std::to_string(line.value); }

int64_t materialQuantity(const CharacterProfile& profile, int32_t templateId)
{
    int64_t total = 0;
    // Stacks of one template are added up, so 30 and 12 count as 42. Without a props bag the total
    // is 0.
    if (const network::CharacterInventoryBag* bag = findBag(profile, "props"))
        for (const auto& item : bag->items)
            if (item.templateId == templateId && item.quantity > 0)
                total += item.quantity;
    return total;
}

int64_t copyItemId(const CharacterProfile& profile, const CharacterInventoryItem& treasure)
{
    // Takes the first match in bag order. The level must be exactly 1 and the quantity exactly 1,
    // which is stricter than autoSelectable.
    if (const network::CharacterInventoryBag* bag = findBag(profile, "treasure"))
        for (const auto& item : bag->items)
            if (item.id != treasure.id && item.type == kItemTypeTreasure && item.templateId == treasure.templateId &&
                item.quantity == 1 && item.petId == 0 && item.level == 1 && item.levelExp == 0 && item.enchantLevel == 0 &&
                item.exp == 0)
                return item.id;
    return -1;
}

std::size_t trainingRefusal(const CharacterProfile& profile, const CharacterInventoryItem& treasure, int32_t attempts)
{
    // A maximum of 0 or less is treated like the top level: there is no experience left to train.
    if (treasure.expMax <= 0 || treasure.enchantLevel >= treasure.treasureTrainingMaxLevel)
        return text::kTrainingMaxLevel;
    // A full bar stops training; the same condition is what levelUpRefusal needs before it lets a
    // level-up through.
    if (treasure.exp >= treasure.expMax)
        return text::kTrainingExpFull;
    // Widened before multiplying, so the product is computed in 64 bits. Five attempts at 3
    // materials each need 15.
    const int64_t need = static_cast<int64_t>(attempts) * treasure.treasureTrainingMaterialPerAttempt;
    if (need <= 0 || treasure.treasureTrainingMaterialTemplateId <= 0 || treasure.treasureTrainingExpPerAttempt <= 0)
        return text::kTrainingDataInvalid;
    if (materialQuantity(profile, treasure.treasureTrainingMaterialTemplateId) < need)
        return text::kTrainingMaterialShort;
    const int64_t cost = treasure.treasureTrainingCoinPerAttempt * attempts;
    if (cost <= 0 || profile.coins < cost)
        return text::kNotEnoughGold;
    return text::kNone;
}

std::size_t levelUpRefusal(const CharacterProfile& profile, const CharacterInventoryItem& treasure)
{
    // The bar must be full first; the copy is looked for only when the treasure asks for one.
    if (treasure.expMax <= 0 || treasure.exp < treasure.expMax)
        return text::kLevelUpExpShort;
    if (treasure.treasureTrainingActivationRequired && copyItemId(profile, treasure) < 0)
        return text::kLevelUpCopyMissing;
    return text::kNone;
}

bool levelUpEnabled(const CharacterProfile& profile, const CharacterInventoryItem& treasure, bool busy)
{
    return !busy && levelUpRefusal(profile, treasure) == text::kNone;
}

} // namespace qarn::inventory::treasure
