/*
 * Runs actions that spread their effect over time. step() turns frame time into progress from 0 to
 * 1 and hands it to the virtual update(), where each tween computes a value from the state it
 * captured in startWithTarget(). Sequence, Repeat, Spawn and TargetedAction drive their children
 * through update() with progress of their own, so a child's clock doesn't advance there;
 * RepeatForever steps its inner action instead. A start must therefore come before updates, and
 * stop() ends the run. Composites retain their children and release them in their destructors.
 */
#include "2d/CCActionInterval.h"

#include <algorithm>
#include <cmath>

#include "2d/CCActionCreate.h"
#include "2d/CCActionInstant.h"
#include "2d/CCNode.h"
#include "math/CCMathBase.h"

namespace cocos2d {

namespace {
using actiondetail::finish;

// The null-terminated argument list of the variadic create functions.
Vector<FiniteTimeAction*> collectActions(FiniteTimeAction* first, va_list args)
{
    Vector<FiniteTimeAction*> actions;
    // Stops at the first null, so callers must end the list with nullptr or va_arg reads past the
    // arguments. A null first action gives an empty list, which both init() functions reject.
    for (FiniteTimeAction* now = first; now; now = va_arg(args, FiniteTimeAction*))
        actions.pushBack(now);
    return actions;
}

// Does nothing for no time; pads a one-action sequence.
class ExtraAction : public FiniteTimeAction {
public:
    static ExtraAction* create() { return finish(new (std::nothrow) ExtraAction(), true); }
    ExtraAction* clone() const override { return create(); }
    ExtraAction* reverse() const override { return create(); }
    void update(float) override { }
    void step(float) override { }
};
} // namespace

// ---- ActionInterval

bool ActionInterval::initWithDuration(float d)
{
    // A zero duration still takes one step, and never divides by zero.
    _duration = std::fabs(d) <= MATH_EPSILON ? MATH_EPSILON : d;
    _elapsed = 0;
    _firstTick = true;
    _done = false;
    return true;
}

// Rewinds the clock, which lets Repeat and RepeatForever run one object many times.
void ActionInterval::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.0f;
    _firstTick = true;
    _done = false;
}

void ActionInterval::step(float dt)
{
    // The first step ignores dt, so a long frame before the start doesn't eat into the action.
    // With a duration of 2 and steps of 0.5, progress goes from about 0 to about 0.25, then 0.5.
    if (_firstTick) {
        _firstTick = false;
        _elapsed = MATH_EPSILON;
    } else {
        _elapsed += dt;
    }
    // Clamped so an overshoot ends exactly at 1: 2.3 seconds of a 2 second action still gives 1. A
    // duration of zero was raised to MATH_EPSILON, so its first step already yields 1.
    const float updateDt = std::max(0.0f, std::min(1.0f, _elapsed / _duration));
    update(updateDt);
    // Set after update(), so code in the final update still sees the action as unfinished. Blink
    // relies on isDone() there.
    _done = _elapsed >= _duration;
}

// ---- Sequence

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* actionOne, FiniteTimeAction* actionTwo)
{
    auto* seq = new (std::nothrow) Sequence();
    return finish(seq, seq && seq->initWithTwoActions(actionOne, actionTwo));
}

// The variadic form; the list must end with nullptr.
Sequence* Sequence::create(FiniteTimeAction* action1, ...)
{
    va_list params;
    va_start(params, action1);
    Sequence* ret = createWithVariableList(action1, params);
    va_end(params);
    return ret;
}

Sequence* Sequence::createWithVariableList(FiniteTimeAction* action1, va_list args)
{
    return create(collectActions(action1, args));
}

Sequence* Sequence::create(const Vector<FiniteTimeAction*>& arrayOfActions)
{
    auto* seq = new (std::nothrow) Sequence();
    return finish(seq, seq && seq->init(arrayOfActions));
}

bool Sequence::init(const Vector<FiniteTimeAction*>& arrayOfActions)
{
    const ssize_t count = arrayOfActions.size();
    // An empty list can't form a sequence, so creation fails instead of producing an action that
    // does nothing.
    if (count == 0)
        return false;
    if (count == 1)
        return initWithTwoActions(arrayOfActions.at(0), ExtraAction::create());
    // Nested pairs from the left: ((a, b), c) ...
    FiniteTimeAction* prev = arrayOfActions.at(0);
    // For a, b, c and d the loop builds (a, b) and then ((a, b), c); d is joined by the final
    // call. With two actions the loop doesn't run.
    for (ssize_t i = 1; i < count - 1; ++i)
        prev = createWithTwoActions(prev, arrayOfActions.at(i));
    return initWithTwoActions(prev, arrayOfActions.at(count - 1));
}

