// The special skill: the cinematic (the camera zooms to the caster, the skill's title slides in
// over its effect), the star game for the player's own pet, and the stars' round trip to the
// server, whose re-simulated events replace the rest of the replay.
#include <algorithm>
#include <memory>
#include <random>
#include <utility>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "animation/BinAnimationPlayer.h"
#include "base/CCConsole.h"
#include "battle/BattleDrawing.h"
#include "battle/BattleScene.h"
#include "battle/BattleSkillCategory.h"
#include "battle/BattleSpeed.h"
#include "cocostudio/CCArmature.h"
#include "cocostudio/CCArmatureAnimation.h"
#include "cocostudio/CCDatas.h"
#include "core/WeakCallback.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/NodeFit.h"

namespace qarn::battle {

namespace {

constexpr const char* kSpecialWaitForStandKey = "battle-special-wait-for-stand";
constexpr const char* kSpecialRetryName = "battle-special-retry";
constexpr const char* kSpecialSkipName = "battle-special-skip-button";
constexpr const char* kEffectPath = "/assets/ani/71022.bin";
constexpr float kZoom = 1.42f;
constexpr int kCinematicZ = 35;

// A rig is busy while it plays a movement other than "stand" that has not completed. A missing rig
// or animation counts as idle, so it cannot hold the cinematic back.
bool rigBusy(cocostudio::Armature* rig)
{
    cocostudio::ArmatureAnimation* animation = rig ? rig->getAnimation() : nullptr;
    return animation && animation->getCurrentMovementID() != "stand" && !animation->isComplete();
}

// Cuts whatever the rig is playing and loops "stand" without a blend (0 frames of transition, loop
// on). The movement is looked up first, because a rig need not have one of that name.
void standStill(cocostudio::Armature* rig)
{
    cocostudio::ArmatureAnimation* animation = rig ? rig->getAnimation() : nullptr;
    cocostudio::AnimationData* data = animation ? animation->getAnimationData() : nullptr;
    if (data && data->getMovement("stand"))
        animation->play("stand", 0, 1);
}

// An empty list gives false, the same as a list of fallen units. Callers that read false as a
// defeat must test for an empty list themselves.
bool anyAlive(const std::vector<network::BattleUnitSnapshot>& units)
{
    return std::any_of(units.begin(), units.end(), [](const network::BattleUnitSnapshot& u) { return u.isAlive; });
}

// What one cinematic remembers from its start to its end.
struct Cinematic {
    bool opponent = false;
    const BattlePetTemplate* entry = nullptr;
    // The node that is moved and scaled to act as the camera. The three fields after it hold its
    // transform from before the zoom, which the closing move restores.
    cocos2d::Node* camera = nullptr;
    cocos2d::Vec2 cameraPosition;
    float cameraScaleX = 1.0f;
    float cameraScaleY = 1.0f;
    // T multiplies durations and S the effect's playback rate. Both are read once at the start, so
    // a speed change midway does not put the steps out of time with each other.
    float T = 1.0f;
    float S = 1.0f;
    // The value of _presentationGeneration at the start. A different value at the end means that
    // the presentation has moved on meanwhile.
    unsigned generation = 0;
    bool closed = false;
    std::function<void()> then;
};

} // namespace

// Returns the first category 1 skill with a positive id, or 0 when there is none. With (category
// 2, id 500), (1, 0) and (1, 731) the result is 731.
int32_t categoryOneSkillId(const BattlePetTemplate* entry)
{
    if (!entry)
        return 0;
    for (const BattlePetSkillRef& skill : entry->skills)
        if (skill.categoryId == 1 && skill.skillId > 0)
            return skill.skillId;
    return 0;
}

// Waits for both rigs to come to rest, then starts the cinematic. When it cannot be played, the
// continuation is still called, so a caller that resumes the battle from it is not left waiting.
void BattleScene::playSpecialSkillCinematic(bool opponent, int32_t skillId, std::function<void()> then)
{
    if (_specialCinematicPlaying || _suddenDeathDuelPlaying || !_stageNode || _battleEnding) {
        if (then)
            then();
        return;
    }
    if (!rigBusy(_activeRigs[0]) && !rigBusy(_activeRigs[1])) {
        startSpecialCinematic(opponent, skillId, std::move(then));
        return;
    }
    // One bounded wait: a rig that never finishes its movement does not hold the battle.
    unschedule(kSpecialWaitForStandKey);
    // The limit stretches with the battle's time scale: a scale of 0.5 allows one second, a scale
    // of 1 allows two.
    const float limit = 2.0f * battleTimeScale(_speedIndex);
    const unsigned generation = _presentationGeneration;
    // The scheduled callback is stored as a copyable std::function and its captures are read-only,
    // so the running time and the continuation live behind shared pointers that it can change and
    // move from.
    auto elapsed = std::make_shared<float>(0.0f);
    auto pending = std::make_shared<std::function<void()>>(std::move(then));
    schedule(
        [this, opponent, skillId, limit, generation, elapsed, pending](float dt) {
            *elapsed += std::max(0.0f, dt);
            // If the presentation moved on or the battle is ending, the wait stops at once. The
            // cinematic is dropped, but its continuation still runs.
            const bool moved = generation != _presentationGeneration || _battleEnding;
            if (!moved && *elapsed < limit && (rigBusy(_activeRigs[0]) || rigBusy(_activeRigs[1])))
                return;
            std::function<void()> next = std::move(*pending);
            const bool side = opponent;
            const int32_t skill = skillId;
            unschedule(kSpecialWaitForStandKey); // releases this callback; only locals from here on
            if (moved) {
                if (next)
                    next();
                return;
            }
            startSpecialCinematic(side, skill, std::move(next));
        },
        kSpecialWaitForStandKey);
}

// Sets up the whole sequence as actions and callbacks and returns at once. The camera zooms first,
// then the title and the effect play, then close() decides whether stars are asked for, and
// restore() brings the camera back and calls the continuation.
void BattleScene::startSpecialCinematic(bool opponent, int32_t skillId, std::function<void()> then)
{
    standStill(_activeRigs[0]);
    standStill(_activeRigs[1]);
    const BattlePetState* pet = activePetState(opponent ? _payload.defender : _payload.attacker);
    const BattlePetTemplate* entry = pet ? findPetTemplate(_payload, pet->petTemplateId) : nullptr;
    // A given id of 1 or more is used as it is; otherwise the pet's own category 1 skill is looked
    // up.
    const int32_t skill = skillId >= 1 ? skillId : categoryOneSkillId(entry);
    if (!pet || !entry || skill <= 0) {
        if (then)
            then();
        return;
    }
    // Raised only after the checks that can still turn back. From here on it is lowered in one
    // place, the done step of restore(), so every later path has to lead there or new cinematics
    // stay blocked.
    _specialCinematicPlaying = true;
    if (entry->specialSkillSound > 0)
        audio::AudioService::instance().playEffect("/assets/audio/" + std::to_string(entry->specialSkillSound) + ".bin",
                                                   1.0f);

    // Shared because the callbacks run long after this method has returned, and they must all see
    // the same closed flag and the same continuation.
    auto cinematic = std::make_shared<Cinematic>();
    cinematic->opponent = opponent;
    cinematic->entry = entry;
    cinematic->T = battleTimeScale(_speedIndex);
    cinematic->S = battleSpeedMultiplier(_speedIndex);
    cinematic->generation = _presentationGeneration;
    cinematic->then = std::move(then);
    const float T = cinematic->T;
    const float W = _visibleSize.width;
    const float H = _visibleSize.height;

    // The shift depends on which node is the camera. With W at 1000, the world node moves 420 to
    // the left for the opponent and stays put for the player's pet. Without a world node, the
    // stage moves 200 left for the opponent or 200 right for the player.
    cocos2d::Node* camera = _worldNode ? _worldNode : _stageNode;
    cinematic->camera = camera;
    cinematic->cameraPosition = camera->getPosition();
    cinematic->cameraScaleX = camera->getScaleX();
    cinematic->cameraScaleY = camera->getScaleY();
    cocos2d::Vec2 target = camera->getPosition();
    if (_worldNode)
        target.x += opponent ? -0.42f * W : 0.0f;
    else
        target.x += (opponent ? -0.2f : 0.2f) * W;
    camera->runAction(cocos2d::Spawn::create(cocos2d::EaseSineOut::create(cocos2d::MoveTo::create(0.5f * T, target)),
                                             cocos2d::EaseSineOut::create(cocos2d::ScaleTo::create(0.5f * T, kZoom, kZoom)),
                                             nullptr));

    auto* overlay = cocos2d::Node::create();
    overlay->setCascadeOpacityEnabled(true);
    overlay->setContentSize(_visibleSize);
    // The overlay is a child of the scene, not of the camera node, so the zoom does not touch the
    // title. Placed at the centre, it makes its children's coordinates count from the middle of
    // the view.
    overlay->setPosition(W / 2, H / 2);
    addChild(overlay, kCinematicZ);

    cocos2d::Sprite* title = createSprite("/assets/word/" + std::to_string(skill) + ".bin");
    cocos2d::Vec2 titleTarget;
    if (title) {
        ui::fitWidth(title, 640);
        // The height is taken after fitting, and half of it is added so that the title's lower
        // edge keeps its level whatever its size. With H at 720 and h at 100 the player's title
        // ends at (130, 71.2), its lower edge at 21.2, after sliding in from x = -15.
        const float h = title->getContentSize().height * title->getScaleY();
        titleTarget = cocos2d::Vec2((opponent ? -180.0f : 180.0f) - 50.0f, 0.21f * H - 130.0f + h / 2);
        title->setPosition(titleTarget + cocos2d::Vec2(opponent ? 145.0f : -145.0f, 0));
        title->setOpacity(0);
        overlay->addChild(title, 4);
    }

    // The effect sits on the stage, which the camera enlarges, so its offset and its scale are
    // divided by kZoom. An offset of 100 becomes about 70 units, and the zoom brings it back to
    // 100.
    animation::BinAnimationPlayer* effect = drawing::createBattleEffectAnimation(
        kEffectPath, W, cocos2d::Vec2((opponent ? -100.0f : 100.0f) / kZoom, 0), 1.0f, false, _stageNode);
    if (effect) {
        effect->setScale(260.0f / (std::max(1.0f, W) * kZoom));
        effect->setLocalZOrder(2);
        // Half a turn makes the same effect face the other way for the opponent.
        if (opponent)
            effect->setRotation(180.0f);
        effect->setPlaybackSpeed(0.5f * cinematic->S);
        // Created now but held hidden on its first frame; the overlay's sequence releases it after
        // 0.5 * T, when the zoom has ended.
        effect->setVisible(false);
        effect->setPaused(true);
    }

    // The overlay's own actions hold the title and the effect only by pointer: they live in it or
    // die with the stage, and the steps check both before touching them.
    const auto slideTitle = [title, titleTarget, T] {
        if (!title || !title->getParent())
            return;
        // The fade takes 78% of the slide, so the title is fully opaque a little before it stops:
        // about 0.33 of 0.42 seconds when T is 1.
        title->runAction(
            cocos2d::Spawn::create(cocos2d::EaseSineOut::create(cocos2d::MoveTo::create(0.42f * T, titleTarget)),
                                   cocos2d::FadeIn::create(0.42f * 0.78f * T), nullptr));
    };
    const auto close = [this, cinematic, overlay] {
        // Makes the ending happen once, however often close() is called, so the continuation is
        // moved out a single time.
        if (cinematic->closed)
            return;
        cinematic->closed = true;
        // Without an effect, close() runs inside the overlay's own action sequence. Removal is
        // therefore queued as another action instead of being done on the spot.
        overlay->runAction(cocos2d::RemoveSelf::create());
        // The camera goes back whatever follows, once the stars (if any) are settled.
        auto restore = [this, cinematic] {
            cocos2d::Node* camera = cinematic->camera;
            std::function<void()> then = std::move(cinematic->then);
            const auto done = [this, then] {
                // Lowered before the continuation runs, because the continuation may want to start
                // another cinematic and the flag would turn it away.
                _specialCinematicPlaying = false;
                if (then)
                    then();
            };
            // A camera node that has left the scene no longer runs its actions, so the closing
            // step would never come. It is called directly instead.
            if (!camera->getParent()) {
                done();
                return;
            }
            const float T = cinematic->T;
            camera->runAction(cocos2d::Sequence::create(
                cocos2d::Spawn::create(
                    cocos2d::EaseSineOut::create(cocos2d::MoveTo::create(0.5f * T, cinematic->cameraPosition)),
                    cocos2d::EaseSineOut::create(
                        cocos2d::ScaleTo::create(0.5f * T, cinematic->cameraScaleX, cinematic->cameraScaleY)),
                    nullptr),
                cocos2d::CallFunc::create(done), nullptr));
        };
        // A skip or the battle's end since the cinematic began: no stars are asked for any more.
        const bool moved = cinematic->generation != _presentationGeneration || _battleEnding;
        // The star game is for the player's pet in a live battle whose input is still open and
        // pending. If any of these conditions fails, the camera goes back straight away.
        const bool ownInput = !cinematic->opponent && !_payload.isReplay && _payload.acceptsSpecialInput &&
                              _specialInputPending && !moved;
        if (!ownInput) {
            restore();
            return;
        }
        // restore() travels along as the continuation of the request, so the camera stays zoomed
        // in until the stars have been resolved.
        showElementSliceMinigame(cinematic->entry->classId, [this, restore](int32_t stars) {
            resolveSpecialStars(_specialTurn, stars, restore);
        });
    };
    // Two ways lead to close(). With an effect, its completion callback sets the length; without
    // one, the sequence waits for the zoom and the slide, 0.92 seconds when T is 1.
    if (effect) {
        effect->setCompletionCallback([effect, close] {
            // Removed after the frame it ends on, not from inside its own update.
            effect->runAction(cocos2d::RemoveSelf::create());
            close();
        });
        overlay->runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(0.5f * T),
                                                     cocos2d::CallFunc::create([effect, slideTitle] {
                                                         effect->setVisible(true);
                                                         effect->setPaused(false);
                                                         slideTitle();
                                                     }),
                                                     nullptr));
    } else {
        overlay->runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(0.5f * T),
                                                     cocos2d::CallFunc::create(slideTitle),
                                                     cocos2d::DelayTime::create(0.42f * T),
                                                     cocos2d::CallFunc::create(close), nullptr));
    }
}

