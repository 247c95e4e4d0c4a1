// The ball machine's draw counters, what one draw granted, and their readers. The state is
// repaired rather than refused; a draw must grant at least one readable pet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/ApiError.h"
#include "records/CharacterProfile.h"
#include "records/JsonReaders.h"
#include "records/RewardRecords.h"

namespace qarn::network {

struct BallMachineState {
    int32_t basicTotalSpins = 0;
    int32_t premiumTotalSpins = 0;
    int32_t premiumSpinsSinceLastS = 0;
    int32_t premiumPityCount = 10;
    bool premiumFirstBonusConsumed = false;
    int32_t legendTotalSpins = 0;
    int32_t legendSpinsSinceLastSss = 0;
    int32_t legendPityCount = 10;
    int64_t premiumFreeSecondsRemaining = 0;
};

struct BallMachineItemReward {
    int32_t itemTemplateId = 0;
    std::string name;
    std::string iconAsset;
    int32_t quantity = 0;
};

struct BallMachineSpinResult {
    std::string machineId;
    int32_t count = 0;
    bool usedFreeSpin = false;
    std::vector<BallMachinePetReward> rewards;
    std::vector<BallMachineItemReward> bonusRewards;
    BallMachineState state;
    bool hasCharacter = false;
    CharacterProfile character;
};

// Any object: missing counters read 0, pity counts 10 (at least 1), free seconds at least 0.
bool parseBallMachineState(const JsonValue& value, BallMachineState* out);

// A draw reply: "state" and a "rewards" array are required, unreadable pets are skipped and at least
// one must remain; an unreadable "character" only leaves `hasCharacter` false. On failure `error`'s
// message (when given) says why and `out` keeps what was read.
bool parseBallMachineSpinResult(const std::string& body, BallMachineSpinResult* out, ApiError* error);

} // namespace qarn::network