// Holds exactly two children; longer sequences come from nesting. Either child being null fails
// before anything is changed.
bool Sequence::initWithTwoActions(FiniteTimeAction* actionOne, FiniteTimeAction* actionTwo)
{
    if (!actionOne || !actionTwo)
        return false;
    ActionInterval::initWithDuration(actionOne->getDuration() + actionTwo->getDuration());
    // Both new children are retained before the old ones are released, in case an old child is
    // passed in again.
    actionOne->retain();
    actionTwo->retain();
    CC_SAFE_RELEASE(_actions[0]);
    CC_SAFE_RELEASE(_actions[1]);
    _actions[0] = actionOne;
    _actions[1] = actionTwo;
    // Remembered for isDone(), to avoid a cast on each query.
    _lastIsInstant = dynamic_cast<ActionInstant*>(actionTwo) != nullptr;
    return true;
}

Sequence::~Sequence()
{
    CC_SAFE_RELEASE(_actions[0]);
    CC_SAFE_RELEASE(_actions[1]);
}

Sequence* Sequence::clone() const { return createWithTwoActions(_actions[0]->clone(), _actions[1]->clone()); }

// Swaps the order and reverses each part, so (a, b) becomes (reverse b, reverse a). A child whose
// reverse() is null, such as MoveTo, makes the new pair fail to initialise.
Sequence* Sequence::reverse() const
{
    if (_actions[0] && _actions[1])
        return createWithTwoActions(_actions[1]->reverse(), _actions[0]->reverse());
    return nullptr;
}

void Sequence::startWithTarget(Node* target)
{
    if (!target || !_actions[0] || !_actions[1])
        return;
    // The share of progress that belongs to the first child: 1 second followed by 3 gives 0.25.
    // When the total is no more than MATH_EPSILON the split is 0, and update() goes straight to
    // the second child after running the first to its end.
    _split = _duration > MATH_EPSILON ? _actions[0]->getDuration() / _duration : 0;
    ActionInterval::startWithTarget(target);
    // -1 means that no child has been started in this run.
    _last = -1;
}

void Sequence::stop()
{
    // Stops the child that is current. An earlier child was already stopped when update() moved
    // on.
    if (_last != -1 && _actions[_last])
        _actions[_last]->stop();
    ActionInterval::stop();
}

bool Sequence::isDone() const
{
    // An instant last action must have run before the sequence counts as done.
    if (_lastIsInstant)
        return _done && _actions[1]->isDone();
    return _done;
}

// Maps overall progress to one child. With a split of 0.25, t = 0.1 gives the first child 0.4, and
// t = 0.625 gives the second (0.625 - 0.25) / 0.75 = 0.5.
void Sequence::update(float t)
{
    int found;
    float newT;
    if (t < _split) {
        found = 0;
        newT = _split != 0 ? t / _split : 1;
    } else {
        found = 1;
        // A split of 1 means the second child takes no share of the time, and the division would
        // be by zero, so it goes straight to its end.
        newT = _split == 1 ? 1 : (t - _split) / (1 - _split);
    }

    if (found == 1) {
        if (_last == -1) {
            // The first action was skipped over within one step: run it to its end.
            _actions[0]->startWithTarget(_target);
            _actions[0]->update(1.0f);
            _actions[0]->stop();
        } else if (_last == 0) {
            // The last step may have left the first child short. With a split of 0.25, moving from
            // t = 0.2 to 0.3 leaves it at 0.8, so it is brought to 1 before the second starts.
            _actions[0]->update(1.0f);
            _actions[0]->stop();
        }
    } else if (found == 0 && _last == 1) {
        // Progress can move backwards when a wrapper feeds it in. The second child is then
        // returned to its beginning and stopped before the first is started again.
        _actions[1]->update(0);
        _actions[1]->stop();
    }

    // An instant child reports done after its run, and this keeps later updates from firing it
    // again.
    if (found == _last && _actions[found]->isDone())
        return;
    // Started only on a change of child, since starting captures the node's state anew.
    if (found != _last)
        _actions[found]->startWithTarget(_target);
    _actions[found]->update(newT);
    _last = found;
}

// ---- Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times)
{
    auto* repeat = new (std::nothrow) Repeat();
    return finish(repeat, repeat && repeat->initWithAction(action, times));
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned int times)
{
    if (!action)
        return false;
    // Four rounds of 0.5 seconds give 2 seconds in total.
    ActionInterval::initWithDuration(action->getDuration() * times);
    _times = times;
    setInnerAction(action);
    // Instant actions have no partial progress, so update() treats them apart.
    _actionInstant = dynamic_cast<ActionInstant*>(action) != nullptr;
    _total = 0;
    return true;
}

