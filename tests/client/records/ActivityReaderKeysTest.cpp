// Every key of the activities, pet reward, quest, alchemy and mailbox readers, each with a value of
// its own in one fixture (fixed values where a reader validates them), checked field by field.
#include <gtest/gtest.h>

#include "JsonTestUtil.h"
#include "KeyTable.h"
#include "records/DailyActivityState.h"
#include "records/MailboxState.h"
#include "records/QuestRecords.h"
#include "records/RewardRecords.h"

namespace qarn::network {
namespace {

using testing::first;
using testing::FixtureValues;
using testing::KeyTable;
using testing::parseJson;

// Each call builds a fresh table from the caller's FixtureValues, which is passed by reference so
// that nested tables go on drawing from the same source. Every list of rewards in a reply
// therefore gets its own table, and a reader that filled one list from another would be caught by
// the values.
KeyTable<DailyActivity::Reward> rewardKeys(FixtureValues& v)
{
    using R = DailyActivity::Reward;
    KeyTable<R> t(v);
    t.key("rewardType", &R::rewardType)
        .key("name", &R::name)
        .key("iconPath", &R::iconPath)
        .key("rank", &R::rank)
        .key("templateId", &R::templateId)
        .key("itemType", &R::itemType)
        .key("petId", &R::petId)
        .key("rankId", &R::rankId)
        .key("quantity", &R::quantity);
    return t;
}

// The keys every activity row reads; top-level rows add their daily window.
KeyTable<DailyActivity> activityKeys(FixtureValues& v, bool window, bool progress = true)
{
    using D = DailyActivity;
    // The two flags follow where the row sits in the reply. The top-level "activities" list passes
    // window true, the check-in and login milestones pass false, and membership rewards pass false
    // for progress as well.
    KeyTable<D> t(v);
    t.key("activityId", &D::activityId)
        .key("name", &D::name)
        .key("description", &D::description)
        .key("kind", &D::kind)
        .key("businessDate", &D::businessDate)
        .key("configurationToken", &D::configurationToken)
        .key("status", &D::status)
        .key("requiredSeconds", &D::requiredSeconds)
        .key("claimed", &D::claimed)
        .key("canClaim", &D::canClaim)
        .array<D::Reward>("rewards", rewardKeys(v), [](const D& d) { return first(d.rewards); });
    // Only membership rewards turn this off, so their rows carry no progressSeconds key and the
    // table expects nothing of that field.
    if (progress)
        t.key("progressSeconds", &D::progressSeconds);
    // A milestone has no daily window: the edge table of the activities reader expects a
    // startMinute given on a login milestone to stay -1. Adding these keys to every row would make
    // the field check fail there.
    if (window)
        t.key("startMinute", &D::startMinute).key("endMinute", &D::endMinute);
    return t;
}

// Called once for monthlyCard and once for growthPlan, so the two cards share their key names but
// hold different drawn values, and a card read from the other's object shows up as a mismatch.
KeyTable<DailyActivityState::Membership> membershipKeys(FixtureValues& v)
{
    using M = DailyActivityState::Membership;
    // The reader accepts a card only with a token of the right length: 64 bytes pass and 63 leave
    // the membership unavailable. A drawn value would not keep to that length, so the token is
    // built here. It has to outlive the chain below, which uses it both for the JSON text and for
    // the expected value.
    const std::string token(64, 'm');
    KeyTable<M> t(v);
    // remainingDays is set to 120 because the reader refuses a card above 150 days, and a refused
    // card would leave later fields at their defaults. The "available" key is sent as 0 although
    // the field must come out true: the flag is the result of the card passing validation, not
    // something the server can set.
    t.key("purchased", &M::purchased)
        .key("active", &M::active)
        .key("canPurchase", &M::canPurchase)
        .key("purchaseStatus", &M::purchaseStatus)
        .fixed("configurationToken", "\"" + token + "\"", &M::configurationToken, token)
        .key("expiresAt", &M::expiresAt)
        .key("price", &M::price)
        .key("revision", &M::revision)
        .key("remainingSeconds", &M::remainingSeconds)
        .fixed("remainingDays", "120", &M::remainingDays, 120)
        .key("displayDurationDays", &M::displayDurationDays)
        .key("requiredVip", &M::requiredVip)
        .key("purchaseLevelLimit", &M::purchaseLevelLimit)
        .array<DailyActivity>("rewards", activityKeys(v, false, false), [](const M& m) { return first(m.rewards); })
        .custom("available", "0", [](const M& m) { EXPECT_TRUE(m.available) << "a reply value is not read"; });
    return t;
}

// The tables are built from the innermost row outwards, because array() and object() take an inner
// table that is already filled: day goes into checkIn, and checkIn and login go into state. Keys
// added to an inner table after it was handed over could be missed.
TEST(ActivityReaderKeys, State)
{
    // One source of values serves the whole reply. A second FixtureValues for one of the inner
    // tables could repeat values used elsewhere and hide two keys that were mixed up.
    FixtureValues v;
    using C = DailyActivityState::CheckInDay;
    KeyTable<C> day(v);
    day.key("day", &C::day)
        .key("activityId", &C::activityId)
        .key("name", &C::name)
        .key("description", &C::description)
        .key("configurationToken", &C::configurationToken)
        .key("status", &C::status)
        .key("claimed", &C::claimed)
        .key("canClaim", &C::canClaim)
        .key("isMakeup", &C::isMakeup)
        .array<DailyActivity::Reward>("rewards", rewardKeys(v), [](const C& c) { return first(c.rewards); });
    using K = DailyActivityState::MonthlyCheckIn;
    // The lambda passed to array() leads from the parent record to the element that the inner
    // table checks, here the first day and the first milestone.
    KeyTable<K> checkIn(v);
    checkIn.key("year", &K::year)
        .key("month", &K::month)
        .key("daysInMonth", &K::daysInMonth)
        .key("today", &K::today)
        .key("currentStreak", &K::currentStreak)
        .key("makeupUsedToday", &K::makeupUsedToday)
        .key("makeupRemainingToday", &K::makeupRemainingToday)
        .key("makeupDailyLimit", &K::makeupDailyLimit)
        .array<C>("days", day, [](const K& k) { return first(k.days); })
        .array<DailyActivity>("milestones", activityKeys(v, false), [](const K& k) { return first(k.milestones); });
    using L = DailyActivityState::SevenDayLogin;
    // These milestones come from their own activityKeys call, so they differ from the check-in
    // milestones above even though both lists use the same name and row type.
    KeyTable<L> login(v);
    login.key("visible", &L::visible)
        .key("nextDayUnlocked", &L::nextDayUnlocked)
        .key("claimedDays", &L::claimedDays)
        .array<DailyActivity>("milestones", activityKeys(v, false), [](const L& l) { return first(l.milestones); });
    using S = DailyActivityState;
    // The two event lists hold different names, so a reader that stored one in place of the other
    // fails. Lists use first() to reach their single element, while nested objects such as
    // monthlyCard are members of the state and are reached by address.
    KeyTable<S> state(v);
    state.key("serverTime", &S::serverTime)
        .key("businessDate", &S::businessDate)
        .key("onlineTodaySeconds", &S::onlineTodaySeconds)
        .fixed("enabledEvents", "[\"points_wheel\"]", &S::enabledEvents, std::vector<std::string>{"points_wheel"})
        .fixed("expiredEvents", "[\"collection_event\"]", &S::expiredEvents,
               std::vector<std::string>{"collection_event"})
        .object<DailyActivityState::Membership>("monthlyCard", membershipKeys(v),
                                                [](const S& s) { return &s.monthlyCard; })
        .object<DailyActivityState::Membership>("growthPlan", membershipKeys(v),
                                                [](const S& s) { return &s.growthPlan; })
        .object<K>("checkIn", checkIn, [](const S& s) { return &s.checkIn; })
        .object<L>("sevenDayLogin", login, [](const S& s) { return &s.sevenDayLogin; })
        .array<DailyActivity>("activities", activityKeys(v, true), [](const S& s) { return first(s.activities); });
    DailyActivityState read;
    std::string code;
    // The assertion ends the test when the reply is refused, since comparing an unfilled state
    // would only add a failure for each field. The printed JSON shows which drawn values were
    // refused.
    ASSERT_TRUE(readDailyActivityState(parseJson(state.json()), &read, &code)) << state.json();
    state.check(read);
}

// isNew is sent as false on purpose. The reader takes a missing isNew as true, so a fixture with
// true would pass even if the key were never read.
TEST(ActivityReaderKeys, PetReward)
{
    FixtureValues v;
    using P = BallMachinePetReward;
    KeyTable<P> pet(v);
    pet.key("instanceId", &P::instanceId)
        .key("petTemplateId", &P::petTemplateId)
        .key("name", &P::name)
        .key("rank", &P::rank)
        .key("rankId", &P::rankId)
        .key("classId", &P::classId)
        .key("assetUrl", &P::assetUrl)
        .key("iconAsset", &P::iconAsset)
        .key("quote", &P::quote)
        .fixed("isNew", "false", &P::isNew, false);
    P read;
    ASSERT_TRUE(parsePetAcquisitionReward(parseJson(pet.json()), &read));
    pet.check(read);
}

TEST(ActivityReaderKeys, QuestsAndAlchemy)
{
    // Quests and alchemy are separate replies read by separate parsers, but they draw from the
    // same values.
    FixtureValues v;
    using R = QuestReward;
    KeyTable<R> reward(v);
    reward.key("rewardType", &R::rewardType)
        .key("name", &R::name)
        .key("iconPath", &R::iconPath)
        .key("rank", &R::rank)
        .key("templateId", &R::templateId)
        .key("itemType", &R::itemType)
        .key("petId", &R::petId)
        .key("rankId", &R::rankId)
        .key("quantity", &R::quantity);
    using Q = QuestEntry;
    // actionParamsJson is a string that itself holds JSON, so it is escaped twice here: the C++
    // literal gives the reply text "{\"floor\":3}" with its backslashes, and the JSON parser turns
    // that into {"floor":3}, the text the field must hold.
    KeyTable<Q> quest(v);
    quest.key("key", &Q::key)
        .fixed("kind", "\"daily\"", &Q::kind, std::string("daily"))
        .key("name", &Q::name)
        .key("description", &Q::description)
        .fixed("iconPath", "\"/assets/icons/9.bin\"", &Q::iconPath, std::string("/assets/icons/9.bin"))
        .fixed("status", "\"ready\"", &Q::status, std::string("ready"))
        .fixed("action", "\"TrialTower\"", &Q::action, std::string("TrialTower"))
        .fixed("actionParamsJson", "\"{\\\"floor\\\":3}\"", &Q::actionParamsJson, std::string("{\"floor\":3}"))
        .key("progress", &Q::progress)
        .key("target", &Q::target) // drawn after progress, so above it
        .array<R>("rewards", reward, [](const Q& q) { return first(q.rewards); });
    using S = QuestState;
    // The state wraps the quest table, which wraps the reward table, so one parse covers all three
    // levels.
    KeyTable<S> state(v);
    state.key("characterId", &S::characterId)
        .fixed("businessDate", "\"2026-03-04\"", &S::businessDate, std::string("2026-03-04"))
        .array<Q>("quests", quest, [](const S& s) { return first(s.quests); });
    QuestState read;
    ASSERT_TRUE(parseQuestState(parseJson(state.json()), &read)) << state.json();
    state.check(read);

    using A = AlchemyState;
    // The three counters agree with each other: 2 used and 7 remaining make the daily limit of 9.
    // Change them together. The multiplier 2.5 has an exact binary form, so it can be compared
    // without a tolerance.
    KeyTable<A> alchemy(v);
    alchemy.fixed("businessDate", "\"2026-03-04\"", &A::businessDate, std::string("2026-03-04"))
        .fixed("used", "2", &A::used, 2)
        .fixed("dailyLimit", "9", &A::dailyLimit, 9)
        .fixed("remaining", "7", &A::remaining, 7)
        .key("diamondCost", &A::diamondCost)
        .fixed("multiplier", "2.5", &A::multiplier, 2.5)
        .key("baseCoin", &A::baseCoin)
        .key("diamonds", &A::diamonds)
        .key("awardedCoin", &A::awardedCoin)
        .key("coins", &A::coins);
    AlchemyState alchemyRead;
    ASSERT_TRUE(parseAlchemyState(parseJson(alchemy.json()), &alchemyRead)) << alchemy.json();
    alchemy.check(alchemyRead);
}

TEST(ActivityReaderKeys, Mailbox)
{
    FixtureValues v;
    using R = CharacterMail::Reward;
    // Mail rewards use the same key names as quest and activity rewards but fill
    // CharacterMail::Reward, a type of their own, so they need their own table of member pointers.
    KeyTable<R> reward(v);
    reward.key("rewardType", &R::rewardType)
        .key("name", &R::name)
        .key("iconPath", &R::iconPath)
        .key("rank", &R::rank)
        .key("templateId", &R::templateId)
        .key("itemType", &R::itemType)
        .key("petId", &R::petId)
        .key("rankId", &R::rankId)
        .key("quantity", &R::quantity);
    using M = CharacterMail;
    // isRead, hasAttachments and isClaimed are flags with few possible values, so they tell keys
    // apart less sharply than the drawn numbers and texts around them.
    KeyTable<M> mail(v);
    mail.key("id", &M::id)
        .key("mailType", &M::mailType)
        .key("sender", &M::sender)
        .key("subject", &M::subject)
        .key("content", &M::content)
        .key("status", &M::status)
        .key("createdAt", &M::createdAt)
        .key("expiresAt", &M::expiresAt)
        .key("isRead", &M::isRead)
        .key("hasAttachments", &M::hasAttachments)
        .key("isClaimed", &M::isClaimed)
        .array<R>("rewards", reward, [](const M& m) { return first(m.rewards); });
    using S = MailboxState;
    // totalCount and unreadCount are drawn freely and do not match the single mail in the list;
    // the test expects them as sent, not counted from the mails.
    KeyTable<S> box(v);
    box.key("characterId", &S::characterId)
        .key("maxMail", &S::maxMail)
        .key("totalCount", &S::totalCount)
        .key("unreadCount", &S::unreadCount)
        .key("serverTime", &S::serverTime)
        .array<M>("mails", mail, [](const S& s) { return first(s.mails); });
    MailboxState read;
    ASSERT_TRUE(readMailboxState(parseJson(box.json()), &read)) << box.json();
    box.check(read);
}

} // namespace
} // namespace qarn::network
