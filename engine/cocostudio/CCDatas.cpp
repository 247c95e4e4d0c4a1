/*
 * Creates the rig's data records and does the arithmetic between them. Factories hand out
 * autoreleased objects, which the reference-holding lists and dictionaries of the records then
 * keep alive. Poses are copied field by field and subtracted with wrapped angles, which gives the
 * deltas that FrameSampler scales.
 */
#include "cocostudio/CCDatas.h"

#include <cmath>
#include <new>

namespace cocostudio {
namespace {

constexpr float kPi = cocos2d::detail::kPiF;

// Returns null when allocation fails. The result is autoreleased, so a caller that keeps it must
// retain it or put it in a RefList or RefDictionary.
template <typename T>
T* make()
{
    T* object = new (std::nothrow) T();
    if (object)
        object->autorelease();
    return object;
}

// Wraps an angle difference into (-pi, pi] so tweens turn the short way.
float shortestTurn(float delta)
{
    if (!std::isfinite(delta))
        return 0.0f;
    // For a turn from 3.0 to -3.0 the delta of -6.0 is below -pi, so adding 2 pi gives about
    // 0.283, the short way across the half turn.
    delta = std::fmod(delta, 2.0f * kPi);
    if (delta > kPi)
        delta -= 2.0f * kPi;
    else if (delta <= -kPi)
        delta += 2.0f * kPi;
    return delta;
}

} // namespace

// Each record type has its own create(), because the inherited static one would build only the
// base type.
BaseData* BaseData::create() { return make<BaseData>(); }

void BaseData::copy(const BaseData* other)
{
    if (!other || other == this)
        return;
    x = other->x;
    y = other->y;
    zOrder = other->zOrder;
    skewX = other->skewX;
    skewY = other->skewY;
    scaleX = other->scaleX;
    scaleY = other->scaleY;
    tweenRotate = other->tweenRotate;
    isUseColorInfo = other->isUseColorInfo;
    a = other->a;
    r = other->r;
    g = other->g;
    b = other->b;
}

void BaseData::subtract(const BaseData* from, const BaseData* to)
{
    x = to->x - from->x;
    y = to->y - from->y;
    scaleX = to->scaleX - from->scaleX;
    scaleY = to->scaleY - from->scaleY;
    skewX = shortestTurn(to->skewX - from->skewX);
    skewY = shortestTurn(to->skewY - from->skewY);
    // Full turns are added after the wrapping, which would otherwise remove them. The signs are
    // opposite because a plain rotation has skewY equal to -skewX, as Skin::setSkinData shows.
    if (to->tweenRotate != 0.0f) {
        skewX += to->tweenRotate * 2.0f * kPi;
        skewY -= to->tweenRotate * 2.0f * kPi;
    }
    zOrder = 0;
    tweenRotate = 0.0f;
    isUseColorInfo = from->isUseColorInfo || to->isUseColorInfo;
    a = to->a - from->a;
    r = to->r - from->r;
    g = to->g - from->g;
    b = to->b - from->b;
}

DisplayData* DisplayData::create() { return make<DisplayData>(); }

std::string DisplayData::changeDisplayToTexture(const std::string& displayName)
{
    // Only the last extension goes: "arm.left.png" becomes "arm.left", and a name without a dot
    // comes back unchanged.
    const size_t dot = displayName.find_last_of('.');
    return dot == std::string::npos ? displayName : displayName.substr(0, dot);
}

SpriteDisplayData* SpriteDisplayData::create() { return make<SpriteDisplayData>(); }
ArmatureDisplayData* ArmatureDisplayData::create() { return make<ArmatureDisplayData>(); }
BoneData* BoneData::create() { return make<BoneData>(); }
ArmatureData* ArmatureData::create() { return make<ArmatureData>(); }
FrameData* FrameData::create() { return make<FrameData>(); }

void FrameData::copy(const FrameData* other)
{
    if (!other || other == this)
        return;
    BaseData::copy(other);
    frameID = other->frameID;
    duration = other->duration;
    tweenEasing = other->tweenEasing;
    isTween = other->isTween;
    displayIndex = other->displayIndex;
    blendType = other->blendType;
    strEvent = other->strEvent;
    strMovement = other->strMovement;
    strSound = other->strSound;
    strSoundEffect = other->strSoundEffect;
}

MovementBoneData* MovementBoneData::create() { return make<MovementBoneData>(); }
MovementData* MovementData::create() { return make<MovementData>(); }
AnimationData* AnimationData::create() { return make<AnimationData>(); }

void AnimationData::addMovement(MovementData* movData)
{
    if (!movData)
        return;
    // The lookup must come before the insert, which would make every name look known. A replaced
    // movement thus keeps its single place in movementNames.
    if (!movementDataDic.at(movData->name))
        movementNames.push_back(movData->name);
    movementDataDic.insert(movData->name, movData);
}

ContourData* ContourData::create() { return make<ContourData>(); }
TextureData* TextureData::create() { return make<TextureData>(); }

} // namespace cocostudio
