// The tower's sweep: the popup's countdown from the deadline, the start behind the waiting
// animation, the poll, and the finish or cancel with their toasts, against the stand-in.
#include "TrialTowerFixture.h"

#include <limits>
#include <set>

#include "2d/CCSprite.h"
#include "diagnostics/DebugLifecycleLog.h"
#include "features/challenges/ChallengeWidgets.h"
#include "localization/LocalizedText.h"
#include "lobby/FeatureDialogRegistry.h"
#include "ui/RewardNotification.h"

namespace qarn::features {
void registerChallenges();
}

namespace challengetest {
namespace {

using qarn::challenge::TrialTowerDialog;
using qarn::network::TrialTowerState;

TEST(TowerClock, HoursMinutesSeconds)
{
    const struct {
        int64_t seconds;
        const char* text;
    } cases[] = {{3661, "01:01:01"}, {90, "00:01:30"}, {0, "00:00:00"}, {-5, "00:00:00"}, {360000, "100:00:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(qarn::challenge::towerClock(c.seconds), c.text) << c.seconds;
}

// The tower's one-number texts print the whole count: a number past an int's range was cut to its
// low 32 bits ("Tầng thứ 705032704").
TEST(TowerNumberText, WholeSixtyFourBitCounts)
{
    namespace vi = qarn::localization::vi;
    const char* const floor = qarn::localization::localVi[vi::kTrialTowerFloor];
    const struct {
        long long value;
        const char* text;
    } cases[] = {{7, "Tầng thứ 7"},
                 {-3, "Tầng thứ -3"},
                 {5'000'000'000LL, "Tầng thứ 5000000000"},
                 {-4'294'967'297LL, "Tầng thứ -4294967297"},
                 {std::numeric_limits<long long>::max(), "Tầng thứ 9223372036854775807"}};
    for (const auto& c : cases)
        EXPECT_EQ(qarn::challenge::widgets::formatNumber(floor, c.value), c.text) << c.value;
}

class TowerSweep : public TowerFixture {
protected:
    // The stand-in's clock stands still, so the sweep's seconds are only those a test moves it by.
    void SetUp() override
    {
        TowerFixture::SetUp();
        server().admin().setClock(server().admin().clockMs(), true);
    }
    void TearDown() override
    {
        server().admin().resetClock();
        TowerFixture::TearDown();
    }
    static TrialTowerState sweeping(const std::string& status, int64_t remaining)
    {
        TrialTowerState s;
        s.currentFloor = 3;
        s.sweepStatus = status;
        s.sweepId = "sw-1";
        s.sweepTargetFloor = 12;
        s.sweepRemainingSeconds = remaining;
        return s;
    }
    // Signed in with floors 1 to 10 beaten and a new run started: a sweep of 10 floors.
    void openReadyToSweep()
    {
        enterWithCharacter();
        setProgress(1, 10);
        qarn::test::grantSignedInCharacter(
            [](auto& admin, int64_t character) { return admin.grantCurrency(character, "diamonds", 1000, true); });
        ASSERT_NE(openTower(), nullptr);
        ASSERT_TRUE(settle());
        ASSERT_EQ(tower->currentState().sweepCeilingFloor, 10);
    }
    // Starts the sweep; its answer is handled `late` seconds of the interface clock after it arrived.
    void startSweep(double late = 0)
    {
        press("trial-tower-sweep");
        ASSERT_NE(waiting(), nullptr);
        ASSERT_TRUE(settle());
        uiNow += late;
        ASSERT_TRUE(stepUntil([&] { return waiting() == nullptr; }, 5.5f));
    }
    cocos2d::MenuItem* popupButton(const std::string& name) const
    {
        return dynamic_cast<cocos2d::MenuItem*>(findNamed(popup(), name));
    }
};

TEST_F(TowerSweep, TheCountdownComesFromTheDeadline)
{
    ASSERT_NE(openTower(), nullptr);
    const struct {
        const char* name;
        const char* status;
        int64_t remaining;
        double later;
        const char* shown;
    } cases[] = {
        {"an hour and more", "Running", 3661, 0, "01:01:01"},
        {"a fifth of a second left", "Running", 1, 0.8, "00:00:01"},
        {"the deadline passed", "Running", 2, 2.5, "00:00:00"},
        {"completed", "Completed", 500, 0, "00:00:00"},
    };
    for (const auto& c : cases) {
        tower->applyState(sweeping(c.status, c.remaining));
        ASSERT_NE(popup(), nullptr) << c.name;
        uiNow += c.later;
        advance(0.25f); // the popup's own timer redraws it
        EXPECT_EQ(popupText("sweep-remaining"), c.shown) << c.name;
        EXPECT_EQ(popupText("sweep-progress"), "Đã quét: tầng 3 / 12") << c.name;
    }
    // A count past what the clock can hold counts down from the clock's last second.
    for (const int64_t hostile : {INT64_MAX, int64_t{9'300'000'000}}) {
        tower->applyState(sweeping("Running", hostile));
        advance(0.25f);
        EXPECT_EQ(popupText("sweep-remaining").rfind("2562047:", 0), 0u) << popupText("sweep-remaining");
    }
    tower->applyState(sweeping("Running", 3661));
    EXPECT_EQ(popup()->getLocalZOrder(), 150);
    EXPECT_NE(popupButton("sweep-cancel"), nullptr);
    EXPECT_NE(findNamed(popup(), "sweep-finish-caption"), nullptr);
    EXPECT_TRUE(tower->isScheduled(TrialTowerDialog::kSweepPollKey));
    // No sweep: the popup and its poll go.
    tower->applyState(sweeping("Idle", 0));
    EXPECT_EQ(popup(), nullptr);
    EXPECT_FALSE(tower->isScheduled(TrialTowerDialog::kSweepPollKey));
}

TEST_F(TowerSweep, StartAndPollAgainstTheStandIn)
{
    openReadyToSweep();
    startSweep(3.6);
    EXPECT_EQ(transport->lastPayload("trial-tower.sweep.start")["targetFloor"].GetInt(), 10);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(tower->currentState().sweepStatus, "Running");
    // 10 floors of 30 s, handled 3.6 s late: 3 whole seconds less.
    EXPECT_EQ(popupText("sweep-remaining"), "00:04:57");
    EXPECT_EQ(popupText("sweep-progress"), "Đã quét: tầng 0 / 10");

    // Pressed again while it runs: the popup only, no request.
    tower->removeChildByName(TrialTowerDialog::kSweepPopupName);
    press("trial-tower-sweep");
    EXPECT_NE(popup(), nullptr);
    EXPECT_EQ(transport->count("trial-tower.sweep.start"), 1u);
    // The refresh refuses a running sweep.
    press("trial-tower-refresh");
    harness.step();
    EXPECT_EQ(toastText(), "Hãy hoàn thành hoặc hủy quét trước khi làm mới Tháp Thử Luyện.");

    // The poll every 15 s: the same sweep only moves the countdown.
    server().admin().advanceClock(95000);
    advance(15.1f);
    ASSERT_TRUE(settle());
    EXPECT_EQ(transport->count("trial-tower.sweep.status"), 1u);
    EXPECT_EQ(popupText("sweep-remaining"), "00:03:25");
    EXPECT_EQ(transport->count("trial-tower.state"), 1u) << "nothing changed: no reload";

    // Ended on the server: the next poll sees the status change and reloads the whole state.
    server().admin().advanceClock(300000);
    tower->pollSweep();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(settle());
    EXPECT_EQ(transport->count("trial-tower.state"), 2u);
    EXPECT_EQ(tower->currentState().sweepStatus, "Completed");
    EXPECT_EQ(popupText("sweep-remaining"), "00:00:00");

    // A poll that fails shows nothing.
    server().admin().setGatewayFault("trial-tower.sweep.status", qarn::test::answerFault(200, "{\"state\":{}}"));
    tower->pollSweep();
    ASSERT_TRUE(settle());
    harness.step();
    EXPECT_FALSE(tower->pollInFlight());
    EXPECT_EQ(toastText(), "");
    EXPECT_EQ(tower->currentState().sweepStatus, "Completed");
}

// The lobby makes the tower through its key, adds it and then presents it: what the tower started
// while it was built (the portal, the open sweep's countdown and its poll) keeps running.
TEST_F(TowerSweep, OpenedAsTheLobbyOpensItThePortalTheCountdownAndThePollRun)
{
    openReadyToSweep();
    startSweep();
    ASSERT_NE(popup(), nullptr);
    tower->removeFromParent();
    tower = nullptr;
    const CharacterProfile profile = refreshProfile();
    ASSERT_EQ(profile.trialTower.sweepStatus, "Running");

    auto& registry = qarn::lobby::FeatureDialogRegistry::instance();
    qarn::features::registerChallenges();
    qarn::lobby::FeatureDialog* hosted =
        registry.createDialog(qarn::lobby::feature::kTrialTower, qarn::lobby::FeatureDialogContext{profile});
    for (const char* key :
         {qarn::lobby::feature::kChallenge, qarn::lobby::feature::kTrialTower, qarn::lobby::feature::kTreasureHunt})
        registry.unregister(key);
    ASSERT_NE(hosted, nullptr);
    tower = dynamic_cast<TrialTowerDialog*>(keep(hosted->dialogNode()));
    ASSERT_NE(tower, nullptr);
    scene->addChild(tower, 118);
    int closed = 0;
    qarn::lobby::FeatureDialogOpening opening;
    opening.onClosed = [&closed](const CharacterProfile*) { ++closed; };
    hosted->present(opening);
    ASSERT_EQ(tower->getParent(), scene);
    ASSERT_NE(popup(), nullptr);
    EXPECT_TRUE(tower->isScheduled(TrialTowerDialog::kSweepPollKey));

    // The portal's frames move.
    cocos2d::Node* portal = findNamed(tower->panelNode(), "trial-tower-portal-60008");
    ASSERT_NE(portal, nullptr);
    const auto shownFrame = [portal]() -> const void* {
        for (cocos2d::Node* child : portal->getChildren())
            if (auto* sprite = dynamic_cast<cocos2d::Sprite*>(child))
                return sprite->getSpriteFrame();
        return nullptr;
    };
    std::set<const void*> frames;
    for (int i = 0; i < 60; ++i) {
        harness.step(1.f / 30);
        frames.insert(shownFrame());
    }
    EXPECT_GT(frames.size(), 2u) << "the portal stands still";

    // The countdown follows the interface clock.
    ASSERT_TRUE(settle());
    advance(0.25f);
    const std::string before = popupText("sweep-remaining");
    uiNow += 5;
    advance(0.25f);
    EXPECT_NE(popupText("sweep-remaining"), before) << "the countdown stands still at " << before;

    // The poll asks every 15 s.
    const size_t polls = transport->count("trial-tower.sweep.status");
    advance(15.1f);
    ASSERT_TRUE(settle());
    EXPECT_EQ(transport->count("trial-tower.sweep.status"), polls + 1);

    hosted->dismiss();
    advance(0.5f);
    EXPECT_EQ(closed, 1);
}

TEST_F(TowerSweep, ARefusedStartShowsItsErrorAndNoPopup)
{
    enterWithCharacter();
    ASSERT_NE(openTower(), nullptr);
    ASSERT_TRUE(settle());
    startSweep();
    EXPECT_EQ(popup(), nullptr);
    EXPECT_FALSE(toastText().empty()) << "no floor beaten yet: nothing to sweep";
    EXPECT_FALSE(tower->requestInFlight());
}

TEST_F(TowerSweep, FinishAndCancel)
{
    openReadyToSweep();
    startSweep();
    const std::string firstId = tower->currentState().sweepId;
    // Cancelled at once: no floor done, an empty rewards list.
    press(popupButton("sweep-cancel"));
    ASSERT_TRUE(settle());
    harness.step();
    EXPECT_EQ(transport->lastPayload("trial-tower.sweep.cancel")["sweepId"].GetString(), firstId);
    EXPECT_FALSE(transport->lastPayload("trial-tower.sweep.cancel")["instant"].GetBool());
    EXPECT_EQ(toastText(), "Đã kết thúc quét tháp. Chưa có phần thưởng mới.");
    EXPECT_EQ(popup(), nullptr);
    EXPECT_FALSE(tower->isScheduled(TrialTowerDialog::kSweepPollKey));

    // Finished at once: the rewards stream in, one line each.
    startSweep();
    server().admin().advanceClock(60000);
    press(popupButton("sweep-finish"));
    EXPECT_TRUE(tower->requestInFlight());
    ASSERT_TRUE(settle());
    harness.step();
    EXPECT_TRUE(transport->lastPayload("trial-tower.sweep.finish")["instant"].GetBool());
    EXPECT_EQ(tower->currentState().currentFloor, 10);
    EXPECT_FALSE(tower->currentState().rewards.empty());
    EXPECT_NE(scene->getChildByName(qarn::ui::RewardStream::kNodeName), nullptr);
    EXPECT_EQ(popup(), nullptr);
}

TEST_F(TowerSweep, WhatTheEndShowsForEachAnswer)
{
    openReadyToSweep();
    startSweep();
    const struct {
        const char* name;
        qarn::server::GatewayFault fault;
        const char* toast; // empty: the error's own text
        bool polled;
    } cases[] = {
        {"no rewards array",
         qarn::test::answerFault(200, "{\"state\":{\"currentFloor\":4,\"sweep\":{\"status\":\"Idle\"}}}"),
         "Đã kết thúc quét tháp. Hãy kiểm tra phần thưởng trong kho đồ.", false},
        {"malformed", qarn::test::answerFault(200, "[1]"), "Dữ liệu quét Tháp Thử Luyện không hợp lệ.", true},
        {"server error", qarn::test::refusalFault(409, "TRIAL_TOWER_SWEEP_STALE"), "", true},
    };
    for (const auto& c : cases) {
        tower->applyState(sweeping("Running", 100));
        tower->removeChildByName(qarn::ui::GameNotification::kNodeName);
        const size_t polls = transport->count("trial-tower.sweep.status");
        server().admin().setGatewayFault("trial-tower.sweep.finish", c.fault);
        press(popupButton("sweep-finish"));
        ASSERT_TRUE(settle());
        harness.step();
        if (*c.toast)
            EXPECT_EQ(toastText(), c.toast) << c.name;
        else
            EXPECT_FALSE(toastText().empty()) << c.name;
        EXPECT_EQ(transport->count("trial-tower.sweep.status"), polls + (c.polled ? 1 : 0)) << c.name;
        EXPECT_FALSE(tower->requestInFlight()) << c.name;
        server().admin().clearFaults();
    }
}

} // namespace
} // namespace challengetest
