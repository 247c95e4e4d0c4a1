#pragma once
#include <string>
#include <vector>

#include "2d/CCNode.h"
#include "base/ccTypes.h"
#include "cocostudio/CCDatas.h"
#include "cocostudio/CCTween.h"

namespace cocostudio {

class Armature;

// One bone of an armature. Its node transform is the bone's pose in armature space, and its
// displays are its children, so a display's bounding box converts through the bone, the
// armature and on to world space like any node's.
class Bone : public cocos2d::Node {
public:
    static Bone* create();
    static Bone* create(const std::string& name);
    ~Bone() override;

    bool init() override;
    virtual bool init(const std::string& name);

    void setBoneData(BoneData* boneData);
    BoneData* getBoneData() const { return _boneData; }
    void setArmature(Armature* armature) { _armature = armature; }
    Armature* getArmature() const { return _armature; }
    void setParentBone(Bone* parent) { _parentBone = parent; }
    Bone* getParentBone() const { return _parentBone; }
    Tween* getTween() const { return _tween; }
    // The pose relative to the parent bone, and the resulting pose in armature space.
    const FrameData& getTweenData() const { return _tween->getTweenData(); }
    const BaseData& getWorldInfo() const { return _worldInfo; }

    // Adds a display node (a skin or a nested armature) at the end of the display list.
    void addDisplayNode(cocos2d::Node* display);
    // -1 hides the bone; `force` re-applies an unchanged index.
    void changeDisplayWithIndex(int index, bool force);
    void changeDisplayWithName(const std::string& name, bool force);
    int getDisplayIndex() const { return _displayIndex; }
    // The node drawn for the bone now, or null while hidden.
    cocos2d::Node* getDisplayRenderNode() const;
    Armature* getChildArmature() const;
    size_t getDisplayCount() const { return _displays.size(); }

    // Places the bone at `world` (armature space) and applies the frame's display, order,
    // blend and colour.
    void applyPose(const BaseData& world, const FrameData& frame);
    void setBlendType(BlendType blendType);
    BlendType getBlendType() const { return _blendType; }
    // Re-applies the blend of the shown display (after the armature's blend changed).
    void refreshBlendFunc();

protected:
    Bone() = default;

    BoneData* _boneData = nullptr;
    Armature* _armature = nullptr;
    Bone* _parentBone = nullptr;
    Tween* _tween = nullptr;
    BaseData _worldInfo;
    std::vector<cocos2d::Node*> _displays;
    std::vector<std::string> _displayNames;
    int _displayIndex = -1;
    BlendType _blendType = BLEND_NORMAL;
};

} // namespace cocostudio
