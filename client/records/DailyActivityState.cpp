/*
 * Reads the daily activity reply into a DailyActivityState. readDailyActivityState builds a local
 * state from the event, membership, check-in, login and activity sections and moves it out at the
 * end, so a failed read leaves the caller's state alone. The sections differ in strictness: the
 * seven-day event must match a fixed layout or the whole read fails, a malformed collection event
 * is left out, and a doubtful membership is kept but marked unavailable. Plain activity lists
 * merely skip elements that are not objects.
 */
#include "records/DailyActivityState.h"

#include <algorithm>

#include "records/PetRecords.h"

namespace qarn::network {
namespace {

constexpr size_t kSevenDayMilestones = 7;
constexpr size_t kSevenDayPetChoices = 8;
constexpr size_t kMaxMilestoneRewards = 100;
// The required prefix "/assets/pets/" takes 13 of these bytes, so at least 9 must follow it.
constexpr size_t kMinPetAssetUrlBytes = 22;
constexpr size_t kConfigurationTokenBytes = 64;
// Compared by position, so the reply must list the pets in this order; the right pets in another
// order are refused.
const int32_t kSevenDayPetTemplates[kSevenDayPetChoices] = {51230, 52129, 52330, 51429, 52225, 52131, 52332, 52432};

// Searching backwards from position 0 can match only at the start, so a long text is not scanned.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

} // namespace

// A value that is not an object gives a default reward instead of a failure; callers that want
// such elements dropped or refused test for an object first.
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
    reward.itemType = parseRewardItemType(value);
    reward.petId = getInt32(value, "petId", 0);
    reward.rankId = getInt32(value, "rankId", 0);
    reward.quantity = getInt64(value, "quantity", 0);
    return reward;
}

// Checks everything into a local event and writes the caller's only on success. The milestones
// must be exactly seven and the pets a leading part of the fixed list; an event marked configured
// must meet more conditions at the end.
bool parseSevenDayEvent(const JsonValue& value, DailyActivityState::SevenDayEvent* event)
{
    if (event == nullptr || !value.IsObject())
        return false;
    const int64_t claimedDays = getInt64(value, "claimedDays", 0);
    const int64_t revision = getInt64(value, "revision", 0);
    const JsonValue* milestones = findArray(value, "milestones");
    const JsonValue* petChoices = findArray(value, "petChoices");
    // Tested as 64-bit values, before claimedDays is narrowed, so a huge number cannot wrap into
    // the range 0 to 7.
    if (claimedDays < 0 || claimedDays > 7 || revision < 0 || revision > 8)
        return false;
    if (milestones == nullptr || milestones->Size() != kSevenDayMilestones)
        return false;
    // This limit also keeps the index into kSevenDayPetTemplates in bounds in the loop below.
    // Fewer than eight choices are still accepted here.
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
        // In these rows the field holds the day number, not a duration: the first milestone must
        // say 1 and the seventh 7. A gap, a repeat or a changed order refuses the event, so the
        // index in milestones is always the day minus one.
        if (milestone.requiredSeconds != static_cast<int64_t>(i) + 1)
            return false;
        milestone.claimed = getBool(element, "claimed", false);
        milestone.canClaim = getBool(element, "canClaim", false);
        // Rewards may be missing, but more than 100 refuse the event. Elements that are not
        // objects stay in the list as default rewards.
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
        // Three choices are fine if they are the first three templates of the list, each with
        // rankId 7; leaving out the first shifts the rest and fails at index 0.
        if (choice.petTemplateId != kSevenDayPetTemplates[i] || choice.rankId != 7)
            return false;
        if (choice.classId < 1 || choice.classId > 4)
            return false;
        if (choice.assetUrl.size() < kMinPetAssetUrlBytes || !startsWith(choice.assetUrl, "/assets/pets/"))
            return false;
        out.petChoices.push_back(std::move(choice));
    }

    // An event not yet configured may come with few or no pets and without token or end time. Once
    // configured it needs all eight pets, a 64-byte token and an end time.
    if (out.configured &&
        (out.petChoices.size() != kSevenDayPetChoices || out.configurationToken.size() != kConfigurationTokenBytes ||
         out.endsAt.empty()))
        return false;

    *event = std::move(out);
    return true;
}

