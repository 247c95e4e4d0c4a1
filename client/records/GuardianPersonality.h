// The guardian's personality: five rows, each with its level, points toward the next level and
// the prices of adding points and of a breakthrough, read by the personality request.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qarn::network {

struct GuardianPersonalityRow {
    int32_t level = 0;
    int32_t levelCap = 0;
    int32_t successRate = 0;
    int32_t addPointsMin = 0;
    int32_t addPointsMax = 0;
    int64_t points = 0;
    int64_t limit = 0;
    int64_t bonus = 0;
    int64_t addCoin = 0;
    int64_t addStarStones = 0;
    int64_t addHeartGems = 0;
    int64_t breakCoin = 0;
    int64_t breakStarStones = 0;
    int64_t breakHeartGems = 0;
};

struct GuardianPersonalityState {
    std::string configVersion;
    int64_t revision = 0;
    int64_t coins = 0;
    int64_t starStones = 0;
    int64_t heartGems = 0;
    int32_t starStoneTemplateId = 1013;
    int32_t heartGemTemplateId = 1106;
    bool breakthroughSucceeded = false;
    std::vector<GuardianPersonalityRow> rows;
};

} // namespace qarn::network