void Repeat::setInnerAction(FiniteTimeAction* action)
{
    if (_innerAction != action) {
        // Retain comes before release so the swap never drops a reference still needed.
        CC_SAFE_RETAIN(action);
        CC_SAFE_RELEASE(_innerAction);
        _innerAction = action;
    }
}

Repeat::~Repeat() { CC_SAFE_RELEASE(_innerAction); }

Repeat* Repeat::clone() const { return create(_innerAction->clone(), _times); }
Repeat* Repeat::reverse() const { return create(_innerAction->reverse(), _times); }

void Repeat::startWithTarget(Node* target)
{
    _total = 0;
    // The progress at which the first round ends: 0.5 / 2 = 0.25 for four rounds of 0.5 seconds.
    _nextDt = _innerAction->getDuration() / _duration;
    ActionInterval::startWithTarget(target);
    _innerAction->startWithTarget(target);
}

void Repeat::stop()
{
    _innerAction->stop();
    ActionInterval::stop();
}

void Repeat::update(float t)
{
    if (t >= _nextDt) {
        // The test on _total bounds the loop. With an inner action of zero length _nextDt stays 0,
        // so all rounds run in this one update.
        while (t >= _nextDt && _total < _times) {
            _innerAction->update(1.0f);
            _total++;
            // Stopping and restarting makes the next round capture the node's state as this round
            // left it, which lets a MoveBy continue from where it arrived.
            _innerAction->stop();
            _innerAction->startWithTarget(_target);
            // Computed from the round count instead of adding to the old mark, so rounding errors
            // don't pile up.
            _nextDt = _innerAction->getDuration() / _duration * static_cast<float>(_total + 1);
        }
        // Rounding can leave the last round one update short at t == 1.
        if (t >= 1.0f && _total < _times) {
            _innerAction->update(1.0f);
            _total++;
        }
        // Instant actions already fired in the loop. Another update() would fire them once more,
        // as they ignore the time passed.
        if (!_actionInstant) {
            // After the final round the loop has restarted the inner action, so it is stopped
            // here. Otherwise the started round receives its fraction.
            if (_total == _times)
                _innerAction->stop();
            else
                _innerAction->update(std::fmod(t * static_cast<float>(_times), 1.0f));
        }
    } else {
        // Still within the current round: t = 0.2 with four rounds gives the inner action 0.8.
        _innerAction->update(std::fmod(t * static_cast<float>(_times), 1.0f));
    }
}

// ---- RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action)
{
    auto* ret = new (std::nothrow) RepeatForever();
    return finish(ret, ret && ret->initWithAction(action));
}

// Sets no duration of its own, because timing comes from stepping the inner action.
bool RepeatForever::initWithAction(ActionInterval* action)
{
    if (!action)
        return false;
    setInnerAction(action);
    return true;
}

void RepeatForever::setInnerAction(ActionInterval* action)
{
    if (_innerAction != action) {
        CC_SAFE_RETAIN(action);
        CC_SAFE_RELEASE(_innerAction);
        _innerAction = action;
    }
}

RepeatForever::~RepeatForever() { CC_SAFE_RELEASE(_innerAction); }

RepeatForever* RepeatForever::clone() const { return create(_innerAction->clone()); }
RepeatForever* RepeatForever::reverse() const { return create(_innerAction->reverse()); }

void RepeatForever::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _innerAction->startWithTarget(target);
}

// Bypasses the base step(): the inner action receives the raw dt and keeps its own clock.
void RepeatForever::step(float dt)
{
    _innerAction->step(dt);
    // The duration test protects the fmod below from a zero divisor.
    if (_innerAction->isDone() && _innerAction->getDuration() > 0) {
        // Carry the overshoot into the next round so the loop keeps its pace.
        float diff = _innerAction->getElapsed() - _innerAction->getDuration();
        // After a long frame, whole missed rounds are dropped: an overshoot of 2.5 on a 1 second
        // action carries 0.5 forward.
        if (diff > _innerAction->getDuration())
            diff = std::fmod(diff, _innerAction->getDuration());
        _innerAction->startWithTarget(_target);
        // Uses up the first tick, which ignores its dt; without it the carried time in the next
        // call would be lost.
        _innerAction->step(0.0f);
        _innerAction->step(diff);
    }
}

// ---- Spawn

Spawn* Spawn::create(FiniteTimeAction* action1, ...)
{
    va_list params;
    va_start(params, action1);
    Spawn* ret = createWithVariableList(action1, params);
    va_end(params);
    return ret;
}

Spawn* Spawn::createWithVariableList(FiniteTimeAction* action1, va_list args)
{
    return create(collectActions(action1, args));
}

Spawn* Spawn::create(const Vector<FiniteTimeAction*>& arrayOfActions)
{
    auto* ret = new (std::nothrow) Spawn();
    return finish(ret, ret && ret->init(arrayOfActions));
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* action1, FiniteTimeAction* action2)
{
    auto* spawn = new (std::nothrow) Spawn();
    return finish(spawn, spawn && spawn->initWithTwoActions(action1, action2));
}

