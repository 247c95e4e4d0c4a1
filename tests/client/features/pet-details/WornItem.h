#pragma once
// An inventory row worn by a pet, as the character's inventory lists it.
#include <cstdint>

#include "records/InventoryRecords.h"

namespace qarn::pet {

inline network::CharacterInventoryItem wornItem(int32_t templateId, int32_t type, int32_t petId, int32_t slot,
                                                int32_t quantity = 1)
{
    network::CharacterInventoryItem i;
    i.templateId = templateId;
    i.type = type;
    i.petId = petId;
    i.quantity = quantity;
    i.equipSlot = slot;
    return i;
}

} // namespace qarn::pet
