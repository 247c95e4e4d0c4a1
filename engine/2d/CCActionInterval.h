/*
 * Declares the timed actions that change a node gradually, and the ones that combine other
 * actions. ActionInterval turns the dt of its steps into a fraction from 0 to 1 and hands it to
 * update, where subclasses apply their effect; RepeatForever is the one type here that replaces
 * step itself. A full run is startWithTarget, then step until isDone answers true, then stop,
 * which is the order ActionManager::update follows. Whatever depends on the node's current state
 * can only be bound in startWithTarget. The combining types are actions themselves, so they can be
 * nested.
 */
#pragma once
#include <cstdarg>
#include <functional>

#include "2d/CCAction.h"
#include "base/CCVector.h"
#include "base/ccTypes.h"
#include "math/Vec3.h"

namespace cocos2d {

// An action with a duration. Its first step binds the start (elapsed ~0) without consuming the
// frame's dt; later steps advance by dt. update() receives elapsed/duration clamped to [0, 1].
class ActionInterval : public FiniteTimeAction {
public:
    float getElapsed() { return _elapsed; }
    void setAmplitudeRate(float amp) { (void)amp; }
    float getAmplitudeRate() { return 0.0f; }

    // Reads a stored flag rather than comparing times. ActionManager asks after a step and, on
    // true, stops and removes the action.
    bool isDone() const override { return _done; }
    void step(float dt) override;
    void startWithTarget(Node* target) override;
    // Left pure, so a concrete subclass must supply both reverse and clone; the narrowed return
    // type spares callers a cast.
    ActionInterval* reverse() const override = 0;
    ActionInterval* clone() const override = 0;

    bool initWithDuration(float d);

protected:
    float _elapsed = 0.0f;
    // With a 1 s action and a dt of 0.25, the steps see about 0, 0.25, 0.5, 0.75 and 1, so it ends
    // on the fifth step, not the fourth. A new run needs _elapsed, _firstTick and _done back at
    // these initial values, or it would begin where the last one ended.
    bool _firstTick = true;
    bool _done = false;
};

// Holds exactly two children. A longer list has to be expressed by nesting, which works because a
// Sequence is itself a FiniteTimeAction and fits in either slot.
class Sequence : public ActionInterval {
public:
    // Null-terminated list.
    static Sequence* create(FiniteTimeAction* action1, ...);
    static Sequence* create(const Vector<FiniteTimeAction*>& arrayOfActions);
    // action1 travels separately because a va_list only reaches the arguments after the last named
    // one. Once args has been read here, the caller may do nothing with it but va_end.
    static Sequence* createWithVariableList(FiniteTimeAction* action1, va_list args);
    static Sequence* createWithTwoActions(FiniteTimeAction* actionOne, FiniteTimeAction* actionTwo);

    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override;
    void update(float t) override;

    // Leaves both children null, so an object built this way must be set up by one of the init
    // methods before it is started.
    Sequence() = default;
    ~Sequence() override;
    bool initWithTwoActions(FiniteTimeAction* actionOne, FiniteTimeAction* actionTwo);
    bool init(const Vector<FiniteTimeAction*>& arrayOfActions);

protected:
    FiniteTimeAction* _actions[2] = {nullptr, nullptr};
    // Where the first child hands over to the second, on update's 0 to 1 scale: 1 s followed by 3
    // s changes over at 1 / (1 + 3) = 0.25.
    float _split = 0.0f;
    // Starts at -1, which is neither of the two valid indices of _actions.
    int _last = -1;
    // Known when the pair is made, so that isDone (asked every step) needs no cast.
    bool _lastIsInstant = false;
};

class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);

    void setInnerAction(FiniteTimeAction* action);
    FiniteTimeAction* getInnerAction() { return _innerAction; }

    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    // Despite its name, dt is the fraction of the whole duration that ActionInterval passes to
    // update, not a frame time.
    void update(float dt) override;
    // Counts repetitions instead of looking at _done: with _times at 3 it is false for totals 0, 1
    // and 2 and true at 3. The test is for equality, so _total must stop exactly at _times and
    // never pass it.
    bool isDone() const override { return _total == _times; }

    Repeat() = default;
    ~Repeat() override;
    bool initWithAction(FiniteTimeAction* pAction, unsigned int times);

protected:
    unsigned int _times = 0;
    unsigned int _total = 0;
    float _nextDt = 0.0f;
    bool _actionInstant = false;
    FiniteTimeAction* _innerAction = nullptr;
};

class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);

    void setInnerAction(ActionInterval* action);
    ActionInterval* getInnerAction() { return _innerAction; }

    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    // ActionManager therefore never retires this action by itself; it runs until it or its
    // target's actions are removed by a call.
    bool isDone() const override { return false; }

    RepeatForever() = default;
    ~RepeatForever() override;
    bool initWithAction(ActionInterval* action);

