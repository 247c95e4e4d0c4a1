/*
 * Turns the JSON of two activity events into plain records. Both event parsers fill a local record
 * and move it into the caller's object only once all checks have passed, so a false return leaves
 * that object as it was. The seven-day parser is strict about counts, order and ranges, while the
 * collection parser accepts missing lists and mostly checks that list elements are objects. Both
 * build their rewards through the same helper, which has no failure result of its own.
 */
#include "network/records/DailyActivityState.h"

#include <algorithm>

#include "network/records/PetRecords.h"

namespace qarn::network {
namespace {

constexpr size_t kSevenDayMilestones = 7;
constexpr size_t kSevenDayPetChoices = 8;
constexpr size_t kMaxMilestoneRewards = 100;
constexpr size_t kMinPetAssetUrlBytes = 22;
constexpr size_t kConfigurationTokenBytes = 64;
// The order matters: the pet choice at index i must carry the template id at index i, so
// reordering this table changes which events are accepted.
const int32_t kSevenDayPetTemplates[kSevenDayPetChoices] = {51230, 52129, 52330, 51429, 52225, 52131, 52332, 52432};

// Searching backwards from position 0 can only match at the very start, so the rest of the text is
// not scanned.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

} // namespace

// A value that is not an object gives a default reward instead of an error. Callers that want to
// reject such a value must check it first, as parseCollectionEvent does.
DailyActivity::Reward parseActivityReward(const JsonValue& value)
{
    DailyActivity::Reward reward;
    if (!value.IsObject())
        return reward;
    reward.rewardType = getString(value, "rewardType");
    reward.name = getString(value, "name");
    reward.iconPath = getString(value, "iconPath");
    reward.rank = getString(value, "rank");
    reward.templateId = getInt32(value, "templateId", 0);
    // Takes the whole reward object, unlike the neighbouring reads, which name a single key.
    reward.itemType = parseRewardItemType(value);
    reward.petId = getInt32(value, "petId", 0);
    reward.rankId = getInt32(value, "rankId", 0);
    reward.quantity = getInt64(value, "quantity", 0);
    return reward;
}

bool parseSevenDayEvent(const JsonValue& value, DailyActivityState::SevenDayEvent* event)
{
    if (event == nullptr || !value.IsObject())
        return false;
    // Read as 64-bit and checked against 0 to 7 before being narrowed below, so a huge number is
    // refused instead of wrapping into the valid range.
    const int64_t claimedDays = getInt64(value, "claimedDays", 0);
    const int64_t revision = getInt64(value, "revision", 0);
    const JsonValue* milestones = findArray(value, "milestones");
    const JsonValue* petChoices = findArray(value, "petChoices");
    if (claimedDays < 0 || claimedDays > 7 || revision < 0 || revision > 8)
        return false;
    // The milestone list must be present with exactly seven entries. The pet list must be present
    // too, but may be shorter than eight, or even empty, as long as the event is not marked
    // configured.
    if (milestones == nullptr || milestones->Size() != kSevenDayMilestones)
        return false;
    if (petChoices == nullptr || petChoices->Size() > kSevenDayPetChoices)
        return false;

    DailyActivityState::SevenDayEvent out;
    out.present = true;
    out.visible = getBool(value, "visible", false);
    out.configured = getBool(value, "configured", false);
    out.expired = getBool(value, "expired", false);
    out.canClaimPet = getBool(value, "canClaimPet", false);
    out.claimedDays = static_cast<int32_t>(claimedDays);
    out.revision = revision;
    out.claimedPetTemplateId = getInt32(value, "claimedPetTemplateId", 0);
    // A negative remaining time is taken as zero, not as an error.
    out.remainingSeconds = std::max<int64_t>(getInt64(value, "remainingSeconds", 0), 0);
    out.endsAt = getString(value, "endsAt");
    out.configurationToken = getString(value, "configurationToken");
    out.businessDate = getString(value, "businessDate");
    out.serverTime = getString(value, "serverTime");
    out.status = getString(value, "status");

    for (rapidjson::SizeType i = 0; i < milestones->Size(); ++i) {
        const JsonValue& element = (*milestones)[i];
        if (!element.IsObject())
            return false;
        DailyActivity milestone;
        milestone.activityId = getString(element, "activityId");
        milestone.name = getString(element, "name");
        milestone.description = getString(element, "description");
        milestone.kind = getString(element, "kind");
        milestone.businessDate = getString(element, "businessDate");
        milestone.configurationToken = getString(element, "configurationToken");
        milestone.status = getString(element, "status");
        milestone.requiredSeconds = getInt64(element, "requiredSeconds", 0);
        // In this event the field must equal the milestone's position counted from one: 1 at index
        // 0, up to 7 at index 6. A missing field reads as 0 and so fails, as does a list in the
        // wrong order.
        if (milestone.requiredSeconds != static_cast<int64_t>(i) + 1)
            return false;
        milestone.claimed = getBool(element, "claimed", false);
        milestone.canClaim = getBool(element, "canClaim", false);
        // A milestone without a rewards list is accepted and has no rewards. A list of 100 entries
        // passes, while 101 fails the whole event.
        if (const JsonValue* rewards = findArray(element, "rewards")) {
            if (rewards->Size() > kMaxMilestoneRewards)
                return false;
            for (const auto& reward : rewards->GetArray())
                milestone.rewards.push_back(parseActivityReward(reward));
        }
        out.milestones.push_back(std::move(milestone));
    }

    for (rapidjson::SizeType i = 0; i < petChoices->Size(); ++i) {
        const JsonValue& element = (*petChoices)[i];
        BallMachinePetReward choice;
        choice.petTemplateId = getInt32(element, "petTemplateId", 0);
        choice.name = getString(element, "name");
        choice.rank = getString(element, "rank");
        choice.rankId = getInt32(element, "rankId", 0);
        choice.classId = getInt32(element, "classId", 0);
        choice.assetUrl = getString(element, "assetUrl");
        choice.iconAsset = getString(element, "iconAsset");
        choice.quote = getString(element, "quote");
        // Indexing the table is in range because the list was limited to eight entries above. A
        // shorter list must match the start of the table: three choices have to be 51230, 52129
        // and 52330, in that order.
        if (choice.petTemplateId != kSevenDayPetTemplates[i] || choice.rankId != 7)
            return false;
        if (choice.classId < 1 || choice.classId > 4)
            return false;
        // The prefix takes 13 bytes, so the minimum of 22 leaves at least 9 for the rest of the
        // path.
        if (choice.assetUrl.size() < kMinPetAssetUrlBytes || !startsWith(choice.assetUrl, "/assets/pets/"))
            return false;
        out.petChoices.push_back(std::move(choice));
    }

    // Only a configured event needs all eight pets, a 64-byte token and an end time. An
    // unconfigured one may lack them and still parse. The token is checked for length only, not
    // for its content.
    if (out.configured &&
        (out.petChoices.size() != kSevenDayPetChoices || out.configurationToken.size() != kConfigurationTokenBytes ||
         out.endsAt.empty()))
        return false;

    *event = std::move(out);
    return true;
}

// More lenient than parseSevenDayEvent: a missing milestones, requirements or rewards list simply
// leaves that list empty. An element that is not an object, at any of the three levels, still
// fails the whole event.
bool parseCollectionEvent(const JsonValue& value, DailyActivityState::CollectionEvent* event)
{
    if (event == nullptr || !value.IsObject())
        return false;
    DailyActivityState::CollectionEvent out;
    out.present = true;
    out.visible = getBool(value, "visible", false);
    out.expired = getBool(value, "expired", false);
    out.description = getString(value, "description");
    out.remainingDays = std::max(getInt32(value, "remainingDays", 0), 0);
    if (const JsonValue* milestones = findArray(value, "milestones")) {
        for (const auto& element : milestones->GetArray()) {
            if (!element.IsObject())
                return false;
            DailyActivityState::CollectionMilestone milestone;
            milestone.id = getString(element, "id");
            milestone.title = getString(element, "title");
            milestone.description = getString(element, "description");
            milestone.sortOrder = getInt32(element, "sortOrder", 0);
            if (const JsonValue* requirements = findArray(element, "requirements")) {
                for (const auto& r : requirements->GetArray()) {
                    if (!r.IsObject())
                        return false;
                    DailyActivityState::CollectionRequirement req;
                    req.conditionType = getString(r, "conditionType");
                    req.templateId = getInt32(r, "templateId", 0);
                    req.itemType = getInt32(r, "itemType", 0);
                    req.petId = getInt32(r, "petId", 0);
                    req.rankId = getInt32(r, "rankId", 0);
                    req.rank = getString(r, "rank");
                    req.pet = getBool(r, "pet", false);
                    req.iconPath = getString(r, "iconPath");
                    req.name = getString(r, "name");
                    // Negative counts become zero, so later code can compare the two without
                    // meeting a value below zero. A current count above the required one is kept
                    // as it is.
                    req.currentCount = std::max(getInt32(r, "currentCount", 0), 0);
                    req.requiredCount = std::max(getInt32(r, "requiredCount", 0), 0);
                    milestone.requirements.push_back(std::move(req));
                }
            }
            if (const JsonValue* rewards = findArray(element, "rewards")) {
                for (const auto& reward : rewards->GetArray()) {
                    // Checked here because parseActivityReward would turn a non-object into a
                    // blank reward, which would then be stored as a real entry.
                    if (!reward.IsObject())
                        return false;
                    milestone.rewards.push_back(parseActivityReward(reward));
                }
            }
            out.milestones.push_back(std::move(milestone));
        }
    }
    *event = std::move(out);
    return true;
}

} // namespace qarn::network
