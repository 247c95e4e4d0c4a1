/*
 * Plays a crafting result as a fixed sequence: waiting animation, reveal animation, then the
 * pieces and a confirm button. presentWaiting has to come first; the reveal starts once the
 * waiting animation has ended and a continuation is registered, in whichever order the two happen.
 * The rewards come either with create or later through setRewardsAndReveal, and both lead through
 * finishWaiting to playReveal and showRewards. Each stage empties _content before filling it, and
 * a missing animation is skipped or replaced by text so the sequence still goes on. Boolean flags
 * keep each step from running twice.
 */
#include "features/upgrading/EquipmentForgeRewardDialog.h"

#include <algorithm>
#include <new>
#include <string>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "animation/BinAnimationPlayer.h"
#include "assets/AssetPaths.h"
#include "assets/BootstrapAssetManager.h"
#include "base/CCConsole.h"
#include "renderer/CCTexture2D.h"
#include "assets/MaterializedAsset.h"
#include "assets/RemoteAssetManager.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/DialogStyle.h"
#include "ui/DialogTextures.h"
#include "ui/GameLabel.h"
#include "ui/NodeFit.h"
#include "ui/RewardInfoPopups.h"
#include "ui/UIButton.h"
#include "ui/UILayout.h"
#include "ui/ViewportLayout.h"

