// The replay driver: the event dispatcher, the two presentation barriers, deaths, standalone
// damage, the special skill's backdrop, and the hand-over to the outcome once the list runs out.
#include <algorithm>
#include <memory>
#include <utility>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLayer.h"
#include "2d/CCSprite.h"
#include "animation/CharacterRigPresentation.h"
#include "base/CCConsole.h"
#include "battle/BattleScene.h"
#include "battle/BattleSpeed.h"
#include "cocostudio/CCArmature.h"
#include "cocostudio/CCArmatureAnimation.h"
#include "ui/KernalNumber.h"
#include "ui/ViewportLayout.h"

namespace qarn::battle {

namespace {

// Plays the event list one event at a time and ends with the battle outcome. playNextBattleEvent
// takes the next index, picks a presentation by event type, and gives it a continuation that leads
// back through advanceReplay on a later frame. Two barriers delay such continuations until the
// movement or wave is complete and the holds taken for it are released. Their tokens are counters,
// so callbacks from an earlier presentation are ignored. Once the list runs out,
// finishBattleReplay waits briefly for the pets to settle.
constexpr const char* kWaitForStandKey = "battle-result-wait-for-stand";
// Upper bound in seconds on the settling wait, so an animation that never completes cannot keep
// the outcome from appearing.
constexpr float kWaitForStandLimit = 2.5f;

// Both tests are needed: a pet with hp left but already marked dead does not count as alive.
bool isAlive(const BattlePetState* pet) { return pet && pet->hp > 0 && !pet->dead; }

} // namespace

void BattleScene::joinReplayParts()
{
    // The stage hooks are built from scratch here, while the HUD hooks below start from the
    // current set, so HUD entries not assigned here keep their values. The lambdas capture this
    // scene and must not be called after it is gone.
    StageHooks stage;
    stage.retainActionImpactPresentation = [this](unsigned token) { retainActionImpactPresentation(token); };
    stage.releaseActionImpactPresentation = [this](unsigned token) { releaseActionImpactPresentation(token); };
    stage.retainHpFeedbackWave = [this](unsigned token) { retainHpFeedbackWave(token); };
    stage.releaseHpFeedbackWave = [this](unsigned token) { releaseHpFeedbackWave(token); };
    setStageHooks(std::move(stage));
    HudHooks hud = _hudHooks;
    hud.playPetAppear = [this](bool opponent, std::function<void()> done) { playPetAppear(opponent, std::move(done)); };
    hud.playNextBattleEvent = [this] { playNextBattleEvent(); };
    hud.toggleSpeed = [this] { toggleSpeed(); };
    hud.skipBattle = [this] { skipBattle(); };
    setHudHooks(std::move(hud));
}

void BattleScene::showRemainingRounds(int rounds)
{
    if (_roundCounter)
        _roundCounter->setValue(std::to_string(rounds));
}

void BattleScene::update(float dt)
{
    Scene::update(dt);
    // Negative steps are dropped, so the clock never runs backwards.
    _replayClock += std::max(0.0f, dt);
}

// --- barriers ------------------------------------------------------------------------------------

unsigned BattleScene::beginActionPresentation()
{
    // The multiplier is reset here, so a caller wanting another value must set it after this call,
    // as the dispatcher does.
    _actionPlaybackMultiplier = 1.0f;
    // The new generation invalidates older tokens. A late release from the previous action then
    // fails the token test and cannot lower the new count, which restarts at zero.
    ++_presentationGeneration;
    _pendingImpactHolds = 0;
    _actionMovementDone = false;
    _actionContinuation = nullptr;
    _criticalPets[0].clear();
    _criticalPets[1].clear();
    return _presentationGeneration;
}

void BattleScene::retainActionImpactPresentation(unsigned token)
{
    // Holds are still accepted after the movement is done, as long as the generation is current.
    if (token == _presentationGeneration)
        ++_pendingImpactHolds;
}

void BattleScene::releaseActionImpactPresentation(unsigned token)
{
    // The zero test also keeps the unsigned count from wrapping when a release has no matching
    // hold.
    if (token != _presentationGeneration || _pendingImpactHolds == 0)
        return;
    --_pendingImpactHolds;
    // The continuation runs when the later of two things happens: the end of the movement or the
    // last release. With two holds at the end of the movement, the count goes 2, 1, 0 and the
    // second release runs it.
    if (_actionMovementDone && _pendingImpactHolds == 0 && _actionContinuation) {
        // Moved out and cleared before the call, because the continuation may begin a new
        // presentation, which resets this very field.
        std::function<void()> continuation = std::move(_actionContinuation);
        _actionContinuation = nullptr;
        continuation();
    }
}

void BattleScene::completeActionMovement(unsigned token, std::function<void()> continuation)
{
    // A stale token drops the continuation altogether, so an outdated action cannot advance the
    // replay a second time.
    if (token != _presentationGeneration)
        return;
    _actionMovementDone = true;
    _actionContinuation = std::move(continuation);
    // With no holds outstanding, the continuation runs at once, inside this call.
    if (_pendingImpactHolds == 0 && _actionContinuation) {
        std::function<void()> run = std::move(_actionContinuation);
        _actionContinuation = nullptr;
        run();
    }
}

// Opens the second barrier, which works like the action barrier but has its own counter and holds.
// Opening a new wave discards the continuation of the one before.
unsigned BattleScene::beginHpFeedbackWave()
{
    ++_hpFeedbackWave;
    _pendingHpFeedbackHolds = 0;
    _hpFeedbackWaveActive = true;
    _hpFeedbackWaveContinuation = nullptr;
    return _hpFeedbackWave;
}

void BattleScene::retainHpFeedbackWave(unsigned token)
{
    // Unlike the action barrier, this one takes new holds only until the wave is completed.
    if (_hpFeedbackWaveActive && token == _hpFeedbackWave)
        ++_pendingHpFeedbackHolds;
}

void BattleScene::releaseHpFeedbackWave(unsigned token)
{
    // The active flag is not tested here, since holds taken during the wave are often released
    // after its completion.
    if (token != _hpFeedbackWave || _pendingHpFeedbackHolds == 0)
        return;
    --_pendingHpFeedbackHolds;
    if (!_hpFeedbackWaveActive && _pendingHpFeedbackHolds == 0 && _hpFeedbackWaveContinuation) {
        std::function<void()> continuation = std::move(_hpFeedbackWaveContinuation);
        _hpFeedbackWaveContinuation = nullptr;
        continuation();
    }
}

void BattleScene::completeHpFeedbackWave(unsigned token, std::function<void()> continuation)
{
    if (token != _hpFeedbackWave)
        return;
    // Closes the wave to new holds first, so the count can only fall from here on.
    _hpFeedbackWaveActive = false;
    _hpFeedbackWaveContinuation = std::move(continuation);
    if (_pendingHpFeedbackHolds == 0 && _hpFeedbackWaveContinuation) {
        std::function<void()> run = std::move(_hpFeedbackWaveContinuation);
        _hpFeedbackWaveContinuation = nullptr;
        run();
    }
}

// --- dispatcher ----------------------------------------------------------------------------------

void BattleScene::advanceReplay()
{
    // Never inside the current call stack: the next event starts on the next frame.
    if (_stageNode)
        _stageNode->runAction(cocos2d::CallFunc::create([this] { playNextBattleEvent(); }));
}

void BattleScene::playNextBattleEvent()
{
    if (_battleEnding || !_stageNode)
        return;
    const std::vector<network::BattleEvent>& events = _payload.events;
    // Skips events already marked as consumed. Erasing returns 1 for a marked index and removes
    // the mark: from 5, with 5 and 6 marked, the loop stops at 7.
    while (_nextEventIndex < events.size() && _consumedEventIndices.erase(_nextEventIndex) > 0)
        ++_nextEventIndex;
    if (_nextEventIndex >= events.size()) {
        finishBattleReplay();
        return;
    }
    // Advanced before anything is played, so the searches for a later defeat start behind the
    // current event.
    const unsigned index = _nextEventIndex++;
    const network::BattleEvent e = events[index];

    const int rounds = replay::remainingPairRounds(e.round);
    if (rounds != _payload.remainingRounds) {
        _payload.remainingRounds = rounds;
        showRemainingRounds(rounds);
    }

    const bool action = e.type == "action";
    // Only actions open a new presentation here. Other events keep the current generation, and
    // those that need a barrier open one further down.
    unsigned token = action ? beginActionPresentation() : _presentationGeneration;
    if (action) {
        _actionPlaybackMultiplier = replay::actionPlaybackMultiplier(e);
        _hitReactedPets[0].clear();
        _hitReactedPets[1].clear();
    }
    const auto advance = [this] { advanceReplay(); };
    const bool sourceDefender = sideOf(e.sourceTeam) == kSideDefender;

    // A support skill is shown by the support pet's own template instead of the side's active rig.
    if (action && e.supportSkillId > 0) {
        const BattleTeamData& team = sourceDefender ? _payload.defender : _payload.attacker;
        const BattlePetState* pet = findPet(team, e.sourcePetId);
        const BattlePetTemplate* entry = pet ? findPetTemplate(_payload, pet->petTemplateId) : nullptr;
        auto done = [this, token, advance] { completeActionMovement(token, advance); };
        auto impact = [this, e, token] { applyFollowingActionImpactEvents(e, token); };
        // With no template there is nothing to animate. The impacts go first, so that any holds
        // they take are counted before done() tests for zero.
        if (!entry) {
            impact();
            done();
            return;
        }
        std::function<void()> relay;
        if (e.actionType == "normal_skill")
            relay = [this, e, index] { applyBattleEvent(e, index); };
        std::string name = e.petAnimationName;
        // The fallback differs from the one for ordinary actions below: here only a normal skill
        // becomes "skill" and other types become "attack", while there only a basic attack becomes
        // "attack".
        if (name.empty())
            name = e.actionType == "normal_skill" ? "skill" : "attack";
        showSupportPet(sourceDefender, *entry, name, done, impact, relay, e.actionType);
        return;
    }
    // Support actions have already returned, so this is reached only by actions of the fighting
    // pets.
    if (action)
        synchronizeActionParticipants(e);

    if (action && e.actionType == "special_skill") {
        playSpecialSkillAction(e, index, token);
        return;
    }
    if (e.type == "defeat") {
        playDefeat(e, index);
        return;
    }
    if (e.type == "sudden-death") {
        // The event itself is applied before the duel starts, and the round's following impacts
        // wait for the duel's second callback.
        applyBattleEvent(e, index);
        const int round = e.round;
        playSuddenDeathDuel(advance, [this, round] { applyFollowingSuddenDeathImpactEvents(round); });
        return;
    }
    if (e.type == "dodge") {
        applyBattleEvent(e, index);
        playDodgeFeedback(sourceDefender, advance);
        return;
    }
    if (action) {
        std::string name = e.petAnimationName;
        if (name.empty())
            name = e.actionType == "basic_attack" ? "attack" : "skill";
        std::function<void()> onSound;
        // Only a normal skill applies its own event through this callback. For other action types
        // it stays empty.
        if (e.actionType == "normal_skill")
            onSound = [this, e, index] { applyBattleEvent(e, index); };
        // The end of the animation does not advance the replay directly. It completes the
        // movement, and the next event still waits for holds taken by the impacts.
        playPetActionAnimation(
            sourceDefender, name, [this, token, advance] { completeActionMovement(token, advance); },
            [this, e, token] { applyFollowingActionImpactEvents(e, token); }, false, nullptr, 1.25f, e.actionType,
            std::move(onSound), 0);
        return;
    }
    if (replay::isDamageEventType(e.type)) {
        playStandaloneDamage(e, index);
        return;
    }
    if (replay::needsStandaloneHpFeedbackBarrier(e)) {
        // Opened before the event is applied, so that numbers shown by it hold this presentation.
        // If none do, completeActionMovement advances at once.
        token = beginActionPresentation();
        applyBattleEvent(e, index);
        completeActionMovement(token, advance);
        return;
    }
    applyBattleEvent(e, index);
    advance();
}

void BattleScene::playStandaloneDamage(const network::BattleEvent& e, unsigned index)
{
    const bool critical = replay::isCriticalDamage(_payload.events, index);
    // Must come before the critical mark below, because opening a presentation clears both
    // critical sets.
    const unsigned token = beginActionPresentation();
    _hitReactedPets[0].clear();
    _hitReactedPets[1].clear();
    const int target = sideOf(e.targetTeam);
    if (critical)
        _criticalPets[target].insert(e.targetPetId);
    applyBattleEvent(e, index);
    // The hit reaction is kept for plain "damage" with a positive value. Critical hits and other
    // damage types go without it.
    if (!critical && e.type == "damage" && e.value > 0)
        playPetHitReaction(target == kSideDefender, e.targetPetId, token, false, true, 0.32f);
    completeActionMovement(token, [this] { advanceReplay(); });
}

// Tells whether both active pets are down and each still has its own defeat ahead in the list.
// Both sides must pass, and a missing active pet makes the answer false.
bool BattleScene::doubleKnockOutPending() const
{
    const BattlePetState* pets[2] = {activePetState(_payload.attacker), activePetState(_payload.defender)};
    if (!pets[0] || !pets[1] || pets[0]->hp >= 1 || pets[1]->hp >= 1)
        return false;
    const std::vector<network::BattleEvent>& events = _payload.events;
    for (int side = 0; side < 2; ++side) {
        bool defeatFollows = false;
        for (std::size_t i = _nextEventIndex; i < events.size(); ++i) {
            const network::BattleEvent& e = events[i];
            if (e.targetPetId != pets[side]->petId || sideOf(e.targetTeam) != side)
                continue;
            // A revive found first settles the side: with a revive followed by a defeat, the later
            // defeat belongs to another fall and does not count.
            if (e.type == "revive")
                break;
            if (e.type == "defeat") {
                defeatFollows = true;
                break;
            }
        }
        if (!defeatFollows)
            return false;
    }
    return true;
}

void BattleScene::playDefeat(const network::BattleEvent& e, unsigned index)
{
    const int t = sideOf(e.targetTeam);
    const int64_t p = e.targetPetId;
    // A failed insert means this pet's defeat was already played, for instance as the second half
    // of a double knock-out, so the event only advances. Ids of 0 or below skip the test and are
    // never recorded.
    if (p > 0 && !_defeatHandledPets[t].insert(p).second) {
        advanceReplay();
        return;
    }
    applyBattleEvent(e, index);
    BattleTeamData& team = t == kSideDefender ? _payload.defender : _payload.attacker;
    const BattlePetState* active = activePetState(team);
    // Death is animated only for the active pet, and only if it is still at zero hp after the
    // event was applied.
    if (!active || active->petId != p || active->hp >= 1) {
        advanceReplay();
        return;
    }
    // A double knock-out is only when the other active pet also falls in this exchange: that pet's
    // own "defeat" waits further on in the list (the check is done from the other side's view).
    const int other = 1 - t;
    const BattlePetState* otherPet = activePetState(other == kSideDefender ? _payload.defender : _payload.attacker);
    bool doubleKnockOut = false;
    if (otherPet && otherPet->hp < 1) {
        for (std::size_t i = _nextEventIndex; i < _payload.events.size(); ++i) {
            const network::BattleEvent& later = _payload.events[i];
            if (later.targetPetId != otherPet->petId || sideOf(later.targetTeam) != other)
                continue;
            if (later.type == "revive")
                break;
            if (later.type == "defeat") {
                doubleKnockOut = true;
                break;
            }
        }
    }
    if (!doubleKnockOut) {
        const bool hit = _hitReactedPets[t].erase(p) > 0;
        const bool critical = _criticalPets[t].erase(p) > 0;
        // The last argument is true only if the pet already showed a hit reaction and the blow was
        // not critical. Erasing the marks means they are used once.
        playPetDeathAndSwitch(
            t == kSideDefender, [this] { advanceReplay(); }, hit && !critical);
        return;
    }
    // Records the other pet's defeat in advance, so that its own event, when reached, ends at the
    // insert test above.
    _defeatHandledPets[other].insert(otherPet->petId);
    bool notCritical[2];
    for (int side = 0; side < 2; ++side) {
        const BattlePetState* pet = side == t ? active : otherPet;
        notCritical[side] = _criticalPets[side].erase(pet->petId) == 0;
        _hitReactedPets[side].erase(pet->petId);
    }
    // Both deaths share one counter, which goes 2, 1, 0. Only the later callback advances the
    // replay, whichever side finishes last.
    auto remaining = std::make_shared<int>(2);
    const auto step = [this, remaining] {
        if (--*remaining == 0)
            advanceReplay();
    };
    playPetDeathAndSwitch(false, step, notCritical[0]);
    playPetDeathAndSwitch(true, step, notCritical[1]);
}

// Runs in stages: backdrop and dimming fade in, the cinematic plays, the pet acts, and the scenery
// fades out before the next event. The first fades use the speed at the start of the skill.
void BattleScene::playSpecialSkillAction(const network::BattleEvent& e, unsigned index, unsigned token)
{
    const float T = battleTimeScale(_speedIndex);
    const bool sourceDefender = sideOf(e.sourceTeam) == kSideDefender;
    _specialTurn = e.simulationTurn;
    // Input is left pending only in a live battle whose special was resolved automatically, never
    // in a replay.
    _specialInputPending = !_payload.isReplay && e.specialAutoResolved;
    _specialDamagePerStarPercent = std::max(0, e.specialDamagePerStarPercent);
    cocos2d::Node* parent = _worldNode ? _worldNode : static_cast<cocos2d::Node*>(this);
    const int32_t backgroundId = e.presentation.mapBackgroundId;
    if (backgroundId > 0) {
        if (cocos2d::Sprite* backdrop = createSprite("/assets/maps/" + std::to_string(backgroundId) + ".bin")) {
            ui::fitSpriteFull(backdrop, cocos2d::Rect(cocos2d::Vec2::ZERO, _visibleSize));
            if (_specialBackdrop)
                _specialBackdrop->removeFromParent();
            _specialBackdrop = backdrop;
            backdrop->setOpacity(0);
            parent->addChild(backdrop, 1);
            backdrop->runAction(cocos2d::FadeIn::create(0.2f * T));
        }
    }
    if (_specialDimLayer)
        _specialDimLayer->removeFromParent();
    _specialDimLayer =
        cocos2d::LayerColor::create(cocos2d::Color4B(0, 5, 12, 0), _visibleSize.width, _visibleSize.height);
    // Added after the backdrop at the same order, so it is drawn over it and darkens it.
    parent->addChild(_specialDimLayer, 1);
    _specialDimLayer->runAction(cocos2d::FadeTo::create(0.2f * T, 145));

    const auto fadeOut = [this] {
        // The scale is read again here, because the speed may have been switched while the skill
        // was playing.
        const float scale = battleTimeScale(_speedIndex);
        if (_specialBackdrop) {
            _specialBackdrop->runAction(cocos2d::Sequence::create(cocos2d::FadeOut::create(0.2f * scale),
                                                                  cocos2d::RemoveSelf::create(), nullptr));
            // Cleared while the sprite is still fading. The fading node removes itself, and a
            // following special skill will not find it and cut it short.
            _specialBackdrop = nullptr;
        }
        cocos2d::LayerColor* dim = _specialDimLayer;
        _specialDimLayer = nullptr;
        if (!dim) {
            advanceReplay();
            return;
        }
        // RemoveSelf comes last, because removing the layer also stops the sequence that has to
        // advance the replay.
        dim->runAction(cocos2d::Sequence::create(cocos2d::FadeOut::create(0.2f * scale),
                                                 cocos2d::CallFunc::create([this] { advanceReplay(); }),
                                                 cocos2d::RemoveSelf::create(), nullptr));
    };
    playSpecialSkillCinematic(sourceDefender, e.skillId, [this, e, index, token, sourceDefender, fadeOut] {
        // If another presentation began during the cinematic, this one stops here without acting
        // or advancing.
        if (token != _presentationGeneration)
            return;
        const std::string name = e.petAnimationName.empty() ? "skill" : e.petAnimationName;
        // The fade-out is handed to the barrier as its continuation, so the scene stays dimmed
        // until the held numbers have been shown.
        playPetActionAnimation(
            sourceDefender, name, [this, token, fadeOut] { completeActionMovement(token, fadeOut); },
            [this, e, token] { applyFollowingActionImpactEvents(e, token); }, false, nullptr, 1.25f, e.actionType,
            [this, e, index] { applyBattleEvent(e, index); }, 0);
    });
}

// --- end of the replay ---------------------------------------------------------------------------

void BattleScene::finishBattleReplay()
{
    if (_battleEnding)
        return;
    // From here on playNextBattleEvent returns at once, so a late advance cannot restart the
    // replay.
    _battleEnding = true;
    if (!_payload.isReplay)
        showBattleWaitOverlay();
    auto elapsed = std::make_shared<float>(0.0f);
    // Called each frame under its key until it unschedules itself. A plain return means try again
    // next frame.
    schedule(
        [this, elapsed](float dt) {
            *elapsed += std::max(0.0f, dt);
            bool restarted = false;
            // After 2.5 seconds the checks are skipped and the outcome is shown in whatever pose
            // the pets have.
            if (*elapsed < kWaitForStandLimit) {
                if (_sideSwitching[0] || _sideSwitching[1] || _suddenDeathDuelPlaying || _specialCinematicPlaying)
                    return;
                for (int side = 0; side < 2; ++side) {
                    const BattleTeamData& team = side == kSideDefender ? _payload.defender : _payload.attacker;
                    const BattlePetState* pet = activePetState(team);
                    cocostudio::Armature* rig = _activeRigs[side];
                    // Dead pets and sides without a usable rig do not delay the outcome.
                    if (!isAlive(pet) || !rig || !rig->getAnimation())
                        continue;
                    cocostudio::ArmatureAnimation* animation = rig->getAnimation();
                    if (animation->getCurrentMovementID() == "stand")
                        continue;
                    if (!animation->isComplete())
                        return;
                    cocostudio::AnimationData* data = animation->getAnimationData();
                    if (data && data->getMovement("stand")) {
                        const BattlePetTemplate* entry = findPetTemplate(_payload, pet->petTemplateId);
                        // The old listener is removed before "stand" starts, so it gets no events
                        // from the new movement.
                        animation->setMovementEventCallFunc(nullptr);
                        animation->play("stand", -1, 1);
                        animation->setSpeedScale(animation::CharacterRigPresentation::standingPlaybackSpeed(
                            entry ? entry->animationSpeed : 1.25f));
                        // Puts the outcome off by at least one more call. On the next one the rig
                        // already reports "stand" and is passed over. A rig lacking that movement
                        // never sets the flag.
                        restarted = true;
                    }
                }
            }
            if (!restarted || *elapsed >= kWaitForStandLimit) {
                // Unscheduled before the outcome is presented, so it is presented once.
                unschedule(kWaitForStandKey);
                presentBattleOutcome();
            }
        },
        kWaitForStandKey);
}

} // namespace qarn::battle
