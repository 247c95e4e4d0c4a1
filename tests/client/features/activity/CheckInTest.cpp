// The check-in tab against the stand-in on 2026-02-10: the month's grid, today's check-in, paid
// make-ups confirmed first and stopped at the day's limit, the request id kept or dropped by the
// reply, the focus on a day, and the streak milestones' taps and overlay.
#include <set>

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "ActivityFixture.h"
#include "CascadeCheck.h"
#include "ToastText.h"
#include "ui/AssetUpdateDialog.h"
#include "ui/GameNotification.h"
#include "ui/UIScrollView.h"

namespace activitytest {
namespace {

using qarn::activity::ActivityTab;

// The same address selects the recorded payloads, the replies held back and the injected faults,
// so all three concern check-in and make-up claims alike.
constexpr const char* kCheckInClaim = "activities.check-in.claim";

// Every test starts on the check-in tab with a loaded state. The helpers look up nodes and days by
// name or number at each call, because a reply can replace the state and redraw the tab between
// two checks.
class CheckInTest : public ActivityTest {
protected:
    void SetUp() override
    {
        ActivityTest::SetUp();
        // The clock is set before the character enters and the hub loads, since the server's date
        // decides which day is today. openOnGifts must also precede makeHub, as the hub otherwise
        // opens on the seven-day login tab.
        server().admin().setClock(kNoon, true);
        openOnGifts();
        makeHub(enterWithCharacter());
        presentHub();
        hub->switchTab(ActivityTab::CheckIn);
        harness.step();
    }
    void TearDown() override
    {
        // The clock is put back while the fixture is still up, before the base class takes it
        // down.
        server().admin().resetClock();
        ActivityTest::TearDown();
    }
    cocos2d::MenuItem* button(const char* name) const
    {
        // The menu does not exist when the cycle has no days, so this yields null instead of
        // assuming it is there.
        cocos2d::Node* menu = hub->contentArea()->getChildByName("check-in-buttons");
        return menu ? dynamic_cast<cocos2d::MenuItem*>(menu->getChildByName(name)) : nullptr;
    }
    // A missing button also reads as disabled; a test that must tell the two apart calls button()
    // itself.
    bool enabled(const char* name) const
    {
        cocos2d::MenuItem* item = button(name);
        return item && item->isEnabled();
    }
    cocos2d::ui::ScrollView* list() const
    {
        return dynamic_cast<cocos2d::ui::ScrollView*>(hub->contentArea()->getChildByName("check-in-reward-list"));
    }
    // Searches by day number and not by position, since a test may erase a day from the list. The
    // pointer leads into the hub's own state, so fetch it again after a reply and do not store it.
    const qarn::network::DailyActivityState::CheckInDay* day(int32_t number) const
    {
        for (const auto& d : hub->activityState().checkIn.days)
            if (d.day == number)
                return &d;
        return nullptr;
    }
    // Null means that no confirmation is open, which tests use to check that it has closed or was
    // refused.
    AssetUpdateDialog* confirm() const
    {
        return dynamic_cast<AssetUpdateDialog*>(hub->getChildByName("check-in-makeup-confirm"));
    }
    // The request ids and days sent to the check-in address, oldest first.
    std::vector<std::pair<int64_t, std::string>> sent() const
    {
        std::vector<std::pair<int64_t, std::string>> out;
        for (const auto& p : transport->payloads(kCheckInClaim)) {
            // The fields may sit under a payload member or at the top of the message; both forms
            // are accepted here.
            const rapidjson::Value& root = p.HasMember("payload") ? p["payload"] : p;
            out.emplace_back(root["day"].GetInt64(), root["requestId"].GetString());
        }
        return out;
    }
    // Makes a single check-in claim fail with this status. The next one reaches the server
    // normally, which is what lets a test follow a refusal with a retry that succeeds.
    void fault(int status)
    {
        qarn::server::GatewayFault f;
        f.status = status;
        f.times = 1;
        server().admin().setGatewayFault(kCheckInClaim, f);
    }
    std::string toast() const { return qarn::test::toastText(scene); }
    // The next states from the stand-in with their check-in object changed, the first one applied.
    void reshape(std::function<void(rapidjson::Value& checkIn, rapidjson::Document::AllocatorType& a)> change)
    {
        // The lambda keeps its own copy of the change, because the transport goes on using it for
        // later states after this function has returned. It replaces the earlier shape, so it has
        // to hide the seven-day login again itself.
        transport->shape = [change](rapidjson::Value& state, auto& a) {
            hideSevenDayLogin(state);
            change(state["checkIn"], a);
        };
        hub->refreshActivities();
        // A failed ASSERT here leaves this helper but not the test that called it, so later checks
        // still run and may fail as well.
        ASSERT_TRUE(settle());
        harness.step();
    }
    // Turns a day number into an index, which holds as long as the list starts at day 1 with no
    // gaps. A change that erases days must do so after its calls to this.
    static rapidjson::Value& dayOf(rapidjson::Value& checkIn, int number)
    {
        return checkIn["days"][static_cast<rapidjson::SizeType>(number - 1)];
    }
    // The two flags are separate: a day with both false is neither taken nor open, as a missed day
    // is once it can no longer be made up.
    static void setDay(rapidjson::Value& checkIn, int number, bool claimed, bool canClaim)
    {
        dayOf(checkIn, number)["claimed"].SetBool(claimed);
        dayOf(checkIn, number)["canClaim"].SetBool(canClaim);
    }
};

using Change = std::function<void(rapidjson::Value&, rapidjson::Document::AllocatorType&)>;

// The two buttons are judged separately: losing today's day leaves the make-up open, and running
// out of make-ups leaves today's check-in open.
TEST_F(CheckInTest, TheButtonsFollowTheStateAndAreBlockedWhileSomethingIsOpen)
{
    const struct {
        const char* name;
        Change change;
        bool today;
        bool makeup;
    } states[] = {
        {"as sent", [](auto&, auto&) {}, true, true},
        {"today claimed", [](auto& c, auto&) { setDay(c, 10, true, false); }, false, true},
        {"today unclaimable", [](auto& c, auto&) { setDay(c, 10, false, false); }, false, true},
        {"today missing", [](auto& c, auto&) { c["days"].Erase(c["days"].Begin() + 9); }, false, true},
        {"no make-ups left", [](auto& c, auto&) { c["makeupRemainingToday"].SetInt(0); }, true, false},
        {"no past day open",
         [](auto& c, auto&) {
             // Even days become claimed and odd ones unclaimed but closed, so the make-up button
             // must look at canClaim and not merely at days left unclaimed.
             for (int d = 1; d < 10; ++d)
                 setDay(c, d, d % 2 == 0, false);
         },
         true, false},
    };
    for (const auto& s : states) {
        SCOPED_TRACE(s.name);
        reshape(s.change);
        EXPECT_EQ(enabled("check-in-today-button"), s.today);
        EXPECT_EQ(enabled("check-in-makeup-button"), s.makeup);
    }
    // Returns to the state as sent, with both buttons enabled, so that what disables them below is
    // the dialog or the request.
    reshape([](auto&, auto&) {});

    // Opening the confirmation blocks both buttons before anything is sent, and cancelling opens
    // today's button again at once, without a frame in between.
    hub->checkInMakeUp();
    ASSERT_NE(confirm(), nullptr);
    EXPECT_FALSE(enabled("check-in-today-button")) << "the confirmation";
    EXPECT_FALSE(enabled("check-in-makeup-button")) << "the confirmation";
    confirm()->onCancel(nullptr);
    EXPECT_TRUE(enabled("check-in-today-button"));

    // A state reload and a claim must each block the buttons while their reply is outstanding. The
    // claim goes second because it uses up today's check-in, which the last check relies on.
    for (const char* address : {"activities.state", kCheckInClaim}) {
        SCOPED_TRACE(address);
        transport->holdAddress = address;
        transport->hold = true;
        if (address == std::string(kCheckInClaim))
            hub->checkInTodayTapped();
        else
            hub->refreshActivities();
        ASSERT_TRUE(settleHeld());
        EXPECT_FALSE(enabled("check-in-today-button"));
        EXPECT_FALSE(enabled("check-in-makeup-button"));
        // Holding is switched off before the release, so the requests that follow the reply are
        // not caught as well.
        transport->hold = false;
        transport->releaseHeld();
        ASSERT_TRUE(settle());
        harness.step();
        EXPECT_TRUE(enabled("check-in-makeup-button"));
    }
    EXPECT_FALSE(enabled("check-in-today-button")) << "today is claimed now";
}

TEST_F(CheckInTest, TheMakeUpAsksAboutTheOldestOpenDayAndTheLastOneClosesThePast)
{
    // Leaves days 3 and 5 open among claimed ones and a single make-up. The dialog must then name
    // day 3, the older of the two.
    reshape([](auto& c, auto&) {
        for (int d = 1; d < 10; ++d)
            setDay(c, d, d != 3 && d != 5, d == 3 || d == 5);
        c["makeupRemainingToday"].SetInt(1);
    });
    // The states after the make-up stay away, so what the reply leaves is what shows.
    transport->holdAddress = "activities.state";
    transport->hold = true;
    hub->checkInMakeUp();
    ASSERT_NE(confirm(), nullptr);
    ASSERT_NE(confirm()->messageLabel(), nullptr);
    EXPECT_EQ(confirm()->messageLabel()->getString(),
              "Bạn có muốn dùng 50 Kim cương để nhận bù quà điểm danh ngày 3 không?");
    confirm()->onAction(nullptr);
    // Waits for the claim alone. The state reload stays held in this test, so waiting for all
    // traffic to finish would not fit here.
    ASSERT_TRUE(pump([&] { return !hub->submitting(); }));
    harness.step();
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].first, 3);
    // These values come from the claim's reply, without a fresh state: day 3 is claimed, the count
    // goes from 1 to 0, and day 5 closes with it although no request concerned it.
    EXPECT_TRUE(day(3)->claimed);
    EXPECT_EQ(hub->activityState().checkIn.makeupRemainingToday, 0);
    EXPECT_FALSE(day(5)->canClaim) << "no make-up left closes every past day";
    EXPECT_FALSE(enabled("check-in-makeup-button"));
    // The day just made up is remembered as the one to bring into view.
    EXPECT_EQ(hub->pendingCheckInFocusDay(), 3);
}

