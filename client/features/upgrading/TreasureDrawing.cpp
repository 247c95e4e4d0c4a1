#include "features/upgrading/TreasureDrawing.h"

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "assets/BootstrapAssetManager.h"
#include "assets/MaterializedAsset.h"
#include "assets/RemoteAssetManager.h"
#include "ui/DialogStyle.h"
#include "ui/GameLabel.h"

namespace qarn::inventory::treasure {

bool materializeAnimation(const std::string& path, assets::MaterializedAsset* asset)
{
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

void fitSpriteToHeight(cocos2d::Node* sprite, float height)
{
    const float own = sprite ? sprite->getContentSize().height : 0.0f;
    if (own > 0)
        sprite->setScale(height / own);
}

cocos2d::Label* placeLabel(cocos2d::Node* parent, const std::string& text, float size, const cocos2d::Vec2& anchor,
                           const cocos2d::Vec2& position, const cocos2d::Color3B& color, int z)
{
    cocos2d::Label* label = ui::createGameLabel(text, size);
    if (label == nullptr || parent == nullptr)
        return label;
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    label->setTextColor(cocos2d::Color4B(color));
    parent->addChild(label, z);
    return label;
}

} // namespace qarn::inventory::treasure
