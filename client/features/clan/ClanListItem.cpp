/*
 * Assembles a list row as a small node tree: the loader supplies the pictures, the rank digits
 * come from their own font file, and everything is centred on the ClanListColumns x values at one
 * middle height. Both backings are fetched before the row is created, so a missing one ends the
 * build early; the apply caption is checked near the end. The finished row needs nothing from the
 * caller's arguments, because the button's listener holds copies of the data and the callback.
 */
#include "features/clan/ClanListItem.h"

#include <algorithm>

#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "features/clan/ClanDrawing.h"
#include "renderer/CCTexture2D.h"
#include "ui/GameLabel.h"
#include "ui/KernalNumber.h"
#include "ui/NodeFit.h"
#include "ui/UIButton.h"
#include "ui/UILayout.h"
#include "ui/UIScale9Sprite.h"

namespace qarn::clan {
namespace {

constexpr float kListRowMiddle = 47;

// The size test comes before the fit because a picture with an empty side gives no usable scale.
// The result matters only to some callers: a missing medal leaves the rank column blank, while a
// missing caption makes the whole row fail.
cocos2d::Sprite* listRowImage(const ClanSpriteLoader& loader, cocos2d::Node* parent, const std::string& name,
                              const cocos2d::Size& box, const cocos2d::Vec2& position, const std::string& nodeName)
{
    cocos2d::Sprite* sprite = loader(clanImagePath(name));
    if (!sprite || sprite->getContentSize().width <= 0 || sprite->getContentSize().height <= 0)
        return nullptr;
    ui::fitInside(sprite, box.width, box.height);
    sprite->setPosition(position);
    sprite->setName(nodeName);
    parent->addChild(sprite, 2);
    return sprite;
}

// Text wider than its column is shrunk as a whole and short text is never enlarged: a name 230
// wide in the 184 column gets scale 0.8. When no label can be made, the column stays empty.
void listRowLabel(cocos2d::Node* parent, const std::string& text, float x, float maxWidth, const std::string& name)
{
    cocos2d::Label* label = ui::createGameLabel(text, 25);
    if (!label)
        return;
    label->setTextColor(cocos2d::Color4B(72, 69, 61, 255));
    label->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    label->setPosition(cocos2d::Vec2(x, kListRowMiddle));
    label->setName(name);
    const float width = label->getContentSize().width;
    if (width > maxWidth)
        label->setScale(maxWidth / width);
    parent->addChild(label, 2);
}

} // namespace

cocos2d::Node* createClanListItem(const ClanListItemData& item, const ClanSpriteLoader& loader,
                                  const std::function<void(const ClanListItemData&)>& onApply)
{
    if (!loader)
        return nullptr;
    cocos2d::Sprite* backing = loader(clanImagePath("img8445"));
    cocos2d::Sprite* applyBacking = loader(clanImagePath("img7705"));
    if (!backing || !applyBacking)
        return nullptr;
    const cocos2d::Size rowSize(888, 94);
    auto* row = cocos2d::ui::Layout::create();
    row->setName("clan-list-item-" + std::to_string(item.clanId));
    row->setContentSize(rowSize);
    row->setAnchorPoint(cocos2d::Vec2::ZERO);

    // The centre slice leaves a border of 10 on each side, which keeps its shape while the middle
    // stretches. A texture of 100 by 60 gives a centre of 80 by 40, so each side must be longer
    // than 20.
    const cocos2d::Size t = backing->getTexture()->getContentSize();
    if (auto* slice = clanNineSlice(backing->getTexture(), cocos2d::Rect(10, 10, t.width - 20, t.height - 20), rowSize)) {
        slice->setName("clan-list-item-background");
        slice->setPosition(cocos2d::Vec2(444, kListRowMiddle));
        row->addChild(slice);
    }
    const cocos2d::Vec2 rankAt(ClanListColumns::rank(), kListRowMiddle);
    // The range test also guards the array index: rank 2 reads medals[1]. Any other rank is drawn
    // in digits, with a negative one shown as 0.
    if (item.rank >= 1 && item.rank <= 3) {
        const char* medals[] = {"img10918", "img10919", "img10920"};
        listRowImage(loader, row, medals[item.rank - 1], cocos2d::Size(82, 56), rankAt, "clan-list-rank-medal");
    } else if (ui::KernalNumber* digits = ui::KernalNumber::create("/assets/kernal/digit3.bin",
                                                                   std::to_string(std::max(0, item.rank)), 43)) {
        digits->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        if (digits->getContentSize().width > 100)
            ui::fitWidth(digits, 100);
        digits->setPosition(rankAt);
        digits->setName("clan-list-rank-number");
        row->addChild(digits, 2);
    }
    listRowLabel(row, item.clanName, ClanListColumns::name(), 184, "clan-list-name");
    listRowLabel(row, item.leaderName, ClanListColumns::leader(), 180, "clan-list-leader");
    listRowLabel(row, std::to_string(std::max(1, item.clanLevel)), ClanListColumns::level(), 64, "clan-list-level");
    listRowLabel(row, std::to_string(std::max(0, item.memberCount)) + "/" + std::to_string(std::max(0, item.memberCapacity)),
                 ClanListColumns::members(), 105, "clan-list-members");

    auto* button = cocos2d::ui::Button::create();
    button->setName("clan-list-apply");
    // The button has no texture of its own, so it must keep the size set by hand instead of
    // adapting to its empty content.
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(cocos2d::Size(120, 58));
    button->setPosition(cocos2d::Vec2(ClanListColumns::apply(), kListRowMiddle));
    button->setTouchEnabled(true);
    button->setEnabled(item.canApply);
    // Touches also go on to the parents, so a drag that starts on the button can still scroll a
    // list holding the row.
    button->setPropagateTouchEvents(true);
    button->setSwallowTouches(false);
    ui::stretch(applyBacking, 120, 58);
    applyBacking->setPosition(cocos2d::Vec2(60, 29));
    button->addChild(applyBacking);
    if (!listRowImage(loader, button, "img9975", cocos2d::Size(83, 32), cocos2d::Vec2(60, 29),
                      "clan-list-apply-caption"))
        return nullptr;
    button->addTouchEventListener([item, onApply, button](cocos2d::Ref*, cocos2d::ui::Widget::TouchEventType type) {
        using Type = cocos2d::ui::Widget::TouchEventType;
        if (type == Type::BEGAN) {
            button->setColor(cocos2d::Color3B(225, 225, 225));
            return;
        }
        if (type != Type::ENDED && type != Type::CANCELED)
            return;
        // The tint is removed on a cancelled touch too; otherwise the button would stay grey after
        // a drag.
        button->setColor(cocos2d::Color3B::WHITE);
        if (type == Type::ENDED && button->isEnabled() && clanTouchStayed(button) && onApply) {
            // The callback may remove this row, and the captured item with it, so it gets a copy
            // that lives until the call returns.
            const ClanListItemData copy = item;
            onApply(copy);
        }
    });
    row->addChild(button, 3);
    return row;
}

} // namespace qarn::clan
