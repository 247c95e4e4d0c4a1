// The scene object, its construction and every animation of the reveal sequence.
#include "features/ball-machine/BallMachineRewardDialog.h"

#include <algorithm>
#include <memory>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "animation/BinAnimationPlayer.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerKeyboard.h"
#include "core/audio/AudioService.h"
#include "features/ball-machine/RewardAssets.h"
#include "renderer/CCTexture2D.h"
#include "ui/ViewportLayout.h"

namespace qarn::ballmachine {
namespace {

constexpr const char* kSpawnAnimation = "/assets/ani/71128.bin";
constexpr const char* kTitleAnimation = "/assets/ani/71136.bin";
constexpr const char* kWaitAnimation = "/assets/ani/5801.bin";
constexpr const char* kSparkleAnimation = "/assets/ani/71129.bin";
constexpr const char* kRevealSound = "/assets/audio/616.bin";
constexpr float kRevealSoundVolume = 0.85f;

// warmTextures loads these before the dialog is built, so the first frames of the reveal do not
// wait for them.
const char* const kBallMachineRewardWarmImages[] = {"img1116", "img1803", "img7328",  "img6905", "img6917", "img6924", "img6925",
                                   "img6926", "img9409", "img90019", "img9996", "img6927", "img9945", "img9407",
                                   "img7347", "img7348", "img7349",  "img7350", "img2075", "img2076", "img2077",
                                   "img2078", "img2079", "img2080",  "img2081", "img7017", "img2067", "img2068",
                                   "img2069", "img2070", "img2071",  "img2072", "img2073"};

// A fade-in together with a back-out scale, the entrance shape of most layers.
cocos2d::FiniteTimeAction* fadeAndPop(float fade, float scale, float duration)
{
    // Both parts start together and the whole lasts as long as the longer one: 0.25 and 0.28
    // seconds take 0.28. Callers set opacity 0 and a smaller scale first, otherwise there is
    // nothing to animate from.
    return cocos2d::Spawn::create(cocos2d::FadeIn::create(fade),
                                  cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(duration, scale)), nullptr);
}

} // namespace

// Returns an autoreleased scene, or null when initialisation fails. The caller has to push or
// retain it before the pool drains.
BallMachineRewardDialog* BallMachineRewardDialog::createScene(const RewardDialogOptions& options,
                                                              std::function<void()> revealClosed, SpinAgain spinAgain,
                                                              ExpandPetStorage expandPetStorage)
{
    auto* scene = new (std::nothrow) BallMachineRewardDialog();
    if (scene &&
        scene->initWithOptions(options, std::move(revealClosed), std::move(spinAgain), std::move(expandPetStorage))) {
        scene->autorelease();
        return scene;
    }
    // A scene that failed to initialise was not handed to the autorelease pool, so it is deleted
    // directly.
    delete scene;
    return nullptr;
}

BallMachineRewardDialog::~BallMachineRewardDialog()
{
    // The scene holds its own reference on the rig cache and on each cached texture, and gives
    // them back here; null entries are skipped.
    CC_SAFE_RELEASE_NULL(rigCache);
    for (auto& entry : textureCache)
        CC_SAFE_RELEASE(entry.second);
    textureCache.clear();
}

bool BallMachineRewardDialog::initWithOptions(const RewardDialogOptions& opts, std::function<void()> closed,
                                              SpinAgain again, ExpandPetStorage expand)
{
    if (!cocos2d::Scene::init())
        return false;
    // Refused here because buildDialog treats whatever is neither 0 nor 1 as mode 2.
    if (opts.revealMode < 0 || opts.revealMode > 2) {
        cocos2d::log("Ball machine reward reveal refused: reveal mode %d is not 0, 1 or 2", opts.revealMode);
        return false;
    }
    options = opts;
    revealClosed = std::move(closed);
    spinAgain = std::move(again);
    expandPetStorage = std::move(expand);
    closing = false;

    const ui::ViewportLayout viewport = ui::currentViewport();
    // Layout works in design units that fill the safe area once scaled. A safe area of 1280 by 640
    // gives a scale of about 0.889 and a design size of 1440 by 720.
    contentScale = contentScaleFor(viewport.safe.size.height);
    designSize = cocos2d::Size(viewport.safe.size.width / contentScale, viewport.safe.size.height / contentScale);
    root = cocos2d::Node::create();
    root->setPosition(viewport.safeCenter);
    root->setScale(contentScale);
    // Without cascading, the fade of root in dismiss would not reach the nodes below it.
    root->setCascadeOpacityEnabled(true);
    addChild(root, 1);

    warmTextures();
    buildDialog();

    auto* keys = cocos2d::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](cocos2d::EventKeyboard::KeyCode code, cocos2d::Event*) {
        // The back key does nothing while a draw or a storage expansion is pending, the same
        // condition dismiss checks.
        if (code == cocos2d::EventKeyboard::KeyCode::KEY_BACK && !spinWaiting && !expansionInFlight)
            dismiss();
    };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