namespace qarn::forge {
namespace {

// Preloaded while waiting, so that it can start on time in the reveal.
constexpr const char* kRevealSound = "/assets/audio/618.bin";

std::string forgeRewardImagePath(int number) { return "/assets/imgs/img" + std::to_string(number) + ".bin"; }

// Has the plain path-to-sprite shape that addCollectionSlotVisual takes as its loader in
// addReward.
cocos2d::Sprite* createSprite(const std::string& path)
{
    return ui::createDialogSprite(path, "Equipment forge reward");
}

// Tries the bootstrap assets first and the remote ones second. Null means that neither had the
// file or that the player could not be built, so each caller needs a way on without the animation.
// The player does not loop; callers that wait for its end set a completion callback.
animation::BinAnimationPlayer* createAnimation(int id, const cocos2d::Size& size)
{
    const std::string path = "/assets/ani/" + std::to_string(id) + ".bin";
    assets::MaterializedAsset asset;
    std::string error;
    if (!assets::BootstrapAssetManager::instance().materializeByLogicalPath(path, &asset, &error)) {
        // Starts the second attempt from an empty asset, so nothing left by the failed one is
        // carried over.
        asset = assets::MaterializedAsset();
        std::string remoteError;
        if (!assets::RemoteAssetManager::instance().materializeByLogicalPath(path, &asset, &remoteError)) {
            cocos2d::log("Equipment forge animation unavailable (%s): %s", path.c_str(),
                         (remoteError.empty() ? error : remoteError).c_str());
            return nullptr;
        }
    }
    auto* player = animation::BinAnimationPlayer::create(asset);
    if (player == nullptr)
        return nullptr;
    player->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    player->setIgnoreAnchorPointForPosition(false);
    player->setDisplaySize(size);
    player->setLoop(false);
    return player;
}

// An empty list means that the answer is still awaited and setRewardsAndReveal will bring the
// pieces.
bool acceptedSize(std::size_t size) { return size == 0 || size == 1 || size == 10; }

} // namespace

EquipmentForgeRewardDialog* EquipmentForgeRewardDialog::create(const std::vector<EquipmentForgeRewardItem>& rewards,
                                                               std::function<void()> onClosed)
{
    auto* dialog = new (std::nothrow) EquipmentForgeRewardDialog();
    // The && keeps the init from being called on a null dialog when the allocation failed.
    return cocos2d::detail::finishCreate(dialog, dialog && dialog->initWithRewards(rewards, std::move(onClosed)));
}

bool EquipmentForgeRewardDialog::initWithRewards(const std::vector<EquipmentForgeRewardItem>& rewards,
                                                 std::function<void()> onClosed)
{
    if (!cocos2d::Node::init() || !acceptedSize(rewards.size()))
        return false;
    _rewards = rewards;
    _onClosed = std::move(onClosed);
    const ui::ViewportLayout viewport = ui::currentViewport();
    auto* dim = cocos2d::ui::Layout::create();
    dim->setContentSize(viewport.visible.size);
    dim->setPosition(viewport.visible.origin);
    dim->setTouchEnabled(true);
    dim->setSwallowTouches(true);
    dim->setBackGroundColorType(cocos2d::ui::Layout::BackGroundColorType::SOLID);
    dim->setBackGroundColor(cocos2d::Color3B(3, 7, 18));
    dim->setBackGroundColorOpacity(170);
    addChild(dim, 0);
    const cocos2d::Rect& safe = viewport.safe;
    _safeHeight = safe.size.height;
    // Shrinks the content to fit a design of 820 by 590 and never enlarges it: a safe area of 800
    // by 480 gives min(1, 0.976, 0.814) = 0.814. addConfirmButton uses this scale and _safeHeight
    // to find the lower edge again.
    _contentScale = std::min({1.0f, safe.size.width / 820.0f, safe.size.height / 590.0f});
    _content = cocos2d::Node::create();
    _content->setPosition(viewport.visible.getMidX(), safe.getMidY());
    _content->setScale(_contentScale);
    addChild(_content, 1);
    return true;
}

// Starts the sequence; later calls do nothing. The dialog should be in a running scene, because
// the end of the waiting animation is passed on by an action, and actions stand still on a node
// that is not running.
void EquipmentForgeRewardDialog::presentWaiting()
{
    if (_waitingStarted)
        return;
    _waitingStarted = true;
    audio::AudioService::instance().preloadEffect(kRevealSound, nullptr);
    if (auto* waiting = createAnimation(5801, cocos2d::Size(190, 190))) {
        // The end is handled in an action of the dialog and not inside the player's own callback,
        // because the continuation may be playReveal, which removes that player from _content.
        waiting->setCompletionCallback([this] {
            runAction(cocos2d::CallFunc::create([this] {
                _waitingAnimationEnded = true;
                tryFinishWaiting();
            }));
        });
        _content->addChild(waiting);
    } else {
        // Without an animation there is nothing to wait for, so the wait counts as over and a text
        // stands in its place.
        _waitingAnimationEnded = true;
        _content->addChild(ui::createGameLabel(localization::localVi[localization::vi::kForgeWaiting], 25));
    }
    if (!_rewards.empty())
        finishWaiting([this] { playReveal(); });
}

// Takes the first continuation only, and only after presentWaiting; later ones are dropped.
// setRewardsAndReveal uses the same single place, so an owner registers either a reveal or its own
// ending, not both. An empty function takes the place too, and then nothing runs.
void EquipmentForgeRewardDialog::finishWaiting(std::function<void()> continuation)
{
    if (!_waitingStarted || _continuationRegistered)
        return;
    _continuationRegistered = true;
    _continuation = std::move(continuation);
    tryFinishWaiting();
}

// Called from both sides, by the end of the animation and by the registration; whichever comes
// second gets past the check.
void EquipmentForgeRewardDialog::tryFinishWaiting()
{
    if (!_waitingStarted || !_waitingAnimationEnded || !_continuationRegistered || !_continuation)
        return;
    // The continuation may remove (and free) the overlay: nothing of it is touched afterwards.
    std::function<void()> continuation = std::move(_continuation);
    // A moved-from std::function is left in an unspecified state, so it is cleared explicitly to
    // make sure the continuation can't run again.
    _continuation = nullptr;
    continuation();
}

// Accepts one list of 1 or 10 pieces, and only when create was given none. The list is stored
// before finishWaiting because the reveal may start within that call.
void EquipmentForgeRewardDialog::setRewardsAndReveal(const std::vector<EquipmentForgeRewardItem>& rewards)
{
    if (!_waitingStarted || !_rewards.empty() || _rewardsShown || (rewards.size() != 1 && rewards.size() != 10))
        return;
    _rewards = rewards;
    finishWaiting([this] { playReveal(); });
}

void EquipmentForgeRewardDialog::playReveal()
{
    _content->removeAllChildren();
    auto* reveal = createAnimation(71135, cocos2d::Size(620, 620));
    if (reveal == nullptr) {
        showRewards();
        return;
    }
    const cocos2d::Vec2 base(0, _rewards.size() == 10 ? 15.0f : 35.0f);
    // Subtracting the offset centres the visible art instead of the player's frame; a fixed shift
    // of (60, 100) follows. For ten pieces and an offset of (10, -20) the result is (0, 15) - (10,
    // -20) + (60, 100) = (50, 135).
    reveal->setPosition(base - reveal->getVisibleBoundsCenterOffset() + cocos2d::Vec2(60, 100));
    _content->addChild(reveal);
    // The delayed sound runs on the reveal node, so it is dropped if that node is removed within
    // the first 1.1 seconds.
    reveal->runAction(cocos2d::Sequence::create(
        cocos2d::DelayTime::create(1.1f),
        cocos2d::CallFunc::create([] { audio::AudioService::instance().playEffect(kRevealSound, 1.0f); }), nullptr));
    // Deferred for the same reason as in presentWaiting: showRewards removes the player whose
    // callback this is.
    reveal->setCompletionCallback([this] { runAction(cocos2d::CallFunc::create([this] { showRewards(); })); });
}

void EquipmentForgeRewardDialog::showRewards()
{
    if (_rewardsShown)
        return;
    // From here on dismiss is allowed to close the dialog.
    _rewardsShown = true;
    _content->removeAllChildren();
    const bool ten = _rewards.size() == 10;
    if (ten) {
        if (auto* banner = createAnimation(71136, cocos2d::Size(600, 320))) {
            banner->setPosition(cocos2d::Vec2(0, 260) - banner->getVisibleBoundsCenterOffset());
            _content->addChild(banner, 5);
        } else {
            auto* label =
                ui::createGameLabel(localization::localVi[localization::vi::kForgeTenRewardsTitle], 42);
            label->setTextColor(cocos2d::Color4B(255, 220, 80, 255));
            label->setPosition(0, 260);
            _content->addChild(label, 5);
        }
    }
    for (std::size_t i = 0; i < _rewards.size(); ++i) {
        // Ten pieces form two rows of five: x from -320 to 320 in steps of 160, y at 100 and -70.
        // Piece 7 has column 2 and row 1, so it lands at (0, -70).
        const cocos2d::Vec2 position = ten ? cocos2d::Vec2((static_cast<float>(i % 5) - 2) * 160.0f,
                                                           100.0f - static_cast<float>(i / 5) * 170.0f)
                                           : cocos2d::Vec2(0, 35);
        addReward(_rewards[i], position, ten);
    }
    addConfirmButton();
}

void EquipmentForgeRewardDialog::addReward(const EquipmentForgeRewardItem& reward, const cocos2d::Vec2& position,
                                           bool ten)
{
    auto* cell = cocos2d::Node::create();
    cell->setPosition(position);
    _content->addChild(cell);
    // Ranks outside 1 to 7 are pulled to the nearest end, for the halo as well as for the slot: 0
    // becomes 1 with halo 6928, 9 becomes 7 with halo 6930.
    const int32_t rank = std::min(7, std::max(1, reward.rankId));
    const int halo = rank <= 3 ? 6928 : rank == 4 ? 6929 : 6930;
    if (cocos2d::Sprite* ring = createSprite(forgeRewardImagePath(halo))) {
        const float side = ten ? 310.0f : 440.0f;
        ui::fitInside(ring, side, side);
        // Additive blending lets the halo brighten what is behind it, so dark parts of its image
        // add almost nothing. It turns once every 9 seconds.
        ring->setBlendFunc(cocos2d::BlendFunc::ADDITIVE);
        ring->runAction(cocos2d::RepeatForever::create(cocos2d::RotateBy::create(9.0f, 360.0f)));
        cell->addChild(ring, 0);
    }
    ui::CollectionSlotData data;
    data.templateId = reward.itemTemplateId;
    data.itemType = 1;
    data.rankId = rank;
    data.level = 1;
    data.iconPath = assets::iconAssetPath(reward.iconId);
    const float slotSize = ten ? 112.0f : 124.0f;
    ui::addCollectionSlotVisual(cell, data, slotSize, cocos2d::Vec2::ZERO, createSprite, 2);
    if (reward.itemTemplateId > 0)
        ui::bindRewardInfo(cell, this, slotSize, cocos2d::Vec2::ZERO, data, std::string());
    // Each cell pops in from three quarters of its size, overshooting slightly before it settles
    // at 1.
    cell->setScale(0.75f);
    cell->runAction(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.25f, 1.0f)));
}

