/*
 * Plays named movements by turning time into a percentage and handing that to one tween per bone.
 * play selects a movement, starts the tweens and refreshes the pose; from then on advance moves
 * the clock and applies the tweens, while updateHandler switches from blend-in to the main pass
 * and handles looping and completion. Both only queue events, and dispatchEvents delivers them
 * afterwards. When an armature supplies the pose refresh, it places its bones between those two
 * steps.
 */
#include "cocostudio/CCArmatureAnimation.h"

#include <cmath>
#include <new>

#include "base/CCConsole.h"

namespace cocostudio {

ArmatureAnimation* ArmatureAnimation::create(Armature* armature)
{
    auto* animation = new (std::nothrow) ArmatureAnimation();
    return cocos2d::detail::finishCreate(animation, animation && animation->init(armature));
}

ArmatureAnimation::~ArmatureAnimation()
{
    for (Tween* tween : _tweens)
        tween->release();
    CC_SAFE_RELEASE(_movementData);
    CC_SAFE_RELEASE(_animationData);
}

bool ArmatureAnimation::init(Armature* armature)
{
    // Not retained: the armature holds a reference to its animation, and one in return would keep
    // both alive for good.
    _armature = armature;
    return true;
}

void ArmatureAnimation::addTween(Tween* tween)
{
    if (!tween)
        return;
    // This reference is given back in the destructor.
    tween->retain();
    _tweens.push_back(tween);
}

Tween* ArmatureAnimation::getTween(const std::string& boneName) const
{
    for (Tween* tween : _tweens)
        if (tween->getBoneName() == boneName)
            return tween;
    return nullptr;
}

void ArmatureAnimation::setAnimationData(AnimationData* data)
{
    if (data == _animationData)
        return;
    // Retaining the new data before releasing the old keeps it alive even if the old data held the
    // last reference to it.
    CC_SAFE_RETAIN(data);
    CC_SAFE_RELEASE(_animationData);
    _animationData = data;
}

ssize_t ArmatureAnimation::getMovementCount() const { return _animationData ? _animationData->getMovementCount() : 0; }

void ArmatureAnimation::setSpeedScale(float speedScale)
{
    _speedScale = speedScale;
    // The user's speed multiplies the movement's own scale: 2.0 with a movement scale of 0.5 plays
    // at 1.0. play redoes this for each new movement.
    _processScale = _movementData ? _speedScale * _movementData->scale : _speedScale;
}

void ArmatureAnimation::play(const std::string& animationName, int durationTo, int loop)
{
    // An unknown name is logged and leaves the current movement running as it was.
    MovementData* movement = _animationData ? _animationData->getMovement(animationName) : nullptr;
    if (!movement) {
        cocos2d::log("ArmatureAnimation: movement \"%s\" not found", animationName.c_str());
        return;
    }
    // Retained before the release because replaying the current movement makes both the same
    // object.
    movement->retain();
    CC_SAFE_RELEASE(_movementData);
    _movementData = movement;
    _movementID = animationName;
    _rawDuration = movement->duration;
    _processScale = _speedScale * movement->scale;
    if (durationTo < 0)
        durationTo = movement->durationTo;
    // A movement without a tween duration runs for its raw length, at least one frame so later
    // divisions by it hold.
    const int durationTween = movement->durationTween > 0 ? movement->durationTween : std::max(1, _rawDuration);
    // Negative takes the movement's own setting, 0 plays once and any positive value loops.
    _loop = loop < 0 ? movement->loop : loop != 0;

    ProcessBase::play(durationTo, durationTween, _loop ? 1 : 0, movement->tweenEasing);
    // Events still waiting from the previous movement are dropped, so listeners do not get them
    // after the switch.
    _movementEventQueue.clear();
    _frameEventQueue.clear();
    for (Tween* tween : _tweens)
        tween->play(movement->getMovementBoneData(tween->getBoneName()), _loop);
    refreshPose();
}

void ArmatureAnimation::playWithIndex(int animationIndex, int durationTo, int loop)
{
    if (!_animationData || animationIndex < 0 ||
        animationIndex >= static_cast<int>(_animationData->movementNames.size())) {
        cocos2d::log("ArmatureAnimation: movement index %d out of range", animationIndex);
        return;
    }
    play(_animationData->movementNames[static_cast<size_t>(animationIndex)], durationTo, loop);
}

void ArmatureAnimation::gotoAndPlay(int frameIndex)
{
    if (!_movementData || frameIndex < 0 || frameIndex >= _movementData->duration) {
        cocos2d::log("ArmatureAnimation: frame %d is outside movement \"%s\"", frameIndex, _movementID.c_str());
        return;
    }
    _isPlaying = true;
    _isComplete = false;
    _isPause = false;
    ProcessBase::gotoFrame(frameIndex);
    // The last frame maps to 1.0, hence the division by duration - 1: frame 5 of 11 gives 0.5. A
    // movement of one frame would divide by zero and stays at 0.
    _currentPercent = _movementData->duration > 1
        ? static_cast<float>(frameIndex) / static_cast<float>(_movementData->duration - 1)
        : 0.0f;
    _currentFrame = static_cast<float>(_nextFrameIndex) * _currentPercent;
    _movementEventQueue.clear();
    _frameEventQueue.clear();
    // The frames skipped over fire no events.
    const bool ignore = _ignoreFrameEvent;
    // The caller's own setting is put back after the refresh.
    _ignoreFrameEvent = true;
    refreshPose();
    _ignoreFrameEvent = ignore;
}

// The pose is applied before pausing. A frame out of range is only logged, and the animation still
// pauses.
void ArmatureAnimation::gotoAndPause(int frameIndex)
{
    gotoAndPlay(frameIndex);
    pause();
}

void ArmatureAnimation::pause() { ProcessBase::pause(); }

void ArmatureAnimation::resume() { ProcessBase::resume(); }

void ArmatureAnimation::stop()
{
    ProcessBase::stop();
    // Also ends a delivery in progress when a listener calls stop, since dispatchEvents rereads
    // the queues.
    _movementEventQueue.clear();
    _frameEventQueue.clear();
}

// The armature's callback also places the bones; without one, only the tweens and the events are
// updated.
void ArmatureAnimation::refreshPose()
{
    if (_poseRefresh)
        _poseRefresh();
    else
        update(0.0f);
}

void ArmatureAnimation::update(float dt)
{
    advance(dt);
    dispatchEvents();
}

void ArmatureAnimation::advance(float dt)
{
    // A pass that completes in this step still gets its final pose applied.
    const bool wasPlaying = _isPlaying;
    ProcessBase::update(dt);
    // A zero step applies the pose even while nothing plays, which a refresh after a jump relies
    // on.
    if (_movementData && (wasPlaying || dt == 0.0f))
        applyTweens();
}

void ArmatureAnimation::applyTweens()
{
    // These two loop types are the blend-in towards the movement's start; frame events are not
    // collected until it ends.
    const bool blending = _loopType == ANIMATION_TO_LOOP_FRONT || _loopType == ANIMATION_NO_LOOP;
    std::vector<Tween::FrameEvent> events;
    for (Tween* tween : _tweens) {
        if (blending) {
            tween->applyBlend(_currentPercent, static_cast<TweenType>(_tweenEasing));
            continue;
        }
        events.clear();
        tween->applyMovement(_currentPercent, _loop, _ignoreFrameEvent, &events);
        for (auto& e : events)
            _frameEventQueue.push_back({tween->getBone(), std::move(e)});
    }
}

void ArmatureAnimation::updateHandler()
{
    // Below 1.0 the current phase is still running, so there is no state to change.
    if (_currentPercent < 1.0f)
        return;
    switch (_loopType) {
    case ANIMATION_NO_LOOP: {
        // Blend-in done: the one-shot pass starts with the frames left over.
        _loopType = ANIMATION_MAX;
        // A 10-frame blend that reached 1.2 leaves 2 frames; in a 40-frame pass that is 0.05. If
        // the rest covers the whole pass, the case falls through and START and COMPLETE are queued
        // in the same step.
        _currentFrame = (_currentPercent - 1.0f) * static_cast<float>(_nextFrameIndex);
        _nextFrameIndex = std::max(1, _durationTween);
        _currentPercent = _currentFrame / static_cast<float>(_nextFrameIndex);
        _movementEventQueue.push_back({START, _movementID});
        if (_currentPercent < 1.0f)
            break;
        [[fallthrough]];
    }
    case ANIMATION_MAX:
    case SINGLE_FRAME:
        // Clamped so the tweens land exactly on the end pose instead of running past it.
        _currentPercent = 1.0f;
        _isComplete = true;
        _isPlaying = false;
        _movementEventQueue.push_back({COMPLETE, _movementID});
        break;
    case ANIMATION_TO_LOOP_FRONT:
        _loopType = ANIMATION_LOOP_FRONT;
        _currentFrame = _nextFrameIndex > 0 ? (_currentPercent - 1.0f) * static_cast<float>(_nextFrameIndex) : 0.0f;
        _nextFrameIndex = std::max(1, _durationTween);
        // The rest may exceed a short loop: 5 frames left over in a 4-frame loop wrap to frame 1,
        // or 0.25. Only START is queued for this.
        _currentFrame = std::fmod(_currentFrame, static_cast<float>(_nextFrameIndex));
        _currentPercent = _currentFrame / static_cast<float>(_nextFrameIndex);
        _movementEventQueue.push_back({START, _movementID});
        break;
    default:
        // Keeps the overshoot so loops do not drift: frame 43 of 40 continues at 3. One
        // LOOP_COMPLETE is queued however many passes the step covered.
        _currentFrame = std::fmod(_currentFrame, static_cast<float>(_nextFrameIndex));
        _currentPercent = _currentFrame / static_cast<float>(_nextFrameIndex);
        _movementEventQueue.push_back({LOOP_COMPLETE, _movementID});
        break;
    }
}

void ArmatureAnimation::dispatchEvents()
{
    // Listeners may play another movement or replace themselves, so each call goes
    // through a copy and the queues are re-read after every delivery.
    while (!_frameEventQueue.empty()) {
        // Taken out of the queue before the call, because a listener that calls play clears the
        // queues and delivers again from inside. An event with no listener set is dropped.
        QueuedFrameEvent queued = std::move(_frameEventQueue.front());
        _frameEventQueue.pop_front();
        if (FrameEventCallFunc listener = _frameEventListener)
            listener(queued.bone, queued.event.name, queued.event.originFrameIndex, queued.event.currentFrameIndex);
    }
    while (!_movementEventQueue.empty()) {
        // Movement events wait until the frame events are out, so COMPLETE follows the last frame
        // events of its pass.
        QueuedMovementEvent queued = std::move(_movementEventQueue.front());
        _movementEventQueue.pop_front();
        if (MovementEventCallFunc listener = _movementEventListener)
            listener(_armature, queued.type, queued.movementID);
    }
}

} // namespace cocostudio
