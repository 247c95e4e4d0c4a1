// A side's active pet entering the stage: its element's effect plays over the side, and the pet is
// shown only when the effect ends, so that it seems to come out of it.
#include <string>
#include <utility>

#include "animation/BinAnimationPlayer.h"
#include "battle/BattleDrawing.h"
#include "battle/BattleHud.h"
#include "battle/BattleScene.h"
#include "battle/BattleSpeed.h"
#include "cocostudio/CCArmature.h"

namespace qarn::battle {

namespace {

constexpr const char* kAppearOverlayName = "battle-pet-appear-overlay";
constexpr int kAppearOverlayZ = 80;
constexpr float kAppearDisplaySize = 1800.0f;
constexpr float kAppearPlayback = 0.9f;

// A template without its own entrance takes its element's.
int resolvedPetAppearEffect(const BattlePetTemplate& entry)
{
    if (entry.effectAppear > 0)
        return entry.effectAppear;
    switch (entry.classId) {
    case 1: return 41010;
    case 2: return 41007;
    case 3: return 41009;
    case 4: return 41011;
    default: return 0;
    }
}

// The effects are drawn around different centres; this lifts each one onto the pet's ground.
float petAppearGroundOffset(int effect)
{
    switch (effect) {
    case 41007: return 196.875f;
    case 41009: return 135.3515625f;
    case 41011: return 112.5f;
    default: return 140.625f;
    }
}

} // namespace

void BattleScene::playPetAppear(bool opponent, std::function<void()> done)
{
    const int side = opponent ? kSideDefender : kSideAttacker;
    clearFloatingCombatFeedback(opponent);
    cocos2d::Node* node = _sideNodes[side];
    if (node) {
        for (int slot = 0; slot < kSkillNoticeSlots; ++slot)
            while (cocos2d::Node* notice = node->getChildByTag(skillNoticeTag(opponent, slot)))
                notice->removeFromParentAndCleanup(true);
        _nextPassiveNoticeSlot[side] = 0;
    }
    const auto show = [this, side, done = std::move(done)] {
        if (_sideNodes[side])
            _sideNodes[side]->setVisible(true);
        if (_activeRigs[side])
            _activeRigs[side]->setVisible(true);
        if (done)
            done();
    };
    const BattlePetState* pet = activePetState(opponent ? _payload.defender : _payload.attacker);
    const BattlePetTemplate* entry = pet ? findPetTemplate(_payload, pet->petTemplateId) : nullptr;
    if (!node || !_stageNode || !entry || pet->dead || pet->hp < 1) {
        show();
        return;
    }
    const int effect = resolvedPetAppearEffect(*entry);
    BattleOverlayLayer* overlay = BattleOverlayLayer::create();
    overlay->setName(kAppearOverlayName);
    _stageNode->addChild(overlay, kAppearOverlayZ);
    animation::BinAnimationPlayer* player = nullptr;
    if (effect >= 1) {
        const cocos2d::Vec2 at = node->getPosition() + cocos2d::Vec2(0.0f, petAppearGroundOffset(effect));
        player = drawing::createBattleEffectAnimation("/assets/ani/" + std::to_string(effect) + ".bin",
                                                      kAppearDisplaySize, at, 1.0f, opponent, overlay);
    }
    if (!player) {
        overlay->removeFromParent();
        show();
        return;
    }
    player->setLocalZOrder(0);
    player->setPlaybackSpeed(kAppearPlayback * battleSpeedMultiplier(_speedIndex));
    // The player calls a copy of this, so the overlay may take the player with it.
    player->setCompletionCallback([overlay, show] {
        overlay->removeFromParent();
        show();
    });
}

} // namespace qarn::battle
