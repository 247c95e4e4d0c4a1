// The stage dialog's attack, sweeps and attempt purchase against the stand-in: what is sent, the
// waiting gate, the reward grid, the server's refusals and malformed replies.
#include "AdventureFixture.h"

#include "animation/BinAnimationPlayer.h"
#include "battle/BattleLoadingScene.h"
#include "features/adventure/StageChallengeDialog.h"
#include "features/adventure/SweepRewardDialog.h"
#include "ui/AssetUpdateDialog.h"
#include "ui/UIScrollView.h"

#include <functional>
#include <optional>

namespace adventuretest {
namespace {

using qarn::adventure::StageChallengeDialog;

// The three ids belong together: the mode must be one of the stage's modes and the stage one of
// the map's, because openCleared looks the stage up in the loaded map.
constexpr int32_t kStageMap = 101;
constexpr int32_t kStage = 10101;
constexpr int32_t kEasy = 101011;

// Each test opens a dialog on a stage cleared on the server, calls an action as a button would,
// and runs it to its end with finishWaiting. It then compares what the transport recorded with
// what the dialog shows.
class StageActions : public AdventureTest {
protected:
    // A character that cleared the easy mode of the first stage with three stars, and its dialog.
    StageChallengeDialog* openCleared()
    {
        enterWithCharacter();
        // The clear has to reach the server before the map is loaded, because the dialog works
        // from the stage copied out of that map. Loaded earlier, the copy would still say the mode
        // is not cleared and a sweep would be refused without a request.
        clearMode(kStageMap, kStage, kEasy, 3);
        refreshProfile();
        const auto map = loadMap(kStageMap);
        StageChallengeDialog* dialog =
            StageChallengeDialog::create(stageOf(map, kStage), kStageMap, map.mapName, client().session().profile);
        // A failed create is passed on as null, so each caller asserts the result before using it.
        if (dialog) {
            scene->addChild(dialog, 1050);
            // The callback captures the test object and writes into its list, which lets a test
            // check both how often the dialog closed and whether it reported a change.
            dialog->present([this](bool changed) { closes.push_back(changed); });
        }
        return dialog;
    }
    // Delivers the replies and plays the waiting animation until the dialog's request has ended
    // (at most past the failsafe), then delivers what that started.
    void finishWaiting(StageChallengeDialog* dialog)
    {
        // Steps of a sixtieth of a second run to half a second past the failsafe, so even an
        // animation that never ends cannot hold the loop longer. An action refused before it
        // starts leaves both flags clear and ends the loop on its first pass.
        for (float t = 0; t < StageChallengeDialog::kFailsafeSeconds + 0.5f; t += 1.f / 60) {
            // A failed assertion here leaves only this helper, not the test that called it.
            ASSERT_TRUE(settle());
            // Attacks and sweeps raise one flag and attempt purchases the other, so both must be
            // down before the wait counts as over.
            if (!dialog->actionInFlight() && !dialog->purchaseInFlight())
                break;
            harness.step(1.f / 60);
        }
        // The end of a request can start another one, such as the map reload after a sweep. This
        // round delivers its reply, and the step of zero length runs a frame without moving the
        // clock.
        ASSERT_TRUE(settle());
        harness.step(0.0f);
    }
    // Looks only at direct children of the overlay and returns null both when there is no overlay
    // and when it holds no player.
    static qarn::animation::BinAnimationPlayer* waitingPlayer(StageChallengeDialog* dialog)
    {
        if (!dialog->waitingOverlay())
            return nullptr;
        for (cocos2d::Node* child : dialog->waitingOverlay()->getChildren())
            if (auto* player = dynamic_cast<qarn::animation::BinAnimationPlayer*>(child))
                return player;
        return nullptr;
    }
    std::vector<bool> closes;
};

TEST_F(StageActions, SweepOnceShowsTheServersRewardsInTheGrid)
{
    StageChallengeDialog* dialog = openCleared();
    ASSERT_NE(dialog, nullptr);
    // Read before the sweep, because the reload afterwards replaces the dialog's stage.
    const int32_t attemptsBefore = dialog->currentStage().dailyAttemptsRemaining;
    dialog->handleSweep(1, 1);
    EXPECT_TRUE(dialog->actionInFlight());
    // Closing and attacking are both tried while the sweep is out. Neither may be queued for
    // later: the battle count stays at zero, and the list of closes ends with the single entry of
    // the last dismiss.
    dialog->dismiss(true);
    EXPECT_TRUE(dialog->isVisible()) << "no closing during a sweep";
    dialog->handleAttack(1);
    finishWaiting(dialog);
    EXPECT_EQ(transport->count("adventure.stage.sweep"), 1u);
    EXPECT_EQ(transport->count("adventure.battle.start"), 0u) << "an attack during a sweep is ignored";
    const auto payload = transport->lastPayload("adventure.stage.sweep");
    EXPECT_EQ(payload["mapId"].GetInt(), kStageMap);
    EXPECT_EQ(payload["stageId"].GetInt(), kStage);
    // The caller names tier 1, and the dialog must translate it into the mode id of the easy mode.
    EXPECT_EQ(payload["stageModeId"].GetInt(), kEasy);
    EXPECT_EQ(payload["count"].GetInt(), 1);
    EXPECT_FALSE(dialog->actionInFlight());
    EXPECT_EQ(dialog->waitingOverlay(), nullptr);
    ASSERT_NE(dialog->rewardDialog(), nullptr);
    EXPECT_EQ(dialog->rewardDialog()->getLocalZOrder(), 3000);
    // The stand-in grants the easy mode's coin and experience.
    cocos2d::Node* inner = dialog->rewardDialog()->strip()->getInnerContainer();
    EXPECT_NE(inner->getChildByName("reward-slot-1"), nullptr);
    EXPECT_EQ(dialog->currentStage().dailyAttemptsRemaining, attemptsBefore - 1) << "the map was reloaded";
    dialog->rewardDialog()->dismiss(true);
    // No frame runs between the dismiss and this check, so the dialog has to forget its reward
    // grid at once.
    EXPECT_EQ(dialog->rewardDialog(), nullptr);
    dialog->dismiss(true);
    EXPECT_EQ(closes, std::vector<bool>({true}));
}

TEST_F(StageActions, TheAnswerWaitsForTheAnimationAndTheFailsafe)
{
    // The sweep ends only when the answer has arrived and the animation is over, or when the
    // failsafe fires. Pausing the player removes the second condition, which leaves the failsafe
    // as the only way out.
    StageChallengeDialog* dialog = openCleared();
    ASSERT_NE(dialog, nullptr);
    dialog->handleSweep(1, 1);
    qarn::animation::BinAnimationPlayer* player = waitingPlayer(dialog);
    ASSERT_NE(player, nullptr) << "the waiting animation plays";
    player->setPaused(true); // an animation that never ends
    // The reply is delivered here, so from now on only the animation holds the sweep open.
    ASSERT_TRUE(settle());
    harness.step(0.0f);
    EXPECT_TRUE(dialog->actionInFlight()) << "the answer waits for the animation";
    EXPECT_EQ(dialog->rewardDialog(), nullptr);
    // The wait is checked on both sides of its limit: 4.8 s is still below 5 s, and another 0.3 s
    // makes 5.1 s.
    advance(4.8f);
    EXPECT_TRUE(dialog->actionInFlight());
    advance(0.3f);
    EXPECT_FALSE(dialog->actionInFlight()) << "the failsafe ends the wait after 5 s";
    EXPECT_NE(dialog->rewardDialog(), nullptr);
}

TEST_F(StageActions, ARefreshDuringASweepIsAppliedBeforeTheGridOpens)
{
    StageChallengeDialog* dialog = openCleared();
    ASSERT_NE(dialog, nullptr);
    dialog->handleSweep(1, 1);
    // A changed copy of the stage stands for a map refresh that arrives while the sweep is out.
    // The new name makes it visible whether the dialog was redrawn too early.
    auto stage = dialog->currentStage();
    stage.stageName = "Đã đổi";
    dialog->setStage(stage, kStageMap, "Rừng", dialog->currentProfile());
    // The refresh is kept aside and applied when the sweep ends. Order matters there: applying it
    // rebuilds the dialog's contents, so the reward grid may open only after that, or the rebuild
    // would take it away.
    EXPECT_TRUE(dialog->pendingRefresh());
    EXPECT_EQ(labelNamed(dialog, "stage-title"), "Ải 1-1") << "nothing changes during the sweep";
    finishWaiting(dialog);
    EXPECT_FALSE(dialog->pendingRefresh());
    EXPECT_NE(dialog->rewardDialog(), nullptr) << "the rebuild did not drop the new grid";
}

TEST_F(StageActions, SweepRefusalsAndMalformedReplies)
{
    // A case without a fault is refused by the dialog itself and sends nothing. An empty toast
    // means that the text is not fixed, only that some text must appear.
    struct Case {
        const char* what;
        int tier;
        int count;
        std::optional<qarn::server::GatewayFault> fault;
        bool sent;
        std::string toast;
    };
    // The status reports success, but the body breaks off inside a JSON literal, so the failure
    // comes from parsing and not from the status code.
    qarn::server::GatewayFault malformed = fault(200, "");
    malformed.body = std::string("{\"success\": tru");
    const Case cases[] = {
        {"a mode not cleared", 2, 1, std::nullopt, false, "Cần vượt độ khó này trước khi quét ải."},
        {"a refusal with its text", 1, 1, fault(409, "ADVENTURE_DAILY_ATTEMPTS_EXHAUSTED"), true, ""},
        {"a malformed reply", 1, 1, malformed, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageChallengeDialog* dialog = openCleared();
        ASSERT_NE(dialog, nullptr);
        if (c.fault)
            server().admin().setGatewayFault("adventure.stage.sweep", *c.fault);
        // The transport keeps counting across the cases, so each one compares against its own
        // starting value.
        const size_t before = transport->count("adventure.stage.sweep");
        dialog->handleSweep(c.tier, c.count);
        finishWaiting(dialog);
        EXPECT_EQ(transport->count("adventure.stage.sweep") - before, c.sent ? 1u : 0u);
        EXPECT_FALSE(dialog->actionInFlight());
        EXPECT_EQ(dialog->rewardDialog(), nullptr);
        if (!c.toast.empty()) {
            EXPECT_EQ(toastText(), c.toast);
        } else {
            EXPECT_FALSE(toastText().empty());
        }
        // The old dialog and its fault must go before the next round, which opens another dialog
        // in the same scene.
        dialog->removeFromParent();
        server().admin().clearFaults();
    }
}

// A failure the server answers: the toast of its text, with the kind, time and place of its kind.
TEST_F(StageActions, EachAnsweredFailureSaysSoInItsToast)
{
    // The place and duration of a toast depend on the kind of action: attack and sweep use 2.5 s
    // and an offset of -20, the purchase 2.6 s and no offset.
    struct Case {
        const char* what;
        const char* address;
        std::function<void(StageChallengeDialog*)> act;
        float seconds;
        float yOffset;
    };
    const Case cases[] = {
        {"a refused attack", "adventure.battle.start", [](StageChallengeDialog* d) { d->handleAttack(1); }, 2.5f,
         -20.f},
        {"a refused sweep", "adventure.stage.sweep", [](StageChallengeDialog* d) { d->handleSweep(1, 1); }, 2.5f,
         -20.f},
        {"a refused attempt purchase", "adventure.attempts.purchase",
         [](StageChallengeDialog* d) {
             // A purchase takes two steps, opening the confirmation and accepting it. If no
             // confirmation appears, nothing is sent and the request count below reports it.
             d->showAttemptPurchase();
             if (auto* confirm = dynamic_cast<::AssetUpdateDialog*>(d->getChildByName("attempt-purchase-confirm")))
                 confirm->onAction(nullptr);
         },
         2.6f, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageChallengeDialog* dialog = openCleared();
        ASSERT_NE(dialog, nullptr);
        server().admin().setGatewayFault(c.address, fault(409, "ADVENTURE_STAGE_LOCKED"));
        // Clearing first makes sure that the toast read later was raised by this action and not by
        // an earlier one.
        clearToast();
        const size_t before = transport->count(c.address);
        c.act(dialog);
        finishWaiting(dialog);
        EXPECT_EQ(transport->count(c.address) - before, 1u);
        const qarn::test::ShownToast toast = shownToast();
        EXPECT_FALSE(toast.text.empty());
        // The shown text is compared with itself, so this line fixes only the kind, the duration
        // and the offset. The text has its own check above, for not being empty.
        EXPECT_EQ(toast, (qarn::test::ShownToast{toast.text, 0, c.seconds, c.yOffset}));
        dialog->removeFromParent();
        server().admin().clearFaults();
        clearToast();
    }
}

TEST_F(StageActions, SweepAboveTheCharactersLimitIsRefused)
{
    StageChallengeDialog* dialog = openCleared();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(client().session().profile.adventureSweepLimit, 1);
    // Three sweeps are asked for with a limit of one. The dialog does not hold the request back,
    // so one goes out and the refusal comes with its answer.
    dialog->handleSweep(1, 3);
    finishWaiting(dialog);
    EXPECT_EQ(transport->count("adventure.stage.sweep"), 1u);
    EXPECT_EQ(dialog->rewardDialog(), nullptr);
    EXPECT_FALSE(toastText().empty());
}

TEST_F(StageActions, AResyncedSweepTakesTheSessionsProfile)
{
    StageChallengeDialog* dialog = openCleared();
    ASSERT_NE(dialog, nullptr);
    // This refusal differs from the others in its code: no rewards are shown and a toast appears,
    // yet the dialog must report a change when it closes so that its owner knows the old data is
    // stale.
    server().admin().setGatewayFault("adventure.stage.sweep", fault(409, "MUTATION_EXPIRED_RESYNCED"));
    dialog->handleSweep(1, 1);
    finishWaiting(dialog);
    EXPECT_EQ(dialog->rewardDialog(), nullptr);
    EXPECT_FALSE(toastText().empty());
    dialog->dismiss(true);
    EXPECT_EQ(closes, std::vector<bool>({true})) << "the resync counts as a change";
}

TEST_F(StageActions, AttackStartsTheBattleOnce)
{
    StageChallengeDialog* dialog = openCleared();
    ASSERT_NE(dialog, nullptr);
    dialog->handleAttack(1);
    // The second call comes before any reply is delivered, so the flag raised by the first one is
    // what stops it.
    dialog->handleAttack(1);
    finishWaiting(dialog);
    EXPECT_EQ(transport->count("adventure.battle.start"), 1u) << "two taps, one request";
    const auto payload = transport->lastPayload("adventure.battle.start");
    EXPECT_EQ(payload["stageModeId"].GetInt(), kEasy);
    // The id is built from the mode and the account alone, with no time or counter in it, so a
    // repeated attack on the same mode by the same account carries the same id.
    EXPECT_EQ(std::string(payload["clientRequestId"].GetString()),
              "stage-" + std::to_string(kEasy) + "-" + std::to_string(client().session().accountId));
    EXPECT_FALSE(dialog->actionInFlight());
    EXPECT_NE(cocos2d::Director::getInstance()->getRunningScene(), scene) << "the loading scene was pushed";
    // Back to the dialog's scene before the loading scene polls the room.
    advance(0.3f);
    cocos2d::Director::getInstance()->popScene();
    // The director swaps scenes at the start of a frame, so popScene takes effect only once this
    // step has run.
    harness.step(0.0f);
    ASSERT_TRUE(settle());
    EXPECT_EQ(cocos2d::Director::getInstance()->getRunningScene(), scene);
}

TEST_F(StageActions, AttackRefusals)
{
    struct Case {
        const char* what;
        std::string code;
        bool prompt;
    };
    // Both cases are refused with the same status; the code alone decides between the purchase
    // prompt and a toast.
    const Case cases[] = {{"a stamina shortage opens the prompt", "INSUFFICIENT_STAMINA", true},
                          {"another refusal is a toast", "ADVENTURE_STAGE_LOCKED", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageChallengeDialog* dialog = openCleared();
        ASSERT_NE(dialog, nullptr);
        server().admin().setGatewayFault("adventure.battle.start", fault(409, c.code));
        dialog->handleAttack(1);
        finishWaiting(dialog);
        EXPECT_EQ(transport->count("adventure.battle.start") > 0, true);
        EXPECT_EQ(find(scene, "resource-purchase-confirm") != nullptr, c.prompt);
        if (!c.prompt) {
            EXPECT_FALSE(toastText().empty());
        }
        // A refused attack must not push the loading scene.
        EXPECT_EQ(cocos2d::Director::getInstance()->getRunningScene(), scene);
        dialog->removeFromParent();
        // The prompt hangs on the scene and not on the dialog, so removing the dialog leaves it
        // behind. Left in place, it would be found again in the next case, which expects none.
        scene->removeChildByName("resource-purchase-confirm");
        server().admin().clearFaults();
    }
}

TEST_F(StageActions, ATeamRefusedByTheRequestLayerShowsAfterTheAnimation)
{
    StageChallengeDialog* dialog = openCleared();
    ASSERT_NE(dialog, nullptr);
    // The dialog's copy belongs to another account, so the request layer refuses before sending.
    auto stage = dialog->currentStage();
    auto profile = dialog->currentProfile();
    // The shifted account id no longer matches the signed-in one. No action is running, so
    // setStage applies the profile at once and the attack below uses it.
    profile.accountId += 1000;
    dialog->setStage(stage, kStageMap, "Rừng", profile);
    dialog->handleAttack(1);
    // There is no reply to wait for, yet the action stays open: a refusal made locally goes
    // through the same waiting gate as an answer from the server.
    ASSERT_TRUE(settle());
    harness.step(0.0f);
    EXPECT_TRUE(dialog->actionInFlight()) << "the refusal waits for the animation";
    finishWaiting(dialog);
    EXPECT_EQ(transport->count("adventure.battle.start"), 0u);
    EXPECT_FALSE(toastText().empty());
}

TEST_F(StageActions, AttemptPurchaseConfirmCancelAndReload)
{
    StageChallengeDialog* dialog = openCleared();
    ASSERT_NE(dialog, nullptr);
    // The purchase costs 100 diamonds, so the grant of 500 covers it and a refusal later in the
    // test cannot come from a lack of currency.
    qarn::test::grantSignedInCharacter(
        [](auto& admin, int64_t character) { return admin.grantCurrency(character, "diamonds", 500, true); });
    auto stage = dialog->currentStage();
    // Only the dialog's copy is set to zero; the server still counts the ten attempts of the day.
    // That is why the purchase later leads to 10 + 10 = 20 and not to 10.
    stage.dailyAttemptsRemaining = 0;
    dialog->setStage(stage, kStageMap, "Rừng", dialog->currentProfile());
    dialog->handleSweep(1, dialog->multiSweepCount());
    EXPECT_EQ(transport->count("adventure.stage.sweep"), 0u) << "no attempt left: the purchase opens";
    auto* confirm = dynamic_cast<::AssetUpdateDialog*>(dialog->getChildByName("attempt-purchase-confirm"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->getLocalZOrder(), 2500);
    ASSERT_NE(confirm->messageLabel(), nullptr);
    EXPECT_EQ(confirm->messageLabel()->getString(),
              "Đã hết lượt vượt ải. Bạn có muốn dùng 100 Kim cương để mua thêm 10 lượt không?\n"
              "Ải này hôm nay còn 1/1 lần mua.");
    // The attack also runs into the missing attempts and asks for the purchase again, while the
    // first confirmation is still open.
    dialog->handleAttack(1);
    size_t confirms = 0;
    for (cocos2d::Node* child : dialog->getChildren())
        confirms += child->getName() == "attempt-purchase-confirm";
    EXPECT_EQ(confirms, 1u) << "an open confirmation is not opened again";
    confirm->onCancel(nullptr);
    EXPECT_EQ(dialog->getChildByName("attempt-purchase-confirm"), nullptr);
    EXPECT_EQ(transport->count("adventure.attempts.purchase"), 0u) << "cancel sends nothing";

    dialog->showAttemptPurchase();
    confirm = dynamic_cast<::AssetUpdateDialog*>(dialog->getChildByName("attempt-purchase-confirm"));
    ASSERT_NE(confirm, nullptr);
    confirm->onAction(nullptr);
    EXPECT_TRUE(dialog->purchaseInFlight());
    // Closing uses up the callback given to present, so the dialog is presented again before the
    // reply arrives.
    dialog->dismiss(true);
    EXPECT_FALSE(dialog->isVisible()) << "a purchase does not block closing";
    dialog->present([this](bool changed) { closes.push_back(changed); });
    // Two rounds of delivery are needed, because the finished purchase starts a reload of the map
    // and the new number of attempts comes from that reload.
    ASSERT_TRUE(settle());
    harness.step(0.0f);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(dialog->purchaseInFlight());
    EXPECT_EQ(transport->count("adventure.attempts.purchase"), 1u);
    EXPECT_EQ(dialog->currentStage().dailyAttemptsRemaining, 20) << "ten bought over the ten of the day";
    EXPECT_EQ(labelNamed(dialog, "stage-attempts"), "Số lần khiêu chiến: 20/10");

    // The stand-in sells one batch a day.
    dialog->showAttemptPurchase();
    confirm = dynamic_cast<::AssetUpdateDialog*>(dialog->getChildByName("attempt-purchase-confirm"));
    ASSERT_NE(confirm, nullptr);
    confirm->onAction(nullptr);
    ASSERT_TRUE(settle());
    harness.step(0.0f);
    EXPECT_FALSE(dialog->purchaseInFlight());
    EXPECT_EQ(toastText(), "Hôm nay đã hết lượt mua thêm lượt khiêu chiến ải này.") << "the limit's own text";
}

} // namespace
} // namespace adventuretest
