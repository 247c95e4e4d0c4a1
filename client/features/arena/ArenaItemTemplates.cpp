/*
 * Builds the arena's podium card, opponent row and rank number as node trees from one player's
 * data. Pictures come from the caller's loader, mostly through image(), which skips a missing one,
 * so a card or row is still returned with gaps in it. Positions count from the bottom-left corner
 * of the parent, and the z values decide what covers what. Tap callbacks are copied into the
 * button listeners together with the player, so neither has to outlive the call that builds the
 * node.
 */
#include "features/arena/ArenaItemTemplates.h"

#include <algorithm>

#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "2d/CCSpriteFrame.h"
#include "assets/AssetPaths.h"
#include "lobby/ArenaPodium.h"
#include "localization/LocalizedText.h"
#include "localization/TextFormat.h"
#include "renderer/CCTexture2D.h"
#include "ui/AvatarView.h"
#include "ui/GameLabel.h"
#include "ui/KernalNumber.h"
#include "ui/NodeFit.h"
#include "ui/UIButton.h"
#include "ui/UILayout.h"
#include "ui/UIScale9Sprite.h"

namespace qarn::arena {

namespace {

using cocos2d::Color3B;
using cocos2d::Color4B;
using cocos2d::Node;
using cocos2d::Size;
using cocos2d::Sprite;
using cocos2d::Vec2;

const Color3B kArenaItemTemplatesPressedTint(210, 235, 255);

// The scale comes from the width alone, so the height keeps the picture's proportions: a 132-wide
// picture asked for at 66 gets scale 0.5. Null means nothing was added to `parent`; a zero width
// is refused because it is the divisor.
Sprite* image(const ArenaSpriteLoader& loader, const std::string& path, Node* parent, int z, float width,
              const Vec2& position)
{
    if (!loader)
        return nullptr;
    Sprite* sprite = loader(path);
    if (!sprite || sprite->getContentSize().width <= 0)
        return nullptr;
    sprite->setScale(width / sprite->getContentSize().width);
    sprite->setPosition(position);
    parent->addChild(sprite, z);
    return sprite;
}

cocos2d::Label* templateText(Node* parent, const std::string& string, float fontSize, const Vec2& position,
                     const Color4B& colour)
{
    cocos2d::Label* label = ui::createGameLabel(string, fontSize);
    if (!label)
        return nullptr;
    label->setTextColor(colour);
    label->setPosition(position);
    parent->addChild(label, 4);
    return label;
}

// Tint while pressed, white on every other touch event.
void pressFeedback(cocos2d::ui::Widget* widget, Node* target)
{
    // `target` is captured as a plain pointer. Both callers pass null, which leaves colours alone,
    // or a child of `widget`, which its parent keeps alive.
    widget->addTouchEventListener([target](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
        if (target)
            target->setColor(type == cocos2d::ui::Widget::TouchEventType::BEGAN ? kArenaItemTemplatesPressedTint : Color3B::WHITE);
    });
}

void avatar(Node* parent, const ArenaPlayerViewData& player, const ArenaSpriteLoader& loader, float size,
            const Vec2& position, const ArenaPlayerTap& onTap)
{
    auto* button = cocos2d::ui::Button::create();
    button->setName("arena-avatar-click");
    // Without this the button would take its size from its own renderers, which hold no picture
    // here, instead of the size set next.
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(Size(size, size));
    button->setPosition(position);
    // With no callback the avatar is a plain picture: touch is off, so neither tint nor click
    // fires.
    button->setTouchEnabled(static_cast<bool>(onTap));
    ui::AvatarView* view = ui::AvatarView::create(player.avatar, size, loader);
    if (view) {
        view->setPosition(Vec2(size / 2, size / 2));
        button->addChild(view, 2);
    }
    pressFeedback(button, view);
    if (onTap)
        button->addClickEventListener([onTap, player](cocos2d::Ref*) { onTap(player); });
    parent->addChild(button, 3);
}

cocos2d::ui::Layout* layoutNode(const std::string& name, const Size& size)
{
    auto* node = cocos2d::ui::Layout::create();
    node->setName(name);
    node->setContentSize(size);
    return node;
}

} // namespace

std::string arenaImagePath(const std::string& name) { return assets::imageAssetPath(name); }

Node* createArenaRankNumber(int rank, float size, const Vec2& position, Node* parent)
{
    ui::KernalNumber* number =
        ui::KernalNumber::create("/assets/kernal/digit3.bin", std::to_string(std::max(0, rank)), size);
    if (!number)
        return nullptr;
    number->setName("arena-rank-number");
    number->setAnchorPoint(Vec2(0.5f, 0.5f));
    ui::fitWidthAtMost(number, 90.f);
    number->setPosition(position);
    // With a null `parent` the number is returned unattached, and the caller has to add it.
    if (parent)
        parent->addChild(number, 5);
    return number;
}

Node* createArenaPodiumItem(const ArenaPlayerViewData& player, const ArenaSpriteLoader& loader,
                            const ArenaPlayerTap& onTap)
{
    // This also bounds the kMedals index below: rank 1 reads entry 0, rank 3 entry 2.
    if (player.rank < 1 || player.rank > 3)
        return nullptr;
    auto* card = layoutNode("arena-podium-" + std::to_string(player.rank), Size(182, 159));
    if (Sprite* title = image(loader, arenaPodiumTitleAsset(player.rank), card, 2, player.rank == 1 ? 163.f : 133.f,
                              Vec2(103, 146)))
        title->setName("arena-title-artwork");
    avatar(card, player, loader, 89, Vec2(109, 77), onTap);
    static const char* const kMedals[3] = {"img7824", "img7825", "img7826"};
    image(loader, arenaImagePath(kMedals[player.rank - 1]), card, 6, 66, Vec2(64, 108));
    if (Sprite* badge = image(loader, arenaImagePath("img7832"), card, 6, 38, Vec2(78, 48)))
        badge->setName("arena-level-badge");
    // The level shares the badge's centre and lies one z above it; its limit of 29 keeps it within
    // the 38-wide badge. Levels below 1 show as 1.
    if (cocos2d::Label* level = ui::createGameLabel(std::to_string(std::max(1, player.level)), 18)) {
        level->setName("arena-player-level");
        level->enableOutline(Color4B(8, 61, 75, 255), 1);
        level->setPosition(Vec2(78, 48));
        ui::fitWidthAtMost(level, 29);
        card->addChild(level, 7);
    }
    image(loader, arenaImagePath("img7831"), card, 2, 152, Vec2(103, 22));
    if (cocos2d::Label* name = templateText(card, player.name, 20, Vec2(103, 22), Color4B(255, 246, 221, 255)))
        ui::fitWidthAtMost(name, 143);
    return card;
}

Node* createArenaOpponentItem(const ArenaPlayerViewData& player, const ArenaSpriteLoader& loader,
                              const ArenaPlayerTap& onChallenge, const ArenaPlayerTap& onInspect)
{
    auto* row = layoutNode("arena-opponent-" + std::to_string(player.rank), Size(604, 98));
    image(loader, arenaImagePath("img7802"), row, 0, 602, Vec2(302, 50));
    createArenaRankNumber(player.rank, 34, Vec2(63, 50), row);
    avatar(row, player, loader, 82, Vec2(176, 50), onInspect);

    const std::string nameText = localization::formatText("%s(Lv.%d)", player.name, std::max(1, player.level));
    if (cocos2d::Label* name = templateText(row, nameText, 22, Vec2(235, 72), Color4B(82, 62, 44, 255))) {
        // Anchored at its left edge, the name shrinks towards x 235. The 272 limit ends it at 507,
        // just short of the challenge button, whose left edge is at 550 - 39.5 = 510.5.
        name->setAnchorPoint(Vec2(0.f, 0.5f));
        ui::fitWidthAtMost(name, 272);
    }

    // Caption and value share one node so that a long line shrinks as a whole instead of the two
    // parts getting different scales.
    auto* power = Node::create();
    power->setName("arena-power");
    power->setPosition(Vec2(235, 33));
    row->addChild(power, 4);
    float valueX = 0;
    if (cocos2d::Label* caption = ui::createGameLabel(localization::localVi[localization::vi::kArenaPowerCaption], 22)) {
        caption->setName("arena-power-label");
        caption->setTextColor(Color4B(237, 200, 78, 255));
        caption->enableBold();
        caption->enableOutline(Color4B(119, 97, 45, 255), 1);
        caption->setAnchorPoint(Vec2(0.f, 0.5f));
        power->addChild(caption);
        valueX = caption->getContentSize().width + 4;
    }
    float lineWidth = valueX;
    if (cocos2d::Label* value = ui::createGameLabel(std::to_string(std::max<int64_t>(0, player.power)), 22)) {
        value->setName("arena-power-value");
        value->setTextColor(Color4B(255, 255, 239, 255));
        value->enableOutline(Color4B(105, 100, 80, 255), 1);
        value->setAnchorPoint(Vec2(0.f, 0.5f));
        value->setPosition(Vec2(valueX, 0));
        power->addChild(value);
        lineWidth = valueX + value->getContentSize().width;
    }
    // A plain node does not measure its children, so its width has to be set before the fit below
    // can act on it.
    power->setContentSize(Size(lineWidth, 28));
    ui::fitWidthAtMost(power, 272);

    // This sprite is not added to the row; it supplies the texture that is cut into the button's
    // nine-slice.
    Sprite* buttonSprite = loader ? loader(arenaImagePath("img7328")) : nullptr;
    if (buttonSprite && buttonSprite->getTexture()) {
        auto* button = cocos2d::ui::Button::create();
        button->setName("arena-challenge");
        button->ignoreContentAdaptWithSize(false);
        button->setContentSize(Size(79, 82));
        button->setTouchEnabled(true);
        button->setPosition(Vec2(550, 50));
        cocos2d::Texture2D* texture = buttonSprite->getTexture();
        const Size t = texture->getContentSize();
        cocos2d::ui::Scale9Sprite* slice = nullptr;
        // The borders are 12 wide and the middle stretches: a 60 x 50 texture has a 36 x 26
        // middle. Below 24 the middle is clamped to 0 rather than going negative.
        if (auto* frame = cocos2d::SpriteFrame::createWithTexture(texture, cocos2d::Rect(0, 0, t.width, t.height)))
            slice = cocos2d::ui::Scale9Sprite::createWithSpriteFrame(
                frame, cocos2d::Rect(12, 12, std::max(0.f, t.width - 24), std::max(0.f, t.height - 24)));
        if (slice) {
            slice->setContentSize(Size(79, 82));
            slice->setPosition(Vec2(39.5f, 41));
            button->addChild(slice);
        }
        // The localized text stands in when the caption picture is missing. Both go to z 3, above
        // the slice at z 0.
        if (Sprite* caption = image(loader, arenaImagePath("img9924"), button, 3, 72, Vec2(39.5f, 41))) {
            caption->setName("arena-caption-img9924");
        } else if (cocos2d::Label* label = ui::createGameLabel(localization::localVi[localization::vi::kArenaChallengeCaption], 22)) {
            label->setAlignment(cocos2d::TextHAlignment::CENTER);
            label->enableOutline(Color4B(70, 47, 35, 255), 1);
            label->setPosition(Vec2(39.5f, 41));
            button->addChild(label, 3);
        }
        pressFeedback(button, slice);
        // Unlike in avatar(), touch stays on with an empty callback, so the tint still plays; the
        // check keeps an empty std::function from being called, which would throw.
        button->addClickEventListener([onChallenge, player](cocos2d::Ref*) {
            if (onChallenge)
                onChallenge(player);
        });
        row->addChild(button, 8);
    }
    return row;
}

} // namespace qarn::arena
