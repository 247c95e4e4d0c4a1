/*
 * Turns images from the caller's loader into sized cocos2d nodes and keeps no state between calls.
 * Sizing changes a node's scale and leaves its content size alone, so children are laid out in
 * unscaled units. Failure shows as a null result or a part left out, so callers check what they
 * get back.
 */
#include "features/challenges/RobberyVisual.h"

#include <algorithm>

#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "assets/CocosThread.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/DialogStyle.h"

namespace qarn::ui::robbery_visual {

void fit(cocos2d::Node* sprite, float width, float height, bool keepAspect)
{
    if (!sprite)
        return;
    const cocos2d::Size size = sprite->getContentSize();
    if (size.width <= 0 || size.height <= 0)
        return;
    if (keepAspect) {
        // The smaller ratio wins so that neither side overflows: a 200 by 100 image in a 98 by 98
        // box gets min(0.49, 0.98) = 0.49 and shows as 98 by 49.
        sprite->setScale(std::min(width / size.width, height / size.height));
    } else {
        sprite->setScaleX(width / size.width);
        sprite->setScaleY(height / size.height);
    }
}

cocos2d::MenuItemSprite* button(cocos2d::Node* parent, const std::string& name, const std::string& normalImage,
                                const char* textImage, float width, const cocos2d::Vec2& position,
                                const SpriteLoader& loader, std::function<void()> callback)
{
    if (!parent || !loader)
        return nullptr;
    cocos2d::Sprite* normal = loader(normalImage);
    // Each state needs a sprite of its own, since a node has one parent and the tint below must
    // not reach the normal state.
    cocos2d::Sprite* pressed = normal ? loader(normalImage) : nullptr;
    if (!normal || !pressed)
        return nullptr;
    pressed->setColor(cocos2d::Color3B(210, 235, 255));
    auto* item = cocos2d::MenuItemSprite::create(normal, pressed);
    if (!item || item->getContentSize().width <= 0)
        return nullptr;
    const cocos2d::Size size = item->getContentSize();
    item->setName(name);
    item->setScale(width / size.width);
    item->setPosition(position);
    attachActionButtonHover(item, normal);
    item->setCallback([callback = std::move(callback)](cocos2d::Ref*) {
        if (callback)
            callback();
    });
    if (textImage) {
        if (cocos2d::Sprite* text = loader(textImage)) {
            text->setName("button-text");
            // Measured in the item's unscaled size because the item's scale applies to its
            // children: a 200 wide image shown at width 100 gives the text up to 156 units, seen
            // as 78.
            fit(text, size.width * 0.78f, size.height * 0.48f, true);
            text->setPosition(size.width / 2, size.height / 2);
            item->addChild(text, 2);
        }
    }
    auto* menu = cocos2d::Menu::create();
    // A new Menu sits at the window's centre; at zero, the item's position counts in the parent's
    // coordinates.
    menu->setPosition(cocos2d::Vec2::ZERO);
    menu->addChild(item);
    parent->addChild(menu, 20);
    return item;
}

const char* chanceAsset(TreasureRobberyChance chance)
{
    switch (chance) {
    case TreasureRobberyChance::Normal:
        return "/assets/imgs/img5712.bin";
    case TreasureRobberyChance::High:
        return "/assets/imgs/img5713.bin";
    case TreasureRobberyChance::VeryHigh:
        return "/assets/imgs/img5714.bin";
    default:
        return nullptr;
    }
}

cocos2d::Node* petCard(const TreasureRobberyPetData* pet, const SpriteLoader& loader)
{
    if (!threading::CocosThread::require("TreasureRobberyOpponentTemplate::petCard"))
        return nullptr;
    auto* card = cocos2d::Node::create();
    card->setName(pet ? "robbery-pet-card" : "robbery-empty-pet-card");
    card->setContentSize(cocos2d::Size(72, 72));
    if (!pet)
        return card;
    CollectionSlotData data;
    data.isPet = true;
    data.templateId = pet->templateId;
    data.iconPath = pet->iconPath;
    data.rankId = pet->rankId;
    data.level = pet->level;
    data.star = pet->starLevel;
    data.ascension = pet->ascensionLevel;
    data.titleLevel = pet->titleLevel;
    data.element = pet->classId;
    // The card is returned even when no slot comes back, so the caller then gets a blank node, not
    // null.
    if (CollectionSlotVisual* slot = addCollectionSlotVisual(card, data, 74.88f, cocos2d::Vec2::ZERO, loader, 1))
        slot->ensurePetRankEffect(PetFrameLayout::Compact);
    return card;
}

} // namespace qarn::ui::robbery_visual
