/*
 * Builds the end-of-battle panel in one pass and then, when cards are offered, steers the pick
 * through a small state machine. initWithData draws the outcome art, the panel and the confirm
 * button, and fails if the button or a needed card is missing. _choiceState runs from 0 (cards
 * open) to 1 (pick sent), 2 (cards turning), 3 (ready to confirm) and 4 (finished), while a
 * refused reply leads from 1 back to 0. choose sends the pick, pumpReply fetches the answer,
 * reveal turns the cards and finishReveal unlocks the button. onExit cuts off late replies and
 * pending callbacks, so nothing runs against a closed dialog.
 */
#include "battle/BattleResultDialog.h"

#include <algorithm>
#include <new>
#include <utility>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "animation/BinAnimationPlayer.h"
#include "assets/AssetPaths.h"
#include "assets/BootstrapAssetManager.h"
#include "assets/CocosThread.h"
#include "assets/MaterializedAsset.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCConsole.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerTouch.h"
#include "core/audio/AudioService.h"
#include "localization/LocalizedText.h"
#include "renderer/CCTexture2D.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/GameLabel.h"
#include "ui/GameNotification.h"
#include "ui/NodeFit.h"
#include "ui/RewardInfoPopups.h"
#include "ui/UILayout.h"
#include "ui/UIScrollView.h"