// Gathers the scene's sizes, speed and drawing helpers into one setup and hands it to the free
// function of the same name. The battle:: qualifier is needed there, since the bare name would
// find this method again.
void BattleScene::showElementSliceMinigame(int32_t elementClass, std::function<void(int32_t)> onResult)
{
    SliceGameSetup setup;
    setup.parent = this;
    setup.viewSize = _visibleSize;
    setup.viewCenter = cocos2d::Vec2(_visibleSize.width / 2, _visibleSize.height / 2);
    setup.elementClass = elementClass;
    setup.timeScale = battleTimeScale(_speedIndex);
    setup.speedMultiplier = battleSpeedMultiplier(_speedIndex);
    setup.bonusPercent = _specialDamagePerStarPercent;
    // A random source set on the scene takes precedence, which lets a game be repeated; otherwise
    // each game gets a fresh seed.
    setup.random = _sliceRandom ? _sliceRandom : seededSliceRandom(std::random_device{}());
    setup.assets.sprite = [this](const std::string& path) { return createSprite(path); };
    setup.assets.effect = [](const std::string& path, float size, const cocos2d::Vec2& at, cocos2d::Node* parent) {
        return drawing::createBattleEffectAnimation(path, size, at, 1.0f, false, parent);
    };
    setup.clearFinishHook = [this] { _minigameFinishHook = nullptr; };
    std::shared_ptr<SliceGameState> game = battle::showElementSliceMinigame(std::move(setup), std::move(onResult));
    _sliceGame = game;
    // The game can already be over when the call returns. Setting the hook then would leave a
    // finish step for a finished game after clearFinishHook had emptied it.
    if (game && !game->finished)
        _minigameFinishHook = sliceFinishStep(game);
}