bool Spawn::init(const Vector<FiniteTimeAction*>& arrayOfActions)
{
    const ssize_t count = arrayOfActions.size();
    if (count == 0)
        return false;
    // A lone action is paired with an ExtraAction, because a spawn holds exactly two children.
    if (count == 1)
        return initWithTwoActions(arrayOfActions.at(0), ExtraAction::create());
    FiniteTimeAction* prev = arrayOfActions.at(0);
    // Nests from the left as Sequence does: a, b and c become ((a, b), c), and all of them still
    // run side by side.
    for (ssize_t i = 1; i < count - 1; ++i)
        prev = createWithTwoActions(prev, arrayOfActions.at(i));
    return initWithTwoActions(prev, arrayOfActions.at(count - 1));
}

// Gives both children the same length so that one progress value can drive them. For 1 and 3
// seconds, the first is wrapped in a sequence with a 2 second delay and the spawn lasts 3 seconds.
bool Spawn::initWithTwoActions(FiniteTimeAction* action1, FiniteTimeAction* action2)
{
    if (!action1 || !action2)
        return false;
    const float d1 = action1->getDuration();
    const float d2 = action2->getDuration();
    ActionInterval::initWithDuration(std::max(d1, d2));
    _one = action1;
    _two = action2;
    if (d1 > d2)
        _two = Sequence::createWithTwoActions(action2, DelayTime::create(d1 - d2));
    else if (d1 < d2)
        _one = Sequence::createWithTwoActions(action1, DelayTime::create(d2 - d1));
    // Retained after the padding step, so what is held may be the wrapping sequence, which in turn
    // retains the original action.
    _one->retain();
    _two->retain();
    return true;
}

Spawn::~Spawn()
{
    CC_SAFE_RELEASE(_one);
    CC_SAFE_RELEASE(_two);
}

Spawn* Spawn::clone() const { return createWithTwoActions(_one->clone(), _two->clone()); }
Spawn* Spawn::reverse() const { return createWithTwoActions(_one->reverse(), _two->reverse()); }

void Spawn::startWithTarget(Node* target)
{
    // Without a target neither the spawn nor its children are started.
    if (!target)
        return;
    ActionInterval::startWithTarget(target);
    _one->startWithTarget(target);
    _two->startWithTarget(target);
}

void Spawn::stop()
{
    if (_one)
        _one->stop();
    if (_two)
        _two->stop();
    ActionInterval::stop();
}

// Both children get the same progress, which is right only because their durations were made
// equal.
void Spawn::update(float time)
{
    if (_one)
        _one->update(time);
    if (_two)
        _two->update(time);
}

// ---- RotateTo / RotateBy

RotateTo* RotateTo::create(float duration, float dstAngleX, float dstAngleY)
{
    auto* ret = new (std::nothrow) RotateTo();
    return finish(ret, ret && ret->initWithDuration(duration, dstAngleX, dstAngleY));
}

RotateTo* RotateTo::create(float duration, float dstAngle) { return create(duration, dstAngle, dstAngle); }

bool RotateTo::initWithDuration(float duration, float dstAngleX, float dstAngleY)
{
    ActionInterval::initWithDuration(duration);
    // x and y are separate angles for the two skew axes; the one-angle create() passes the same
    // value for both.
    _dstAngle.set(dstAngleX, dstAngleY);
    return true;
}

RotateTo* RotateTo::clone() const { return create(_duration, _dstAngle.x, _dstAngle.y); }
// Only the end angle is known before the start, so there is nothing to turn back to, and null is
// returned.
RotateTo* RotateTo::reverse() const { return nullptr; }

// Brings the start angle within one turn and writes it back, because update() adds the difference
// to it.
void RotateTo::calculateAngles(float& startAngle, float& diffAngle, float dstAngle)
{
    // fmod keeps the sign of the angle: 370 becomes 10 and -370 becomes -10.
    startAngle = startAngle > 0 ? std::fmod(startAngle, 360.0f) : std::fmod(startAngle, -360.0f);
    diffAngle = dstAngle - startAngle;
    // The short way round.
    if (diffAngle > 180)
        diffAngle -= 360;
    // From 350 to 10 the raw difference is -340, which becomes 20, a short turn through 360.
    if (diffAngle < -180)
        diffAngle += 360;
}

// Reads the node directly, so the target must not be null.
void RotateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _startAngle.x = target->getRotationSkewX();
    _startAngle.y = target->getRotationSkewY();
    calculateAngles(_startAngle.x, _diffAngle.x, _dstAngle.x);
    calculateAngles(_startAngle.y, _diffAngle.y, _dstAngle.y);
}