TEST_F(CheckInTest, TheStandInsAnswersArriveAsToasts)
{
    // This reference follows the hub's state through later reloads; the check for one remaining
    // make-up below reads the new value through it.
    const auto& checkIn = hub->activityState().checkIn;
    // Copied before the claim, since the reply and the reload after it may change the day.
    const std::string token = day(10)->configurationToken;
    const int64_t coins = hub->profile().coins;
    hub->checkInTodayTapped();
    ASSERT_TRUE(settle());
    const auto payloads = transport->payloads(kCheckInClaim);
    ASSERT_EQ(payloads.size(), 1u);
    const rapidjson::Value& p = payloads[0].HasMember("payload") ? payloads[0]["payload"] : payloads[0];
    // The claim carries the day, the server's business date and the day's configuration token,
    // each as the state gave it.
    EXPECT_EQ(p["day"].GetInt(), 10);
    EXPECT_EQ(std::string(p["businessDate"].GetString()), "2026-02-10");
    EXPECT_EQ(p["configurationToken"].GetString(), token);
    EXPECT_EQ(hub->profile().coins, coins + 4000) << "today's reward";

    // The hub believes in a make-up the stand-in has no more of.
    for (int i = 0; i < 5; ++i) {
        hub->checkInMakeUp();
        ASSERT_NE(confirm(), nullptr);
        confirm()->onAction(nullptr);
        ASSERT_TRUE(settle());
    }
    // The hub is now told that one make-up is left and day 6 is open, so its own check lets the
    // request go out and the refusal has to come from the server. The change stays in force for
    // later states too.
    reshape([](auto& c, auto&) {
        c["makeupRemainingToday"].SetInt(1);
        setDay(c, 6, false, true);
    });
    ASSERT_EQ(checkIn.makeupRemainingToday, 1);
    hub->checkInMakeUp();
    ASSERT_NE(confirm(), nullptr);
    confirm()->onAction(nullptr);
    ASSERT_TRUE(settle());
    harness.step();
    // The server's own message is shown, and day 6 must not be marked on the strength of having
    // asked.
    EXPECT_EQ(toast(), "Bạn đã dùng hết 5 lượt điểm danh bù hôm nay.");
    EXPECT_FALSE(day(6)->claimed);

    qarn::server::GatewayFault f;
    f.status = 500; // a refusal whose body cannot be read
    f.times = 1;
    f.body = "{not json";
    server().admin().setGatewayFault(kCheckInClaim, f);
    // Removes the earlier notification, so the text read afterwards belongs to this refusal.
    scene->removeChildByName(qarn::ui::GameNotification::kNodeName);
    hub->checkInMakeUp();
    ASSERT_NE(confirm(), nullptr);
    confirm()->onAction(nullptr);
    ASSERT_TRUE(settle());
    harness.step();
    EXPECT_FALSE(hub->submitting());
    EXPECT_FALSE(day(6)->claimed);
    EXPECT_FALSE(toast().empty());
    // rfind with position 0 tests the beginning of the text: the toast must not start with the
    // success message.
    EXPECT_NE(toast().rfind("Điểm danh thành công", 0), 0u);
    EXPECT_TRUE(enabled("check-in-makeup-button"));
    // A 500 with an unreadable body does not tell whether the claim went through, so the id stays
    // for the next attempt and the same request can be repeated.
    EXPECT_EQ(hub->claimRequestIds().size(), 1u) << "kept for the retry";
}

