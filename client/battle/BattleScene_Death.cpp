// A side's fallen pet: its final hit, death cry and grave, and the switch to the next living pet.
// The sudden-death duel, the support pet's entrance and the special skill's cinematic run here in
// their shortest form (the impact, then the continuation), so the replay goes on through them.
#include <utility>

#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "animation/BinAnimationPlayer.h"
#include "battle/BattleScene.h"
#include "battle/BattleSpeed.h"
#include "cocostudio/CCArmature.h"
#include "cocostudio/CCArmatureAnimation.h"
#include "core/audio/AudioService.h"

namespace qarn::battle {

namespace {

BattleTeamData& teamOf(BattlePayload& payload, int side) { return side == 1 ? payload.defender : payload.attacker; }

int nextLivingPetIndex(const BattleTeamData& team)
{
    for (std::size_t i = 0; i < team.pets.size(); ++i)
        if (team.pets[i].hp > 0 && !team.pets[i].dead)
            return static_cast<int>(i);
    return -1;
}

} // namespace

void BattleScene::playPetDeathSound(bool opponent)
{
    const int side = opponent ? kSideDefender : kSideAttacker;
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
    const BattlePetState* pet = activePetState(teamOf(_payload, side));
    if (!pet || pet->hp >= 1 || !_sideNodes[side]) {
        if (done)
            done();
        return;
    }
    if (_gravePetId[side] == pet->petId) {
        if (_graveShown[side]) {
            if (done)
                done();
        } else {
            _graveContinuation[side] = std::move(done);
        }
        return;
    }
    const int64_t petId = pet->petId;
    _gravePetId[side] = petId;
    _graveShown[side] = false;
    _graveContinuation[side] = std::move(done);
    if (_activeRigs[side])
        _activeRigs[side]->setVisible(false);
    // The grave's own effect belongs to the stage; the grave ends on the next frame without it.
    const auto end = [this, side, petId] {
        if (_gravePetId[side] != petId)
            return;
        _graveShown[side] = true;
        std::function<void()> continuation = std::move(_graveContinuation[side]);
        _graveContinuation[side] = nullptr;
        if (continuation)
            continuation();
    };
    if (_stageNode)
        _stageNode->runAction(cocos2d::CallFunc::create(end));
    else
        end();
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
    const int n = nextLivingPetIndex(team);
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
        if (n >= 0) {
            t.activeIndex = static_cast<std::size_t>(n);
            _payload.remainingRounds = 20;
            showRemainingRounds(20);
        }
        rebuildActivePetRig(opponent);
        refreshActivePetHud(opponent);
        refreshActivePetIdentity(opponent);
        if (n < 0) {
            end();
            return;
        }
        // The next pet enters: with the scene's entrance when it has one, else shown at once.
        if (_activeRigs[side])
            _activeRigs[side]->setVisible(false);
        if (_hudHooks.playPetAppear) {
            _hudHooks.playPetAppear(opponent, end);
            return;
        }
        if (_activeRigs[side])
            _activeRigs[side]->setVisible(true);
        end();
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

void BattleScene::playSuddenDeathDuel(std::function<void()> done, std::function<void()> impact)
{
    if (impact)
        impact();
    if (done)
        done();
}

void BattleScene::showSupportPet(bool, const BattlePetTemplate&, const std::string&, std::function<void()> done,
                                 std::function<void()> impact, std::function<void()> relay, const std::string&)
{
    if (relay)
        relay();
    if (impact)
        impact();
    if (done)
        done();
}

} // namespace qarn::battle
