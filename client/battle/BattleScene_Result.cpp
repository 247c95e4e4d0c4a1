// The end of a battle: the request that records the outcome on the server (by mode), the result
// dialog or the arena replay's short verdict, and the settlement retry.
#include <algorithm>
#include <utility>

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"
#include "battle/BattleResultDialog.h"
#include "battle/BattleScene.h"
#include "core/SafeRef.h"
#include "diagnostics/DebugLifecycleLog.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/UILayout.h"
#include "ui/ViewportLayout.h"

namespace qarn::battle {

namespace {

// The retry button and its caption hang under one node of this name, so presentBattleOutcome() can
// find and remove both together before it sends another request.
constexpr const char* kRetryNodeName = "battle-settlement-retry";
constexpr int kResultLayerZ = 100;
// Cocos2d-x sorts by global order before tree order, so kResultLayerZ alone would not lift the
// result above nodes that have a positive global order.
constexpr float kResultGlobalZ = 1000002.0f;
// Seconds the replay's verdict stays up. Its layer has no button, so the timer built on this value
// is what leaves the scene.
constexpr float kArenaReplayHold = 1.6f;

// Turns a bare amount into a reward entry, because the treasure reply gives experience and coins
// as plain numbers while the result dialog takes a list. Only the type and quantity are set here.
network::AdventureBattleReward countedReward(const char* type, int64_t quantity)
{
    network::AdventureBattleReward reward;
    reward.rewardType = type;
    reward.quantity = quantity;
    return reward;
}

// The toast goes to the caller once the pop has taken effect, on a later frame.
void toastAfterPop(BattleScene* popped, const std::string& text)
{
    // Its address is the scheduler target. The job therefore belongs to no node and outlives the
    // cleanup of the popped scene, which cancels whatever is scheduled on the scene itself.
    static char key;
    memory::SafeRef<BattleScene> left(popped);
    cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
    scheduler->schedule(
        [left, text](float) {
            cocos2d::Scene* running = cocos2d::Director::getInstance()->getRunningScene();
            // popScene() only names the next scene, and the director switches later in its loop.
            // Until then the popped scene is still the running one, so the job, which runs each
            // frame, simply tries again.
            if (!running || running == left.get())
                return;
            ui::GameNotification::show(running, text);
            // Unscheduling makes the toast appear once. It comes after the toast because the job
            // owns the captured text.
            cocos2d::Director::getInstance()->getScheduler()->unschedule("battle-left-toast", &key);
        },
        &key, 0.0f, false, "battle-left-toast");
}

} // namespace

// Gives a pointer to a member function, so the caller writes one call for both cases. Every mode
// other than "trial_tower" falls to the adventure request, so arena and open treasure battles must
// be routed before this is asked.
BattleScene::ResultOperation BattleScene::settleOperation() const
{
    return _payload.mode == "trial_tower" ? &network::GameApiClient::settleTrialTowerBattle
                                          : &network::GameApiClient::settleAdventureBattle;
}

// Makes the same split as settleOperation() for the finish requests, so a mode that gets its own
// endpoints needs a branch in both.
BattleScene::ResultOperation BattleScene::finishOperation() const
{
    return _payload.mode == "trial_tower" ? &network::GameApiClient::finishTrialTowerBattle
                                          : &network::GameApiClient::finishAdventureBattle;
}

// Serves both the end of the battle and the retry button. The branch order matters: replays and
// friend duels send nothing, then come treasure runs, the arena, battles with nothing to record,
// and last the reported wins. Every request ends in completeBattleSettlement().
void BattleScene::presentBattleOutcome()
{
    // A result already on screen or a request still in flight stops the call, so pressing retry
    // twice sends one request. A failed settlement clears _settling, which lets the next press
    // through.
    if (_resultView || _settling)
        return;
    // A retry comes through here again with the counter at 1 or more, so the log line and the
    // handler belong to the first presentation only.
    if (_outcomePresentations++ == 0) {
        cocos2d::log("battle outcome victory=%d draw=%d", _payload.victory ? 1 : 0, _payload.draw ? 1 : 0);
        if (_outcomeHandler)
            _outcomeHandler();
    }
    if (_payload.isReplay || _payload.isFriendDuel) {
        showBattleResult(_payload.victory);
        return;
    }
    showBattleWaitOverlay();
    // The overlay may be left from a failed attempt. Its retry node must go while the new request
    // is pending.
    if (_waitOverlay) {
        if (cocos2d::Node* retry = _waitOverlay->getChildByName(kRetryNodeName))
            retry->removeFromParent();
    }
    auto& client = network::GameApiClient::instance();
    memory::SafeRef<BattleScene> self(this);
    if (_payload.treasureRunId > 0 && _payload.acceptsSpecialInput) {
        // Set before the call, so that a reply delivered before the call returns would still be
        // the last to write the flag.
        _settling = true;
        client.finishTreasureBattle(
            _payload.accountId, _payload.treasureRunId,
            [self](bool ok, const network::TreasureRobResult& result, const network::ApiError& error) {
                // completeBattleSettlement() makes this check too, but this callback changes
                // _payload before it gets there.
                if (!self->isRunning())
                    return;
                // A reply counts only with exactly one attempt. With none or two it is passed on
                // as a failure, which leads to the retry button.
                const bool success = ok && result.attempts.size() == 1;
                bool victory = false;
                std::vector<network::AdventureBattleReward> rewards;
                if (success) {
                    const network::TreasureRobAttempt& attempt = result.attempts.front();
                    self->_payload.acceptsSpecialInput = false;
                    self->_payload.fragmentObtained = attempt.fragmentObtained;
                    victory = attempt.victory;
                    // Zero amounts add no entry: experience 50 with coins 0 gives a single "Exp"
                    // reward of 50.
                    if (attempt.experience > 0)
                        rewards.push_back(countedReward("Exp", attempt.experience));
                    if (attempt.coins > 0)
                        rewards.push_back(countedReward("Coin", attempt.coins));
                }
                self->completeBattleSettlement(success, victory, 0, rewards, error);
            });
        return;
    }
    const auto settled = [self](bool ok, bool victory, int32_t stars,
                                const std::vector<network::AdventureBattleReward>& rewards,
                                const network::ApiError& error) {
        self->completeBattleSettlement(ok, victory, stars, rewards, error);
    };
    // Tested before the victory check below, so an arena loss is sent to the server as well. The
    // star count in the reply is dropped and 0 is passed on.
    if (_payload.mode == "arena") {
        _settling = true;
        client.finishArenaBattle(_payload.accountId, _payload.battleId,
                                 [settled](bool ok, bool victory, int32_t,
                                           const std::vector<network::AdventureBattleReward>& rewards,
                                           const network::ApiError& error) { settled(ok, victory, 0, rewards, error); });
        return;
    }
    // A loss, or a battle that does not report its outcome, is shown from what _payload already
    // holds, with no request.
    if (!_payload.victory || !_payload.reportsOutcome) {
        showBattleResult(_payload.victory);
        return;
    }
    _settling = true;
    diagnostics::DebugLifecycleLog::write("battle settle start battleId=" + _payload.battleId);
    (client.*settleOperation())(_payload.accountId, _payload.battleId, settled);
}

// Sorts a reply into three ends: an arena battle the server no longer knows leaves the scene, a
// final answer opens the result, and any other failure keeps the wait overlay up with a retry
// button.
void BattleScene::completeBattleSettlement(bool ok, bool victory, int32_t stars,
                                           const std::vector<network::AdventureBattleReward>& rewards,
                                           const network::ApiError& error)
{
    // popScene() removes whichever scene is on top, so a late reply must not get that far once
    // this scene has stopped running.
    if (!isRunning())
        return;
    // Cleared ahead of every branch, since the retry button calls presentBattleOutcome(), which
    // returns at once while this is set.
    _settling = false;
    _settled = ok;
    if (!ok && _payload.mode == "arena" && error.code == "ARENA_BATTLE_NOT_FOUND") {
        // Moved out and cleared before the call, so the hook cannot run a second time even if it
        // leads back into this scene. A moved-from std::function has no guaranteed state, hence
        // the explicit nullptr.
        std::function<void()> hook = std::move(_payload.onFinished);
        _payload.onFinished = nullptr;
        if (hook)
            hook();
        cocos2d::Director::getInstance()->popScene();
        toastAfterPop(this, error.displayMessage());
        return;
    }
    diagnostics::DebugLifecycleLog::write(ok ? "battle settle success" : "battle settle failed");
    // "BATTLE_NOT_WON" is a final answer, not a failed request. It is shown as a loss, and a retry
    // is not offered.
    if (ok || error.code == "BATTLE_NOT_WON") {
        const bool won = ok && victory;
        // The server's verdict replaces the local one before showBattleResult() reads it. A win
        // with 5 stars is stored as 3, and a loss with 2 stars as 0 with an empty reward list.
        _payload.victory = won;
        _payload.stars = won ? std::clamp(stars, 0, 3) : 0;
        _payload.rewards = won ? rewards : std::vector<network::AdventureBattleReward>();
        showBattleResult(won);
        return;
    }
    // The overlay stays, so the battle beneath remains blocked. On an 800 by 600 overlay the
    // button and caption share the point (400, 150), with the caption above at order 11.
    if (_waitOverlay) {
        const cocos2d::Size size = _waitOverlay->getContentSize();
        const cocos2d::Vec2 at(size.width / 2, size.height / 4);
        auto* retry = cocos2d::Node::create();
        retry->setName(kRetryNodeName);
        _waitOverlay->addChild(retry, 10);
        if (cocos2d::MenuItemSprite* button = createButton(
                "/assets/imgs/img7328.bin", cocos2d::Size(160, 65), at, [this] { presentBattleOutcome(); }, retry))
            button->setName("battle-settlement-retry-button");
        if (cocos2d::Label* caption = ui::createGameLabel(localization::localVi[localization::vi::kRetryCaps], 24)) {
            caption->setPosition(at);
            retry->addChild(caption, 11);
        }
    }
    ui::GameNotification::show(this, error.displayMessage());
}

// Shows the result once: both forms store their layer in _resultView, which turns later calls
// away. A replay gets a timed verdict, and every other battle gets the dialog.
void BattleScene::showBattleResult(bool victory)
{
    if (_resultView || !_stageNode)
        return;
    if (_controlsRoot)
        _controlsRoot->setVisible(false);
    // The wait overlay lies above the result layer and swallows every touch: it goes first.
    removeBattleWaitOverlay();
    stopRankAttackShake();
    const ui::ViewportLayout viewport = ui::currentViewport();
    if (_payload.isReplay) {
        BattleOverlayLayer* layer = BattleOverlayLayer::create();
        layer->setName("arena-replay-result");
        layer->setGlobalZOrder(kResultGlobalZ);
        layer->setPosition(viewport.visible.origin);
        layer->setContentSize(_visibleSize);
        auto* blocker = cocos2d::ui::Layout::create();
        blocker->setContentSize(_visibleSize);
        // Covers the visible area and swallows touches, so the battle below cannot be pressed
        // while the verdict is up.
        blocker->setTouchEnabled(true);
        blocker->setSwallowTouches(true);
        layer->addChild(blocker);
        const cocos2d::Vec2 centre(_visibleSize.width / 2, _visibleSize.height / 2);
        // A draw is tested first because victory alone cannot express it; without this test it
        // would show the win or the lose picture.
        if (_payload.draw) {
            if (cocos2d::Label* label =
                    ui::createGameLabel(localization::localVi[localization::vi::kBattleResultDraw], 48)) {
                label->setTextColor(cocos2d::Color4B(255, 238, 157, 255));
                label->setName("arena-replay-draw");
                label->setPosition(centre);
                blocker->addChild(label);
            }
        } else if (cocos2d::Sprite* verdict =
                       createSprite(victory ? "/assets/imgs/img2501.bin" : "/assets/imgs/img2515.bin")) {
            verdict->setName(victory ? "arena-replay-win" : "arena-replay-lose");
            // Fits the picture to a fixed share of the view: 1280 units wide gives 350, so a
            // picture 700 wide is scaled by 0.5. The lower bound of 1 avoids dividing by zero.
            verdict->setScale(0.2734375f * _visibleSize.width / std::max(1.0f, verdict->getContentSize().width));
            verdict->setPosition(centre);
            blocker->addChild(verdict);
        }
        _resultView = layer;
        addChild(layer, kResultLayerZ);
        scheduleOnce([this](float) { returnToAdventure(); }, kArenaReplayHold, kArenaReplayReturnKey);
        return;
    }

    BattleResultData data;
    data.victory = victory;
    data.draw = _payload.draw;
    data.isFriendDuel = _payload.isFriendDuel;
    data.arenaRewards = _payload.mode == "arena" && !_payload.isFriendDuel;
    data.stars = _payload.stars;
    // In modes that have stars, a reported win shows them only after the server accepted it.
    // Losses and battles that report nothing show them regardless.
    data.showStars = !_payload.isFriendDuel && _payload.mode != "trial_tower" && _payload.mode != "arena" &&
                     (!_payload.reportsOutcome || _settled || !victory);
    data.viewSize = _visibleSize;
    if (!_payload.isFriendDuel)
        data.rewards = _payload.rewards;
    data.robberyChoice = victory && _payload.treasureRunId > 0;
    // Built on arenaRewards, so a friend duel offers no choice, and neither does an arena win
    // whose reward list is empty.
    data.arenaChoice = victory && data.arenaRewards && !_payload.isReplay && !data.rewards.empty();
    data.fragmentObtained = _payload.fragmentObtained;

    BattleResultDialog::Actions actions;
    if (data.hasChoices()) {
        const bool arena = data.arenaChoice;
        // The choice callback takes copies of the ids instead of the scene, so sending a pick does
        // not depend on the scene's state.
        const int64_t accountId = _payload.accountId;
        const std::string battleId = _payload.battleId;
        const int64_t runId = _payload.treasureRunId;
        actions.choose = [arena, accountId, battleId, runId](int index, BattleResultDialog::ReplyCallback reply) {
            auto answered = [reply](bool ok, const network::TreasureChoiceResult& result,
                                    const network::ApiError& error) {
                BattleResultDialog::ChoiceResult choice;
                choice.selectedIndex = result.selectedIndex;
                // Anything but exactly three rewards is reported as a failure with the error's
                // text, and the reward list stays empty.
                const bool success = ok && result.rewards.size() == 3;
                if (success)
                    choice.rewards = result.rewards;
                reply(success, choice, success ? std::string() : error.displayMessage());
            };
            auto& client = network::GameApiClient::instance();
            if (arena)
                client.chooseArenaReward(accountId, battleId, index, answered);
            else
                client.chooseTreasureReward(accountId, runId, index, answered);
        };
    }
    actions.confirm = [this] { returnToAdventure(); };
    BattleResultDialog* dialog =
        BattleResultDialog::create(data, actions, [this](const std::string& path) { return createSprite(path); }, {});
    if (!dialog) {
        // Nothing to press: leave the battle as its confirmation would, and let the back key retry.
        cocos2d::log("battle result dialog unavailable: leaving the battle");
        _resultUnavailable = true;
        returnToAdventure();
        return;
    }
    BattleOverlayLayer* layer = BattleOverlayLayer::create();
    layer->setName("battle-result-layer");
    layer->setGlobalZOrder(kResultGlobalZ);
    layer->setCascadeOpacityEnabled(true);
    // The replay layer starts at the corner of the visible area, but this one starts at its
    // centre, so the dialog's position is measured from the middle of the screen.
    layer->setPosition(viewport.visible.origin + cocos2d::Vec2(_visibleSize.width / 2, _visibleSize.height / 2));
    layer->addChild(dialog);
    // Stored only once the dialog exists; the failure path above leaves _resultView unset.
    _resultView = layer;
    addChild(layer, kResultLayerZ);
}

} // namespace qarn::battle
