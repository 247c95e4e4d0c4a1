/*
 * Builds the parts the leaderboard windows are put together from, as plain cocos2d nodes, and
 * holds no state of its own. The panel and the close button add themselves to the given parent,
 * while the slice, the list and the empty label come back without one, so the caller must add them
 * before the autorelease pool lets them go. A helper whose texture, frame or label can't be had
 * returns null.
 */
#include "features/clan/LeaderboardDrawing.h"

#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "2d/CCSpriteFrame.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventKeyboard.h"
#include "base/CCEventListenerKeyboard.h"
#include "ui/GameLabel.h"
#include "ui/NodeFit.h"
#include "ui/UIScale9Sprite.h"
#include "ui/UIScrollView.h"
#include "ui/ViewportLayout.h"

namespace qarn::leaderboard {

cocos2d::Node* leaderboardPanel(const std::string& name, const cocos2d::Size& size, float scale, float drop,
                                cocos2d::Node* parent)
{
    const ui::ViewportLayout viewport = ui::currentViewport();
    auto* panel = cocos2d::Node::create();
    panel->setName(name);
    panel->setContentSize(size);
    panel->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    panel->setIgnoreAnchorPointForPosition(false);
    // Taking off the visible origin turns the safe centre into an offset from the visible area's
    // corner, so the parent's own origin has to lie on that corner.
    panel->setPosition(viewport.safeCenter - viewport.visible.origin - cocos2d::Vec2(0, drop));
    panel->setScale(scale);
    parent->addChild(panel, 1);
    return panel;
}

cocos2d::ui::Scale9Sprite* leaderboardNineSlice(cocos2d::Texture2D* texture, const cocos2d::Rect& frame,
                                                const cocos2d::Rect& capInsets, const cocos2d::Size& size)
{
    if (!texture)
        return nullptr;
    auto* spriteFrame = cocos2d::SpriteFrame::createWithTexture(texture, frame);
    if (!spriteFrame)
        return nullptr;
    auto* slice = cocos2d::ui::Scale9Sprite::createWithSpriteFrame(spriteFrame, capInsets);
    if (slice)
        slice->setContentSize(size);
    return slice;
}

cocos2d::MenuItemSprite* leaderboardCloseButton(cocos2d::Texture2D* texture, const std::string& name,
                                                const cocos2d::Vec2& position, cocos2d::Node* parent,
                                                std::function<void()> onClick, float width, int z)
{
    if (!texture)
        return nullptr;
    // Two sprites over one texture: the item takes each as a child, and a node can have only one
    // parent.
    cocos2d::Sprite* normal = cocos2d::Sprite::createWithTexture(texture);
    cocos2d::Sprite* pressed = cocos2d::Sprite::createWithTexture(texture);
    pressed->setColor(cocos2d::Color3B(220, 220, 220));
    // The function is called unchecked at each tap, so it must not be empty.
    auto* item = cocos2d::MenuItemSprite::create(normal, pressed, [onClick = std::move(onClick)](cocos2d::Ref*) {
        onClick();
    });
    item->setName(name);
    item->setPosition(position);
    if (item->getContentSize().width > 0)
        ui::fitWidth(item, width);
    auto* menu = cocos2d::Menu::create(item, nullptr);
    // A menu starts at the middle of the window; at zero, the item's position counts from the
    // parent's origin.
    menu->setPosition(cocos2d::Vec2::ZERO);
    parent->addChild(menu, z);
    return item;
}

cocos2d::ui::ScrollView* leaderboardList(const std::string& name, const cocos2d::Size& size,
                                         const cocos2d::Vec2& position)
{
    auto* list = cocos2d::ui::ScrollView::create();
    list->setName(name);
    list->setContentSize(size);
    list->setPosition(position);
    list->setDirection(cocos2d::ui::ScrollView::Direction::VERTICAL);
    list->setClippingEnabled(true);
    list->setBounceEnabled(false);
    list->setScrollBarEnabled(false);
    // As large as the view, so there is nothing to scroll until the caller sets a taller inner
    // size for its rows.
    list->setInnerContainerSize(size);
    return list;
}

cocos2d::Label* leaderboardEmptyLabel(const std::string& text, const std::string& name, const cocos2d::Vec2& position)
{
    cocos2d::Label* label = ui::createGameLabel(text, 24);
    if (!label)
        return nullptr;
    label->setName(name);
    label->setTextColor(cocos2d::Color4B(245, 228, 194, 255));
    label->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    label->setPosition(position);
    label->setVisible(false);
    return label;
}

void listenForBackKey(cocos2d::Node* owner, std::function<bool()> handle)
{
    auto* keys = cocos2d::EventListenerKeyboard::create();
    keys->onKeyReleased = [handle = std::move(handle)](cocos2d::EventKeyboard::KeyCode code, cocos2d::Event* event) {
        if (code == cocos2d::EventKeyboard::KeyCode::KEY_BACK && handle())
            event->stopPropagation();
    };
    // Tied to the owner's place in the scene: nodes drawn on top hear the key first, and the
    // listener goes away with the owner.
    owner->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, owner);
}

} // namespace qarn::leaderboard
