// The seven-day event dialog against the stand-in and on hand-made events: the revision rule, the
// countdown on a stepped monotonic clock, the claim's request id by answer, replays, the pet claim
// and its reveal scene, browsing, the back key's chain and the badge rule; then the hub's seven-day
// login tab and the lobby's opening.
#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "ActivityFixture.h"
#include "ToastText.h"
#include "base/CCDirector.h"
#include "features/activity/SevenDayEventDialog.h"
#include "features/adventure/SweepRewardDialog.h"
#include "features/ball-machine/BallMachineRewardDialog.h"
#include "lobby/FeatureDialogRegistry.h"
#include "lobby/hud/HudBadges.h"
#include "ui/AssetUpdateDialog.h"
#include "ui/GameNotification.h"
#include "ui/RewardInfoPopups.h"
#include "ui/UIScrollView.h"

namespace qarn::features {
// Declared by hand, so a changed signature would show up as a link error rather than a compile
// error.
void registerActivity();
}

namespace activitytest {
namespace {

using qarn::activity::SevenDayEventDialog;
using SevenDayEvent = qarn::network::DailyActivityState::SevenDayEvent;

// One key serves both fault(), which arms the gateway with it, and the tests that look up the
// payloads sent under it.
constexpr const char* kSevenDayClaim = "activities.seven-day-event.claim";

// Builds an active event with seven milestones: the first claimedDays are claimed and the day
// after them is open. With claimedDays 1, day 1 is claimed, day 2 can be claimed and days 3 to 7
// are neither; with 7, nothing is left open. The pet fields keep their defaults, so a test that
// needs them sets them itself.
SevenDayEvent madeEvent(int64_t revision, int64_t remaining, int claimedDays)
{
    SevenDayEvent e;
    e.present = true;
    e.visible = true;
    e.configured = true;
    e.revision = revision;
    e.remainingSeconds = remaining;
    // A non-empty end is what lets the countdown expire the event; CountdownOnTheInjectedClock
    // clears it to get an event that does not run out.
    e.endsAt = "2026-02-17T00:00:00";
    e.businessDate = "2026-02-10";
    e.configurationToken = "t";
    e.status = "active";
    e.claimedDays = claimedDays;
    // Days count from 1 and the vector from 0, so day 2 is milestones[1] here and claimed[1] in
    // the view data.
    for (int d = 1; d <= 7; ++d) {
        qarn::network::DailyActivity m;
        m.activityId = "seven-day-event:" + std::to_string(d);
        // For these milestones the field holds the day number, not a length of time.
        m.requiredSeconds = d;
        m.claimed = d <= claimedDays;
        m.canClaim = d == claimedDays + 1;
        qarn::network::DailyActivity::Reward r;
        r.rewardType = "Coin";
        r.quantity = 1000 * d;
        m.rewards.push_back(r);
        e.milestones.push_back(m);
    }
    return e;
}

// Drives one dialog against the server with two notions of time: nowMs, which the dialog reads as
// its monotonic clock, and the harness frames, which run its timers. Tests move both through
// tick(). The dialog pointer stays null unless open() ran, and TearDown relies on that.
class SevenDayEventTest : public ActivityTest {
protected:
    void SetUp() override
    {
        // The base comes first, then the server's clock, then the entry, so whatever the server
        // derives from the time of entry starts at kNoon.
        ActivityTest::SetUp();
        server().admin().setClock(kNoon, true);
        profile = enterWithCharacter();
    }
    void TearDown() override
    {
        // A failed ASSERT leaves the test body early, so the dialog is taken down here. It was
        // handed the raw client pointer and callbacks into this fixture, so it goes before the
        // base is torn down; release() pairs with the retain() in open().
        if (dialog) {
            dialog->removeFromParent();
            dialog->release();
            dialog = nullptr;
        }
        if (registered) {
            qarn::lobby::FeatureDialogRegistry::instance().unregister(qarn::lobby::feature::kActivities);
            qarn::lobby::FeatureDialogRegistry::instance().unregister(qarn::lobby::feature::kSevenDayEvent);
            // The application's client is a singleton and outlives the test. Its queue is drained
            // before the session is cleared, so no request is still under way when the login goes;
            // EXPECT lets the cleanup continue if the wait fails.
            auto& app = qarn::network::GameApiClient::instance();
            EXPECT_TRUE(pump([&] { return !app.requestQueue().inFlight(); }));
            app.clearSession();
        }
        server().admin().resetClock();
        ActivityTest::TearDown();
    }
    // The dialog in the scene, its first load applied.
    void open()
    {
        dialog = SevenDayEventDialog::create(profile, client.get());
        ASSERT_NE(dialog, nullptr);
        // The fixture's own reference: the dialog leaves its parent when it closes, and
        // BackKeyChain still reads closing() and getParent() after that.
        dialog->retain();
        // The clock and the badge callback are set before show(), so the first load already counts
        // on nowMs and its badge count lands in badges.
        dialog->setMonotonicClock([this] { return nowMs; });
        dialog->setBadgeCountCallback([this](int32_t n) { badges.push_back(n); });
        dialog->show(scene, 50);
        ASSERT_TRUE(settleDialog());
        harness.step();
    }
    bool settleDialog()
    {
        // An empty queue alone is not enough: the dialog's own flags must clear too, which shows
        // that it has finished with the answer.
        return pump([&] {
            return !client->requestQueue().inFlight() && !dialog->loadInFlight() && !dialog->claimInFlight();
        });
    }
    // Seconds of the dialog's clock and of its timers together.
    void tick(int seconds)
    {
        for (int i = 0; i < seconds; ++i) {
            // The clock moves before the frame, so a timer that fires in this step reads the new
            // second. The 1000 ms here and the 1.f below must stay the same length, or the
            // countdown and its timers drift apart.
            nowMs += 1000;
            harness.step(1.f);
        }
    }
    cocos2d::Node* card(int day) const
    {
        // Looked up afresh on each call, because a re-render replaces the cards and a pointer kept
        // across applyState() may be stale. The node name has a dash where the activity id has a
        // colon.
        return dialog->daysList()->getInnerContainer()->getChildByName("activity-card-seven-day-event-" +
                                                                     std::to_string(day));
    }
    // A zero-delay timer runs on the second frame after it was set.
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            harness.step();
    }
    // A missing label reads as an empty text, so a comparison fails instead of crashing.
    std::string timeText() const { return dialog->timeLabel() ? dialog->timeLabel()->getString() : ""; }
    cocos2d::MenuItem* claimPetButton() const
    {
        // The button sits two levels down, inside some child of the progress area, so each child
        // is asked for it by name. The result is null when there is none.
        for (cocos2d::Node* child : dialog->progressArea()->getChildren())
            if (auto* item = dynamic_cast<cocos2d::MenuItem*>(child->getChildByName("seven-day-event-claim-pet")))
                return item;
        return nullptr;
    }
    std::string toast() const { return qarn::test::toastText(scene); }
    void fault(int status, bool drop = false, bool applyFirst = false)
    {
        qarn::server::GatewayFault f;
        f.status = status;
        f.dropConnection = drop;
        f.applyFirst = applyFirst;
        // The fault is spent on one claim: the next one meets it and the one after gets a normal
        // answer, so a retry needs no cleanup.
        f.times = 1;
        server().admin().setGatewayFault(kSevenDayClaim, f);
    }
    const rapidjson::Value& payloadOf(const rapidjson::Document& d) const
    {
        // Accepts the claim's fields wrapped in a payload object or at the top level. The result
        // refers into the document, so the caller has to keep that alive, as RequestIdByAnswer
        // does with its list of sent payloads.
        return d.HasMember("payload") && d["payload"].IsObject() ? d["payload"] : d;
    }