// All or nothing: a milestone, requirement or reward that is not an object refuses the event and
// leaves the caller's untouched. Missing arrays are accepted and give empty lists.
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
                    // Both counts are raised to at least 0, so a negative number from the reply
                    // never reaches the progress shown. A requiredCount of 0 remains possible, so
                    // check it before dividing by it.
                    req.currentCount = std::max(getInt32(r, "currentCount", 0), 0);
                    req.requiredCount = std::max(getInt32(r, "requiredCount", 0), 0);
                    milestone.requirements.push_back(std::move(req));
                }
            }
            if (const JsonValue* rewards = findArray(element, "rewards")) {
                for (const auto& reward : rewards->GetArray()) {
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

namespace qarn::network {
namespace {

constexpr int64_t kMembershipMaxDays = 150;
// 150 days of 86400 seconds, which is 12,960,000.
constexpr int64_t kMembershipMaxSeconds = kMembershipMaxDays * 86400;
constexpr int64_t kMembershipMaxPrice = 2147483647;

// Skips elements that are not objects, so the list can be shorter than the one in the reply. It
// appends without clearing, as do the other append helpers, which suits the freshly made records
// they are given.
void appendRewards(const JsonValue& holder, std::vector<DailyActivity::Reward>* out)
{
    const JsonValue* rewards = findArray(holder, "rewards");
    if (rewards == nullptr)
        return;
    for (const auto& element : rewards->GetArray()) {
        if (element.IsObject())
            out->push_back(parseActivityReward(element));
    }
}

// The keys every activity row shares; top-level activities add their daily window, and membership
// rows have no progress.
DailyActivity readActivity(const JsonValue& value, bool timeWindow, bool progress = true)
{
    DailyActivity activity;
    activity.activityId = getString(value, "activityId");
    activity.name = getString(value, "name");
    activity.description = getString(value, "description");
    activity.kind = getString(value, "kind");
    activity.businessDate = getString(value, "businessDate");
    activity.configurationToken = getString(value, "configurationToken");
    activity.status = getString(value, "status");
    activity.claimed = getBool(value, "claimed", false);
    activity.canClaim = getBool(value, "canClaim", false);
    if (progress)
        activity.progressSeconds = getInt64(value, "progressSeconds", 0);
    activity.requiredSeconds = getInt64(value, "requiredSeconds", 0);
    // A missing minute leaves the struct's own initial value in place, so no window has to be told
    // apart from a window that starts at minute 0.
    if (timeWindow) {
        if (const JsonValue* start = findInt32(value, "startMinute"))
            activity.startMinute = start->GetInt();
        if (const JsonValue* end = findInt32(value, "endMinute"))
            activity.endMinute = end->GetInt();
    }
    appendRewards(value, &activity.rewards);
    return activity;
}

// Milestones are read without a daily window and, unlike those of the seven-day event, with no
// check on their count or order.
void appendMilestones(const JsonValue& holder, std::vector<DailyActivity>* out)
{
    const JsonValue* milestones = findArray(holder, "milestones");
    if (milestones == nullptr)
        return;
    for (const auto& element : milestones->GetArray()) {
        if (element.IsObject())
            out->push_back(readActivity(element, false));
    }
}

void appendTexts(const JsonValue& holder, const char* name, std::vector<std::string>* out)
{
    const JsonValue* array = findArray(holder, name);
    if (array == nullptr)
        return;
    for (const auto& element : array->GetArray()) {
        if (element.IsString())
            out->push_back(textOf(element));
    }
}

// Has two stages of refusal. A bad price or duration stops at once, with the remaining days, level
// limits and rewards unread; a bad token or revision is found after those are read, so they are
// kept for display. Both clear available and canPurchase, whatever the reply said. A membership
// missing from the reply leaves out as it was.
void readMembership(const JsonValue& root, const char* name, DailyActivityState::Membership* out)
{
    const JsonValue* value = findObject(root, name);
    if (value == nullptr)
        return;
    DailyActivityState::Membership membership;
    membership.available = true;
    membership.purchased = getBool(*value, "purchased", false);
    membership.active = getBool(*value, "active", false);
    membership.canPurchase = getBool(*value, "canPurchase", false);
    membership.purchaseStatus = getString(*value, "purchaseStatus");
    membership.configurationToken = getString(*value, "configurationToken");
    membership.expiresAt = getString(*value, "expiresAt");
    membership.price = getInt64(*value, "price", 0);
    membership.revision = getInt64(*value, "revision", 0);
    membership.remainingSeconds = getInt64(*value, "remainingSeconds", 0);
    // Kept in 64 bits until the range test has passed: 4294967297 would narrow to 1 and look like
    // a valid number of days.
    const int64_t remainingDays = getInt64(*value, "remainingDays", 0);
    // A price or duration out of range means the offer cannot be trusted: shown, never sold.
    if (remainingDays < 0 || remainingDays > kMembershipMaxDays || membership.price <= 0 ||
        membership.price > kMembershipMaxPrice || membership.remainingSeconds < 0 ||
        membership.remainingSeconds > kMembershipMaxSeconds) {
        membership.available = false;
        membership.canPurchase = false;
        *out = std::move(membership);
        return;
    }
    membership.remainingDays = static_cast<int32_t>(remainingDays);
    membership.displayDurationDays = getInt32(*value, "displayDurationDays", 0);
    membership.requiredVip = getInt32(*value, "requiredVip", 0);
    membership.purchaseLevelLimit = getInt32(*value, "purchaseLevelLimit", 0);
    if (const JsonValue* rewards = findArray(*value, "rewards")) {
        for (const auto& element : rewards->GetArray()) {
            if (!element.IsObject())
                continue;
            // Each reward row is a whole activity with its own reward list, read without window or
            // progress.
            membership.rewards.push_back(readActivity(element, false, false));
        }
    }
    // Runs last because it only withdraws the offer; the record is still handed over with its
    // rewards.
    if (membership.configurationToken.size() != kConfigurationTokenBytes || membership.revision < 0) {
        membership.available = false;
        membership.canPurchase = false;
    }
    *out = std::move(membership);
}

// Writes straight into out and appends to its lists, so it expects a fresh record; a second call
// on the same one would double the days.
void readCheckIn(const JsonValue& value, DailyActivityState::MonthlyCheckIn* out)
{
    out->year = getInt32(value, "year", 0);
    out->month = getInt32(value, "month", 0);
    out->daysInMonth = getInt32(value, "daysInMonth", 0);
    out->today = getInt32(value, "today", 0);
    out->currentStreak = getInt32(value, "currentStreak", 0);
    out->makeupUsedToday = getInt32(value, "makeupUsedToday", 0);
    out->makeupRemainingToday = getInt32(value, "makeupRemainingToday", 0);
    out->makeupDailyLimit = getInt32(value, "makeupDailyLimit", 0);
    if (const JsonValue* days = findArray(value, "days")) {
        for (const auto& element : days->GetArray()) {
            if (!element.IsObject())
                continue;
            DailyActivityState::CheckInDay day;
            day.day = getInt32(element, "day", 0);
            day.activityId = getString(element, "activityId");
            day.name = getString(element, "name");
            day.description = getString(element, "description");
            day.configurationToken = getString(element, "configurationToken");
            day.status = getString(element, "status");
            day.claimed = getBool(element, "claimed", false);
            day.canClaim = getBool(element, "canClaim", false);
            day.isMakeup = getBool(element, "isMakeup", false);
            appendRewards(element, &day.rewards);
            out->days.push_back(std::move(day));
        }
    }
    appendMilestones(value, &out->milestones);
}

} // namespace

// Fails for a null out, a missing activities array or a refused seven-day event. Only the last
// sets an error code; in the other cases errorOut is left empty, so callers must go by the return
// value and not by the text.
bool readDailyActivityState(const JsonValue& root, DailyActivityState* out, std::string* errorOut)
{
    if (errorOut != nullptr)
        errorOut->clear();
    if (out == nullptr)
        return false;
    const JsonValue* activities = findArray(root, "activities");
    if (activities == nullptr)
        return false;

    DailyActivityState state;
    state.serverTime = getString(root, "serverTime");
    state.businessDate = getString(root, "businessDate");
    state.onlineTodaySeconds = getInt64(root, "onlineTodaySeconds", 0);
    // An absent event is accepted and leaves the default one; only an event that is present and
    // breaks a rule fails the read.
    if (const JsonValue* event = findObject(root, "sevenDayEvent")) {
        if (!parseSevenDayEvent(*event, &state.sevenDayEvent)) {
            if (errorOut != nullptr)
                *errorOut = "ACTIVITY_CONFIG_INVALID";
            return false;
        }
    }
    // The result is not needed: a refused collection event leaves the default one in the new state
    // and the other sections are still read.
    if (const JsonValue* collection = findObject(root, "collectionEvent"))
        parseCollectionEvent(*collection, &state.collectionEvent);
    appendTexts(root, "enabledEvents", &state.enabledEvents);
    appendTexts(root, "expiredEvents", &state.expiredEvents);
    readMembership(root, "monthlyCard", &state.monthlyCard);
    readMembership(root, "growthPlan", &state.growthPlan);
    if (const JsonValue* checkIn = findObject(root, "checkIn"))
        readCheckIn(*checkIn, &state.checkIn);
    // Unlike sevenDayEvent, this section is taken as it comes: claimedDays is not limited to 7 and
    // the milestones may be any number.
    if (const JsonValue* login = findObject(root, "sevenDayLogin")) {
        state.sevenDayLogin.visible = getBool(*login, "visible", false);
        state.sevenDayLogin.nextDayUnlocked = getBool(*login, "nextDayUnlocked", false);
        state.sevenDayLogin.claimedDays = getInt32(*login, "claimedDays", 0);
        appendMilestones(*login, &state.sevenDayLogin.milestones);
    }
    // Top-level activities are the only rows read with their start and end minutes.
    for (const auto& element : activities->GetArray()) {
        if (element.IsObject())
            state.activities.push_back(readActivity(element, true));
    }
    *out = std::move(state);
    return true;
}

} // namespace qarn::network
