// The player's two controls of a replay: the speed button cycling the unlocked speeds (kept per
// account) and the skip button, which ends an arena replay at once or asks the server for the
// outcome and jumps to it when granted; with the wait overlay shown meanwhile.
#include <algorithm>

#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "battle/BattleScene.h"
#include "battle/BattleSpeed.h"
#include "core/ConfigStorage.h"
#include "core/WeakCallback.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "renderer/CCTexture2D.h"
#include "ui/GameNotification.h"
#include "ui/UILayout.h"
#include "ui/ViewportLayout.h"
#include "ui/VipGate.h"

namespace qarn::battle {

namespace {

// Handles the speed and skip buttons and the wait overlay. A skip that passes its checks freezes
// the scene's nodes, and from then on the overlay's own schedule drives the waiting: the server's
// answer merely sets flags, which updateBattleSkip acts on in a later tick. _requestSerial rises
// when a request starts or is abandoned, so a late answer is dropped. Before an outcome is
// presented, _presentationGeneration rises and the event index moves to the end, so pending
// presentation steps that compare the generation do nothing.
constexpr const char* kSkipWaitKey = "battle-skip-wait";
// A grant that arrives after 0.4 seconds is still held until the overlay has been up for 1.5,
// while a request without a grant is cancelled at 30.
constexpr float kSkipMinimumWait = 1.5f;
constexpr float kSkipGiveUp = 30.0f;
constexpr int kSkipVipLevel = 3;
const char* const kSpeedImages[3] = {"/assets/imgs/img9101.bin", "/assets/imgs/img9102.bin",
                                     "/assets/imgs/img9103.bin"};

const ui::GameNotification::Options kControlToast(ui::GameNotification::Notice, 2.5f, -20.f);

} // namespace

void BattleScene::toggleSpeed()
{
    if (_skipInProgress || _waitOverlay || _resultView)
        return;
    // Wraps around, so index 2 leads to 0. A locked speed leaves both the current index and the
    // stored one as they are.
    const int next = (normalizedBattleSpeedIndex(_speedIndex) + 1) % 3;
    if (next > maximumUnlockedSpeedIndex()) {
        const std::size_t locked =
            next == 1 ? localization::vi::kBattleSpeedX2Locked : localization::vi::kBattleSpeedX3Locked;
        ui::GameNotification::show(this, localization::localVi[locked], kControlToast);
        return;
    }
    _speedIndex = next;
    config::ConfigStorage::instance().setBattleSpeedIndex(_payload.accountId, next);
    refreshSpeedButtonVisual();
}

void BattleScene::refreshSpeedButtonVisual()
{
    auto* button = dynamic_cast<cocos2d::MenuItemSprite*>(_speedButton);
    if (!button)
        return;
    const cocos2d::Vec2 position = button->getPosition();
    cocos2d::Texture2D* texture = loadTexture(kSpeedImages[normalizedBattleSpeedIndex(_speedIndex)]);
    auto* normal = dynamic_cast<cocos2d::Sprite*>(button->getNormalImage());
    auto* selected = dynamic_cast<cocos2d::Sprite*>(button->getSelectedImage());
    if (texture && normal && selected) {
        const cocos2d::Size size = texture->getContentSize();
        for (cocos2d::Sprite* sprite : {normal, selected}) {
            sprite->setTexture(texture);
            // Setting a texture does not change the sprite's rectangle, so the rectangle must be
            // set to the new picture's size as well.
            sprite->setTextureRect(cocos2d::Rect(cocos2d::Vec2::ZERO, size));
            // The width alone decides the scale, which keeps the picture's proportions: one twice
            // as wide as the button is drawn at 0.5.
            if (size.width > 0 && size.height > 0)
                sprite->setScale(BattleActionButtonSize.width / size.width);
        }
    }
    button->setContentSize(BattleActionButtonSize);
    button->setPosition(position);
}

void BattleScene::endReplayAtOnce()
{
    // The counters rise first, so an answer still on its way and delayed steps of the old
    // generation find themselves outdated before the outcome is built.
    ++_requestSerial;
    _skipInProgress = false;
    ++_presentationGeneration;
    ++_hpFeedbackWave;
    _battleEnding = true;
    _nextEventIndex = static_cast<unsigned>(_payload.events.size());
    pauseSkipNodes();
    stopAllActions();
    unscheduleAllCallbacks();
    // pauseSkipNodes also paused the scene itself. Only the scene is resumed, so the outcome can
    // run its actions while the battle's nodes stay frozen.
    resume();
    presentBattleOutcome();
}

void BattleScene::skipBattle()
{
    if (cocos2d::Node* info = getChildByName(kPetInfoLayerName)) {
        if (info->getChildByName(kPetInfoDialogName))
            return;
    }
    if (_payload.mode == "arena" && !_payload.isReplay) {
        ui::GameNotification::show(this, localization::localVi[localization::vi::kBattleArenaSkipRefused]);
        return;
    }
    if (_payload.mode == "arena") {
        // Once the replay has ended its outcome is on its way; a second one is never shown.
        if (!_resultView && !_returning && !_battleEnding)
            endReplayAtOnce();
        return;
    }
    const network::GameSession& session = network::GameApiClient::instance().session();
    const int vip = session.hasCharacter ? session.profile.vipLevel : _payload.attacker.vipLevel;
    // A treasure battle with a run id may be skipped at any VIP level.
    const bool robbery = _payload.mode == "treasure" && _payload.treasureRunId > 0;
    if (!robbery && !ui::requireVip(this, vip, kSkipVipLevel))
        return;
    if (_skipInProgress || _battleEnding || _returning || _settling || _resultView)
        return;
    if (_payload.accountId <= 0 || _payload.battleId.empty()) {
        ui::GameNotification::show(this, localization::localVi[localization::vi::kBattleSkipRetry]);
        return;
    }
    if (_minigameFinishHook) {
        // The wish is recorded before the hook runs, so that the hook already sees it. The hook is
        // called through a copy because it may clear or replace the member while it runs.
        _skipRequested = true;
        std::function<void()> hook = _minigameFinishHook;
        hook();
        return;
    }
    if (_specialResolvePending) {
        // The special step is still being resolved, so the wish is just noted and no request is
        // sent from here.
        _skipRequested = true;
        return;
    }
    if (_specialRetryHook) {
        _skipRequested = true;
        std::function<void()> hook = _specialRetryHook;
        hook();
        return;
    }
    if (_waitOverlay)
        return;

    _skipInProgress = true;
    _skipGranted = false;
    _skipElapsed = 0.0f;
    const uint64_t serial = ++_requestSerial;
    if (auto* button = dynamic_cast<cocos2d::MenuItem*>(_skipButton))
        button->setEnabled(false);
    // The order matters: the overlay is added after the pause, so it is not frozen with the other
    // nodes and its schedule keeps ticking.
    pauseSkipNodes();
    showBattleWaitOverlay();
    if (_waitOverlay)
        _waitOverlay->schedule([this](float dt) { updateBattleSkip(dt); }, kSkipWaitKey);
    network::GameApiClient::instance().skipBattle(
        _payload.accountId, _payload.battleId, _payload.treasureRunId,
        memory::makeWeakCallback(this, [this, serial](bool ok, bool victory, const network::ApiError& error) {
            // Drops answers to a request that was cancelled, timed out, already granted or
            // replaced by a newer one.
            if (!_skipInProgress || _skipGranted || serial != _requestSerial)
                return;
            if (ok) {
                _skipGrantedVictory = victory;
                _skipGranted = true;
                return;
            }
            if (error.code == "BATTLE_SKIP_LOCKED")
                cancelBattleSkip(localization::localVi[localization::vi::kBattleSkipLocked]);
            else if (error.message.empty())
                cancelBattleSkip(localization::localVi[localization::vi::kBattleSkipRetry]);
            else
                cancelBattleSkip(error.displayMessage());
        }));
}

void BattleScene::updateBattleSkip(float dt)
{
    if (!_skipInProgress)
        return;
    _skipElapsed += std::max(0.0f, dt);
    // Tested before the time limit, so a grant wins even when both fall in the same tick. The
    // server's verdict replaces the payload's victory before the outcome is presented from it.
    if (_skipGranted && _skipElapsed >= kSkipMinimumWait) {
        _skipInProgress = false;
        if (_waitOverlay)
            _waitOverlay->unschedule(kSkipWaitKey);
        _payload.victory = _skipGrantedVictory;
        _battleEnding = true;
        _nextEventIndex = static_cast<unsigned>(_payload.events.size());
        ++_presentationGeneration;
        ++_hpFeedbackWave;
        stopAllActions();
        resume();
        presentBattleOutcome();
        return;
    }
    if (_skipElapsed >= kSkipGiveUp)
        cancelBattleSkip(localization::localVi[localization::vi::kBattleSkipRetry]);
}

void BattleScene::cancelBattleSkip(const std::string& message)
{
    // Invalidates the request first, so an answer arriving after the player has been told of the
    // failure cannot end the battle.
    ++_requestSerial;
    _skipInProgress = false;
    _skipGranted = false;
    removeBattleWaitOverlay();
    resumeSkipNodes();
    if (auto* button = dynamic_cast<cocos2d::MenuItem*>(_skipButton))
        button->setEnabled(true);
    ui::GameNotification::show(this, message, kControlToast);
}

void BattleScene::pauseSkipNodes()
{
    pause();
    std::vector<cocos2d::Node*> pending(getChildren().begin(), getChildren().end());
    // Pausing a node does not reach its children, so the whole tree is walked with an explicit
    // stack. The nodes are recorded in _pausedNodes; the scene itself is paused but not recorded.
    while (!pending.empty()) {
        cocos2d::Node* node = pending.back();
        pending.pop_back();
        _pausedNodes.pushBack(node);
        node->pause();
        for (cocos2d::Node* child : node->getChildren())
            pending.push_back(child);
    }
}

void BattleScene::removeBattleWaitOverlay()
{
    if (!_waitOverlay)
        return;
    _waitOverlay->unschedule(kSkipWaitKey);
    _waitOverlay->removeFromParent();
    // The pointer must be cleared, since a set one blocks the speed button, a new skip and the
    // next overlay.
    _waitOverlay = nullptr;
}

void BattleScene::showBattleWaitOverlay()
{
    if (_waitOverlay || _resultView)
        return;
    const ui::ViewportLayout viewport = ui::currentViewport();
    BattleOverlayLayer* overlay = BattleOverlayLayer::create();
    overlay->setName("battle-skip-overlay");
    overlay->setGlobalZOrder(1000004);
    overlay->setPosition(viewport.visible.origin);
    overlay->setContentSize(_visibleSize);
    auto* blocker = cocos2d::ui::Layout::create();
    blocker->setContentSize(_visibleSize);
    blocker->setTouchEnabled(true);
    blocker->setSwallowTouches(true);
    overlay->addChild(blocker);
    // The title belongs to a skip; the wait at a battle's end shows the bare blocker, which
    // swallows touches in both cases.
    if (_skipInProgress) {
        if (cocos2d::Sprite* title = createSprite("/assets/imgs/img9105.bin")) {
            title->setName("battle-skip-title");
            const cocos2d::Size size = title->getContentSize();
            if (size.width > 0 && size.height > 0) {
                const float wide = std::min(340.0f, 0.6f * _visibleSize.width) / size.width;
                const float tall = 0.24f * _visibleSize.height / size.height;
                // The tighter limit wins. A 400 by 200 title on an 800 by 480 view may be 0.85 by
                // width but 0.576 by height, so it is drawn at 0.576.
                title->setScale(std::min(wide, tall));
            }
            title->setPosition(_visibleSize.width / 2, _visibleSize.height / 2);
            overlay->addChild(title, 1);
        }
    }
    addChild(overlay, 2000);
    _waitOverlay = overlay;
}

void BattleScene::showBattleEndWaitIfDefeated(unsigned eventIndex)
{
    if (_payload.isReplay || _waitOverlay || _resultView || _battleEnding)
        return;
    const std::vector<network::BattleEvent>& events = _payload.events;
    for (int side = 0; side < 2; ++side) {
        const BattleTeamData& team = side == kSideDefender ? _payload.defender : _payload.attacker;
        const bool anyAlive = std::any_of(team.pets.begin(), team.pets.end(),
                                          [](const BattlePetState& pet) { return pet.hp > 0 && !pet.dead; });
        // A team without any pets counts as defeated, just like one whose pets are all down.
        if (!team.pets.empty() && anyAlive)
            continue;
        bool revived = false;
        for (std::size_t i = eventIndex + 1; i < events.size() && !revived; ++i) {
            const network::BattleEvent& e = events[i];
            if (e.type != "revive")
                continue;
            // A later revive for this side means the battle goes on. An event without a target pet
            // is credited to its source's team.
            revived = sideOf(e.targetPetId > 0 ? e.targetTeam : e.sourceTeam) == side;
        }
        if (!revived) {
            showBattleWaitOverlay();
            return;
        }
    }
}

} // namespace qarn::battle