// The account changes while a claim is under way, and the late reply must not reach the new
// account's state, focus or messages.
TEST_F(CheckInTest, APreviousAccountsReplyChangesNothing)
{
    transport->holdAddress = kCheckInClaim;
    transport->hold = true;
    hub->checkInTodayTapped();
    ASSERT_TRUE(settleHeld());
    qarn::network::CharacterProfile other = hub->profile();
    // A different account id is what makes this another player; the rest of the profile is
    // unchanged.
    other.accountId += 1000;
    hub->setProfile(other);
    // The switch ends the submission at once, before the held reply arrives, so the new account is
    // not left blocked.
    EXPECT_FALSE(hub->submitting());
    transport->hold = false;
    transport->releaseHeld();
    ASSERT_TRUE(settle());
    harness.step();
    EXPECT_FALSE(hub->submitting());
    // The old days are gone and the late reply does not bring them back.
    EXPECT_TRUE(hub->activityState().checkIn.days.empty());
    EXPECT_EQ(hub->pendingCheckInFocusDay(), 0);
    EXPECT_EQ(toast(), "");
}

// Day n belongs in column (n - 1) % 7 and row (n - 1) / 7: for day 28 that is 27 % 7 = 6 and 27 /
// 7 = 3, counted from zero.
TEST_F(CheckInTest, TheMonthsDaysAreLaidOutSevenToARow)
{
    ASSERT_NE(list(), nullptr);
    const auto& checkIn = hub->activityState().checkIn;
    ASSERT_EQ(checkIn.today, 10);
    ASSERT_EQ(checkIn.days.size(), 28u);
    cocos2d::Node* inner = list()->getInnerContainer();
    const cocos2d::Vec2 first = inner->getChildByName("check-in-day-1")->getPosition();
    const struct {
        int32_t day;
        int32_t column;
        int32_t row;
    } cells[] = {{1, 0, 0}, {7, 6, 0}, {8, 0, 1}, {28, 6, 3}};
    // The spacing is measured between days 1 and 2 and then used for rows as well, so the test
    // also requires equal steps across and down. Rows go downward, hence first.y minus the cell's
    // y.
    const float step = inner->getChildByName("check-in-day-2")->getPositionX() - first.x;
    for (const auto& c : cells) {
        cocos2d::Node* cell = inner->getChildByName("check-in-day-" + std::to_string(c.day));
        ASSERT_NE(cell, nullptr) << c.day;
        EXPECT_NEAR(cell->getPositionX() - first.x, c.column * step, 0.01f) << c.day;
        EXPECT_NEAR(first.y - cell->getPositionY(), c.row * step, 0.01f) << c.day;
    }
    EXPECT_EQ(inner->getChildByName("check-in-day-29"), nullptr);
    EXPECT_TRUE(enabled("check-in-today-button"));
    EXPECT_TRUE(enabled("check-in-makeup-button"));
}

