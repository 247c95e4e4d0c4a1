// Activities: timed daily gifts, VIP milestones, recharge and spend event gifts, the monthly
// check-in with its streak milestones and make-ups, the monthly card and the growth plan, the
// seven-day login, the seven-day event and the collection event. Everything is computed from the character's rows on the players' day (UTC+7);
// every claim carries the configuration token, business date and revision the player was shown, so
// a claim made against a changed offer or another day is refused.
#include "JsonUtil.h"
#include "ServerCrypto.h"
#include "game/Character.h"
#include "game/Mailbox.h"
#include "game/Profile.h"
#include "game/QuestProgress.h"
#include "game/ServerClock.h"
#include "handlers/JsonOut.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace qarn::server {
namespace {

using gamedata::Reward;

// The players' zone offset in milliseconds, the unit of the clock values here. For UTC+7 it is 7 *
// 3,600,000 = 25,200,000.
constexpr int64_t kZoneMs = ServerClock::kZoneOffsetSeconds * 1000;
// The period stored with claims that can be made only once per character. It is part of the key in
// activity_claims, so another text here would open every one-time gift again.
constexpr const char* kOnceActivityPeriod = "once";

// Days since 1970-01-01 of a "YYYY-MM-DD" date, and back (the proleptic Gregorian calendar).
int64_t dayNumber(const std::string& date)
{
    // The date must be well formed: fields that do not parse stay 0, and the sum below still gives
    // a day number without reporting anything.
    int y = 0, m = 0, d = 0;
    std::sscanf(date.c_str(), "%d-%d-%d", &y, &m, &d);
    // January and February count as the last months of the year before, which puts the leap day at
    // the very end of the shifted year, where it disturbs no month offset.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // The day within a year that starts on 1 March. (153 * month + 2) / 5 gives the days before
    // each month: 0 for March, 155 / 5 = 31 for April, 308 / 5 = 61 for May.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years always has 146097 days, and 719468 days lie between 0000-03-01 and
    // 1970-01-01. For 2024-03-01 the era is 5, doe is 24 * 365 + 6 = 8766, and the result is
    // 730485 + 8766 - 719468 = 19783.
    return era * 146097 + doe - 719468;
}

std::string dateOf(int64_t days)
{
    // Moves the origin from 1970-01-01 back to 0000-03-01, so that the steps of dayNumber can be
    // undone one by one. Day 19783 becomes 739251, which is era 5 and day 8766 of it.
    days += 719468;
    // Integer division rounds toward zero, so negative values are shifted first to round down;
    // without that, days before the origin would fall into the wrong era.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    // Takes out the leap days before dividing by 365, so that the last day of a leap year does not
    // spill into the next year. For day 8766: (8766 - 6) / 365 = 24.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp + (mp < 10 ? 3 : -9);
    // Gives January and February back to the following calendar year, the reverse of the shift in
    // dayNumber.
    const int64_t y = yoe + era * 400 + (m <= 2);
    char text[16];
    // The zero padding matters beyond looks: these dates are compared as text, in SQL and in C++,
    // and text order matches calendar order only when every field has a fixed width.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", static_cast<int>(y), static_cast<int>(m), static_cast<int>(d));
    return text;
}

// The moment a players' day begins.
int64_t midnightMs(int64_t day) { return day * ServerClock::kDayMs - kZoneMs; }

// The month must be 1 to 12, because it indexes the table directly. Century years are leap only
// when divisible by 400: February has 29 days in 2000 and 28 in 2100.
int daysInMonth(int year, int month)
{
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : lengths[month - 1];
}

// What one request sees of the calendar.
struct Today {
    int64_t nowMs = 0;
    std::string date; // "YYYY-MM-DD"
    int64_t day = 0; // dayNumber(date)
    int year = 0, month = 0, dayOfMonth = 0;
    std::string monthKey; // "YYYY-MM"
    // Names the weekly period of the weekly gifts and is also the first day their totals count
    // from.
    int64_t weekStart = 0; // day number of this week's Monday
    // Minute of the players' day, compared with the start and end minutes of timed gifts.
    int32_t minute = 0;

    // Members are initialised in the order they are declared, so date is ready when day is
    // computed from it. Keep that order when adding fields.
    explicit Today(int64_t now)
        : nowMs(now)
        , date(ServerClock::businessDate(now))
        , day(dayNumber(date))
        , minute(ServerClock::minuteOfDay(now))
    {
        std::sscanf(date.c_str(), "%d-%d-%d", &year, &month, &dayOfMonth);
        monthKey = date.substr(0, 7);
        // Adding 3 makes Mondays divisible by 7. Day 19783 is a Friday: 19786 % 7 = 4, so its week
        // starts on day 19779, the Monday four days earlier.
        weekStart = day - (day + 3) % 7; // 1970-01-01 was a Thursday
    }
};

// Writes rewards as type:template:quantity; in list order, for hashing into tokens. A changed
// quantity, or the same rewards in another order, gives another token.
std::string rewardsLine(const std::vector<Reward>& rewards)
{
    std::string out;
    for (const Reward& r : rewards)
        out += r.rewardType + ":" + std::to_string(r.templateId) + ":" + std::to_string(r.quantity) + ";";
    return out;
}

// 64 hex characters that change whenever what is offered changes.
std::string activityToken(const std::string& what) { return crypto::sha256Hex("qarn-activity\n" + what); }

// A claim exists when its row exists. The period decides how often a gift can be taken: a date
// allows one a day, a Monday's date one a week, a month key one a month, and "once" a single one.
bool claimedIn(Call& call, const std::string& activityId, const std::string& period)
{
    return call.tx()
        .integer("SELECT 1 FROM activity_claims WHERE character_id = ?1 AND activity_id = ?2 AND period = ?3",
                 call.characterId(), activityId, period)
        .has_value();
}

// A plain INSERT on purpose: a second row for the same activity and period conflicts with the
// primary key instead of being passed over in silence. Callers test claimedIn first, so that the
// player gets a proper refusal.
void markClaimed(Call& call, const std::string& activityId, const std::string& period)
{
    call.tx().exec(
        "INSERT INTO activity_claims (character_id, activity_id, period, claimed_at) VALUES (?1, ?2, ?3, ?4)",
        call.characterId(), activityId, period, call.nowMs());
}

// Runs a query whose only parameter, ?1, is the character id. No value reads as 0, so callers
// cannot tell an absent row from a stored zero.
int64_t characterValue(Call& call, db::Sql sql) { return call.tx().integer(sql, call.characterId()).value_or(0); }

// The first visit of the players' day: when the character came online, and the recharge total then.
void noteVisit(Call& call, const Today& today)
{
    // OR IGNORE keeps the first row of the day. Later visits must not move first_seen_ms or the
    // recharge baseline, or online time and today's recharge would start again from zero on each
    // visit.
    call.tx().exec(
        "INSERT OR IGNORE INTO activity_days (character_id, business_date, first_seen_ms, recharged_at_start)"
        " SELECT id, ?2, ?3, recharged_diamonds FROM characters WHERE id = ?1",
        call.characterId(), today.date, today.nowMs);
}

// Measures the time since the day's first noted visit, not time actually connected. A first visit
// at 08:00 gives 600 seconds at 08:10 even if the player left in between.
int64_t onlineTodaySeconds(Call& call, const Today& today)
{
    const auto since =
        call.tx().integer("SELECT first_seen_ms FROM activity_days WHERE character_id = ?1 AND business_date = ?2",
                          call.characterId(), today.date);
    // Without a noted visit today the answer is 0. The lower bound covers a clock that was set
    // back behind the first visit.
    return since ? std::max<int64_t>(0, (today.nowMs - *since) / 1000) : 0;
}

// Diamonds recharged since the first visit on or after `fromDay` (0 when none was seen yet).
int64_t rechargedSince(Call& call, int64_t fromDay)
{
    // The oldest visit in the range supplies the baseline. If the total stood at 500 on Monday's
    // first visit and 700 on Wednesday's, and is 900 now, the week shows 400 and Wednesday alone
    // 200. Diamonds recharged before the first visit in the range are already in the baseline and
    // do not count.
    const auto baseline = call.tx().integer("SELECT recharged_at_start FROM activity_days WHERE character_id = ?1 AND"
                                            " business_date >= ?2 ORDER BY business_date LIMIT 1",
                                            call.characterId(), dateOf(fromDay));
    const int64_t total = characterValue(call, "SELECT recharged_diamonds FROM characters WHERE id = ?1");
    // Never below 0, even if the stored total has dropped under the baseline.
    return baseline ? std::max<int64_t>(0, total - *baseline) : 0;
}

// Diamonds spent from the moment `fromMs` on, as the spend ledger holds them.
int64_t spentSince(Call& call, int64_t fromMs)
{
    // SUM over no rows is NULL, which COALESCE turns into 0. Unlike recharges, spends have their
    // own timestamps, so no visit is needed as a baseline.
    return call.tx()
        .integer("SELECT COALESCE(SUM(amount), 0) FROM diamond_spends WHERE character_id = ?1 AND spent_at >= ?2",
                 call.characterId(), fromMs)
        .value_or(0);
}

// Days in a row, up to today (or up to yesterday while today's is not yet met), on each of which at
// least `perDay` diamonds were recharged. A day's recharge runs from its first visit to the next
// visited day's, so a day without a visit breaks the row.
int64_t consecutiveRechargeDays(Call& call, const Today& today, int64_t perDay)
{
    std::vector<std::pair<int64_t, int64_t>> days; // day number, recharge total at its first visit
    // Newest first, because the walk goes back from today. Reading 62 rows also bounds the result:
    // a required row of more than 62 days could not be met.
    auto rows = call.tx().query("SELECT business_date, recharged_at_start FROM activity_days WHERE character_id = ?1"
                                " ORDER BY business_date DESC LIMIT 62",
                                call.characterId());
    while (rows.next())
        days.emplace_back(dayNumber(rows.text(0)), rows.integer(1));
    int64_t upTo = characterValue(call, "SELECT recharged_diamonds FROM characters WHERE id = ?1");
    int64_t streak = 0;
    int64_t expected = today.day;
    // Each day's recharge is the total at the following visit minus the total at its own first
    // visit, with upTo carrying that later total backwards. With 900 now and first-visit totals of
    // 900 today, 700 yesterday and 600 the day before, the days yield 0, 200 and 100; at 100 per
    // day the streak is 2.
    for (const auto& [day, atStart] : days) {
        const int64_t recharged = upTo - atStart;
        upTo = atStart;
        // A gap in the dates ends the row. This includes a missing row for today: yesterday then
        // fails the first comparison and the result is 0, so today's visit has to be noted before
        // this is called.
        if (day != expected)
            break;
        --expected;
        // Only today may fall short without ending the row, since it can still be met. It then
        // adds nothing, and counting goes on with yesterday.
        if (recharged >= perDay)
            ++streak;
        else if (day != today.day)
            break;
    }
    return streak;
}

// Looks up by key alone and returns an entry of the game data, or null for an unknown key. Whether
// the event is running is left to the callers, which compare the dates.
const gamedata::CalendarEvent* calendarEvent(Call& call, const std::string& key)
{
    for (const gamedata::CalendarEvent& e : call.data().events.calendar) {
        if (e.key == key)
            return &e;
    }
    return nullptr;
}

// Counts distinct days with a noted visit, one row per date. The days need not follow one another,
// and today is included once its visit has been noted.
int64_t loginDays(Call& call)
{
    return characterValue(call, "SELECT COUNT(*) FROM activity_days WHERE character_id = ?1");
}

// One claimable row as the hub shows it; `period` is what a claim is counted against.
struct ActivityView {
    std::string activityId;
    std::string kind;
    std::string name;
    std::string description;
    std::string period;
    // The unit depends on the kind: seconds online, a VIP or character level, diamonds, or days.
    // It is capped at required before it is shown.
    int64_t progress = 0;
    int64_t required = 0;
    // -1 in both minutes means that the row has no time window.
    int32_t startMinute = -1;
    int32_t endMinute = -1;
    bool claimed = false;
    // Whether the condition is met, regardless of an earlier claim. It starts out false, so a row
    // whose builder forgets to set it cannot be claimed.
    bool eligible = false;
    // Set only for timed gifts whose window has closed today.
    bool expired = false;
    std::vector<Reward> rewards;
    // Sent to the client with the row and compared on the claim.
    std::string token;