void RotateTo::update(float time)
{
    if (!_target)
        return;
    const float x = _startAngle.x + _diffAngle.x * time;
    const float y = _startAngle.y + _diffAngle.y * time;
    // Equal angles are a plain rotation; different ones have to be set per axis.
    if (x == y) {
        _target->setRotation(x);
    } else {
        _target->setRotationSkewX(x);
        _target->setRotationSkewY(y);
    }
}

RotateBy* RotateBy::create(float duration, float deltaAngle) { return create(duration, deltaAngle, deltaAngle); }

RotateBy* RotateBy::create(float duration, float deltaAngleZ_X, float deltaAngleZ_Y)
{
    auto* ret = new (std::nothrow) RotateBy();
    return finish(ret, ret && ret->initWithDuration(duration, deltaAngleZ_X, deltaAngleZ_Y));
}

bool RotateBy::initWithDuration(float duration, float deltaAngleZ_X, float deltaAngleZ_Y)
{
    ActionInterval::initWithDuration(duration);
    _deltaAngle.set(deltaAngleZ_X, deltaAngleZ_Y);
    return true;
}

RotateBy* RotateBy::clone() const { return create(_duration, _deltaAngle.x, _deltaAngle.y); }
// A relative turn is undone by the negated angles, with no need to know where it began.
RotateBy* RotateBy::reverse() const { return create(_duration, -_deltaAngle.x, -_deltaAngle.y); }

void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Unlike RotateTo, the angle isn't wrapped, so a delta of 720 makes two full turns.
    _startAngle.set(target->getRotationSkewX(), target->getRotationSkewY());
}

void RotateBy::update(float time)
{
    if (!_target)
        return;
    const float x = _startAngle.x + _deltaAngle.x * time;
    const float y = _startAngle.y + _deltaAngle.y * time;
    if (x == y) {
        _target->setRotation(x);
    } else {
        _target->setRotationSkewX(x);
        _target->setRotationSkewY(y);
    }
}

// ---- MoveBy / MoveTo

MoveBy* MoveBy::create(float duration, const Vec2& deltaPosition)
{
    // A 2D move becomes a 3D one with no change in z.
    return create(duration, Vec3(deltaPosition.x, deltaPosition.y, 0));
}

MoveBy* MoveBy::create(float duration, const Vec3& deltaPosition)
{
    auto* ret = new (std::nothrow) MoveBy();
    return finish(ret, ret && ret->initWithDuration(duration, deltaPosition));
}

bool MoveBy::initWithDuration(float duration, const Vec2& deltaPosition)
{
    return initWithDuration(duration, Vec3(deltaPosition.x, deltaPosition.y, 0));
}

bool MoveBy::initWithDuration(float duration, const Vec3& deltaPosition)
{
    ActionInterval::initWithDuration(duration);
    _positionDelta = deltaPosition;
    // Records whether the move has any depth component.
    _is3D = deltaPosition.z != 0;
    return true;
}

MoveBy* MoveBy::clone() const { return create(_duration, _positionDelta); }
MoveBy* MoveBy::reverse() const { return create(_duration, -_positionDelta); }

void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Both start equal, so the first update finds no outside movement.
    _previousPosition = _startPosition = target->getPosition3D();
}

// Starting at x = 0 with a delta of 100, t = 0.5 sets 50. If other code then moves the node to 60,
// the next update at 0.6 shifts the start to 10 and sets 70. Two moves on one node add up in the
// same way.
void MoveBy::update(float t)
{
    if (!_target)
        return;
    // Movement applied by others since the last update is kept.
    const Vec3 currentPos = _target->getPosition3D();
    const Vec3 diff = currentPos - _previousPosition;
    _startPosition = _startPosition + diff;
    const Vec3 newPos = _startPosition + (_positionDelta * t);
    _target->setPosition3D(newPos);
    // Has to be the position just written; otherwise the action's own movement would count as
    // outside movement next time.
    _previousPosition = newPos;
}

MoveTo* MoveTo::create(float duration, const Vec2& position)
{
    // The missing z becomes 0, so a node at another depth is moved to z = 0 as well.
    return create(duration, Vec3(position.x, position.y, 0));
}

MoveTo* MoveTo::create(float duration, const Vec3& position)
{
    auto* ret = new (std::nothrow) MoveTo();
    return finish(ret, ret && ret->initWithDuration(duration, position));
}

bool MoveTo::initWithDuration(float duration, const Vec2& position)
{
    return initWithDuration(duration, Vec3(position.x, position.y, 0));
}

bool MoveTo::initWithDuration(float duration, const Vec3& position)
{
    ActionInterval::initWithDuration(duration);
    _endPosition = position;
    return true;
}