float BallMachineRewardDialog::contentScaleFor(float safeHeight)
{
    // Shrinks but does not enlarge: a height of 360 gives 0.5, while 720 and above give 1. The
    // floor of 0.1 keeps initWithOptions from dividing by zero.
    return std::min(1.0f, std::max(0.1f, safeHeight / 720.0f));
}

// Mode 0 ignores the index and works even with an empty reward list. The other modes need a valid
// index, since at() throws on a bad one.
const PetRewardItem& BallMachineRewardDialog::rewardPetAt(size_t index) const
{
    if (options.revealMode == 0)
        return options.primaryReward;
    return options.rewards.at(index);
}

// Replaces the content in place: buildDialog reads everything from options, so they have to be
// stored first.
void BallMachineRewardDialog::setOptions(const RewardDialogOptions& next)
{
    options = next;
    buildDialog();
}

// Fetches an animation once and remembers it. The result is gathered in a local, so a failed
// attempt leaves the member untouched and the next call tries again.
bool BallMachineRewardDialog::ensureAnimation(AnimationAsset& member, const std::string& path, std::string* error)
{
    if (member.ready)
        return true;
    assets::MaterializedAsset asset;
    if (!materializeRewardAsset(path, &asset, error))
        return false;
    member.asset = std::move(asset);
    member.ready = true;
    return true;
}

void BallMachineRewardDialog::warmTextures()
{
    for (const char* name : kBallMachineRewardWarmImages)
        loadTexture(imagePath(name));
    std::string error;
    if (!animation::BinAnimationPlayer::touchPreloadedByLogicalPath(kSparkleAnimation)) {
        assets::MaterializedAsset sparkles;
        if (materializeRewardAsset(kSparkleAnimation, &sparkles, &error))
            animation::BinAnimationPlayer::preload(sparkles, &error);
    }
    const std::pair<AnimationAsset*, const char*> decoded[] = {{&spawnAnimationAsset, kSpawnAnimation},
                                                               {&titleAnimationAsset, kTitleAnimation},
                                                               {&waitAnimationAsset, kWaitAnimation}};
    for (const auto& entry : decoded) {
        // A failure at this point is not final: playSpawnAnimation asks for its animation again
        // and goes on to the reveal without it if need be.
        std::string reason;
        if (ensureAnimation(*entry.first, entry.second, &reason))
            animation::BinAnimationPlayer::preload(entry.first->asset, &reason);
    }
    for (int i = 0; i < 3; ++i) {
        std::string reason;
        // The else belongs to the fetch, so a missing file is logged while a failed preload is
        // not.
        if (ensureAnimation(auraAssets[i], kRankAuraPaths[i], &reason))
            animation::BinAnimationPlayer::preload(auraAssets[i].asset, &reason);
        else if (!reason.empty())
            cocos2d::log("Ball machine rank aura unavailable (%s): %s", kRankAuraPaths[i], reason.c_str());
    }
}