    bool canClaim() const { return eligible && !claimed && !expired; }
    // The order of the tests matters: a gift taken before its window closed must go on showing as
    // claimed, not expired.
    std::string status() const { return claimed ? "claimed" : expired ? "expired" : eligible ? "ready" : "waiting"; }
};

// Fills what all rows have in common and looks up the claim. Required, progress and eligible
// remain for the caller to set.
ActivityView view(Call& call, std::string id, std::string kind, std::string name, std::string description,
                  std::string period, std::vector<Reward> rewards)
{
    ActivityView v;
    v.activityId = std::move(id);
    v.kind = std::move(kind);
    v.name = std::move(name);
    v.description = std::move(description);
    v.period = std::move(period);
    v.rewards = std::move(rewards);
    // Reads the id and period from v, because the parameters have been moved from by now.
    v.claimed = claimedIn(call, v.activityId, v.period);
    // The period is part of the hash, so the same gift has a different token on each day, week or
    // month it is offered for.
    v.token = activityToken(v.activityId + "\n" + v.period + "\n" + rewardsLine(v.rewards));
    return v;
}

// Counts both regular check-ins and make-ups of the current month.
int32_t checkInCount(Call& call, const Today& today)
{
    return static_cast<int32_t>(call.tx()
                                    .integer("SELECT COUNT(*) FROM check_ins WHERE character_id = ?1 AND month = ?2",
                                             call.characterId(), today.monthKey)
                                    .value_or(0));
}

// Everything "activities.claim" can claim, in the order the state lists it.
struct ActivityLists {
    std::vector<ActivityView> top; // gifts, VIP milestones, event gifts
    std::vector<ActivityView> checkInMilestones;
    std::vector<ActivityView> sevenDayLogin;
    int64_t loginDays = 0;
    // How many login gifts are taken. As they are taken in order, this also tells which one is
    // next.
    int32_t loginClaimed = 0;