TEST_F(CheckInTest, TheGridGrowsByRowsOfSevenAndAnEmptyCycleShowsNothing)
{
    // A started row counts in full: 8 days need 2 rows and 31 need 5.
    const struct {
        int days;
        int rows;
    } cycles[] = {{31, 5}, {7, 1}, {8, 2}, {0, 0}};
    for (const auto& c : cycles) {
        SCOPED_TRACE(c.days);
        // The server sends 28 days, so 31 means adding three and the other counts mean trimming
        // from the end.
        reshape([&c](auto& checkIn, auto& a) {
            rapidjson::Value& days = checkIn["days"];
            while (days.Size() > static_cast<rapidjson::SizeType>(c.days))
                days.PopBack();
            while (days.Size() < static_cast<rapidjson::SizeType>(c.days)) {
                // A rapidjson value has to be copied explicitly with an allocator, and PushBack
                // then moves that copy into the array. The copy gets the next day number so that
                // its node has its own name.
                rapidjson::Value copy(days[0], a);
                copy["day"].SetInt(static_cast<int>(days.Size()) + 1);
                days.PushBack(copy, a);
            }
        });
        // With no days the list, the buttons and everything else in the content area are absent.
        if (c.days == 0) {
            EXPECT_EQ(list(), nullptr);
            EXPECT_EQ(hub->contentArea()->getChildByName("check-in-buttons"), nullptr);
            EXPECT_EQ(hub->contentArea()->getChildrenCount(), 0u);
            continue;
        }
        ASSERT_NE(list(), nullptr);
        // The size on screen is the content size times the scale; the content size alone would
        // give the picture's unscaled width.
        const float cell = list()->getInnerContainer()->getChildByName("check-in-day-1")->getContentSize().width *
                           list()->getInnerContainer()->getChildByName("check-in-day-1")->getScaleX();
        // There is one gap of 5 fewer than there are rows: 5 rows have 4 gaps, so the height is 5
        // * cell + 20.
        const float rowsHeight = c.rows * cell + (c.rows - 1) * 5.f;
        // The inner container is at least as tall as the view, so a short cycle such as one row is
        // compared with the view's height.
        EXPECT_NEAR(list()->getInnerContainerSize().height, std::max(list()->getContentSize().height, rowsHeight), 0.01f);
        EXPECT_EQ(list()->getInnerContainer()->getChildrenCount(), static_cast<ssize_t>(c.days));
    }
}

