#include "animation/AnimationResponseGate.h"

namespace qarn::animation {

void AnimationResponseGate::markAnimationFinished()
{
    _animationFinished = true;
    tryComplete();
}

void AnimationResponseGate::finishAfterResponse(std::function<void()> completion)
{
    if (_responseArrived)
        return;
    _responseArrived = true;
    _completion = std::move(completion);
    tryComplete();
}

void AnimationResponseGate::tryComplete()
{
    if (_completed || !_animationFinished || !_responseArrived)
        return;
    _completed = true;
    // A copy, so the continuation may drop the last reference to this gate.
    const std::function<void()> completion = _completion;
    if (completion)
        completion();
}

} // namespace qarn::animation
