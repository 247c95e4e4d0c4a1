/*
 * Makes the image buttons, labels and pop animations that dialogs share, and finds an animation in
 * one of two stores. createImageButton loads a texture through the image set, has
 * makeImageMenuItem turn it into an item, then scales, places and wires it; a missing picture
 * travels through as null and ends in no button. popIn and popOut both stop the panel's running
 * actions first, so either can take over from the other midway.
 */
#include "features/upgrading/TreasureDrawing.h"

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "assets/BootstrapAssetManager.h"
#include "assets/MaterializedAsset.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCConsole.h"
#include "core/audio/AudioService.h"
#include "ui/DialogStyle.h"
#include "ui/GameLabel.h"

namespace qarn::inventory::treasure {

bool materializeAnimation(const std::string& path, assets::MaterializedAsset* asset)
{
    // The asset is reset between the two lookups, so nothing a failed first one left in it reaches
    // the second.
    if (assets::RemoteAssetManager::instance().materializeByLogicalPath(path, asset, nullptr))
        return true;
    *asset = assets::MaterializedAsset();
    return assets::BootstrapAssetManager::instance().materializeByLogicalPath(path, asset, nullptr);
}

cocos2d::MenuItemSprite* makeImageMenuItem(cocos2d::Texture2D* texture)
{
    if (texture == nullptr)
        return nullptr;
    auto* normal = cocos2d::Sprite::createWithTexture(texture);
    auto* pressed = cocos2d::Sprite::createWithTexture(texture);
    if (normal == nullptr || pressed == nullptr)
        return nullptr;
    pressed->setColor(cocos2d::Color3B(220, 240, 255));
    auto* item = cocos2d::MenuItemSprite::create(normal, pressed);
    if (item)
        ui::attachActionButtonHover(item, normal);
    return item;
}

cocos2d::Label* placeLabel(cocos2d::Node* parent, const std::string& text, float size, const cocos2d::Vec2& anchor,
                           const cocos2d::Vec2& position, const cocos2d::Color3B& color, int z)
{
    cocos2d::Label* label = ui::createGameLabel(text, size);
    // Without a parent the label is returned as created, with no anchor, position or colour set.
    if (label == nullptr || parent == nullptr)
        return label;
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    label->setTextColor(cocos2d::Color4B(color));
    parent->addChild(label, z);
    return label;
}

cocos2d::MenuItem* DialogImages::createImageButton(const std::string& path, float width,
                                                   const cocos2d::Vec2& position, std::function<void()> callback,
                                                   cocos2d::Node* parent)
{
    cocos2d::MenuItemSprite* item = makeImageMenuItem(load(path));
    if (item == nullptr || parent == nullptr)
        return nullptr;
    // One factor serves both axes, so proportions hold: a picture 200 wide asked for at 100 gets
    // 0.5. A zero width keeps the scale as it is.
    const float own = item->getContentSize().width;
    if (own > 0)
        item->setScale(width / own);
    item->setPosition(position);
    item->setCallback([callback](cocos2d::Ref*) {
        audio::AudioService::instance().playUiClick();
        // The action may remove the button, and with it this callback.
        const std::function<void()> run = callback;
        if (run)
            run();
    });
    auto* menu = cocos2d::Menu::createWithItem(item);
    // A new menu starts at the middle of the window; at zero, the item's position counts in the
    // parent's space.
    menu->setPosition(cocos2d::Vec2::ZERO);
    parent->addChild(menu, 8);
    return item;
}

void popIn(cocos2d::Node* panel, float scale)
{
    if (panel == nullptr)
        return;
    panel->stopAllActions();
    panel->setScale(scale * 0.92f);
    panel->runAction(cocos2d::EaseBackOut::create(cocos2d::ScaleTo::create(0.16f, scale)));
}

void popOut(cocos2d::Node* panel, float scale, std::function<void()> done)
{
    // The panel must not be null here. `done` is the last step of the sequence, so stopping the
    // panel's actions before the end means it never runs.
    panel->stopAllActions();
    panel->runAction(cocos2d::Sequence::create(cocos2d::EaseBackIn::create(cocos2d::ScaleTo::create(0.12f, scale * 0.9f)),
                                               cocos2d::CallFunc::create(std::move(done)), nullptr));
}

} // namespace qarn::inventory::treasure
