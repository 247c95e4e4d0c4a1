/*
 * Turns the JSON of adventure stages into sorted records. parseAdventureMapStages runs
 * parseAdventureMapStage on each element, which hands the "modes" objects to readMode. Rewards
 * arrive as JSON text inside a string member, so readMode keeps that text and has
 * parseAdventureStageRewards parse it as a document of its own. Bad input costs the smallest piece
 * that holds it: a field falls back, a reward line or a stage is left out, and its neighbours
 * survive.
 */
#include "records/AdventureRecords.h"

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <utility>

#include <rapidjson/document.h>

#include "assets/JsonText.h"
#include "records/PetRecords.h"

namespace qarn::network {
namespace {

// The first of the keys that holds a JSON boolean, else false.
bool firstFlag(const JsonValue& value, std::initializer_list<const char*> keys)
{
    // A key that is present but not a boolean is passed over, while a false ends the search:
    // {"IsCongDon": 1, "isStackable": true} gives true, {"IsCongDon": false, "isStackable": true}
    // gives false.
    for (const char* key : keys) {
        const JsonValue* member = findMember(value, key);
        if (member != nullptr && member->IsBool())
            return member->GetBool();
    }
    return false;
}

AdventureStageMode readMode(const JsonValue& value)
{
    AdventureStageMode mode;
    mode.stageModeId = getInt32(value, "stageModeId", 0);
    mode.mode = getString(value, "mode");
    mode.starMax = getInt32(value, "starMax", 0);
    mode.staminaCost = getInt32(value, "staminaCost", 0);
    mode.recommendedPower = getInt64(value, "recommendedPower", 0);
    mode.clearRewardsJson = getString(value, "clearRewardsJson");
    mode.firstClearRewardsJson = getString(value, "firstClearRewardsJson");
    mode.sortOrder = getInt32(value, "sortOrder", 0);
    // A mode without this member counts as enabled, whereas the progress flag below needs an
    // explicit true.
    mode.isEnabled = getBool(value, "isEnabled", true);
    mode.isCleared = getBool(value, "isCleared", false);
    mode.bestStars = getInt32(value, "bestStars", 0);
    // Both lists come from the texts stored above, so those have to be read first; an unreadable
    // text leaves its list empty and the mode is still kept.
    mode.clearRewards = parseAdventureStageRewards(mode.clearRewardsJson);
    mode.firstClearRewards = parseAdventureStageRewards(mode.firstClearRewardsJson);
    return mode;
}

} // namespace

bool parseAdventureMapStage(const JsonValue& value, AdventureMapStage* stage)
{
    if (stage == nullptr || !value.IsObject())
        return false;
    // Everything is collected in a local, because the stage id is judged last and a refused stage
    // must not reach the caller's record.
    AdventureMapStage read;
    read.stageId = getInt32(value, "stageId", 0);
    read.stageName = getString(value, "stageName");
    read.stageType = getString(value, "stageType");
    // getString has replaced the record's default with an empty text if the member was missing or
    // not a string, so the default is put back here.
    if (read.stageType.empty())
        read.stageType = "regular";
    read.stageOrder = getInt32(value, "stageOrder", 0);
    read.isElite = getBool(value, "isElite", false);
    read.starMax = getInt32(value, "starMax", 0);
    read.isEnabled = getBool(value, "isEnabled", true);
    read.isUnlocked = getBool(value, "isUnlocked", false);
    read.isCleared = getBool(value, "isCleared", false);
    read.bestStars = getInt32(value, "bestStars", 0);

    // The fallbacks in this group are the record's own initial values, so a reply without counters
    // reads as 10 of 10 attempts with 1 purchase left.
    read.dailyAttemptsRemaining = getInt32(value, "dailyAttemptsRemaining", read.dailyAttemptsRemaining);
    read.dailyAttemptLimit = getInt32(value, "dailyAttemptLimit", read.dailyAttemptLimit);
    read.dailyAttemptPurchasesUsed = getInt32(value, "dailyAttemptPurchasesUsed", read.dailyAttemptPurchasesUsed);
    read.dailyAttemptPurchaseLimit = getInt32(value, "dailyAttemptPurchaseLimit", read.dailyAttemptPurchaseLimit);
    // Wider arithmetic: hostile counters must not overflow.
    const int64_t derived = std::max<int64_t>(
        0, static_cast<int64_t>(read.dailyAttemptPurchaseLimit) - static_cast<int64_t>(read.dailyAttemptPurchasesUsed));
    // The derived count serves only when the reply gives no integer of its own; a sent number is
    // taken as it is. Limit 3 with 1 used gives 2, and limit 3 with 5 used gives 0 rather than -2.
    // A negative used count can push the difference past 32 bits, hence the cap before the cast.
    read.dailyAttemptPurchasesRemaining =
        getInt32(value, "dailyAttemptPurchasesRemaining", static_cast<int32_t>(std::min<int64_t>(derived, INT32_MAX)));
    read.attemptPurchaseDiamondCost = getInt32(value, "attemptPurchaseDiamondCost", read.attemptPurchaseDiamondCost);
    read.attemptsPerPurchase = getInt32(value, "attemptsPerPurchase", read.attemptsPerPurchase);

    if (const JsonValue* mob = findObject(value, "firstMob")) {
        read.firstMob.petTemplateId = getInt32(*mob, "petTemplateId", 0);
        read.firstMob.name = getString(*mob, "name");
        read.firstMob.assetUrl = getString(*mob, "assetUrl");
        read.firstMob.armatureAnimationSpeed = static_cast<float>(getDouble(*mob, "armatureAnimationSpeed", 1.25));
    }
    if (const JsonValue* modes = findArray(value, "modes")) {
        for (const auto& element : modes->GetArray()) {
            if (element.IsObject())
                read.modes.push_back(readMode(element));
        }
        // Modes with equal sortOrder go by stageModeId, which gives a fixed order even when the
        // reply omits sortOrder and all of them read 0.
        std::stable_sort(
            read.modes.begin(), read.modes.end(), [](const AdventureStageMode& a, const AdventureStageMode& b) {
                return a.sortOrder != b.sortOrder ? a.sortOrder < b.sortOrder : a.stageModeId < b.stageModeId;
            });
    }
    // A missing or non-integer stageId has read as 0 and is refused here together with negative
    // ids.
    if (read.stageId <= 0)
        return false;
    *stage = std::move(read);
    return true;
}

std::vector<AdventureMapStage> parseAdventureMapStages(const JsonValue& value)
{
    std::vector<AdventureMapStage> stages;
    if (!value.IsArray())
        return stages;
    for (const auto& element : value.GetArray()) {
        // A fresh record per element keeps one stage's modes out of the next, and lets the record
        // be moved into the list.
        AdventureMapStage stage;
        if (parseAdventureMapStage(element, &stage))
            stages.push_back(std::move(stage));
    }
    std::stable_sort(stages.begin(), stages.end(), [](const AdventureMapStage& a, const AdventureMapStage& b) {
        return a.stageOrder != b.stageOrder ? a.stageOrder < b.stageOrder : a.stageId < b.stageId;
    });
    return stages;
}

std::vector<AdventureStageReward> parseAdventureStageRewards(const std::string& text)
{
    std::vector<AdventureStageReward> rewards;
    if (text.empty())
        return rewards;
    rapidjson::Document document;
    // Text that does not parse, or whose root is not an array, gives the same empty list as an
    // empty text, so callers cannot tell the cases apart.
    if (!json::parseText(text, &document) || !document.IsArray())
        return rewards;
    for (const auto& element : document.GetArray()) {
        if (!element.IsObject())
            continue;
        AdventureStageReward reward;
        // The inner call supplies the fallback, so the capitalised spelling wins whenever it holds
        // an integer, even 0: {"RankId": 0, "rankId": 7} gives 0, but {"RankId": "5", "rankId": 7}
        // gives 7. The numeric fields below work alike.
        reward.rankId = getInt32(element, "RankId", getInt32(element, "rankId", 0));
        reward.iconId = getInt32(element, "IconId", getInt32(element, "iconId", 0));
        reward.quantity = getInt64(element, "Quantity", getInt64(element, "quantity", 0));
        reward.templateId = getInt32(element, "TemplateId", getInt32(element, "templateId", 0));
        reward.petId = getInt32(element, "PetId", getInt32(element, "petId", 0));
        reward.rewardType = getString(element, "RewardType");
        // For the text, an empty capitalised value also gives way to the other spelling, unlike a
        // 0 in the numeric fields.
        if (reward.rewardType.empty())
            reward.rewardType = getString(element, "rewardType");
        const JsonValue* type = findMember(element, "Type");
        int64_t typeBits = 0;
        // An integer "Type" decides, narrowed to its low 32 bits; without one, the whole element
        // goes to parseRewardItemType.
        reward.itemType = type != nullptr && readIntegerBits(*type, &typeBits) ? static_cast<int32_t>(typeBits)
                                                                               : parseRewardItemType(element);
        reward.isStackable = firstFlag(element, {"IsCongDon", "isCongDon", "IsStackable", "isStackable"});
        // A line needs both a type and a positive quantity, so one with a missing quantity, read
        // as 0, is dropped.
        if (!reward.rewardType.empty() && reward.quantity > 0)
            rewards.push_back(std::move(reward));
    }
    return rewards;
}

} // namespace qarn::network
