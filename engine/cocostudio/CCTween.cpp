/*
 * Keeps one bone's pose up to date while a movement plays. play() samples the movement's first
 * pose into _target and chooses the pose to start from, applyBlend() moves between those two, and
 * applyMovement() then samples the key frames directly. Both apply methods write _tweenData and do
 * nothing without a timeline. That same record is the starting pose of the next play().
 */
#include "cocostudio/CCTween.h"

#include <cmath>
#include <new>

#include "cocostudio/CCFrameSampler.h"

namespace cocostudio {

// The result is autoreleased, so a caller that keeps it must retain it. The bone is held as a
// plain pointer and is not retained.
Tween* Tween::create(const std::string& boneName, Bone* bone)
{
    Tween* tween = new (std::nothrow) Tween();
    if (!tween)
        return nullptr;
    tween->_boneName = boneName;
    tween->_bone = bone;
    tween->_tweenData.displayIndex = -1;
    tween->autorelease();
    return tween;
}

Tween::~Tween() { CC_SAFE_RELEASE(_movementBoneData); }

// Maps movement progress to a time on this bone's timeline, which must be set. Looping with
// percent 0.25, scale 1 and delay 0.1 gives 0.25 + 0.9 = 1.15, which wraps to 0.15 of the
// duration. Without a loop the delay is ignored and progress stops at 1.
float Tween::boneTime(float percent, bool loop) const
{
    float q = percent / _movementBoneData->scale;
    if (_movementBoneData->delay != 0.0f && loop)
        q += 1.0f - _movementBoneData->delay;
    if (loop)
        q = q >= 1.0f ? std::fmod(q, 1.0f) : q;
    else if (q > 1.0f)
        q = 1.0f;
    return FrameSampler::playedTime(q, _movementBoneData->duration);
}

void Tween::play(MovementBoneData* movementBoneData, bool loop)
{
    if (movementBoneData && movementBoneData->frameList.empty())
        movementBoneData = nullptr;
    // Retain comes before release so that playing the current timeline again cannot free it in
    // between.
    CC_SAFE_RETAIN(movementBoneData);
    CC_SAFE_RELEASE(_movementBoneData);
    _movementBoneData = movementBoneData;
    _lastKeyIndex = -1;
    if (!_movementBoneData) {
        _tweenData.displayIndex = -1;
        return;
    }
    FrameSampler::sample(*_movementBoneData, boneTime(0.0f, loop), _target);
    // A bone that was never posed starts at the movement's first pose instead of blending
    // in from nothing.
    if (_hasPose)
        _from.copy(&_tweenData);
    else
        _from.copy(&_target);
}

// The last pose and _hasPose survive, so a later play() blends from where the bone stopped.
void Tween::stop()
{
    CC_SAFE_RELEASE_NULL(_movementBoneData);
    _lastKeyIndex = -1;
}

void Tween::applyBlend(float percent, TweenType easing)
{
    if (!_movementBoneData)
        return;
    const float eased = tweenfunc::tweenTo(percent, easing);
    FrameSampler::interpolate(_from, _target, eased, _tweenData);
    // The new movement decides what is shown and in which order from the first frame on.
    _tweenData.displayIndex = _target.displayIndex;
    _tweenData.zOrder = _target.zOrder;
    _tweenData.blendType = _target.blendType;
    _tweenData.strEvent.clear();
    _hasPose = true;
}

void Tween::applyMovement(float percent, bool loop, bool ignoreEvents, std::vector<FrameEvent>* events)
{
    if (!_movementBoneData)
        return;
    const float time = boneTime(percent, loop);
    const int index = FrameSampler::sample(*_movementBoneData, time, _tweenData);
    _hasPose = true;
    if (index == _lastKeyIndex)
        return;
    if (!ignoreEvents && events) {
        // Every key frame entered since the last pose, wrapping round at a loop.
        const int keyCount = static_cast<int>(_movementBoneData->frameList.size()) - 1;
        int k = _lastKeyIndex;
        const int limit = keyCount > 0 ? keyCount : 1;
        // With five frames the limit is 4, so going from key 2 to key 1 visits 3, 0 and 1. After
        // play() the walk starts from -1 and therefore includes key 0.
        for (int steps = 0; steps < limit && k != index; ++steps) {
            k = (k + 1) % limit;
            const FrameData* frame = _movementBoneData->getFrameData(k);
            if (frame && !frame->strEvent.empty())
                events->push_back({frame->strEvent, frame->frameID, static_cast<int>(time)});
        }
    }
    // The index advances even when events are ignored, so frames passed silently are not reported
    // by a later call.
    _lastKeyIndex = index;
}

} // namespace cocostudio