namespace qarn::battle {

namespace {

constexpr float kContentWidth = 760.0f;
constexpr float kGridWidth = 535.0f;
constexpr float kGridHeight = 100.0f;
// A 90 wide slot on a 111 pitch leaves 21 units between neighbours. Five slots end at 45.5 + 4 *
// 111 + 45 = 534.5, which just fits the 535 wide grid; change these values together.
constexpr float kSlotPitch = 111.0f;
constexpr float kSlotSize = 90.0f;
constexpr float kCardSize = 126.0f;
constexpr const char* kVictorySound = "/assets/audio/611.bin";
constexpr const char* kDefeatSound = "/assets/audio/612.bin";

// Reward types that buildGrid leaves out because they are amounts, not things to show in a slot.
// buildPanel adds up the matching ones for its two rows.
bool isCounted(const std::string& type)
{
    return type == "Exp" || type == "CharExp" || type == "Coin" || type == "ArenaCoin";
}

std::string idIcon(int32_t iconId, int32_t templateId)
{
    // The icon id wins when it is positive, else the template id is used: icon 0 with template 42
    // gives the icon of 42. With neither positive the result is empty, which callers take as "no
    // icon".
    const int32_t id = iconId > 0 ? iconId : templateId;
    return id > 0 ? assets::iconAssetPath(id) : std::string();
}

// An item's icon: its own path when the server gives one, else the icon of its template.
std::string itemIcon(const network::AdventureBattleReward& reward)
{
    if (!reward.iconPath.empty())
        return reward.iconPath;
    return idIcon(reward.iconId, reward.templateId);
}

// A grid slot's icon; empty skips the reward.
std::string gridIcon(const network::AdventureBattleReward& reward)
{
    if (reward.rewardType == "Item")
        return itemIcon(reward);
    if (!reward.iconPath.empty())
        return reward.iconPath;
    // The stock currency pictures are a fallback here, used when the reward brings no path of its
    // own.
    if (reward.rewardType == "Diamond")
        return BattleResultDialog::imagePath("img9407");
    if (reward.rewardType == "Stamina")
        return BattleResultDialog::imagePath("img9405");
    if (reward.rewardType == "Will")
        return BattleResultDialog::imagePath("img9406");
    return idIcon(reward.iconId, reward.templateId);
}

} // namespace

BattleResultDialog* BattleResultDialog::create(const BattleResultData& data, const Actions& actions,
                                               const SpriteLoader& spriteLoader, const AnimationLoader& animationLoader)
{
    if (!threading::CocosThread::require("BattleResultDialog::create"))
        return nullptr;
    // The nothrow form yields null when memory runs out, and the && below then skips initWithData
    // on that null pointer.
    auto* dialog = new (std::nothrow) BattleResultDialog();
    return cocos2d::detail::finishCreate(dialog,
                                         dialog && dialog->initWithData(data, actions, spriteLoader, animationLoader));
}

BattleResultDialog::~BattleResultDialog() = default;

// Differs from gridIcon in two ways: a Diamond gets its fixed icon even when the reward has its
// own path, and Coin has a picture because a card can hold coins while the grid skips them. An
// empty result makes pumpReply refuse the whole reply.
std::string BattleResultDialog::choiceIcon(const network::AdventureBattleReward& reward)
{
    if (reward.rewardType == "Diamond")
        return "/assets/icons/1.bin";
    if (reward.rewardType == "Item")
        return itemIcon(reward);
    if (!reward.iconPath.empty())
        return reward.iconPath;
    if (reward.rewardType == "Coin")
        return imagePath("img9408");
    if (reward.rewardType == "Stamina")
        return imagePath("img9405");
    if (reward.rewardType == "Will")
        return imagePath("img9406");
    return idIcon(reward.iconId, reward.templateId);
}

cocos2d::Sprite* BattleResultDialog::createSprite(const std::string& path)
{
    // A supplied loader replaces the texture registry completely, so a null from it is final and
    // is not retried below.
    if (_spriteLoader)
        return _spriteLoader(path);
    std::string error;
    cocos2d::Texture2D* texture = _textures.loadOrGet(path, "main", &error);
    return texture ? cocos2d::Sprite::createWithTexture(texture) : nullptr;
}

cocos2d::Sprite* BattleResultDialog::addImage(cocos2d::Node* parent, const std::string& name,
                                              const cocos2d::Vec2& position, float width, int z)
{
    cocos2d::Sprite* sprite = createSprite(imagePath(name));
    // A missing picture is skipped without failing the dialog, so callers must check the result
    // before they use the sprite.
    if (!sprite)
        return nullptr;
    ui::fitWidth(sprite, width);
    sprite->setPosition(position);
    parent->addChild(sprite, z);
    return sprite;
}

cocos2d::MenuItemSprite* BattleResultDialog::createButton(const std::string& image, const cocos2d::Size& size,
                                                          const cocos2d::Vec2& position, std::function<void()> callback,
                                                          cocos2d::Node* parent)
{
    // Two sprites of the same picture are needed because a node can have just one parent and the
    // menu item holds both states as children.
    cocos2d::Sprite* normal = createSprite(image);
    cocos2d::Sprite* pressed = createSprite(image);
    if (!normal || !pressed || !parent)
        return nullptr;
    ui::fitWidth(normal, size.width);
    ui::fitWidth(pressed, size.width);
    // The pressed state is the same picture tinted slightly darker.
    pressed->setColor(cocos2d::Color3B(220, 220, 220));
    auto* item = cocos2d::MenuItemSprite::create(normal, pressed, [callback](cocos2d::Ref*) {
        audio::AudioService::instance().playUiClick();
        if (callback)
            callback();
    });
    if (!item)
        return nullptr;
    // The item takes the scaled picture's size so its touch area matches what is drawn.
    normal->setAnchorPoint(cocos2d::Vec2::ZERO);
    pressed->setAnchorPoint(cocos2d::Vec2::ZERO);
    // The bounding box includes the scale set by fitWidth, whereas the sprite's content size is
    // still that of the unscaled picture.
    item->setContentSize(normal->getBoundingBox().size);
    item->setPosition(position);
    auto* menu = cocos2d::Menu::createWithItem(item);
    // A cocos2d menu places itself at the middle of the screen when created. Moving it to zero
    // makes the item's position count from the parent's origin.
    menu->setPosition(cocos2d::Vec2::ZERO);
    parent->addChild(menu, 10);
    return item;
}

// Tries the preloaded animation first, then the remote assets, then the bootstrap ones. A null
// result is allowed: reveal goes on without the effect.
animation::BinAnimationPlayer* BattleResultDialog::loadOpenEffect(const std::string& path)
{
    std::string error;
    if (auto* cached = animation::BinAnimationPlayer::createPreloadedByLogicalPath(path, &error))
        return cached;
    assets::MaterializedAsset asset;
    bool found = assets::RemoteAssetManager::instance().materializeByLogicalPath(path, &asset, &error);
    if (!found)
        found = assets::BootstrapAssetManager::instance().materializeByLogicalPath(path, &asset, &error);
    animation::BinAnimationPlayer* player = found ? animation::BinAnimationPlayer::create(asset, &error) : nullptr;
    if (!player)
        cocos2d::log("Reward opening effect unavailable (%s): %s", path.c_str(), error.c_str());
    return player;
}

bool BattleResultDialog::initWithData(const BattleResultData& data, const Actions& actions,
                                      const SpriteLoader& spriteLoader, const AnimationLoader& animationLoader)
{
    if (!Node::init())
        return false;
    // These limits equal the margins taken off in the scale below. At a width of 30 or a height of
    // 20 the scale would be zero, and under that negative.
    if (data.viewSize.width <= 30.0f || data.viewSize.height <= 20.0f)
        return false;
    // Cards are offered just for a victory, and picking one needs an action to send the pick to.
    if (data.hasChoices() && (!data.victory || !actions.choose))
        return false;
    // The build methods read these members, so they must be set before buildOutcome and buildPanel
    // run.
    _data = data;
    _actions = actions;
    _spriteLoader = spriteLoader;
    _animationLoader = animationLoader;
    // The value does not matter, only whether the token still exists. reveal keeps weak references
    // to it, and onExit drops it to switch those callbacks off.
    _lifeToken = std::make_shared<int>(0);
    setName("battle-result-dialog");

    const float w = _data.viewSize.width;
    const float h = _data.viewSize.height;
    setCascadeOpacityEnabled(true);
    setContentSize(_data.viewSize);

    auto* dimmer = cocos2d::LayerColor::create(cocos2d::Color4B(3, 7, 18, 0), w, h);
    // The dialog's origin is the middle of the view, so the dimmer moves back by half the view to
    // cover it.
    dimmer->setPosition(-w / 2, -h / 2);
    addChild(dimmer, 0);
    dimmer->runAction(cocos2d::FadeTo::create(0.22f, 190));
    auto* blocker = cocos2d::EventListenerTouchOneByOne::create();
    blocker->setSwallowTouches(true);
    // Claiming and swallowing the touch keeps it from the scene below. With scene graph priority,
    // nodes drawn above the dimmer are asked first, so the dialog's own buttons still work.
    blocker->onTouchBegan = [](cocos2d::Touch*, cocos2d::Event*) { return true; };
    dimmer->getEventDispatcher()->addEventListenerWithSceneGraphPriority(blocker, dimmer);

    const float contentHeight = _data.hasChoices() ? 670.0f : 620.0f;
    auto* content = cocos2d::Node::create();
    content->setName("battle-result-content");
    content->setCascadeOpacityEnabled(true);
    content->setContentSize(cocos2d::Size(kContentWidth, contentHeight));
    // The content shrinks to fit with margins of 30 and 20 but is not enlarged past 1. A 480 x 320
    // view without choices gives min(1, 450 / 760 = 0.59, 300 / 620 = 0.48), so 0.48.
    const float s = std::min({1.0f, (w - 30.0f) / kContentWidth, (h - 20.0f) / contentHeight});
    // Starts at 72 percent of the final scale and fully transparent. The actions below fade it in
    // and let it grow slightly past its size before it settles at s.
    content->setScale(0.72f * s);
    content->setOpacity(0);
    addChild(content, 1);
    content->runAction(cocos2d::Spawn::create(
        cocos2d::FadeIn::create(0.2f), cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.38f, s)), nullptr));

    buildOutcome(content);
    // A friend duel shows just the outcome art and the confirm button, with neither rewards nor
    // tips.
    if (!_data.isFriendDuel)
        buildPanel(content);

    const bool choices = _data.hasChoices();
    _confirmButton = createButton(
        imagePath("img7705"), cocos2d::Size(160, 76), cocos2d::Vec2(0, choices ? -286.0f : -260.0f),
        [this] { confirm(); }, content);
    // Without this button the player could not close the dialog, so its absence fails the
    // creation.
    if (!_confirmButton)
        return false;
    _confirmButton->setName("battle-result-confirm");
    // With cards on offer the button stays locked until finishReveal has seen the whole reveal.
    _confirmButton->setEnabled(!choices);
    // Each button state shows its own image, so the caption is added to both or it would vanish
    // while pressed. Its size and place are in the image's unscaled units, since a child inherits
    // its parent's scale.
    for (cocos2d::Node* image : {_confirmButton->getNormalImage(), _confirmButton->getSelectedImage()}) {
        cocos2d::Sprite* caption = createSprite(imagePath("img90019"));
        if (!image || !caption)
            continue;
        const cocos2d::Size size = image->getContentSize();
        ui::fitWidth(caption, 0.68f * size.width);
        caption->setPosition(0.5f * size.width, 0.52f * size.height);
        image->addChild(caption, 2);
    }
    // buildChoices leaves empty entries when a card back cannot be loaded. Refusing them here
    // matters because reveal later uses the three cards without a null check.
    if (choices && std::any_of(_choiceCards.begin(), _choiceCards.end(), [](cocos2d::Node* c) { return !c; }))
        return false;
    audio::AudioService::instance().playEffect(_data.victory ? kVictorySound : kDefeatSound, 1.0f);
    return true;
}