MoveTo* MoveTo::clone() const { return create(_duration, _endPosition); }
// The starting point isn't known before the action runs, so no reverse is offered.
MoveTo* MoveTo::reverse() const { return nullptr; }

void MoveTo::startWithTarget(Node* target)
{
    MoveBy::startWithTarget(target);
    // Once the start is known, the goal is turned into a delta and MoveBy::update does the rest.
    // It is computed anew on each start, so a repeated MoveTo still aims at the same point.
    _positionDelta = _endPosition - target->getPosition3D();
}

// ---- ScaleTo / ScaleBy

ScaleTo* ScaleTo::create(float duration, float s)
{
    auto* ret = new (std::nothrow) ScaleTo();
    return finish(ret, ret && ret->initWithDuration(duration, s));
}

ScaleTo* ScaleTo::create(float duration, float sx, float sy)
{
    auto* ret = new (std::nothrow) ScaleTo();
    return finish(ret, ret && ret->initWithDuration(duration, sx, sy));
}

ScaleTo* ScaleTo::create(float duration, float sx, float sy, float sz)
{
    auto* ret = new (std::nothrow) ScaleTo();
    return finish(ret, ret && ret->initWithDuration(duration, sx, sy, sz));
}

// A single factor applies to all three axes, but the two-factor version brings z to 1 and doesn't
// keep the node's own z scale.
bool ScaleTo::initWithDuration(float duration, float s) { return initWithDuration(duration, s, s, s); }
bool ScaleTo::initWithDuration(float duration, float sx, float sy) { return initWithDuration(duration, sx, sy, 1.0f); }

bool ScaleTo::initWithDuration(float duration, float sx, float sy, float sz)
{
    ActionInterval::initWithDuration(duration);
    _endScaleX = sx;
    _endScaleY = sy;
    _endScaleZ = sz;
    return true;
}

ScaleTo* ScaleTo::clone() const { return create(_duration, _endScaleX, _endScaleY, _endScaleZ); }
ScaleTo* ScaleTo::reverse() const { return nullptr; }

// The stored end values are absolute scales, so the change depends on the node's scale at this
// moment.
void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _startScaleX = target->getScaleX();
    _startScaleY = target->getScaleY();
    _startScaleZ = target->getScaleZ();
    _deltaX = _endScaleX - _startScaleX;
    _deltaY = _endScaleY - _startScaleY;
    _deltaZ = _endScaleZ - _startScaleZ;
}

void ScaleTo::update(float time)
{
    if (!_target)
        return;
    _target->setScaleX(_startScaleX + _deltaX * time);
    _target->setScaleY(_startScaleY + _deltaY * time);
    _target->setScaleZ(_startScaleZ + _deltaZ * time);
}

ScaleBy* ScaleBy::create(float duration, float s)
{
    auto* ret = new (std::nothrow) ScaleBy();
    return finish(ret, ret && ret->initWithDuration(duration, s));
}

ScaleBy* ScaleBy::create(float duration, float sx, float sy)
{
    auto* ret = new (std::nothrow) ScaleBy();
    // For a relative scale a z factor of 1 means no change.
    return finish(ret, ret && ret->initWithDuration(duration, sx, sy, 1.0f));
}

ScaleBy* ScaleBy::create(float duration, float sx, float sy, float sz)
{
    auto* ret = new (std::nothrow) ScaleBy();
    return finish(ret, ret && ret->initWithDuration(duration, sx, sy, sz));
}

ScaleBy* ScaleBy::clone() const { return create(_duration, _endScaleX, _endScaleY, _endScaleZ); }
// Factor 2 is undone by 0.5. The factors need to be nonzero for the inverse to be finite.
ScaleBy* ScaleBy::reverse() const { return create(_duration, 1 / _endScaleX, 1 / _endScaleY, 1 / _endScaleZ); }

// Reads the inherited end values as factors and replaces the deltas the base just computed. A
// start of 2 with factor 3 gives a delta of 4 and ends at 6.
void ScaleBy::startWithTarget(Node* target)
{
    ScaleTo::startWithTarget(target);
    _deltaX = _startScaleX * _endScaleX - _startScaleX;
    _deltaY = _startScaleY * _endScaleY - _startScaleY;
    _deltaZ = _startScaleZ * _endScaleZ - _startScaleZ;
}

// ---- Blink

Blink* Blink::create(float duration, int blinks)
{
    auto* ret = new (std::nothrow) Blink();
    return finish(ret, ret && ret->initWithDuration(duration, blinks));
}

bool Blink::initWithDuration(float duration, int blinks)
{
    // At least one blink is required, because update() divides by the count.
    if (blinks <= 0)
        return false;
    ActionInterval::initWithDuration(duration);
    _times = blinks;
    return true;
}

Blink* Blink::clone() const { return create(_duration, _times); }
Blink* Blink::reverse() const { return create(_duration, _times); }

