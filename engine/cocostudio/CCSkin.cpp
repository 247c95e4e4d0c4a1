/*
 * Builds a bone's sprite from a cached sprite frame and places it with the display's transform.
 * Initialisation sets the picture, its normal blending and its anchor; setSkinData() then converts
 * the rig's radians into the sprite's degrees.
 */
#include "cocostudio/CCSkin.h"

#include <new>

#include "2d/CCSpriteFrameCache.h"
#include "cocostudio/CCArmatureDataManager.h"

namespace cocostudio {

Skin* Skin::create()
{
    auto* skin = new (std::nothrow) Skin();
    return cocos2d::detail::finishCreate(skin, skin && skin->init());
}

Skin* Skin::createWithSpriteFrameName(const std::string& pszSpriteFrameName)
{
    auto* skin = new (std::nothrow) Skin();
    return cocos2d::detail::finishCreate(skin, skin && skin->initWithSpriteFrameName(pszSpriteFrameName));
}

bool Skin::initWithSpriteFrameName(const std::string& spriteFrameName)
{
    cocos2d::SpriteFrame* frame = cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
    if (!frame || !Sprite::initWithSpriteFrame(frame))
        return false;
    _displayName = spriteFrameName;
    _normalBlendFunc = getBlendFunc();
    // Atlas data is keyed without the extension. If none is registered, the anchor stays as the
    // sprite initialisation left it.
    const std::string textureName = DisplayData::changeDisplayToTexture(spriteFrameName);
    if (const TextureData* texture = ArmatureDataManager::getInstance()->getTextureData(textureName))
        setAnchorPoint(cocos2d::Vec2(texture->pivotX, texture->pivotY));
    return true;
}

void Skin::setSkinData(const BaseData& data)
{
    _skinData.copy(&data);
    setPosition(data.x, data.y);
    setScaleX(data.scaleX);
    setScaleY(data.scaleY);
    setRotationSkewX(data.skewX * cocos2d::detail::kRadiansToDegrees);
    // The rig's y skew has the opposite sign to the sprite's: skewX 0.5 with skewY -0.5 gives
    // about 28.6 degrees on both axes, a plain rotation.
    setRotationSkewY(-data.skewY * cocos2d::detail::kRadiansToDegrees);
}

} // namespace cocostudio