void BattleResultDialog::buildOutcome(cocos2d::Node* content)
{
    // A draw outranks the victory flag, here and in buildPanel.
    const bool victory = _data.victory && !_data.draw;
    if (auto* glow =
            addImage(content, victory ? "img1803" : "img2524", cocos2d::Vec2(0, 132), victory ? 520.0f : 440.0f, 0)) {
        glow->setOpacity(155);
        // One full turn takes 13 seconds and repeats for as long as the glow lives.
        glow->runAction(cocos2d::RepeatForever::create(cocos2d::RotateBy::create(13.0f, 360.0f)));
    }
    // A draw gets just the glow and a caption, so it returns before the victory and defeat art.
    if (_data.draw) {
        if (auto* label = ui::createGameLabel(localization::localVi[localization::vi::kBattleResultDraw], 48)) {
            label->setTextColor(cocos2d::Color4B(255, 238, 157, 255));
            label->setName("battle-result-draw");
            label->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE);
            label->setPosition(0, 152);
            content->addChild(label, 5);
        }
        return;
    }
    struct Ornament {
        const char* name;
        cocos2d::Vec2 position;
        float width;
        float delay;
    };
    for (const Ornament& o : {Ornament{"img2507", {-145, 222}, 85, 0.04f}, Ornament{"img2508", {151, 226}, 57, 0.1f},
                              Ornament{"img2508", {205, 253}, 42, 0.16f}}) {
        // Each ornament starts 52 units below its place and bounces up to it. The growing delays
        // of 0.04, 0.1 and 0.16 seconds make them arrive one after another.
        if (auto* sprite = addImage(content, o.name, o.position - cocos2d::Vec2(0, 52), o.width, 2))
            sprite->runAction(cocos2d::Sequence::create(
                cocos2d::DelayTime::create(o.delay),
                cocos2d::EaseBounceOut::create(cocos2d::MoveTo::create(0.58f, o.position)), nullptr));
    }
    if (victory) {
        addImage(content, "img2503", cocos2d::Vec2(-205, 140), 136, 1);
        if (auto* mirrored = addImage(content, "img2503", cocos2d::Vec2(205, 140), 136, 1))
            mirrored->setFlippedX(true);
        addImage(content, "img2509", cocos2d::Vec2(10, 219), 148, 3);
        addImage(content, "img2502", cocos2d::Vec2(0, 132), 450, 4);
        addImage(content, "img2501", cocos2d::Vec2(0, 152), 260, 5);
        // In a robbery the line under the banner tells whether the fragment was won, and it takes
        // the place of the stars.
        if (_data.robberyChoice) {
            if (auto* status =
                    addImage(content, _data.fragmentObtained ? "img5729" : "img5728", cocos2d::Vec2(0, 45), 460, 5)) {
                status->setName("battle-robbery-fragment-status");
                // Makes the shown picture 3 units taller whatever its scale: a 100 high picture at
                // scale 0.5 goes to 0.53, from 50 to 53 units. The height check avoids dividing by
                // zero.
                const float height = status->getContentSize().height;
                if (height > 0)
                    status->setScale(status->getScale() + 3.0f / height);
            }
        } else if (_data.showStars) {
            struct Star {
                cocos2d::Vec2 position;
                float width;
                const char* earned;
                const char* missing;
            };
            const Star stars[] = {{{-70, 50}, 63, "img2510", "img2521"},
                                  {{0, 58}, 84, "img2511", "img2522"},
                                  {{70, 49}, 63, "img2512", "img2523"}};
            // A count outside 0 to 3 is pulled into range. With 2, the stars at index 0 and 1 use
            // the earned picture and index 2 the missing one.
            const int earned = std::clamp(_data.stars, 0, 3);
            for (int i = 0; i < 3; ++i) {
                const Star& star = stars[i];
                if (auto* sprite =
                        addImage(content, i < earned ? star.earned : star.missing, star.position, star.width, 5))
                    sprite->setName("battle-result-star-" + std::to_string(i));
            }
        }
        return;
    }
    addImage(content, "img2519", cocos2d::Vec2(-194, 142), 90, 2);
    if (auto* mirrored = addImage(content, "img2519", cocos2d::Vec2(194, 142), 90, 2))
        mirrored->setFlippedX(true);
    addImage(content, "img2520", cocos2d::Vec2(10, 214), 190, 3);
    addImage(content, "img2504", cocos2d::Vec2(0, 132), 450, 4);
    addImage(content, "img2515", cocos2d::Vec2(0, 152), 180, 5);
    if (auto* label = ui::createGameLabel(localization::localVi[localization::vi::kBattleResultDefeatLine], 25)) {
        label->setTextColor(cocos2d::Color4B(76, 232, 72, 255));
        label->enableOutline(cocos2d::Color4B(7, 65, 17, 220), 1);
        label->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE);
        label->setPosition(0, 50);
        content->addChild(label, 5);
    }
}

