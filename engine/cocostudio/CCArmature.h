#pragma once
#include <string>
#include <vector>

#include "2d/CCNode.h"
#include "base/CCMap.h"
#include "cocostudio/CCArmatureAnimation.h"
#include "cocostudio/CCBone.h"
#include "cocostudio/CCDatas.h"

namespace cocostudio {

class Skin;

// A skeletal figure built from the armature and animation data registered under its name.
// Bones are its children; their displays are theirs, so the figure draws, fades, tints and
// mirrors (negative x scale) like any node tree.
class Armature : public cocos2d::Node {
public:
    static Armature* create();
    // Null, with a log line, unless both the armature and the animation data of `name`
    // exist and every display's sprite frame is in the sprite frame cache.
    static Armature* create(const std::string& name);
    static Armature* create(const std::string& name, Bone* parentBone);
    ~Armature() override;

    bool init() override;
    virtual bool init(const std::string& name);
    virtual bool init(const std::string& name, Bone* parentBone);

    Bone* getBone(const std::string& name) const;
    const cocos2d::Map<std::string, Bone*>& getBoneDic() const { return _boneDic; }
    // Bones with parents after their parents.
    const std::vector<Bone*>& getBonesInOrder() const { return _bonesInOrder; }

    // Union of the shown bone displays' boxes, in the parent's space.
    cocos2d::Rect getBoundingBox() const override;

    // Advances the animation by dt and poses the bones; movement and frame events are
    // delivered after the pose is in place.
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

    ArmatureAnimation* getAnimation() const { return _animation; }
    ArmatureData* getArmatureData() const { return _armatureData; }
    Bone* getParentBone() const { return _parentBone; }

    // Draws every normally blended display with this function instead of its texture's own.
    virtual void setBlendFunc(const cocos2d::BlendFunc& blendFunc);
    virtual const cocos2d::BlendFunc& getBlendFunc() const { return _blendFunc; }
    cocos2d::BlendFunc getSkinBlendFunc(const Skin* skin) const;

protected:
    Armature() = default;
    Bone* createBone(const std::string& boneName, std::vector<std::string>& chain);
    bool addDisplays(Bone* bone, const BoneData* boneData);
    void applyBones();

    ArmatureData* _armatureData = nullptr;
    ArmatureAnimation* _animation = nullptr;
    Bone* _parentBone = nullptr;
    cocos2d::Map<std::string, Bone*> _boneDic;
    std::vector<Bone*> _bonesInOrder;
    cocos2d::BlendFunc _blendFunc = cocos2d::BlendFunc::ALPHA_PREMULTIPLIED;
    bool _hasBlendFunc = false;
};

} // namespace cocostudio
