// The stage's and the HUD's operations in the least form the replay needs: state only, no drawing.
// The stage and HUD files replace these.
#include "2d/CCActionInstant.h"
#include "battle/BattleScene.h"
#include "cocostudio/CCArmature.h"

namespace qarn::battle {

void BattleScene::rebuildActivePetRig(bool opponent)
{
    const int side = opponent ? kSideDefender : kSideAttacker;
    if (_activeRigs[side]) {
        _activeRigs[side]->removeFromParent();
        _activeRigs[side] = nullptr;
    }
}

void BattleScene::playRankAttackShake(bool) { }

void BattleScene::resumeSkipNodes()
{
    resume();
    for (cocos2d::Node* node : _pausedNodes)
        node->resume();
    _pausedNodes.clear();
}

// A number holds the presentation (and its wave) until it has been shown: one frame here.
void BattleScene::showPetHpChange(bool, int64_t)
{
    if (!_stageNode)
        return;
    const unsigned token = _presentationGeneration;
    const unsigned wave = _hpFeedbackWave;
    const bool held = _hpFeedbackWaveActive;
    retainActionImpactPresentation(token);
    if (held)
        retainHpFeedbackWave(wave);
    _stageNode->runAction(cocos2d::CallFunc::create([this, token, wave, held] {
        if (held)
            releaseHpFeedbackWave(wave);
        releaseActionImpactPresentation(token);
    }));
}

void BattleScene::showCriticalHit(bool, int64_t) { }

void BattleScene::showCriticalDamageNumbers(bool opponent, int64_t damage) { showPetHpChange(opponent, -damage); }

void BattleScene::playDodgeFeedback(bool, std::function<void()> continuation)
{
    if (continuation)
        continuation();
}

void BattleScene::playSkillFeedbackEffect(const network::BattleEvent&, unsigned) { }

void BattleScene::clearFloatingCombatFeedback(bool) { }

void BattleScene::refreshActivePetHud(bool) { }

void BattleScene::refreshActivePetIdentity(bool) { }

void BattleScene::showPassiveSkillNotice(bool, int, const std::string&) { }

void BattleScene::showRemainingRounds(int) { }

} // namespace qarn::battle
