// The battle scene's construction and set-up, its textures and the way back to the caller.
#include "battle/BattleScene.h"

#include <algorithm>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "2d/CCLayer.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerKeyboard.h"
#include "battle/BattleSpeed.h"
#include "battle/replay/BattleSceneData.h"
#include "battle/replay/PetSkillAniEffectConfig.h"
#include "battle/replay/ReplayPreparation.h"
#include "core/ConfigStorage.h"
#include "core/SafeRef.h"
#include "core/audio/AudioService.h"
#include "diagnostics/DebugLifecycleLog.h"
#include "network/GameApiClient.h"
#include "renderer/CCRenderer.h"
#include "renderer/CCTexture2D.h"
#include "ui/GameNotification.h"
#include "ui/DialogTextures.h"
#include "ui/NodeFit.h"
#include "ui/ViewportLayout.h"

namespace qarn::battle {

namespace {


} // namespace

void BattleOverlayLayer::visit(cocos2d::Renderer* renderer, const cocos2d::Mat4& parentTransform, uint32_t parentFlags)
{
    // A hidden overlay leaves before any command is queued, so it adds no empty group to the
    // frame.
    if (!isVisible())
        return;
    // The command is added to the queue that is current now, and only then does its own queue
    // become current. Pushed first, the command would land inside the very group it is meant to
    // draw. The pop has to match the push, or nodes visited later would be drawn into this group
    // too.
    _groupCommand.init(getGlobalZOrder());
    renderer->addCommand(&_groupCommand);
    renderer->pushGroup(_groupCommand.getRenderQueueID());
    Node::visit(renderer, parentTransform, parentFlags);
    renderer->popGroup();
}

BattleScene* BattleScene::createScene(const BattlePayload& payload)
{
    auto* scene = new (std::nothrow) BattleScene();
    // The allocation can yield null, so the short-circuit keeps initWithData from being called on
    // it; either failure ends in the null return below.
    scene = cocos2d::detail::finishCreate(scene, scene && scene->initWithData(payload));
    if (!scene)
        return nullptr;
    scene->joinReplayParts();
    scene->_introOnEnter = true;
    return scene;
}

BattleScene::~BattleScene()
{
    // Gives back the one reference per entry that loadTexture took. Sprites still attached hold
    // references of their own until the base class tears them down.
    for (auto& entry : _textureCache)
        entry.second->release();
    _textureCache.clear();
}

bool BattleScene::initWithData(const BattlePayload& payload)
{
    if (!Scene::init())
        return false;
    _payload = payload;
    if (_payload.isReplay)
        _payload.acceptsSpecialInput = false;
    // Guarantees a starting maximum of at least 1 for each pet. A missing value is taken from
    // maxHp: 0 with maxHp 850 becomes 850, and 0 with maxHp 0 becomes 1. A positive value stands.
    for (BattleTeamData* team : {&_payload.attacker, &_payload.defender}) {
        for (BattlePetState& pet : team->pets) {
            if (pet.initialMaxHp < 1)
                pet.initialMaxHp = std::max<int64_t>(1, pet.maxHp);
        }
    }
    // Has to come before prepareReplayEvents, whose lookup reads this configuration. The audio
    // preload in turn follows the rewrite, because it collects its sound ids from the rewritten
    // list.
    pet::PetSkillAniEffectConfig::instance().loadFromBootstrap();
    _payload.events = prepareReplayEvents(_payload.events);
    BattleSceneData::reload();
    preloadBattleAudio();
    resetReplayState();

    const int saved = config::ConfigStorage::instance().battleSpeedIndex(_payload.accountId);
    // The saved choice is capped by what the attacker has unlocked: a saved index that normalises
    // to 2 with 1 unlocked gives 1. The stored setting itself is left alone.
    _speedIndex = std::min(maximumUnlockedSpeedIndex(), normalizedBattleSpeedIndex(saved));
    _payload.remainingRounds = 20;

    const ui::ViewportLayout viewport = ui::currentViewport();
    _visibleSize = viewport.visible.size;
    _rootNode = cocos2d::Node::create();
    addChild(_rootNode, 0);
    _worldNode = cocos2d::Node::create();
    // The world node carries the visible origin, so everything below it can count from zero; that
    // is why the background gets a rectangle starting at zero. It must exist before
    // buildBackground runs, which otherwise falls back to the scene as parent.
    _worldNode->setPosition(viewport.visible.origin);
    _rootNode->addChild(_worldNode);
    buildBackground(cocos2d::Rect(cocos2d::Vec2::ZERO, _visibleSize));
    _stageNode = cocos2d::Node::create();
    _stageNode->setContentSize(_visibleSize);
    // The stage's own origin sits in the middle of the visible area, so a child at (0, 0) appears
    // at the centre: for 960 x 640 that is (480, 320). Its z of 2 puts it above the background's
    // colour (0) and picture (1).
    _stageNode->setPosition(_visibleSize.width / 2, _visibleSize.height / 2);
    _worldNode->addChild(_stageNode, 2);
    buildGuardianRigs();
    // Guardian figures stay hidden until the battle content is shown.
    if (_guardianLayer)
        _guardianLayer->setVisible(false);

    auto* keys = cocos2d::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](cocos2d::EventKeyboard::KeyCode code, cocos2d::Event*) {
        if (code == cocos2d::EventKeyboard::KeyCode::KEY_BACK)
            handleBackKey();
    };
    // Binding the listener to the scene ties its life to the scene's, which the captured this
    // pointer depends on.
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    scheduleUpdate();
    return true;
}

