// The activities screen's server-computed state, with its strict event readers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/JsonReaders.h"
#include "records/RewardRecords.h"

namespace qarn::network {

struct DailyActivity {
    struct Reward {
        std::string rewardType;
        std::string name;
        std::string iconPath;
        std::string rank;
        int32_t itemType = 0;
        int32_t petId = 0;
        int32_t templateId = 0;
        int32_t rankId = 0;
        int64_t quantity = 0;
    };

    std::string activityId;
    std::string name;
    std::string description;
    std::string kind;
    std::string businessDate;
    std::string configurationToken;
    std::string status;
    int64_t progressSeconds = 0;
    int64_t requiredSeconds = 0;
    int32_t startMinute = -1;
    int32_t endMinute = -1;
    bool claimed = false;
    bool canClaim = false;
    std::vector<Reward> rewards;
};

struct DailyActivityState {
    struct Membership {
        // The reply held the membership and it passed validation; only then is it offered.
        bool available = false;
        bool purchased = false;
        bool active = false;
        bool canPurchase = false;
        std::string purchaseStatus;
        std::string configurationToken;
        std::string expiresAt;
        int64_t price = 0;
        int64_t revision = 0;
        int64_t remainingSeconds = 0;
        int32_t remainingDays = 0;
        int32_t displayDurationDays = 30;
        int32_t requiredVip = 2;
        int32_t purchaseLevelLimit = 50;
        std::vector<DailyActivity> rewards;
    };

    struct SevenDayEvent {
        bool present = false;
        bool visible = false;
        bool configured = false;
        bool expired = false;
        bool canClaimPet = false;
        int32_t claimedDays = 0;
        int32_t claimedPetTemplateId = 0;
        int64_t revision = 0;
        int64_t remainingSeconds = 0;
        std::string configurationToken;
        std::string endsAt;
        std::string serverTime;
        std::string businessDate;
        std::string status;
        std::vector<DailyActivity> milestones;
        std::vector<BallMachinePetReward> petChoices;
    };

    struct CollectionRequirement {
        std::string conditionType;
        std::string rank;
        std::string iconPath;
        std::string name;
        int32_t templateId = 0;
        int32_t itemType = 0;
        int32_t petId = 0;
        int32_t rankId = 0;
        int32_t currentCount = 0;
        int32_t requiredCount = 0;
        bool pet = false;
    };

    struct CollectionMilestone {
        std::string id;
        std::string title;
        std::string description;
        int32_t sortOrder = 0;
        std::vector<CollectionRequirement> requirements;
        std::vector<DailyActivity::Reward> rewards;
    };

    struct CollectionEvent {
        bool present = false;
        bool visible = false;
        bool expired = false;
        std::string description;
        int32_t remainingDays = 0;
        std::vector<CollectionMilestone> milestones;
    };

    struct SevenDayLogin {
        bool visible = false;
        bool nextDayUnlocked = false;
        int32_t claimedDays = 0;
        std::vector<DailyActivity> milestones;
    };

    struct CheckInDay {
        int32_t day = 0;
        std::string activityId;
        std::string name;
        std::string description;
        std::string configurationToken;
        std::string status;
        bool claimed = false;
        bool canClaim = false;
        bool isMakeup = false;
        std::vector<DailyActivity::Reward> rewards;
    };

    struct MonthlyCheckIn {
        int32_t year = 0;
        int32_t month = 0;
        int32_t daysInMonth = 0;
        int32_t today = 0;
        int32_t currentStreak = 0;
        int32_t makeupUsedToday = 0;
        int32_t makeupRemainingToday = 0;
        int32_t makeupDailyLimit = 5;
        std::vector<CheckInDay> days;
        std::vector<DailyActivity> milestones;
    };

    std::vector<std::string> enabledEvents;
    std::vector<std::string> expiredEvents;
    Membership monthlyCard;
    Membership growthPlan;
    SevenDayEvent sevenDayEvent;
    CollectionEvent collectionEvent;
    std::string serverTime;
    std::string businessDate;
    int64_t onlineTodaySeconds = 0;
    SevenDayLogin sevenDayLogin;
    MonthlyCheckIn checkIn;
    std::vector<DailyActivity> activities;
};

DailyActivity::Reward parseActivityReward(const JsonValue& value);
// All or nothing: the event's configuration is validated before the caller's record is replaced.
bool parseSevenDayEvent(const JsonValue& value, DailyActivityState::SevenDayEvent* event);
bool parseCollectionEvent(const JsonValue& value, DailyActivityState::CollectionEvent* event);

// The whole activities reply. Display data is read leniently; the memberships are validated (one
// that fails is kept, not offered) and a refused seven-day event refuses the whole state with
// "ACTIVITY_CONFIG_INVALID" in `errorOut`. A root without an "activities" array is refused with an
// empty code. On false `out` is untouched.
bool readDailyActivityState(const JsonValue& root, DailyActivityState* out, std::string* errorOut);

} // namespace qarn::network
