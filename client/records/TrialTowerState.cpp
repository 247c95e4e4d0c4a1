#include "records/TrialTowerState.h"

#include <algorithm>
#include <cstddef>

#include "records/PetRecords.h"

namespace qarn::network {
namespace {

// At most 170 milestones, one a floor, as the tower's 170 floors hold; at most 50 ranking rows, as
// the tower ranking holds. Each kept list is drawn whole into its panel.
constexpr std::size_t kTowerMilestonesKept = 170;
constexpr std::size_t kTowerRankingKept = 50;

void appendRewards(const JsonValue& object, const char* key, std::vector<TrialTowerReward>& target)
{
    const JsonValue* array = findArray(object, key);
    if (array == nullptr)
        return;
    for (const auto& element : array->GetArray()) {
        if (element.IsObject())
            target.push_back(parseTrialTowerReward(element));
    }
}

TrialTowerMob readMob(const JsonValue& value)
{
    TrialTowerMob mob;
    mob.mobTemplateId = getInt32(value, "mobTemplateId", 0);
    mob.petTemplateId = getInt32(value, "petTemplateId", 0);
    mob.name = getString(value, "name");
    mob.rigName = getString(value, "rigName");
    mob.assetPath = getString(value, "assetPath");
    mob.iconPath = getString(value, "iconPath");
    mob.rankId = getInt32(value, "rankId", 1);
    mob.classId = getInt32(value, "classId", 0);
    mob.level = getInt32(value, "level", 1);
    mob.ascensionLevel = getInt32(value, "ascensionLevel", 0);
    mob.starLevel = getInt32(value, "starLevel", 0);
    mob.animationSpeed = static_cast<float>(getDouble(value, "animationSpeed", 1.25));
    return mob;
}

} // namespace

TrialTowerReward parseTrialTowerReward(const JsonValue& value)
{
    TrialTowerReward reward;
    reward.rewardType = getString(value, "rewardType");
    reward.quantity = getInt64(value, "quantity", 0);
    reward.templateId = getInt32(value, "templateId", 0);
    reward.itemType = parseRewardItemType(value);
    reward.rankId = getInt32(value, "rankId", 0);
    reward.iconId = getInt32(value, "iconId", 0);
    reward.name = getString(value, "name");
    reward.iconPath = getString(value, "iconPath");
    return reward;
}

bool parseTrialTowerState(const JsonValue& value, TrialTowerState* state)
{
    if (state == nullptr || !value.IsObject())
        return false;
    // The tower replies are read into a fresh state; the caller's is replaced at the end.
    TrialTowerState out;
    const JsonValue* inner = findObject(value, "state");
    const JsonValue& s = inner != nullptr ? *inner : value;

    out.currentFloor = getInt32(s, "currentFloor", 1);
    out.highestFloor = getInt32(s, "highestFloor", 0);
    out.sweepCeilingFloor = getInt32(s, "sweepCeilingFloor", 1);
    out.maxFloor = getInt32(s, "maxFloor", 170);
    out.runId = getInt32(s, "runId", 1);
    out.freeRefreshesRemaining = getInt32(s, "freeRefreshesRemaining", 0);
    out.purchasedRefreshes = getInt32(s, "purchasedRefreshes", 0);
    out.nextRefreshPrice = getInt32(s, "nextRefreshPrice", 0);

    appendRewards(value, "rewards", out.rewards);
    out.hasRewards = findArray(value, "rewards") != nullptr;

    if (const JsonValue* floor = findObject(s, "floor")) {
        out.floor = getInt32(*floor, "floor", 0);
        appendRewards(*floor, "clearRewards", out.clearRewards);
        appendRewards(*floor, "milestoneRewards", out.milestoneRewards);
        if (const JsonValue* mobs = findArray(*floor, "mobs")) {
            for (const auto& element : mobs->GetArray()) {
                if (element.IsObject())
                    out.mobs.push_back(readMob(element));
            }
        }
    }
    if (const JsonValue* milestones = findArray(s, "milestones")) {
        for (const auto& element : milestones->GetArray()) {
            if (out.milestones.size() == kTowerMilestonesKept)
                break;
            if (!element.IsObject())
                continue;
            TrialTowerMilestone milestone;
            milestone.floor = getInt32(element, "floor", 0);
            appendRewards(element, "rewards", milestone.rewards);
            out.milestones.push_back(std::move(milestone));
        }
    }
    if (const JsonValue* ranking = findArray(s, "ranking")) {
        for (const auto& element : ranking->GetArray()) {
            if (out.ranking.size() == kTowerRankingKept)
                break;
            if (!element.IsObject())
                continue;
            TrialTowerRankingEntry entry;
            entry.rank = getInt32(element, "rank", 0);
            entry.characterId = getInt64(element, "characterId", 0);
            entry.name = getString(element, "name");
            entry.level = getInt32(element, "level", 1);
            entry.iconUrl = getString(element, "iconUrl");
            entry.highestFloor = getInt32(element, "highestFloor", 0);
            out.ranking.push_back(std::move(entry));
        }
    }
    if (const JsonValue* sweep = findObject(s, "sweep")) {
        out.sweepStatus = getString(*sweep, "status");
        out.sweepId = getString(*sweep, "sweepId");
        out.sweepNextFloor = getInt32(*sweep, "nextFloor", 1);
        out.sweepTargetFloor = getInt32(*sweep, "targetFloor", 0);
        out.sweepRemainingSeconds = getInt64(*sweep, "remainingSeconds", 0);
    } else if (findMember(s, "sweepStatus") != nullptr) {
        out.sweepStatus = getString(s, "sweepStatus");
        out.sweepId = getString(s, "sweepId");
        out.sweepNextFloor = getInt32(s, "sweepNextFloor", 1);
        out.sweepTargetFloor = getInt32(s, "sweepTargetFloor", 0);
        out.sweepRemainingSeconds = getInt64(s, "sweepRemainingSeconds", 0);
        // Wrapping arithmetic: hostile totals must not overflow into undefined behaviour.
        const uint64_t total = static_cast<uint64_t>(getInt64(s, "freeRefreshesTotal", 0));
        const uint64_t used = static_cast<uint64_t>(getInt64(s, "freeRefreshesUsed", 0));
        const int64_t remaining = static_cast<int64_t>(total - used);
        out.freeRefreshesRemaining = static_cast<int32_t>(std::max<int64_t>(remaining, 0));
    }
    out.mysteryCount = getInt32(s, "mysteryCount", 0);
    if (const JsonValue* mysteries = findArray(s, "mysteries")) {
        for (const auto& element : mysteries->GetArray()) {
            if (!element.IsObject())
                continue;
            TrialTowerMystery mystery;
            mystery.instanceId = getString(element, "instanceId");
            mystery.templateId = getInt32(element, "templateId", 0);
            mystery.name = getString(element, "name");
            mystery.sourceFloor = getInt32(element, "sourceFloor", 0);
            mystery.remainingSeconds = getInt64(element, "remainingSeconds", 0);
            if (!mystery.instanceId.empty() && mystery.remainingSeconds > 0)
                out.mysteries.push_back(std::move(mystery));
        }
    }
    const size_t kept = out.mysteries.size();
    if (out.mysteryCount < 0 || static_cast<size_t>(out.mysteryCount) < kept)
        out.mysteryCount = static_cast<int32_t>(kept);
    *state = std::move(out);
    return true;
}

} // namespace qarn::network