// Centres the icon and the number as one group around x. For x = -92, a 65 wide icon, the gap of 8
// and a 47 wide label make 120, so the group starts at -152, the icon's centre is at -119.5 and
// the label starts at -79. If either part is missing, the other is centred alone without the gap.
void BattleResultDialog::buildRow(cocos2d::Node* panel, const std::string& icon, float iconWidth, int64_t value,
                                  float x, float y)
{
    cocos2d::Sprite* sprite = createSprite(icon);
    cocos2d::Label* label = ui::createGameLabel("+" + std::to_string(value), 30);
    if (label)
        label->enableOutline(cocos2d::Color4B(30, 18, 10, 230), 1);
    const float labelWidth = label ? label->getContentSize().width : 0.0f;
    const float shownIcon = sprite ? iconWidth : 0.0f;
    const float total = shownIcon + (sprite && label ? 8.0f : 0.0f) + labelWidth;
    float left = x - total / 2;
    if (sprite) {
        ui::fitWidth(sprite, iconWidth);
        sprite->setPosition(left + iconWidth / 2, y);
        panel->addChild(sprite, 2);
        left += iconWidth + (label ? 8.0f : 0.0f);
    }
    if (label) {
        label->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE_LEFT);
        label->setPosition(left, y);
        panel->addChild(label, 3);
    }
}

