// The answer of one seven-day event claim: the event after it, what it granted, and the character
// after it when that could be read or refreshed.
#pragma once

#include <vector>

#include "records/BattleRoom.h"
#include "records/CharacterProfile.h"
#include "records/DailyActivityState.h"
#include "records/RewardRecords.h"

namespace qarn::network {

struct SevenDayEventClaimResult {
    DailyActivityState::SevenDayEvent state;
    std::vector<AdventureBattleReward> rewards;
    BallMachinePetReward pet;
    bool hasPet = false;
    bool hasCharacter = false;
    // The server had applied this request id already and answered with the stored outcome.
    bool replayed = false;
    CharacterProfile character;
};

} // namespace qarn::network
