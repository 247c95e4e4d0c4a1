// The equipment forge's counters and prices as the server keeps them, what one craft or one
// fragment composition made, and the strict reader of the forge state.
#pragma once

#include <cstdint>
#include <vector>

#include "records/CharacterProfile.h"
#include "records/JsonReaders.h"

namespace qarn::network {

struct EquipmentForgeState {
    int32_t basicTotalCrafts = 0;
    int32_t advancedTotalCrafts = 0;
    int32_t advancedSinceS = 0;
    int32_t superTotalCrafts = 0;
    int32_t superSinceSss = 0;
    int32_t advancedPityCount = 0;
    int32_t superPityCount = 0;
    int32_t basicItemTemplateId = 0;
    int32_t basicSingleCost = 0;
    int32_t basicTenCost = 0;
    int32_t advancedSingleCost = 0;
    int32_t advancedTenCost = 0;
    int32_t superItemTemplateId = 0;
    int32_t superSingleCost = 0;
    int32_t superTenCost = 0;
    int64_t advancedFreeSecondsRemaining = 0;
    bool advancedFirstFreeBonusAvailable = false;
};

// One forged or composed item; a valid one has a template and an icon above 0 and a rank 1..7.
struct EquipmentForgeEquipmentReward {
    int32_t itemTemplateId = 0;
    int32_t iconId = 0;
    int32_t rankId = 0;
};

struct EquipmentForgeCraftResult {
    int32_t count = 0;
    bool usedFreeCraft = false;
    std::vector<EquipmentForgeEquipmentReward> rewards;
    EquipmentForgeState state;
    bool hasCharacter = false;
    CharacterProfile character;
};

struct EquipmentFragmentComposeResult {
    int32_t fragmentTemplateId = 0;
    int32_t fragmentsConsumed = 0;
    EquipmentForgeEquipmentReward equipment;
    bool hasCharacter = false;
    CharacterProfile character;
};

// Every counter and price must be a JSON integer in the signed 32-bit range; templates, prices and
// pity counts must be above 0. `out` is written whole on success and untouched otherwise.
bool parseEquipmentForgeState(const JsonValue& value, EquipmentForgeState* out);

} // namespace qarn::network
