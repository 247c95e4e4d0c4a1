/*
 * Builds the basic nodes of the arena screens and keeps no state between calls. A helper that
 * takes a texture gives null when the texture is missing, so callers check the result before using
 * it. Most results are attached to the caller's parent, whose node tree then owns them; the
 * nine-slice is returned unattached and the caller must add it. ArenaDialog makes its panel here
 * in setupUi, and its image and button methods load a texture first and then hand it over.
 */
#include "features/arena/ArenaDialogDrawing.h"

#include <algorithm>

#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "2d/CCSpriteFrame.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventKeyboard.h"
#include "base/CCEventListenerKeyboard.h"
#include "renderer/CCTexture2D.h"
#include "ui/UIScale9Sprite.h"
#include "ui/ViewportLayout.h"

namespace qarn::arena {

cocos2d::Sprite* arenaSprite(cocos2d::Texture2D* texture, float width, const cocos2d::Vec2& position,
                             cocos2d::Node* parent, int z)
{
    if (!texture || texture->getContentSize().width <= 0)
        return nullptr;
    cocos2d::Sprite* sprite = cocos2d::Sprite::createWithTexture(texture);
    if (!sprite)
        return nullptr;
    // Height follows the same factor: a 200 point wide texture asked for at width 100 is drawn at
    // 0.5. The zero-width check above keeps this division valid.
    sprite->setScale(width / sprite->getContentSize().width);
    sprite->setPosition(position);
    if (parent)
        parent->addChild(sprite, z);
    return sprite;
}

cocos2d::ui::Scale9Sprite* arenaNineSlice(cocos2d::Texture2D* texture, float left, float top, float right,
                                          float bottom, const cocos2d::Size& size)
{
    if (!texture)
        return nullptr;
    const cocos2d::Size t = texture->getContentSize();
    auto* frame = cocos2d::SpriteFrame::createWithTexture(texture, cocos2d::Rect(0, 0, t.width, t.height));
    if (!frame)
        return nullptr;
    // The stretchable centre is what the four cuts leave: a 60 wide texture with 20 cut left and
    // right keeps 20. Cuts larger than the texture give a centre of 0, not a negative size.
    auto* slice = cocos2d::ui::Scale9Sprite::createWithSpriteFrame(
        frame, cocos2d::Rect(left, top, std::max(0.f, t.width - left - right), std::max(0.f, t.height - top - bottom)));
    if (slice)
        slice->setContentSize(size);
    return slice;
}

cocos2d::MenuItemSprite* arenaMenuButton(cocos2d::Texture2D* texture, const cocos2d::Color3B& pressedTint,
                                         float width, const cocos2d::Vec2& position, cocos2d::Node* parent, int z,
                                         std::function<void()> onClick)
{
    if (!texture)
        return nullptr;
    cocos2d::Sprite* normal = cocos2d::Sprite::createWithTexture(texture);
    cocos2d::Sprite* pressed = cocos2d::Sprite::createWithTexture(texture);
    pressed->setColor(pressedTint);
    auto* item = cocos2d::MenuItemSprite::create(normal, pressed, [onClick = std::move(onClick)](cocos2d::Ref*) {
        if (onClick)
            onClick();
    });
    item->setPosition(position);
    if (item->getContentSize().width > 0)
        item->setScale(width / item->getContentSize().width);
    auto* menu = cocos2d::Menu::create(item, nullptr);
    // A new Menu sits at the screen centre by default; at zero, the item's position counts in the
    // parent's own coordinates.
    menu->setPosition(cocos2d::Vec2::ZERO);
    parent->addChild(menu, z);
    return item;
}

void arenaOnBackKey(cocos2d::Node* node, std::function<void()> action)
{
    auto* keys = cocos2d::EventListenerKeyboard::create();
    keys->onKeyReleased = [action = std::move(action)](cocos2d::EventKeyboard::KeyCode code, cocos2d::Event* event) {
        if (code != cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE && code != cocos2d::EventKeyboard::KeyCode::KEY_BACK)
            return;
        // Stopping here lets one key release close one layer, not the ones behind it too.
        event->stopPropagation();
        action();
    };
    node->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, node);
}

cocos2d::Node* arenaPanel(const std::string& name, const cocos2d::Size& size, float scale, float drop,
                          cocos2d::Node* parent)
{
    const ui::ViewportLayout viewport = ui::currentViewport();
    auto* panel = cocos2d::Node::create();
    panel->setName(name);
    panel->setContentSize(size);
    panel->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    panel->setIgnoreAnchorPointForPosition(false);
    // Subtracting the visible origin suits a parent whose own origin lies there. With the anchor
    // in the middle, scaling leaves the panel's centre in place.
    panel->setPosition(viewport.safeCenter - viewport.visible.origin - cocos2d::Vec2(0, drop));
    panel->setScale(scale);
    parent->addChild(panel);
    return panel;
}

} // namespace qarn::arena
