// Pet rigs built in the background: one per frame at most, only for the pet on show and the next
// one, each in its own autorelease scope after unused frames and textures are purged.
#include <algorithm>
#include <string>

#include "2d/CCSprite.h"
#include "2d/CCSpriteFrameCache.h"
#include "animation/CharacterRigPresentation.h"
#include "animation/LegacyRigLoader.h"
#include "animation/PetRigName.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "cocostudio/CCArmature.h"
#include "diagnostics/DebugLifecycleLog.h"
#include "features/ball-machine/BallMachineRewardDialog.h"
#include "features/ball-machine/RewardAssets.h"
#include "renderer/CCTextureCache.h"
#include "ui/NodeFit.h"

namespace qarn::ballmachine {
namespace {

// The reward index follows the prefix, as in "prepared-reward-rig-2". prepareNextRig() names a
// finished rig this way and mountPreparedPet() looks it up by the same name.
constexpr const char* kPreparedRigPrefix = "prepared-reward-rig-";
constexpr const char* kFallbackName = "reward-pet-fallback";
constexpr float kFallbackLift = 174.82498f;

// Fails with null and a reason in error, which must not be null. An empty path is caught apart
// from a path that yields no rig name, so the log line tells the two cases apart.
cocostudio::Armature* createPetArmature(const std::string& assetPath, std::string* error)
{
    const std::string name = animation::petRigName(assetPath);
    if (assetPath.empty() || name.empty()) {
        *error = assetPath.empty() ? "empty rig path" : "no rig name in " + assetPath;
        return nullptr;
    }
    return LegacyRigLoader::loadAsset(assetPath, name, error, false);
}

} // namespace

// Starts preparation over for the current options. rigStates is indexed by reward, while rigQueue
// lists the reward indexes to build and spotlightCursor is a position in that queue. With three
// rewards in mode 1 and the second already collected, there are three states but the queue is {0,
// 2}.
void BallMachineRewardDialog::resetRigPreparation()
{
    unschedule(kPrepareRigsKey);
    // The cache node is created once and reused. create() hands back an autoreleased node, so the
    // extra reference keeps it alive across frames without a parent.
    if (!rigCache) {
        rigCache = cocos2d::Node::create();
        rigCache->retain();
    }
    rigCache->removeAllChildren();
    rigQueue.clear();
    rigStates.clear();
    if (options.revealMode == 0) {
        rigStates.assign(1, RigState::Pending);
        rigQueue = {0};
    } else if (options.revealMode == 1) {
        rigStates.assign(options.rewards.size(), RigState::Pending);
        for (size_t i = 0; i < options.rewards.size(); ++i)
            if (!options.rewards[i].alreadyCollected)
                rigQueue.push_back(i);
    } else {
        // The queue below names index 0, so the list needs at least one entry to go with it.
        if (options.rewards.empty())
            options.rewards.push_back(options.primaryReward);
        rigStates.assign(options.rewards.size(), RigState::Pending);
        rigQueue = {0};
    }
    spotlightCursor = 0;
    introFinished = false;
    revealStarted = false;
    pendingAdvances = 0;
}

// Can be called repeatedly: a running schedule, an empty queue or a closing dialog makes it do
// nothing. The zero interval runs prepareNextRig() every frame until that method unschedules
// itself.
void BallMachineRewardDialog::queueRigPreparation()
{
    if (closing || rigQueue.empty() || isScheduled(kPrepareRigsKey))
        return;
    schedule([this](float dt) { prepareNextRig(dt); }, 0.0f, kPrepareRigsKey);
}

void BallMachineRewardDialog::prepareNextRig(float)
{
    if (closing) {
        unschedule(kPrepareRigsKey);
        return;
    }
    advancePreparedSpotlight();
    // The window is the cursor's position and the one after it. With the queue {0, 2, 5} and the
    // cursor at 1, end is 3 and rewards 2 and 5 are candidates; the first still Pending is taken.
    const size_t end = std::min(rigQueue.size(), spotlightCursor + 2);
    size_t position = end;
    for (size_t p = spotlightCursor; p < end; ++p) {
        if (rigQueue[p] < rigStates.size() && rigStates[rigQueue[p]] == RigState::Pending) {
            position = p;
            break;
        }
    }
    // Nothing in the window is left to build, so the per-frame call stops. A later
    // queueRigPreparation() can start it again.
    if (position == end) {
        unschedule(kPrepareRigsKey);
        return;
    }
    const size_t index = rigQueue[position];
    {
        cocos2d::AutoreleasePool pool;
        cocos2d::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
        cocos2d::Director::getInstance()->getTextureCache()->removeUnusedTextures();
        const PetRewardItem& reward = rewardPetAt(index);
        std::string error;
        bool ready = false;
        cocostudio::Armature* armature = createPetArmature(reward.assetUrl, &error);
        if (armature && armature->getAnimation()) {
            armature->setName(kPreparedRigPrefix + std::to_string(index));
            // The cache's reference carries the rig past the end of the pool's scope. The rig
            // joins the cache before it is measured, so a failed measurement has to take it out
            // again.
            rigCache->addChild(armature);
            animation::CharacterRigPresentationOptions presentation;
            presentation.rigScreen = pet::PetRigScreen::BallMachineReward;
            presentation.petTemplateId = reward.petTemplateId;
            presentation.playbackSpeed = 1.75f;
            presentation.groundPoint = cocos2d::Vec2(0, kGroundLine - designSize.height / 2);
            presentation.mirror = true;
            presentation.calibrate = true;
            presentation.measureStandCycle = false;
            ready = animation::CharacterRigPresentation::presentStanding(armature, presentation);
            if (!ready) {
                armature->removeFromParent();
                if (error.empty())
                    error = "the figure could not be measured";
            }
        } else if (armature && error.empty()) {
            error = "armature without animation";
        }
        // The state is set before mounting because mountPreparedPet() ignores a Pending pet.
        // Failed is final until the next reset, as the search above picks Pending entries only.
        rigStates[index] = ready ? RigState::Ready : RigState::Failed;
        if (!ready)
            diagnostics::DebugLifecycleLog::write("reward rig unavailable pet=" + std::to_string(reward.petTemplateId) +
                                                  " path=" + reward.assetUrl + " error=" + error);
        // A rig built for the next position stays in the cache; the pet at the cursor goes
        // straight on show.
        if (position == spotlightCursor) {
            if (options.revealMode == 0)
                mountPreparedPet(index, singleContent, "pet_reward_rig");
            else
                mountPreparedPet(index, spotlight, "spotlight_pet_rig");
        }
    }
    tryRevealPreparedReward();
    advancePreparedSpotlight();
}

// Moves a prepared rig from the cache into the holder, or puts the icon there when the rig failed.
// A holder that already has a child of either name is left alone, so repeated calls do not stack
// pets.
void BallMachineRewardDialog::mountPreparedPet(size_t index, cocos2d::Node* holder, const std::string& name)
{
    if (!holder || index >= rigStates.size() || rigStates[index] == RigState::Pending || holder->getChildByName(name) ||
        holder->getChildByName(kFallbackName))
        return;
    if (rigCache) {
        if (cocos2d::Node* rig = rigCache->getChildByName(kPreparedRigPrefix + std::to_string(index))) {
            // The cache may own the last reference, so the rig is retained across the move.
            // Removing it without cleanup keeps its actions and scheduled updates, which a normal
            // removal would stop.
            rig->retain();
            rig->removeFromParentAndCleanup(false);
            rig->setName(name);
            holder->addChild(rig, 2);
            rig->release();
            return;
        }
    }
    // A Ready rig that is no longer in the cache was moved earlier and must not be replaced by an
    // icon.
    if (rigStates[index] != RigState::Failed)
        return;
    cocos2d::Sprite* fallback = createSprite(iconPath(rewardPetAt(index).iconAsset));
    if (!fallback)
        return;
    ui::fitWidth(fallback, kFallbackWidth);
    fallback->setName(kFallbackName);
    fallback->setPosition(0, kGroundLine - designSize.height / 2 + kFallbackLift);
    holder->addChild(fallback, 2);
}

} // namespace qarn::ballmachine