// A reply with far more days than a month draws one month's grid, whatever its count.
TEST_F(CheckInTest, AHostileDayCountDrawsOneMonth)
{
    constexpr int kDays = 20000;
    reshape([](auto& checkIn, auto& a) {
        rapidjson::Value& days = checkIn["days"];
        while (days.Size() < static_cast<rapidjson::SizeType>(kDays)) {
            rapidjson::Value copy(days[0], a);
            copy["day"].SetInt(static_cast<int>(days.Size()) + 1);
            days.PushBack(copy, a);
        }
    });
    // The state keeps all 20000 days; the limit of 31 cells applies where the grid is drawn.
    ASSERT_EQ(hub->activityState().checkIn.days.size(), static_cast<size_t>(kDays));
    ASSERT_NE(list(), nullptr);
    cocos2d::Node* inner = list()->getInnerContainer();
    EXPECT_EQ(inner->getChildrenCount(), 31);
    EXPECT_NE(inner->getChildByName("check-in-day-31"), nullptr);
    EXPECT_EQ(inner->getChildByName("check-in-day-32"), nullptr);
    const float cell = inner->getChildByName("check-in-day-1")->getContentSize().width *
                       inner->getChildByName("check-in-day-1")->getScaleX();
    // 31 days fill 5 rows with 4 gaps, so the scroll height is limited along with the number of
    // cells.
    EXPECT_NEAR(list()->getInnerContainerSize().height, std::max(list()->getContentSize().height, 5 * cell + 4 * 5.f),
                0.01f);
    qarn::test::expectCascaded(list());
}