void Blink::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Remembered so that stop() can give the node back its visibility, whichever phase the
    // blinking ended in.
    _originalState = target->isVisible();
}

void Blink::stop()
{
    if (_target)
        _target->setVisible(_originalState);
    ActionInterval::stop();
}

void Blink::update(float time)
{
    // Once the action is done, late updates no longer change the node.
    if (_target && !isDone()) {
        // Each blink is hidden for its first half and visible for the second. With two blinks the
        // slice is 0.5, so progress 0.1 hides the node and 0.3 shows it.
        const float slice = 1.0f / _times;
        const float m = std::fmod(time, slice);
        _target->setVisible(m > slice / 2);
    }
}

// ---- FadeTo / FadeIn / FadeOut

FadeTo* FadeTo::create(float duration, GLubyte opacity)
{
    auto* ret = new (std::nothrow) FadeTo();
    return finish(ret, ret && ret->initWithDuration(duration, opacity));
}

bool FadeTo::initWithDuration(float duration, GLubyte opacity)
{
    ActionInterval::initWithDuration(duration);
    _toOpacity = opacity;
    return true;
}

FadeTo* FadeTo::clone() const { return create(_duration, _toOpacity); }
FadeTo* FadeTo::reverse() const { return nullptr; }

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target)
        _fromOpacity = target->getOpacity();
}

void FadeTo::update(float time)
{
    // The bytes are promoted to int before subtracting, so fading down works too. The cast drops
    // the fraction: 0 to 255 at half time gives 127.
    if (_target)
        _target->setOpacity(static_cast<GLubyte>(_fromOpacity + (_toOpacity - _fromOpacity) * time));
}

FadeIn* FadeIn::create(float d)
{
    auto* ret = new (std::nothrow) FadeIn();
    return finish(ret, ret && ret->initWithDuration(d, 255));
}

FadeIn* FadeIn::clone() const { return create(_duration); }

// The new fade keeps a link to this one so it can return to the opacity this one started from. The
// const_cast is needed to pass this from a const method.
FadeTo* FadeIn::reverse() const
{
    auto* action = FadeOut::create(_duration);
    action->setReverseAction(const_cast<FadeIn*>(this));
    return action;
}

void FadeIn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // Reads the opacity the original fade recorded at its start, so the original has to have
    // started first. If it began at 40 and faded in, its reverse ends at 40 and not at 0.
    if (_reverseAction)
        _toOpacity = _reverseAction->_fromOpacity;
    if (target)
        _fromOpacity = target->getOpacity();
}

FadeOut* FadeOut::create(float d)
{
    auto* ret = new (std::nothrow) FadeOut();
    return finish(ret, ret && ret->initWithDuration(d, 0));
}

FadeOut* FadeOut::clone() const { return create(_duration); }

FadeTo* FadeOut::reverse() const
{
    auto* action = FadeIn::create(_duration);
    action->setReverseAction(const_cast<FadeOut*>(this));
    return action;
}

void FadeOut::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // The end value is settled at each start: the linked action's first opacity if there is one,
    // otherwise fully transparent.
    if (_reverseAction)
        _toOpacity = _reverseAction->_fromOpacity;
    else
        _toOpacity = 0;
    if (target)
        _fromOpacity = target->getOpacity();
}

// ---- TintTo / TintBy

TintTo* TintTo::create(float duration, GLubyte red, GLubyte green, GLubyte blue)
{
    auto* ret = new (std::nothrow) TintTo();
    return finish(ret, ret && ret->initWithDuration(duration, red, green, blue));
}

TintTo* TintTo::create(float duration, const Color3B& color) { return create(duration, color.r, color.g, color.b); }

bool TintTo::initWithDuration(float duration, GLubyte red, GLubyte green, GLubyte blue)
{
    ActionInterval::initWithDuration(duration);
    // The target colour is absolute, which is why TintTo has no reverse.
    _to = Color3B(red, green, blue);
    return true;
}

TintTo* TintTo::clone() const { return create(_duration, _to); }
TintTo* TintTo::reverse() const { return nullptr; }

void TintTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (_target)
        _from = _target->getColor();
}

void TintTo::update(float time)
{
    // Each channel moves separately and loses its fraction in the cast.
    if (_target)
        _target->setColor(Color3B(static_cast<GLubyte>(_from.r + (_to.r - _from.r) * time),
                                  static_cast<GLubyte>(_from.g + (_to.g - _from.g) * time),
                                  static_cast<GLubyte>(_from.b + (_to.b - _from.b) * time)));
}

TintBy* TintBy::create(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue)
{
    auto* ret = new (std::nothrow) TintBy();
    return finish(ret, ret && ret->initWithDuration(duration, deltaRed, deltaGreen, deltaBlue));
}

