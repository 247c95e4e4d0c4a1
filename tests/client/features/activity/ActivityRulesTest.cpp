// The hub's pure rules: the server minute, expired time windows, the presentation signature and
// the badge counts, whose total must match the lobby's own count of the same state.
#include <gtest/gtest.h>

#include "features/activity/ActivityDialog.h"
#include "ui/ActivityCard.h"
#include "lobby/hud/HudBadges.h"

namespace {

using qarn::activity::ActivityDialog;
using qarn::network::DailyActivity;
using qarn::network::DailyActivityState;

// Builds one activity holding a single blank reward, because the badge count skips a recharge with
// an empty reward list; a test that needs that case clears the list itself. Both flags are set
// independently, so the impossible-looking pair of claimable and claimed can be fed to the rules
// too.
DailyActivity activity(const std::string& id, bool canClaim, bool claimed, const std::string& kind = "daily")
{
    DailyActivity a;
    a.activityId = id;
    a.canClaim = canClaim;
    a.claimed = claimed;
    a.kind = kind;
    a.rewards.push_back(DailyActivity::Reward());
    return a;
}

// The result is hour times 60 plus minute: 23:59 gives 23 * 60 + 59 = 1439 and 12:05 gives 725.
// Seconds and the trailing Z may be missing, as the 12:05 row has neither.
TEST(ActivityRulesTest, ServerMinuteReadsTheTimeAfterTheFirstT)
{
    // The rows expecting -1 cover hour 24, minute 60, one-digit hours and minutes, a space in
    // place of the T, a letter among the digits, a wrong separator and an empty text. Midnight is
    // a real 0, so callers must test for a negative value and not for zero.
    const struct {
        const char* time;
        int32_t minute;
    } cases[] = {
        {"2024-05-01T23:59:10Z", 1439}, {"2024-05-01T00:00:00Z", 0},  {"2024-05-01T12:05", 725},
        {"2024-05-01T24:00:00Z", -1},   {"2024-05-01T9:30", -1},       {"2024-05-01 12:00:00", -1},
        {"2024-05-01T12:60:00Z", -1},   {"2024-05-01T12:3", -1},       {"", -1},
        {"2024-05-01T1a:30:00", -1},    {"2024-05-01T12-30:00", -1},
    };
    for (const auto& c : cases) {
        DailyActivityState state;
        state.serverTime = c.time;
        EXPECT_EQ(qarn::activity::serverMinuteOfDay(state), c.minute) << c.time;
    }
}

// A window expires when its kind is time_window, it is unclaimed, its bounds make sense and the
// minute has reached its end. The end is exclusive: 600-720 is still open at 719 and expired at
// 720.
TEST(ActivityRulesTest, TimeWindowsExpireOnlyWhenSaneAndPast)
{
    // An end of 1441 lies past the day's 1440 minutes, 720-720 is empty, and a start of -1 or a
    // minute of -1 means unknown; each of these leaves the window unexpired, so bad data does not
    // close a gift.
    const struct {
        const char* kind;
        int32_t start, end, minute;
        bool claimed, expired;
    } cases[] = {
        {"time_window", 600, 720, 719, false, false}, {"time_window", 600, 720, 720, false, true},
        {"time_window", 600, 720, 900, true, false},  {"time_window", 600, 1441, 1440, false, false},
        {"time_window", 720, 720, 800, false, false}, {"time_window", 600, 720, -1, false, false},
        {"time_window", -1, 720, 800, false, false},  {"daily", 600, 720, 800, false, false},
        {"time_window", 0, 1440, 1440, false, true},
    };
    for (const auto& c : cases) {
        // canClaim stays true in every row, which shows that the claimable flag does not keep a
        // past window from expiring.
        DailyActivity a = activity("lunch", true, c.claimed, c.kind);
        a.startMinute = c.start;
        a.endMinute = c.end;
        EXPECT_EQ(qarn::activity::isExpiredTimeWindow(a, c.minute), c.expired)
            << c.kind << " " << c.start << "-" << c.end << " at " << c.minute;
    }
}

// Each activity adds its id and a state letter, closed by a semicolon: a for claimable, w for
// waiting, c for claimed, with :e added once a waiting window has passed. The groups come out in
// the order a, w, c.
TEST(ActivityRulesTest, SignatureOrdersClaimableFirstAndNotesExpiredWindows)
{
    DailyActivityState state;
    // Sent with the claimed one first, so the expected text proves the reordering.
    state.activities = {activity("b2", false, true), activity("a1", true, false)};
    EXPECT_EQ(qarn::activity::activityPresentationSignature(state), "a1:a;b2:c;");

    DailyActivity lunch = activity("lunch", false, false, "time_window");
    // The window runs from 11:00 to 14:00. At 13:00 the minute is 780, below 840, and at 14:00 it
    // equals 840, so the clock alone changes the signature.
    lunch.startMinute = 660;
    lunch.endMinute = 840;
    state.activities = {activity("c3", false, true), lunch, activity("d4", true, false)};
    state.serverTime = "2024-05-01T13:00:00";
    EXPECT_EQ(qarn::activity::activityPresentationSignature(state), "d4:a;lunch:w;c3:c;");
    state.serverTime = "2024-05-01T14:00:00";
    EXPECT_EQ(qarn::activity::activityPresentationSignature(state), "d4:a;lunch:w:e;c3:c;");

    // Names, texts, rewards and progress alone leave it unchanged.
    const std::string before = qarn::activity::activityPresentationSignature(state);
    // The first entry here is c3, the claimed one; its state letter and place depend on none of
    // the three fields changed below.
    state.activities[0].name = "Khác";
    state.activities[0].progressSeconds = 99;
    state.activities[0].rewards.clear();
    EXPECT_EQ(qarn::activity::activityPresentationSignature(state), before);
}

// Each list mixes entries that count with ones that fail a single condition, so dropping one
// condition from a rule changes a number. The lobby's total is compared with the written-out sum,
// to catch the two counts drifting apart.
TEST(ActivityRulesTest, BadgeCountsFollowEachTabsRuleAndMatchTheLobbyTotal)
{
    DailyActivityState state;
    // Three recharges are claimable by their flag yet must not count: one without rewards, one
    // expired and one disabled. That leaves recharge:first and recharge:total, hence 2.
    DailyActivity emptyRecharge = activity("recharge:weekly", true, false);
    emptyRecharge.rewards.clear();
    DailyActivity expiredRecharge = activity("recharge:event", true, false);
    expiredRecharge.status = "expired";
    DailyActivity disabledRecharge = activity("recharge:spend", true, false);
    disabledRecharge.status = "disabled";
    state.activities = {activity("online", true, false),          activity("lunch", true, true),
                        activity("vip", true, false, "vip_milestone"), activity("dinner", false, false),
                        activity("recharge:first", true, false),  activity("recharge:daily", true, true),
                        emptyRecharge,                            expiredRecharge,
                        disabledRecharge,                         activity("recharge:total", true, false)};
    // All four days carry canClaim, but the expected check-in count is 2, which today's day and
    // the open streak3 milestone make up. Counting every claimable day would already give 4.
    state.checkIn.today = 3;
    for (int day = 1; day <= 4; ++day) {
        DailyActivityState::CheckInDay d;
        d.day = day;
        d.canClaim = true;
        state.checkIn.days.push_back(d);
    }
    state.checkIn.milestones = {activity("streak3", true, false), activity("streak7", true, true)};
    state.sevenDayLogin.visible = true;
    state.sevenDayLogin.milestones = {activity("login1", true, false), activity("login2", true, false),
                                      activity("login3", false, false)};
    state.monthlyCard.available = true;
    state.monthlyCard.purchased = true;
    state.monthlyCard.active = true;
    state.monthlyCard.rewards = {activity("card-day", true, false)};
    // The plan is active and has a claimable reward but is not purchased, so it adds nothing; the
    // bought monthly card adds the final 1 of the sum.
    state.growthPlan.available = true;
    state.growthPlan.purchased = false;
    state.growthPlan.active = true;
    state.growthPlan.rewards = {activity("plan-10", true, false)};

    // Of the plain activities just online counts: lunch is already claimed, dinner is not
    // claimable, and vip is left out by its kind.
    EXPECT_EQ(ActivityDialog::countClaimableGiftActivities(state), 1);
    EXPECT_EQ(ActivityDialog::countClaimableEventActivities(state), 2);
    EXPECT_EQ(ActivityDialog::countClaimableCheckInRewards(state), 2);
    EXPECT_EQ(ActivityDialog::countClaimableSevenDayRewards(state), 2);
    EXPECT_EQ(qarn::lobby::countActivityBadge(state), 1 + 2 + 2 + 2 + 1);

    // Hiding the seven-day login takes its two rewards out of both counts, so the lobby total
    // falls from 8 to 6 although the milestones are still in the state.
    state.sevenDayLogin.visible = false;
    EXPECT_EQ(ActivityDialog::countClaimableSevenDayRewards(state), 0);
    EXPECT_EQ(qarn::lobby::countActivityBadge(state), 1 + 2 + 2 + 1);
}

// A tab value outside the enum, above or below its range, gets the gifts title, so a stray number
// still yields a heading.
TEST(ActivityRulesTest, TitlesFallBackToGifts)
{
    using qarn::activity::ActivityTab;
    EXPECT_EQ(qarn::activity::titleForTab(ActivityTab::Gifts), "Quà");
    EXPECT_EQ(qarn::activity::titleForTab(ActivityTab::CollectionEvent), "Hoạt động Sưu Tầm");
    EXPECT_EQ(qarn::activity::titleForTab(ActivityTab::SevenDay), "Thất Thiên Lạc");
    EXPECT_EQ(qarn::activity::titleForTab(static_cast<ActivityTab>(9)), "Quà");
    EXPECT_EQ(qarn::activity::titleForTab(static_cast<ActivityTab>(-1)), "Quà");
}

} // namespace

