// The battle's fixed stage: the side nodes with their ground shadows and standing pet rigs, the
// guardian figures above everything, the shared drawing functions and the screen shake of strong hits.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCSprite.h"
#include "animation/BinAnimationPlayer.h"
#include "animation/CharacterRigPresentation.h"
#include "animation/LegacyRigLoader.h"
#include "animation/PetRigName.h"
#include "animation/PetRigScale.h"
#include "assets/AssetPaths.h"
#include "assets/BootstrapAssetManager.h"
#include "assets/MaterializedAsset.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCConsole.h"
#include "battle/BattleDrawing.h"
#include "battle/BattleScene.h"
#include "battle/BattleSpeed.h"
#include "cocostudio/CCArmature.h"
#include "cocostudio/CCArmatureAnimation.h"
#include "diagnostics/DebugLifecycleLog.h"
#include "ui/NodeFit.h"

namespace qarn::battle {

namespace drawing {

// Sets up the nodes that pets and guardians stand on and swaps the rigs on them. buildStageRigs
// makes one node per side under _stageNode and fills both through rebuildActivePetRig, which
// replaces a side's rig according to the current payload. Loading and posing a pet is left to
// createArmature, which showSupportPet uses as well. Guardians take a separate path onto a layer
// of their own. The functions in drawing keep no scene state; they share one replaceable effect
// source. The shake moves _rootNode and relies on its resting position being zero.
std::string imagePath(const std::string& name) { return assets::imageAssetPath(name); }

// Negative times count as zero, so a caller can pass a remainder that has already run out. Even at
// zero the step is run by the action system and not inside this call, and it is lost if the node's
// actions are stopped or the node is removed first.
cocos2d::FiniteTimeAction* after(float seconds, std::function<void()> step)
{
    return cocos2d::Sequence::create(cocos2d::DelayTime::create(std::max(0.0f, seconds)),
                                     cocos2d::CallFunc::create(std::move(step)), nullptr);
}

// Looks the tag up afresh after each removal, because removal changes the child list. Only direct
// children are searched.
void removeChildrenWithTag(cocos2d::Node* node, int tag)
{
    if (!node)
        return;
    while (cocos2d::Node* child = node->getChildByTag(tag))
        child->removeFromParent();
}


namespace {

BattleEffectSource& effectSource()
{
    // Created on first use, so a source can be set at any time without depending on the order in
    // which globals are initialised.
    static BattleEffectSource s_source;
    return s_source;
}

} // namespace

// An empty source brings back the default lookup. Effects that already exist are not touched.
void setBattleEffectSource(BattleEffectSource source) { effectSource() = std::move(source); }

// Returns null when there is no parent or no player can be made; showSupportPet treats that as an
// effect to pass over. The parent owns the returned player, so the pointer should not outlive its
// place in the tree.
animation::BinAnimationPlayer* createBattleEffectAnimation(const std::string& path, float displaySize,
                                                           const cocos2d::Vec2& position, float verticalScale,
                                                           bool mirrored, cocos2d::Node* parent)
{
    if (!parent)
        return nullptr;
    std::string error;
    const BattleEffectSource& source = effectSource();
    animation::BinAnimationPlayer* player =
        source ? source(path, &error) : animation::BinAnimationPlayer::createPreloadedByLogicalPath(path, &error);
    // An installed source has the last word: if it returns null, the assets are not tried. Without
    // one, a cache miss is loaded here synchronously, which holds up the caller.
    if (!player && !source) {
        const auto started = std::chrono::steady_clock::now();
        assets::MaterializedAsset asset;
        // The remote assets come first; the bootstrap copy is asked for only when they cannot
        // supply the path.
        if (assets::RemoteAssetManager::instance().materializeByLogicalPath(path, &asset, &error) ||
            assets::BootstrapAssetManager::instance().materializeByLogicalPath(path, &asset, &error))
            player = animation::BinAnimationPlayer::create(asset, &error);
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
        // The cast drops fractions, so a load of 7.9 ms counts as 7 and is not logged. Failed
        // loads are timed too.
        if (ms > 7)
            diagnostics::DebugLifecycleLog::write(
                "battle animation cache miss path=" + path + " loadMs=" + std::to_string(ms) +
                " cacheBytes=" + std::to_string(animation::BinAnimationPlayer::cachedMemoryBytes()));
    }
    if (!player) {
        cocos2d::log("Battle effect unavailable (%s): %s", path.c_str(), error.c_str());
        return nullptr;
    }
    player->setDisplaySize(cocos2d::Size(displaySize, displaySize));
    player->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    // With the flag off, the position marks the centre of the effect and not its lower left
    // corner, so the mirrored scale below flips it in place.
    player->setIgnoreAnchorPointForPosition(false);
    player->setPosition(position);
    player->setScaleY(verticalScale);
    player->setLoop(false);
    if (mirrored)
        player->setScaleX(-1.0f);
    parent->addChild(player, 1);
    return player;
}

} // namespace drawing

namespace {

constexpr const char* kShadowPath = "/assets/imgs/img64.bin";
// The ground line of both sides, above the bottom of the view.
constexpr float kSideGroundY = 134.0f;

} // namespace

// Builds the layer once, and only if at least one side has a visible guardian. A guardian whose
// asset, rig or standing pose cannot be had is left out without affecting the other side.
void BattleScene::buildGuardianRigs()
{
    if (!_stageNode || _guardianLayer)
        return;
    const BattleTeamData* teams[2] = {&_payload.attacker, &_payload.defender};
    if (!teams[0]->guardian.visible() && !teams[1]->guardian.visible())
        return;
    BattleOverlayLayer* layer = BattleOverlayLayer::create();
    if (!layer)
        return;
    layer->setName("battle-guardians");
    layer->setGlobalZOrder(1000001);
    _stageNode->addChild(layer, 99);
    // Set before the rigs are loaded, so a later call returns early even if a guardian failed to
    // load.
    _guardianLayer = layer;

    const float gx = battleSideHorizontalDistance(_visibleSize.width) + 62.0f;
    // Stage coordinates start at the middle of the view's height, so this line lies 190.96 below
    // the top edge: for a height of 720 it is 360 - 190.96 = 169.04. Sideways, guardians stand 62
    // further out than the side nodes.
    const float gy = _visibleSize.height / 2 - 134.0f - 36.96f - 20.0f;
    for (int side = 0; side < 2; ++side) {
        const network::BattleGuardianSnapshot& guardian = teams[side]->guardian;
        if (!guardian.visible())
            continue;
        const std::string path = "/assets/creatures/" + guardian.rig + ".creature.bin";
        assets::MaterializedAsset asset;
        std::string error;
        if (!assets::BootstrapAssetManager::instance().materializeByLogicalPath(path, &asset, &error))
            continue;
        cocostudio::Armature* armature = LegacyRigLoader::loadFromMemory(asset, guardian.rig, &error);
        if (!armature)
            continue;
        cocos2d::Node* holder = cocos2d::Node::create();
        holder->setName(side == 0 ? "battle-guardian-player" : "battle-guardian-opponent");
        layer->addChild(holder);
        holder->addChild(armature);

        animation::CharacterRigPresentationOptions options;
        options.targetHeight = 120.0f;
        options.maxSize = cocos2d::Size(208.0f, 136.0f);
        options.petScaleFactor = 1.0f;
        options.mirror = side == 0;
        options.calibrate = false;
        options.measureStandCycle = true;
        animation::ArmatureGroundCalibration calibration;
        if (!animation::CharacterRigPresentation::presentStanding(armature, options, &calibration)) {
            // Without the pose there is no calibrated ground point to place the figure by;
            // removing the holder takes the armature with it.
            holder->removeFromParent();
            continue;
        }
        // Feet on the ground line: the calibrated ground point, brought into the holder's space.
        armature->update(0.0f);
        const cocos2d::Vec2 ground = holder->convertToNodeSpace(
            armature->convertToWorldSpace(cocos2d::Vec2(calibration.anchorOffset.x, calibration.anchorOffset.y)));
        // The holder is moved so that the armature keeps the placement it got from
        // presentStanding. If the ground point lies 10 below the holder's origin, ground.y is -10
        // and the holder goes to gy + 10, which puts the feet on gy.
        holder->setPosition(side == 0 ? -gx : gx, gy - ground.y);
        armature->setName(guardian.rig);
        armature->getAnimation()->setSpeedScale(0.35f);
    }
}

// Does nothing once either side node exists. Both nodes are hidden at the end, so the sides stay
// unseen until other code shows them.
void BattleScene::buildStageRigs()
{
    if (!_stageNode || _sideNodes[0] || _sideNodes[1])
        return;
    const float d = battleSideHorizontalDistance(_visibleSize.width);
    for (int side = 0; side < 2; ++side) {
        cocos2d::Node* node = cocos2d::Node::create();
        node->setName(side == 0 ? "battle-side-player" : "battle-side-opponent");
        // Converts a height above the bottom edge to stage coordinates: for a view height of 720,
        // y is 134 - 360 = -226. showSupportPet reads this y back from the player's node as its
        // own ground line.
        node->setPosition(side == 0 ? -d : d, kSideGroundY - _visibleSize.height / 2);
        _stageNode->addChild(node, 4);
        _sideNodes[side] = node;
        if (cocos2d::Sprite* shadow = createSprite(kShadowPath)) {
            ui::fitWidth(shadow, 140.0f);
            shadow->setOpacity(190);
            shadow->setPosition(cocos2d::Vec2::ZERO);
            // The shadow belongs to the side node and not to the rig, so it survives
            // rebuildActivePetRig and lies under the rig, which is added at order 1.
            node->addChild(shadow, 0);
        }
    }
    rebuildActivePetRig(false);
    rebuildActivePetRig(true);
    for (cocos2d::Node* node : _sideNodes)
        node->setVisible(false);
}

// Clears the side first and loads a rig only for a living pet whose template has a rig path. In
// other cases, or when loading fails, _activeRigs holds null for the side, so its users must
// check.
void BattleScene::rebuildActivePetRig(bool opponent)
{
    const int side = opponent ? 1 : 0;
    cocos2d::Node* node = _sideNodes[side];
    if (!node)
        return;
    // The feedback nodes are children of the side node, so removing the old rig would not take
    // them along. Both ends of the tag range are included.
    for (int tag = kSkillFeedbackFirstTag; tag <= kSkillFeedbackLastTag; ++tag)
        drawing::removeChildrenWithTag(node, tag);
    _shieldExpiryTurn[side] = 0;
    if (_activeRigs[side]) {
        _activeRigs[side]->removeFromParent();
        // Removal may free the armature, and the early returns below would otherwise leave a
        // dangling pointer.
        _activeRigs[side] = nullptr;
    }
    const BattlePetState* pet = activePetState(opponent ? _payload.defender : _payload.attacker);
    if (!pet || pet->dead || pet->hp <= 0)
        return;
    const BattlePetTemplate* entry = findPetTemplate(_payload, pet->petTemplateId);
    if (!entry || entry->rigPath.empty())
        return;
    std::string error;
    _activeRigs[side] = createArmature(entry->rigPath, animation::petRigName(entry->rigPath), entry->templateId,
                                       entry->animationSpeed, !opponent, node, &error);
    if (!_activeRigs[side])
        diagnostics::DebugLifecycleLog::write(
            std::string("battle pet rig unavailable side=") + (opponent ? "opponent" : "player") +
            " template=" + std::to_string(entry->templateId) + " path=" + entry->rigPath + " error=" + error);
}

// Returns a rig that is already attached to the parent and standing, or null. When the arguments
// are refused, error is left as it was.
cocostudio::Armature* BattleScene::createArmature(const std::string& rigPath, const std::string& rigName,
                                                  int templateId, float animationSpeed, bool mirrored,
                                                  cocos2d::Node* parent, std::string* error)
{
    if (rigPath.empty() || rigName.empty() || !parent)
        return nullptr;
    cocostudio::Armature* armature = LegacyRigLoader::loadAsset(rigPath, rigName, error);
    if (!armature)
        return nullptr;
    parent->addChild(armature, 1);
    animation::CharacterRigPresentationOptions options;
    options.rigScreen = pet::PetRigScreen::Battle;
    options.petTemplateId = templateId;
    // The lower bound keeps a template speed of zero or less from freezing or reversing the
    // animation.
    options.playbackSpeed = std::max(0.01f, animationSpeed);
    options.groundPoint = cocos2d::Vec2::ZERO;
    options.mirror = mirrored;
    if (animation::CharacterRigPresentation::presentStanding(armature, options))
        return armature;
    // Unmeasured: standing at the pet's battle scale on the side's origin.
    armature->getAnimation()->play("stand", -1, 1);
    const float scale = animation::PetRigScale::scale(templateId, pet::PetRigScreen::Battle);
    armature->setScaleY(scale);
    // A negative horizontal scale mirrors the rig about its own origin, which is the side's ground
    // point.
    armature->setScaleX(mirrored ? -scale : scale);
    return armature;
}

void BattleScene::resumeSkipNodes()
{
    resume();
    for (cocos2d::Node* node : _pausedNodes)
        node->resume();
    // Emptying the list makes a second call resume the scene alone.
    _pausedNodes.clear();
}

void BattleScene::playRankAttackShake(bool reversed)
{
    using namespace cocos2d;
    if (!_rootNode || _battleEnding || _resultView)
        return;
    // Also puts the root back at zero, so a new strong hit restarts the shake instead of running
    // two at once.
    stopRankAttackShake();
    const float a = reversed ? -3.0f : 3.0f;
    const float step = 0.04f / battleSpeedMultiplier(_speedIndex);
    // The targets are absolute. With a = 3 the root goes to (3, 1), (-2.25, -1), (1.2, 0.5) and
    // back to (0, 0), which takes 4 x 0.04 = 0.16 seconds at a speed multiplier of 1.
    Action* shake =
        Sequence::create(MoveTo::create(step, Vec2(a, 1.0f)), MoveTo::create(step, Vec2(-0.75f * a, -1.0f)),
                         MoveTo::create(step, Vec2(0.4f * a, 0.5f)), MoveTo::create(step, Vec2::ZERO), nullptr);
    shake->setTag(kRankAttackShakeTag);
    _rootNode->runAction(shake);
}

void BattleScene::stopRankAttackShake()
{
    if (!_rootNode)
        return;
    _rootNode->stopActionByTag(kRankAttackShakeTag);
    // A stopped action leaves the node wherever it was, so the root must be put back by hand.
    _rootNode->setPosition(cocos2d::Vec2::ZERO);
}

} // namespace qarn::battle