void BattleScene::resetReplayState()
{
    _hudDirty = {};
    _deferHudRefresh = false;
    _consumedEventIndices.clear();
    for (int side = 0; side < 2; ++side) {
        _stateSequence[side].clear();
        _hitReactedPets[side].clear();
        _criticalPets[side].clear();
        _defeatHandledPets[side].clear();
        _deathSoundPets[side].clear();
    }
    _feedbackGeneration = {};
    _presentationGeneration = 0;
    _pendingImpactHolds = 0;
    _hpFeedbackWave = 0;
    _pendingHpFeedbackHolds = 0;
    _actionMovementDone = false;
    _hpFeedbackWaveActive = false;
    // Pending continuations are dropped here, not run.
    _actionContinuation = nullptr;
    _hpFeedbackWaveContinuation = nullptr;
}

int BattleScene::maximumUnlockedSpeedIndex() const
{
    // The qualified name is needed: inside the class the plain name would find this member, which
    // takes no arguments.
    return qarn::battle::maximumUnlockedSpeedIndex(_payload.attacker.level, _payload.attacker.vipLevel);
}

std::vector<network::BattleEvent> BattleScene::prepareReplayEvents(const std::vector<network::BattleEvent>& input) const
{
    // Reduces a team to what the rewrite follows: the pet's id, its template and the HP it starts
    // the replay with.
    const auto pets = [](const BattleTeamData& team) {
        std::vector<replay::ReplayPet> out;
        for (const BattlePetState& pet : team.pets)
            out.push_back({pet.petId, pet.petTemplateId, pet.hp});
        return out;
    };
    const pet::PetSkillAniEffectConfig& config = pet::PetSkillAniEffectConfig::instance();
    return replay::prepareReplayList(
        input, pets(_payload.attacker), pets(_payload.defender),
        [&config](int32_t templateId, const std::string& key) { return config.getConfig(templateId, key, 0); });
}

void BattleScene::preloadBattleAudio()
{
    std::vector<int32_t> ids = {10004, 611, 612};
    // Seeded with the fixed ids, so that a template or event naming one of them does not load it a
    // second time.
    std::unordered_set<int32_t> seen(ids.begin(), ids.end());
    // Ids of zero or less are skipped and repeats are dropped: 0, 611, 45, 45 adds just 45.
    const auto add = [&](int32_t id) {
        if (id > 0 && seen.insert(id).second)
            ids.push_back(id);
    };
    for (const BattlePetTemplate& entry : _payload.templates) {
        add(entry.dieSound);
        add(entry.specialSkillSound);
    }
    for (const network::BattleEvent& event : _payload.events) {
        add(event.presentation.attackSoundId);
        add(event.presentation.specialSkillSoundId);
    }
    audio::AudioService& audio = audio::AudioService::instance();
    for (int32_t id : ids)
        audio.preloadEffect("/assets/audio/" + std::to_string(id) + ".bin", nullptr);
}