void BattleResultDialog::buildPanel(cocos2d::Node* content)
{
    addImage(content, "img2526", cocos2d::Vec2(0, -92), kContentWidth, 2);
    // This node sits at the centre of the panel picture, so positions of its children count from
    // there. Its z of 6 puts them above the outcome art, which goes up to 5.
    auto* panel = cocos2d::Node::create();
    panel->setName("battle-result-panel-content");
    panel->setCascadeOpacityEnabled(true);
    panel->setPosition(0, -92);
    content->addChild(panel, 6);
    const bool victory = _data.victory && !_data.draw;
    // Without a victory the panel shows three tip pictures in place of rewards. A draw leaves out
    // the heading above them.
    if (!victory) {
        if (!_data.draw) {
            if (auto* heading =
                    ui::createGameLabel(localization::localVi[localization::vi::kBattleResultTipsHeading], 28)) {
                heading->setTextColor(cocos2d::Color4B(255, 238, 157, 255));
                heading->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE);
                heading->setPosition(0, 51);
                panel->addChild(heading, 2);
            }
        }
        addImage(panel, "img9439", cocos2d::Vec2(-150, -37), 98, 2);
        addImage(panel, "img9440", cocos2d::Vec2(0, -37), 111, 2);
        addImage(panel, "img9441", cocos2d::Vec2(150, -37), 98, 2);
        return;
    }
    // An arena result without a card pick has no amount rows and goes straight to the grid.
    if (!_data.arenaRewards || _data.arenaChoice) {
        int64_t exp = 0, coin = 0;
        for (const auto& reward : _data.rewards) {
            // Both kinds of experience share one row: Exp 30, CharExp 20 and Coin 500 outside the
            // arena show as +50 and +500. In the arena, ArenaCoin is counted in place of Coin.
            if (reward.rewardType == "Exp" || reward.rewardType == "CharExp")
                exp += reward.quantity;
            if (reward.rewardType == (_data.arenaRewards ? "ArenaCoin" : "Coin"))
                coin += reward.quantity;
        }
        const float y = _data.hasChoices() ? 60.0f : 51.0f;
        buildRow(panel, imagePath("img8002"), 65, exp, -92, y);
        buildRow(panel, imagePath(_data.arenaRewards ? "img5439" : "img9408"), 39, coin, 92, y);
    }
    // The cards take the grid's place, so with choices the other entries of _data.rewards are not
    // shown as slots.
    if (_data.hasChoices())
        buildChoices(panel);
    else
        buildGrid(panel);
}

namespace {

// A reward's slot: pets and item types 1 and 6 show level 1, the rest their quantity.
ui::CollectionSlotData slotDataOf(const network::AdventureBattleReward& reward, const std::string& icon)
{
    const bool pet = reward.rewardType == "Pet";
    ui::CollectionSlotData data;
    data.templateId = reward.templateId;
    data.itemType = reward.itemType;
    data.petId = reward.petId;
    data.rankId = reward.rankId;
    data.iconPath = icon;
    data.isPet = pet;
    // Level 1 also tells makeSlot to leave out the quantity label; -1 marks a slot that shows its
    // quantity.
    data.level = pet || reward.itemType == 1 || reward.itemType == 6 ? 1 : -1;
    return data;
}

} // namespace

cocos2d::Node* BattleResultDialog::makeSlot(cocos2d::Node* parent, const network::AdventureBattleReward& reward,
                                            const std::string& icon, float size, const cocos2d::Vec2& position,
                                            const std::string& iconName, const std::string& rankName)
{
    const ui::CollectionSlotData slotData = slotDataOf(reward, icon);
    const bool leveled = slotData.level == 1;
    // The slot gets its pictures through createSprite, so a supplied sprite loader serves the
    // slots as well.
    ui::CollectionSlotVisual* slot = ui::addCollectionSlotVisual(
        parent, slotData, size, position, [this](const std::string& path) { return createSprite(path); }, 1);
    if (!slot)
        return nullptr;
    if (slot->icon())
        slot->icon()->setName(iconName);
    // The frame is looked up by its default name and renamed so that slots can be told apart.
    // reveal passes an empty name and so keeps the default.
    if (cocos2d::Node* frame = slot->getChildByName("slot-rank-frame"); frame && !rankName.empty())
        frame->setName(rankName);
    if (leveled)
        return slot;
    if (auto* label = ui::createGameLabel(std::to_string(reward.quantity), 20)) {
        label->enableOutline(cocos2d::Color4B(30, 18, 10, 230), 1);
        label->setAnchorPoint(cocos2d::Vec2::ANCHOR_BOTTOM_RIGHT);
        // The corner is measured in the slot's own box units, not in the size the caller asked
        // for.
        label->setPosition(ui::CollectionSlotVisual::kBoxSize - 4, 2);
        slot->addChild(label, 9);
    }
    return slot;
}