TEST_F(CheckInTest, TodayIsClaimedOnceAndItsButtonSaysSo)
{
    // Gives today's reward a fixed name, so the whole text of the success message can be compared.
    transport->shape = [](rapidjson::Value& state, auto& a) {
        hideSevenDayLogin(state);
        for (auto& d : state["checkIn"]["days"].GetArray())
            if (d["day"].GetInt() == 10) {
                rapidjson::Value& reward = d["rewards"][0];
                // AddMember does not replace a member with the same name, so the old name is
                // removed first to avoid having two.
                reward.RemoveMember("name");
                reward.AddMember("name", "Vàng", a);
            }
    };
    hub->refreshActivities();
    ASSERT_TRUE(settle());
    // A counting source makes the id predictable. The bytes run from 00 to 0f, except that the
    // UUID version turns 06 into 46 and the variant turns 08 into 88.
    hub->setRequestIdSource([n = 0u]() mutable { return n++; });
    hub->checkInTodayTapped();
    EXPECT_TRUE(hub->submitting());
    EXPECT_FALSE(enabled("check-in-today-button")) << "no second claim while one is in flight";
    // Calls the handler directly, past the disabled button, so the hub's own guard has to stop the
    // second claim; one request in total is expected below.
    hub->checkInTodayTapped();
    ASSERT_TRUE(settle());
    harness.step();
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].first, 10);
    EXPECT_EQ(sent()[0].second, "00010203-0405-4607-8809-0a0b0c0d0e0f");
    // Success ends the request, so its id is dropped and cannot be reused for another claim.
    EXPECT_TRUE(hub->claimRequestIds().empty());
    EXPECT_EQ(toast(), "Điểm danh thành công nhận Vàng x4000");
    ASSERT_NE(day(10), nullptr);
    EXPECT_TRUE(day(10)->claimed);
    EXPECT_FALSE(enabled("check-in-today-button"));
    // The button holds both captions and shows one of them, so each has to be checked.
    EXPECT_TRUE(button("check-in-today-button")->getChildByName("check-in-today-claimed-caption")->isVisible());
    EXPECT_FALSE(button("check-in-today-button")->getChildByName("check-in-today-caption")->isVisible());

    // Once today is claimed, a tap is answered by a message without a request, so the count stays
    // at 1.
    hub->checkInTodayTapped();
    harness.step();
    EXPECT_EQ(sent().size(), 1u);
    EXPECT_EQ(toast(), "Đã điểm danh");
}

// Each round makes up the oldest missed day, so the loop number is the day, the number of requests
// sent and the number of make-ups used.
TEST_F(CheckInTest, MakeUpsAreConfirmedPaidOldestFirstAndStopAtTheDaysLimit)
{
    const int64_t diamonds = hub->profile().diamonds;
    for (int32_t expected = 1; expected <= 5; ++expected) {
        SCOPED_TRACE(expected);
        hub->checkInMakeUp();
        ASSERT_NE(confirm(), nullptr);
        EXPECT_FALSE(enabled("check-in-makeup-button")) << "the confirmation blocks the buttons";
        // A second tap with the dialog already open must send nothing either.
        hub->checkInMakeUp();
        EXPECT_EQ(sent().size(), static_cast<size_t>(expected - 1)) << "nothing leaves before the confirmation";
        confirm()->onAction(nullptr);
        ASSERT_TRUE(settle());
        harness.step();
        EXPECT_EQ(confirm(), nullptr);
        ASSERT_EQ(sent().size(), static_cast<size_t>(expected));
        EXPECT_EQ(sent().back().first, expected);
        EXPECT_TRUE(day(expected)->claimed);
        EXPECT_EQ(hub->activityState().checkIn.makeupRemainingToday, 5 - expected);
        // Each make-up costs 50 diamonds, so after the third the balance is down by 150.
        EXPECT_EQ(hub->profile().diamonds, diamonds - 50 * expected);
    }
    // The daily limit closes the make-up button but leaves today's check-in alone.
    EXPECT_FALSE(enabled("check-in-makeup-button"));
    EXPECT_TRUE(enabled("check-in-today-button"));
    // A set drops duplicates, so five entries mean that no two days shared an id.
    std::set<std::string> ids;
    for (const auto& [number, id] : sent())
        ids.insert(id);
    EXPECT_EQ(ids.size(), 5u) << "one request id per day";
    // With none left, the hub answers by itself: no dialog, no sixth request.
    hub->checkInMakeUp();
    EXPECT_EQ(confirm(), nullptr);
    EXPECT_EQ(toast(), "Hết lượt bù");
    EXPECT_EQ(sent().size(), 5u);
}

// Cancelling has to leave things as they were: the button open, day 1 unclaimed and no request
// recorded.
TEST_F(CheckInTest, ACancelledMakeUpSendsNothing)
{
    hub->checkInMakeUp();
    ASSERT_NE(confirm(), nullptr);
    confirm()->onCancel(nullptr);
    harness.step();
    EXPECT_EQ(confirm(), nullptr);
    EXPECT_TRUE(enabled("check-in-makeup-button"));
    EXPECT_TRUE(sent().empty());
    EXPECT_FALSE(day(1)->claimed);
}

