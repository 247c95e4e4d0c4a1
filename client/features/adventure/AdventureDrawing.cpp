/*
 * Builds the sprites, buttons, dim layers and animations that the adventure's views are put
 * together from, and trims text to a byte limit. Textures come through the shared dialog loader in
 * the caller's store order, while animations try the downloaded store and then the shipped one. A
 * button passes through three steps: makeImageMenuItem, setClickAction, then addInMenu. The last
 * two accept the null that the first returns on failure, so a missing picture costs one button and
 * not the whole view.
 */
#include "AdventureDrawing.h"

#include <algorithm>

#include "2d/CCLayer.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "animation/BinAnimationPlayer.h"
#include "assets/BootstrapAssetManager.h"
#include "assets/MaterializedAsset.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCConsole.h"
#include "base/CCEventDispatcher.h"
#include "base/CCEventListenerTouch.h"
#include "core/audio/AudioService.h"
#include "ui/DialogTextures.h"
#include "ui/UILayout.h"

namespace qarn::adventure {

std::string imagePath(const std::string& key)
{
    return "/assets/imgs/" + key + ".bin";
}

std::string numberedImagePath(int number) { return imagePath("img" + std::to_string(number)); }

// The adventure's pictures log their misses under its own name.
cocos2d::Texture2D* loadTexture(const std::string& path, StoreOrder order)
{
    return ui::loadDialogTexture(path, "Adventure", order);
}

cocos2d::Sprite* createSprite(const std::string& path, StoreOrder order)
{
    return ui::createDialogSprite(path, "Adventure", order);
}

cocos2d::MenuItemSprite* makeImageMenuItem(cocos2d::Texture2D* texture, const cocos2d::Color3B& pressedTint)
{
    if (!texture)
        return nullptr;
    auto* normal = cocos2d::Sprite::createWithTexture(texture);
    auto* pressed = cocos2d::Sprite::createWithTexture(texture);
    // Sprites from create are autoreleased, so one that did succeed needs no cleanup here.
    if (!normal || !pressed)
        return nullptr;
    // The tint multiplies the texture's colours, so one picture serves both states.
    pressed->setColor(pressedTint);
    return cocos2d::MenuItemSprite::create(normal, pressed);
}

cocos2d::MenuItemSprite* makeImageMenuItem(cocos2d::Texture2D* texture, const cocos2d::Color3B& pressedTint,
                                           const cocos2d::Color3B& disabledTint)
{
    if (!texture)
        return nullptr;
    auto* normal = cocos2d::Sprite::createWithTexture(texture);
    auto* pressed = cocos2d::Sprite::createWithTexture(texture);
    auto* disabled = cocos2d::Sprite::createWithTexture(texture);
    if (!normal || !pressed || !disabled)
        return nullptr;
    pressed->setColor(pressedTint);
    disabled->setColor(disabledTint);
    return cocos2d::MenuItemSprite::create(normal, pressed, disabled);
}

void setClickAction(cocos2d::MenuItemSprite* item, std::function<void()> callback)
{
    if (!item)
        return;
    // The callback moves into the item, so whatever it captures lives as long as the item keeps
    // it. An empty callback still gives the click sound.
    item->setCallback([callback = std::move(callback)](cocos2d::Ref*) {
        audio::AudioService::instance().playUiClick();
        if (callback)
            callback();
    });
}

cocos2d::Menu* addInMenu(cocos2d::MenuItemSprite* item, cocos2d::Node* parent, int z)
{
    if (!item || !parent)
        return nullptr;
    // Menu items get their touches through a parent Menu, so even a lone button needs one.
    auto* menu = cocos2d::Menu::create();
    if (!menu)
        return nullptr;
    // Menu::create places the menu at the middle of the window; at zero, the item's position is
    // read in the parent's coordinates.
    menu->setPosition(cocos2d::Vec2::ZERO);
    menu->addChild(item);
    parent->addChild(menu, z);
    return menu;
}

cocos2d::ui::Layout* createBackdrop(const cocos2d::Size& size, const cocos2d::Color3B& colour, uint8_t opacity)
{
    auto* backdrop = cocos2d::ui::Layout::create();
    if (!backdrop)
        return nullptr;
    backdrop->setContentSize(size);
    backdrop->setTouchEnabled(true);
    backdrop->setSwallowTouches(true);
    // A Layout draws no background until a colour type is set, so the colour and opacity below
    // depend on this.
    backdrop->setBackGroundColorType(cocos2d::ui::Layout::BackGroundColorType::SOLID);
    backdrop->setBackGroundColor(colour);
    backdrop->setBackGroundColorOpacity(opacity);
    return backdrop;
}

std::string cutAtCharacter(const std::string& text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    // text[end] is the first byte dropped, and it exists because the text is longer than maxBytes.
    // For the bytes 61 C3 A9 and a limit of 2 it is A9, a continuation byte, so end steps back to
    // 1 and only 61 is kept.
    std::size_t end = maxBytes;
    // Step back over continuation bytes to the lead byte of the cut character, which goes too.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

cocos2d::LayerColor* createTouchSwallowingDim(const cocos2d::Size& size, const cocos2d::Color4B& colour)
{
    auto* dim = cocos2d::LayerColor::create(colour, size.width, size.height);
    auto* swallow = cocos2d::EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    // Swallowing works only on a touch the listener has claimed, hence the constant true.
    swallow->onTouchBegan = [](cocos2d::Touch*, cocos2d::Event*) { return true; };
    // This priority follows the drawing order, so nodes above the dim still get touches first, and
    // the listener goes away with the dim.
    dim->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, dim);
    return dim;
}

animation::BinAnimationPlayer* createAnimation(const std::string& path, std::string* error)
{
    assets::MaterializedAsset asset;
    bool found = assets::RemoteAssetManager::instance().materializeByLogicalPath(path, &asset, error);
    if (!found) {
        // A fresh asset keeps anything the failed first attempt wrote out of the second one.
        asset = assets::MaterializedAsset();
        found = assets::BootstrapAssetManager::instance().materializeByLogicalPath(path, &asset, error);
    }
    return found ? animation::BinAnimationPlayer::create(asset, error) : nullptr;
}

animation::BinAnimationPlayer* createWaitingAnimation(const std::string& path, const cocos2d::Vec2& centre,
                                                      std::string* error)
{
    animation::BinAnimationPlayer* player = createAnimation(path, error);
    if (!player)
        return nullptr;
    player->setDisplaySize(cocos2d::Size(190, 190));
    player->setAnchorPoint(cocos2d::Vec2::ANCHOR_MIDDLE);
    player->setPosition(centre);
    player->setLoop(false);
    return player;
}

} // namespace qarn::adventure
