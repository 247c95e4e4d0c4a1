// The acting pet's presentation: its movement with travel, the timed sound cue, the impact and the
// way home; the hit reaction of a pet that takes damage; the skill's effect animations.
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "animation/BinAnimationPlayer.h"
#include "animation/CharacterRigPresentation.h"
#include "animation/HitReactionSpeed.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerCustom.h"
#include "battle/BattleDrawing.h"
#include "battle/BattleScene.h"
#include "battle/BattleSpeed.h"
#include "battle/replay/PetSkillAniEffectConfig.h"
#include "cocostudio/CCArmature.h"
#include "cocostudio/CCArmatureAnimation.h"

namespace qarn::battle {

namespace {

// Presents one replay step at a time: the acting pet's movement, the struck pet's reaction and the
// skill's effects. An action keeps its progress in one shared ActionRun, because timers, rig
// callbacks and the hook in _returnMoves can all reach its end in differing order; that record
// lets impact and completion through once. Durations are multiplied by battleTimeScale and divided
// by _actionPlaybackMultiplier, while playback rates are multiplied by battleSpeedMultiplier and
// that same multiplier. Effects that follow a pet loop on its holder until the action's cleanup
// finds them by tag.
constexpr int kFollowPetEffectTag = 7788;
// The acting side is raised to the front order for the length of its action, and resetZ puts both
// sides on the back order again.
constexpr int kHolderFront = 10;
constexpr int kHolderBack = 4;
// The holder's way out and back; an early return stops only these, not the action's other timers.
constexpr int kTravelActionTag = 75847001;

void cleanupFollowPetEffects(cocos2d::Node* node)
{
    if (!node)
        return;
    for (cocos2d::Node* child : node->getChildren()) {
        if (child->getTag() != kFollowPetEffectTag)
            continue;
        // Clearing the tag makes a second cleanup during the 0.08 second fade pass over this child
        // instead of restarting the fade. The removal runs later as an action, so the child list
        // does not change while it is being walked.
        child->setTag(0);
        child->stopAllActions();
        child->runAction(
            cocos2d::Sequence::create(cocos2d::FadeOut::create(0.08f), cocos2d::RemoveSelf::create(), nullptr));
    }
}

// Accepts a null animation, and an animation without data, by answering false, so callers can test
// a movement before they play it.
bool hasMovement(cocostudio::ArmatureAnimation* animation, const std::string& name)
{
    cocostudio::AnimationData* data = animation ? animation->getAnimationData() : nullptr;
    return data && data->getMovement(name);
}

float standing(float speed) { return animation::CharacterRigPresentation::standingPlaybackSpeed(speed); }

// Delayed steps hold the rig they were made for: a switch may release it before they run.
std::shared_ptr<cocostudio::Armature> keep(cocostudio::Armature* rig)
{
    rig->retain();
    // The deleter balances the retain when the last copy of the closure is destroyed, whether or
    // not the delayed step ever ran.
    return std::shared_ptr<cocostudio::Armature>(rig, [](cocostudio::Armature* held) { held->release(); });
}

// What the steps of one action presentation share.
struct ActionRun {
    bool impactDone = false;
    // finished closes the movement phase and completed closes the whole action. Between the two
    // the holder may still be easing its way home.
    bool finished = false;
    bool completed = false;
    std::function<void()> onImpact;
    std::function<void()> onComplete;

