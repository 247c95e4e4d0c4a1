// The activity rules of the stand-in: the state the client reads, timed gifts, VIP and recharge
// gifts, the check-in with make-ups, the monthly card and growth plan, the seven-day login and the
// seven-day event, each across the players' day boundary, with request ids applied once.
#include "PlayerFixture.h"

#include <algorithm>

#include "records/DailyActivityState.h"
#include "records/RewardRecords.h"

namespace qarn::test {
namespace {

using network::DailyActivity;
using network::DailyActivityState;

// Request ids for calls where the text of the id does not matter. Reusing one within a test is
// deliberate: it checks a replay, a conflict or an id whose earlier request was refused.
const char* const kUuid1 = "0c5e6a1b-2d3f-4a5b-8c7d-9e0f1a2b3c4d";
const char* const kUuid2 = "1d6f7b2c-3e4a-4b6c-9d8e-0f1a2b3c4d5e";

// Adds quotes but escapes nothing, so the text must hold no quote or backslash.
std::string jsonText(const std::string& text) { return "\"" + text + "\""; }

// Each claim helper builds its request from a state or row the test passes in, not from a fresh
// read. That lets a test send an old date, token or revision on purpose; to send a valid request
// after a change, read state() again first. The extra fields start with a comma because they
// continue a JSON object that call() has begun.
class ActivitiesTest : public PlayerTest {
protected:
    // The state as the client reads it; the reader must accept every state the stand-in sends.
    DailyActivityState state()
    {
        // Reading has effects the tests rely on: it counts as the day's visit, which sets the
        // starting point for the daily recharge, and it mails completed collection milestones.
        const GatewayAnswer answer = call("activities.state");
        EXPECT_EQ(answer.status, 200) << answer.body;
        DailyActivityState out;
        std::string code;
        rapidjson::Document doc = json(answer);
        EXPECT_TRUE(network::readDailyActivityState(doc, &out, &code)) << code << " " << answer.body.substr(0, 400);
        return out;
    }
    // Returns a pointer into the list, or null when the id is absent. It lasts only as long as the
    // list, so copy the row if it is needed after s is read again.
    static const DailyActivity* find(const std::vector<DailyActivity>& list, const std::string& id)
    {
        for (const DailyActivity& a : list) {
            if (a.activityId == id)
                return &a;
        }
        return nullptr;
    }
    GatewayAnswer claim(const DailyActivity& a, const std::string& requestId)
    {
        // Check-in and seven-day login milestones are rows of the same type, so they are claimed
        // through this call too.
        return call("activities.claim",
                    ",\"activityId\":" + jsonText(a.activityId) + ",\"businessDate\":" + jsonText(a.businessDate) +
                        ",\"configurationToken\":" + jsonText(a.configurationToken) +
                        ",\"requestId\":" + jsonText(requestId));
    }
    GatewayAnswer checkIn(const DailyActivityState& s, int day, const std::string& requestId)
    {
        // Each day has its own token. A day that is not in the state leaves the token empty.
        std::string token;
        for (const auto& d : s.checkIn.days) {
            if (d.day == day)
                token = d.configurationToken;
        }
        return call("activities.check-in.claim",
                    ",\"day\":" + std::to_string(day) + ",\"businessDate\":" + jsonText(s.businessDate) +
                        ",\"configurationToken\":" + jsonText(token) + ",\"requestId\":" + jsonText(requestId));
    }
    // Serves the monthly card and the growth plan, for purchase and claim alike; the address picks
    // the action. The key names a growth plan row and is empty in the other calls.
    // expectedRevision comes from m, so a state read before a successful purchase is refused
    // afterwards.
    GatewayAnswer membership(const std::string& address, const DailyActivityState::Membership& m,
                             const std::string& businessDate, const std::string& key, const std::string& requestId)
    {
        return call(address,
                    ",\"configurationToken\":" + jsonText(m.configurationToken) + ",\"expectedRevision\":" +
                        std::to_string(m.revision) + ",\"businessDate\":" + jsonText(businessDate) +
                        ",\"milestoneKey\":" + jsonText(key) + ",\"requestId\":" + jsonText(requestId));
    }
    // One address, two kinds of claim: day 1 to 7 with pet 0 takes that day's gift, day 0 with a
    // template id takes the final pet.
    GatewayAnswer sevenDay(const DailyActivityState::SevenDayEvent& e, int day, int pet, const std::string& id)
    {
        return call("activities.seven-day-event.claim",
                    ",\"day\":" + std::to_string(day) + ",\"petTemplateId\":" + std::to_string(pet) +
                        ",\"businessDate\":" + jsonText(e.businessDate) +
                        ",\"configurationToken\":" + jsonText(e.configurationToken) +
                        ",\"expectedRevision\":" + std::to_string(e.revision) + ",\"requestId\":" + jsonText(id));
    }
    // Moves a whole day, so the time of day stays the same: 10:00 remains 10:00.
    void nextDay() { advanceMinutes(24 * 60); }
    void addPet(int32_t templateId)
    {
        const auto granted = server.admin().grantPets(server.admin().characterOfAccount(player.accountId), templateId, 1);
        EXPECT_TRUE(granted.ok()) << granted.code;
    }
    void addItem(int32_t templateId, int32_t quantity)
    {
        // Writes to the table directly and inserts a new row on each call, so two calls for one
        // template test that the quantities are added up.
        server.server().database().write([&](server::db::Transaction& tx) {
            return tx.exec("INSERT INTO items (character_id, template_id, quantity, created_at)"
                           " SELECT id, ?2, ?3, 0 FROM characters WHERE account_id = ?1",
                           player.accountId, templateId, quantity);
        });
    }
    int64_t mailsTitled(const std::string& subject)
    {
        return server.server().database().read([&](server::db::Transaction& tx) {
            return tx
                .integer("SELECT COUNT(*) FROM mails WHERE subject = ?2 AND character_id ="
                         " (SELECT id FROM characters WHERE account_id = ?1)",
                         player.accountId, subject)
                .value_or(-1);
        });
    }
};

TEST_F(ActivitiesTest, TheStateIsWhatTheClientReads)
{
    const DailyActivityState s = state();
    // The tests start on Saturday 10 January 2026 at 10:00 players' time; the dates, windows and
    // week changes below are worked out from that.
    EXPECT_EQ(s.businessDate, "2026-01-10");
    EXPECT_EQ(s.serverTime, "2026-01-10T10:00:00");
    EXPECT_EQ(s.checkIn.today, 10);
    EXPECT_EQ(s.checkIn.daysInMonth, 31);
    EXPECT_EQ(s.checkIn.days.size(), 31u);
    EXPECT_EQ(s.checkIn.makeupDailyLimit, 5);
    EXPECT_EQ(s.checkIn.makeupRemainingToday, 5);
    // days is indexed from 0, so days[0] is the 1st, days[9] today and days[10] tomorrow. A past
    // day can be claimed as a make-up, a future one cannot.
    EXPECT_TRUE(s.checkIn.days[0].isMakeup);
    EXPECT_TRUE(s.checkIn.days[0].canClaim);
    EXPECT_TRUE(s.checkIn.days[9].canClaim);
    EXPECT_FALSE(s.checkIn.days[10].canClaim);
    ASSERT_EQ(s.checkIn.milestones.size(), 5u);
    // requiredSeconds is a shared field whose unit depends on the row: here it is 3 days, in the
    // growth plan a character level. progressSeconds likewise holds recharge or spend amounts.
    EXPECT_EQ(s.checkIn.milestones[0].requiredSeconds, 3);
    EXPECT_TRUE(s.monthlyCard.available);
    EXPECT_TRUE(s.monthlyCard.canPurchase);
    EXPECT_EQ(s.monthlyCard.configurationToken.size(), 64u);
    EXPECT_TRUE(s.growthPlan.available);
    EXPECT_FALSE(s.growthPlan.canPurchase);
    EXPECT_EQ(s.growthPlan.purchaseStatus, "GROWTH_PLAN_NOT_ELIGIBLE");
    EXPECT_EQ(s.growthPlan.rewards.size(), 5u);
    EXPECT_TRUE(s.sevenDayEvent.present);
    EXPECT_TRUE(s.sevenDayEvent.configured);
    EXPECT_EQ(s.sevenDayEvent.petChoices.size(), 8u);
    // On the first day the first gift is open and the second is not.
    EXPECT_TRUE(s.sevenDayEvent.milestones[0].canClaim);
    EXPECT_FALSE(s.sevenDayEvent.milestones[1].canClaim);
    EXPECT_TRUE(s.sevenDayLogin.visible);
    EXPECT_TRUE(s.sevenDayLogin.nextDayUnlocked) << "today's visit counts as the first login day";
    const DailyActivity* lunch = find(s.activities, "lunch");
    ASSERT_NE(lunch, nullptr);
    // Minutes after midnight: 660 / 60 = 11:00. At 10:00, minute 600, the gift is still shut.
    EXPECT_EQ(lunch->startMinute, 660);
    EXPECT_FALSE(lunch->canClaim);
    EXPECT_NE(find(s.activities, "vip_1"), nullptr);
    EXPECT_NE(find(s.activities, "recharge:daily:60"), nullptr);
    EXPECT_EQ(std::count(s.enabledEvents.begin(), s.enabledEvents.end(), "seven_day_event"), 1);
}

TEST_F(ActivitiesTest, TimedGiftsOpenWithTheirWindowAndOnlineTime)
{
    DailyActivityState s = state();
    // 10:00: the lunch window (11:00-13:00) is still shut.
    EXPECT_EQ(codeOf(claim(*find(s.activities, "lunch"), kUuid1)), "ACTIVITY_NOT_ELIGIBLE");
    // Refused for a different reason than lunch: the 30 minutes online have not passed yet.
    EXPECT_EQ(codeOf(claim(*find(s.activities, "online_30"), kUuid2)), "ACTIVITY_NOT_ELIGIBLE");
    // 10:00 plus 70 minutes is 11:10, which is inside the lunch window and also past the 30
    // minutes online.
    advanceMinutes(70);
    s = state();
    EXPECT_TRUE(find(s.activities, "lunch")->canClaim);
    EXPECT_TRUE(find(s.activities, "online_30")->canClaim) << s.onlineTodaySeconds;
    const int64_t staminaItemsBefore = itemCount(1012);
    const int64_t coinsBefore = coins();
    EXPECT_EQ(claim(*find(s.activities, "online_30"), "a1b2c3d4-0000-4000-8000-000000000001").status, 200);
    // Checked before lunch is claimed, so the 3000 coins come from the online gift alone.
    EXPECT_EQ(coins(), coinsBefore + 3000);
    const GatewayAnswer first = claim(*find(s.activities, "lunch"), "a1b2c3d4-0000-4000-8000-000000000002");
    EXPECT_EQ(first.status, 200) << first.body;
    EXPECT_TRUE(flag(json(first), "/success"));
    // The same request id again is the same answer, applied once.
    EXPECT_EQ(claim(*find(s.activities, "lunch"), "a1b2c3d4-0000-4000-8000-000000000002").body, first.body);
    EXPECT_EQ(codeOf(claim(*find(s.activities, "lunch"), "a1b2c3d4-0000-4000-8000-000000000003")),
              "ACTIVITY_ALREADY_CLAIMED");
    // Neither claim puts item 1012 in the bag.
    EXPECT_EQ(itemCount(1012), staminaItemsBefore);

    // After the window the gift is over for the day; the next day it opens again.
    advanceMinutes(180);
    // 11:10 plus 180 minutes is 14:10: lunch closed at 13:00 and dinner has not opened.
    s = state();
    EXPECT_EQ(find(s.activities, "dinner")->status, "waiting");
    // A copy, because s is replaced below while this row must keep its old business date.
    const DailyActivity yesterdaysLunch = *find(s.activities, "lunch");
    EXPECT_TRUE(yesterdaysLunch.claimed);
    nextDay();
    // It is 14:10, outside the window, yet the answer is about the date: the period is checked
    // before the window.
    EXPECT_EQ(codeOf(claim(yesterdaysLunch, "a1b2c3d4-0000-4000-8000-000000000004")), "ACTIVITY_PERIOD_CHANGED");
    // Back to 11:10 on the new day, inside the window again, to show that yesterday's claim does
    // not carry over.
    advanceMinutes(-180);
    s = state();
    EXPECT_FALSE(find(s.activities, "lunch")->claimed);
    EXPECT_TRUE(find(s.activities, "lunch")->canClaim);
}

TEST_F(ActivitiesTest, VipAndRechargeGifts)
{
    // The arguments are diamonds, VIP level, character level and total recharge. Each call sets
    // all four, so values that should stay must be passed again.
    setCharacter(0, 0, 5, 80);
    DailyActivityState s = state();
    EXPECT_EQ(codeOf(claim(*find(s.activities, "vip_1"), kUuid1)), "ACTIVITY_NOT_ELIGIBLE");
    EXPECT_TRUE(find(s.activities, "recharge:first")->canClaim);
    // The first-recharge gift looks at the total of 80, the daily one at what was added since the
    // day's first visit, which is 0.
    EXPECT_FALSE(find(s.activities, "recharge:daily:60")->canClaim) << "recharged before today's first visit";
    setCharacter(0, 1, 5, 80);
    s = state();
    EXPECT_TRUE(find(s.activities, "vip_1")->canClaim);
    EXPECT_FALSE(find(s.activities, "vip_2")->canClaim);
    EXPECT_EQ(claim(*find(s.activities, "vip_1"), kUuid2).status, 200);
    // VIP 1's gifts: an equipment fragment, ten silver chests and ten silver keys.
    EXPECT_EQ(itemCount(510101), 1);
    EXPECT_EQ(itemCount(1015), 10);
    EXPECT_EQ(itemCount(1018), 10);

    // Raises the total from 80 to 140, so the daily progress is 140 - 80 = 60, just enough for the
    // 60 gift but far from the weekly 1000.
    setCharacter(50, 1, 5, 80 + 60);
    s = state();
    const DailyActivity daily = *find(s.activities, "recharge:daily:60");
    EXPECT_TRUE(daily.canClaim);
    EXPECT_EQ(daily.progressSeconds, 60);
    EXPECT_FALSE(find(s.activities, "recharge:weekly:1000")->canClaim);
    EXPECT_EQ(claim(daily, "a1b2c3d4-0000-4000-8000-000000000005").status, 200);
    EXPECT_TRUE(find(state().activities, "recharge:daily:60")->claimed);
    // Saturday to Sunday: the day's count starts again, while the week runs until Monday.
    nextDay();
    s = state();
    EXPECT_FALSE(find(s.activities, "recharge:daily:60")->claimed);
    EXPECT_EQ(find(s.activities, "recharge:daily:60")->progressSeconds, 0);
    EXPECT_EQ(find(s.activities, "recharge:weekly:1000")->progressSeconds, 60) << "the week goes on";
    DailyActivity forged = daily;
    forged.configurationToken = std::string(64, '0');
    // Today's date is needed here, as yesterday's would be refused for the period before the token
    // was looked at.
    forged.businessDate = s.businessDate;
    EXPECT_EQ(codeOf(claim(forged, "a1b2c3d4-0000-4000-8000-000000000006")), "ACTIVITY_CONFIG_CHANGED");
    forged.activityId = "recharge:nothing";
    // The token is still wrong, so an unknown id is reported ahead of a token mismatch.
    EXPECT_EQ(codeOf(claim(forged, "a1b2c3d4-0000-4000-8000-000000000007")), "ACTIVITY_NOT_FOUND");
}

TEST_F(ActivitiesTest, CheckInTodayMakeUpsAndStreakMilestones)
{
    setCharacter(1000, 0, 5, 0);
    DailyActivityState s = state();
    EXPECT_EQ(codeOf(checkIn(s, 11, "tomorrow")), "CHECK_IN_DAY_NOT_AVAILABLE");
    // The refused request for day 11 has already tied the id to its contents, so using it for day
    // 10 is a conflict even though nothing was granted.
    EXPECT_EQ(codeOf(checkIn(s, 10, "tomorrow")), "REQUEST_REPLAY_CONFLICT") << "an id names one request";
    const GatewayAnswer today = checkIn(s, 10, kUuid1);
    EXPECT_EQ(today.status, 200) << today.body;
    EXPECT_EQ(checkIn(s, 10, kUuid1).body, today.body) << "a repeat is answered from the record";
    EXPECT_EQ(codeOf(checkIn(s, 10, kUuid2)), "ACTIVITY_ALREADY_CLAIMED");
    EXPECT_EQ(diamonds(), 1000) << "today is free";

    // One state serves all five make-ups: a check-in carries no revision, and the day tokens stay
    // valid after each claim.
    for (int day = 1; day <= 5; ++day)
        EXPECT_EQ(checkIn(s, day, "make-up-" + std::to_string(day)).status, 200) << day;
    // Five make-ups at 50 diamonds each: 1000 - 250 = 750.
    EXPECT_EQ(diamonds(), 1000 - 5 * 50);
    EXPECT_EQ(codeOf(checkIn(s, 6, "make-up-6")), "CHECK_IN_MAKEUP_LIMIT_REACHED");
    s = state();
    EXPECT_EQ(s.checkIn.makeupUsedToday, 5);
    EXPECT_EQ(s.checkIn.makeupRemainingToday, 0);
    // The 6th is still unclaimed but shows as closed, because today's five make-ups are used up.
    EXPECT_FALSE(s.checkIn.days[5].canClaim);
    // Days 1 to 5 and 10 are checked in. The streak counts back from today and stops at the
    // missing 9th, so it is 1; the milestones count the month's 6 days, which opens the one for 3
    // and not the one for 8.
    EXPECT_EQ(s.checkIn.currentStreak, 1);
    ASSERT_TRUE(s.checkIn.milestones[0].canClaim) << "6 days checked in";
    EXPECT_TRUE(s.checkIn.milestones[1].requiredSeconds == 8 && !s.checkIn.milestones[1].canClaim);
    EXPECT_EQ(claim(s.checkIn.milestones[0], "streak-3").status, 200);

    // The next day makes up again and keeps the streak.
    nextDay();
    // s is still yesterday's state, so its business date no longer matches.
    EXPECT_EQ(codeOf(checkIn(s, 6, "stale")), "ACTIVITY_PERIOD_CHANGED");
    s = state();
    EXPECT_EQ(s.checkIn.makeupRemainingToday, 5);
    EXPECT_EQ(checkIn(s, 11, "day-11").status, 200);
    // The day refused yesterday goes through now, since the limit of five is per day.
    EXPECT_EQ(checkIn(s, 6, "make-up-6b").status, 200);
    s = state();
    // Days 10 and 11 now form a row of two; the make-up of the 6th does not touch it.
    EXPECT_EQ(s.checkIn.currentStreak, 2);
    EXPECT_TRUE(s.checkIn.milestones[0].claimed);

    // Without diamonds a make-up is refused and changes nothing.
    setCharacter(10, 0, 5, 0);
    // 10 diamonds do not cover the price of 50.
    const GatewayAnswer poor = checkIn(s, 7, "make-up-7");
    EXPECT_EQ(poor.status, 409);
    EXPECT_NE(codeOf(poor).find("DIAMOND"), std::string::npos) << poor.body;
    EXPECT_FALSE(state().checkIn.days[6].claimed);
}

TEST_F(ActivitiesTest, MonthlyCardStacksToItsLimitAndPaysDaily)
{
    setCharacter(5000, 0, 5, 0);
    DailyActivityState s = state();
    // There is nothing to collect before the first card is bought.
    EXPECT_EQ(codeOf(membership("activities.monthly-card.claim", s.monthlyCard, s.businessDate, "", kUuid1)),
              "MONTHLY_CARD_INACTIVE");
    const GatewayAnswer bought =
        membership("activities.monthly-card.purchase", s.monthlyCard, s.businessDate, "", kUuid2);
    ASSERT_EQ(bought.status, 200) << bought.body;
    // The card costs 300: 5000 - 300 = 4700.
    EXPECT_EQ(integer(json(bought), "/character/diamonds"), 4700);
    // s was read before the purchase and carries the old revision. This keeps a second tap on an
    // outdated screen from buying another card.
    EXPECT_EQ(codeOf(membership("activities.monthly-card.purchase", s.monthlyCard, s.businessDate, "", "again")),
              "ACTIVITY_STATE_CHANGED")
        << "the revision moved on";
    s = state();
    EXPECT_TRUE(s.monthlyCard.active);
    EXPECT_EQ(s.monthlyCard.remainingDays, 30);
    EXPECT_EQ(s.monthlyCard.revision, 1);
    ASSERT_EQ(s.monthlyCard.rewards.size(), 1u);
    EXPECT_TRUE(s.monthlyCard.rewards[0].canClaim);
    EXPECT_EQ(membership("activities.monthly-card.claim", s.monthlyCard, s.businessDate, "", "claim-1").status, 200);
    // The daily payout is 100: 4700 + 100 = 4800.
    EXPECT_EQ(diamonds(), 4800);
    s = state();
    // Sent with a fresh state and a new id, so the refusal is about the claim itself and not about
    // a stale revision or a replay.
    EXPECT_EQ(codeOf(membership("activities.monthly-card.claim", s.monthlyCard, s.businessDate, "", "claim-2")),
              "ACTIVITY_ALREADY_CLAIMED");

    for (int card = 2; card <= 5; ++card) {
        // Each purchase moves the revision, so the state must be read again before the next one.
        s = state();
        EXPECT_EQ(membership("activities.monthly-card.purchase", s.monthlyCard, s.businessDate, "",
                             "buy-" + std::to_string(card))
                      .status,
                  200);
    }
    s = state();
    // Five cards of 30 days add up to 150, the most that can be held.
    EXPECT_EQ(s.monthlyCard.remainingDays, 150);
    EXPECT_TRUE(s.monthlyCard.available) << "150 days is within what the client accepts";
    EXPECT_FALSE(s.monthlyCard.canPurchase);
    EXPECT_EQ(s.monthlyCard.purchaseStatus, "MONTHLY_CARD_LIMIT");
    EXPECT_EQ(codeOf(membership("activities.monthly-card.purchase", s.monthlyCard, s.businessDate, "", "buy-6")),
              "MONTHLY_CARD_LIMIT");
    nextDay();
    // One day used up, 150 - 1 = 149, and the payout is open again.
    s = state();
    EXPECT_EQ(s.monthlyCard.remainingDays, 149);
    EXPECT_TRUE(s.monthlyCard.rewards[0].canClaim);
}

TEST_F(ActivitiesTest, GrowthPlanNeedsVipAndPaysByLevel)
{
    // VIP 1 is one level short; the same character with VIP 2 may buy below.
    setCharacter(3000, 1, 5, 0);
    DailyActivityState s = state();
    EXPECT_EQ(codeOf(membership("activities.growth-plan.purchase", s.growthPlan, s.businessDate, "", kUuid1)),
              "GROWTH_PLAN_NOT_ELIGIBLE");
    setCharacter(3000, 2, 5, 0);
    s = state();
    EXPECT_TRUE(s.growthPlan.canPurchase);
    EXPECT_EQ(membership("activities.growth-plan.purchase", s.growthPlan, s.businessDate, "", kUuid2).status, 200);
    // The plan costs 1000: 3000 - 1000 = 2000.
    EXPECT_EQ(diamonds(), 2000);
    s = state();
    EXPECT_TRUE(s.growthPlan.purchased);
    EXPECT_EQ(s.growthPlan.purchaseStatus, "GROWTH_PLAN_ALREADY_PURCHASED");
    // A reward's activityId is what the claim sends as its milestone key.
    const std::string row = s.growthPlan.rewards[0].activityId;
    EXPECT_EQ(s.growthPlan.rewards[0].requiredSeconds, 10);
    // The row asks for level 10 and the character is at level 5; owning the plan is not enough.
    EXPECT_EQ(codeOf(membership("activities.growth-plan.claim", s.growthPlan, s.businessDate, row, "c1")),
              "ACTIVITY_NOT_ELIGIBLE");
    // Raises the level to 10 and repeats the 2000 diamonds so the balance stays put. The revision
    // in s remains valid, so no new read is needed.
    setCharacter(2000, 2, 10, 0);
    EXPECT_EQ(membership("activities.growth-plan.claim", s.growthPlan, s.businessDate, row, "c2").status, 200);
    // The level 10 row pays 200.
    EXPECT_EQ(diamonds(), 2200);
    s = state();
    EXPECT_TRUE(s.growthPlan.rewards[0].claimed);
    EXPECT_EQ(codeOf(membership("activities.growth-plan.claim", s.growthPlan, s.businessDate, "growth-plan:7", "c3")),
              "ACTIVITY_NOT_FOUND");
    // Membership calls report a wrong date as a changed state, not as a changed period. The row is
    // already claimed too, so the date is checked first.
    EXPECT_EQ(codeOf(membership("activities.growth-plan.claim", s.growthPlan, "2026-01-09", row, "c4")),
              "ACTIVITY_STATE_CHANGED");
}

TEST_F(ActivitiesTest, SevenDayLoginDaysAreClaimedInTurn)
{
    DailyActivityState s = state();
    ASSERT_EQ(s.sevenDayLogin.milestones.size(), 7u);
    EXPECT_TRUE(s.sevenDayLogin.milestones[0].canClaim);
    // The second day stays shut even though the first has not been taken yet.
    EXPECT_EQ(codeOf(claim(s.sevenDayLogin.milestones[1], kUuid1)), "ACTIVITY_NOT_ELIGIBLE");
    EXPECT_EQ(claim(s.sevenDayLogin.milestones[0], kUuid2).status, 200);
    s = state();
    EXPECT_EQ(s.sevenDayLogin.claimedDays, 1);
    // Today's login is used up by the claim; the next day opens with the next calendar day.
    EXPECT_FALSE(s.sevenDayLogin.nextDayUnlocked);
    nextDay();
    s = state();
    EXPECT_TRUE(s.sevenDayLogin.nextDayUnlocked);
    EXPECT_TRUE(s.sevenDayLogin.milestones[1].canClaim);
}

TEST_F(ActivitiesTest, SevenDayEventDaysPetReplayAndExpiry)
{
    DailyActivityState s = state();
    const int64_t coinsBefore = coins();
    const GatewayAnswer day1 = sevenDay(s.sevenDayEvent, 1, 0, kUuid1);
    ASSERT_EQ(day1.status, 200) << day1.body;
    rapidjson::Document reply = json(day1);
    EXPECT_TRUE(flag(reply, "/success"));
    EXPECT_FALSE(flag(reply, "/replayed"));
    EXPECT_EQ(text(reply, "/rewards/0/rewardType"), "Coin");
    EXPECT_EQ(coins(), coinsBefore + 5000);
    // The reply carries the new event state, so the client can go on without another read. It is
    // kept here for its revision of 1.
    network::DailyActivityState::SevenDayEvent after;
    ASSERT_TRUE(network::parseSevenDayEvent(reply["state"], &after));
    EXPECT_EQ(after.revision, 1);
    EXPECT_TRUE(after.milestones[0].claimed);

    // The same id again: the stored outcome, marked as a replay, granted once.
    rapidjson::Document replay = json(sevenDay(s.sevenDayEvent, 1, 0, kUuid1));
    EXPECT_TRUE(flag(replay, "/replayed"));
    EXPECT_EQ(text(replay, "/rewards/0/rewardType"), "Coin");
    EXPECT_EQ(coins(), coinsBefore + 5000);
    // A known id with another day is a conflict, not a replay.
    EXPECT_EQ(codeOf(sevenDay(s.sevenDayEvent, 2, 0, kUuid1)), "REQUEST_REPLAY_CONFLICT");
    EXPECT_EQ(codeOf(sevenDay(s.sevenDayEvent, 2, 0, kUuid2)), "ACTIVITY_STATE_CHANGED") << "stale revision";
    // The same id as the refused call above, with other contents and no conflict: here a refused
    // request does not tie up its id, unlike in the check-in.
    EXPECT_EQ(codeOf(sevenDay(after, 2, 0, kUuid2)), "SEVEN_DAY_EVENT_NOT_READY");
    // The pet needs the seven days claimed first.
    EXPECT_EQ(codeOf(sevenDay(after, 0, 52332, kUuid2)), "SEVEN_DAY_EVENT_NOT_READY");

    for (int day = 2; day <= 7; ++day) {
        nextDay();
        // The read counts as this day's visit and brings the revision that the previous claim
        // moved.
        s = state();
        EXPECT_TRUE(s.sevenDayEvent.milestones[static_cast<size_t>(day - 1)].canClaim) << day;
        EXPECT_EQ(sevenDay(s.sevenDayEvent, day, 0, "day-" + std::to_string(day)).status, 200) << day;
    }
    s = state();
    EXPECT_TRUE(s.sevenDayEvent.canClaimPet);
    // 11102 is not among the event's pet choices, while 52332 is.
    EXPECT_EQ(codeOf(sevenDay(s.sevenDayEvent, 0, 11102, "pet-bad")), "INVALID_PAYLOAD");
    const GatewayAnswer petClaim = sevenDay(s.sevenDayEvent, 0, 52332, "pet-1");
    ASSERT_EQ(petClaim.status, 200) << petClaim.body;
    rapidjson::Document petReply = json(petClaim);
    network::BallMachinePetReward pet;
    ASSERT_TRUE(network::parsePetAcquisitionReward(petReply["pet"], &pet));
    EXPECT_EQ(pet.petTemplateId, 52332);
    EXPECT_TRUE(pet.isNew);
    EXPECT_EQ(pet.name, "Odin");
    EXPECT_GT(pet.instanceId, 0);
    s = state();
    // Seven day gifts and one pet make eight changes; the refused requests did not count.
    EXPECT_EQ(s.sevenDayEvent.revision, 8);
    EXPECT_EQ(s.sevenDayEvent.claimedPetTemplateId, 52332);
    EXPECT_FALSE(s.sevenDayEvent.canClaimPet);
    EXPECT_EQ(codeOf(sevenDay(s.sevenDayEvent, 0, 52332, "pet-2")), "ACTIVITY_ALREADY_CLAIMED");

    // Ten days after the character's first day the event is over.
    for (int i = 0; i < 4; ++i)
        nextDay();
    // Six steps led to the 16th and four more lead to the 20th, ten days after the 10th.
    s = state();
    EXPECT_TRUE(s.sevenDayEvent.expired);
    EXPECT_EQ(s.sevenDayEvent.remainingSeconds, 0);
    // Day 1 was claimed long ago, but the expiry is reported first.
    EXPECT_EQ(codeOf(sevenDay(s.sevenDayEvent, 1, 0, "late")), "SEVEN_DAY_EVENT_EXPIRED");
}

// The collection event counts the character's pets by rank and its bag items; a completed
// milestone is mailed once, and the event ends with its calendar entry.
TEST_F(ActivitiesTest, CollectionEventCountsPetsAndItemsAndMailsOnce)
{
    DailyActivityState s = state();
    // event and tiers refer into s. Once s is read again they must not be used, which is why the
    // counts needed later are copied into integers.
    const auto& event = s.collectionEvent;
    ASSERT_TRUE(event.present);
    EXPECT_FALSE(event.expired);
    // 356 days left in 2026, then 365, 366, 365 and 365: 1817.
    EXPECT_EQ(event.remainingDays, 1817) << "2026-01-10 to 2030-12-31, both counted";
    ASSERT_EQ(event.milestones.size(), 2u);
    EXPECT_EQ(event.milestones[0].id, "collection_first_steps");
    const auto& tiers = event.milestones[1].requirements;
    ASSERT_EQ(tiers.size(), 4u);
    EXPECT_EQ(tiers[2].conditionType, "PetRank");
    EXPECT_EQ(tiers[2].rank, "S");
    EXPECT_EQ(tiers[2].requiredCount, 15);
    // Compared as a difference, since the character may already own pets of these ranks.
    const int32_t sBefore = tiers[2].currentCount;
    const int32_t ssBefore = tiers[1].currentCount;
    EXPECT_EQ(event.milestones[0].requirements[1].currentCount, 0) << "no Đá Sao in the bags yet";

    addPet(51122); // rank S
    s = state();
    EXPECT_EQ(s.collectionEvent.milestones[1].requirements[2].currentCount, sBefore + 1);
    EXPECT_EQ(s.collectionEvent.milestones[1].requirements[1].currentCount, ssBefore) << "another rank";
    // The read above would have sent the mail had the milestone been complete.
    EXPECT_EQ(mailsTitled("Quà Sưu Tầm"), 0) << "the items are still missing";

    addItem(1013, 2);
    addItem(1013, 1);
    // The two rows of item 1013 add up to 2 + 1 = 3, which completes the milestone, and this read
    // sends the mail.
    s = state();
    EXPECT_EQ(s.collectionEvent.milestones[0].requirements[1].currentCount, 3);
    EXPECT_EQ(mailsTitled("Quà Sưu Tầm"), 1);
    // Read for its effect: the milestone is still complete, and a second mail must not follow.
    state();
    EXPECT_EQ(mailsTitled("Quà Sưu Tầm"), 1) << "mailed once";

    // Sets the clock to a fixed date two days past the event's end instead of stepping there.
    server.admin().setClock(playersTimeMs(2031, 1, 2, 10, 0), true);
    s = state();
    EXPECT_TRUE(s.collectionEvent.expired);
    EXPECT_EQ(s.collectionEvent.remainingDays, 0);
    EXPECT_EQ(std::count(s.expiredEvents.begin(), s.expiredEvents.end(), "collection_event"), 1);
}

// Spend gifts count the diamonds the wallet notes as spent, by day, by week and over the event;
// the event recharge counts from the event's first day; the consecutive one wants a row of days.
TEST_F(ActivitiesTest, SpendEventAndConsecutiveRechargeGifts)
{
    setCharacter(1000, 0, 5, 0);
    DailyActivityState s = state();
    for (const char* id : {"recharge:spend:daily:100", "recharge:spend:weekly:500", "recharge:spend:event:1000",
                           "recharge:event:500", "recharge:consecutive:3"}) {
        const DailyActivity* gift = find(s.activities, id);
        ASSERT_NE(gift, nullptr) << id;
        EXPECT_EQ(gift->progressSeconds, 0) << id;
    }
    // Used as a way to spend 300 diamonds through the real wallet; setting the balance would not
    // count as spending.
    ASSERT_EQ(membership("activities.monthly-card.purchase", s.monthlyCard, s.businessDate, "", kUuid1).status, 200);
    s = state();
    struct Row {
        const char* id;
        int64_t progress;
        bool canClaim;
    } const today[] = {
        {"recharge:spend:daily:100", 100, true},
        {"recharge:spend:weekly:500", 300, false},
        {"recharge:spend:event:1000", 300, false},
    };
    for (const Row& row : today) {
        const DailyActivity* gift = find(s.activities, row.id);
        EXPECT_EQ(gift->progressSeconds, row.progress) << row.id;
        EXPECT_EQ(gift->canClaim, row.canClaim) << row.id;
    }
    EXPECT_EQ(claim(*find(s.activities, "recharge:spend:daily:100"), kUuid2).status, 200);
    EXPECT_TRUE(find(state().activities, "recharge:spend:daily:100")->claimed);

    // Recharge 60 on each of three days in a row: Saturday to Monday.
    for (int day = 0; day < 3; ++day) {
        if (day > 0)
            nextDay();
        // Visit first, recharge after: this read fixes the day's starting total, and a recharge
        // made before it would not count for the day.
        state();
        // The total grows to 60, 120 and 180, which is 60 more each day; the diamonds are passed
        // through unchanged.
        setCharacter(diamonds(), 0, 5, 60 * (day + 1));
        s = state();
        EXPECT_EQ(find(s.activities, "recharge:consecutive:3")->progressSeconds, day + 1) << day;
    }
    EXPECT_TRUE(find(s.activities, "recharge:consecutive:3")->canClaim);
    // Adds up the three days: 3 * 60 = 180 of the 500 needed.
    EXPECT_EQ(find(s.activities, "recharge:event:500")->progressSeconds, 180);
    EXPECT_EQ(find(s.activities, "recharge:spend:daily:100")->progressSeconds, 0) << "a new day";
    EXPECT_FALSE(find(s.activities, "recharge:spend:daily:100")->claimed);
    // The 300 were spent on Saturday the 10th and it is now Monday the 12th; the event's own count
    // below keeps them.
    EXPECT_EQ(find(s.activities, "recharge:spend:weekly:500")->progressSeconds, 0) << "Monday began a week";
    EXPECT_EQ(find(s.activities, "recharge:spend:event:1000")->progressSeconds, 300);

    // A visited day without a recharge breaks the row.
    nextDay();
    // This read makes Tuesday a visited day with no recharge; the result is checked on Wednesday.
    state();
    nextDay();
    s = state();
    EXPECT_EQ(find(s.activities, "recharge:consecutive:3")->progressSeconds, 0);
    EXPECT_FALSE(find(s.activities, "recharge:consecutive:3")->canClaim);
}

} // namespace
} // namespace qarn::test
