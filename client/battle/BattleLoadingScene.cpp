// Creation, polling, the loading bar, entering the battle and the error pop.
#include "battle/BattleLoadingScene.h"

#include <algorithm>
#include <new>
#include <utility>

#include "2d/CCLabel.h"
#include "2d/CCTransition.h"
#include "assets/CocosThread.h"
#include "base/CCDirector.h"
#include "battle/BattleScene.h"
#include "core/SafeRef.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"

namespace qarn::battle {

namespace {


// Any other label, an empty one included, stays as it is.
void exchangeSideLabel(std::string& team)
{
    if (team == "attacker")
        team = "defender";
    else if (team == "defender")
        team = "attacker";
}

} // namespace

BattleLoadingScene* BattleLoadingScene::create(const network::BattleRoom& room,
                                               const network::CharacterProfile& profile, int32_t mapId, int32_t stageId,
                                               int32_t difficulty,
                                               const std::vector<network::AdventureStageReward>& stageRewards,
                                               std::function<void()> onFinished, bool trialTower)
{
    auto* scene = new (std::nothrow) BattleLoadingScene();
    // The && keeps initWithData from being called when the allocation gave null.
    return cocos2d::detail::finishCreate(scene,
                                         scene &&
                                             scene->initWithData(room, profile, mapId, stageId, difficulty,
                                                                 stageRewards, std::move(onFinished), trialTower));
}

BattleLoadingScene* BattleLoadingScene::createArena(const network::BattleRoom& room,
                                                    const network::CharacterProfile& profile, bool isReplay,
                                                    bool viewerIsDefender, std::function<void()> onFinished)
{
    // The caller's room is const, so the changes for a replay are made on a copy.
    network::BattleRoom copy = room;
    if (isReplay && viewerIsDefender) {
        // Teams and event labels have to change together. After the swap the viewer's team is the
        // attacker, and an event still labelled "defender" would be credited to the other side.
        std::swap(copy.battle.attacker, copy.battle.defender);
        for (network::BattleEvent& event : copy.battle.events) {
            exchangeSideLabel(event.sourceTeam);
            exchangeSideLabel(event.targetTeam);
            exchangeSideLabel(event.feedbackTeam);
        }
    }
    if (isReplay)
        copy.battle.acceptsSpecialInput = false;
    BattleLoadingScene* scene = create(copy, profile, 0, 0, 0, {}, std::move(onFinished), false);
    if (scene) {
        // Setting the flags after create is early enough: the first poll, which picks its request
        // by _arena, waits until the scene has finished entering.
        scene->_arena = true;
        scene->_arenaReplay = isReplay;
    }
    return scene;
}

BattleLoadingScene* BattleLoadingScene::createFriendDuel(const network::BattleRoom& room,
                                                         const network::CharacterProfile& profile,
                                                         std::function<void()> onFinished)
{
    // A duel is a live arena battle, so it is polled through the arena request as well.
    BattleLoadingScene* scene = createArena(room, profile, false, false, std::move(onFinished));
    if (scene)
        scene->_friendDuel = true;
    return scene;
}

BattleLoadingScene* BattleLoadingScene::createTreasure(const network::TreasureRobResult& result,
                                                       const network::CharacterProfile& profile)
{
    if (!threading::CocosThread::require("BattleLoadingScene::createTreasure"))
        return nullptr;
    // Only a completed run with exactly one attempt can be shown; anything else gives null before
    // a scene is built.
    if (result.runId <= 0 || result.attempts.size() != 1 || result.room.status != "completed")
        return nullptr;
    BattleLoadingScene* scene = create(result.room, profile, 0, 0, 0, {}, nullptr, false);
    if (scene)
        scene->_treasureResult = result;
    return scene;
}

BattleLoadingScene::~BattleLoadingScene()
{
    // Still set only when a prepared battle was never entered, since enterPreparedBattle clears
    // the pointer. The reference held for it is given back here.
    if (_preparedScene) {
        _preparedScene->release();
        _preparedScene = nullptr;
    }
}

bool BattleLoadingScene::initWithData(const network::BattleRoom& room, const network::CharacterProfile& profile,
                                      int32_t mapId, int32_t stageId, int32_t difficulty,
                                      const std::vector<network::AdventureStageReward>& stageRewards,
                                      std::function<void()> onFinished, bool trialTower)
{
    if (!Scene::init())
        return false;
    _room = room;
    _profile = profile;
    _mapId = mapId;
    _stageId = stageId;
    _difficulty = difficulty;
    _stageRewards = stageRewards;
    _onFinished = std::move(onFinished);
    _trialTower = trialTower;
    _loadingView = qarn::loading::buildStandardView(this);
    // The view must exist before updates are scheduled, because update draws into it each frame.
    qarn::loading::renderStandardView(_loadingView, 0.0f);
    scheduleUpdate();
    return true;
}

void BattleLoadingScene::onEnter()
{
    Scene::onEnter();
    audio::AudioService::instance().playBattleMusic();
}

void BattleLoadingScene::onEnterTransitionDidFinish()
{
    Scene::onEnterTransitionDidFinish();
    // A completed room without a battle id is not enough to start from, so it is asked for again.
    if (_room.status == "completed" && !_room.battle.battleId.empty())
        _roomReady = true;
    else
        pollRoom(0.0f);
}

void BattleLoadingScene::pollRoom(float)
{
    // Allows one request at a time, and none once the scene has entered a battle or given up.
    if (_polling || _finished)
        return;
    _polling = true;
    _waitingForRoom = true;
    memory::SafeRef<BattleLoadingScene> self(this);
    auto answer = [self](bool ok, const network::BattleRoom& room, const network::ApiError& error) {
        // An answer that comes when the scene is no longer on stage is dropped.
        if (!self->isRunning())
            return;
        // Cleared before the answer is handled, as handling it may schedule the next poll, which
        // would otherwise return at once.
        self->_polling = false;
        self->handleRoom(ok, room, error);
    };
    auto& client = network::GameApiClient::instance();
    if (_arena)
        client.getArenaBattle(_profile.accountId, _room.roomId, answer);
    else if (_trialTower)
        client.getTrialTowerBattle(_profile.accountId, _room.roomId, answer);
    else
        client.getAdventureBattle(_profile.accountId, _room.roomId, answer);
}

void BattleLoadingScene::handleRoom(bool ok, const network::BattleRoom& room, const network::ApiError& error)
{
    // An answer that arrives after the scene gave up changes nothing.
    if (_finished)
        return;
    if (!ok) {
        showError(error.displayMessage());
        return;
    }
    // Replaced only by a successful answer; a failed request leaves the last known room.
    _room = room;
    if (room.status == "completed") {
        // Only marks the room as ready; update starts the preparation once the bar is full.
        _roomReady = true;
    } else if (room.status == "failed" || room.status == "canceled") {
        // The code may have no text of its own, so null and empty both fall back to the general
        // message.
        const char* text = localization::errorTextForCode(room.errorCode);
        showError(text && *text ? text : localization::localVi[localization::vi::kBattleRoomFailed]);
    } else {
        // Scheduled once per answer, so the interval counts from the answer and slow requests do
        // not pile up.
        scheduleOnce([this](float dt) { pollRoom(dt); }, kPollIntervalSeconds, kPollKey);
    }
}

void BattleLoadingScene::update(float dt)
{
    // Caps the step so that one long frame cannot make the bar jump; a negative dt counts as 0.
    const float step = std::min(std::max(dt, 0.0f), MaximumVisualProgressDeltaSeconds);
    // The bar shows elapsed time, not work done: it reaches 100 after kMinimumLoadingSeconds of
    // capped steps, and later if frames were long.
    _progress = std::min(100.0f, _progress + step * 100.0f / kMinimumLoadingSeconds);
    qarn::loading::renderStandardView(_loadingView, _progress);

    if (_waitingForRoom && !_roomReady && !_finished) {
        // Uses the uncapped dt, unlike the bar, so long frames count in full towards the limit.
        // The time adds up over all polls instead of starting again with each.
        _roomWaitSeconds += std::max(dt, 0.0f);
        if (_roomWaitSeconds >= kRoomWaitLimitSeconds) {
            // Drops a poll that is still queued; an answer already on its way is ignored because
            // showError sets _finished.
            unschedule(kPollKey);
            showError(localization::localVi[localization::vi::kBattleRoomFailed]);
            return;
        }
    }
    // Runs only with a ready room and a full bar, so a fast answer does not cut the loading screen
    // short. _preparing keeps later frames from starting it again.
    if (_roomReady && !_finished && !_preparing && _progress >= 100.0f)
        prepareBattle(_room);
    if (_preparedScene && !_finished && _progress >= 100.0f)
        enterPreparedBattle();
}

void BattleLoadingScene::enterPreparedBattle()
{
    if (_finished || !_preparedScene)
        return;
    _finished = true;
    BattleScene* scene = _preparedScene;
    // Ownership moves to the local pointer, so the destructor will not release the scene a second
    // time.
    _preparedScene = nullptr;
    unscheduleUpdate();
    cocos2d::Director::getInstance()->replaceScene(
        cocos2d::TransitionFade::create(kFadeSeconds, scene, cocos2d::Color3B(6, 14, 24)));
    // Must follow replaceScene: the transition retains the battle scene by then, and releasing
    // earlier could destroy it.
    scene->release();
}

void BattleLoadingScene::showError(const std::string& message)
{
    // Set first, as it stops polling, preparing and entering while the message is on screen.
    _finished = true;
    if (_loadingView.statusLabel)
        _loadingView.statusLabel->setString(
            message.empty() ? localization::localVi[localization::vi::kBattleCreateError] : message);
    // The message stays for kErrorPopSeconds before the scene below returns. This happens even
    // when there is no status label to write to.
    scheduleOnce([](float) { cocos2d::Director::getInstance()->popScene(); }, kErrorPopSeconds, kErrorPopKey);
}

} // namespace qarn::battle