// After 503, 408 or 429 the request still counts as open, and the retry repeats its id so the
// server can recognise it. A 409 or 400 settles it, and the next attempt needs a new id.
TEST_F(CheckInTest, ARetryRepeatsTheIdOnlyWhileTheRequestIsOpen)
{
    // The five cases take the day's five make-ups, one each for the successful retry. A sixth case
    // would find none left.
    const struct {
        int status;
        bool sameIdOnRetry;
    } cases[] = {{503, true}, {408, true}, {429, true}, {409, false}, {400, false}};
    // The source keeps counting across requests, so a newly made id differs from the one before,
    // and equal ids mean that the id was really kept.
    hub->setRequestIdSource([n = 0u]() mutable { return n++; });
    auto makeUp = [&] {
        hub->checkInMakeUp();
        ASSERT_NE(confirm(), nullptr);
        confirm()->onAction(nullptr);
        ASSERT_TRUE(settle());
        harness.step();
    };
    int32_t expected = 1; // each case makes up the oldest missed day
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        const size_t before = sent().size();
        // The fault lasts for one request: the first attempt below is refused and the second
        // succeeds.
        fault(c.status);
        makeUp();
        EXPECT_FALSE(hub->submitting());
        EXPECT_FALSE(day(expected)->claimed);
        EXPECT_TRUE(enabled("check-in-makeup-button")) << "a refusal opens the button again";
        EXPECT_NE(toast(), "");
        makeUp();
        // Both attempts are recorded, the refused one included, so the two ids stand next to each
        // other from index before.
        ASSERT_EQ(sent().size(), before + 2);
        EXPECT_EQ(sent()[before].first, expected);
        EXPECT_EQ(sent()[before].second == sent()[before + 1].second, c.sameIdOnRetry);
        EXPECT_TRUE(day(expected)->claimed);
        // Whether the id was kept or renewed, the successful retry leaves none behind.
        EXPECT_TRUE(hub->claimRequestIds().empty());
        ++expected;
    }
}

TEST_F(CheckInTest, FocusBringsTheDaysRowIntoTheList)
{
    cocos2d::ui::ScrollView* view = list();
    ASSERT_NE(view, nullptr);
    const float height = view->getContentSize().height;
    // Last row, first row, then the third, so the list has to move in both directions and also
    // stop in between.
    for (int32_t number : {28, 1, 15}) {
        SCOPED_TRACE(number);
        hub->focusCheckInDay(number, false);
        cocos2d::Node* cell = view->getInnerContainer()->getChildByName("check-in-day-" + std::to_string(number));
        // The cell's position is relative to the inner container, so adding the container's own
        // offset gives its place in the visible part of the list. The whole cell must fit between
        // 0 and the view's height, with a little room for rounding.
        const float bottom = cell->getPositionY() + view->getInnerContainerPosition().y;
        const float top = bottom + cell->getContentSize().height * cell->getScaleY();
        EXPECT_GE(bottom, -0.01f);
        EXPECT_LE(top, height + 0.01f);
    }
    const cocos2d::Vec2 kept = view->getInnerContainerPosition();
    // Zero, a negative number and the day after the month's 28th have no cell, and the list must
    // stay where it was.
    for (int32_t number : {0, -3, 29})
        hub->focusCheckInDay(number, true);
    EXPECT_EQ(view->getInnerContainerPosition(), kept);
}

// The track picture behind the milestone buttons spans them, their captions included.
TEST_F(CheckInTest, TheMilestoneCaptionsLieOnTheTrack)
{
    cocos2d::Sprite* track = nullptr;
    std::vector<cocos2d::Label*> captions;
    for (cocos2d::Node* child : hub->contentArea()->getChildren()) {
        auto* sprite = dynamic_cast<cocos2d::Sprite*>(child);
        // The track is recognised by its position, so moving it in the layout means changing this
        // value too.
        if (sprite && sprite->getPosition().fuzzyEquals(cocos2d::Vec2(65.f, -225.f), 0.01f))
            track = sprite;
        auto* label = dynamic_cast<cocos2d::Label*>(child);
        if (label && label->getString().rfind("Quà lần ", 0) == 0)
            captions.push_back(label);
    }
    ASSERT_NE(track, nullptr);
    ASSERT_EQ(captions.size(), 5u);
    // The track and the captions are children of the same node, so their bounding boxes share one
    // coordinate space and can be compared directly.
    const cocos2d::Rect under = track->getBoundingBox();
    for (cocos2d::Label* caption : captions) {
        const cocos2d::Rect box = caption->getBoundingBox();
        // Two opposite corners inside the track mean that the whole caption box is inside.
        EXPECT_TRUE(under.containsPoint(box.origin) && under.containsPoint(cocos2d::Vec2(box.getMaxX(), box.getMaxY())))
            << caption->getString() << " at (" << box.origin.x << ", " << box.origin.y << ") " << box.size.width
            << "x" << box.size.height << " on a track from (" << under.origin.x << ", " << under.origin.y << ") "
            << under.size.width << "x" << under.size.height;
    }
}