// A replay already contains the outcome of its special skill, so it skips the request and goes
// straight on.
void BattleScene::resolveSpecialStars(int32_t simulationTurn, int32_t stars, std::function<void()> continuation)
{
    if (_payload.isReplay) {
        if (continuation)
            continuation();
        return;
    }
    sendSpecialStars(simulationTurn, stars, std::move(continuation));
}

// Sends the stars for one turn under the wait overlay. The retry hook calls it again with the same
// turn, stars and continuation, so it first clears what an earlier attempt left behind.
void BattleScene::sendSpecialStars(int32_t simulationTurn, int32_t stars, std::function<void()> continuation)
{
    _specialResolvePending = true;
    _specialRetryHook = nullptr;
    showBattleWaitOverlay();
    if (_waitOverlay) {
        _waitOverlay->removeChildByName(kSpecialRetryName);
        // The skip button is added once and stays through retries, unlike the retry node, which is
        // rebuilt after each failure. The arena gets none.
        if (_payload.mode != "arena" && !_waitOverlay->getChildByName(kSpecialSkipName)) {
            const cocos2d::Vec2 at(_waitOverlay->getContentSize().width - 65, 59);
            // The name goes on the button's parent, because that is the overlay's direct child and
            // getChildByName() looks only one level down.
            if (cocos2d::MenuItemSprite* button =
                    createButton("/assets/imgs/img9104.bin", BattleActionButtonSize, at, [this] { skipBattle(); },
                                 _waitOverlay))
                button->getParent()->setName(kSpecialSkipName);
        }
    }
    // Two marks taken at sending time filter the reply. The generation drops it once the
    // presentation has moved on, and the serial drops it once a newer request has been sent or a
    // reply has been handled.
    const unsigned generation = _presentationGeneration;
    const uint64_t serial = ++_requestSerial;
    network::GameApiClient::instance().resolveBattleSpecial(
        _payload.accountId, _payload.battleId, simulationTurn, stars,
        memory::makeWeakCallback(this, [this, generation, serial, simulationTurn, stars, continuation](
                                           bool ok, const network::BattleRoom& room, const network::ApiError& error) {
            if (generation != _presentationGeneration || serial != _requestSerial)
                return;
            handleSpecialStars(simulationTurn, stars, continuation, ok, room, error);
        }));
}