// Rebuilds the whole tree below root for the current mode. The main layers start hidden, and
// playEntranceAnimation shows them once the intro has ended.
void BallMachineRewardDialog::buildDialog()
{
    resetRigPreparation();
    root->removeAllChildren();
    // Mode 0 is drawn at nine tenths of the content scale, so 0.5 becomes 0.45.
    root->setScale(options.revealMode == 0 ? contentScale * 0.9f : contentScale);

    // The nodes behind these pointers were just removed. Each mode creates only the layers it
    // needs, and the animation methods tell by null which ones exist.
    backgroundLayer = header = singleContent = spotlight = roster = rosterTitle = rosterGrid = footer = nullptr;
    continueButton = nullptr;
    rankBadge = elementIcon = nullptr;
    nameLabel = nullptr;

    backgroundLayer = cocos2d::Node::create();
    root->addChild(backgroundLayer, 1);
    buildBackgrounds();
    header = cocos2d::Node::create();
    header->setCascadeOpacityEnabled(true);
    header->setVisible(false);
    root->addChild(header, 4);

    if (options.revealMode == 0) {
        buildHeader(options.primaryReward);
        singleContent = cocos2d::Node::create();
        singleContent->setCascadeOpacityEnabled(true);
        singleContent->setVisible(false);
        root->addChild(singleContent, 3);
        buildSingleContent();
    } else if (options.revealMode == 1) {
        buildMultiContent();
        // Relies on buildMultiContent having created the spotlight, as the pointer was cleared
        // above.
        spotlight->setVisible(false);
    } else {
        // Mode 2 shows entry 0 as its only spotlight, so an empty list is filled with the primary
        // reward to give that index something to point at.
        if (options.rewards.empty())
            options.rewards.push_back(options.primaryReward);
        spotlightOrder = {0};
        spotlightCursor = 0;
        spotlight = cocos2d::Node::create();
        spotlight->setCascadeOpacityEnabled(true);
        spotlight->setScale(0.9f);
        root->addChild(spotlight, 2);
        showSpotlightItem(0);
        spotlight->setVisible(false);
    }

    footer = cocos2d::Node::create();
    footer->setCascadeOpacityEnabled(true);
    footer->setVisible(false);
    root->addChild(footer, 5);
    buildFooterActions();
    updateFooterVisibility();
    queueRigPreparation();
}

// Mode 0 shows the footer at once. Mode 1 with pets to present keeps it hidden until
// revealRosterGrid; the remaining cases follow redrawDone.
void BallMachineRewardDialog::updateFooterVisibility()
{
    if (!footer)
        return;
    if (options.revealMode == 1 && !spotlightOrder.empty())
        footer->setVisible(false);
    else
        footer->setVisible(options.revealMode == 0 ? true : redrawDone);
}

// The intro waits for the push transition to end so the fade does not cover it. Rig preparation is
// queued again because onExit drops its schedule.
void BallMachineRewardDialog::onEnterTransitionDidFinish()
{
    cocos2d::Scene::onEnterTransitionDidFinish();
    queueRigPreparation();
    playSpawnAnimation();
}

// Starts the chain from the intro through finishRewardIntro and tryRevealPreparedReward to the
// entrance. If no player can be made, the chain continues at once, so a missing animation does not
// block the reward.
void BallMachineRewardDialog::playSpawnAnimation()
{
    // Not off the stage: a draw-again result may arrive after the scene was popped.
    if (!root || closing || !isRunning())
        return;
    audio::AudioService::instance().playEffect(kRevealSound, kRevealSoundVolume);
    std::string error;
    animation::BinAnimationPlayer* player = nullptr;
    if (ensureAnimation(spawnAnimationAsset, kSpawnAnimation, &error))
        player = animation::BinAnimationPlayer::create(spawnAnimationAsset.asset, &error);
    if (!player) {
        finishRewardIntro();
        return;
    }
    player->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    player->setDisplaySize(cocos2d::Size(650, 650));
    player->setPosition(0, -0.04f * designSize.height);
    player->setLoop(false);
    // Shared through a pointer, so copies of the closure see the same flag and the intro finishes
    // only once.
    auto done = std::make_shared<bool>(false);
    player->setCompletionCallback([this, player, done] {
        if (*done)
            return;
        *done = true;
        player->removeFromParent();
        finishRewardIntro();
    });
    root->addChild(player, 10);
}

void BallMachineRewardDialog::finishRewardIntro()
{
    introFinished = true;
    tryRevealPreparedReward();
}