    // Returns a pointer into these lists, valid only while this object lives, or null. Ids must be
    // unique across the three lists, because the first match wins. The monthly card and growth
    // plan rows are not in here; they have addresses of their own.
    const ActivityView* find(const std::string& id) const
    {
        for (const auto* list : {&top, &checkInMilestones, &sevenDayLogin}) {
            for (const ActivityView& v : *list) {
                if (v.activityId == id)
                    return &v;
            }
        }
        return nullptr;
    }
};

// Builds the rows for both the state and the generic claim, so what is shown as ready and what is
// accepted follow the same conditions. Any new condition belongs here and not in one of the two
// callers.
ActivityLists activityLists(Call& call, const Today& today)
{
    const gamedata::Events& events = call.data().events;
    ActivityLists lists;
    const int64_t online = onlineTodaySeconds(call, today);
    for (const gamedata::TimedActivity& a : events.dailyActivities) {
        ActivityView v = view(call, a.activityId, a.kind, a.name, a.description, today.date, a.rewards);
        v.required = a.requiredSeconds;
        // This kind is measured in online time; any other kind is treated as a time window within
        // the day.
        if (a.kind == "online_daily") {
            v.progress = std::min(online, a.requiredSeconds);
            v.eligible = online >= a.requiredSeconds;
        } else {
            v.startMinute = a.startMinute;
            v.endMinute = a.endMinute;
            // The start is included and the end is not. A window from 720 to 780 is open from
            // 12:00 through 12:59 and expired from 13:00. The start must lie before the end, so a
            // window cannot run across midnight.
            v.eligible = today.minute >= a.startMinute && today.minute < a.endMinute;
            v.expired = today.minute >= a.endMinute;
        }
        lists.top.push_back(std::move(v));
    }
    const int64_t vip = characterValue(call, "SELECT vip_level FROM characters WHERE id = ?1");
    for (const gamedata::CountMilestone& m : events.vipMilestones) {
        // The id is built from the VIP level and stored with the claim, so its form must stay
        // stable or taken gifts would appear open again.
        ActivityView v =
            view(call, "vip_" + std::to_string(m.count), "vip_milestone", "Quà VIP" + std::to_string(m.count),
                 "Đạt VIP" + std::to_string(m.count) + ".", kOnceActivityPeriod, m.rewards);
        v.required = m.count;
        v.progress = std::min<int64_t>(vip, m.count);
        v.eligible = vip >= m.count;
        lists.top.push_back(std::move(v));
    }
    const int64_t recharged = characterValue(call, "SELECT recharged_diamonds FROM characters WHERE id = ?1");
    for (const gamedata::EventGift& g : events.eventGifts) {
        // The defaults serve any kind not named below: a gift taken once, measured against the
        // character's whole recharge total.
        std::string period = kOnceActivityPeriod;
        int64_t progress = recharged;
        int64_t required = g.requiredDiamonds;
        if (g.kind == "recharge_daily") {
            // With the date as period the gift can be taken again each day, and its progress
            // restarts with the day's first visit.
            period = today.date;
            progress = rechargedSince(call, today.day);
        } else if (g.kind == "recharge_weekly") {
            // The period is the date of the week's Monday, so all seven days share one claim and
            // the next Monday opens a new one.
            period = dateOf(today.weekStart);
            progress = rechargedSince(call, today.weekStart);
        } else if (g.kind == "spend_daily") {
            period = today.date;
            // Counts from the players' midnight by the times in the ledger, so spending before the
            // first visit of the day counts too.
            progress = spentSince(call, midnightMs(today.day));
        } else if (g.kind == "spend_weekly") {
            period = dateOf(today.weekStart);
            progress = spentSince(call, midnightMs(today.weekStart));
        } else if (g.kind == "recharge_consecutive") {
            // Counted in days; one claim, once the row is long enough.
            progress = consecutiveRechargeDays(call, today, g.requiredDiamonds);
            // For this kind requiredDiamonds is the amount per day and has gone into the streak
            // already; what remains to be reached is the number of days.
            required = g.requiredDays;
        } else if (g.kind == "recharge_event" || g.kind == "spend_event") {
            // Offered only while its event runs, counted from the event's first day.
            const gamedata::CalendarEvent* e = calendarEvent(call, g.eventKey);
            // Both end dates belong to the event. Outside it the gift is left out altogether, so a
            // claim for it is refused as not found rather than as not eligible.
            if (!e || today.date < e->startDate || today.date > e->endDate)
                continue;
            // The start date is part of the period, so an event run again under the same key with
            // new dates can be claimed again.
            period = e->key + ":" + e->startDate;
            const int64_t first = dayNumber(e->startDate);
            // Spends count from midnight of the first event day, recharges from the character's
            // first visit on or after that day.
            progress = g.kind == "spend_event" ? spentSince(call, midnightMs(first)) : rechargedSince(call, first);
        }
        ActivityView v = view(call, g.activityId, g.kind, g.name, g.description, period, g.rewards);
        v.required = required;
        // Only the displayed progress is capped; eligibility below compares the full amount.
        v.progress = std::min(progress, required);
        v.eligible = progress >= required;
        lists.top.push_back(std::move(v));
    }
    // The milestones compare a count of days checked in this month, whether or not the days are
    // adjacent, and made-up days help reach them. The month key as period opens them again every
    // month.
    const int32_t checkedIn = checkInCount(call, today);
    for (const gamedata::CountMilestone& m : events.checkInMilestones) {
        ActivityView v =
            view(call, "check-in-streak:" + std::to_string(m.count), "check_in_streak",
                 "Điểm danh " + std::to_string(m.count) + " ngày",
                 "Điểm danh đủ " + std::to_string(m.count) + " ngày trong tháng.", today.monthKey, m.rewards);
        v.required = m.count;
        v.progress = std::min(checkedIn, m.count);
        v.eligible = checkedIn >= m.count;
        lists.checkInMilestones.push_back(std::move(v));
    }
    lists.loginDays = loginDays(call);
    // Day numbers start at 1 and the reward list at 0. The list's length decides how many login
    // gifts there are.
    for (size_t i = 0; i < events.sevenDayLoginRewards.size(); ++i) {
        const int32_t day = static_cast<int32_t>(i + 1);
        ActivityView v =
            view(call, "seven-day-login:" + std::to_string(day), "seven_day_login", "Ngày " + std::to_string(day),
                 "Đăng nhập " + std::to_string(day) + " ngày.", kOnceActivityPeriod, events.sevenDayLoginRewards[i]);
        v.required = day;
        v.progress = std::min<int64_t>(lists.loginDays, day);
        // Needs all rows counted before any can be judged, which is why eligibility is set in a
        // second loop below.
        lists.loginClaimed += v.claimed ? 1 : 0;
        lists.sevenDayLogin.push_back(std::move(v));
    }
    // Login days are claimed one after another.
    for (ActivityView& v : lists.sevenDayLogin)
        v.eligible = v.required == lists.loginClaimed + 1 && lists.loginDays >= v.required;
    return lists;
}

// Gives rows of every kind the same members. progressSeconds and requiredSeconds carry the row's
// own unit, which is seconds only for online gifts.
JsonValue activityJson(Call& call, const Today& today, const ActivityView& v, bool window, JsonAllocator& a)
{
    JsonValue out;
    JsonOut o(out, a);
    o.t("activityId", v.activityId).t("name", v.name).t("description", v.description).t("kind", v.kind);
    o.t("businessDate", today.date).t("configurationToken", v.token).t("status", v.status());
    o.i("progressSeconds", v.progress).i("requiredSeconds", v.required);
    // The minutes are sent only for the main list; rows in it without a window carry -1.
    if (window)
        o.i("startMinute", v.startMinute).i("endMinute", v.endMinute);
    o.b("claimed", v.claimed).b("canClaim", v.canClaim());
    JsonValue rewards = rewardList(call.data(), v.rewards, a);
    o.m("rewards", rewards);
    return out;
}

JsonValue activityArray(Call& call, const Today& today, const std::vector<ActivityView>& views, bool window,
                        JsonAllocator& a)
{
    JsonValue list(rapidjson::kArrayType);
    for (const ActivityView& v : views) {
        JsonValue item = activityJson(call, today, v, window, a);
        // PushBack moves the value into the array and leaves item null, so item must be complete
        // before this call.
        list.PushBack(item, a);
    }
    return list;
}

// --- Check-in ---------------------------------------------------------------------------------

std::string checkInToken(const Today& today, int32_t day, const std::vector<Reward>& rewards)
{
    // Month and day are hashed along with the rewards, so two days with equal gifts still have
    // different tokens.
    return activityToken("check-in\n" + today.monthKey + "\n" + std::to_string(day) + "\n" + rewardsLine(rewards));
}

// Counts by the date on which a make-up was done, not the day it was done for. The allowance
// therefore renews at the players' midnight.
int32_t makeupsToday(Call& call, const Today& today)
{
    return static_cast<int32_t>(
        call.tx()
            .integer("SELECT COUNT(*) FROM check_ins WHERE character_id = ?1 AND makeup = 1 AND claimed_date = ?2",
                     call.characterId(), today.date)
            .value_or(0));
}

JsonValue checkInJson(Call& call, const Today& today, const ActivityLists& lists, JsonAllocator& a)
{
    const gamedata::Events& events = call.data().events;
    const int days = daysInMonth(today.year, today.month);
    // One element more than the month has days, so that the day of the month is the index; element
    // 0 stays unused.
    std::vector<bool> claimed(static_cast<size_t>(days) + 1, false);
    auto rows = call.tx().query("SELECT day FROM check_ins WHERE character_id = ?1 AND month = ?2", call.characterId(),
                                today.monthKey);
    while (rows.next()) {
        const int64_t day = rows.integer(0);
        // The range test protects the vector from a stored day that does not exist in this month.
        if (day >= 1 && day <= days)
            claimed[static_cast<size_t>(day)] = true;
    }
    int32_t streak = 0;
    // Starts from yesterday while today is still open, so the streak does not drop to 0 every
    // morning. On the 10th with days 7, 8 and 9 claimed it shows 3. It looks at this month only
    // and so begins again on the 1st, where an unclaimed day gives a start of 0 and ends the loop
    // at once.
    for (int day = claimed[static_cast<size_t>(today.dayOfMonth)] ? today.dayOfMonth : today.dayOfMonth - 1;
         day >= 1 && claimed[static_cast<size_t>(day)]; --day)
        ++streak;
    const int32_t used = makeupsToday(call, today);
    // Cannot go negative, even if the configured limit is lowered below what a player has already
    // used today.
    const int32_t remaining = std::max(0, events.makeupDailyLimit - used);

    JsonValue out;
    JsonOut o(out, a);
    o.i("year", today.year).i("month", today.month).i("daysInMonth", days).i("today", today.dayOfMonth);
    o.i("currentStreak", streak).i("makeupUsedToday", used).i("makeupRemainingToday", remaining);
    o.i("makeupDailyLimit", events.makeupDailyLimit);
    JsonValue list(rapidjson::kArrayType);
    for (int day = 1; day <= days; ++day) {
        // The check-in list must have an entry for each day of the longest month, 31, since it is
        // indexed by day without a test.
        const std::vector<Reward>& rewards = events.checkInDays[static_cast<size_t>(day - 1)];
        const bool isClaimed = claimed[static_cast<size_t>(day)];
        const bool past = day < today.dayOfMonth;
        // Today needs nothing more than being unclaimed; an earlier day also needs a make-up left.
        // The diamond balance is not considered here and only matters when the claim spends.
        const bool canClaim = !isClaimed && (day == today.dayOfMonth || (past && remaining > 0));
        JsonValue d;
        JsonOut(d, a)
            .i("day", day)
            .t("activityId", "check-in:" + std::to_string(day))
            .t("name", "Ngày " + std::to_string(day))
            .t("description", past ? "Nhận bù với 50 Kim cương." : "Điểm danh nhận quà.")
            .t("configurationToken", checkInToken(today, day, rewards))
            .t("status",
               isClaimed      ? "claimed"
                   : canClaim ? "ready"
                              : "waiting")
            .b("claimed", isClaimed)
            .b("canClaim", canClaim)
            .b("isMakeup", past && !isClaimed);
        JsonValue rewardsJson = rewardList(call.data(), rewards, a);
        JsonOut(d, a).m("rewards", rewardsJson);
        list.PushBack(d, a);
    }
    o.m("days", list);
    JsonValue milestones = activityArray(call, today, lists.checkInMilestones, false, a);
    o.m("milestones", milestones);
    return out;
}

// Runs its checks before it spends, records or grants anything, so a refused check-in costs the
// player nothing. The order of the checks also decides which reason is reported.
void claimCheckIn(Call& call, Answer& answer)
{
    const Today today(call.nowMs());
    const gamedata::Events& events = call.data().events;
    const int32_t day = call.int32("day");
    const std::string businessDate = call.text("businessDate");
    const std::string token = call.text("configurationToken");
    if (businessDate != today.date)
        throw Refusal(409, "ACTIVITY_PERIOD_CHANGED");
    // Future days cannot be taken, and days before today pass as make-ups. The test must come
    // before the lookup below, which uses the day as an index.
    if (day < 1 || day > today.dayOfMonth)
        throw Refusal(409, "CHECK_IN_DAY_NOT_AVAILABLE");
    const std::vector<Reward>& rewards = events.checkInDays[static_cast<size_t>(day - 1)];
    if (token != checkInToken(today, day, rewards))
        throw Refusal(409, "ACTIVITY_CONFIG_CHANGED");
    if (call.tx()
            .integer("SELECT 1 FROM check_ins WHERE character_id = ?1 AND month = ?2 AND day = ?3", call.characterId(),
                     today.monthKey, day)
            .has_value())
        throw Refusal(409, "ACTIVITY_ALREADY_CLAIMED");
    const bool makeup = day < today.dayOfMonth;
    if (makeup) {
        if (makeupsToday(call, today) >= events.makeupDailyLimit)
            throw Refusal(409, "CHECK_IN_MAKEUP_LIMIT_REACHED");
        // Paid before the day is recorded and the gift handed out, so if the spend throws, neither
        // of them happens.
        call.character().spend(Currency::Diamonds, events.makeupDiamondCost);
    }
    // A make-up is stored under the day it fills, while claimed_date holds today, which makes it
    // count towards today's limit.
    call.tx().exec("INSERT INTO check_ins (character_id, month, day, makeup, claimed_date) VALUES (?1, ?2, ?3, ?4, ?5)",
                   call.characterId(), today.monthKey, day, makeup, today.date);
    call.character().grantAll(rewards);
    // Reached for make-ups as well as for regular check-ins.
    addQuestProgress(call, "activities.check-in");
    answer.reply.AddMember("success", true, answer.reply.GetAllocator());
}

// --- Monthly card and growth plan ---------------------------------------------------------------

struct MembershipRow {
    // Stays true after a monthly card has lapsed; whether the card is active follows from
    // expiresDay alone. For the growth plan this flag is the whole state.
    bool purchased = false;
    // Goes up by one with every purchase and every claim. The client sends back the number it was
    // shown.
    int64_t revision = 0;
    int64_t expiresDay = -1; // the last players' day a monthly card covers
};

// A character without a row gets the defaults: not purchased, revision 0 and an expiry in the
// past. A first purchase is therefore expected to carry revision 0.
MembershipRow membershipRow(Call& call, const char* kind)
{
    MembershipRow row;
    auto q = call.tx().query(
        "SELECT purchased, revision, expires_day FROM memberships WHERE character_id = ?1 AND kind = ?2",
        call.characterId(), kind);
    if (q.next()) {
        row.purchased = q.integer(0) != 0;
        row.revision = q.integer(1);
        row.expiresDay = q.integer(2);
    }
    return row;
}

// Writes all columns, creating the row on the first purchase or claim. Pass a row that came from
// membershipRow, or the fields left at their defaults overwrite the stored ones.
void storeMembership(Call& call, const char* kind, const MembershipRow& row)
{
    call.tx().exec("INSERT INTO memberships (character_id, kind, purchased, revision, expires_day)"
                   " VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (character_id, kind) DO UPDATE SET"
                   " purchased = excluded.purchased, revision = excluded.revision, expires_day = excluded.expires_day",
                   call.characterId(), kind, row.purchased, row.revision, row.expiresDay);
}

// Hashes the price, the duration, the daily rewards and each level row, so a change to one of them
// makes the offers already on screen stale. The kind keeps the tokens of the two offers apart.
std::string membershipToken(const gamedata::MembershipOffer& offer, const char* kind)
{
    std::string rows;
    for (const gamedata::MembershipRow& r : offer.rows)
        rows += std::to_string(r.level) + "=" + rewardsLine(r.rewards) + ";";
    return activityToken(std::string("membership\n") + kind + "\n" + std::to_string(offer.price) + "\n" +
                         std::to_string(offer.days) + "\n" + rewardsLine(offer.dailyRewards) + "\n" + rows);
}

// These texts are stored in the kind column of memberships, and kCardDaily in activity_claims.
// Changing them would cut players off from what they own or have claimed.
constexpr const char* kCard = "monthly_card";
constexpr const char* kPlan = "growth_plan";
constexpr const char* kCardDaily = "monthly-card:daily";

// Used for showing the rows, for matching the milestoneKey of a claim and as the stored activity
// id, so all three agree.
std::string growthRowId(int32_t level) { return "growth-plan:" + std::to_string(level); }

JsonValue monthlyCardJson(Call& call, const Today& today, JsonAllocator& a)
{
    const gamedata::MembershipOffer& offer = call.data().events.monthlyCard;
    const MembershipRow row = membershipRow(call, kCard);
    const bool active = row.expiresDay >= today.day;
    // The expiry day is itself covered, hence the + 1: a card that ends today has 1 day left, one
    // that ends tomorrow has 2.
    const int64_t remainingDays = active ? row.expiresDay - today.day + 1 : 0;
    // Renewing early is allowed as long as the total stays within maxDays. If a card lasts 30 days
    // and the limit is 60, a player with 30 days left may buy and one with 31 may not.
    const bool canPurchase = remainingDays + offer.days <= offer.maxDays;
    JsonValue out;
    JsonOut o(out, a);
    o.b("purchased", row.purchased).b("active", active).b("canPurchase", canPurchase);
    o.t("purchaseStatus", canPurchase ? "" : "MONTHLY_CARD_LIMIT");
    o.t("configurationToken", membershipToken(offer, kCard));
    // The card ends at the midnight after its last covered day, so the end shown is the start of
    // expiresDay + 1.
    o.t("expiresAt", active ? ServerClock::localTime(midnightMs(row.expiresDay + 1)) : "");
    o.i("price", offer.price).i("revision", row.revision);
    o.i("remainingSeconds", active ? (midnightMs(row.expiresDay + 1) - today.nowMs) / 1000 : 0);
    o.i("remainingDays", remainingDays).i("displayDurationDays", offer.days);
    o.i("requiredVip", offer.requiredVip).i("purchaseLevelLimit", offer.purchaseLevelLimit);
    // Today's date as period allows one daily gift per day. The claim is checked against the
    // card's token and revision above, not against the token this row carries.
    ActivityView daily = view(call, kCardDaily, "monthly_card", "Thưởng ngày", "Nhận mỗi ngày khi Thẻ Tháng còn hạn.",
                              today.date, offer.dailyRewards);
    daily.eligible = active;
    JsonValue rewards = activityArray(call, today, {daily}, false, a);
    o.m("rewards", rewards);
    return out;
}

JsonValue growthPlanJson(Call& call, const Today& today, JsonAllocator& a)
{
    const gamedata::MembershipOffer& offer = call.data().events.growthPlan;
    const MembershipRow row = membershipRow(call, kPlan);
    const int64_t vip = characterValue(call, "SELECT vip_level FROM characters WHERE id = ?1");
    const int32_t level = call.character().level();
    // A purchaseLevelLimit of 0 means no limit. Otherwise the limit itself is already too high:
    // with 50, level 49 may buy and level 50 may not. growthPlan repeats this test on purchase, so
    // change both together.
    const bool eligible =
        vip >= offer.requiredVip && (offer.purchaseLevelLimit == 0 || level < offer.purchaseLevelLimit);
    // An empty status means that the plan can be bought, and canPurchase below is derived from
    // that. Ownership is tested first so that an owner is not told of failing the conditions.
    const std::string status = row.purchased ? "GROWTH_PLAN_ALREADY_PURCHASED"
        : eligible                           ? ""
                                             : "GROWTH_PLAN_NOT_ELIGIBLE";
    JsonValue out;
    JsonOut o(out, a);
    o.b("purchased", row.purchased).b("active", row.purchased).b("canPurchase", status.empty());
    // The plan has no end; the empty expiry and the zeros give the client the same members as the
    // monthly card.
    o.t("purchaseStatus", status).t("configurationToken", membershipToken(offer, kPlan)).t("expiresAt", "");
    o.i("price", offer.price).i("revision", row.revision).i("remainingSeconds", 0).i("remainingDays", 0);
    o.i("displayDurationDays", 0).i("requiredVip", offer.requiredVip).i("purchaseLevelLimit", offer.purchaseLevelLimit);
    std::vector<ActivityView> views;
    for (const gamedata::MembershipRow& r : offer.rows) {
        ActivityView v =
            view(call, growthRowId(r.level), "growth_plan", "Quỹ trưởng thành cấp " + std::to_string(r.level),
                 "Đạt cấp " + std::to_string(r.level) + ".", kOnceActivityPeriod, r.rewards);
        v.required = r.level;
        v.progress = std::min(level, r.level);
        // Levels reached before the purchase count, so a plan bought at level 30 opens every row
        // up to level 30 at once.
        v.eligible = row.purchased && level >= r.level;
        views.push_back(std::move(v));
    }
    JsonValue rows = activityArray(call, today, views, false, a);
    o.m("rewards", rows);
    return out;
}

// The offer the player saw must be the one in force, on this players' day.
void checkShownMembership(Call& call, const gamedata::MembershipOffer& offer, const char* kind,
                          const MembershipRow& row, const Today& today)
{
    // The revision stops a request that was sent twice. If the player was shown revision 4, the
    // first purchase stores 5, and a second one still expecting 4 is refused before it can spend
    // again.
    if (call.text("configurationToken") != membershipToken(offer, kind) ||
        call.int64("expectedRevision") != row.revision || call.text("businessDate") != today.date)
        throw Refusal(409, "ACTIVITY_STATE_CHANGED");
}

// Handles purchase and daily claim together, because both start from the same check of the shown
// offer and both must end with a new revision.
void monthlyCard(Call& call, Answer& answer, bool purchase)
{
    const Today today(call.nowMs());
    const gamedata::MembershipOffer& offer = call.data().events.monthlyCard;
    MembershipRow row = membershipRow(call, kCard);
    checkShownMembership(call, offer, kCard, row, today);
    const bool active = row.expiresDay >= today.day;
    if (purchase) {
        // The same arithmetic as in monthlyCardJson; the two must stay equal, or the button shown
        // and the answer given would differ.
        const int64_t remainingDays = active ? row.expiresDay - today.day + 1 : 0;
        if (remainingDays + offer.days > offer.maxDays)
            throw Refusal(409, "MONTHLY_CARD_LIMIT");
        call.character().spend(Currency::Diamonds, offer.price);
        // An active card is extended from its last day, a lapsed one starts today. With today as
        // day 100 and 30 days bought, an expiry of 90 gives max(90, 99) + 30 = 129, which covers
        // days 100 to 129; an expiry of 105 gives 135.
        row.expiresDay = std::max(row.expiresDay, today.day - 1) + offer.days;
        row.purchased = true;
    } else {
        if (!active)
            throw Refusal(409, "MONTHLY_CARD_INACTIVE");
        if (claimedIn(call, kCardDaily, today.date))
            throw Refusal(409, "ACTIVITY_ALREADY_CLAIMED");
        markClaimed(call, kCardDaily, today.date);
        call.character().grantAll(offer.dailyRewards);
    }
    // Claims raise the revision too, so a screen loaded before the claim can no longer be used for
    // a purchase or for another claim.
    ++row.revision;
    storeMembership(call, kCard, row);
    answer.reply.AddMember("success", true, answer.reply.GetAllocator());
    call.addCharacter(answer.reply);
}

// Has the same frame as monthlyCard, but is bought once and never expires, and its gifts are taken
// once per level row.
void growthPlan(Call& call, Answer& answer, bool purchase)
{
    const Today today(call.nowMs());
    const gamedata::MembershipOffer& offer = call.data().events.growthPlan;
    MembershipRow row = membershipRow(call, kPlan);
    checkShownMembership(call, offer, kPlan, row, today);
    const int32_t level = call.character().level();
    if (purchase) {
        if (row.purchased)
            throw Refusal(409, "GROWTH_PLAN_ALREADY_PURCHASED");
        const int64_t vip = characterValue(call, "SELECT vip_level FROM characters WHERE id = ?1");
        if (vip < offer.requiredVip || (offer.purchaseLevelLimit > 0 && level >= offer.purchaseLevelLimit))
            throw Refusal(409, "GROWTH_PLAN_NOT_ELIGIBLE");
        call.character().spend(Currency::Diamonds, offer.price);
        row.purchased = true;
    } else {
        // The key is the activityId of a row as growthPlanJson sent it. It is matched by building
        // each row's id again, not by parsing the text.
        const std::string key = call.text("milestoneKey");
        const gamedata::MembershipRow* found = nullptr;
        for (const gamedata::MembershipRow& r : offer.rows) {
            if (growthRowId(r.level) == key)
                found = &r;
        }
        if (!found)
            throw Refusal(404, "ACTIVITY_NOT_FOUND");
        // Tested before eligibility, so that a repeated claim is reported as claimed.
        if (claimedIn(call, key, kOnceActivityPeriod))
            throw Refusal(409, "ACTIVITY_ALREADY_CLAIMED");
        // Both are needed: the plan must be owned and the level reached. Reaching a level alone
        // opens nothing.
        if (!row.purchased || level < found->level)
            throw Refusal(409, "ACTIVITY_NOT_ELIGIBLE");
        markClaimed(call, key, kOnceActivityPeriod);
        call.character().grantAll(found->rewards);
    }
    ++row.revision;
    storeMembership(call, kPlan, row);
    answer.reply.AddMember("success", true, answer.reply.GetAllocator());
    call.addCharacter(answer.reply);
}

// --- Seven-day event ----------------------------------------------------------------------------

// The event runs from the character's first day for a number of days; a day's gift opens on that
// day of the event, the pet once all seven are taken.
struct SevenDayEvent {
    int64_t startDay = 0;
    // The first moment after the event; at exactly this time it has expired.
    int64_t endsAtMs = 0;
    // Keeps growing after the seventh day, so it must not be used as an index.
    int64_t eventDay = 0; // 1 on the first day
    bool expired = false;
    // Eight elements let the day number serve as index; element 0 is unused, as the pet has a
    // field of its own.
    std::vector<bool> claimed = std::vector<bool>(8, false); // index 1..7
    int32_t claimedDays = 0;
    // 0 until the final pet has been taken, then the template that was chosen.
    int32_t petTemplateId = 0;
    // The number of stored claims, the pet included, so it goes from 0 to 8 and changes with each
    // claim. It has no column of its own.
    int64_t revision = 0;
    std::string token;
};

SevenDayEvent sevenDayEvent(Call& call, const Today& today)
{
    const gamedata::Events& events = call.data().events;
    SevenDayEvent e;
    const int64_t createdAt = characterValue(call, "SELECT created_at FROM characters WHERE id = ?1");
    // The creation moment is turned into a players' date first, so a character made shortly before
    // midnight has used up its first day within minutes.
    e.startDay = dayNumber(ServerClock::businessDate(createdAt));
    // For a start on day 100 and a length of 10 the event ends at the midnight that begins day
    // 110, so days 100 to 109 belong to it.
    e.endsAtMs = midnightMs(e.startDay + events.sevenDayEventDays);
    e.eventDay = today.day - e.startDay + 1;
    e.expired = today.nowMs >= e.endsAtMs;
    auto rows = call.tx().query("SELECT day, pet_template_id FROM seven_day_claims WHERE character_id = ?1",
                                call.characterId());
    while (rows.next()) {
        const int64_t day = rows.integer(0);
        ++e.revision;
        // Day 0 marks the row of the final pet, which shares the table with the daily gifts. Other
        // values outside 1 to 7 would raise only the revision.
        if (day == 0)
            e.petTemplateId = static_cast<int32_t>(rows.integer(1));
        else if (day >= 1 && day <= 7) {
            e.claimed[static_cast<size_t>(day)] = true;
            ++e.claimedDays;
        }
    }
    std::string choices;
    for (int32_t id : events.sevenDayPetChoices)
        choices += std::to_string(id) + ",";
    std::string days;
    for (const auto& rewards : events.sevenDayRewards)
        days += rewardsLine(rewards) + "|";
    // One token covers the whole event: the start date, all daily gifts and the choice of pets.
    // Changing a single day's gift therefore makes the shown token stale for every day.
    e.token = activityToken("seven-day\n" + dateOf(e.startDay) + "\n" + days + "\n" + choices);
    return e;
}

// A pet of the final reward as the client's pet reward reader takes it; the icon is named by the
// template id, as the event dialog builds its icon path from it.
JsonValue petRewardJson(const gamedata::GameData& data, int32_t petTemplateId, JsonAllocator& a)
{
    // The id must name a pet of the game data, because the template's fields are read directly.
    // That holds the configured pet choices to templates that exist.
    const gamedata::PetTemplate* pet = data.pet(petTemplateId);
    JsonValue out;
    JsonOut(out, a)
        .i("petTemplateId", petTemplateId)
        .t("name", pet->nameEnglish)
        .t("rank", data.rankLetter(pet->rankId))
        .i("rankId", pet->rankId)
        .i("classId", pet->classId)
        .t("assetUrl", pet->assetUrl())
        .t("iconAsset", std::to_string(petTemplateId))
        .t("quote", pet->quote);
    return out;
}

JsonValue sevenDayJson(Call& call, const Today& today, const SevenDayEvent& e, JsonAllocator& a)
{
    const gamedata::GameData& data = call.data();
    // The same conditions as on the pet path of claimSevenDay: the event still running, all seven
    // gifts taken and no pet chosen yet.
    const bool canClaimPet = !e.expired && e.claimedDays == 7 && e.petTemplateId == 0;
    JsonValue out;
    JsonOut o(out, a);
    o.b("visible", !e.expired).b("configured", true).b("expired", e.expired).b("canClaimPet", canClaimPet);
    o.i("claimedDays", e.claimedDays).i("claimedPetTemplateId", e.petTemplateId).i("revision", e.revision);
    o.i("remainingSeconds", std::max<int64_t>(0, (e.endsAtMs - today.nowMs) / 1000));
    o.t("configurationToken", e.token).t("endsAt", ServerClock::localTime(e.endsAtMs));
    o.t("serverTime", ServerClock::localTime(today.nowMs)).t("businessDate", today.date);
    // Expiry comes first, so an event finished in time shows as completed only until it ends and
    // as expired from then on.
    o.t("status", e.expired ? "expired" : e.petTemplateId != 0 ? "completed" : "active");
    JsonValue milestones(rapidjson::kArrayType);
    for (int32_t day = 1; day <= 7; ++day) {
        const bool claimed = e.claimed[static_cast<size_t>(day)];
        // A missed day stays open until the event ends. On event day 4 the gifts of days 1 to 4
        // can all be taken, in any order.
        const bool open = !e.expired && day <= e.eventDay;
        JsonValue m;
        JsonOut(m, a)
            .t("activityId", "seven-day-event:" + std::to_string(day))
            .t("name", "Ngày " + std::to_string(day))
            .t("description", "")
            .t("kind", "seven_day_event")
            .t("businessDate", today.date)
            .t("configurationToken", e.token)
            .t("status",
               claimed         ? "claimed"
                   : open      ? "ready"
                   : e.expired ? "expired"
                               : "waiting")
            .i("requiredSeconds", day)
            .b("claimed", claimed)
            .b("canClaim", open && !claimed);
        // The configuration must hold seven daily reward lists, one for each pass of this loop.
        JsonValue rewards = rewardList(data, data.events.sevenDayRewards[static_cast<size_t>(day - 1)], a);
        JsonOut(m, a).m("rewards", rewards);
        milestones.PushBack(m, a);
    }
    o.m("milestones", milestones);
    JsonValue choices(rapidjson::kArrayType);
    for (int32_t id : data.events.sevenDayPetChoices) {
        JsonValue c = petRewardJson(data, id, a);
        choices.PushBack(c, a);
    }
    o.m("petChoices", choices);
    return out;
}

// Identifies what a claim asks for, so that a repeated request id can be told from an id used
// again for something else. Absent fields get -1 or an empty text, and the line breaks keep
// neighbouring fields from running together.
std::string fingerprintOfClaim(Call& call)
{
    std::string text;
    for (const char* key : {"day", "petTemplateId", "expectedRevision"})
        text += std::to_string(call.int64(key, -1)) + "\n";
    for (const char* key : {"businessDate", "configurationToken"})
        text += call.text(key, "") + "\n";
    return crypto::sha256Hex(text);
}

// Adding alone would leave two members with the same name, so the old one goes first; removing an
// absent one does nothing. StringRef does not copy the key, so it must outlive the reply, as the
// literals passed here do. The value is moved and is null afterwards.
void replaceMember(Json& reply, const char* key, JsonValue& value)
{
    reply.RemoveMember(key);
    reply.AddMember(rapidjson::StringRef(key), value, reply.GetAllocator());
}

void claimSevenDay(Call& call, Answer& answer)
{
    const Today today(call.nowMs());
    const gamedata::GameData& data = call.data();
    auto& a = answer.reply.GetAllocator();
    const std::string requestId = call.requestId();
    const std::string fingerprint = fingerprintOfClaim(call);
    // A repeated id answers what it answered the first time, marked as a replay, with the event
    // and character as they are now.
    if (!requestId.empty()) {
        auto seen = call.tx().query(
            "SELECT fingerprint, body FROM seven_day_requests WHERE character_id = ?1 AND request_id = ?2",
            call.characterId(), requestId);
        if (seen.next()) {
            // The same id with a different day, pet, revision, date or token is not a repeat and
            // must not receive the earlier answer.
            if (seen.text(0) != fingerprint)
                throw Refusal(409, "REQUEST_REPLAY_CONFLICT");
            answer.reply.Parse(seen.text(1).c_str());
            JsonValue replayed(true);
            replaceMember(answer.reply, "replayed", replayed);
            // The stored body contains the state as it was back then, so it is replaced by a fresh
            // one, while rewards and pet stay as first answered. Nothing is granted on this path.
            JsonValue state = sevenDayJson(call, today, sevenDayEvent(call, today), a);
            replaceMember(answer.reply, "state", state);
            call.addCharacter(answer.reply);
            return;
        }
    }

    SevenDayEvent e = sevenDayEvent(call, today);
    // The revision equals the number of claims, so of two different claims sent from the same
    // screen only the first gets through.
    if (call.text("configurationToken") != e.token || call.text("businessDate") != today.date ||
        call.int64("expectedRevision") != e.revision)
        throw Refusal(409, "ACTIVITY_STATE_CHANGED");
    if (e.expired)
        throw Refusal(409, "SEVEN_DAY_EVENT_EXPIRED");
    const int32_t day = call.int32("day");
    const int32_t petTemplateId = call.int32("petTemplateId");
    JsonValue rewards(rapidjson::kArrayType);
    JsonValue pet;
    // A daily gift must carry pet template 0. A day from 1 to 7 together with a pet falls through
    // to INVALID_PAYLOAD.
    if (day >= 1 && day <= 7 && petTemplateId == 0) {
        if (day > e.eventDay)
            throw Refusal(409, "SEVEN_DAY_EVENT_NOT_READY");
        if (e.claimed[static_cast<size_t>(day)])
            throw Refusal(409, "ACTIVITY_ALREADY_CLAIMED");
        const auto& dayRewards = data.events.sevenDayRewards[static_cast<size_t>(day - 1)];
        call.character().grantAll(dayRewards);
        rewards = rewardList(data, dayRewards, a);
    } else if (day == 0) {
        const auto& choices = data.events.sevenDayPetChoices;
        // Accepts only pets on offer, so a client cannot name any other template of the game.
        if (std::find(choices.begin(), choices.end(), petTemplateId) == choices.end())
            throw Refusal(400, "INVALID_PAYLOAD");
        if (e.petTemplateId != 0)
            throw Refusal(409, "ACTIVITY_ALREADY_CLAIMED");
        // The seven gifts must have been recorded by earlier requests; the last daily gift and the
        // pet cannot share a claim.
        if (e.claimedDays < 7)
            throw Refusal(409, "SEVEN_DAY_EVENT_NOT_READY");
        // Asked before the pet is added, as isNew is about the collection before this gift.
        const bool owned = call.tx()
                               .integer("SELECT 1 FROM pet_collection WHERE character_id = ?1 AND template_id = ?2",
                                        call.characterId(), petTemplateId)
                               .has_value();
        const int64_t instanceId = call.character().addPet(petTemplateId);
        pet = petRewardJson(data, petTemplateId, a);
        JsonOut(pet, a).i("instanceId", instanceId).b("isNew", !owned);
    } else {
        throw Refusal(400, "INVALID_PAYLOAD");
    }
    // Records either kind of claim: days 1 to 7 with pet 0, or day 0 with the chosen pet. The
    // primary key allows each day once per character.
    call.tx().exec(
        "INSERT INTO seven_day_claims (character_id, day, pet_template_id, claimed_at) VALUES (?1, ?2, ?3, ?4)",
        call.characterId(), day, petTemplateId, call.nowMs());

    JsonOut o(answer.reply, a);
    o.b("success", true).b("replayed", false);
    // Reads the event again rather than using e, which dates from before the insert and lacks this
    // claim and its revision.
    JsonValue state = sevenDayJson(call, today, sevenDayEvent(call, today), a);
    o.m("state", state).m("rewards", rewards);
    // Stays null for a daily gift, and the member is then left out of the reply.
    if (pet.IsObject())
        o.m("pet", pet);
    if (!requestId.empty()) {
        Json stored;
        // Copies into a document with its own allocator, before the character is added below. The
        // stored body therefore holds no character, and a replay adds the current one.
        stored.CopyFrom(answer.reply, stored.GetAllocator());
        call.tx().exec("INSERT INTO seven_day_requests (character_id, request_id, fingerprint, body)"
                       " VALUES (?1, ?2, ?3, ?4)",
                       call.characterId(), requestId, fingerprint, json::write(stored));
    }
    call.addCharacter(answer.reply);
}

// --- Collection event ---------------------------------------------------------------------------

// How many the character holds of what the requirement asks: pets of its rank, or items of its
// template in the bags (not worn).
int64_t collectedCount(Call& call, const gamedata::CollectionRequirement& r)
{
    // Items with a pet_id are worn and left out. Any condition type other than BagItem is counted
    // as pets of a rank.
    if (r.conditionType == "BagItem")
        return call.tx()
            .integer("SELECT COALESCE(SUM(quantity), 0) FROM items WHERE character_id = ?1 AND template_id = ?2"
                     " AND pet_id IS NULL",
                     call.characterId(), r.templateId)
            .value_or(0);
    int64_t count = 0;
    auto rows = call.tx().query("SELECT template_id FROM pets WHERE character_id = ?1", call.characterId());
    while (rows.next()) {
        const gamedata::PetTemplate* pet = call.data().pet(static_cast<int32_t>(rows.integer(0)));
        // A pet whose template is not in the game data is skipped instead of being read.
        count += pet && pet->rankId == r.rankId ? 1 : 0;
    }
    return count;
}

// The event while its calendar entry has begun; a completed milestone's rewards are mailed once
// per run of the event, the first time the state sees it completed.
bool collectionEventJson(Call& call, const Today& today, JsonValue& out, JsonAllocator& a)
{
    const gamedata::CollectionEventRules& rules = call.data().events.collectionEvent;
    const gamedata::CalendarEvent* e = calendarEvent(call, "collection_event");
    // False tells the caller to leave the member out altogether. An event that is over still
    // returns true, with visible false and expired true.
    if (!e || rules.milestones.empty() || today.date < e->startDate)
        return false;
    const bool expired = today.date > e->endDate;
    // Keyed by the start date, so another run with a new start date can mail the same milestones
    // again.
    const std::string period = e->startDate;
    JsonOut o(out, a);
    o.b("visible", !expired).b("expired", expired).t("description", rules.description);
    // The last day counts: on the end date itself 1 day remains.
    o.i("remainingDays", expired ? 0 : dayNumber(e->endDate) - today.day + 1);
    JsonValue milestones(rapidjson::kArrayType);
    for (const gamedata::CollectionMilestone& m : rules.milestones) {
        JsonValue item;
        JsonOut mo(item, a);
        mo.t("id", m.id).t("title", m.title).t("description", m.description).i("sortOrder", m.sortOrder);
        JsonValue requirements(rapidjson::kArrayType);
        // Starts as true and is kept only while each requirement is met, so a milestone without
        // requirements counts as complete.
        bool complete = true;
        for (const gamedata::CollectionRequirement& r : m.requirements) {
            const int64_t have = collectedCount(call, r);
            complete = complete && have >= r.count;
            const bool pet = r.conditionType == "PetRank";
            JsonValue req;
            // The displayed count is capped at the required one; completion was decided above from
            // the full amount.
            JsonOut(req, a)
                .t("conditionType", r.conditionType)
                .i("templateId", r.templateId)
                .i("itemType", pet ? 0 : 3)
                .i("petId", 0)
                .i("rankId", r.rankId)
                .t("rank", pet ? call.data().rankLetter(r.rankId) : std::string())
                .b("pet", pet)
                .t("iconPath", r.iconPath)
                .t("name", r.name)
                .i("currentCount", std::min<int64_t>(have, r.count))
                .i("requiredCount", r.count);
            requirements.PushBack(req, a);
        }
        mo.m("requirements", requirements);
        JsonValue rewards = rewardList(call.data(), m.rewards, a);
        mo.m("rewards", rewards);
        milestones.PushBack(item, a);
        // The insert is both test and mark. It changes a row only the first time for this
        // character, milestone and run, and only then is the mail sent, so reading the state
        // repeatedly does not mail twice. After the end date nothing new is mailed.
        if (complete && !expired &&
            call.tx().exec("INSERT OR IGNORE INTO collection_event_mails (character_id, milestone_id, period,"
                           " mailed_at) VALUES (?1, ?2, ?3, ?4)",
                           call.characterId(), m.id, period, call.nowMs()) > 0)
            sendMail(call, "event", rules.mailSubject, rules.mailContent, m.rewards);
    }
    o.m("milestones", milestones);
    return true;
}

// --- State and generic claims -------------------------------------------------------------------

void activitiesState(Call& call, Answer& answer)
{
    const Today today(call.nowMs());
    // Must come before the lists are built. Login days, online time, recharge baselines and the
    // recharge streak all read today's row, so on the first visit of a day they would otherwise
    // miss today.
    noteVisit(call, today);
    const gamedata::Events& events = call.data().events;
    auto& a = answer.reply.GetAllocator();
    const ActivityLists lists = activityLists(call, today);

    JsonOut o(answer.reply, a);
    o.t("serverTime", ServerClock::localTime(today.nowMs)).t("businessDate", today.date);
    o.i("onlineTodaySeconds", onlineTodaySeconds(call, today));
    JsonValue enabled(rapidjson::kArrayType);
    JsonValue expired(rapidjson::kArrayType);
    // Events that have not started yet go into neither list. Start and end date both count as
    // enabled.
    for (const gamedata::CalendarEvent& e : events.calendar) {
        if (e.startDate <= today.date && today.date <= e.endDate)
            enabled.PushBack(JsonValue(e.key.c_str(), a), a);
        else if (e.endDate < today.date)
            expired.PushBack(JsonValue(e.key.c_str(), a), a);
    }
    o.m("enabledEvents", enabled).m("expiredEvents", expired);
    JsonValue activities = activityArray(call, today, lists.top, true, a);
    o.m("activities", activities);
    JsonValue checkIn = checkInJson(call, today, lists, a);
    o.m("checkIn", checkIn);
    JsonValue card = monthlyCardJson(call, today, a);
    JsonValue plan = growthPlanJson(call, today, a);
    o.m("monthlyCard", card).m("growthPlan", plan);
    JsonValue login;
    // The section disappears once every login gift is taken. With 3 login days and 2 gifts
    // claimed, nextDayUnlocked is true; with 3 and 3 it is false.
    JsonOut(login, a)
        .b("visible", lists.loginClaimed < static_cast<int32_t>(lists.sevenDayLogin.size()))
        .b("nextDayUnlocked", lists.loginDays > lists.loginClaimed)
        .i("claimedDays", lists.loginClaimed);
    JsonValue loginMilestones = activityArray(call, today, lists.sevenDayLogin, false, a);
    JsonOut(login, a).m("milestones", loginMilestones);
    o.m("sevenDayLogin", login);
    // Computed by the same function that the claim uses, so the token and revision sent here are
    // the ones a claim is compared with.
    JsonValue seven = sevenDayJson(call, today, sevenDayEvent(call, today), a);
    o.m("sevenDayEvent", seven);
    JsonValue collection;
    // Besides filling the JSON this call may send mails, one reason why reading the state needs
    // write access.
    if (collectionEventJson(call, today, collection, a))
        o.m("collectionEvent", collection);
}

void claimActivity(Call& call, Answer& answer)
{
    const Today today(call.nowMs());
    const std::string activityId = call.text("activityId");
    const std::string businessDate = call.text("businessDate");
    const std::string token = call.text("configurationToken");
    // Judged anew from the stored rows; of the client's data only the id, date and token are used.
    // No visit is noted here, so progress that rests on today's visit depends on the state having
    // been read earlier that day.
    const ActivityLists lists = activityLists(call, today);
    const ActivityView* v = lists.find(activityId);
    if (!v)
        throw Refusal(404, "ACTIVITY_NOT_FOUND");
    if (businessDate != today.date)
        throw Refusal(409, "ACTIVITY_PERIOD_CHANGED");
    if (token != v->token)
        throw Refusal(409, "ACTIVITY_CONFIG_CHANGED");
    // Asked before canClaim, which is also false for a claimed gift and would give the player the
    // wrong reason.
    if (v->claimed)
        throw Refusal(409, "ACTIVITY_ALREADY_CLAIMED");
    // What is left here are conditions not met yet and time windows that have closed.
    if (!v->canClaim())
        throw Refusal(409, "ACTIVITY_NOT_ELIGIBLE");
    // Uses the period of the view, the same one its claimed flag was read with, so the next
    // request finds this row.
    markClaimed(call, v->activityId, v->period);
    call.character().grantAll(v->rewards);
    answer.reply.AddMember("success", true, answer.reply.GetAllocator());
}

} // namespace

