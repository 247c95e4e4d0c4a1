/*
 * Puts named waiting overlays on a node, pauses or resumes a node tree, and drops cached graphics.
 * The overlays keep no state here: the child's name is the only handle, so showing and clearing
 * must use the same one. The inspection overlay gets its animation from the preloaded copy, then
 * the remote assets, then the bootstrap assets, and does without one when all three fail.
 */
#include "ui/WaitingOverlays.h"

#include "2d/CCActionManager.h"
#include "2d/CCLabel.h"
#include "2d/CCNode.h"
#include "2d/CCSpriteFrameCache.h"
#include "animation/BinAnimationPlayer.h"
#include "animation/LegacyRigLoader.h"
#include "assets/BootstrapAssetManager.h"
#include "assets/MaterializedAsset.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"
#include "localization/LocalizedText.h"
#include "renderer/CCTextureCache.h"
#include "ui/GameLabel.h"
#include "ui/ViewportLayout.h"

namespace qarn::ui {

namespace {

animation::BinAnimationPlayer* waitingAnimation(std::string* reason)
{
    if (auto* player = animation::BinAnimationPlayer::createPreloadedByLogicalPath(kInspectionWaitingAnimationPath))
        return player;
    assets::MaterializedAsset asset;
    std::string error;
    if (!assets::RemoteAssetManager::instance().materializeByLogicalPath(kInspectionWaitingAnimationPath, &asset,
                                                                         &error)) {
        // Drops the remote error, so the reason reported in the end is the one from the last
        // source tried.
        error.clear();
        if (!assets::BootstrapAssetManager::instance().materializeByLogicalPath(kInspectionWaitingAnimationPath, &asset,
                                                                                &error)) {
            *reason = error;
            return nullptr;
        }
    }
    animation::BinAnimationPlayer* player = animation::BinAnimationPlayer::create(asset, &error);
    if (!player)
        *reason = error;
    return player;
}

} // namespace

void setDataLoading(cocos2d::Node* node, const std::string& name, bool loading)
{
    if (!node)
        return;
    cocos2d::Node* existing = node->getChildByName(name);
    if (!loading) {
        if (existing)
            node->removeChild(existing, true);
        return;
    }
    // A label already there is left untouched, so repeated calls with loading set neither stack
    // labels nor restart anything.
    if (existing)
        return;
    cocos2d::Label* label = createGameLabel(localization::localVi[localization::vi::kLoadingData], 24);
    if (!label)
        return;
    label->setName(name);
    label->setTextColor(cocos2d::Color4B(255, 241, 206, 255));
    label->enableOutline(cocos2d::Color4B(50, 32, 21, 240), 2);
    label->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    // The viewport is in world coordinates; converting keeps the label at the safe centre even
    // when the node is moved or scaled.
    label->setPosition(node->convertToNodeSpace(currentViewport().safeCenter));
    node->addChild(label, 400);
}

void showCharacterInspectionWaiting(cocos2d::Node* node, const std::string& name)
{
    if (!node)
        return;
    // Clearing first keeps one overlay per name; with two, a later clear would remove just the
    // first that getChildByName finds.
    clearCharacterInspectionWaiting(node, name);
    const ViewportLayout viewport = currentViewport();
    cocos2d::Node* overlay = cocos2d::Node::create();
    overlay->setName(name);
    overlay->setContentSize(viewport.visible.size);
    overlay->setPosition(node->convertToNodeSpace(viewport.visible.origin));
    node->addChild(overlay, 2000);

    std::string reason;
    animation::BinAnimationPlayer* player = waitingAnimation(&reason);
    if (!player) {
        cocos2d::log("Character inspection waiting animation unavailable: %s", reason.c_str());
        // The empty overlay stays on the node under its name, so the later clear works the same
        // with or without an animation.
        return;
    }
    player->setName("character-inspection-animation-5801");
    player->setDisplaySize(cocos2d::Size(190, 190));
    player->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    player->setIgnoreAnchorPointForPosition(false);
    player->setLoop(true);
    // The overlay must be placed and attached before this, as the conversion goes through its
    // parents. Subtracting the offset centres what is drawn rather than the node: an offset of (5,
    // -3) moves the player by (-5, 3).
    player->setPosition(overlay->convertToNodeSpace(viewport.safeCenter) - player->getVisibleBoundsCenterOffset());
    overlay->addChild(player);
}

void clearCharacterInspectionWaiting(cocos2d::Node* node, const std::string& name)
{
    if (!node)
        return;
    if (cocos2d::Node* existing = node->getChildByName(name))
        node->removeChild(existing, true);
}

void setNodeTreeRuntimeActive(cocos2d::Node* node, bool active)
{
    if (!node)
        return;
    // Scheduler and action manager track targets one by one, so pausing a parent there does not
    // reach its children; hence the recursion. Touch listeners are not changed, and a child added
    // later is not covered by an earlier pause.
    cocos2d::Director* director = cocos2d::Director::getInstance();
    if (active) {
        director->getScheduler()->resumeTarget(node);
        director->getActionManager()->resumeTarget(node);
    } else {
        director->getScheduler()->pauseTarget(node);
        director->getActionManager()->pauseTarget(node);
    }
    for (cocos2d::Node* child : node->getChildren())
        setNodeTreeRuntimeActive(child, active);
}

void trimUnusedGraphicsMemory()
{
    animation::BinAnimationPlayer::trimMemoryCache();
    // Sprite frames hold references to their textures, so unused frames have to go before the
    // texture cache can see those textures as unused.
    cocos2d::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    cocos2d::Director::getInstance()->getTextureCache()->removeUnusedTextures();
    animation::LegacyRigLoader::invalidateGraphicsCache();
}

} // namespace qarn::ui
