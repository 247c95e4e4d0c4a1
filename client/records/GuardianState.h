// The guardian companion; its reader validates and writes nothing unless the object is consistent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/JsonReaders.h"

namespace qarn::network {

struct GuardianStats {
    int64_t hp = 0;
    int64_t attack = 0;
    int64_t magicDefense = 0;
    int64_t physicalDefense = 0;
    int64_t speed = 0;
};

struct GuardianItemCost {
    int32_t templateId = 0;
    int32_t iconId = 0;
    int64_t quantity = 0;
};

struct GuardianState {
    int32_t level = 1; // the "maturity" of the wire object, 1 to 170
    int32_t templateId = 1001;
    int32_t stage = 0;
    int32_t stageProgress = 1;
    int32_t stageTarget = 19;
    std::string rig = "tianshidan1";
    GuardianStats stats;
    GuardianStats nextStatGain;
    GuardianStats personalityBonus;
    int32_t availableStars = 0;
    int32_t requiredStars = 0;
    int64_t coins = 0;
    std::vector<GuardianItemCost> items;
    bool isMaxLevel = false;
};

bool parseGuardian(const JsonValue& value, GuardianState* state);

} // namespace qarn::network