protected:
    ActionInterval* _innerAction = nullptr;
};

// Runs actions together; the shorter ones are padded so all end together.
class Spawn : public ActionInterval {
public:
    // No count is passed, so the list must end with a null pointer, as for Sequence. The compiler
    // does not check the types of the variadic arguments.
    static Spawn* create(FiniteTimeAction* action1, ...);
    static Spawn* createWithVariableList(FiniteTimeAction* action1, va_list args);
    static Spawn* create(const Vector<FiniteTimeAction*>& arrayOfActions);
    static Spawn* createWithTwoActions(FiniteTimeAction* action1, FiniteTimeAction* action2);

    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

    Spawn() = default;
    ~Spawn() override;
    // One fraction drives both children, so their lengths must match. With 1 s and 3 s the first
    // needs 2 s of padding; without it, it would be stretched over the full 3 s.
    bool initWithTwoActions(FiniteTimeAction* action1, FiniteTimeAction* action2);
    bool init(const Vector<FiniteTimeAction*>& arrayOfActions);

protected:
    FiniteTimeAction* _one = nullptr;
    FiniteTimeAction* _two = nullptr;
};

class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float dstAngleX, float dstAngleY);
    static RotateTo* create(float duration, float dstAngle);

    RotateTo* clone() const override;
    RotateTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

    RotateTo() = default;
    // Hides the one-argument initWithDuration of ActionInterval, so code in this class must
    // qualify the base call by name. The same holds for the other subclasses that declare an
    // initWithDuration.
    bool initWithDuration(float duration, float dstAngleX, float dstAngleY);

protected:
    // Works on a single axis. The first two parameters are references so that the results land
    // directly in the caller's variables.
    void calculateAngles(float& startAngle, float& diffAngle, float dstAngle);
    Vec2 _dstAngle;
    Vec2 _startAngle;
    Vec2 _diffAngle;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaAngle);
    static RotateBy* create(float duration, float deltaAngleZ_X, float deltaAngleZ_Y);

    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

    RotateBy() = default;
    bool initWithDuration(float duration, float deltaAngleZ_X, float deltaAngleZ_Y);

protected:
    Vec2 _deltaAngle;
    Vec2 _startAngle;
};

// Relative to where the target is when it starts; moves made meanwhile by others add up.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& deltaPosition);
    static MoveBy* create(float duration, const Vec3& deltaPosition);

    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

    MoveBy() = default;
    bool initWithDuration(float duration, const Vec2& deltaPosition);
    bool initWithDuration(float duration, const Vec3& deltaPosition);

protected:
    bool _is3D = false;
    Vec3 _positionDelta;
    Vec3 _startPosition;
    // The position this action last set, which makes outside moves detectable. If it set x to 50
    // and x is now 60, the extra 10 came from elsewhere and has to be carried into the start
    // position, or the next update would undo it.
    Vec3 _previousPosition;
};

// Inherits MoveBy::update, so it also moves by a delta. That delta depends on where the target
// stands at the start: for an end of 100 it is 70 from 30, but 50 from 50. This is why
// startWithTarget is overridden and the absolute end is kept apart from _positionDelta.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    static MoveTo* create(float duration, const Vec3& position);

    MoveTo* clone() const override;
    MoveTo* reverse() const override;
    void startWithTarget(Node* target) override;

    MoveTo() = default;
    // Takes an absolute position where the MoveBy method of the same signature takes an offset.
    // Neither is virtual, so a call through a MoveBy pointer would pick the offset version.
    bool initWithDuration(float duration, const Vec2& position);
    bool initWithDuration(float duration, const Vec3& position);

protected:
    Vec3 _endPosition;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float s);
    static ScaleTo* create(float duration, float sx, float sy);
    static ScaleTo* create(float duration, float sx, float sy, float sz);

    ScaleTo* clone() const override;
    ScaleTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

    ScaleTo() = default;
    bool initWithDuration(float duration, float s);
    bool initWithDuration(float duration, float sx, float sy);
    bool initWithDuration(float duration, float sx, float sy, float sz);

protected:
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _scaleZ = 1.0f;
    float _startScaleX = 1.0f;
    float _startScaleY = 1.0f;
    float _startScaleZ = 1.0f;
    float _endScaleX = 1.0f;
    float _endScaleY = 1.0f;
    float _endScaleZ = 1.0f;
    float _deltaX = 0.0f;
    float _deltaY = 0.0f;
    float _deltaZ = 0.0f;
};

