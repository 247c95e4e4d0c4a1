/*
 * Shows the rewards of one chest in a horizontal strip and runs a claim up to the point where the
 * opener takes over. create() stores the rewards, the claim callback and the texture loader, then
 * builds the nodes from them once; later changes touch only the claim button and the waiting
 * overlay. Two flags steer the rest: _pending blocks a second claim, and _closing, which is never
 * reset, turns claim(), setPending() and dismiss() into no-ops.
 */
#include "features/arena/ArenaMonumentChestDialog.h"

#include <algorithm>

#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "core/audio/AudioService.h"
#include "features/arena/ArenaDialogDrawing.h"
#include "features/arena/ArenaItemTemplates.h"
#include "renderer/CCTexture2D.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/GameLabel.h"
#include "ui/NodeFit.h"
#include "ui/UIScrollView.h"
#include "ui/ViewportLayout.h"
#include "ui/WaitingOverlays.h"

namespace qarn::arena {

namespace {
constexpr float kStripWidth = 554.f;
constexpr float kStripHeight = 172.f;
// Distance between the centres of two slots: the slot width of 89 plus the gap of 24. A new slot
// size also has to go into the 89 passed to addCollectionSlotVisual() and into its half, 44.5.
constexpr float kSlotStep = 113.f;
constexpr float kSlotGap = 24.f;
} // namespace

ArenaMonumentChestDialog* ArenaMonumentChestDialog::create(const std::vector<network::TrialTowerReward>& rewards,
                                                           std::function<void()> onClaim, TextureLoader textureLoader)
{
    auto* dialog = new (std::nothrow) ArenaMonumentChestDialog();
    if (!dialog || !dialog->BaseDialog::init()) {
        delete dialog;
        return nullptr;
    }
    dialog->_rewards = rewards;
    dialog->_onClaim = std::move(onClaim);
    dialog->_textureLoader = std::move(textureLoader);
    // setupUi() reads _rewards and _textureLoader while it builds, so the members are set first.
    dialog->setupUi();
    dialog->autorelease();
    return dialog;
}

ArenaMonumentChestDialog::~ArenaMonumentChestDialog() = default;

cocos2d::Sprite* ArenaMonumentChestDialog::sprite(const std::string& path)
{
    // A given loader replaces the default one completely: when it returns null there is no second
    // try, and the picture is left out.
    cocos2d::Texture2D* texture = _textureLoader ? _textureLoader(path) : loadTextureSafe(path, "main", nullptr);
    return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
}

void ArenaMonumentChestDialog::picture(cocos2d::Node* parent, const std::string& name, const cocos2d::Size& size,
                                       const cocos2d::Vec2& position, bool fit, int z)
{
    cocos2d::Sprite* s = sprite(arenaImagePath(name));
    if (!s)
        return;
    if (fit)
        ui::fitInside(s, size.width, size.height);
    else
        ui::stretch(s, size.width, size.height);
    s->setPosition(position);
    parent->addChild(s, z);
}

cocos2d::MenuItemSprite* ArenaMonumentChestDialog::button(cocos2d::Node* parent, const std::string& name,
                                                          const cocos2d::Size& size, std::function<void()> action,
                                                          const cocos2d::Vec2& position)
{
    cocos2d::Sprite* normal = sprite(arenaImagePath(name));
    // Each state needs a sprite of its own, since a node can have only one parent; the pressed one
    // is the same image with a tint.
    cocos2d::Sprite* selected = sprite(arenaImagePath(name));
    if (!normal || !selected)
        return nullptr;
    selected->setColor(cocos2d::Color3B(220, 235, 255));
    auto* item = cocos2d::MenuItemSprite::create(normal, selected, [action = std::move(action)](cocos2d::Ref*) {
        audio::AudioService::instance().playUiClick();
        action();
    });
    item->setName(name);
    ui::stretch(item, size.width, size.height);
    item->setPosition(position);
    auto* menu = cocos2d::Menu::create(item, nullptr);
    // A Menu places itself at the centre of the window by default; at zero, the item's position
    // counts from the parent's origin.
    menu->setPosition(cocos2d::Vec2::ZERO);
    parent->addChild(menu, 5);
    return item;
}

void ArenaMonumentChestDialog::setupUi()
{
    setName(kNodeName);
    const ui::ViewportLayout viewport = ui::currentViewport();
    auto* root = cocos2d::Node::create();
    root->setName("monument-chest-root");
    root->setPosition(viewport.safeCenter - viewport.visible.origin);
    // Shrinks the 650 by 395 design to fit with a margin of 30 and never enlarges it: a usable
    // area of 680 by 320 gives min(1, 1, 0.73) = 0.73.
    root->setScale(
        std::min({1.f, (viewport.safe.size.width - 30.f) / 650.f, (viewport.safe.size.height - 30.f) / 395.f}));
    _content->addChild(root);
    picture(root, "img004", {630, 375}, {0, 0}, false, 2);
    picture(root, "img8424", {270, 58}, {0, 180}, true, 2);
    button(root, "img1356", {64, 64}, [this] { dismiss(nullptr); }, {302, 174});

    _strip = cocos2d::ui::ScrollView::create();
    _strip->setName("monument-chest-rewards");
    _strip->setDirection(cocos2d::ui::ScrollView::Direction::HORIZONTAL);
    _strip->setScrollBarEnabled(false);
    _strip->setContentSize(cocos2d::Size(kStripWidth, kStripHeight));
    _strip->setPosition(cocos2d::Vec2(-277, -53));
    const float n = static_cast<float>(_rewards.size());
    // The last slot has no gap after it: 4 rewards take 113 * 4 - 24 = 428, which fits into 554,
    // while 6 take 654 and make the strip scroll. Without rewards the width is 0 rather than -24.
    const float row = n > 0 ? kSlotStep * n - kSlotGap : 0.f;
    const float inner = std::max(kStripWidth, row);
    _strip->setInnerContainerSize(cocos2d::Size(inner, kStripHeight));
    _strip->setBounceEnabled(inner > kStripWidth);
    root->addChild(_strip, 3);
    cocos2d::Node* container = _strip->getInnerContainer();
    const ui::CollectionSlotVisual::SpriteLoader loader = [this](const std::string& path) { return sprite(path); };
    for (size_t i = 0; i < _rewards.size(); ++i) {
        const network::TrialTowerReward& reward = _rewards[i];
        // Centre of slot i: half the spare width, half a slot, then whole steps. With 4 rewards
        // the first is at 63 + 44.5 = 107.5; once the row fills the strip, the spare width is 0.
        const float x = (inner - row) * 0.5f + 44.5f + kSlotStep * static_cast<float>(i);
        const bool pet = reward.rewardType == "Pet";
        ui::CollectionSlotData data;
        data.templateId = reward.templateId;
        data.itemType = reward.itemType;
        data.rankId = reward.rankId;
        data.iconPath = reward.iconPath;
        data.isPet = pet;
        data.petId = pet ? reward.templateId : 0;
        if (pet || reward.itemType == 1 || reward.itemType == 6)
            data.level = 1;
        if (ui::CollectionSlotVisual* slot = ui::addCollectionSlotVisual(container, data, 89, {x, 108}, loader, 1))
            slot->setName("monument-chest-reward-" + std::to_string(i));
        if (cocos2d::Label* quantity = ui::createGameLabel("x" + std::to_string(reward.quantity), 23)) {
            quantity->setName("monument-chest-quantity-" + std::to_string(i));
            quantity->setTextColor(cocos2d::Color4B(105, 76, 58, 255));
            quantity->setPosition(cocos2d::Vec2(x, 39));
            container->addChild(quantity, 1);
        }
    }

    _claimButton = button(root, "img7328", {150, 66}, [this] { claim(); }, {0, -131});
    // The caption is a separate picture at the button's position; z 6 puts it over the button's
    // menu at 5.
    picture(root, "img90019", {96, 30}, {0, -131}, true, 6);

    arenaOnBackKey(this, [this] { dismiss(nullptr); });
}

void ArenaMonumentChestDialog::claim()
{
    if (_pending || _closing)
        return;
    // Waiting starts before the callback runs, so an opener that answers at once with
    // setPending(false) finds a state to undo.
    setPending(true);
    if (_onClaim)
        _onClaim();
}

void ArenaMonumentChestDialog::setPending(bool value)
{
    if (_closing || value == _pending)
        return;
    _pending = value;
    if (_claimButton)
        _claimButton->setEnabled(!_pending);
    if (_pending)
        ui::showCharacterInspectionWaiting(this, kWaitingName);
    else
        ui::clearCharacterInspectionWaiting(this, kWaitingName);
}

void ArenaMonumentChestDialog::dismiss(const std::function<void()>& onDismissed)
{
    // The close button and the back key get here even while a claim is pending; the request goes
    // on, and the opener can tell from isClosing(). A second call returns without running its
    // onDismissed.
    if (_closing)
        return;
    _closing = true;
    // The overlay is removed directly because setPending() returns early once _closing is set.
    ui::clearCharacterInspectionWaiting(this, kWaitingName);
    if (_claimButton)
        _claimButton->setEnabled(false);
    BaseDialog::dismiss(onDismissed);
}

} // namespace qarn::arena
