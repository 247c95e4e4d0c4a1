// A side's fallen pet: its final hit, death cry and grave, and the switch to the next living pet.
// The special skill's cinematic still runs in its shortest form, so the replay goes on through it.
#include <algorithm>
#include <memory>
#include <utility>

#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "animation/BinAnimationPlayer.h"
#include "battle/BattleDrawing.h"
#include "battle/BattleScene.h"
#include "battle/BattleSpeed.h"
#include "cocostudio/CCArmature.h"
#include "cocostudio/CCArmatureAnimation.h"
#include "core/audio/AudioService.h"

namespace qarn::battle {

namespace {

constexpr const char* kGravePath = "/assets/ani/71000.bin";
constexpr float kGraveDisplaySize = 992.9697265625f;
constexpr float kGravePlayback = 0.55f;
constexpr int kGraveZ = 5;

// The grave stands on the pet's ground: the rig's foot line lies this far above the side node.
float petDeathGroundOffset() { return 68.8484878540039f; }

// The first pet after the active one that can still fight; the pet count when there is none.
std::size_t nextLivingPetIndex(const BattleTeamData& team)
{
    const std::size_t count = team.pets.size();
    if (count == 0)
        return 0;
    for (std::size_t i = std::min(team.activeIndex, count - 1) + 1; i < count; ++i)
        if (!team.pets[i].dead && team.pets[i].hp > 0)
            return i;
    return count;
}

// A rig still in the middle of a movement other than standing.
bool rigInMotion(cocostudio::Armature* rig)
{
    cocostudio::ArmatureAnimation* animation = rig ? rig->getAnimation() : nullptr;
    return animation && !animation->isComplete() && animation->getCurrentMovementID() != "stand";
}

} // namespace

void BattleScene::playPetDeathSound(bool opponent)
{
    const int side = opponent ? kSideDefender : kSideAttacker;
    // Once the battle has been skipped to its end nothing more is heard from it.
    if (_battleEnding)
        return;
    const BattlePetState* pet = activePetState(teamOf(_payload, side));
    if (!pet || !_deathSoundPets[side].insert(pet->petId).second)
        return;
    const BattlePetTemplate* entry = findPetTemplate(_payload, pet->petTemplateId);
    if (entry && entry->dieSound > 0)
        audio::AudioService::instance().playEffect("/assets/audio/" + std::to_string(entry->dieSound) + ".bin", 1.0f);
}

void BattleScene::playPetGraveVisual(bool opponent, std::function<void()> done)
{
    const int side = opponent ? kSideDefender : kSideAttacker;
    const int other = 1 - side;
    const BattlePetState* pet = activePetState(teamOf(_payload, side));
    if (!pet || pet->hp >= 1 || !_sideNodes[side]) {
        if (done)
            done();
        return;
    }
    const int64_t petId = pet->petId;

    // Both pets fell to one blow: this grave rises once the other pet's final movement has ended.
    const BattlePetState* otherPet = activePetState(teamOf(_payload, other));
    if (otherPet && otherPet->hp < 1 && rigInMotion(_activeRigs[other])) {
        // The engine keeps the first callback of a key, so a later request hands its continuation
        // to the waiting one instead of scheduling again.
        if (done)
            _graveWaitContinuation[side] = std::move(done);
        const std::string key = opponent ? "grave-wait-player" : "grave-wait-opponent";
        schedule(
            [this, side, other, petId, opponent, key](float) {
                const BattlePetState* now = activePetState(teamOf(_payload, side));
                const bool stillDown = now && now->petId == petId && now->hp <= 0;
                if (stillDown && rigInMotion(_activeRigs[other]))
                    return;
                unschedule(key);
                std::function<void()> continuation = std::move(_graveWaitContinuation[side]);
                _graveWaitContinuation[side] = nullptr;
                if (stillDown)
                    playPetGraveVisual(opponent, std::move(continuation));
                else if (continuation)
                    continuation();
            },
            key);
        return;
    }

    if (_gravePetId[side] == petId) {
        if (_graveShown[side]) {
            if (done)
                done();
        } else if (done) {
            // The hit reaction asks with nothing to continue; that must not drop the death's step.
            _graveContinuation[side] = std::move(done);
        }
        return;
    }
    _gravePetId[side] = petId;
    _graveShown[side] = false;
    _graveContinuation[side] = std::move(done);
    if (_activeRigs[side])
        _activeRigs[side]->setVisible(false);
    const auto end = [this, side, petId] {
        if (_gravePetId[side] != petId)
            return;
        _graveShown[side] = true;
        std::function<void()> continuation = std::move(_graveContinuation[side]);
        _graveContinuation[side] = nullptr;
        if (continuation)
            continuation();
    };
    const cocos2d::Vec2 at = _sideNodes[side]->getPosition() + cocos2d::Vec2(0.0f, petDeathGroundOffset() - 20.0f);
    animation::BinAnimationPlayer* grave =
        drawing::createBattleEffectAnimation(kGravePath, kGraveDisplaySize, at, 1.0f, !opponent, _stageNode);
    if (!grave) {
        end();
        return;
    }
    grave->setName("battle-pet-grave");
    grave->setLocalZOrder(kGraveZ);
    grave->setPlaybackSpeed(kGravePlayback * battleSpeedMultiplier(_speedIndex));
    grave->setCompletionCallback([grave, end] {
        grave->removeFromParent();
        end();
    });
}

void BattleScene::playPetDeathAndSwitch(bool opponent, std::function<void()> done, bool waitForRunningHit)
{
    const int side = opponent ? kSideDefender : kSideAttacker;
    BattleTeamData& team = teamOf(_payload, side);
    if (_sideSwitching[side] || !_stageNode || !_sideNodes[side] || team.pets.empty()) {
        if (done)
            done();
        return;
    }
    const std::size_t i = std::min(team.activeIndex, team.pets.size() - 1);
    if (team.pets[i].hp >= 1) {
        if (done)
            done();
        return;
    }
    const std::size_t n = nextLivingPetIndex(team);
    _sideSwitching[side] = true;
    auto finish = std::make_shared<std::function<void()>>(std::move(done));
    const auto switchStep = [this, side, opponent, i, n, finish] {
        BattleTeamData& t = teamOf(_payload, side);
        const auto end = [this, side, finish] {
            _sideSwitching[side] = false;
            std::function<void()> run = std::move(*finish);
            *finish = nullptr;
            if (run)
                run();
        };
        if (!_sideNodes[side] || i >= t.pets.size()) {
            end();
            return;
        }
        _sideNodes[side]->setVisible(true);
        t.pets[i].hp = 0;
        t.pets[i].dead = true;
        addRosterDeadMark(opponent, static_cast<int>(i));
        const bool next = n < t.pets.size();
        if (next) {
            t.activeIndex = n;
            _payload.remainingRounds = 20;
            showRemainingRounds(20);
        }
        rebuildActivePetRig(opponent);
        if (next && _activeRigs[side])
            _activeRigs[side]->setVisible(false);
        refreshActivePetHud(opponent);
        refreshActivePetIdentity(opponent);
        if (!next) {
            end();
            return;
        }
        playPetAppear(opponent, end);
    };
    const auto graveStep = [this, opponent, switchStep] { playPetGraveVisual(opponent, switchStep); };

    cocostudio::Armature* rig = _activeRigs[side];
    cocostudio::ArmatureAnimation* animation = rig ? rig->getAnimation() : nullptr;
    cocostudio::AnimationData* data = animation ? animation->getAnimationData() : nullptr;
    playPetDeathSound(opponent);
    if (!data || !data->getMovement("hit")) {
        graveStep();
        return;
    }
    cocos2d::Node* holder = _sideNodes[side];
    const auto installHandler = [rig, holder, graveStep] {
        rig->getAnimation()->setMovementEventCallFunc(
            [rig, holder, graveStep](cocostudio::Armature*, cocostudio::MovementEventType type, const std::string& id) {
                if (id != "hit" || (type != cocostudio::COMPLETE && type != cocostudio::LOOP_COMPLETE))
                    return;
                rig->getAnimation()->setMovementEventCallFunc(nullptr);
                holder->runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(0.01f),
                                                            cocos2d::CallFunc::create(graveStep), nullptr));
            });
    };
    if (waitForRunningHit) {
        if (animation->getCurrentMovementID() == "hit" && !animation->isComplete())
            installHandler();
        else
            graveStep();
        return;
    }
    installHandler();
    animation->setSpeedScale(0.2f * battleSpeedMultiplier(_speedIndex));
    animation->play("hit", 0, 0);
}

} // namespace qarn::battle