cocos2d::Texture2D* BattleScene::loadTexture(const std::string& path)
{
    const auto cached = _textureCache.find(path);
    if (cached != _textureCache.end())
        return cached->second;
    // A failed load is not remembered, so the next request for the same path tries again.
    cocos2d::Texture2D* texture = ui::loadDialogTexture(path, nullptr);
    if (!texture)
        return nullptr;
    // The map holds bare pointers, so this reference is what keeps the texture alive while no
    // sprite uses it. The destructor releases it.
    texture->retain();
    _textureCache[path] = texture;
    return texture;
}

cocos2d::Sprite* BattleScene::createSprite(const std::string& path)
{
    cocos2d::Texture2D* texture = loadTexture(path);
    return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
}

cocos2d::MenuItemSprite* BattleScene::createButton(const std::string& imagePath, const cocos2d::Size& size,
                                                   const cocos2d::Vec2& position, std::function<void()> action,
                                                   cocos2d::Node* parent)
{
    cocos2d::Texture2D* texture = loadTexture(imagePath);
    if (!texture)
        return nullptr;
    // Two sprites are needed because a node can have only one parent; they share the cached
    // texture. Both are fitted to the same width so the button does not change size when pressed,
    // only darkens to 220/255 of its colour.
    auto* normal = cocos2d::Sprite::createWithTexture(texture);
    auto* pressed = cocos2d::Sprite::createWithTexture(texture);
    ui::fitWidth(normal, size.width);
    ui::fitWidth(pressed, size.width);
    pressed->setColor(cocos2d::Color3B(220, 220, 220));
    auto* item = cocos2d::MenuItemSprite::create(normal, pressed, [action = std::move(action)](cocos2d::Ref*) {
        audio::AudioService::instance().playUiClick();
        if (action)
            action();
    });
    // Set after creation, which took the size from the picture: the touch area becomes the
    // requested size, whatever the picture's proportions.
    item->setContentSize(size);
    item->setPosition(position);
    auto* menu = cocos2d::Menu::create(item, nullptr);
    // A menu starts out at the centre of the window; at zero, the item's position counts in the
    // parent's coordinates.
    menu->setPosition(cocos2d::Vec2::ZERO);
    (parent ? parent : _stageNode)->addChild(menu, 10);
    return item;
}

void BattleScene::buildBackground(const cocos2d::Rect& rect)
{
    cocos2d::Node* parent = _worldNode ? _worldNode : static_cast<cocos2d::Node*>(this);
    // The solid colour goes in first and fills the rectangle, so a missing picture leaves a dark
    // backdrop and the battle still starts.
    auto* colour = cocos2d::LayerColor::create(cocos2d::Color4B(6, 14, 24, 255), rect.size.width, rect.size.height);
    colour->setPosition(rect.origin);
    parent->addChild(colour, 0);
    const std::string path = _payload.backgroundPath.empty() ? "/assets/maps/99.bin" : _payload.backgroundPath;
    if (cocos2d::Sprite* backdrop = createSprite(path)) {
        ui::fitSpriteFull(backdrop, rect);
        parent->addChild(backdrop, 1);
    } else {
        cocos2d::log("Battle background unavailable (%s): %s", path.c_str(), "no texture");
    }
}

void BattleScene::onEnterTransitionDidFinish()
{
    Scene::onEnterTransitionDidFinish();
    diagnostics::DebugLifecycleLog::write("scene Battle enter battleId=" + _payload.battleId);
    audio::AudioService::instance().playBattleMusic();
    if (_introOnEnter)
        showBattleIntro();
}