    void impact()
    {
        if (impactDone)
            return;
        // The flag is set before the callback runs, so a callback that leads back here cannot
        // report the impact twice.
        impactDone = true;
        if (onImpact)
            onImpact();
    }
    void complete()
    {
        // The callback is moved out and cleared before it is called. It may start the next action
        // or reach complete() again, and then finds nothing left to run.
        std::function<void()> done = std::move(onComplete);
        onComplete = nullptr;
        if (done)
            done();
    }
};

} // namespace

// Without a rig argument the side's active rig plays and the side node travels. A given rig moves
// its own parent, brings its own speed and template, and gets no early return hook. The impact
// comes from a timer or, at the latest, from the movement's end; followPet drops the default timer
// and leaves it to the end unless the effect's timing demands an immediate impact.
void BattleScene::playPetActionAnimation(bool defenderSide, const std::string& movement,
                                         std::function<void()> onComplete, std::function<void()> onImpact,
                                         bool followPet, cocostudio::Armature* rig, float speed,
                                         const std::string& actionType, std::function<void()> onSound,
                                         int32_t templateId)
{
    const int side = defenderSide ? kSideDefender : kSideAttacker;
    const bool overridden = rig != nullptr;
    cocostudio::Armature* actor = overridden ? rig : _activeRigs[side];
    cocos2d::Node* holder = overridden ? rig->getParent() : _sideNodes[side];
    cocostudio::ArmatureAnimation* animation = actor ? actor->getAnimation() : nullptr;
    const auto resetZ = [this] {
        for (cocos2d::Node* node : _sideNodes)
            if (node)
                node->setLocalZOrder(kHolderBack);
    };
    if (!overridden) {
        if (_sideNodes[side])
            _sideNodes[side]->setLocalZOrder(kHolderFront);
        if (_sideNodes[1 - side])
            _sideNodes[1 - side]->setLocalZOrder(kHolderBack);
    }
    // Turns nominal seconds into real ones. With a playback multiplier of 2 the steps take half as
    // long, in line with the rig, which plays twice as fast.
    const float stepScale = battleTimeScale(_speedIndex) / _actionPlaybackMultiplier;

    auto run = std::make_shared<ActionRun>();
    run->onImpact = std::move(onImpact);
    run->onComplete = std::move(onComplete);

    // With nothing to animate the caller still gets its impact and then its completion, so the
    // replay goes on. The short wait needs a stage node to run on; without one both are reported
    // before this call returns.
    if (!actor || !holder || !animation || !animation->getAnimationData()) {
        resetZ();
        cleanupFollowPetEffects(holder);
        const auto both = [run] {
            run->impact();
            run->complete();
        };
        if (_stageNode)
            _stageNode->runAction(drawing::after(0.18f * stepScale, both));
        else
            both();
        return;
    }

    std::string chosen = movement.empty() ? "attack" : movement;
    // Falls back to a movement the rig has: a missing "attack" tries "skill", any other missing
    // name tries "attack", and then comes "stand". A rig with none of them reports impact and
    // completion at once.
    if (!hasMovement(animation, chosen)) {
        chosen = chosen == "attack" ? "skill" : "attack";
        if (!hasMovement(animation, chosen))
            chosen = "stand";
        if (!hasMovement(animation, chosen)) {
            resetZ();
            cleanupFollowPetEffects(holder);
            run->impact();
            run->complete();
            return;
        }
    }

    const BattlePetState* pet = activePetState(teamOf(_payload, side));
    const BattlePetTemplate* entry = pet ? findPetTemplate(_payload, pet->petTemplateId) : nullptr;
    const float baseSpeed = overridden ? speed : (entry ? entry->animationSpeed : 1.25f);
    const float playback = standing(baseSpeed) * battleSpeedMultiplier(_speedIndex) * _actionPlaybackMultiplier;
    std::string key = actionType;
    // Uses the movement chosen after the fallback, so an untyped skill on a rig that has just
    // "attack" looks up the basic attack's effect settings.
    if (key.empty())
        key = chosen == "attack" ? "basic_attack" : "normal_skill";
    const int32_t effectTemplate = overridden ? templateId : (pet ? pet->petTemplateId : 0);
    const pet::PetSkillEffectItem item = pet::PetSkillAniEffectConfig::instance().getConfig(effectTemplate, key, 0);
    const unsigned token = _presentationGeneration;

    // The sound cue: on the first drawn frame after the audio delay, only while the action lives.
    auto armCue = [this, run, holder, token, playback, delaySeconds = item.audioDelaySeconds,
                   onSound = std::move(onSound)]() mutable {
        if (!onSound)
            return;
        // The audio delay is given in movement time, so it shrinks with the playback rate: 0.5
        // seconds at a rate of 2 becomes 0.25. The lower bound keeps the division away from zero.
        const float delay = delaySeconds / std::max(0.0001f, playback);
        auto elapsed = std::make_shared<float>(0.0f);
        if (delay > 0.0f)
            holder->runAction(drawing::after(delay, [elapsed, delay] { *elapsed = delay; }));
        auto listener = std::make_shared<cocos2d::EventListenerCustom*>(nullptr);
        auto sound = std::make_shared<std::function<void()>>(std::move(onSound));
        onSound = nullptr;
        const auto live = [this, run, token] {
            return !run->finished && !run->completed && token == _presentationGeneration && !_battleEnding;
        };
        // Bound to the holder, so a scene that goes takes its listener with it.
        *listener = cocos2d::EventListenerCustom::create(
            cocos2d::Director::EVENT_AFTER_DRAW,
            [holder, live, elapsed, delay, listener, sound](cocos2d::EventCustom*) {
                // While the action lives and the delay is not over, the listener waits for another
                // frame. Once the action is no longer live it falls through, drops the sound
                // unplayed and unregisters itself.
                if (live() && *elapsed < delay)
                    return;
                if (live() && *sound)
                    (*sound)();
                *sound = nullptr;
                if (*listener) {
                    holder->getEventDispatcher()->removeEventListener(*listener);
                    *listener = nullptr;
                }
            });
        holder->getEventDispatcher()->addEventListenerWithSceneGraphPriority(*listener, holder);
    };

    // A rig with nothing better than "stand" mimes the blow by stepping 35 units towards the other
    // side and back. The impact falls at the turning point, after 0.16 scaled seconds, and the
    // action ends after 0.4.
    if (chosen == "stand") {
        armCue();
        const float d = defenderSide ? -35.0f : 35.0f;
        animation->play("stand", 0, 1);
        const auto finish = [run, holder, resetZ] {
            if (run->finished)
                return;
            run->finished = true;
            cleanupFollowPetEffects(holder);
            run->impact();
            resetZ();
            run->completed = true;
            run->complete();
        };
        holder->runAction(cocos2d::Sequence::create(
            cocos2d::EaseSineOut::create(cocos2d::MoveBy::create(0.16f * stepScale, cocos2d::Vec2(d, 0))),
            cocos2d::CallFunc::create([run] { run->impact(); }),
            cocos2d::EaseSineIn::create(cocos2d::MoveBy::create(0.16f * stepScale, cocos2d::Vec2(-d, 0))),
            cocos2d::DelayTime::create(0.08f * stepScale), cocos2d::CallFunc::create(finish), nullptr));
        return;
    }

    // Offsets of half a unit or less count as standing still, which spares the holder both the way
    // out and the timed way back.
    const bool travel = std::fabs(item.petOffsetX) > 0.5f || std::fabs(item.petOffsetY) > 0.5f;
    const cocos2d::Vec2 home = holder->getPosition();
    cocos2d::Vec2 base = home;
    // A given rig's holder may have another parent than the side node, so the side's place is
    // converted through world space into the holder's own space. The way out is measured from
    // there, while the way back still leads to the holder's own starting point.
    if (overridden && holder->getParent() && _sideNodes[side] && _sideNodes[side]->getParent()) {
        const cocos2d::Vec2 world = _sideNodes[side]->getParent()->convertToWorldSpace(_sideNodes[side]->getPosition());
        base = holder->getParent()->convertToNodeSpace(world);
    }
    if (!overridden) {
        // Ends the action ahead of time. Both flags go up first, so a movement end that arrives
        // later does nothing; the holder then snaps home instead of easing. The impact is not
        // reported here, but a pending impact timer can still deliver it.
        _returnMoves[side] = [run, holder, home, travel, resetZ] {
            if (run->completed)
                return;
            run->completed = true;
            run->finished = true;
            cleanupFollowPetEffects(holder);
            if (travel) {
                holder->stopActionByTag(kTravelActionTag);
                holder->setPosition(home);
            }
            resetZ();
            run->complete();
        };
    }

    const auto finishReturn = [this, run, actor, holder, side, home, travel, baseSpeed, resetZ] {
        if (run->completed)
            return;
        actor->getAnimation()->setMovementEventCallFunc(nullptr);
        // By now another rig may stand on this side. In that case the hook and the standing pose
        // are no longer this action's to change.
        if (_activeRigs[side] == actor) {
            _returnMoves[side] = nullptr;
            const BattlePetState* now = activePetState(teamOf(_payload, side));
            // A pet that died during its own action is not put back into its standing loop.
            if (actor->getParent() && now && now->hp > 0 && !now->dead && hasMovement(actor->getAnimation(), "stand")) {
                actor->getAnimation()->play("stand", 0, 1);
                actor->getAnimation()->setSpeedScale(standing(baseSpeed));
            }
        }
        // completed is set when the holder has arrived, so with travel the action counts as
        // running for the whole way back, and the next step is not released too early.
        const auto done = [run, holder, resetZ] {
            if (run->completed)
                return;
            run->completed = true;
            cleanupFollowPetEffects(holder);
            resetZ();
            run->complete();
        };
        if (travel) {
            // The time is worked out from the current speed index and not from stepScale, so a
            // speed change made during the movement already applies to the way home.
            const float back = 0.15f * battleTimeScale(_speedIndex) / _actionPlaybackMultiplier;
            cocos2d::Action* way = holder->runAction(
                cocos2d::Sequence::create(cocos2d::EaseSineIn::create(cocos2d::MoveTo::create(back, home)),
                                          cocos2d::CallFunc::create(done), nullptr));
            way->setTag(kTravelActionTag);
        } else {
            done();
        }
    };

    // Arming changes the cue's own state, but start is a const closure that may be copied into a
    // timer. The shared pointer gives all copies the same cue.
    auto cue = std::make_shared<std::function<void()>>(std::move(armCue));
    const float viewWidth = _visibleSize.width;
    const auto start = [run, actor = keep(actor), holder, chosen, travel, base, playback, item, viewWidth,
                        defenderSide, stepScale, finishReturn, cue] {
        // start may run after a delay, and the early return can have ended the action by then.
        if (run->finished || run->completed)
            return;
        // A rig taken off the stage never sends its movement's end: the action ends now instead.
        if (!actor->getParent()) {
            run->finished = true;
            run->impact();
            finishReturn();
            return;
        }
        if (travel) {
            // A positive horizontal offset means towards the opponent for both sides, so it is
            // negated for the defender. The vertical offset is not mirrored.
            const float dir = defenderSide ? -1.0f : 1.0f;
            const cocos2d::Vec2 target =
                base + cocos2d::Vec2(dir * battleTravelOffsetX(item.petOffsetX, viewWidth), item.petOffsetY);
            cocos2d::Action* way =
                holder->runAction(cocos2d::EaseSineOut::create(cocos2d::MoveTo::create(0.12f * stepScale, target)));
            way->setTag(kTravelActionTag);
        }
        cocostudio::ArmatureAnimation* anim = actor->getAnimation();
        anim->setMovementEventCallFunc([run, holder, chosen, finishReturn](cocostudio::Armature* armature,
                                                                           cocostudio::MovementEventType type,
                                                                           const std::string& id) {
            // A loop's first completed pass counts as the end too, because play() below passes -1
            // and so leaves looping to the movement's own data. Start events and the ends of other
            // movements are ignored.
            if (run->finished || id != chosen || (type != cocostudio::COMPLETE && type != cocostudio::LOOP_COMPLETE))
                return;
            run->finished = true;
            // A safety net for the impact: if no timer has delivered it by now, because of
            // followPet or a long delay, it is reported here before the way home.
            run->impact();
            holder->runAction(drawing::after(0.01f, [finishReturn, held = keep(armature)] { finishReturn(); }));
        });
        anim->setSpeedScale(playback);
        anim->play(chosen, -1, 0);
        // Armed together with the movement, so that the audio delay counts from the movement's
        // start and not from the call, which may lie earlier.
        if (*cue)
            (*cue)();
    };
    const auto impact = [run] { run->impact(); };

    float impactDelay = 0.18f * stepScale;
    float startDelay = 0.0f;
    bool timedImpact = !followPet;
    // "before" lands the impact at once and holds the pet back; "after" postpones the impact.
    // Otherwise the offset's sign decides: 0.2 puts the impact at 0.38 scaled seconds, -0.2 lands
    // it now and starts the pet after 0.2, and anything within 0.01 of zero keeps 0.18. The 0.02
    // floor keeps large negative offsets from giving a negative delay.
    if (item.hasTiming) {
        const std::string mode = item.timingMode.empty() ? "parallel" : item.timingMode;
        const float o = item.timeOffset;
        if (mode == "before") {
            impactDelay = 0.0f;
            timedImpact = true;
            startDelay = std::max(0.02f, (0.35f + o) * stepScale);
        } else if (mode == "after") {
            impactDelay = std::max(0.02f, (0.48f + o) * stepScale);
        } else if (o > 0.01f) {
            impactDelay = std::max(0.02f, (0.18f + o) * stepScale);
        } else if (o < -0.01f) {
            impactDelay = 0.0f;
            timedImpact = true;
            startDelay = std::max(0.02f, std::fabs(o) * stepScale);
        }
    }
    // An immediate impact runs inside this call and before start, so the caller's callback must be
    // ready for that.
    if (timedImpact) {
        if (impactDelay <= 0.0f)
            impact();
        else
            holder->runAction(drawing::after(impactDelay, impact));
    }
    if (startDelay > 0.0f)
        holder->runAction(drawing::after(startDelay, start));
    else
        start();
}

// Plays "hit" on the struck pet. The inner hits of a series merely restart the movement; a single
// hit or the last of a series also arranges what follows, which is the standing pose or the grave,
// and holds the action's impact presentation under the token until then.
void BattleScene::playPetHitReaction(bool defenderSide, int64_t petId, unsigned token, bool multiHit, bool lastHit,
                                     float seconds)
{
    const int side = defenderSide ? kSideDefender : kSideAttacker;
    cocostudio::Armature* rig = _activeRigs[side];
    cocos2d::Node* holder = _sideNodes[side];
    cocostudio::ArmatureAnimation* animation = rig ? rig->getAnimation() : nullptr;
    BattlePetState* pet = activePetState(teamOf(_payload, side));
    // The reaction belongs to one particular pet. If the side has switched, is switching or is
    // hidden, nothing plays and nothing has been retained yet.
    if (!animation || !holder || !hasMovement(animation, "hit") || !pet || pet->petId != petId ||
        !holder->isVisible() || _sideSwitching[side])
        return;
    cocostudio::MovementData* hit = animation->getAnimationData()->getMovement("hit");
    const float S = battleSpeedMultiplier(_speedIndex);
    const float R = animation::hitReactionSpeed(hit->duration, hit->durationTween, hit->scale, seconds) *
        (multiHit ? 1.15f : 1.0f) * _actionPlaybackMultiplier;
    if (multiHit && !lastHit) {
        // Removes an earlier hit's ending, which would otherwise put the pet back to standing
        // between two blows.
        animation->setMovementEventCallFunc(nullptr);
        animation->setSpeedScale(R * S);
        animation->play("hit", 0, 0);
        return;
    }
    if (!multiHit) {
        // A single hit does not interrupt a reaction that is still running, and a pet already
        // recorded in _hitReactedPets does not react to another one.
        if (animation->getCurrentMovementID() == "hit" && !animation->isComplete())
            return;
        if (_hitReactedPets[side].count(petId) > 0)
            return;
    }
    _hitReactedPets[side].insert(petId);
    // Taken after the last early return, so a skipped reaction holds nothing. The matching release
    // stands at the end of the movement's delayed step below.
    retainActionImpactPresentation(token);

    // The first later event about this pet decides whether this hit was its last one.
    const auto defeatFollows = [this, side, petId] {
        // Starts at the next event to be played. If a revive comes before a defeat the answer is
        // false, and with neither of them ahead it is false as well.
        for (std::size_t i = _nextEventIndex; i < _payload.events.size(); ++i) {
            const network::BattleEvent& e = _payload.events[i];
            if (e.targetPetId != petId || sideOf(e.targetTeam) != side)
                continue;
            if (e.type == "revive")
                return false;
            if (e.type == "defeat")
                return true;
        }
        return false;
    };
    animation->setMovementEventCallFunc(
        [this, rig, holder, side, petId, token,
         defeatFollows](cocostudio::Armature*, cocostudio::MovementEventType type, const std::string& id) {
            if (id != "hit" || (type != cocostudio::COMPLETE && type != cocostudio::LOOP_COMPLETE))
                return;
            rig->getAnimation()->setMovementEventCallFunc(nullptr);
            holder->runAction(drawing::after(0.01f, [this, rig = keep(rig), side, petId, token, defeatFollows] {
                if (token != _presentationGeneration || _activeRigs[side] != rig.get() || !rig->getParent())
                    return;
                const BattlePetState* now = activePetState(teamOf(_payload, side));
                if (now && now->petId == petId) {
                    // A pet without health gets its grave if a defeat is still to come; otherwise
                    // the rig stays as the hit left it.
                    if (now->hp <= 0) {
                        if (defeatFollows())
                            playPetGraveVisual(side == kSideDefender, nullptr);
                    } else if (hasMovement(rig->getAnimation(), "stand")) {
                        const BattlePetTemplate* entry = findPetTemplate(_payload, now->petTemplateId);
                        rig->getAnimation()->play("stand", 0, 1);
                        rig->getAnimation()->setSpeedScale(standing(entry ? entry->animationSpeed : 1.25f));
                    }
                }
                releaseActionImpactPresentation(token);
            }));
        });
    // The fatal hit plays in slow motion; only a pet that stays down cries out.
    float scale = R * S;
    if (pet->hp <= 0) {
        if (defeatFollows())
            playPetDeathSound(defenderSide);
        // A fifth of the rate makes the movement last five times as long: 1.5 becomes 0.3. The
        // standing pose and the grave wait for the movement's end, so they move back with it.
        scale *= 0.2f;
    }
    animation->setSpeedScale(scale);
    animation->play("hit", 0, 0);
}

// Spawns the main effect first, since its length decides when the two sub-effects start. Without a
// setting for the skill and without an effect id in the event, nothing is shown.
void BattleScene::playActionImpactEffects(const network::BattleEvent& event, unsigned)
{
    const int source = sideOf(event.sourceTeam);
    const int target = sideOf(event.targetTeam);
    if (!_stageNode || !_sideNodes[target])
        return;
    BattleTeamData& team = teamOf(_payload, source);
    const BattlePetState* pet = findPet(team, event.sourcePetId);
    if (!pet)
        pet = activePetState(team);
    const int32_t templateId = pet ? pet->petTemplateId : 0;
    const std::string key = replay::skillEffectKey(event.actionType);
    const pet::PetSkillAniEffectConfig& config = pet::PetSkillAniEffectConfig::instance();
    if (!config.hasConfig(templateId, key) && event.presentation.mainEffectId <= 0 && event.presentation.effectId <= 0)
        return;
    const pet::PetSkillEffectItem item = config.getConfig(templateId, key, event.presentation.mainEffectId);
    const pet::ResolvedEffectIds ids =
        pet::resolvedPetSkillEffectIds(item, event.presentation.mainEffectId, event.presentation.effectId,
                                       event.presentation.subEffect1Id, event.presentation.subEffect2Id);
    const float E = battleSpeedMultiplier(_speedIndex) * _actionPlaybackMultiplier;

    // Creates one effect and returns its length at normal rate, or 0 when there is none; the
    // caller divides by the playback rate. A following effect hangs on the source's holder and
    // moves with it, while the others are placed on the stage at the target.
    const auto spawn = [this, source, target, E](int32_t id, const pet::PetSubEffectItem& placement) -> float {
        if (id <= 0)
            return 0.0f;
        const bool follow = placement.followPet && _sideNodes[source];
        cocos2d::Node* parent = follow ? _sideNodes[source] : _stageNode;
        const float dir = source == kSideAttacker ? 1.0f : -1.0f;
        const float dx = follow ? placement.offsetX : battleTravelOffsetX(placement.offsetX, _visibleSize.width);
        // Offsets are mirrored for a defending source. A following effect with offsets 40 and 10
        // sits at (40, 126) on an attacker and at (-40, 126) on a defender.
        cocos2d::Vec2 position(dir * dx, 116.0f + placement.offsetY);
        if (!follow && _sideNodes[target])
            position += _sideNodes[target]->getPosition();
        const bool mirrored = placement.mirrorWithPet && source == kSideAttacker;
        animation::BinAnimationPlayer* player = drawing::createBattleEffectAnimation(
            "/assets/ani/" + std::to_string(id) + ".bin", 620.0f, position, 1.0f, mirrored, parent);
        if (!player)
            return 0.0f;
        player->setScaleX(mirrored ? -std::fabs(placement.scaleX) : placement.scaleX);
        player->setScaleY(placement.scaleY);
        player->setRotation(mirrored ? -placement.rotation : placement.rotation);
        // An explicit layer wins; without one, orders 1 to 9 mean below.
        const bool below =
            placement.hasLayer ? placement.layer == "below" : (placement.zOrder >= 1 && placement.zOrder <= 9);
        // Below on the stage keeps an order of 5 to 9 if a layer was given and takes 7 otherwise,
        // which lies between the holders' back and front orders. Above is held within 12 to 29: an
        // unset order becomes 25, and 40 becomes 29.
        int z = 0;
        if (follow)
            z = below ? -1 : 10;
        else if (below)
            z = placement.hasLayer && placement.zOrder >= 5 && placement.zOrder <= 9 ? placement.zOrder : 7;
        else
            z = std::clamp(placement.zOrder <= 0 ? 25 : placement.zOrder, 12, 29);
        player->setPlaybackSpeed(E * std::max(0.1f, placement.animSpeed));
        // A looping effect never completes, so the tag is what lets the action's cleanup find and
        // remove it. The others remove themselves when they end.
        if (follow) {
            player->setLoop(true);
            player->setTag(kFollowPetEffectTag);
        } else {
            player->setCompletionCallback([player] { player->removeFromParent(); });
        }
        player->setLocalZOrder(z);
        return player->getDuration();
    };

    const float mainLength = spawn(ids.main, item);
    // The main effect's real length on screen: 1.2 seconds at a combined rate of 2 gives 0.6. A
    // missing or nearly empty effect counts as 0.45 seconds, so the sub-effects keep their rhythm.
    const float D = mainLength > 0.05f ? mainLength / (E * std::max(0.1f, item.animSpeed)) : 0.45f / E;
    // The first sub-effect may not exist yet when the second is scheduled, so a length of 0.45
    // seconds is assumed for it.
    const float D1 = 0.45f / (E * std::max(0.1f, item.subEffect1.animSpeed));
    const auto modeOf = [](const pet::PetSubEffectItem& sub) {
        return sub.hasTiming && !sub.timingMode.empty() ? sub.timingMode : std::string("after_main");
    };
    const auto later = [this, spawn](int32_t id, const pet::PetSubEffectItem& placement, float delay) {
        if (id <= 0)
            return;
        // The delayed closure copies the placement, because the item it comes from is gone once
        // this call returns. Delays of 0.01 or less, negative ones included, spawn at once.
        if (delay <= 0.01f)
            spawn(id, placement);
        else
            _stageNode->runAction(drawing::after(delay, [spawn, id, placement] { spawn(id, placement); }));
    };
    float d1 = 0.0f;
    {
        const std::string mode = modeOf(item.subEffect1);
        const float o1 = (item.subEffect1.hasTiming ? item.subEffect1.timeOffset : 0.0f) / E;
        // Offsets are already divided by the playback rate. "before_main" turns a negative offset
        // into a wait, so -0.3 gives 0.3; modes other than the two named here accept just positive
        // offsets.
        d1 = mode == "after_main" ? D + o1 : mode == "before_main" ? std::max(0.0f, -o1) : std::max(0.0f, o1);
        later(ids.subEffect1, item.subEffect1, d1);
    }
    {
        const std::string mode = modeOf(item.subEffect2);
        const float o2 = (item.subEffect2.hasTiming ? item.subEffect2.timeOffset : 0.0f) / E;
        float d2 = 0.0f;
        if (mode == "after_main")
            d2 = D + o2;
        else if (mode == "after_sub1")
            d2 = ids.subEffect1 > 0 ? d1 + D1 + o2 : D + o2;
        else if (mode == "before_main")
            d2 = std::max(0.0f, -o2);
        else
            d2 = std::max(0.0f, o2);
        later(ids.subEffect2, item.subEffect2, d2);
    }
}

} // namespace qarn::battle