void BattleResultDialog::buildGrid(cocos2d::Node* panel)
{
    // Holds pointers into _data.rewards, which stay valid because the list is not changed while
    // the grid is built.
    std::vector<std::pair<const network::AdventureBattleReward*, std::string>> slots;
    for (const auto& reward : _data.rewards) {
        if (isCounted(reward.rewardType))
            continue;
        std::string icon = gridIcon(reward);
        // A reward without an icon takes no slot, so the slots are numbered without gaps and n may
        // be less than the number of rewards.
        if (!icon.empty())
            slots.emplace_back(&reward, std::move(icon));
    }
    const int n = static_cast<int>(slots.size());
    auto* grid = cocos2d::ui::ScrollView::create();
    grid->setName("battle-result-rewards");
    grid->setDirection(cocos2d::ui::ScrollView::Direction::HORIZONTAL);
    grid->setContentSize(cocos2d::Size(kGridWidth, kGridHeight));
    grid->setAnchorPoint(cocos2d::Vec2::ZERO);
    grid->setPosition(cocos2d::Vec2(-kGridWidth / 2, -92));
    grid->setClippingEnabled(true);
    grid->setScrollBarEnabled(false);
    grid->setInertiaScrollEnabled(true);
    grid->setBounceEnabled(false);
    grid->setSwallowTouches(true);
    // Up to five slots fit the visible width, so dragging is enabled from the sixth on.
    grid->setTouchEnabled(n > 5);
    // The inner width is the pitch times the slot count, less most of the last gap. Five or fewer
    // give 555 - 20 = 535, exactly the visible width; seven give 777 - 20 = 757, and the last slot
    // ends at 711.5 + 45 = 756.5.
    grid->setInnerContainerSize(
        cocos2d::Size(std::max(kGridWidth, kSlotPitch * static_cast<float>(std::max(5, n)) - 20.0f), kGridHeight));
    panel->addChild(grid, 3);
    for (int i = 0; i < n; ++i) {
        const auto& reward = *slots[static_cast<size_t>(i)].first;
        const cocos2d::Vec2 centre(45.5f + kSlotPitch * static_cast<float>(i), 50);
        cocos2d::Node* slot =
            makeSlot(grid, reward, slots[static_cast<size_t>(i)].second, kSlotSize, centre,
                     "battle-result-reward-icon-" + std::to_string(i), "battle-result-reward-rank-" + std::to_string(i));
        if (slot)
            ui::bindRewardInfo(grid, this, kSlotSize, centre, slotDataOf(reward, slots[static_cast<size_t>(i)].second),
                               reward.name);
    }
}

void BattleResultDialog::buildChoices(cocos2d::Node* panel)
{
    for (int i = 0; i < 3; ++i) {
        cocos2d::Sprite* back = createSprite(imagePath("img5726"));
        // Stops at the first card whose back cannot be loaded. The entries left null make
        // initWithData fail.
        if (!back)
            break;
        auto* card = cocos2d::Node::create();
        card->setName("battle-choice-" + std::to_string(i));
        card->setCascadeOpacityEnabled(true);
        // Puts the cards at x = -156, 0 and 156. choose moves them back to these same places, so
        // both spots must change together.
        card->setPosition(static_cast<float>(i - 1) * 156.0f, -78.0f);
        panel->addChild(card, 5);
        _choiceCards[static_cast<size_t>(i)] = card;
        ui::fitWidth(back, kCardSize);
        back->setName("choice-back");
        card->addChild(back);
        auto* touch = cocos2d::ui::Layout::create();
        touch->setName("choice-touch");
        touch->setContentSize(cocos2d::Size(kCardSize, 130));
        // A layout is placed by its bottom left corner, so half of 126 and half of 130 are taken
        // off to centre the touch area on the card.
        touch->setPosition(cocos2d::Vec2(-63, -65));
        touch->setTouchEnabled(true);
        touch->setSwallowTouches(true);
        touch->addClickEventListener([this, i](cocos2d::Ref*) { choose(i); });
        card->addChild(touch, 10);
    }
    // Lifts one card at a time while the pick is open. Up and down take 0.26 seconds together, so
    // a card is back in place before the next one starts at 0.29.
    schedule(
        [this](float) {
            if (_choiceState != 0)
                return;
            cocos2d::Node* card = _choiceCards[static_cast<size_t>(_pulseIndex)];
            if (card) {
                card->runAction(cocos2d::Sequence::create(
                    cocos2d::EaseSineOut::create(cocos2d::Spawn::create(
                        cocos2d::ScaleTo::create(0.13f, 1.1f), cocos2d::MoveBy::create(0.13f, {0, 9}), nullptr)),
                    cocos2d::EaseSineIn::create(cocos2d::Spawn::create(
                        cocos2d::ScaleTo::create(0.13f, 1.0f), cocos2d::MoveBy::create(0.13f, {0, -9}), nullptr)),
                    nullptr));
            }
            _pulseIndex = (_pulseIndex + 1) % 3;
        },
        0.29f, "choice-pulse");
    // Runs from the start, but pumpReply returns at once until a pick has been sent. It must
    // outlive a refused reply so that the next try is polled too.
    schedule([this](float) { pumpReply(); }, "choice-reply-pump");
}

