#pragma once
#include "2d/CCSprite.h"
#include "cocostudio/CCDatas.h"

namespace cocostudio {

class Bone;

// A bone's picture: a sprite placed in its bone's space by the display's own transform,
// with the anchor at the atlas pivot.
class Skin : public cocos2d::Sprite {
public:
    static Skin* create();
    static Skin* createWithSpriteFrameName(const std::string& pszSpriteFrameName);

    virtual bool initWithSpriteFrameName(const std::string& spriteFrameName);

    void setSkinData(const BaseData& data);
    const BaseData& getSkinData() const { return _skinData; }

    void setBone(Bone* bone) { _bone = bone; }
    Bone* getBone() const { return _bone; }
    const std::string& getDisplayName() const { return _displayName; }
    // How the skin draws under normal blending (its texture's own choice).
    const cocos2d::BlendFunc& getNormalBlendFunc() const { return _normalBlendFunc; }

protected:
    Skin() = default;

    BaseData _skinData;
    Bone* _bone = nullptr;
    std::string _displayName;
    cocos2d::BlendFunc _normalBlendFunc = cocos2d::BlendFunc::ALPHA_PREMULTIPLIED;
};

} // namespace cocostudio
