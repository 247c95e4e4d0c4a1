#include "records/ForgeRecords.h"

#include <algorithm>

namespace qarn::network {

bool parseEquipmentForgeState(const JsonValue& value, EquipmentForgeState* out)
{
    if (out == nullptr || !value.IsObject())
        return false;
    EquipmentForgeState state;
    const struct {
        const char* key;
        int32_t EquipmentForgeState::*field;
    } required[] = {
        {"basicTotalCrafts", &EquipmentForgeState::basicTotalCrafts},
        {"advancedTotalCrafts", &EquipmentForgeState::advancedTotalCrafts},
        {"advancedSinceS", &EquipmentForgeState::advancedSinceS},
        {"superTotalCrafts", &EquipmentForgeState::superTotalCrafts},
        {"superSinceSss", &EquipmentForgeState::superSinceSss},
        {"advancedPityCount", &EquipmentForgeState::advancedPityCount},
        {"superPityCount", &EquipmentForgeState::superPityCount},
        {"basicItemTemplateId", &EquipmentForgeState::basicItemTemplateId},
        {"basicSingleCost", &EquipmentForgeState::basicSingleCost},
        {"basicTenCost", &EquipmentForgeState::basicTenCost},
        {"advancedSingleCost", &EquipmentForgeState::advancedSingleCost},
        {"advancedTenCost", &EquipmentForgeState::advancedTenCost},
        {"superItemTemplateId", &EquipmentForgeState::superItemTemplateId},
        {"superSingleCost", &EquipmentForgeState::superSingleCost},
        {"superTenCost", &EquipmentForgeState::superTenCost},
    };
    for (const auto& entry : required) {
        const JsonValue* member = findInt32(value, entry.key);
        if (member == nullptr)
            return false;
        state.*entry.field = member->GetInt();
    }
    state.advancedFreeSecondsRemaining = std::max<int64_t>(0, getInt64(value, "advancedFreeSecondsRemaining", 0));
    state.advancedFirstFreeBonusAvailable = getBool(value, "advancedFirstFreeBonusAvailable", false);
    const int32_t mustBePositive[] = {state.basicItemTemplateId, state.superItemTemplateId, state.basicSingleCost,
                                      state.basicTenCost,        state.advancedSingleCost,  state.advancedTenCost,
                                      state.superSingleCost,     state.superTenCost,        state.advancedPityCount,
                                      state.superPityCount};
    for (int32_t field : mustBePositive) {
        if (field <= 0)
            return false;
    }
    *out = state;
    return true;
}

} // namespace qarn::network