// The entrance needs both a finished intro and a rig for the current pet that is no longer
// pending. Whichever comes last, the call that finds both met starts it.
void BallMachineRewardDialog::tryRevealPreparedReward()
{
    if (closing || revealStarted || !introFinished)
        return;
    // The cursor picks a place in rigQueue, and the value there is the index into rigStates. An
    // empty queue or a cursor past its end means there is nothing to wait for.
    if (!rigQueue.empty() && spotlightCursor < rigQueue.size() &&
        rigStates[rigQueue[spotlightCursor]] == RigState::Pending)
        return;
    // Set before the entrance starts so later calls cannot start it again; onSpotlightContinue
    // also ignores taps until it is set.
    revealStarted = true;
    playEntranceAnimation();
}

void BallMachineRewardDialog::playEntranceAnimation()
{
    const float s = options.revealMode == 0 ? 1.0f : 0.9f;
    const float H = designSize.height;
    // A multiple draw without pets to present skips the header and spotlight and goes straight to
    // the roster.
    const bool emptyMulti = options.revealMode == 1 && spotlightOrder.empty();
    if (header && !emptyMulti) {
        // With a design height of 720, mode 0 gives c = 275, and the header drops from 310 to 275.
        // The factor 0.9 of the other modes gives 279 to 247.5.
        const float c = (H / 2 - 85) * s;
        header->setVisible(true);
        header->setPosition(0, 35 * s + c);
        header->setOpacity(0);
        header->runAction(cocos2d::Spawn::create(
            cocos2d::FadeIn::create(0.22f),
            cocos2d::EaseBackOut::create(cocos2d::MoveTo::create(0.26f, cocos2d::Vec2(0, c))), nullptr));
    }
    if (rankBadge) {
        // The scale set when the badge was built is the target, so it is read before being shrunk:
        // 0.5 starts at 0.15 and grows back to 0.5.
        const float scale = rankBadge->getScale();
        rankBadge->setScale(0.3f * scale);
        rankBadge->runAction(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.24f, scale)));
    }
    if (singleContent) {
        singleContent->setVisible(true);
        singleContent->setOpacity(0);
        singleContent->setScale(0.92f);
        singleContent->runAction(fadeAndPop(0.25f, 1.0f, 0.28f));
    }
    if (spotlight && !emptyMulti) {
        spotlight->setVisible(true);
        spotlight->setOpacity(0);
        spotlight->runAction(cocos2d::FadeIn::create(0.25f));
    }
    if (emptyMulti) {
        if (header)
            header->setVisible(false);
        if (spotlight)
            spotlight->setVisible(false);
        revealRosterGrid();
    }
}

// A tap is only counted here; advancePreparedSpotlight does the step once the next rig is ready.
void BallMachineRewardDialog::onSpotlightContinue()
{
    if (closing || !revealStarted)
        return;
    audio::AudioService::instance().playUiClick();
    // Mode 2 has a single spotlight, so continuing means closing.
    if (options.revealMode == 2) {
        dismiss();
        return;
    }
    if (spotlightCursor < spotlightOrder.size()) {
        // Taps are capped at the steps left: with 10 pets and the cursor at 7, at most 3 can wait.
        const size_t left = spotlightOrder.size() - spotlightCursor;
        if (pendingAdvances < left)
            ++pendingAdvances;
        queueRigPreparation();
    }
}

void BallMachineRewardDialog::advancePreparedSpotlight()
{
    if (closing || pendingAdvances == 0)
        return;
    // If the next rig is still pending, the tap stays counted and the current pet stays on screen.
    // After the last pet there is no next rig, so the step to the roster does not wait.
    const size_t next = spotlightCursor + 1;
    if (next < spotlightOrder.size() && spotlightOrder[next] < rigStates.size() &&
        rigStates[spotlightOrder[next]] == RigState::Pending)
        return;
    --pendingAdvances;
    ++spotlightCursor;
    // A quick tap can land in the middle of the entrance fade. The actions are stopped and the
    // opacity is set to full below, or the next pet could stay half transparent.
    if (spotlight)
        spotlight->stopAllActions();
    if (header)
        header->stopAllActions();
    if (spotlightCursor < spotlightOrder.size()) {
        showSpotlightItem(spotlightOrder[spotlightCursor]);
        if (spotlight)
            spotlight->setOpacity(255);
        if (header)
            header->setOpacity(255);
        queueRigPreparation();
        return;
    }
    // Past the last pet, the spotlight's children and the cached rigs are no longer needed and are
    // dropped before the roster appears.
    pendingAdvances = 0;
    if (header)
        header->setVisible(false);
    if (spotlight) {
        spotlight->setVisible(false);
        spotlight->removeAllChildren();
    }
    if (rigCache)
        rigCache->removeAllChildren();
    continueButton = nullptr;
    revealRosterGrid();
}

