/*
 * Turns keys and ids into asset paths and builds the buttons, tap areas and key listeners that
 * screens put on their nodes. No state is kept between calls. imageButton and closeOnEscape attach
 * what they make to the node they are given, while tapArea hands back a loose layout that the
 * caller has to add.
 */
#include "features/pet-details/PetDetailsDrawing.h"

#include <algorithm>

#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCNode.h"
#include "2d/CCSprite.h"
#include "assets/AssetPaths.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventKeyboard.h"
#include "base/CCEventListenerKeyboard.h"
#include "core/audio/AudioService.h"
#include "ui/DialogStyle.h"
#include "ui/NodeFit.h"
#include "ui/UILayout.h"

namespace qarn::pet::drawing {

std::string imagePath(const std::string& key) { return assets::imageAssetPath(key); }

std::string iconPath(int id) { return assets::iconAssetPath(std::max(0, id)); }

cocos2d::MenuItemSprite* imageButton(cocos2d::Texture2D* texture, const cocos2d::Color3B& pressedTint, bool hover,
                                     float width, const cocos2d::Vec2& position, std::function<void()> callback,
                                     cocos2d::Node* parent)
{
    // Tested before anything is created, so a null result means the parent was left untouched.
    if (!texture || !parent)
        return nullptr;
    // Two sprites of one texture, because a node can have one parent only and the tint must not
    // touch the normal picture.
    auto* normal = cocos2d::Sprite::createWithTexture(texture);
    auto* selected = cocos2d::Sprite::createWithTexture(texture);
    selected->setColor(pressedTint);
    auto* item = cocos2d::MenuItemSprite::create(normal, selected, [callback = std::move(callback)](cocos2d::Ref*) {
        audio::AudioService::instance().playUiClick();
        if (callback)
            callback();
    });
    if (hover)
        ui::attachActionButtonHover(item, normal);
    ui::fitWidth(item, width);
    item->setPosition(position);
    auto* menu = cocos2d::Menu::createWithItem(item);
    // A cocos2d menu starts at the middle of the window; moving it to zero makes the item's
    // position count in the parent's coordinates.
    menu->setPosition(cocos2d::Vec2::ZERO);
    parent->addChild(menu, 10);
    return item;
}

std::string skillFrame(const std::string& rankLetter)
{
    static const char* const kFrames[][2] = {{"C", "img90022"}, {"B", "img90023"},  {"A", "img90024"},
                                             {"S", "img90025"}, {"SS", "img90026"}, {"SSS", "img90027"}};
    // Whole strings are compared, so "SS" is not taken for "S".
    for (const auto& frame : kFrames) {
        if (rankLetter == frame[0])
            return frame[1];
    }
    return "img90021";
}

cocos2d::ui::Layout* tapArea(const cocos2d::Size& size, const cocos2d::Vec2& position, const std::string& name)
{
    auto* area = cocos2d::ui::Layout::create();
    area->setName(name);
    area->setContentSize(size);
    area->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
    area->setPosition(position);
    area->setTouchEnabled(true);
    area->setSwallowTouches(true);
    return area;
}

void closeOnEscape(cocos2d::Node* owner, std::function<bool()> close)
{
    auto* keys = cocos2d::EventListenerKeyboard::create();
    keys->onKeyReleased = [close = std::move(close)](cocos2d::EventKeyboard::KeyCode code, cocos2d::Event* event) {
        // close runs for Escape alone, as the && stops at any other key.
        if (code == cocos2d::EventKeyboard::KeyCode::KEY_ESCAPE && close())
            event->stopPropagation();
    };
    // Scene graph priority ties the listener to owner, so it needs no removal by hand.
    owner->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, owner);
}

} // namespace qarn::pet::drawing