// Adds no fields and no update of its own: the arguments live in the ScaleTo members, and only
// startWithTarget, clone and reverse differ.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float s);
    static ScaleBy* create(float duration, float sx, float sy);
    static ScaleBy* create(float duration, float sx, float sy, float sz);

    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;

    ScaleBy() = default;
};

class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int blinks);

    Blink* clone() const override;
    Blink* reverse() const override;
    void update(float time) override;
    void startWithTarget(Node* target) override;
    void stop() override;

    Blink() = default;
    bool initWithDuration(float duration, int blinks);

protected:
    int _times = 0;
    // Blinking overwrites this state on the target, so it has to be remembered from before the
    // first change.
    bool _originalState = false;
};

// Opacity from the target's current value to the given one.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, GLubyte opacity);

    FadeTo* clone() const override;
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

    FadeTo() = default;
    bool initWithDuration(float duration, GLubyte opacity);

protected:
    GLubyte _toOpacity = 0;
    GLubyte _fromOpacity = 0;
    // Deriving from FadeTo gives access to protected members only through the derived type;
    // friendship also lets FadeOut and FadeIn reach them through a plain FadeTo pointer.
    friend class FadeOut;
    friend class FadeIn;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float d);

    void startWithTarget(Node* target) override;
    FadeIn* clone() const override;
    FadeTo* reverse() const override;
    // Keeps the bare pointer without retaining it, so the caller must make sure the action
    // outlives its use here.
    void setReverseAction(FadeTo* ac) { _reverseAction = ac; }

    FadeIn() = default;

private:
    FadeTo* _reverseAction = nullptr;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float d);

    void startWithTarget(Node* target) override;
    FadeOut* clone() const override;
    FadeTo* reverse() const override;
    void setReverseAction(FadeTo* ac) { _reverseAction = ac; }

    FadeOut() = default;

private:
    FadeTo* _reverseAction = nullptr;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, GLubyte red, GLubyte green, GLubyte blue);
    static TintTo* create(float duration, const Color3B& color);

    TintTo* clone() const override;
    TintTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

    TintTo() = default;
    bool initWithDuration(float duration, GLubyte red, GLubyte green, GLubyte blue);

protected:
    Color3B _to;
    Color3B _from;
};

class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue);

    TintBy* clone() const override;
    TintBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float time) override;

    TintBy() = default;
    bool initWithDuration(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue);

protected:
    // Signed and wider than a colour byte because a change can be negative: going from 200 to 50
    // is -150, which a GLubyte cannot hold.
    GLshort _deltaR = 0;
    GLshort _deltaG = 0;
    GLshort _deltaB = 0;
    GLshort _fromR = 0;
    GLshort _fromG = 0;
    GLshort _fromB = 0;
};

// Has no state beyond the inherited timing. Its duration is its whole effect, for instance holding
// back the next action in a Sequence.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float d);

    void update(float time) override;
    DelayTime* reverse() const override;
    DelayTime* clone() const override;

    DelayTime() = default;
};

// Runs an action on another target.
class TargetedAction : public ActionInterval {
public:
    static TargetedAction* create(Node* target, FiniteTimeAction* action);

    void setForcedTarget(Node* forcedTarget);
    Node* getForcedTarget() { return _forcedTarget; }

    TargetedAction* clone() const override;
    TargetedAction* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

    TargetedAction() = default;
    ~TargetedAction() override;
    bool initWithTarget(Node* target, FiniteTimeAction* action);

protected:
    FiniteTimeAction* _action = nullptr;
    // ActionManager files the action under the node given to addAction, not under this one. If it
    // was added to A with B forced, pausing or removing by B does not find it.
    Node* _forcedTarget = nullptr;
};

// Interpolates a float from `from` to `to` and hands each value to the callback; the last step
// delivers exactly `to`.
class ActionFloat : public ActionInterval {
public:
    using ActionFloatCallback = std::function<void(float value)>;

    static ActionFloat* create(float duration, float from, float to, ActionFloatCallback callback);

    void startWithTarget(Node* target) override;
    // delta is the 0 to 1 fraction from ActionInterval and has nothing to do with the _delta
    // field.
    void update(float delta) override;
    ActionFloat* reverse() const override;
    ActionFloat* clone() const override;

    ActionFloat() = default;
    bool initWithDuration(float duration, float from, float to, ActionFloatCallback callback);

protected:
    float _from = 0.0f;
    float _to = 0.0f;
    // Adding a full difference to _from need not give _to in float arithmetic. From 100000000 to 1
    // the difference rounds to -100000000, and the sum is 0 instead of 1, so the exact final value
    // needs care.
    float _delta = 0.0f;
    ActionFloatCallback _callback;
};

} // namespace cocos2d