void BallMachineRewardDialog::revealRosterGrid()
{
    if (roster)
        roster->setVisible(true);
    if (footer)
        footer->setVisible(true);
    if (roster) {
        if (cocos2d::Node* bonus = roster->getChildByName("roster-bonus")) {
            bonus->setOpacity(0);
            // The wait of 0.98 seconds is 0.08 plus ten steps of 0.09, one step after the tenth
            // cell starts at 0.89.
            bonus->runAction(
                cocos2d::Sequence::create(cocos2d::DelayTime::create(0.98f), cocos2d::FadeIn::create(0.2f), nullptr));
        }
    }
    if (rosterTitle) {
        rosterTitle->setScale(0.82f);
        rosterTitle->setOpacity(0);
        rosterTitle->runAction(fadeAndPop(0.2f, 1.0f, 0.26f));
    }
    // Without a separate grid the roster's own children are animated as the cells.
    cocos2d::Node* cells = rosterGrid ? rosterGrid : roster;
    if (cells) {
        int k = 0;
        for (cocos2d::Node* cell : cells->getChildren()) {
            cell->stopAllActions();
            cell->setScale(0.6f);
            cell->setOpacity(0);
            // Cells start one after another: the first at 0.08 seconds, the fourth at 0.35.
            const float d = 0.08f + 0.09f * static_cast<float>(k++);
            if (cocos2d::Node* visual = cell->getChildByName("x10-pet-visual")) {
                visual->stopAllActions();
                // Reset first so that the full turn of 360 degrees ends upright.
                visual->setRotation(0);
                // The aura is looked up when the delay ends and started from frame 0, in step with
                // its cell. A pet without one is passed over.
                auto* startAura = cocos2d::CallFunc::create([visual] {
                    if (auto* aura =
                            dynamic_cast<animation::BinAnimationPlayer*>(visual->getChildByName("x10-rank-aura"))) {
                        aura->setVisible(true);
                        aura->setCurrentFrameIndex(0);
                        aura->setPaused(false);
                    }
                });
                visual->runAction(cocos2d::Sequence::create(
                    cocos2d::DelayTime::create(d), startAura,
                    cocos2d::EaseSineOut::create(cocos2d::RotateBy::create(0.55f, 360.0f)), nullptr));
            }
            cell->runAction(
                cocos2d::Sequence::create(cocos2d::DelayTime::create(d), fadeAndPop(0.18f, 1.0f, 0.22f), nullptr));
        }
    }
    if (footer) {
        footer->setOpacity(0);
        footer->runAction(cocos2d::FadeIn::create(0.25f));
    }
}

// Closes the scene once. It is refused while a draw or an expansion is pending, since their
// answers are meant for this scene.
void BallMachineRewardDialog::dismiss()
{
    if (closing || spinWaiting || expansionInFlight)
        return;
    closing = true;
    // Stops rig preparation before the cache is emptied, so no new rigs are built for a scene that
    // is closing.
    unschedule(kPrepareRigsKey);
    if (rigCache)
        rigCache->removeAllChildren();
    if (root)
        root->runAction(cocos2d::FadeTo::create(0.16f, 0));
    if (background)
        background->runAction(cocos2d::FadeTo::create(0.16f, 0));
    // Waits as long as the two fades last, so the scene is popped when they have run out.
    runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(0.16f), cocos2d::CallFunc::create([this] {
                                            cocos2d::Director::getInstance()->popScene();
                                            // Moved to a local and cleared before the call, so it
                                            // runs at most once and stays valid while it runs.
                                            const std::function<void()> closed = std::move(revealClosed);
                                            revealClosed = nullptr;
                                            if (closed)
                                                closed();
                                        }),
                                        nullptr));
}

// Runs also when another scene covers this one; onEnterTransitionDidFinish queues the preparation
// again on return.
void BallMachineRewardDialog::onExit()
{
    unschedule(kPrepareRigsKey);
    cocos2d::Scene::onExit();
}

} // namespace qarn::ballmachine
