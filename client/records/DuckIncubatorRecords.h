// The duck incubator: the rules of each pet rank that the incubator plans its batches from, and
// the result of one hatch or fuse, with their readers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/ApiError.h"
#include "records/BattleRoom.h"
#include "records/CharacterProfile.h"
#include "records/JsonReaders.h"

namespace qarn::network {

struct DuckIncubatorRule {
    std::string rank;
    int32_t rankId = 0;
    int32_t cardTemplateId = 0;
    int32_t rewardIconId = 0;
    int64_t hatchCoinCost = 0;
    int64_t fuseCoinCost = 0;
    int32_t fuseResultCardTemplateId = 0;
};

struct DuckIncubatorState {
    int32_t fuseMaterialQuantity = 6;
    std::vector<DuckIncubatorRule> ranks;
};

struct DuckIncubatorMutationResult {
    std::string operation;
    std::string rank;
    int64_t coinCost = 0;
    int32_t rewardItemTemplateId = 0;
    int32_t rewardIconId = 0;
    int32_t rewardQuantity = 0;
    bool hasCharacter = false;
    CharacterProfile character;
    std::vector<AdventureBattleReward> rewards;
};

// The reply's "state" member; true when `out` was replaced (at least one usable rule).
bool parseDuckIncubatorState(const JsonValue& value, DuckIncubatorState* out);
// The whole reply body; on false `out` is untouched and `error`'s message may have been set.
bool parseDuckIncubatorMutationResult(const std::string& bodyText, DuckIncubatorMutationResult* out, ApiError* error);

} // namespace qarn::network
