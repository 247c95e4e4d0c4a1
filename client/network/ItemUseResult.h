// The answer of using a bag item: how many were used, what the use granted, and the character
// after it when one could be had (from the reply or from the refresh that stood in for it).
#pragma once

#include <cstdint>
#include <vector>

#include "records/BattleRoom.h"
#include "records/CharacterProfile.h"

namespace qarn::network {

struct ItemUseResult {
    int32_t usedItems = 0;
    bool hasProfile = false;
    CharacterProfile profile;
    std::vector<AdventureBattleReward> rewards;
};

} // namespace qarn::network
