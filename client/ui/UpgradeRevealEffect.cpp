/*
 * Plays the full-screen upgrade reveal and shows the shorter result notice, both built from the
 * same message label and banner. The reveal stacks dimmer, burst animation, banner, label and
 * flash in one touch-blocking layer. Timed actions on that layer start the burst, the sound and
 * the flash. The animation's completion callback removes the layer on a later frame and reports to
 * the caller. The notice has no callback and removes itself after two seconds.
 */
#include "ui/UpgradeRevealEffect.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCSprite.h"
#include "animation/BinAnimationPlayer.h"
#include "assets/BootstrapAssetManager.h"
#include "assets/CocosThread.h"
#include "assets/MaterializedAsset.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"
#include "core/SafeRef.h"
#include "core/audio/AudioService.h"
#include "renderer/CCTexture2D.h"
#include "ui/DialogTextures.h"
#include "ui/GameLabel.h"
#include "ui/UILayout.h"
#include "ui/ViewportLayout.h"

namespace qarn::ui {
namespace {

constexpr const char* kMessageName = "upgrade-message";
constexpr const char* kFinishKey = "upgrade-effect-finish";
constexpr float kMinBannerWidth = 360.f;
constexpr float kBannerPadding = 64.f;

// A texture without width or height is refused because the callers divide by both to get the
// banner's scale. Null means the message is shown without a banner.
cocos2d::Texture2D* bannerTexture()
{
    cocos2d::Texture2D* texture = loadDialogTexture(kUpgradeBannerPath, nullptr);
    if (!texture || texture->getContentSize().width <= 0.f || texture->getContentSize().height <= 0.f)
        return nullptr;
    return texture;
}

cocos2d::Label* messageLabel(const std::string& message)
{
    cocos2d::Label* label = createGameLabel(message, 32.f);
    if (!label)
        return nullptr;
    label->setName(kMessageName);
    label->setTextColor(cocos2d::Color4B::WHITE);
    label->enableOutline(cocos2d::Color4B(15, 15, 20, 255), 2);
    label->setAlignment(cocos2d::TextHAlignment::CENTER);
    label->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    return label;
}

// Tries the remote assets first and the bootstrap assets only when that fails. The error text is
// dropped; the caller just sees null.
animation::BinAnimationPlayer* loadBurst()
{
    assets::MaterializedAsset asset;
    std::string error;
    if (!assets::RemoteAssetManager::instance().materializeByLogicalPath(kUpgradeRevealAnimationPath, &asset, &error) &&
        !assets::BootstrapAssetManager::instance().materializeByLogicalPath(kUpgradeRevealAnimationPath, &asset,
                                                                             &error))
        return nullptr;
    return animation::BinAnimationPlayer::create(asset, &error);
}

} // namespace

// True means that the reveal has started, not that it has ended. On false, onFinished is never
// called, so the caller has to go on by itself. The name check allows one reveal per parent at a
// time.
bool playUpgradeRevealEffect(cocos2d::Node* parent, const std::string& message, std::function<void()> onFinished,
                             animation::BinAnimationPlayer* player)
{
    if (!threading::CocosThread::require("playUpgradeRevealEffect") || !parent ||
        parent->getChildByName(kUpgradeEffectName))
        return false;
    // The animation is obtained before any node is added, so a failed load leaves the parent as it
    // was.
    if (!player)
        player = loadBurst();
    if (!player)
        return false;

    const ViewportLayout viewport = currentViewport();
    const cocos2d::Size view = viewport.visible.size;
    const cocos2d::Vec2 centre(view.width / 2, view.height / 2);

    // Covers the visible area and swallows touches, so the screen below gets no taps while the
    // reveal plays. Everything added later is its child and goes with it.
    auto* layout = cocos2d::ui::Layout::create();
    layout->setName(kUpgradeEffectName);
    layout->setContentSize(view);
    layout->setPosition(viewport.visible.origin);
    layout->setTouchEnabled(true);
    layout->setSwallowTouches(true);
    parent->addChild(layout, kUpgradeEffectZ);

    auto* dim = cocos2d::LayerColor::create(cocos2d::Color4B(7, 13, 24, 0), view.width, view.height);
    layout->addChild(dim, 0);

    cocos2d::Label* label = messageLabel(message);
    if (!label) {
        // Removing the layer frees its name; otherwise a later reveal on this parent would be
        // refused.
        layout->removeFromParent();
        return false;
    }
    label->setPosition(centre);
    layout->addChild(label, 3);

    cocos2d::Sprite* banner = nullptr;
    if (cocos2d::Texture2D* texture = bannerTexture()) {
        banner = cocos2d::Sprite::createWithTexture(texture);
        const cocos2d::Size size = texture->getContentSize();
        // The banner is stretched to the text: a label 400 wide gives max(360, 464) = 464, which
        // is scale 2 for a texture 232 wide. A label 200 wide takes the minimum of 360.
        banner->setScaleX(std::max(kMinBannerWidth, label->getContentSize().width + kBannerPadding) / size.width);
        banner->setScaleY(76.f / size.height);
        banner->setPosition(centre);
        layout->addChild(banner, 2);
    }

    label->setScale(0.8f);
    // The label's pop lasts 0.25 s, the same as the delay before the burst below, so the burst
    // starts as the label settles.
    label->runAction(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.25f, 1.f)));

    player->setDisplaySize(cocos2d::Size(520.f, 520.f));
    player->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    player->setPosition(centre);
    player->setLoop(false);
    // Held paused and hidden until the delayed step below starts it, so no frames pass unseen
    // behind the label.
    player->setPaused(true);
    player->setVisible(false);
    layout->addChild(player, 1);
    // The layout is captured as a plain pointer: it owns the player, which holds this callback, so
    // a counted reference here would form a cycle. The counted one is taken when the callback
    // runs, to carry the layout over to the next frame.
    player->setCompletionCallback([layout, onFinished = std::move(onFinished)] {
        // Not from inside the player's own frame: the reveal goes on the next one, whether or not
        // its parent still runs then, so the step has a target of its own that nothing pauses.
        memory::SafeRef<cocos2d::Node> keptLayout(layout);
        // An otherwise unused allocation that gives the scheduler a unique target address. The
        // scheduled function holds it too, so the address stays taken while the step is pending.
        auto target = std::make_shared<char>();
        cocos2d::Director::getInstance()->getScheduler()->schedule(
            [keptLayout, onFinished, target](float) {
                // The parent is read before the removal, which clears it. The callback comes after
                // the removal, so it may start another reveal on the same parent. If the layer was
                // already detached or the parent no longer runs, the callback is skipped.
                memory::SafeRef<cocos2d::Node> keptParent(keptLayout->getParent());
                keptLayout->removeFromParent();
                if (keptParent && keptParent->isRunning() && onFinished)
                    onFinished();
            },
            target.get(), 0.f, 0, 0.f, false, kFinishKey);
    });

    // The lower bound keeps the division below from hitting zero.
    const float frameRate = std::max(1.f, player->getFrameRate());
    // The flash comes halfway through a short animation and after 0.65 s at the latest: a duration
    // of 1 s gives 0.5 s, one of 2 s gives 0.65 s.
    const float flashDelay = std::min(0.65f, player->getDuration() / 2);
    auto* flash = cocos2d::LayerColor::create(cocos2d::Color4B(255, 255, 255, 0), view.width, view.height);
    layout->addChild(flash, 4);
    // The nodes captured by these steps are the layer or its children, and the actions run on
    // those same nodes, so removing the layer also stops steps that are still waiting.
    layout->runAction(cocos2d::Sequence::create(
        cocos2d::DelayTime::create(0.25f), cocos2d::CallFunc::create([=] {
            dim->runAction(cocos2d::FadeTo::create(0.15f, 160));
            player->setVisible(true);
            player->setPaused(false);
            player->setScale(0.65f);
            player->runAction(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.3f, 1.f)));
            // The sound waits 14 animation frames from the start of the burst, not of the reveal:
            // at 28 frames per second that is 0.5 s, or 0.75 s after the call.
            layout->runAction(cocos2d::Sequence::create(
                cocos2d::DelayTime::create(14.f / frameRate), cocos2d::CallFunc::create([] {
                    audio::AudioService::instance().playEffect(kUpgradeRevealSoundPath, 1.f);
                }),
                nullptr));
            // The message and banner are hidden at the peak of the flash, so their disappearance
            // is covered. With a flash delay of 0.65 s this falls 0.25 + 0.65 + 0.06 = 0.96 s into
            // the reveal.
            flash->runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(flashDelay),
                                                       cocos2d::FadeTo::create(0.06f, 180),
                                                       cocos2d::CallFunc::create([label, banner] {
                                                           label->setVisible(false);
                                                           if (banner)
                                                               banner->setVisible(false);
                                                       }),
                                                       cocos2d::FadeTo::create(0.16f, 0), nullptr));
        }),
        nullptr));
    return true;
}

