/*
 * Filters a list of battle rewards down to those with a positive quantity and a resolvable icon,
 * and lays them out as animated slots in a horizontal strip on a modal panel. create() stores its
 * arguments before buildDialog(), because the whole node tree is built once from those fields.
 * Both buttons lead to dismiss(), which lets one close through and hands over to finish(), either
 * at once or after the shrink animation. finish() then runs the owner's callback and takes the
 * dialog out of the scene.
 */
#include "SweepRewardDialog.h"

#include <algorithm>
#include <new>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "AdventureDrawing.h"
#include "assets/AssetPaths.h"
#include "items/RewardIdentifiers.h"
#include "localization/LocalizedText.h"
#include "ui/GameLabel.h"
#include "ui/NodeFit.h"
#include "ui/RewardInfoPopups.h"
#include "ui/UILayout.h"
#include "ui/UIScrollView.h"
#include "ui/ViewportLayout.h"

namespace qarn::adventure {
namespace {

namespace vi = localization::vi;
using localization::localVi;

constexpr StoreOrder kSweepRewardOrder = StoreOrder::DownloadedFirst;
constexpr float kSlotSize = 89.f;
// Distance between the centres of neighbouring slots: the 89 of a slot plus a gap of 24.
constexpr float kSlotPitch = 113.f;
constexpr float kSweepRewardStripHeight = 172.f;
const cocos2d::Color4B kTextColour(105, 76, 58, 255);

// Fixes the load order for this dialog's images. It is also handed to addRewardSlotVisual as the
// sprite factory, so slot art is loaded in the same order.
cocos2d::Sprite* sprite(const std::string& path)
{
    return createSprite(path, kSweepRewardOrder);
}

// Lives within buildDialog() only. The reference points into _rewards, so that vector must not
// change while these entries are in use.
struct VisibleReward {
    const network::AdventureBattleReward& reward;
    std::string iconPath;
};

} // namespace

// The order of the tests decides the icon. Items always go through the item helper, even with an
// iconPath of their own; for other types an explicit iconPath beats the fixed currency images. For
// example, a "Coin" with a path shows that path, and without one img9408.
std::string SweepRewardDialog::rewardAsset(const network::AdventureBattleReward& reward)
{
    const std::string& type = reward.rewardType;
    if (type == "Item")
        return ui::rewardItemIconPath(reward.iconPath, reward.templateId, reward.itemType, reward.petId);
    if (!reward.iconPath.empty())
        return reward.iconPath;
    if (type == "Coin")
        return imagePath("img9408");
    if (type == "Exp" || type == "CharExp")
        return imagePath("img8002");
    if (type == "Diamond")
        return imagePath("img9407");
    if (type == "Stamina")
        return imagePath("img9405");
    if (type == "Will")
        return imagePath("img9406");
    // Types without a fixed image fall back to the icon id and then to the template id. Ids below
    // 1 count as absent, so a reward with neither gets an empty path and buildDialog() leaves it
    // out.
    if (reward.iconId >= 1)
        return assets::iconAssetPath(reward.iconId);
    if (reward.templateId >= 1)
        return assets::iconAssetPath(reward.templateId);
    return {};
}

SweepRewardDialog* SweepRewardDialog::create(const std::vector<network::AdventureBattleReward>& rewards,
                                             std::function<void()> onClose, bool showTitle,
                                             const std::string& titlePath)
{
    auto* dialog = new (std::nothrow) SweepRewardDialog();
    if (!dialog || !dialog->init()) {
        delete dialog;
        return nullptr;
    }
    dialog->_rewards = rewards;
    dialog->_onClose = std::move(onClose);
    dialog->_showTitle = showTitle;
    dialog->_titlePath = titlePath;
    dialog->buildDialog();
    // From here the autorelease pool holds the sole reference, so the caller has to add the dialog
    // to a parent, or retain it, before the pool is drained.
    dialog->autorelease();
    return dialog;
}

void SweepRewardDialog::buildDialog()
{
    const ui::ViewportLayout viewport = ui::currentViewport();
    const cocos2d::Rect& visible = viewport.visible;
    const cocos2d::Rect& safe = viewport.safe;

    _backdrop = createBackdrop(visible.size, cocos2d::Color3B(7, 13, 24), 150);
    _backdrop->setPosition(visible.origin);
    addChild(_backdrop);

    _panel = cocos2d::Node::create();
    // The panel is a child of the backdrop, which itself sits at visible.origin, so the origin is
    // subtracted to bring the safe area's centre into backdrop coordinates.
    _panel->setPosition(safe.getMidX() - visible.origin.x, safe.getMidY() - visible.origin.y);
    _backdrop->addChild(_panel, 1);

    if (auto* background = sprite(imagePath("img004"))) {
        ui::stretch(background, 630, 374);
        _panel->addChild(background, 1);
    }

    if (_showTitle) {
        const bool custom = !_titlePath.empty();
        if (auto* title = sprite(custom ? _titlePath : kDefaultTitlePath)) {
            if (custom)
                ui::fitInside(title, 270, 58);
            else
                ui::stretch(title, 270, 58);
            title->setPosition(0, 180);
            title->setName(kTitleName);
            _panel->addChild(title, 4);
        }
    }

    if (auto* close = makeImageMenuItem(loadTexture(imagePath("img1356"), kSweepRewardOrder), cocos2d::Color3B(220, 240, 255))) {
        ui::fitWidth(close, 64);
        close->setPosition(302, 174);
        close->setName("sweep-reward-close");
        setClickAction(close, [this] { dismiss(false); });
        addInMenu(close, _panel, 10);
    }

    _strip = cocos2d::ui::ScrollView::create();
    _strip->setDirection(cocos2d::ui::ScrollView::Direction::HORIZONTAL);
    _strip->setContentSize(cocos2d::Size(kStripWidth, kSweepRewardStripHeight));
    _strip->setPosition(cocos2d::Vec2(-277, -53));
    _strip->setScrollBarEnabled(false);
    _strip->setClippingEnabled(true);
    _panel->addChild(_strip, 3);

    std::vector<VisibleReward> visibleRewards;
    for (const network::AdventureBattleReward& reward : _rewards) {
        // Zero and negative quantities take no slot, so the indices, the centring and the empty
        // text below all count shown rewards, not received ones.
        if (reward.quantity <= 0)
            continue;
        std::string icon = rewardAsset(reward);
        if (!icon.empty())
            visibleRewards.push_back({reward, std::move(icon)});
    }
    const int n = static_cast<int>(visibleRewards.size());
    // The last slot has no gap after it, hence the minus 24. Five slots need 113 * 5 - 24 = 541
    // and fit the 554 strip; six need 654 and make it scroll.
    const float contentWidth = n > 0 ? kSlotPitch * n - 24 : 0.f;
    const float innerWidth = std::max(kStripWidth, contentWidth);
    const bool scrolls = contentWidth > kStripWidth;
    _strip->setBounceEnabled(scrolls);
    // A strip whose slots all fit neither takes nor swallows touches; dragging is enabled together
    // with the overflow.
    _strip->setTouchEnabled(scrolls);
    _strip->setSwallowTouches(scrolls);
    _strip->setInertiaScrollEnabled(true);
    _strip->setInnerContainerSize(cocos2d::Size(innerWidth, kSweepRewardStripHeight));
    cocos2d::Node* inner = _strip->getInnerContainer();

    // Centre of the first slot. With three slots the content is 315 wide, so x0 = (554 - 315) / 2
    // + 44.5 = 164 and the slots land at 164, 277 and 390. When the strip scrolls the first term
    // is 0 and the row starts at the left edge.
    const float x0 = (innerWidth - contentWidth) / 2 + kSlotSize / 2;
    for (int i = 0; i < n; ++i) {
        const network::AdventureBattleReward& reward = visibleRewards[i].reward;
        const bool isPet = reward.rewardType == "Pet";
        auto* slot = cocos2d::Node::create();
        slot->setName("reward-slot-" + std::to_string(i));
        // The fade runs on the slot, which draws nothing itself. Without cascading here and on the
        // holder, the icon would not follow the slot's opacity.
        slot->setCascadeOpacityEnabled(true);
        // Every slot starts at the middle of the 554 wide strip, slightly below its place, small
        // and transparent, and flies out from there.
        slot->setPosition(277, -28);
        slot->setScale(0.42f);
        slot->setOpacity(0);
        inner->addChild(slot, i + 1);

        auto* holder = cocos2d::Node::create();
        holder->setCascadeOpacityEnabled(true);
        holder->setPosition(0, 108);
        slot->addChild(holder, 2);
        ui::addRewardSlotVisual(holder, reward.templateId, reward.itemType, reward.petId, reward.rankId, isPet,
                                visibleRewards[i].iconPath, kSlotSize, sprite);
        ui::CollectionSlotData data;
        data.templateId = reward.templateId;
        data.itemType = reward.itemType;
        data.petId = reward.petId;
        data.rankId = reward.rankId;
        data.isPet = isPet;
        data.iconPath = visibleRewards[i].iconPath;
        ui::bindRewardInfo(holder, this, kSlotSize, cocos2d::Vec2::ZERO, data, reward.name);

        if (auto* quantity =
                ui::createGameLabel(std::string(localVi[vi::kQuantityPrefix]) + std::to_string(reward.quantity), 23)) {
            quantity->setTextColor(kTextColour);
            quantity->enableOutline(cocos2d::Color4B(255, 247, 231, 220), 1);
            quantity->setPosition(0, 39);
            slot->addChild(quantity, 5);
        }

        // Each slot starts 0.06 s after the one before it. The stagger is capped at 0.6 s, reached
        // at index 10, so later slots all start at 0.74 s and a long list does not keep the player
        // waiting.
        const float delay = 0.14f + std::min(0.6f, 0.06f * i);
        auto* arrive = cocos2d::Spawn::create(
            cocos2d::EaseBackOut::create(cocos2d::MoveTo::create(0.36f, cocos2d::Vec2(x0 + kSlotPitch * i, 0))),
            cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.32f, 1.f)), cocos2d::FadeIn::create(0.18f),
            nullptr);
        // Move, scale and fade run in parallel; the small bounce to 1.07 and back starts once the
        // longest of them, the 0.36 s move, has ended.
        slot->runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(delay), arrive,
                                                  cocos2d::ScaleTo::create(0.06f, 1.07f),
                                                  cocos2d::ScaleTo::create(0.08f, 1.f), nullptr));
    }
    // Also reached when rewards were received but none had both a quantity and an icon.
    if (n == 0) {
        if (auto* empty = ui::createGameLabel(localVi[vi::kNoRewardDrops], 23)) {
            empty->setName("sweep-reward-empty");
            empty->setTextColor(kTextColour);
            empty->setPosition(277, 94.6f);
            empty->setOpacity(0);
            inner->addChild(empty, 3);
            empty->runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(0.14f),
                                                       cocos2d::FadeIn::create(0.22f), nullptr));
        }
    }

    if (auto* confirm = makeImageMenuItem(loadTexture(imagePath("img7328"), kSweepRewardOrder), cocos2d::Color3B(220, 240, 255))) {
        // A node can have one parent only, so the normal and the selected image each get their own
        // caption sprite; otherwise the text would vanish while the button is pressed.
        for (cocos2d::Node* image : {confirm->getNormalImage(), confirm->getSelectedImage()}) {
            auto* caption = sprite(imagePath("img90019"));
            if (!image || !caption)
                continue;
            const cocos2d::Size imageSize = image->getContentSize();
            const cocos2d::Size captionSize = caption->getContentSize();
            caption->setPosition(imageSize.width / 2, imageSize.height / 2);
            // Keeps the caption's proportions inside 68% of the button's width and 46% of its
            // height. On a 200 x 100 image a 170 x 23 caption gets min(136 / 170, 46 / 23) = 0.8.
            if (captionSize.width > 0 && captionSize.height > 0)
                caption->setScale(std::min(imageSize.width * 0.68f / captionSize.width,
                                           imageSize.height * 0.46f / captionSize.height));
            image->addChild(caption, 2);
        }
        ui::fitWidth(confirm, 150);
        confirm->setPosition(0, -131);
        confirm->setName("sweep-reward-confirm");
        setClickAction(confirm, [this] { dismiss(false); });
        addInMenu(confirm, _panel, 10);
    }

    // Leaves 12 units around the 630 x 374 background and never enlarges it. A safe area of 800 x
    // 360 gives 360 / 398, about 0.90. The value is kept because dismiss() shrinks relative to it.
    _panelScale = std::min({1.f, safe.size.width / 654.f, safe.size.height / 398.f});
    _panel->setScale(_panelScale * 0.92f);
    _panel->runAction(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.16f, _panelScale)));
}

// The flag is set before anything else happens, so a second button press, or a call made from the
// close callback, returns early. That holds for an immediate call during the animation too: the
// running animation completes the close.
void SweepRewardDialog::dismiss(bool immediately)
{
    if (_dismissing)
        return;
    _dismissing = true;
    if (_backdrop)
        _backdrop->setTouchEnabled(false);
    if (immediately || !_panel) {
        finish();
        return;
    }
    // The opening scale may still be running and would work against the closing one on the same
    // property.
    _panel->stopAllActions();
    _panel->runAction(cocos2d::Sequence::create(
        cocos2d::EaseBackIn::create(cocos2d::ScaleTo::create(0.13f, _panelScale * 0.84f)),
        cocos2d::CallFunc::create([this] { finish(); }), nullptr));
}

void SweepRewardDialog::finish()
{
    // Kept alive through the callback, which may drop the owner's reference.
    retain();
    // The callback is moved out of the member and the member cleared before the call, so it cannot
    // run twice and its captures are released when this function ends.
    std::function<void()> onClose = std::move(_onClose);
    _onClose = nullptr;
    if (onClose)
        onClose();
    removeFromParent();
    release();
}

} // namespace qarn::adventure