TEST_F(CheckInTest, MilestoneTapsOpenTheOverlayOrSayWhyNot)
{
    qarn::network::DailyActivity::Reward coins;
    coins.rewardType = "Coin";
    coins.quantity = 10000;
    // A milestone with rewards opens the overlay unless its configuration is invalid. Without
    // rewards a message gives the reason: already claimed, days still needed, or nothing
    // configured. The required streak is 3 where a row leaves it out.
    const struct {
        bool found;
        bool rewards;
        const char* status;
        bool claimed;
        bool canClaim;
        const char* overlayStatus; // null: no overlay
        const char* toast;
        int64_t required = 3;
    } cases[] = {
        {true, true, "waiting", false, false, "Cần điểm danh 3 ngày.", ""},
        // A streak past an int's range prints whole, not its low 32 bits.
        {true, true, "waiting", false, false, "Cần điểm danh 5000000000 ngày.", "", 5'000'000'000},
        {true, true, "ready", false, true, "Có thể nhận", ""},
        {true, true, "claimed", true, false, "Đã điểm danh", ""},
        {false, false, "", false, false, nullptr, "Chưa cấu hình quà"},
        {true, false, "reward_unconfigured", false, false, nullptr, "Chưa cấu hình quà"},
        {true, true, "config_invalid", false, false, nullptr, "Quà đang cập nhật"},
        {true, false, "waiting", true, false, nullptr, "Đã điểm danh"},
        {true, false, "waiting", false, false, nullptr, "Cần điểm danh liên tục 3 ngày."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.status) + (c.rewards ? " with rewards" : ""));
        // Clears the previous row's message, so a row expecting an empty text does not read an old
        // one.
        scene->removeChildByName(qarn::ui::GameNotification::kNodeName);
        qarn::network::DailyActivity m;
        m.activityId = "check-in-milestone:3";
        m.requiredSeconds = c.required;
        m.status = c.status;
        m.claimed = c.claimed;
        m.canClaim = c.canClaim;
        if (c.rewards)
            m.rewards = {coins};
        // The day passed is 3 in every row, while the row with five thousand million must show its
        // own number, so the overlay takes the streak from the milestone. Cut to 32 bits it would
        // read 705032704.
        hub->checkInMilestoneTapped(m, c.found, 3);
        harness.step();
        cocos2d::Node* overlay = hub->getChildByName("check-in-milestone-dialog");
        ASSERT_EQ(overlay != nullptr, c.overlayStatus != nullptr);
        EXPECT_EQ(toast(), c.toast);
        if (!overlay)
            continue;
        cocos2d::Node* panel = overlay->getChildByName("check-in-milestone-panel");
        auto* label = dynamic_cast<cocos2d::Label*>(panel->getChildByName("check-in-milestone-status"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), c.overlayStatus);
        cocos2d::MenuItem* claim = nullptr;
        // The claim button lies one level down, inside an unnamed child of the panel, so each
        // child is searched until one has it.
        for (cocos2d::Node* child : panel->getChildren())
            if (!claim)
                claim = dynamic_cast<cocos2d::MenuItem*>(child->getChildByName("check-in-milestone-claim"));
        ASSERT_NE(claim, nullptr);
        // The overlay opens for waiting and claimed milestones too, but its button works just for
        // a claimable one.
        EXPECT_EQ(claim->isEnabled(), c.canClaim);
        hub->closeCheckInMilestoneDialog();
        EXPECT_EQ(hub->getChildByName("check-in-milestone-dialog"), nullptr);
    }
    // Tapping a milestone and closing the overlay are not claims, so no request may have gone out.
    EXPECT_EQ(transport->count("activities.claim"), 0u);
}

} // namespace
} // namespace activitytest
