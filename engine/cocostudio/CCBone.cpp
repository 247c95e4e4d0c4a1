/*
 * Turns a computed pose into node properties and keeps at most one child display visible.
 * applyPose is the per-frame path: transform first, then display, order, blend and colour. Blend
 * belongs to the shown skin and not to the bone node, so both a display change and a blend change
 * end in refreshBlendFunc.
 */
#include "cocostudio/CCBone.h"

#include "renderer/CCGL.h"

#include <new>

#include "cocostudio/CCArmature.h"
#include "cocostudio/CCSkin.h"

namespace cocostudio {
namespace {
GLubyte channel(int value) { return static_cast<GLubyte>(value < 0 ? 0 : value > 255 ? 255 : value); }
} // namespace

Bone* Bone::create() { return create(""); }

Bone* Bone::create(const std::string& name)
{
    auto* bone = new (std::nothrow) Bone();
    return cocos2d::detail::finishCreate(bone, bone && bone->init(name));
}

Bone::~Bone()
{
    CC_SAFE_RELEASE(_tween);
    CC_SAFE_RELEASE(_boneData);
}

bool Bone::init() { return init(""); }

bool Bone::init(const std::string& name)
{
    if (!Node::init())
        return false;
    setName(name);
    _tween = Tween::create(name, this);
    if (!_tween)
        return false;
    _tween->retain();
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

void Bone::setBoneData(BoneData* boneData)
{
    if (boneData == _boneData)
        return;
    CC_SAFE_RETAIN(boneData);
    CC_SAFE_RELEASE(_boneData);
    _boneData = boneData;
    if (_boneData)
        setLocalZOrder(_boneData->zOrder);
}

void Bone::addDisplayNode(cocos2d::Node* display)
{
    if (!display)
        return;
    // Displays start hidden and wait for changeDisplayWithIndex to show them. The two lists grow
    // together, so one index serves both.
    display->setVisible(false);
    addChild(display);
    _displays.push_back(display);
    const auto* skin = dynamic_cast<Skin*>(display);
    _displayNames.push_back(skin ? skin->getDisplayName() : display->getName());
}

void Bone::changeDisplayWithIndex(int index, bool force)
{
    // An index past the end hides the bone: with 2 displays, 5 becomes -1, which matches no slot
    // in the loop.
    if (index >= static_cast<int>(_displays.size()))
        index = -1;
    if (index == _displayIndex && !force)
        return;
    for (size_t i = 0; i < _displays.size(); ++i)
        _displays[i]->setVisible(static_cast<int>(i) == index);
    _displayIndex = index;
    refreshBlendFunc();
}

void Bone::changeDisplayWithName(const std::string& name, bool force)
{
    for (size_t i = 0; i < _displayNames.size(); ++i) {
        if (_displayNames[i] == name) {
            changeDisplayWithIndex(static_cast<int>(i), force);
            return;
        }
    }
}

cocos2d::Node* Bone::getDisplayRenderNode() const
{
    return _displayIndex >= 0 ? _displays[static_cast<size_t>(_displayIndex)] : nullptr;
}

Armature* Bone::getChildArmature() const { return dynamic_cast<Armature*>(getDisplayRenderNode()); }

void Bone::applyPose(const BaseData& world, const FrameData& frame)
{
    _worldInfo.copy(&world);
    setPosition(world.x, world.y);
    setRotationSkewX(world.skewX * cocos2d::detail::kRadiansToDegrees);
    // The Y skew changes sign as well as unit: 0.5 radians becomes about -28.65 degrees.
    setRotationSkewY(-world.skewY * cocos2d::detail::kRadiansToDegrees);
    setScaleX(world.scaleX);
    setScaleY(world.scaleY);
    changeDisplayWithIndex(frame.displayIndex, false);
    if (getLocalZOrder() != frame.zOrder)
        setLocalZOrder(frame.zOrder);
    setBlendType(frame.blendType);
    if (frame.isUseColorInfo) {
        setColor(cocos2d::Color3B(channel(frame.r), channel(frame.g), channel(frame.b)));
        setOpacity(channel(frame.a));
    } else {
        // Resets the tint, otherwise a colour from an earlier frame would stay on the bone.
        setColor(cocos2d::Color3B::WHITE);
        setOpacity(255);
    }
}

void Bone::setBlendType(BlendType blendType)
{
    if (blendType == _blendType)
        return;
    _blendType = blendType;
    refreshBlendFunc();
}

void Bone::refreshBlendFunc()
{
    // The cast is null for a hidden bone or a nested armature. _blendType is kept all the same and
    // reaches the next skin shown.
    auto* skin = dynamic_cast<Skin*>(getDisplayRenderNode());
    if (!skin)
        return;
    switch (_blendType) {
    case BLEND_ADD: skin->setBlendFunc({GL_SRC_ALPHA, GL_ONE}); break;
    case BLEND_MULTIPLY: skin->setBlendFunc({GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA}); break;
    case BLEND_SCREEN: skin->setBlendFunc({GL_ONE, GL_ONE_MINUS_SRC_COLOR}); break;
    // Normal and the remaining types take the armature's choice; a bone without an armature leaves
    // the skin's function as it is.
    default: skin->setBlendFunc(_armature ? _armature->getSkinBlendFunc(skin) : skin->getBlendFunc()); break;
    }
}

} // namespace cocostudio