    qarn::network::CharacterProfile profile;
    SevenDayEventDialog* dialog = nullptr;
    // The dialog's monotonic time in milliseconds. Only tick() moves it; frames() and the harness
    // steps leave it still.
    int64_t nowMs = 1000000;
    bool registered = false; // the application's registration and client were used
};

TEST_F(SevenDayEventTest, RevisionsStaleStatesAndRerenders)
{
    open();
    // Revision 5 must not be below the one open() loaded from the server, or this state would be
    // dropped as stale and the checks below would read the server's event.
    dialog->applyState(madeEvent(5, 3600, 1));
    ASSERT_TRUE(dialog->loaded());
    ASSERT_NE(card(1), nullptr);
    EXPECT_TRUE(dialog->viewData().claimed[0]);

    // Three claimed days make a wrongly accepted state visible: claimed[1], day 2, would turn
    // true.
    SevenDayEvent lower = madeEvent(4, 3600, 3);
    dialog->applyState(lower);
    EXPECT_EQ(dialog->event().revision, 5);
    EXPECT_FALSE(dialog->viewData().claimed[1]) << "a lower revision changes nothing";

    // The revision is higher this time, so the missing milestone is the one reason to turn the
    // state away.
    SevenDayEvent six = madeEvent(9, 3600, 2);
    six.milestones.pop_back();
    dialog->applyState(six);
    EXPECT_EQ(dialog->event().revision, 5) << "not seven milestones";

    cocos2d::Node* before = card(1);
    before->retain(); // so a new card cannot take its address
    // An equal revision is not refused outright; its content is compared, and identical days keep
    // their nodes.
    SevenDayEvent same = madeEvent(5, 3600, 1);
    dialog->applyState(same);
    EXPECT_EQ(card(1), before) << "nothing the days show changed";
    same.status = "completed";
    dialog->applyState(same);
    EXPECT_NE(card(1), before) << "the same revision with another status re-renders";
    before->release();
}

TEST_F(SevenDayEventTest, CountdownOnTheInjectedClock)
{
    open();
    // 90 seconds read as 00:01:30, and day 2 is the one open reward, hence the badge of 1.
    dialog->applyState(madeEvent(100, 90, 1));
    EXPECT_EQ(timeText(), "Thời gian còn: 0 ngày 00:01:30");
    ASSERT_FALSE(badges.empty());
    EXPECT_EQ(badges.back(), 1);
    // Runs 30 seconds past the end, so the label has to stop at zero rather than go negative.
    tick(120);
    EXPECT_EQ(timeText(), "Thời gian còn: 0 ngày 00:00:00");
    EXPECT_TRUE(dialog->expired());
    EXPECT_EQ(badges.back(), 0);
    // Day 1 is claimed already. On the other days the status replaces the button, both on day 2,
    // which was open, and on days 3 to 7, which never were.
    for (int day = 2; day <= 7; ++day) {
        SCOPED_TRACE(day);
        ASSERT_NE(card(day), nullptr);
        EXPECT_TRUE(card(day)->getChildByName("activity-claim-status")->isVisible());
        EXPECT_FALSE(card(day)->getChildByName("activity-claim-button")->isVisible());
    }
    ASSERT_NE(claimPetButton(), nullptr);
    EXPECT_FALSE(claimPetButton()->isEnabled());

    // A state of the same revision whose time has run out shows the days expired at once.
    dialog->applyState(madeEvent(102, 3600, 1));
    // The new revision with time left lifts the expiry. Seeing the button here gives the check for
    // its absence below a meaning.
    ASSERT_TRUE(card(2)->getChildByName("activity-claim-button")->isVisible());
    dialog->applyState(madeEvent(102, 0, 1));
    EXPECT_TRUE(dialog->expired());
    EXPECT_FALSE(card(2)->getChildByName("activity-claim-button")->isVisible());
    EXPECT_EQ(badges.back(), 0);

    // The same 90 seconds as above but without an end: 200 seconds outrun them and the event still
    // does not expire.
    SevenDayEvent endless = madeEvent(103, 90, 1);
    endless.endsAt.clear();
    dialog->applyState(endless);
    tick(200);
    EXPECT_FALSE(dialog->expired()) << "no end, no expiry";
}

// The pet can be claimed only with all seven days claimed, the server's leave and no pet claimed yet.
TEST_F(SevenDayEventTest, ClaimPetButtonRule)
{
    open();
    // Each refused row breaks one condition of the second row, which meets them all, so a failure
    // points at the condition that was lost.
    const struct {
        const char* name;
        int claimedDays;
        bool canClaimPet;
        int32_t claimedPet;
        bool enabled;
    } cases[] = {
        {"six days, the server allows", 6, true, 0, false},
        {"seven days, the server allows", 7, true, 0, true},
        {"seven days, the server refuses", 7, false, 0, false},
        {"seven days, a pet claimed", 7, true, 52332, false},
    };
    int64_t revision = 1000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A rising revision makes each case newer than the last, so none is dropped as stale.
        SevenDayEvent e = madeEvent(++revision, 3600, c.claimedDays);
        e.canClaimPet = c.canClaimPet;
        e.claimedPetTemplateId = c.claimedPet;
        dialog->applyState(e);
        ASSERT_NE(claimPetButton(), nullptr);
        EXPECT_EQ(claimPetButton()->isEnabled(), c.enabled);
    }
}