// Sets up the tables first and then binds each address to its handler; the handlers above rely on
// exactly these columns and keys.
void registerActivitiesArea(Registry& registry)
{
    registry.migration("activities.1-claims-days-check-ins-memberships-seven-day", [](db::Transaction& tx) {
        // The primary keys carry the once-only rules: one claim per activity and period, one visit
        // row per date, one check-in per day of a month, one event claim per day and one stored
        // answer per request id. Loosening a key would leave only the checks in the handlers.
        tx.script("CREATE TABLE activity_claims ("
                  " character_id INTEGER NOT NULL REFERENCES characters(id),"
                  " activity_id TEXT NOT NULL,"
                  " period TEXT NOT NULL,"
                  " claimed_at INTEGER NOT NULL,"
                  " PRIMARY KEY (character_id, activity_id, period)) WITHOUT ROWID;"
                  "CREATE TABLE activity_days ("
                  " character_id INTEGER NOT NULL REFERENCES characters(id),"
                  " business_date TEXT NOT NULL,"
                  " first_seen_ms INTEGER NOT NULL,"
                  " recharged_at_start INTEGER NOT NULL,"
                  " PRIMARY KEY (character_id, business_date)) WITHOUT ROWID;"
                  "CREATE TABLE check_ins ("
                  " character_id INTEGER NOT NULL REFERENCES characters(id),"
                  " month TEXT NOT NULL,"
                  " day INTEGER NOT NULL,"
                  " makeup INTEGER NOT NULL,"
                  " claimed_date TEXT NOT NULL,"
                  " PRIMARY KEY (character_id, month, day)) WITHOUT ROWID;"
                  "CREATE TABLE memberships ("
                  " character_id INTEGER NOT NULL REFERENCES characters(id),"
                  " kind TEXT NOT NULL,"
                  " purchased INTEGER NOT NULL,"
                  " revision INTEGER NOT NULL,"
                  " expires_day INTEGER NOT NULL,"
                  " PRIMARY KEY (character_id, kind)) WITHOUT ROWID;"
                  "CREATE TABLE seven_day_claims ("
                  " character_id INTEGER NOT NULL REFERENCES characters(id),"
                  " day INTEGER NOT NULL,"
                  " pet_template_id INTEGER NOT NULL,"
                  " claimed_at INTEGER NOT NULL,"
                  " PRIMARY KEY (character_id, day)) WITHOUT ROWID;"
                  "CREATE TABLE seven_day_requests ("
                  " character_id INTEGER NOT NULL REFERENCES characters(id),"
                  " request_id TEXT NOT NULL,"
                  " fingerprint TEXT NOT NULL,"
                  " body TEXT NOT NULL,"
                  " PRIMARY KEY (character_id, request_id)) WITHOUT ROWID");
    });
    // The wallet notes every diamond spent here; the spend gifts count from it.
    registry.migration("activities.2-diamond-spends-collection-mails", [](db::Transaction& tx) {
        // The index has the character first and the time second, which fits the sum in spentSince:
        // one character from a given moment on. The key of collection_event_mails is what makes
        // its INSERT OR IGNORE send each mail once per run.
        tx.script("CREATE TABLE diamond_spends ("
                  " id INTEGER PRIMARY KEY,"
                  " character_id INTEGER NOT NULL REFERENCES characters(id),"
                  " spent_at INTEGER NOT NULL,"
                  " amount INTEGER NOT NULL);"
                  "CREATE INDEX diamond_spends_by_character ON diamond_spends(character_id, spent_at);"
                  "CREATE TABLE collection_event_mails ("
                  " character_id INTEGER NOT NULL REFERENCES characters(id),"
                  " milestone_id TEXT NOT NULL,"
                  " period TEXT NOT NULL,"
                  " mailed_at INTEGER NOT NULL,"
                  " PRIMARY KEY (character_id, milestone_id, period)) WITHOUT ROWID");
    });
    // The state notes the day's first visit (online time, login days, recharge baselines) and
    // mails the collection milestones it finds completed.
    registry.address({"activities.state", Access::Character, Mode::Write, activitiesState});
    // Serves the timed, VIP and event gifts, the check-in milestones and the seven-day login. The
    // other claims have their own addresses because they spend diamonds or check a revision.
    registry.address({"activities.claim", Access::Character, Mode::Write, claimActivity});
    registry.address({"activities.check-in.claim", Access::Character, Mode::Write, claimCheckIn});
    // Purchase and claim share one handler, and the flag passed here is all that tells them apart.
    registry.address({"activities.monthly-card.purchase", Access::Character, Mode::Write,
                      [](Call& c, Answer& a) { monthlyCard(c, a, true); }});
    registry.address({"activities.monthly-card.claim", Access::Character, Mode::Write,
                      [](Call& c, Answer& a) { monthlyCard(c, a, false); }});
    registry.address({"activities.growth-plan.purchase", Access::Character, Mode::Write,
                      [](Call& c, Answer& a) { growthPlan(c, a, true); }});
    registry.address({"activities.growth-plan.claim", Access::Character, Mode::Write,
                      [](Call& c, Answer& a) { growthPlan(c, a, false); }});
    // The seven-day claim answers a repeated id itself, to say that it is a replay.
    registry.address({"activities.seven-day-event.claim", Access::Character, Mode::Write, claimSevenDay, false});
}

} // namespace qarn::server