namespace {

// Cards are ordered by kind first, then by required amount, then by id. In the daily tab s1 needs
// 10 but follows d2 with 500, because daily spends rank after daily recharges; d1 precedes d2 on
// the equal 500 by id, although d2 was sent first.
TEST(ActivityRulesTest, EventGiftSubTabsFilterAndSortTheirRecharges)
{
    using qarn::activity::EventGiftSubTab;
    // Adds the recharge: prefix that the filter looks for. The entry named online has a recharge
    // kind without that prefix and therefore appears in no list.
    auto recharge = [](const std::string& id, const std::string& kind, int64_t required, bool claimed = false) {
        DailyActivity a = activity("recharge:" + id, true, claimed, kind);
        a.requiredSeconds = required;
        return a;
    };
    DailyActivityState state;
    state.activities = {recharge("d2", "recharge_daily", 500),      recharge("s1", "spend_daily", 10),
                        recharge("c", "recharge_consecutive", 1),   recharge("d1", "recharge_daily", 500),
                        recharge("d0", "recharge_daily", 100),      recharge("x", "recharge_daily", 1, true),
                        activity("online", true, false, "recharge_daily"),
                        recharge("w", "recharge_weekly", 10),       recharge("sw", "spend_weekly", 1),
                        recharge("sev", "spend_event", 1),          recharge("ev", "recharge_event", 999),
                        recharge("odd", "lucky", 0),                recharge("first", "recharge_first", 5000)};
    // The claimed x is missing from the daily list, and odd, whose kind is unknown, lands last in
    // the event tab and so stays reachable.
    const struct {
        EventGiftSubTab tab;
        std::vector<std::string> ids;
    } cases[] = {
        {EventGiftSubTab::Daily, {"recharge:d0", "recharge:d1", "recharge:d2", "recharge:s1", "recharge:c"}},
        {EventGiftSubTab::Weekly, {"recharge:w", "recharge:sw"}},
        {EventGiftSubTab::Event, {"recharge:first", "recharge:ev", "recharge:sev", "recharge:odd"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> ids;
        for (const auto& card : qarn::activity::eventGiftCards(state, c.tab, false, ""))
            ids.push_back(card.activity.activityId);
        EXPECT_EQ(ids, c.ids) << static_cast<int>(c.tab);
    }
    // Nothing takes a claim while one is in flight or after a failed load.
    for (bool submitting : {true, false}) {
        const auto cards =
            qarn::activity::eventGiftCards(state, EventGiftSubTab::Daily, submitting, submitting ? "" : "Lỗi");
        for (const auto& card : cards)
            EXPECT_FALSE(card.claimEnabled) << card.activity.activityId;
    }
    const auto cards = qarn::activity::eventGiftCards(state, EventGiftSubTab::Daily, false, "");
    // The first card is d0, with no progress of its required 100. It can still be claimed, so the
    // button follows the server's flag and not the progress.
    EXPECT_EQ(cards[0].progressText, "0/100");
    EXPECT_TRUE(cards[0].claimEnabled);
}

// vip is dropped by its kind and recharge:first by its id, since its kind is plain daily. The rest
// go claimable, waiting, claimed.
TEST(ActivityRulesTest, GiftListLeavesOutVipAndRechargesAndPutsClaimableFirst)
{
    DailyActivityState state;
    DailyActivity online = activity("online", false, false, "online_daily");
    online.requiredSeconds = 1800;
    // 750 seconds are 12.5 minutes and show as 12, rounded down; the required 1800 seconds show as
    // 30.
    state.onlineTodaySeconds = 750;
    state.activities = {activity("done", false, true), online, activity("vip", true, false, "vip_milestone"),
                        activity("recharge:first", true, false, "daily"), activity("lunch", true, false)};
    std::vector<std::string> ids;
    for (const auto& card : qarn::activity::giftListCards(state, false, ""))
        ids.push_back(card.activity.activityId);
    EXPECT_EQ(ids, (std::vector<std::string>{"lunch", "online", "done"}));
    EXPECT_EQ(qarn::activity::giftListCards(state, false, "")[1].progressText, "12/30 phút");
    // lunch is claimable and first in the list, so its disabled button comes from the submitting
    // flag alone.
    EXPECT_FALSE(qarn::activity::giftListCards(state, true, "")[0].claimEnabled);
}

} // namespace
