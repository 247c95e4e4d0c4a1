/*
 * Builds a skeletal figure from registered armature and animation data and poses it on each
 * update. init looks up both data sets by name, creates the animation, then creates the bones with
 * parents ahead of children, each with its displays and its tween. A step runs in a fixed order:
 * the animation advances its tweens, applyBones turns their parent-relative poses into armature
 * space, nested armatures step, and only then are events delivered. An armature shown by a bone is
 * driven by its owner rather than by the scheduler.
 */
#include "cocostudio/CCArmature.h"

#include <new>

#include "base/CCConsole.h"
#include "cocostudio/CCArmatureDataManager.h"
#include "cocostudio/CCSkin.h"
#include "cocostudio/CCTransformHelp.h"

namespace cocostudio {

Armature* Armature::create()
{
    auto* armature = new (std::nothrow) Armature();
    return cocos2d::detail::finishCreate(armature, armature && armature->init());
}

Armature* Armature::create(const std::string& name) { return create(name, nullptr); }

Armature* Armature::create(const std::string& name, Bone* parentBone)
{
    auto* armature = new (std::nothrow) Armature();
    return cocos2d::detail::finishCreate(armature, armature && armature->init(name, parentBone));
}

// The pose refresh callback captures this armature, so it is cleared first in case another owner
// keeps the animation alive.
Armature::~Armature()
{
    // Released before the children go, so data reference counts seen while the bones and
    // other children are torn down no longer include this armature.
    if (_animation)
        _animation->setPoseRefresh(nullptr);
    CC_SAFE_RELEASE_NULL(_animation);
    CC_SAFE_RELEASE_NULL(_armatureData);
}

bool Armature::init() { return Node::init(); }

bool Armature::init(const std::string& name) { return init(name, nullptr); }

bool Armature::init(const std::string& name, Bone* parentBone)
{
    if (!Node::init())
        return false;
    _parentBone = parentBone;
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    ArmatureData* armatureData = manager->getArmatureData(name);
    AnimationData* animationData = manager->getAnimationData(name);
    if (!armatureData || !animationData) {
        cocos2d::log("Armature \"%s\": %s", name.c_str(),
                     !armatureData ? "no armature data of that name" : "no animation data of that name");
        return false;
    }
    setName(name);
    // The armature holds its own reference, so its data survives removal from the data manager
    // while the figure is in use.
    armatureData->retain();
    _armatureData = armatureData;
    _animation = ArmatureAnimation::create(this);
    if (!_animation)
        return false;
    _animation->retain();
    _animation->setAnimationData(animationData);
    // Lets play and gotoAndPlay pose the bones at once: a zero step moves no time but runs the
    // whole update, nested armatures included.
    _animation->setPoseRefresh([this]() { update(0.0f); });

    // The keys come in no useful order, so createBone builds missing parents by recursion and
    // returns bones that an earlier key already produced.
    for (const auto& boneName : _armatureData->boneDataDic.keys()) {
        std::vector<std::string> chain;
        if (!createBone(boneName, chain))
            return false;
    }
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

// Returns the existing bone, or builds it after its parent; null makes init fail. chain collects
// the names on the way up the parent links.
Bone* Armature::createBone(const std::string& boneName, std::vector<std::string>& chain)
{
    if (Bone* existing = getBone(boneName))
        return existing;
    // The chain length stops parent loops. With two bones naming each other as parent, the fourth
    // nested call sees a chain of 3 against 2 bones and gives up.
    BoneData* boneData = _armatureData->getBoneData(boneName);
    if (!boneData || chain.size() > _armatureData->boneDataDic.size())
        return nullptr;
    chain.push_back(boneName);
    Bone* parent = nullptr;
    if (!boneData->parentName.empty()) {
        parent = createBone(boneData->parentName, chain);
        if (!parent)
            return nullptr;
    }
    Bone* bone = Bone::create(boneName);
    if (!bone)
        return nullptr;
    bone->setArmature(this);
    bone->setParentBone(parent);
    bone->setBoneData(boneData);
    if (!addDisplays(bone, boneData))
        return nullptr;
    addChild(bone, boneData->zOrder);
    _boneDic.insert(boneName, bone);
    // Appended after the parent's own call has returned, which keeps parents ahead of children;
    // applyBones depends on this order.
    _bonesInOrder.push_back(bone);
    _animation->addTween(bone->getTween());
    return bone;
}

bool Armature::addDisplays(Bone* bone, const BoneData* boneData)
{
    for (const DisplayData* display : boneData->displayDataList) {
        cocos2d::Node* node = nullptr;
        if (display->displayType == CS_DISPLAY_ARMATURE) {
            // Passing the bone marks the new armature as nested, so onEnter does not schedule it.
            node = Armature::create(display->displayName, bone);
        } else {
            const std::string frameName = DisplayData::changeDisplayToTexture(display->displayName) + ".png";
            Skin* skin = Skin::createWithSpriteFrameName(frameName);
            if (skin) {
                skin->setBone(bone);
                // Only sprite display data carries a skin placement, hence the checked cast.
                if (const auto* sprite = dynamic_cast<const SpriteDisplayData*>(display))
                    skin->setSkinData(sprite->skinData);
            }
            node = skin;
            if (!node)
                cocos2d::log("Armature \"%s\": sprite frame \"%s\" of bone \"%s\" is not loaded", getName().c_str(),
                             frameName.c_str(), boneData->name.c_str());
        }
        if (!node)
            return false;
        bone->addDisplayNode(node);
    }
    // Until a movement poses it, a bone shows its first display.
    bone->changeDisplayWithIndex(boneData->displayDataList.empty() ? -1 : 0, true);
    return true;
}

Bone* Armature::getBone(const std::string& name) const { return _boneDic.at(name); }

// Without an animation, as after the nameless create(), there is nothing to step. Nested armatures
// get the same dt and deliver their own events inside their update, before this armature's events
// go out.
void Armature::update(float dt)
{
    if (!_animation)
        return;
    _animation->advance(dt);
    applyBones();
    for (Bone* bone : _bonesInOrder)
        if (Armature* child = bone->getChildArmature())
            child->update(dt);
    _animation->dispatchEvents();
}

void Armature::applyBones()
{
    // Before the first play the bones keep the display they were given at creation.
    if (!_animation->getCurrentMovementData())
        return;
    for (Bone* bone : _bonesInOrder) {
        Tween* tween = bone->getTween();
        if (!tween->isActive()) {
            // Bones the current movement leaves out are hidden.
            bone->changeDisplayWithIndex(-1, false);
            continue;
        }
        if (!tween->hasPose())
            continue;
        const FrameData& local = tween->getTweenData();
        BaseData world;
        // Works on a copy so the tween's data stays relative to the parent. Parents come earlier
        // in the list, so an active parent is handled before its children read its world info.
        world.copy(&local);
        if (Bone* parent = bone->getParentBone())
            TransformHelp::transformToParent(world, parent->getWorldInfo());
        bone->applyPose(world, local);
    }
}

void Armature::onEnter()
{
    Node::onEnter();
    // A nested armature is stepped by the armature whose bone shows it.
    if (!_parentBone)
        scheduleUpdate();
}

void Armature::onExit()
{
    Node::onExit();
    unscheduleUpdate();
}

cocos2d::Rect Armature::getBoundingBox() const
{
    cocos2d::Rect box;
    // The first box is taken as it is; merging it into the default rect would pull the armature's
    // origin into the union.
    bool first = true;
    for (Bone* bone : _bonesInOrder) {
        cocos2d::Node* display = bone->getDisplayRenderNode();
        if (!display || !display->isVisible())
            continue;
        // Bones are direct children of the armature, so one transform brings a display's box into
        // armature space; the return line carries the union on to the parent's space.
        const cocos2d::Rect inArmature =
            cocos2d::RectApplyAffineTransform(display->getBoundingBox(), bone->getNodeToParentAffineTransform());
        if (first) {
            box = inArmature;
            first = false;
        } else {
            box.merge(inArmature);
        }
    }
    return cocos2d::RectApplyAffineTransform(box, getNodeToParentAffineTransform());
}

void Armature::setBlendFunc(const cocos2d::BlendFunc& blendFunc)
{
    // Stored before the refresh, so a bone that asks getSkinBlendFunc meanwhile gets the new
    // function.
    _blendFunc = blendFunc;
    _hasBlendFunc = true;
    for (Bone* bone : _bonesInOrder)
        bone->refreshBlendFunc();
}

// Until setBlendFunc is called each skin keeps its own normal blend; a null skin gets the
// armature's value.
cocos2d::BlendFunc Armature::getSkinBlendFunc(const Skin* skin) const
{
    return _hasBlendFunc || !skin ? _blendFunc : skin->getNormalBlendFunc();
}

} // namespace cocostudio
