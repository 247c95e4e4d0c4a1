#pragma once
// How the bag screens tell items apart and turn item fields into text: treasure materials, the gem
// identity rule, the fragment count a fragment's description asks for, and the percent options of
// treasures with their number format. Pure functions; safe on any thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "localization/TextFormat.h"

namespace qarn::network {
struct CharacterInventoryItem;
}

namespace qarn::inventory {

inline constexpr int32_t kItemTypeEquipment = 1;
inline constexpr int32_t kItemTypeTreasure = 6;
inline constexpr int32_t kItemTypeEquipmentFragment = 8;
inline constexpr int32_t kItemTypeGem = 10;

// Where a pet's worn piece lives: slots 1..4 hold equipment from the "equipment" bag, 5..6
// treasures from the "treasure" bag; any other slot has no bag.
struct WornSlotKind {
    const char* bag;
    int32_t itemType;
};
inline constexpr WornSlotKind kWornEquipment{"equipment", kItemTypeEquipment};
inline constexpr WornSlotKind kWornTreasure{"treasure", kItemTypeTreasure};
WornSlotKind wornSlotKind(int32_t slot);

struct TreasurePercentOption {
    int32_t statId = 0;
    int32_t basisPoints = 0;
    int32_t openLevel = 0;
};

// The four consumables of treasure enhancement (3708, 3808, 5708, 5808).
bool isTreasureMaterial(int32_t templateId);
inline bool isTreasureConsumableTemplate(int32_t templateId) { return isTreasureMaterial(templateId); }
bool isTreasureEquipment(const network::CharacterInventoryItem& item);
bool isSupportedInfoItem(const network::CharacterInventoryItem& item);

int32_t gemStat(int32_t templateId);
int32_t gemLevel(int32_t templateId);
int32_t gemCatalogLevel(int32_t templateId);

// The first "<1..4 digits><blanks>mảnh" (or "manh", ASCII letters in any case); 0 without one.
int32_t equipmentFragmentRequiredQuantity(const std::string& description);

std::vector<TreasurePercentOption> parseTreasurePercentOptions(const std::string& text);
std::string formatBasisPoints(int32_t value);
std::string treasureStatName(int32_t statId);
inline std::string treasurePercentStatName(int32_t statId) { return treasureStatName(statId); }
bool treasureOptionOpen(const TreasurePercentOption& option, int32_t starLevel);
// "%s: %s%%", or "%s: %s%% (Cấp %d mở)" while the option is not open at the star level.
std::string treasureOptionLine(const TreasurePercentOption& option, int32_t starLevel);

// The longest prefix of at most maxBytes bytes that does not end inside a UTF-8 sequence, so a
// fixed-size text never splits a letter.
std::string cutUtf8(const std::string& text, std::size_t maxBytes);
// A text-table template filled in (each argument keeps its own type), cut with cutUtf8 to what a
// buffer of bufferSize bytes holds.
template <typename... Args>
std::string formatUtf8(std::size_t bufferSize, const char* format, const Args&... args)
{
    if (bufferSize == 0)
        return std::string();
    return cutUtf8(localization::formatText(format, args...), bufferSize - 1);
}

} // namespace qarn::inventory
