/*
 * Builds a popup around one reward icon: a dim layer takes the closing tap, and a content node
 * above it holds the glow, the icon and the celebration. create hands over to initWithReward,
 * which loads the sprites, works out one resting scale and starts the pop-in. The setters can move
 * things afterwards and rely on that stored scale. Closing goes from dismiss through a shrinking
 * action to removeNow, which detaches the popup and then calls onClosed.
 */
#include "features/duck-incubator/DuckRewardReveal.h"

#include <algorithm>
#include <new>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCSprite.h"
#include "animation/BinAnimationPlayer.h"
#include "assets/BootstrapAssetManager.h"
#include "assets/RemoteAssetManager.h"
#include "features/duck-incubator/DuckAssets.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"
#include "ui/ViewportLayout.h"

namespace qarn::duck_incubator {
namespace {

cocos2d::Node* createCelebrationAnimation(const cocos2d::Size& size)
{
    auto* player = createDuckAnimation(DuckRewardReveal::kCelebrationPath, size, "DuckRewardReveal", "");
    if (player)
        player->setLoop(true);
    return player;
}

} // namespace

DuckRewardReveal* DuckRewardReveal::create(const std::string& iconPath, std::function<void()> onClosed,
                                           float fitLimit, float extraIconSize, float contentScale)
{
    auto* reveal = new (std::nothrow) DuckRewardReveal();
    if (reveal && reveal->initWithReward(iconPath, std::move(onClosed), fitLimit, extraIconSize, contentScale)) {
        reveal->autorelease();
        return reveal;
    }
    delete reveal;
    return nullptr;
}

DuckRewardReveal::~DuckRewardReveal() = default;

cocos2d::Texture2D* DuckRewardReveal::loadTexture(const std::string& path) const
{
    // The downloaded store is asked first and the bundled one is the fallback; a null result, not
    // the error text, tells the caller of a failure.
    std::string error;
    if (auto* texture = assets::RemoteAssetManager::instance().loadTextureByLogicalPath(path, "main", &error))
        return texture;
    return assets::BootstrapAssetManager::instance().loadTextureByLogicalPath(path, "main", &error);
}

cocos2d::Sprite* DuckRewardReveal::createSprite(const std::string& path) const
{
    cocos2d::Texture2D* texture = loadTexture(path);
    return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
}

bool DuckRewardReveal::initWithReward(const std::string& iconPath, std::function<void()> closed, float fitLimit,
                                      float extraIconSize, float scaleArgument)
{
    if (!Node::init() || iconPath.empty())
        return false;
    onClosed = std::move(closed);
    const ui::ViewportLayout viewport = ui::currentViewport();

    cocos2d::ui::Layout* touch = createDimLayer(cocos2d::Color3B(3, 7, 18), 188);
    touch->addTouchEventListener([this](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
        if (type == cocos2d::ui::Widget::TouchEventType::ENDED)
            dismiss();
    });
    addChild(touch, 0);

    auto* node = cocos2d::Node::create();
    node->setName(kContentName);
    node->setPosition(viewport.safeCenter);

    if (cocos2d::Sprite* glow = createSprite(kGlowPath)) {
        ui::fitInside(glow, 430, 430);
        glow->setName(kGlowName);
        glow->setOpacity(225);
        // Spawn lasts as long as its longest part, so the 1.44 second fade pair runs once per 3.2
        // second turn and the glow then holds opacity 235 for the remaining 1.76 seconds.
        glow->runAction(cocos2d::RepeatForever::create(cocos2d::Spawn::create(
            cocos2d::RotateBy::create(3.2f, 360),
            cocos2d::Sequence::create(cocos2d::FadeTo::create(0.72f, 145), cocos2d::FadeTo::create(0.72f, 235),
                                      nullptr),
            nullptr)));
        node->addChild(glow, 1);
    }

    const cocos2d::Size safe = viewport.safe.size;
    const float fit = std::min({std::max(0.1f, fitLimit), safe.width / 520.f, safe.height / 520.f});
    // Dividing by fit cancels the later scaling: with fit 1.2 and an extra of 60 the side is 220 +
    // 50 = 270, drawn as 324, which is 264 + 60, before scaleArgument is applied.
    const float side = 220.f + (fit > 0 ? std::max(0.f, extraIconSize) / fit : 0.f);
    cocos2d::Sprite* icon = createSprite(iconPath);
    // Only the icon is required; the glow and the celebration may be missing. create deletes the
    // popup when this returns false.
    if (!icon)
        return false;
    icon->setName(kIconName);
    ui::fitInside(icon, side, side);
    node->addChild(icon, 3);

    if (cocos2d::Node* celebration = createCelebrationAnimation(cocos2d::Size(440, 440)))
        node->addChild(celebration, 4);

    content = node;
    addChild(content, 1);
    contentScale = fit * std::max(0.1f, scaleArgument);
    // For a resting scale of 1.2 the content starts at 0.096, swells to 1.32 and settles at 1.2.
    content->setScale(contentScale * 0.08f);
    content->runAction(cocos2d::Sequence::create(
        cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.42f, contentScale * 1.1f)),
        cocos2d::EaseSineInOut::create(cocos2d::ScaleTo::create(0.1f, contentScale)), nullptr));
    return true;
}

void DuckRewardReveal::setRewardCenter(const cocos2d::Vec2& point)
{
    if (content)
        content->setPosition(point);
}

void DuckRewardReveal::setRewardIconVerticalOffset(float offset)
{
    if (!content || contentScale <= 0)
        return;
    // The icon lives inside the scaled content: an offset of 60 at resting scale 1.2 becomes 50
    // local units, even while the pop-in is still running.
    if (cocos2d::Node* icon = content->getChildByName(kIconName))
        icon->setPositionY(offset / contentScale);
}

void DuckRewardReveal::dismiss()
{
    if (dismissing)
        return;
    dismissing = true;
    if (!content) {
        removeNow();
        return;
    }
    // A pop-in that is still running would otherwise set the scale against the closing action.
    content->stopAllActions();
    content->runAction(cocos2d::Sequence::create(cocos2d::EaseBackIn::create(cocos2d::ScaleTo::create(0.12f, 0.08f)),
                                                 cocos2d::CallFunc::create([this] { removeNow(); }), nullptr));
}

void DuckRewardReveal::removeNow()
{
    // The callback may release the popup's last owner: keep it alive until the end.
    retain();
    std::function<void()> closed = onClosed;
    // Detached before the callback runs, so a callback that opens another popup finds this one
    // already gone from its parent.
    removeFromParent();
    if (closed)
        closed();
    release();
}

} // namespace qarn::duck_incubator