void BattleResultDialog::setCardsTouchable(bool enabled)
{
    for (cocos2d::Node* card : _choiceCards) {
        if (!card)
            continue;
        if (auto* touch = dynamic_cast<cocos2d::ui::Widget*>(card->getChildByName("choice-touch")))
            touch->setTouchEnabled(enabled);
    }
}

void BattleResultDialog::choose(int index)
{
    if (!threading::CocosThread::require("BattleResultDialog::choose"))
        return;
    // State 0 is required, so a second tap is ignored while a pick is waiting or after it was
    // accepted.
    if (!isRunning() || _choiceState != 0 || index < 0 || index >= 3 || !_actions.choose)
        return;
    audio::AudioService::instance().playUiClick();
    // The action may answer at once and its owner may drop the dialog from inside it.
    retain();
    // The index and state are set before the action runs, so a nested call to choose from inside
    // it is turned away.
    _selectedIndex = index;
    _choiceState = 1;
    for (int i = 0; i < 3; ++i) {
        cocos2d::Node* card = _choiceCards[static_cast<size_t>(i)];
        if (!card)
            continue;
        // The pulse may be stopped halfway, with the card raised and enlarged, so scale and
        // position are put back by hand.
        card->stopAllActions();
        card->setScale(1.0f);
        card->setPosition(static_cast<float>(i - 1) * 156.0f, -78.0f);
    }
    setCardsTouchable(false);
    // Each try gets its own mailbox. A late second answer to an earlier try finds that mailbox
    // gone and cannot be taken for the answer to this one.
    _mailbox = std::make_shared<Mailbox>();
    // The callback holds a weak reference, so an action that keeps it for long does not keep the
    // mailbox alive.
    std::weak_ptr<Mailbox> weak = _mailbox;
    _actions.choose(index, [weak](bool ok, const ChoiceResult& result, const std::string& message) {
        const std::shared_ptr<Mailbox> mailbox = weak.lock();
        if (!mailbox)
            return;
        std::lock_guard<std::mutex> lock(mailbox->mutex);
        // The first answer counts and later ones are dropped.
        if (mailbox->delivered)
            return;
        mailbox->result = result;
        mailbox->message = message;
        mailbox->ok = ok;
        mailbox->delivered = true;
    });
    // May destroy the dialog if the action dropped it, so no member may be touched after this.
    release();
}

void BattleResultDialog::pumpReply()
{
    if (!threading::CocosThread::require("BattleResultDialog::pumpReply"))
        return;
    if (!isRunning() || _choiceState != 1 || !_mailbox)
        return;
    bool ok = false;
    ChoiceResult result;
    std::string message;
    {
        // The answer is copied out under the lock and handled after it is released. The block must
        // end before the reset below, which may destroy the mailbox together with its mutex.
        std::lock_guard<std::mutex> lock(_mailbox->mutex);
        if (!_mailbox->delivered)
            return;
        ok = _mailbox->ok;
        result = _mailbox->result;
        message = _mailbox->message;
    }
    _mailbox.reset();
    // reveal reads rewards 0 to 2 and uses the index to find a card, so it relies on exactly three
    // rewards and an index from 0 to 2.
    bool valid = ok && result.selectedIndex >= 0 && result.selectedIndex < 3 && result.rewards.size() == 3;
    if (valid) {
        // One reward without a positive quantity or an icon refuses the whole reply, since all
        // three cards will be turned over.
        for (const auto& reward : result.rewards)
            valid = valid && reward.quantity > 0 && !choiceIcon(reward).empty();
    }
    if (valid) {
        // The index in the reply replaces the tapped one: after a tap on card 0, a reply naming
        // card 2 puts the opening effect on card 2.
        _selectedIndex = result.selectedIndex;
        reveal(result);
        return;
    }
    // Back to the open state, so the player can pick again. The pulse was never unscheduled and
    // resumes by itself.
    _choiceState = 0;
    _selectedIndex = -1;
    const std::string text =
        message.empty() ? std::string(localization::localVi[localization::vi::kBattleResultChoiceRetry]) : message;
    ui::GameNotification::show(this, text, ui::GameNotification::Options(0, 2.6f, 0.0f));
    setCardsTouchable(true);
}