void EquipmentForgeRewardDialog::addConfirmButton()
{
    const auto y = [this](float height) {
        // Gives the button's centre in _content units. The safe area's bottom lies at -_safeHeight
        // / (2 * _contentScale), and the button stays 8 above it but no lower than -280. For a
        // height of 50 at scale 1, a safe height of 590 gives -262, while 720 gives -327, which is
        // raised to -280.
        return std::max(-280.0f, height / 2 - _safeHeight / (2 * _contentScale) + 8);
    };
    // Two of each image, since a node can have only one parent and each state carries its own
    // caption. If one of the four is missing, the plain button below is used.
    cocos2d::Sprite* normal = createSprite(forgeRewardImagePath(7328));
    cocos2d::Sprite* selected = createSprite(forgeRewardImagePath(7328));
    cocos2d::Sprite* captionNormal = createSprite(forgeRewardImagePath(90019));
    cocos2d::Sprite* captionSelected = createSprite(forgeRewardImagePath(90019));
    if (normal && selected && captionNormal && captionSelected) {
        selected->setColor(cocos2d::Color3B(220, 240, 255));
        for (auto [image, caption] : {std::pair{normal, captionNormal}, std::pair{selected, captionSelected}}) {
            const cocos2d::Size size = image->getContentSize();
            ui::fitInside(caption, size.width * 0.68f, size.height * 0.46f);
            caption->setPosition(size.width / 2, size.height / 2);
            image->addChild(caption, 1);
        }
        auto* item = cocos2d::MenuItemSprite::create(normal, selected);
        const float width = item->getContentSize().width;
        item->setScale(width > 0 ? 135.0f / width : 1.0f);
        // The scale has to be set first, because the height passed on is the one shown on screen
        // within _content.
        item->setPosition(0, y(item->getContentSize().height * item->getScale()));
        ui::attachActionButtonHover(item, normal);
        item->setCallback([this](cocos2d::Ref*) {
            audio::AudioService::instance().playUiClick();
            dismiss();
        });
        auto* menu = cocos2d::Menu::createWithItem(item);
        menu->setPosition(cocos2d::Vec2::ZERO);
        menu->setName("forge-reward-confirm");
        _content->addChild(menu, 10);
        return;
    }
    auto* button = cocos2d::ui::Button::create();
    // Without images the button would take its title's size.
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(cocos2d::Size(135, 50));
    button->setTitleText(localization::localVi[localization::vi::kConfirm]);
    button->setTitleFontSize(22);
    button->setPosition(cocos2d::Vec2(0, y(50)));
    button->setName("forge-reward-confirm");
    button->addClickEventListener([this](cocos2d::Ref*) { dismiss(); });
    _content->addChild(button, 10);
}

// Does nothing until the rewards are shown, so an owner that gives up while waiting has to remove
// the dialog itself. _dismissing stops a second tap, or a call from within the callback, from
// closing it twice.
void EquipmentForgeRewardDialog::dismiss()
{
    if (!_rewardsShown || _dismissing)
        return;
    _dismissing = true;
    // The close callback may remove the dialog from its parent and drop the last reference; this
    // one keeps it alive until removeFromParent has returned.
    retain();
    // A copy is called, so clearCloseCallback may be used inside the callback without destroying
    // the function that is running.
    if (std::function<void()> onClosed = _onClosed)
        onClosed();
    removeFromParent();
    release();
}

} // namespace qarn::forge
