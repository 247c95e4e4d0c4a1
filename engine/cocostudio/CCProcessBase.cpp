#include "cocostudio/CCProcessBase.h"

#include <cmath>

namespace cocostudio {

void ProcessBase::play(int durationTo, int durationTween, int loop, int tweenEasing)
{
    _isComplete = false;
    _isPause = false;
    _isPlaying = true;
    _currentFrame = 0.0f;
    _currentPercent = 0.0f;
    _nextFrameIndex = durationTo;
    _durationTween = durationTween;
    _tweenEasing = tweenEasing;
    _loopType = loop ? ANIMATION_TO_LOOP_FRONT : ANIMATION_NO_LOOP;
}

void ProcessBase::pause()
{
    _isPause = true;
    _isPlaying = false;
}

void ProcessBase::resume()
{
    _isPause = false;
    _isPlaying = !_isComplete;
}

void ProcessBase::stop()
{
    _isComplete = true;
    _isPlaying = false;
}

void ProcessBase::gotoFrame(int frameIndex)
{
    // A jump skips any blend-in: the movement is playing from that frame on.
    if (_loopType == ANIMATION_TO_LOOP_FRONT)
        _loopType = ANIMATION_LOOP_FRONT;
    else if (_loopType == ANIMATION_NO_LOOP)
        _loopType = ANIMATION_MAX;
    _curFrameIndex = frameIndex;
    _nextFrameIndex = _durationTween;
}

int ProcessBase::getCurrentFrameIndex()
{
    _curFrameIndex = static_cast<int>((_rawDuration - 1) * _currentPercent);
    return _curFrameIndex;
}

void ProcessBase::update(float dt)
{
    if (_isComplete || _isPause || !_isPlaying || !(dt >= 0.0f) || dt > 1.0f)
        return;
    if (_nextFrameIndex <= 0) {
        _currentPercent = 1.0f;
        _currentFrame = 0.0f;
        updateHandler();
        return;
    }
    _currentFrame += _processScale * (dt / _animationInternal);
    _currentPercent = _currentFrame / static_cast<float>(_nextFrameIndex);
    // A zero step only re-applies the pose: it never ends a phase that a jump put at its end.
    if (dt > 0.0f)
        updateHandler();
}

} // namespace cocostudio
