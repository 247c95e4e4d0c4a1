// The trial tower dialog against the stand-in: the guard's rig path, the opponent slots, the
// refresh's decision, confirmation and answers, the floor battle behind the waiting animation (its
// gate, failsafe and late answers), and the badge and closing callbacks.
#include "TrialTowerFixture.h"

#include <cstdlib>

#include "ContentWithoutAsset.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerKeyboard.h"
#include "ui/AssetUpdateDialog.h"

namespace challengetest {
namespace {

using qarn::challenge::TrialTowerDialog;
using qarn::network::TrialTowerMob;
using qarn::network::TrialTowerState;

// Handed to the child run at the end of the file. The child case tests only that the variable is
// set, not its value, and skips itself in an ordinary run.
constexpr const char* kTowerOmittedVariable = "QARN_TOWER_OMITTED_ASSET";

// The table fixes how a mob's two texts become a rig source. Backslashes turn into slashes and a
// leading slash is added. The file name before ".pet.bin" becomes the rig name and wins over the
// mob's own, so "52129" beats "other". With an empty path the path is built from the rig name, and
// with both empty the result stays empty.
TEST(TowerRigSource, PathAndRigNameOfAMob)
{
    const struct {
        const char* assetPath;
        const char* rigName;
        const char* path;
        const char* rig;
    } cases[] = {
        {"pets\\x.pet.bin", "", "/pets/x.pet.bin", "x"},
        {"", "11102", "/assets/pets/11102.pet.bin", "11102"},
        {"/assets/pets/52129.pet.bin", "other", "/assets/pets/52129.pet.bin", "52129"},
        // Not a pet rig file: the mob's own rig name is used with the path.
        {"/sounds/a.mp3", "boss", "/sounds/a.mp3", "boss"},
        {"/assets/pets/.pet.bin", "boss", "/assets/pets/.pet.bin", "boss"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        TrialTowerMob mob;
        mob.assetPath = c.assetPath;
        mob.rigName = c.rigName;
        const qarn::challenge::TowerRigSource source = qarn::challenge::towerRigSource(mob);
        // The cases carry no name, so a failure prints both inputs instead, joined by a bar.
        EXPECT_EQ(source.path, c.path) << c.assetPath << "|" << c.rigName;
        EXPECT_EQ(source.rigName, c.rig) << c.assetPath << "|" << c.rigName;
    }
}

// Adds to the shared fixture what these tests need for states made by hand: applying one through
// applyState puts the dialog in a given situation without the server taking part.
class TowerDialog : public TowerFixture {
protected:
    // Floor 6 and run 3 are fixed, so two states built here differ only in the arguments. The test
    // of the outlived confirmation relies on this: stateWith(0, 30) and stateWith(0, 60) differ in
    // the price alone.
    static TrialTowerState stateWith(int32_t free, int32_t price, const std::string& sweep = "Idle")
    {
        TrialTowerState s;
        s.currentFloor = 6;
        s.runId = 3;
        s.freeRefreshesRemaining = free;
        s.nextRefreshPrice = price;
        s.sweepStatus = sweep;
        return s;
    }
    // Looks among the tower's direct children only. Null means that no confirmation is open, which
    // several tests check for.
    AssetUpdateDialog* confirmation() const
    {
        return dynamic_cast<AssetUpdateDialog*>(tower->getChildByName(TrialTowerDialog::kRefreshConfirmName));
    }
    // Accepts the open confirmation as its action button would.
    void accept()
    {
        // A fatal assertion leaves only this helper, before the null pointer would be used. The
        // calling test is marked as failed but runs on.
        ASSERT_NE(confirmation(), nullptr);
        confirmation()->onAction(nullptr);
    }
    // Makes n mobs alike but for the level, which counts up from 3: mobs(7) has levels 3 to 9, and
    // mobs(0) is an empty list. The asset path and rig name are left for the caller to set.
    std::vector<qarn::network::TrialTowerMob> mobs(int n) const
    {
        std::vector<TrialTowerMob> out;
        for (int i = 0; i < n; ++i) {
            TrialTowerMob mob;
            mob.mobTemplateId = mob.petTemplateId = 11102;
            mob.iconPath = "/assets/icons/110001.bin";
            mob.level = 3 + i;
            out.push_back(mob);
        }
        return out;
    }
};

TEST_F(TowerDialog, OpponentSlotsAndTheGuardsRig)
{
    ASSERT_NE(openSignedIn(), nullptr);
    // The stand-in's next floor: its guard stands beside its cards.
    ASSERT_FALSE(tower->currentState().mobs.empty());
    EXPECT_NE(tower->opponentNode()->getChildByName("trial-tower-rig"), nullptr)
        << tower->currentState().mobs.front().assetPath;
    EXPECT_NE(tower->opponentNode()->getChildByName("trial-tower-opponent-0"), nullptr);

    // The expected cards are the number of mobs, capped at the five slots. The rig is expected
    // apart from the cards: two mobs whose path leads outside the pet tree still get their two
    // cards, but no rig beside them.
    const struct {
        const char* name;
        int mobs;
        const char* assetPath;
        int cards;
        bool rig;
    } cases[] = {
        {"no mobs", 0, "", 0, false},
        {"seven mobs", 7, "/assets/pets/beiling.pet.bin", 5, true},
        {"rig name only", 1, "", 1, true},
        {"outside the pet tree", 2, "/imgs/none.pet.bin", 2, false},
        {"empty path and rig", 1, "", 1, false},
    };
    for (const auto& c : cases) {
        TrialTowerState s;
        s.mobs = mobs(c.mobs);
        for (auto& mob : s.mobs)
            mob.assetPath = c.assetPath;
        // Only this case names a rig. With its empty path the source becomes
        // "/assets/pets/beiling.pet.bin", so a rig appears. The last case has the same single mob
        // without the name and must show none.
        if (std::string(c.name) == "rig name only")
            s.mobs.front().rigName = "beiling";
        // The same dialog takes all the states in turn, so every case also checks that the cards,
        // empty slots and rig of the one before are gone.
        tower->applyState(s);
        int cards = 0;
        int empty = 0;
        // Each slot should hold either a card or an empty marker. Counting both finds a slot that
        // has neither or both: one mob must give 1 card and 4 markers, seven mobs 5 cards and no
        // marker.
        for (int i = 0; i < 5; ++i) {
            cards += tower->opponentNode()->getChildByName("trial-tower-opponent-" + std::to_string(i)) ? 1 : 0;
            empty += tower->opponentNode()->getChildByName("trial-tower-empty-slot-" + std::to_string(i)) ? 1 : 0;
        }
        EXPECT_EQ(cards, c.cards) << c.name;
        EXPECT_EQ(empty, 5 - c.cards) << c.name;
        EXPECT_EQ(tower->opponentNode()->getChildByName("trial-tower-rig") != nullptr, c.rig) << c.name;
        // Index 5 would be a sixth card, which the loop above does not look at. The case with
        // seven mobs is the one that could produce it.
        EXPECT_EQ(countNamed(tower->opponentNode(), "trial-tower-opponent-5"), 0) << c.name;
    }
}

namespace {

// Counts the back key releases that reach the scene below the tower.
cocos2d::EventListenerKeyboard* listenBelowTheTower(cocos2d::Node* scene, int* releases)
{
    auto* keys = cocos2d::EventListenerKeyboard::create();
    // The listener keeps a pointer to the caller's counter, so the counter must live until the
    // listener is removed.
    keys->onKeyReleased = [releases](cocos2d::EventKeyboard::KeyCode code, cocos2d::Event*) {
        if (code == cocos2d::EventKeyboard::KeyCode::KEY_BACK)
            ++*releases;
    };
    // With scene graph priority, nodes drawn on top are asked before the scene beneath them. The
    // scene's listener therefore hears a key only if the dialogs above it did not stop the event.
    scene->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
    return keys;
}

} // namespace

TEST_F(TowerDialog, TheBackKeyClosesTheTowerAndGoesNoFurther)
{
    ASSERT_NE(openTower(), nullptr);
    int releases = 0;
    cocos2d::EventListenerKeyboard* below = listenBelowTheTower(scene, &releases);
    harness.keyTap(cocos2d::EventKeyboard::KeyCode::KEY_BACK);
    EXPECT_TRUE(tower->isClosing());
    EXPECT_EQ(releases, 0) << "what lies below closed with the tower";
    // The listener writes to a local counter, so it has to go before the test returns.
    scene->getEventDispatcher()->removeEventListener(below);
}

// Goes through the outcomes of refreshTower with states applied by hand. A running sweep comes
// first, even with a free refresh left. A free refresh then comes before a known price, and a
// price of 0 with nothing free means that no refresh can be had.
TEST_F(TowerDialog, TheRefreshDecides)
{
    ASSERT_NE(openTower(), nullptr);
    int releases = 0;
    cocos2d::EventListenerKeyboard* below = listenBelowTheTower(scene, &releases);
    const struct {
        const char* name;
        TrialTowerState state;
        const char* toast;
        const char* message;
        bool enabled;
    } cases[] = {
        {"sweep running", stateWith(1, 0, "Running"), "Hãy hoàn thành hoặc hủy quét trước khi làm mới Tháp Thử Luyện.",
         nullptr, true},
        {"free left, a price known", stateWith(1, 50), nullptr, "Dùng 1 lượt làm mới miễn phí để trở về tầng 1?", true},
        {"paid", stateWith(0, 30), nullptr, "Dùng 30 kim cương để làm mới Tháp Thử Luyện về tầng 1?", true},
        {"paid without a price", stateWith(0, 0), "Đã hết lượt mua làm mới hôm nay.", nullptr, false},
    };
    for (const auto& c : cases) {
        // Takes away the toast of the case before, so that the text read below can only come from
        // this one.
        tower->removeChildByName(qarn::ui::GameNotification::kNodeName);
        tower->applyState(c.state);
        EXPECT_EQ(tower->refreshItem()->isEnabled(), c.enabled) << c.name;
        // The price is hidden as long as a free refresh remains, even when a price is known, as in
        // the state with 1 free and a price of 50.
        EXPECT_EQ(findNamed(tower, "trial-tower-refresh-price")->isVisible(), c.state.freeRefreshesRemaining <= 0)
            << c.name;
        // Called directly rather than through the button, because the last case expects its toast
        // although the button is disabled.
        tower->refreshTower();
        harness.step();
        if (c.toast) {
            EXPECT_EQ(toastText(), c.toast) << c.name;
            EXPECT_EQ(confirmation(), nullptr) << c.name;
            continue;
        }
        ASSERT_NE(confirmation(), nullptr) << c.name;
        EXPECT_EQ(confirmation()->getLocalZOrder(), 2500);
        EXPECT_EQ(labelText(confirmation()->messageLabel()), c.message) << c.name;
        // A second call while the confirmation is open must neither replace it with a pile of two
        // nor close it.
        tower->refreshTower();
        EXPECT_EQ(countNamed(tower, TrialTowerDialog::kRefreshConfirmName), 1) << "one confirmation at a time";
        // The back key takes the confirmation away and leaves the tower open.
        harness.keyTap(cocos2d::EventKeyboard::KeyCode::KEY_BACK);
        EXPECT_EQ(confirmation(), nullptr) << c.name;
        EXPECT_FALSE(tower->isClosing());
        // The counter is not reset between cases, so it must still be zero after each back key.
        EXPECT_EQ(releases, 0) << c.name << ": the key went on below the tower";
    }
    scene->getEventDispatcher()->removeEventListener(below);
    // Opening a confirmation and leaving it with the back key must not send anything; only
    // accepting it may.
    EXPECT_EQ(transport->count("trial-tower.refresh"), 0u);
}

TEST_F(TowerDialog, AConfirmedRefreshGoesBackToTheFirstFloor)
{
    ASSERT_NE(openSignedIn(), nullptr);
    // The progress changes on the server's side, so the dialog has to load its state again before
    // it can show floor 6.
    setProgress(7, 6);
    tower->loadState();
    ASSERT_TRUE(settle());
    ASSERT_EQ(tower->currentState().currentFloor, 6);
    tower->refreshTower();
    accept();
    // Checked before settle, while the answer is still outstanding. Afterwards the button is
    // enabled again and this stage could no longer be seen.
    EXPECT_TRUE(tower->requestInFlight());
    EXPECT_FALSE(tower->refreshItem()->isEnabled()) << "disabled while the request is in flight";
    ASSERT_TRUE(settle());
    // This refresh is still a free one, so the request must not agree to a purchase.
    EXPECT_FALSE(transport->lastPayload("trial-tower.refresh")["purchaseIfNeeded"].GetBool());
    EXPECT_EQ(toastText(), "Đã làm mới Tháp Thử Luyện về tầng 1.");
    EXPECT_EQ(tower->currentState().currentFloor, 0);
    // A refresh starts a new run, so the run number goes from 1 to 2 while the floor falls back to
    // 0.
    EXPECT_EQ(tower->currentState().runId, 2);
    EXPECT_EQ(labelText(tower->floorText()), "Tầng thứ 0");
    EXPECT_TRUE(tower->refreshItem()->isEnabled()) << "the next, bought refresh has a price";
}

// The confirmation stands for the terms under which it was opened. Each case changes one of them
// while it is open: the run from 3 to 4, the price from 30 to 60, or the free refreshes from 1 to
// 0. Accepting must then ask the player to confirm again rather than spend on terms not shown.
TEST_F(TowerDialog, AConfirmationOutlivedByANewStateSendsNothing)
{
    ASSERT_NE(openSignedIn(), nullptr);
    const struct {
        const char* name;
        TrialTowerState opened;
        TrialTowerState changed;
    } cases[] = {
        {"new run", stateWith(0, 30), [] {
             TrialTowerState s = stateWith(0, 30);
             s.runId = 4;
             return s;
         }()},
        {"new price", stateWith(0, 30), stateWith(0, 60)},
        {"free turned paid", stateWith(1, 30), stateWith(0, 30)},
    };
    for (const auto& c : cases) {
        tower->applyState(c.opened);
        tower->refreshTower();
        // The new state arrives while the confirmation is open and must leave it standing, since
        // accept needs it.
        tower->applyState(c.changed);
        accept();
        harness.step();
        EXPECT_EQ(toastText(), "Lượt hoặc giá làm mới đã thay đổi. Vui lòng xác nhận lại.") << c.name;
        EXPECT_FALSE(tower->requestInFlight()) << c.name;
        tower->removeChildByName(qarn::ui::GameNotification::kNodeName);
    }
    EXPECT_EQ(transport->count("trial-tower.refresh"), 0u);
}

TEST_F(TowerDialog, ARefusedRefreshShowsTheErrorAndFreesTheButton)
{
    ASSERT_NE(openSignedIn(), nullptr);
    // A sweep the client has not heard of yet.
    onServer([](auto& tx, int64_t character) {
        // The row goes straight into the server's tables, so the dialog's own state still shows no
        // sweep. The refresh thus passes the client's check, and it is the server that refuses it.
        tx.exec("INSERT INTO trial_tower_sweeps (character_id, sweep_id, start_floor, target_floor, started_at)"
                " VALUES (?1, 'hidden', 1, 1, 0)",
                character);
    });
    tower->refreshTower();
    accept();
    ASSERT_TRUE(settle());
    harness.step();
    EXPECT_FALSE(toastText().empty());
    // The wording of the refusal is left open; it must only be something other than the success
    // text.
    EXPECT_NE(toastText(), "Đã làm mới Tháp Thử Luyện về tầng 1.");
    EXPECT_EQ(tower->currentState().runId, 1);
    EXPECT_FALSE(tower->requestInFlight());
    EXPECT_TRUE(tower->refreshItem()->isEnabled());
}

// The answer of a battle request shows once both it and the waiting animation are done.
TEST_F(TowerDialog, TheBattleAnswerWaitsForTheAnimation)
{
    ASSERT_NE(openSignedIn(), nullptr);
    // No battle team: the refusal comes at once, before the animation has played.
    dropTeam();
    tower->challenge();
    ASSERT_NE(waiting(), nullptr);
    EXPECT_EQ(waiting()->getLocalZOrder(), 2000);
    EXPECT_NE(findNamed(waiting(), "trial-tower-action-animation-5801"), nullptr);
    EXPECT_TRUE(tower->requestInFlight());
    harness.step();
    EXPECT_EQ(toastText(), "") << "the answer waits for the animation";
    // The limit of 5.5 seconds also leaves time for the failsafe, which the next test places
    // between 4.8 and 5.2 seconds.
    EXPECT_TRUE(stepUntil([&] { return waiting() == nullptr; }, 5.5f));
    EXPECT_EQ(toastText(), "Chưa trang bị T.linh chiến đấu. Vào Bố Trận để trang bị.");
    EXPECT_FALSE(tower->requestInFlight());
    EXPECT_FALSE(tower->holdsGate());

    // With a team the request goes out; its refusal held past the animation shows as it arrives.
    giveTeam();
    tower->removeChildByName(qarn::ui::GameNotification::kNodeName);
    qarn::server::GatewayFault refusedLater = qarn::test::refusalFault(409, "REQUEST_CONFLICT");
    // The server keeps the refusal back until releaseHeld. This turns the order of the first half
    // around: the animation ends first and the answer comes later.
    refusedLater.hold = true;
    server().admin().setGatewayFault("trial-tower.battle.start", refusedLater);
    uiNow += 1;
    tower->challenge();
    ASSERT_TRUE(held("trial-tower.battle.start"));
    uiNow += 1;
    // Both this second challenge and the sweep press happen while the first request is held, and
    // neither may send anything.
    tower->challenge();
    press("trial-tower-sweep");
    // Six seconds is longer than the failsafe takes to clear the overlay when an answer is ready.
    // Without an answer the overlay has to stay.
    advance(6.f);
    EXPECT_NE(waiting(), nullptr) << "dimmed until the answer";
    EXPECT_EQ(transport->count("trial-tower.battle.start"), 1u) << "one request at a time";
    EXPECT_EQ(transport->count("trial-tower.sweep.start"), 0u);
    // Floor 1 is the one above the floor reached (0).
    EXPECT_EQ(transport->lastPayload("trial-tower.battle.start")["floor"].GetInt(), 1);
    server().admin().releaseHeld("trial-tower.battle.start");
    ASSERT_TRUE(pump([&] { return waiting() == nullptr; }));
    EXPECT_FALSE(toastText().empty());
    EXPECT_FALSE(tower->requestInFlight());
}

TEST_F(TowerDialog, TheFailsafeReleasesAStalledAnimation)
{
    ASSERT_NE(openSignedIn(), nullptr);
    dropTeam();
    tower->challenge();
    cocos2d::Node* player = findNamed(waiting(), "trial-tower-action-animation-5801");
    ASSERT_NE(player, nullptr);
    // A paused node gets no more updates or actions, so the animation cannot report its end and
    // only the failsafe can let the answer through.
    player->pause(); // never completes
    advance(4.8f);
    EXPECT_NE(waiting(), nullptr);
    EXPECT_EQ(toastText(), "");
    // Together with the 4.8 seconds above this makes 5.2, so the failsafe must fire between the
    // two checks.
    advance(0.4f);
    EXPECT_EQ(waiting(), nullptr);
    EXPECT_EQ(toastText(), "Chưa trang bị T.linh chiến đấu. Vào Bố Trận để trang bị.");
}

TEST_F(TowerDialog, AtTheTopFloorTheChallengeAsksForItAgain)
{
    ASSERT_NE(openSignedIn(), nullptr);
    giveTeam();
    TrialTowerState top;
    // The challenge normally asks for the floor after the one reached, so 0 leads to 1. Here the
    // floor reached equals the highest, and the request must stay at 170 instead of asking for
    // 171.
    top.currentFloor = 170;
    top.maxFloor = 170;
    tower->applyState(top);
    server().admin().setGatewayFault("trial-tower.battle.start", qarn::test::refusalFault(409, "REQUEST_CONFLICT"));
    tower->challenge();
    ASSERT_TRUE(settle());
    EXPECT_EQ(transport->lastPayload("trial-tower.battle.start")["floor"].GetInt(), 170);
}

TEST_F(TowerDialog, AnAnswerAfterTheCloseChangesNothing)
{
    ASSERT_NE(openSignedIn(), nullptr);
    giveTeam();
    int closed = 0;
    tower->setClosedCallback([&] { ++closed; });
    hold("trial-tower.battle.start");
    // Remembered to show at the end that the late answer did not switch to a battle scene.
    cocos2d::Scene* running = cocos2d::Director::getInstance()->getRunningScene();
    tower->challenge();
    ASSERT_TRUE(held("trial-tower.battle.start"));
    tower->dismiss({});
    // The second dismiss must have no effect of its own: the closed callback is counted below and
    // may run only once.
    tower->dismiss({});
    EXPECT_EQ(waiting(), nullptr) << "the close takes the overlay away";
    server().admin().releaseHeld("trial-tower.battle.start");
    ASSERT_TRUE(settle());
    advance(0.5f);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(tower->getParent(), nullptr);
    EXPECT_EQ(cocos2d::Director::getInstance()->getRunningScene(), running) << "no battle entered";
    EXPECT_EQ(toastText(), "");
}

TEST_F(TowerDialog, TheBadgeFollowsEveryStateButNotTheFirst)
{
    enterWithCharacter();
    CharacterProfile committed = api().session().profile;
    // A count of 2 is put into the session before the tower opens, so the first layout has a badge
    // to show. The server's answer then brings 0, which hides the badge and is the first value the
    // callback hears.
    committed.trialTower.mysteryCount = 2;
    api().commitCharacterProfile(committed);
    ASSERT_NE(openTower(), nullptr);
    EXPECT_TRUE(badges.empty()) << "the layout's state is the opener's already";
    EXPECT_TRUE(tower->mysteryBadgeNode()->isVisible());
    ASSERT_TRUE(settle());
    ASSERT_EQ(badges.size(), 1u);
    EXPECT_EQ(badges.back(), 0);
    EXPECT_FALSE(tower->mysteryBadgeNode()->isVisible());
}

TEST_F(TowerDialog, WithoutTheWaitingAnimationTheAnswerShowsAtOnce)
{
    if (!std::getenv(kTowerOmittedVariable))
        GTEST_SKIP() << "run by TowerWithoutAnimation";
    ASSERT_NE(openSignedIn(), nullptr);
    dropTeam();
    tower->challenge();
    // There is no animation to wait for, so the refusal shows within the call itself, without a
    // step of the harness.
    EXPECT_EQ(waiting(), nullptr);
    EXPECT_EQ(toastText(), "Chưa trang bị T.linh chiến đấu. Vào Bố Trận để trang bị.");
    // A request in flight keeps the dim, without the animation, until its answer.
    giveTeam();
    qarn::server::GatewayFault refused = qarn::test::refusalFault(409, "REQUEST_CONFLICT");
    refused.hold = true;
    server().admin().setGatewayFault("trial-tower.battle.start", refused);
    uiNow += 1;
    tower->challenge();
    ASSERT_TRUE(held("trial-tower.battle.start"));
    ASSERT_NE(waiting(), nullptr);
    EXPECT_EQ(findNamed(waiting(), "trial-tower-action-animation-5801"), nullptr);
    server().admin().releaseHeld("trial-tower.battle.start");
    ASSERT_TRUE(pump([&] { return waiting() == nullptr; }));
    EXPECT_FALSE(tower->requestInFlight());
}

// Runs the case above in a child process with the animation left out of the content. The variable
// tells the child that it is the one meant to run the case.
TEST(TowerWithoutAnimation, TheAnswerIsNotHeldBack)
{
    qarn::test::expectCasePassesWithout("ani/5801", "TowerDialog.WithoutTheWaitingAnimationTheAnswerShowsAtOnce",
                                        kTowerOmittedVariable);
}

} // namespace
} // namespace challengetest
