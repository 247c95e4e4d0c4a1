// One replay event applied to the battle state held in the payload (hit points, dead marks,
// active pets) with the immediate feedback it shows: sounds, numbers, banners, HUD refreshes.
#include <algorithm>
#include <string>

#include "animation/CharacterRigPresentation.h"
#include "base/CCConsole.h"
#include "battle/BattleScene.h"
#include "cocostudio/CCArmature.h"
#include "cocostudio/CCArmatureAnimation.h"
#include "core/audio/AudioService.h"

namespace qarn::battle {

namespace {

// Writes what an event says about its pets into the payload first and derives the feedback from
// the difference, so numbers and HUD follow the state actually reached. Hit points come from the
// resulting values an event carries or, failing those, from its relative value; both ways pass
// through replay::acceptStateSnapshot with the event's index. A separate step brings an action's
// two pets into line with the event, making them active and rebuilding their rigs where needed.
// Both share the records of handled defeats, death cries and graves, which must be cleared when a
// pet comes back.
constexpr int kShieldTag = 72003;

} // namespace

void BattleScene::applyBattleEvent(const network::BattleEvent& event, unsigned eventIndex)
{
    // Runs ahead of the early returns below, so any kind of event can end a shield. With an expiry
    // turn of 5, an event of turn 4 leaves it and one of turn 5 removes it; a defeat on that side
    // ends it sooner.
    for (int side = 0; side < 2; ++side) {
        if (_shieldExpiryTurn[side] <= 0)
            continue;
        const bool expired = event.simulationTurn >= _shieldExpiryTurn[side] ||
            (event.type == "defeat" && sideOf(event.targetTeam) == side);
        if (!expired)
            continue;
        if (cocos2d::Node* node = _sideNodes[side]) {
            // Loops because several children may carry the tag.
            while (cocos2d::Node* shield = node->getChildByTag(kShieldTag))
                shield->removeFromParent();
        }
        _shieldExpiryTurn[side] = 0;
    }

    const int sourceSide = sideOf(event.sourceTeam);
    const int targetSide = sideOf(event.targetTeam);
    if (event.type == "support-skill") {
        const BattlePetState* pet = findPet(teamOf(_payload, sourceSide), event.sourcePetId);
        const BattlePetTemplate* entry = pet ? findPetTemplate(_payload, pet->petTemplateId) : nullptr;
        if (entry)
            showSupportPet(sourceSide == kSideDefender, *entry, "attack", nullptr, nullptr, nullptr, "");
        // Support and action events end here: hit points they carry are not applied.
        return;
    }
    if (event.type == "action") {
        const std::vector<int> sounds = replay::actionSoundIds(event);
        cocos2d::log("[BattleAudio] action=%s pet=%lld attackSound=%d specialSound=%d clips=%d",
                     event.actionType.c_str(), static_cast<long long>(event.sourcePetId),
                     event.presentation.attackSoundId, event.presentation.specialSkillSoundId,
                     static_cast<int>(sounds.size()));
        for (int id : sounds)
            audio::AudioService::instance().playEffect("/assets/audio/" + std::to_string(id) + ".bin", 1.0f);
        return;
    }

    // Net change of the active pet's hit points on each side; changes to benched pets are stored
    // but not counted here.
    int64_t delta[2] = {0, 0};
    bool hud[2] = {false, false};
    const auto snapshot = [&](int side, int64_t petId, int64_t hpAfter, int64_t maxHpAfter) {
        // A negative value means the event carries no hit points, while 0 is a real result and
        // marks the pet dead.
        if (petId <= 0 || hpAfter < 0)
            return;
        BattleTeamData& team = teamOf(_payload, side);
        BattlePetState* pet = findPet(team, petId);
        if (!pet || !replay::acceptStateSnapshot(_stateSequence[side], petId, eventIndex))
            return;
        const int64_t oldHp = pet->hp;
        const int64_t oldMax = pet->maxHp;
        const bool oldDead = pet->dead;
        // A maximum of 0 or less keeps the known one.
        if (maxHpAfter > 0)
            pet->maxHp = maxHpAfter;
        pet->hp = std::max<int64_t>(0, hpAfter);
        pet->dead = pet->hp <= 0;
        if (pet == activePetState(team) && (pet->hp != oldHp || pet->maxHp != oldMax || pet->dead != oldDead)) {
            hud[side] = true;
            // A fall from 80 to 50 adds -30.
            delta[side] += pet->hp - oldHp;
        }
    };
    snapshot(sourceSide, event.sourcePetId, event.sourceHpAfter, event.sourceMaxHpAfter);
    snapshot(targetSide, event.targetPetId, event.targetHpAfter, event.targetMaxHpAfter);

    playSkillFeedbackEffect(event, eventIndex);

    const bool damage = replay::isDamageEventType(event.type);
    const bool healing = replay::isHealingEventType(event.type);
    // An event without a target affects its source pet.
    const int64_t affectedId = event.targetPetId > 0 ? event.targetPetId : event.sourcePetId;
    if (damage || healing) {
        if (event.hitCount > 1)
            cocos2d::log("[BattleHit] pet=%lld target=%lld beat=%d/%d damage=%lld event=%llu",
                         static_cast<long long>(event.sourcePetId), static_cast<long long>(event.targetPetId),
                         event.hitIndex + 1, event.hitCount, static_cast<long long>(event.value),
                         static_cast<unsigned long long>(eventIndex));
        // The event already gave the resulting hit points, so its value must not be applied as
        // well: 100 with a hit of 30 and a result of 70 would otherwise drop to 40.
        const bool absolute = (affectedId == event.targetPetId && event.targetHpAfter >= 0) ||
            (affectedId == event.sourcePetId && event.sourceHpAfter >= 0);
        BattleTeamData& team = teamOf(_payload, targetSide);
        BattlePetState* pet = absolute ? nullptr : findPet(team, affectedId);
        if (pet && replay::acceptStateSnapshot(_stateSequence[targetSide], affectedId, eventIndex)) {
            const int64_t before = pet->hp;
            const int64_t change = healing ? event.value : -event.value;
            // A heal of 30 at 90 of 100 stops at 100 and counts as 10; a hit of 120 at 90 stops at
            // 0 and counts as -90.
            pet->hp = std::clamp<int64_t>(pet->hp + change, 0, std::max<int64_t>(0, pet->maxHp));
            pet->dead = pet->hp < 1;
            if (pet->hp != before && pet == activePetState(team)) {
                hud[targetSide] = true;
                delta[targetSide] += pet->hp - before;
            }
        }
    }

    if (event.type == "revive") {
        const int side = event.targetPetId > 0 ? targetSide : sourceSide;
        // Forgets the earlier death, so a later one can be handled and heard again.
        _defeatHandledPets[side].erase(affectedId);
        _deathSoundPets[side].erase(affectedId);
        const BattlePetState* active = activePetState(teamOf(_payload, side));
        cocostudio::Armature* rig = _activeRigs[side];
        // Goes back to standing only after the last movement has ended, so a running one is not
        // cut short.
        if (active && active->petId == affectedId && active->hp > 0 && rig && rig->getAnimation() &&
            rig->getAnimation()->isComplete()) {
            cocostudio::ArmatureAnimation* animation = rig->getAnimation();
            cocostudio::AnimationData* data = animation->getAnimationData();
            if (data && data->getMovement("stand")) {
                const BattlePetTemplate* entry = findPetTemplate(_payload, active->petTemplateId);
                animation->setMovementEventCallFunc(nullptr);
                animation->play("stand", -1, 1);
                animation->setSpeedScale(
                    animation::CharacterRigPresentation::standingPlaybackSpeed(entry ? entry->animationSpeed : 1.25f));
                // The grave hides the rig, so it has to be shown again.
                rig->setVisible(true);
            }
        }
        if (_gravePetId[side] == affectedId) {
            // A grave still playing compares this id when it ends and then does nothing for the
            // revived pet.
            _gravePetId[side] = 0;
            _graveShown[side] = false;
            _graveContinuation[side] = nullptr;
        }
    }

    if (_deferHudRefresh) {
        // Adds to the marks already set, so a refresh owed from an earlier event is not lost.
        for (int side = 0; side < 2; ++side)
            _hudDirty[side] = _hudDirty[side] || hud[side];
    } else {
        for (int side = 0; side < 2; ++side)
            if (hud[side])
                refreshActivePetHud(side == kSideDefender);
    }

    if (event.isPassiveSkillNotice || event.type == "passive_skill_notice") {
        const BattlePetState* active = activePetState(teamOf(_payload, sourceSide));
        if (active && replay::ownsSkillNotice(event, sourceSide == kSideDefender, active->petId, active->skillIds))
            showPassiveSkillNotice(sourceSide == kSideDefender, event.skillId, event.skillName);
        // A notice may bring healing with it; losses get no number here.
        for (int side = 0; side < 2; ++side)
            if (delta[side] > 0)
                showPetHpChange(side == kSideDefender, delta[side]);
        return;
    }
    if (event.type == "crit") {
        const BattlePetState* active = activePetState(teamOf(_payload, targetSide));
        if (active && active->petId == event.targetPetId)
            showCriticalHit(targetSide == kSideDefender, 0);
        return;
    }
    if (damage || healing) {
        const BattlePetState* active = activePetState(teamOf(_payload, targetSide));
        // Duel damage changes the state but shows no number here.
        if (active && active->petId == affectedId && event.damageSource != "duel") {
            // A combined total of 0 or more wins; then, if a damage source is named, the hit
            // points actually lost; otherwise the plain value.
            const int64_t shown = event.combinedDamage >= 0 ? event.combinedDamage
                : !event.damageSource.empty()               ? event.actualHpLost
                                                            : event.value;
            if (damage && event.foldedIntoTotal) {
                // Part of a merged total: the last damage of the group shows it.
            } else if (damage && replay::isCriticalDamage(_payload.events, eventIndex)) {
                showCriticalDamageNumbers(targetSide == kSideDefender, shown);
            } else {
                // An ordinary hit clears the critical banner left on that side; healing leaves it.
                if (damage && _stageNode) {
                    if (cocos2d::Node* banner = _stageNode->getChildByName(
                            targetSide == kSideDefender ? "battle-critical-right" : "battle-critical-left"))
                        banner->removeFromParent();
                }
                // Healing shows the real gain, 10 in the case of 30 at 90 of 100. Without a gain,
                // as at full health, it shows the event's value.
                const int64_t amount = healing ? (delta[targetSide] >= 1 ? delta[targetSide] : event.value) : -shown;
                showPetHpChange(targetSide == kSideDefender, amount);
            }
        }
        const int other = 1 - targetSide;
        // The side that was not the target shows gains only.
        if (delta[other] > 0)
            showPetHpChange(other == kSideDefender, delta[other]);
        showBattleEndWaitIfDefeated(eventIndex);
        return;
    }
    const bool direct = replay::isDirectHpMutationEventType(event.type);
    for (int side = 0; side < 2; ++side) {
        // Direct changes of hit points show losses too, other events just gains.
        if (direct ? delta[side] != 0 : delta[side] > 0)
            showPetHpChange(side == kSideDefender, delta[side]);
    }
    showBattleEndWaitIfDefeated(eventIndex);
}

// Goes through the source and then the target, so if both belong to one side the target ends up
// active.
void BattleScene::synchronizeActionParticipants(const network::BattleEvent& event)
{
    struct Participant {
        int side;
        int64_t petId;
        int64_t hpAfter;
        int64_t maxHpAfter;
    };
    const Participant participants[2] = {
        {sideOf(event.sourceTeam), event.sourcePetId, event.sourceHpAfter, event.sourceMaxHpAfter},
        {sideOf(event.targetTeam), event.targetPetId, event.targetHpAfter, event.targetMaxHpAfter}};
    for (const Participant& who : participants) {
        if (who.petId <= 0)
            continue;
        BattleTeamData& team = teamOf(_payload, who.side);
        BattlePetState* pet = findPet(team, who.petId);
        if (!pet)
            continue;
        bool changed = false;
        // The event shows the pet alive after the action, so a fallen state here is out of date.
        // Differences between two living values are left alone, and a result of 0 or less revives
        // nobody.
        if (who.hpAfter > 0 && (pet->hp <= 0 || pet->dead)) {
            pet->hp = who.hpAfter;
            if (who.maxHpAfter > 0)
                pet->maxHp = who.maxHpAfter;
            pet->dead = false;
            changed = true;
        }
        if (pet->hp > 0 && pet->dead) {
            pet->dead = false;
            changed = true;
        }
        // A pet already active and unchanged keeps its rig, and with it any running movement.
        if (pet == activePetState(team) && !changed)
            continue;
        // The pointer must lie inside team.pets for this difference to be its index. It is set
        // before the rig and HUD calls, which receive just the side.
        team.activeIndex = static_cast<std::size_t>(pet - team.pets.data());
        _defeatHandledPets[who.side].erase(who.petId);
        _deathSoundPets[who.side].erase(who.petId);
        // Without this reset the grave code would take the pet's next death for one already shown.
        if (_gravePetId[who.side] == who.petId) {
            _gravePetId[who.side] = 0;
            _graveShown[who.side] = false;
            _graveContinuation[who.side] = nullptr;
        }
        const bool opponent = who.side == kSideDefender;
        clearFloatingCombatFeedback(opponent);
        rebuildActivePetRig(opponent);
        if (_sideNodes[who.side])
            _sideNodes[who.side]->setVisible(true);
        refreshActivePetHud(opponent);
        refreshActivePetIdentity(opponent);
    }
}

} // namespace qarn::battle
