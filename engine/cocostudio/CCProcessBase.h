#pragma once
#include "base/CCRef.h"
#include "cocostudio/CCTweenFunction.h"

namespace cocostudio {

enum AnimationType {
    SINGLE_FRAME = -4,
    ANIMATION_NO_LOOP, // blending into a one-shot movement
    ANIMATION_TO_LOOP_FRONT, // blending into a looping movement
    ANIMATION_TO_LOOP_BACK,
    ANIMATION_LOOP_FRONT, // looping
    ANIMATION_LOOP_BACK,
    ANIMATION_MAX // playing a one-shot movement
};

// Playback clock of a movement: frames advance at 60 per second times the process scale;
// each phase (blend-in, one pass of the movement) runs from percent 0 to 1.
class ProcessBase : public cocos2d::Ref {
public:
    ProcessBase() = default;
    ~ProcessBase() override = default;

    virtual void play(int durationTo, int durationTween, int loop, int tweenEasing);
    virtual void pause();
    virtual void resume();
    virtual void stop();
    virtual void gotoFrame(int frameIndex);
    virtual int getCurrentFrameIndex();

    // Advances by dt seconds; a step over one second is taken as a stall and skipped.
    virtual void update(float dt);

    virtual void setProcessScale(float processScale) { _processScale = processScale; }
    virtual float getProcessScale() const { return _processScale; }
    virtual bool isPause() const { return _isPause; }
    virtual bool isComplete() const { return _isComplete; }
    virtual bool isPlaying() const { return _isPlaying; }
    virtual float getCurrentPercent() const { return _currentPercent; }
    // Length of the current movement in frames.
    virtual int getRawDuration() const { return _rawDuration; }
    virtual int getLoop() const { return _loopType; }
    virtual int getTweenEasing() const { return _tweenEasing; }
    virtual float getAnimationInternal() const { return _animationInternal; }
    virtual void setAnimationInternal(float animationInternal) { _animationInternal = animationInternal; }
    // Frames one pass of the movement takes.
    virtual int getDurationTween() const { return _durationTween; }

protected:
    // Reacts to the end of a phase; called after each advance.
    virtual void updateHandler() { }

    float _processScale = 1.0f;
    bool _isComplete = true;
    bool _isPause = false;
    bool _isPlaying = false;
    float _currentPercent = 0.0f;
    int _rawDuration = 0;
    int _loopType = ANIMATION_LOOP_FRONT;
    int _tweenEasing = Linear;
    float _animationInternal = 1.0f / 60.0f;
    int _durationTween = 0;
    // Frames elapsed in the current phase, and the phase's length.
    float _currentFrame = 0.0f;
    int _nextFrameIndex = 0;
    int _curFrameIndex = 0;
    bool _isLoopBack = false;
};

} // namespace cocostudio