// A load that fails or brings no event leaves the shown event in place and says why, in the time
// label and as a toast, until the next clock tick puts the countdown back.
TEST_F(SevenDayEventTest, FailedAndEmptyLoadsKeepTheEvent)
{
    open();
    // A revision this high tells the kept event apart from one the server would send.
    dialog->applyState(madeEvent(10000, 3600, 1));
    const struct {
        const char* name;
        // Zero means no fault: the reply arrives normally and the shape hook removes the event
        // from it.
        int status; // a fault on the state's address, else the reply without the event
        const char* text;
    } cases[] = {
        {"no event", 0, "Chưa có dữ liệu hoạt động 7 ngày sôi động."},
        {"server fault", 500, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The toast of the previous case must go, or toast() could read the old message and pass.
        scene->removeChildByName(qarn::ui::GameNotification::kNodeName);
        if (c.status) {
            qarn::server::GatewayFault f;
            f.status = c.status;
            f.times = 1;
            server().admin().setGatewayFault("activities.state", f);
            transport->shape = nullptr;
        } else {
            transport->shape = [](rapidjson::Value& state, auto&) { state.RemoveMember("sevenDayEvent"); };
        }
        dialog->loadState();
        ASSERT_TRUE(settleDialog());
        transport->shape = nullptr;
        EXPECT_FALSE(dialog->statusText().empty());
        // The wording for a server fault is not pinned; it must only be non-empty and the same in
        // the label and the toast.
        if (c.text) {
            EXPECT_EQ(dialog->statusText(), c.text);
        }
        EXPECT_EQ(timeText(), dialog->statusText());
        EXPECT_EQ(toast(), dialog->statusText());
        EXPECT_TRUE(dialog->loaded());
        EXPECT_EQ(dialog->event().revision, 10000) << "the shown event stays";
        ASSERT_NE(card(1), nullptr);
        tick(1);
        // rfind with position 0 can match only at the very start, so a result of 0 means that the
        // text begins with the countdown's prefix.
        EXPECT_EQ(timeText().rfind("Thời gian còn: ", 0), 0u) << timeText();
    }
}

// A settled refusal (409) drops the id; no answer, 408, 429 and 500 keep it, and the retry sends the
// same id, day, pet and snapshot.
TEST_F(SevenDayEventTest, RequestIdByAnswer)
{
    open();
    ASSERT_TRUE(dialog->event().milestones[0].canClaim);
    // The id left by the previous case, empty after a settled refusal. When there is one, the next
    // claim has to send it again; when there is none, there is nothing to compare.
    std::string kept;
    for (const auto& c : kRetryCases) {
        SCOPED_TRACE(c.name);
        fault(c.status, c.drop);
        dialog->claimDay(0);
        ASSERT_TRUE(settleDialog());
        const auto sent = transport->payloads(kSevenDayClaim);
        ASSERT_FALSE(sent.empty());
        const auto& p = payloadOf(sent.back());
        if (!kept.empty()) {
            EXPECT_EQ(p["requestId"].GetString(), kept);
        }
        // claimDay() takes an index from 0 while the request carries the day from 1. A day's claim
        // sends 0 as its pet.
        EXPECT_EQ(p["day"].GetInt(), 1);
        EXPECT_EQ(p["petTemplateId"].GetInt(), 0);
        EXPECT_EQ(p["expectedRevision"].GetInt64(), dialog->event().revision);
        EXPECT_EQ(dialog->requestId().empty(), !c.kept);
        kept = dialog->requestId();
        EXPECT_FALSE(toast().empty());
        scene->removeChildByName(qarn::ui::GameNotification::kNodeName);
    }
    // Each planted fault was spent on its own case, so this claim gets through and the id is
    // dropped.
    dialog->claimDay(0);
    ASSERT_TRUE(settleDialog());
    harness.step();
    EXPECT_TRUE(dialog->viewData().claimed[0]);
    EXPECT_TRUE(dialog->requestId().empty());
    EXPECT_NE(dialog->getChildByName("seven-day-event-rewards"), nullptr) << "the reward grid";
    ASSERT_NE(card(1), nullptr);
    EXPECT_TRUE(card(1)->getChildByName("activity-claim-status")->isVisible()) << "stamped claimed";
}

// An answer the server had applied already comes back as a replay: the state moves, nothing shows.
TEST_F(SevenDayEventTest, ReplayPresentsNothing)
{
    open();
    fault(500, false, true); // applied, then answered with a fault: the id stays
    dialog->claimDay(0);
    ASSERT_TRUE(settleDialog());
    // Without the kept id the second claim would be a new request and not a replay, so the test
    // stops here if it is gone.
    ASSERT_FALSE(dialog->requestId().empty());
    dialog->claimDay(0);
    ASSERT_TRUE(settleDialog());
    harness.step();
    EXPECT_TRUE(dialog->viewData().claimed[0]);
    EXPECT_EQ(dialog->getChildByName("seven-day-event-rewards"), nullptr);
}

// With every day claimed the pet is confirmed, claimed, revealed in its own scene (no grid), and the
// dialog loads again when that scene is popped.
TEST_F(SevenDayEventTest, PetClaimPushesTheRevealAndReloadsAfterThePop)
{
    // Six days in milliseconds, 518,400,000, after the entry at kNoon. It is set before open(), so
    // the first load sees the seventh day and the loop can claim all seven in one run.
    server().admin().setClock(kNoon + 6LL * 86400 * 1000, true);
    open();
    for (int i = 0; i < 7; ++i) {
        dialog->claimDay(i);
        ASSERT_TRUE(settleDialog());
        harness.step();
        // A grid left over from a day's claim would spoil the later check that a pet brings none.
        dialog->removeChildByName("seven-day-event-rewards");
    }
    ASSERT_EQ(dialog->claimedDayCount(), 7);
    ASSERT_TRUE(dialog->event().canClaimPet);
    // Moves from index 0 to 1, the pet whose template 52129 is expected below. The switch lands on
    // a timer, hence the two frames.
    dialog->changePet(+1);
    frames(2);
    ASSERT_EQ(dialog->viewData().selectedPetIndex, 1);
    // This only opens the confirmation; the claim follows from its action below.
    dialog->claimPet();
    auto* confirm = dynamic_cast<AssetUpdateDialog*>(dialog->getChildByName("seven-day-event-confirm"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(dialog->confirmationOpen());
    confirm->onAction(nullptr);
    // A frame passes before settling, so that a claim starting on the next frame is not mistaken
    // for an idle dialog.
    harness.step();
    ASSERT_TRUE(settleDialog());
    EXPECT_EQ(dialog->viewData().claimedPetTemplateId, 52129);
    EXPECT_EQ(dialog->getChildByName("seven-day-event-rewards"), nullptr) << "no grid for a pet";
    // A pushed scene becomes the running one on a later frame, so the director is asked after some
    // time has passed.
    harness.advance(0.5f);
    auto* reveal = dynamic_cast<qarn::ballmachine::BallMachineRewardDialog*>(
        cocos2d::Director::getInstance()->getRunningScene());
    ASSERT_NE(reveal, nullptr);
    EXPECT_EQ(reveal->currentOptions().revealMode, 2);
    ASSERT_EQ(reveal->currentOptions().rewards.size(), 1u);
    EXPECT_EQ(reveal->currentOptions().primaryReward.petTemplateId, 52129);
    EXPECT_TRUE(reveal->currentOptions().primaryReward.newForCollection);
    // Counted before the pop, so a higher number afterwards can only come from a load made since.
    const size_t loads = transport->count("activities.state");
    cocos2d::Director::getInstance()->popScene();
    harness.advance(0.2f);
    ASSERT_TRUE(settleDialog());
    EXPECT_GT(transport->count("activities.state"), loads);
    EXPECT_FALSE(dialog->previousButton()->isEnabled()) << "a claimed pet locks browsing";
}

TEST_F(SevenDayEventTest, BrowsingWrapsAndAClaimedPetLocksIt)
{
    open();
    // From index 0 one step back wraps to 7. Had the second call counted as well, the index would
    // be 6.
    dialog->changePet(-1);
    dialog->changePet(-1); // ignored while the first switch is pending
    frames(2);
    EXPECT_EQ(dialog->viewData().selectedPetIndex, 7);
    auto index = [&] {
        auto* l = dynamic_cast<cocos2d::Label*>(dialog->petArea()->getChildByName("seven-day-event-pet-index"));
        return l ? l->getString() : std::string();
    };
    // The label counts from 1, so index 7 reads as 8.
    EXPECT_EQ(index(), "8 / 8");
    EXPECT_EQ(dialog->pets()[7].nameEnglish, "Pellora");
    dialog->changePet(+1);
    frames(2);
    EXPECT_EQ(index(), "1 / 8");

    SevenDayEvent chosen = madeEvent(50, 3600, 7);
    // Template 52332 sits at index 6, so applying this state also moves the selection there from
    // 0.
    chosen.claimedPetTemplateId = 52332;
    dialog->applyState(chosen);
    harness.step();
    EXPECT_EQ(dialog->viewData().selectedPetIndex, 6);
    EXPECT_FALSE(dialog->previousButton()->isEnabled());
    EXPECT_FALSE(dialog->nextButton()->isEnabled());
    // Called directly, past the disabled buttons, so the method itself must refuse. The two frames
    // give a pending switch time to land; otherwise an unchanged index would prove nothing.
    dialog->changePet(+1);
    frames(2);
    EXPECT_EQ(dialog->viewData().selectedPetIndex, 6);
}

// The back key closes the confirmation, then the item information, then the reward grid, then the
// dialog.
TEST_F(SevenDayEventTest, BackKeyChain)
{
    open();
    SevenDayEvent all = madeEvent(60, 3600, 7);
    all.canClaimPet = true;
    dialog->applyState(all);
    // The item information opens before the grid and yet closes before it, so the chain follows a
    // fixed order and not simply the reverse of opening.
    qarn::ui::showRewardInfo(dialog, 0, 0, false, 0, "/assets/icons/1.bin", "Kim cương");
    ASSERT_NE(dialog->getChildByName("item-info-dialog"), nullptr);
    std::vector<qarn::network::AdventureBattleReward> rewards(1);
    rewards[0].rewardType = "Coin";
    rewards[0].quantity = 10;
    auto* grid = qarn::adventure::SweepRewardDialog::create(rewards, nullptr, false, "");
    // The hand-made grid takes the name of the dialog's own grid, which is how these tests find
    // that one.
    grid->setName("seven-day-event-rewards");
    dialog->addChild(grid, 150);
    dialog->confirmPet();
    ASSERT_TRUE(dialog->confirmationOpen());

    // Half a second after each key lets a closing animation finish before the next check.
    auto back = [&] {
        harness.keyTap(cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE);
        harness.advance(0.5f);
    };
    back();
    EXPECT_FALSE(dialog->confirmationOpen());
    EXPECT_EQ(dialog->getChildByName("seven-day-event-confirm"), nullptr);
    EXPECT_NE(dialog->getChildByName("item-info-dialog"), nullptr);
    back();
    EXPECT_EQ(dialog->getChildByName("item-info-dialog"), nullptr);
    EXPECT_NE(dialog->getChildByName("seven-day-event-rewards"), nullptr);
    back();
    EXPECT_EQ(dialog->getChildByName("seven-day-event-rewards"), nullptr);
    // The third key was used up by the grid and must not have reached the dialog as well.
    EXPECT_FALSE(dialog->closing());
    int closed = 0;
    dialog->setCloseCallback([&] { ++closed; });
    back();
    EXPECT_TRUE(dialog->closing());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(dialog->getParent(), nullptr);
}

TEST_F(SevenDayEventTest, BadgeRuleAgreesWithTheLobby)
{
    // Each row changes one open event, day 2 claimable. An open pet adds 1 for a total of 2, even
    // with six days unclaimed: the count goes by the server's leave, unlike the button's rule. A
    // claimed milestone counts nothing even if canClaim is still set.
    const struct {
        const char* name;
        std::function<void(SevenDayEvent&)> change;
        int32_t count;
    } cases[] = {
        {"day 2 open", [](SevenDayEvent&) {}, 1},
        {"not present", [](SevenDayEvent& e) { e.present = false; }, 0},
        {"not configured", [](SevenDayEvent& e) { e.configured = false; }, 0},
        {"expired", [](SevenDayEvent& e) { e.expired = true; }, 0},
        {"no time left", [](SevenDayEvent& e) { e.remainingSeconds = 0; }, 0},
        {"pet open", [](SevenDayEvent& e) { e.canClaimPet = true; }, 2},
        {"pet taken", [](SevenDayEvent& e) { e.canClaimPet = true; e.claimedPetTemplateId = 52332; }, 1},
        {"claimed but flagged", [](SevenDayEvent& e) { e.milestones[1].claimed = true; }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh event per case, so the changes do not add up. The dialog and the lobby count
        // with separate functions, and both must give the same number.
        SevenDayEvent e = madeEvent(1, 3600, 1);
        c.change(e);
        EXPECT_EQ(SevenDayEventDialog::countClaimableRewards(e), c.count);
        EXPECT_EQ(qarn::lobby::countSevenDayEventBadge(e), c.count);
    }
}

// The hub's tab: the login milestones by day; the list is never lower than its 480 and grows to
// hold every card; an empty list gives the notice.
TEST_F(SevenDayEventTest, HubTabSortsByDay)
{
    // Captured by reference, so changing it alters the next reply without setting the hook again.
    size_t keep = 2;
    transport->shape = [&keep](rapidjson::Value& state, auto&) {
        auto& m = state["sevenDayLogin"]["milestones"];
        while (m.Size() > keep)
            m.PopBack();
        // An empty list has no first or last entry to index. Otherwise the days are put out of
        // order, the highest first and day 1 last, so that unsorted cards would fail.
        if (m.Size() > 0) {
            m[0]["requiredSeconds"].SetInt(static_cast<int>(keep));
            m[m.Size() - 1]["requiredSeconds"].SetInt(1);
        }
    };
    makeHub(profile);
    presentHub();
    ASSERT_EQ(hub->activeTab(), qarn::activity::ActivityTab::SevenDay);
    // Two cards fit within the minimum of 480; three need 505 and make the list grow.
    for (const auto& [count, height] : {std::pair<size_t, float>{2, 480.f}, {3, 505.f}}) {
        SCOPED_TRACE(count);
        keep = count;
        hub->refreshActivities();
        ASSERT_TRUE(settle());
        hub->switchTab(qarn::activity::ActivityTab::SevenDay);
        auto* list = hub->activityList();
        ASSERT_NE(list, nullptr);
        EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, height);
        std::vector<std::pair<float, int64_t>> placed;
        // The height is negated so that an ascending sort puts the top card first. A milestone
        // without a card is skipped here and caught by the size check.
        for (const auto& m : hub->activityState().sevenDayLogin.milestones)
            if (auto* node = list->getInnerContainer()->getChildByName("activity-card-" + m.activityId))
                placed.emplace_back(-node->getPositionY(), m.requiredSeconds);
        ASSERT_EQ(placed.size(), count);
        std::sort(placed.begin(), placed.end());
        EXPECT_EQ(placed.front().second, 1);
        EXPECT_EQ(placed.back().second, static_cast<int64_t>(count));
        // The top card's centre lies 82.5 below the upper edge: 397.5 in a list of 480 and 422.5
        // in one of 505.
        EXPECT_FLOAT_EQ(-placed.front().first, height - 165.f + 82.5f);
        EXPECT_GE(-placed.back().first - 77.5f, 0.f) << "the last card inside the list";
    }

    keep = 0;
    hub->refreshActivities();
    ASSERT_TRUE(settle());
    hub->switchTab(qarn::activity::ActivityTab::SevenDay);
    auto* notice = dynamic_cast<cocos2d::Label*>(hub->contentArea()->getChildByName("seven-day-login-notice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getString(), "Chưa có hoạt động.");
}

// The lobby adds the dialog, then presents it: the opening plays in place and the clock keeps
// running; the badge hook and the close reach the lobby.
TEST_F(SevenDayEventTest, LobbyOpeningKeepsTheClock)
{
    qarn::features::registerActivity();
    // Set right after the registration, so TearDown undoes it even if an ASSERT ends the test
    // early.
    registered = true;
    qarn::network::GameApiClient& app = qarn::network::GameApiClient::instance();
    // The registered dialog talks to the application's client and not the fixture's, so that one
    // needs a login of its own.
    const qarn::network::CharacterProfile appProfile = enterWithCharacter(app);
    qarn::lobby::FeatureDialogContext context{appProfile};
    std::vector<int32_t> counts;
    context.hooks.badgeCount = [&](int32_t n) { counts.push_back(n); };
    auto* hosted = qarn::lobby::FeatureDialogRegistry::instance().createDialog(qarn::lobby::feature::kSevenDayEvent,
                                                                                context);
    ASSERT_NE(hosted, nullptr);
    auto* node = dynamic_cast<SevenDayEventDialog*>(hosted->dialogNode());
    ASSERT_NE(node, nullptr);
    scene->addChild(node, 50);
    int closed = 0;
    qarn::lobby::FeatureDialogOpening opening;
    opening.onClosed = [&](const qarn::network::CharacterProfile*) { ++closed; };
    hosted->present(opening);
    // settleDialog() watches the fixture's client and dialog, and the latter is null here, so the
    // wait is written out.
    EXPECT_TRUE(pump([&] { return !app.requestQueue().inFlight() && !node->loadInFlight(); }));
    harness.advance(0.5f);
    EXPECT_EQ(node->getParent(), scene);
    // Removing a node with cleanup unschedules its timers, so a clock still scheduled shows that
    // the opening left the node in place.
    EXPECT_TRUE(cocos2d::Director::getInstance()->getScheduler()->isScheduled("seven-day-event-clock", node));
    ASSERT_FALSE(counts.empty());
    EXPECT_EQ(counts.back(), SevenDayEventDialog::countClaimableRewards(node->event()));
    hosted->dismiss();
    harness.advance(0.5f);
    EXPECT_EQ(closed, 1);
}

} // namespace
} // namespace activitytest