void BattleResultDialog::reveal(const ChoiceResult& result)
{
    unschedule("choice-pulse");
    unschedule("choice-reply-pump");
    _choiceState = 2;
    _flippedCount = 0;
    _openingShown = false;
    std::weak_ptr<int> token = _lifeToken;
    // The token is tested first because && stops there, so no member is read once the token is
    // gone.
    const auto alive = [this, token] { return !token.expired() && isRunning() && _choiceState == 2; };
    for (int i = 0; i < 3; ++i) {
        cocos2d::Node* card = _choiceCards[static_cast<size_t>(i)];
        // Copied by value, because the result belongs to pumpReply and is gone by the time the
        // flip callback runs.
        const network::AdventureBattleReward reward = result.rewards[static_cast<size_t>(i)];
        auto flip = cocos2d::CallFunc::create([this, alive, card, reward] {
            if (!alive())
                return;
            if (cocos2d::Node* back = card->getChildByName("choice-back"))
                back->setVisible(false);
            // The front is built while the card is squeezed to 4 percent of its width, which hides
            // the swap from back to front.
            auto* front = cocos2d::Node::create();
            front->setName("choice-front");
            front->setCascadeOpacityEnabled(true);
            makeSlot(front, reward, choiceIcon(reward), kCardSize, cocos2d::Vec2::ZERO, "choice-reward-icon", {});
            card->addChild(front, 1);
        });
        auto count = cocos2d::CallFunc::create([this, alive] {
            if (!alive())
                return;
            ++_flippedCount;
            finishReveal();
        });
        // Narrows the card in 0.16 seconds, swaps the face, widens it in 0.2 and then counts it,
        // so a card counts as flipped after 0.36 seconds.
        card->runAction(cocos2d::Sequence::create(cocos2d::ScaleTo::create(0.16f, 0.04f, 1.0f), flip,
                                                  cocos2d::ScaleTo::create(0.2f, 1.0f), count, nullptr));
    }
    // The delay equals the narrowing time, so the effect appears about when the faces are swapped.
    scheduleOnce(
        [this, alive](float) {
            if (!alive())
                return;
            cocos2d::Node* chosen = _choiceCards[static_cast<size_t>(_selectedIndex)];
            animation::BinAnimationPlayer* effect =
                _animationLoader ? _animationLoader(kOpenEffectPath) : loadOpenEffect(kOpenEffectPath);
            if (effect && chosen && chosen->getParent()) {
                effect->setName("choice-open-effect-71088");
                effect->setDisplaySize(cocos2d::Size(216, 216));
                effect->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE);
                effect->setLoop(true);
                // Lines up the middle of what the animation visibly draws with the card. It is
                // added beside the card, not inside it, so the card's flip does not squeeze it.
                effect->setPosition(chosen->getPosition() - effect->getVisibleBoundsCenterOffset());
                chosen->getParent()->addChild(effect, 20);
            }
            // Set even when the effect could not be loaded; otherwise the confirm button would
            // stay locked.
            _openingShown = true;
            finishReveal();
        },
        0.16f, "choice-opening-effect");
}

// Called once by each of the three cards and once by the effect timer. The last of the four calls
// gets past the test, whatever their order.
void BattleResultDialog::finishReveal()
{
    if (_choiceState != 2 || _flippedCount != 3 || !_openingShown)
        return;
    _choiceState = 3;
    if (_confirmButton)
        _confirmButton->setEnabled(true);
}

void BattleResultDialog::confirm()
{
    if (!threading::CocosThread::require("BattleResultDialog::confirm"))
        return;
    if (!isRunning() || _choiceState == 4)
        return;
    // With cards, the confirm action runs once, and just after the reveal is complete. State 4 is
    // set before the action so that a nested call is turned away.
    if (_data.hasChoices()) {
        if (_choiceState != 3)
            return;
        _choiceState = 4;
        if (_confirmButton)
            _confirmButton->setEnabled(false);
        if (_actions.confirm)
            _actions.confirm();
        return;
    }
    if (_actions.confirm)
        _actions.confirm();
}

void BattleResultDialog::onExit()
{
    if (!threading::CocosThread::require("BattleResultDialog::onExit"))
        return;
    // Switches off the reveal callbacks that check this token.
    _lifeToken.reset();
    // Dropping the mailbox makes the reply callback's weak reference fail, so an answer that comes
    // after this is discarded.
    _mailbox.reset();
    if (_data.hasChoices()) {
        // Lets go of the stored callbacks and whatever they hold. State 4 then keeps choose,
        // pumpReply and confirm from acting if the dialog is shown again.
        _actions = Actions();
        _choiceState = 4;
    }
    unscheduleAllCallbacks();
    stopAllActions();
    // stopAllActions above covers the actions of this node alone, so the cards must be stopped one
    // by one.
    for (cocos2d::Node* card : _choiceCards)
        if (card)
            card->stopAllActions();
    Node::onExit();
}

} // namespace qarn::battle