// Splices a usable reply into the replay and continues from it. A failure ends an arena battle
// that is closed or gone, carries out a skip already asked for, or offers a retry.
void BattleScene::handleSpecialStars(int32_t simulationTurn, int32_t stars, const std::function<void()>& continuation,
                                     bool ok, const network::BattleRoom& room, const network::ApiError& error)
{
    // Spends the serial: a request sent as number 7 leaves the counter at 8, so a second delivery
    // of its reply fails the check and is ignored.
    ++_requestSerial;
    _specialResolvePending = false;
    const std::vector<network::BattleEvent>& reply = room.battle.events;
    // Finds the player's special action of this very turn in the reply; the events from there to
    // the end are the ones that replace the local replay.
    const auto match = std::find_if(reply.begin(), reply.end(), [simulationTurn](const network::BattleEvent& e) {
        return e.type == "action" && e.actionType == "special_skill" && e.sourceTeam == "attacker" &&
               e.simulationTurn == simulationTurn;
    });
    const std::vector<network::BattleEvent>& events = _payload.events;
    // The reply must belong to this battle, and the event played last must be of the same turn.
    // The index tests stand before the access to _nextEventIndex - 1 because the chain stops at
    // the first false.
    const bool usable = ok && room.battle.battleId == _payload.battleId && match != reply.end() &&
                        _nextEventIndex > 0 && events.size() >= _nextEventIndex &&
                        events[_nextEventIndex - 1].simulationTurn == simulationTurn;
    cocos2d::log(usable ? "battle special resolve success" : "battle special resolve failed");
    if (usable) {
        // Drops the event now playing and all after it. With _nextEventIndex at 5, indices 0 to 3
        // are kept and the reply's events begin at index 4.
        std::vector<network::BattleEvent> spliced(events.begin(), events.begin() + (_nextEventIndex - 1));
        const std::vector<network::BattleEvent> prepared =
            prepareReplayEvents(std::vector<network::BattleEvent>(match, reply.end()));
        spliced.insert(spliced.end(), prepared.begin(), prepared.end());
        _payload.events = std::move(spliced);
        const auto& attackers = room.battle.attacker.units;
        const auto& defenders = room.battle.defender.units;
        // The lists are tested for being empty because anyAlive() would otherwise read missing
        // units as fallen ones. A draw needs both sides down and is judged for the arena only. If
        // both sides still have units alive, the result is neither a win nor a draw.
        if (_payload.mode == "arena")
            _payload.draw = !attackers.empty() && !defenders.empty() && !anyAlive(attackers) && !anyAlive(defenders);
        _payload.victory = !defenders.empty() && anyAlive(attackers) && !anyAlive(defenders);
        removeBattleWaitOverlay();
        // A skip requested during the wait is carried out after the continuation, when the new
        // events are already in place. The flag is cleared first so that it counts once.
        const bool skipNext = _skipRequested;
        _skipRequested = false;
        if (continuation)
            continuation();
        if (skipNext)
            skipBattle();
        return;
    }
    // The arena cannot take these stars any more, so the battle ends without calling the
    // continuation. Raising the generation makes callbacks from before this point stand down, and
    // presentBattleOutcome() then asks the server for the result.
    if (_payload.mode == "arena" && (error.code == "BATTLE_INPUT_CLOSED" || error.code == "BATTLE_ROOM_NOT_FOUND")) {
        _specialRetryHook = nullptr;
        _payload.acceptsSpecialInput = false;
        _battleEnding = true;
        ++_presentationGeneration;
        presentBattleOutcome();
        return;
    }
    _specialRetryHook = [this, simulationTurn, stars, continuation] {
        sendSpecialStars(simulationTurn, stars, continuation);
    };
    // With the input closed, another try could not succeed, and the player has already asked to
    // skip. The hook and the flag are dropped before the battle is skipped.
    if (_skipRequested && error.code == "BATTLE_INPUT_CLOSED") {
        _specialRetryHook = nullptr;
        _skipRequested = false;
        removeBattleWaitOverlay();
        skipBattle();
        return;
    }
    if (_waitOverlay) {
        const cocos2d::Size size = _waitOverlay->getContentSize();
        const cocos2d::Vec2 at(0.5f * size.width, 0.25f * size.height);
        auto* retry = cocos2d::Node::create();
        retry->setName(kSpecialRetryName);
        _waitOverlay->addChild(retry, 10);
        createButton(
            "/assets/imgs/img7328.bin", cocos2d::Size(160, 65), at,
            [this] {
                // The hook is copied before it is called, because sendSpecialStars() clears
                // _specialRetryHook while the call is still running and would destroy the function
                // being executed.
                if (std::function<void()> hook = _specialRetryHook)
                    hook();
            },
            retry);
        if (cocos2d::Label* label = ui::createGameLabel(localization::localVi[localization::vi::kRetryCaps], 24)) {
            label->setPosition(at);
            retry->addChild(label, 11);
        }
    }
    // A reply that arrived but failed the usable test may carry no error text, so a general
    // message stands in for the empty one.
    const std::string message = error.message.empty()
                                    ? std::string(localization::localVi[localization::vi::kBattleFinishMalformed])
                                    : error.displayMessage();
    ui::GameNotification::show(this, message, ui::GameNotification::Options(ui::GameNotification::Notice, 2.6f, 0.0f));
}

} // namespace qarn::battle