void BattleScene::onExit()
{
    unschedule(kArenaReplayReturnKey);
    ++_requestSerial;
    _skipInProgress = false;
    _specialResolvePending = false;
    _skipRequested = false;
    // The waiting hooks are discarded without being run.
    _minigameFinishHook = nullptr;
    _specialRetryHook = nullptr;
    removeBattleWaitOverlay();
    resumeSkipNodes();
    stopRankAttackShake();
    // The base call comes last. After it isRunning is false, which makes the replies in
    // returnToAdventure give up.
    Scene::onExit();
}

void BattleScene::handleBackKey()
{
    // While the pet info dialog is open, the key does nothing to the battle. A layer without the
    // dialog does not block it.
    if (cocos2d::Node* info = getChildByName(kPetInfoLayerName)) {
        if (info->getChildByName(kPetInfoDialogName))
            return;
    }
    // During the replay the key is ignored; leaving needs a result view or the note that none
    // could be made.
    if (!_resultView && !_resultUnavailable)
        return;
    // Tests the same flags as returnToAdventure, so a press that will be refused makes no click.
    if (!_returning && !_settling)
        audio::AudioService::instance().playUiClick();
    returnToAdventure();
}

// Takes one of three ways out. A battle with nothing to report leaves at once. A defeat, or a
// victory already settled, sends the finish request and leaves when it succeeds. An unsettled
// victory sends the settle request first, and its success calls this method again, which then
// takes the finish path.
void BattleScene::returnToAdventure()
{
    cocos2d::log("battle confirm pressed");
    if (_returning || _settling)
        return;
    const auto leave = [](BattleScene* scene) {
        // The hook is moved out and cleared before it runs, so it cannot run twice even if it
        // leads back here. It runs while the battle is still the current scene.
        std::function<void()> hook = std::move(scene->_payload.onFinished);
        scene->_payload.onFinished = nullptr;
        if (hook)
            hook();
        cocos2d::Director::getInstance()->popScene();
    };
    if (!_payload.reportsOutcome || _payload.accountId <= 0 || _payload.battleId.empty()) {
        _returning = true;
        unschedule(kArenaReplayReturnKey);
        leave(this);
        return;
    }
    auto& client = network::GameApiClient::instance();
    memory::SafeRef<BattleScene> self(this);
    if (!_payload.victory || _settled) {
        _returning = true;
        auto reply = [self, leave](bool ok, bool, int32_t, const std::vector<network::AdventureBattleReward>&,
                                   const network::ApiError& error) {
            // popScene removes whichever scene is current, so a late reply must not leave once the
            // battle is off the stage.
            if (!self->isRunning())
                return;
            cocos2d::log(ok ? "battle finish success" : "battle finish failed");
            // Cleared before the result is looked at, so that after a failure the player can press
            // again.
            self->_returning = false;
            if (ok)
                leave(self.get());
            else
                ui::GameNotification::show(self.get(), error.displayMessage(),
                                           ui::GameNotification::Options(ui::GameNotification::Notice, 2.5f, -20.f));
        };
        diagnostics::DebugLifecycleLog::write("battle finish start battleId=" + _payload.battleId);
        (client.*finishOperation())(_payload.accountId, _payload.battleId, reply);
        return;
    }
    _settling = true;
    auto reply = [self](bool ok, bool victory, int32_t stars,
                        const std::vector<network::AdventureBattleReward>& rewards, const network::ApiError& error) {
        if (!self->isRunning())
            return;
        // Must be cleared before the call to returnToAdventure below, which would otherwise return
        // at its first check.
        self->_settling = false;
        if (!ok) {
            ui::GameNotification::show(self.get(), error.displayMessage());
            return;
        }
        // Sends the next call down the finish path; without it a confirmed victory would be
        // settled again and again.
        self->_settled = true;
        // The server's verdict replaces the payload's. A victory with 5 stars is stored as 3; a
        // defeat gets 0 stars and no rewards, whatever the reply carried.
        self->_payload.victory = victory;
        self->_payload.stars = victory ? std::clamp(stars, 0, 3) : 0;
        self->_payload.rewards = victory ? rewards : std::vector<network::AdventureBattleReward>();
        self->returnToAdventure();
    };
    (client.*settleOperation())(_payload.accountId, _payload.battleId, reply);
}

} // namespace qarn::battle
