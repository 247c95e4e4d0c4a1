// The trial tower state, read from the character's "trialTower" and from the tower replies.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/JsonReaders.h"

namespace qarn::network {

struct TrialTowerMob {
    int32_t mobTemplateId = 0;
    int32_t petTemplateId = 0;
    std::string name;
    std::string rigName;
    std::string assetPath;
    std::string iconPath;
    int32_t rankId = 1;
    int32_t classId = 0;
    int32_t level = 1;
    int32_t ascensionLevel = 0;
    int32_t starLevel = 0;
    float animationSpeed = 1.25f;
};

struct TrialTowerReward {
    std::string rewardType;
    int64_t quantity = 0;
    int32_t templateId = 0;
    int32_t itemType = 0;
    int32_t rankId = 0;
    int32_t iconId = 0;
    std::string name;
    std::string iconPath;
};

struct TrialTowerMilestone {
    int32_t floor = 0;
    std::vector<TrialTowerReward> rewards;
};

struct TrialTowerRankingEntry {
    int32_t rank = 0;
    int64_t characterId = 0;
    std::string name;
    int32_t level = 1;
    std::string iconUrl;
    int32_t highestFloor = 0;
};

struct TrialTowerMystery {
    std::string instanceId;
    int32_t templateId = 0;
    std::string name;
    int32_t sourceFloor = 0;
    int64_t remainingSeconds = 0;
};

struct TrialTowerState {
    int32_t currentFloor = 1;
    int32_t highestFloor = 0;
    int32_t sweepCeilingFloor = 1;
    int32_t maxFloor = 170;
    int32_t runId = 1;
    int32_t freeRefreshesRemaining = 0;
    int32_t purchasedRefreshes = 0;
    int32_t nextRefreshPrice = 0;
    int32_t floor = 0;
    std::vector<TrialTowerMob> mobs;
    std::vector<TrialTowerReward> clearRewards;
    std::vector<TrialTowerReward> milestoneRewards;
    std::vector<TrialTowerMilestone> milestones;
    std::vector<TrialTowerRankingEntry> ranking;
    std::string sweepStatus = "Idle";
    std::string sweepId;
    int32_t sweepNextFloor = 1;
    int32_t sweepTargetFloor = 0;
    int64_t sweepRemainingSeconds = 0;
    int32_t mysteryCount = 0;
    std::vector<TrialTowerMystery> mysteries;
    std::vector<TrialTowerReward> rewards;
    bool hasRewards = false;
};

// Never refuses an object; false only for a null record or a non-object value.
bool parseTrialTowerState(const JsonValue& value, TrialTowerState* state);

// One reward of the tower's reward lists (also used by the arena monument chests).
TrialTowerReward parseTrialTowerReward(const JsonValue& value);

} // namespace qarn::network