bool TintBy::initWithDuration(float duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue)
{
    ActionInterval::initWithDuration(duration);
    // Signed changes, so a tint can darken as well as brighten a channel.
    _deltaR = deltaRed;
    _deltaG = deltaGreen;
    _deltaB = deltaBlue;
    return true;
}

TintBy* TintBy::clone() const { return create(_duration, _deltaR, _deltaG, _deltaB); }

TintBy* TintBy::reverse() const
{
    // Negation promotes a GLshort to int, hence the casts back.
    return create(_duration, static_cast<GLshort>(-_deltaR), static_cast<GLshort>(-_deltaG),
                  static_cast<GLshort>(-_deltaB));
}

void TintBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    if (target) {
        // The channels are copied into fields because update() must count from the first colour,
        // not from the one it last set.
        const Color3B& color = target->getColor();
        _fromR = color.r;
        _fromG = color.g;
        _fromB = color.b;
    }
}

void TintBy::update(float time)
{
    // Always worked out from the start, so rounding doesn't build up: 100 with a change of -50
    // gives 75 at half time.
    if (_target)
        _target->setColor(Color3B(static_cast<GLubyte>(_fromR + _deltaR * time),
                                  static_cast<GLubyte>(_fromG + _deltaG * time),
                                  static_cast<GLubyte>(_fromB + _deltaB * time)));
}

// ---- DelayTime

DelayTime* DelayTime::create(float d)
{
    auto* ret = new (std::nothrow) DelayTime();
    return finish(ret, ret && ret->initWithDuration(d));
}

// Nothing is done to the node; the delay comes from the duration alone, which makes it usable as
// padding in Spawn.
void DelayTime::update(float) { }
DelayTime* DelayTime::reverse() const { return create(_duration); }
DelayTime* DelayTime::clone() const { return create(_duration); }

// ---- TargetedAction

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action)
{
    auto* ret = new (std::nothrow) TargetedAction();
    return finish(ret, ret && ret->initWithTarget(target, action));
}

bool TargetedAction::initWithTarget(Node* target, FiniteTimeAction* action)
{
    if (!target || !action)
        return false;
    // Takes over the inner action's duration, so progress can be forwarded unscaled.
    ActionInterval::initWithDuration(action->getDuration());
    // The node is retained as well, since it may be a different one from the node running this
    // action and could otherwise be freed first.
    CC_SAFE_RETAIN(target);
    _forcedTarget = target;
    CC_SAFE_RETAIN(action);
    _action = action;
    return true;
}

TargetedAction::~TargetedAction()
{
    CC_SAFE_RELEASE(_forcedTarget);
    CC_SAFE_RELEASE(_action);
}

void TargetedAction::setForcedTarget(Node* forcedTarget)
{
    if (_forcedTarget != forcedTarget) {
        CC_SAFE_RETAIN(forcedTarget);
        CC_SAFE_RELEASE(_forcedTarget);
        _forcedTarget = forcedTarget;
    }
}

// The copy acts on the same node but owns its own copy of the action.
TargetedAction* TargetedAction::clone() const { return create(_forcedTarget, _action->clone()); }
TargetedAction* TargetedAction::reverse() const { return create(_forcedTarget, _action->reverse()); }

void TargetedAction::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // The wrapper is started with the node that runs it, while the inner action gets the fixed
    // node.
    _action->startWithTarget(_forcedTarget);
}

void TargetedAction::stop() { _action->stop(); }
void TargetedAction::update(float time) { _action->update(time); }

// ---- ActionFloat

ActionFloat* ActionFloat::create(float duration, float from, float to, ActionFloatCallback callback)
{
    auto* ret = new (std::nothrow) ActionFloat();
    // The callback arrives by value and is moved along into the field, avoiding further copies.
    return finish(ret, ret && ret->initWithDuration(duration, from, to, std::move(callback)));
}

bool ActionFloat::initWithDuration(float duration, float from, float to, ActionFloatCallback callback)
{
    ActionInterval::initWithDuration(duration);
    _from = from;
    _to = to;
    _callback = std::move(callback);
    return true;
}

ActionFloat* ActionFloat::clone() const { return create(_duration, _from, _to, _callback); }
// Swapping the two ends runs the values backwards through the same callback.
ActionFloat* ActionFloat::reverse() const { return create(_duration, _to, _from, _callback); }

void ActionFloat::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _delta = _to - _from;
}

// The parameter is progress, not frame time. From 10 to 20 at 0.25 the value is 20 - 10 * 0.75 =
// 12.5.
void ActionFloat::update(float delta)
{
    // Written from the end value so delta 1 gives `to` exactly.
    const float value = _to - _delta * (1 - delta);
    if (_callback)
        _callback(value);
}

} // namespace cocos2d
