/*
 * Makes autoreleased nodes, so a caller must parent or retain each result before the frame ends.
 * The image button and label builders return null on failure, and addInOwnMenu and outline ignore
 * null, so those calls can be chained without checks between them.
 */
#include "lobby/dialogs/ProfileWidgets.h"

#include <algorithm>

#include "2d/CCDrawNode.h"
#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "ui/DialogStyle.h"
#include "ui/GameLabel.h"

namespace qarn::lobby::profile {

cocos2d::MenuItemSprite* createImageMenuItem(cocos2d::Texture2D* texture)
{
    if (!texture)
        return nullptr;
    // Two sprites over one texture are needed because the menu item parents both images and a
    // cocos2d node can have just one parent.
    cocos2d::Sprite* normal = cocos2d::Sprite::createWithTexture(texture);
    cocos2d::Sprite* selected = cocos2d::Sprite::createWithTexture(texture);
    if (!normal || !selected)
        return nullptr;
    selected->setColor(cocos2d::Color3B(220, 240, 255));
    cocos2d::MenuItemSprite* item = cocos2d::MenuItemSprite::create(normal, selected);
    if (!item)
        return nullptr;
    ui::attachActionButtonHover(item, normal);
    return item;
}

void addInOwnMenu(cocos2d::Node* parent, cocos2d::MenuItemSprite* item, int z)
{
    if (!parent || !item)
        return;
    cocos2d::Menu* menu = cocos2d::Menu::createWithItem(item);
    // A new menu places itself at the centre of the window; zero makes the item's position read in
    // the parent's own coordinates.
    menu->setPosition(cocos2d::Vec2::ZERO);
    parent->addChild(menu, z);
}

cocos2d::Label* label(const std::string& text, float size, const cocos2d::Color3B& color)
{
    cocos2d::Label* l = ui::createGameLabel(text, size);
    if (!l)
        return nullptr;
    l->setTextColor(cocos2d::Color4B(color));
    l->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    return l;
}

void outline(cocos2d::Label* label, const cocos2d::Color3B& color, int width)
{
    if (label)
        label->enableOutline(cocos2d::Color4B(color), width);
}

cocos2d::DrawNode* solidRect(const cocos2d::Vec2& from, const cocos2d::Vec2& to, const cocos2d::Color4F& color)
{
    cocos2d::DrawNode* node = cocos2d::DrawNode::create(2.f);
    node->drawSolidRect(from, to, color);
    return node;
}

} // namespace qarn::lobby::profile
