// The adventure map as the server reports it: stages and boss stages with their attempt counters
// and purchase terms, the first opponent's preview, the difficulty modes with their rewards, the
// star track, and the places where an item drops.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/JsonReaders.h"

namespace qarn::network {

struct AdventureStageReward {
    int32_t rankId = 0;
    int32_t iconId = 0;
    std::string rewardType;
    int64_t quantity = 0;
    int32_t templateId = 0;
    int32_t itemType = 0;
    int32_t petId = 0;
    bool isStackable = false;
};

struct AdventureStageMobPreview {
    int32_t petTemplateId = 0;
    std::string name;
    std::string assetUrl;
    float armatureAnimationSpeed = 1.25f;
};

struct AdventureStageMode {
    int32_t stageModeId = 0;
    std::string mode;
    int32_t starMax = 0;
    int32_t staminaCost = 0;
    int64_t recommendedPower = 0;
    std::string clearRewardsJson;
    std::string firstClearRewardsJson;
    int32_t sortOrder = 0;
    bool isEnabled = true;
    bool isCleared = false;
    int32_t bestStars = 0;
    std::vector<AdventureStageReward> clearRewards;
    std::vector<AdventureStageReward> firstClearRewards;
};

struct AdventureMapStage {
    int32_t stageId = 0;
    std::string stageName;
    std::string stageType = "regular";
    int32_t stageOrder = 0;
    bool isElite = false;
    int32_t starMax = 0;
    bool isEnabled = true;
    bool isUnlocked = false;
    bool isCleared = false;
    int32_t bestStars = 0;
    int32_t dailyAttemptsRemaining = 10;
    int32_t dailyAttemptLimit = 10;
    int32_t dailyAttemptPurchasesUsed = 0;
    int32_t dailyAttemptPurchaseLimit = 1;
    int32_t dailyAttemptPurchasesRemaining = 1;
    int32_t attemptPurchaseDiamondCost = 100;
    int32_t attemptsPerPurchase = 10;
    AdventureStageMobPreview firstMob;
    std::vector<AdventureStageMode> modes;
};

struct AdventureMapStarReward {
    int32_t id = 0;
    int32_t starsRequired = 0;
    std::string rewardsJson;
    int32_t sortOrder = 0;
    bool isClaimed = false;
    std::vector<AdventureStageReward> rewards;
};

struct AdventureMapDetail {
    int32_t mapId = 0;
    std::string mapName;
    int32_t mapStarMax = 0;
    int32_t totalStars = 0;
    std::vector<AdventureMapStage> stages;
    bool bossStagesUnlocked = false;
    std::vector<AdventureMapStage> bossStages;
    std::vector<AdventureMapStarReward> starRewards;
};

struct AdventureItemSource {
    int32_t mapId = 0;
    std::string mapName;
    bool isMapUnlocked = false;
    AdventureMapStage stage;
};

// True after overwriting *stage when the value is an object whose stage id is above 0; otherwise
// false with *stage untouched.
bool parseAdventureMapStage(const JsonValue& value, AdventureMapStage* stage);
// The readable stages of an array, by stage order then stage id (stable); none for a non-array.
std::vector<AdventureMapStage> parseAdventureMapStages(const JsonValue& value);
// The reward lines of a reward text (a JSON array); none for an empty text or anything else.
std::vector<AdventureStageReward> parseAdventureStageRewards(const std::string& text);

} // namespace qarn::network