void showUpgradeResultNotification(cocos2d::Node* parent, const std::string& message, float scale)
{
    if (!threading::CocosThread::require("showUpgradeResultNotification") || !parent || message.empty())
        return;
    // Unlike the reveal, a new notice replaces the one on show, so quick successive results do not
    // pile up.
    if (cocos2d::Node* old = parent->getChildByName(kUpgradeResultNotificationName))
        old->removeFromParent();

    const ViewportLayout viewport = currentViewport();
    auto* node = cocos2d::Node::create();
    node->setName(kUpgradeResultNotificationName);
    node->setScale(scale);
    // The label and banner stay at this node's origin, so the given scale grows or shrinks both
    // around the centre.
    node->setPosition(parent->convertToNodeSpace(viewport.safeCenter));
    parent->addChild(node, kUpgradeEffectZ);

    cocos2d::Label* label = messageLabel(message);
    if (!label) {
        node->removeFromParent();
        return;
    }
    // Long text wraps at this width: a 320 wide area gives 224, and a very narrow one still gives
    // 200. It has to be set before the banner is measured, since wrapping changes the label's
    // size.
    const float limit = std::max(200.f, viewport.safe.size.width - 96.f);
    if (label->getContentSize().width > limit)
        label->setDimensions(limit, 0.f);
    node->addChild(label, 3);

    if (cocos2d::Texture2D* texture = bannerTexture()) {
        auto* banner = cocos2d::Sprite::createWithTexture(texture);
        banner->setName("upgrade-message-background");
        const cocos2d::Size size = texture->getContentSize();
        const cocos2d::Size text = label->getContentSize();
        banner->setScaleX(std::max(kMinBannerWidth, text.width + kBannerPadding) / size.width);
        // The height follows the wrapped text: 80 high gives a banner of 100, while a single short
        // line keeps the minimum of 76.
        banner->setScaleY(std::max(76.f, text.height + 20.f) / size.height);
        node->addChild(banner, 2);
    }
    node->runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(2.f), cocos2d::RemoveSelf::create(), nullptr));
}

} // namespace qarn::ui
