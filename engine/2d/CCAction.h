/*
 * Declares the base of actions that run on a node, the variant with a duration, and Speed, which
 * scales the time of another action. An action is bound with startWithTarget, advanced by step
 * until isDone returns true, and let go of its node by stop.
 */
#pragma once
#include <string>

#include "base/CCRef.h"
#include "math/CCGeometry.h"

namespace cocos2d {

class Node;

class Action : public Ref, public Clonable {
public:
    static const int INVALID_TAG = -1;

    virtual std::string description() const;
    Action* clone() const override = 0;
    virtual Action* reverse() const = 0;
    // True by default, so a subclass that runs over several steps has to override it.
    virtual bool isDone() const { return true; }
    // Binds the action to its target and records start values; never runs a step.
    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual void step(float dt);
    // time runs from 0 to 1 over the action's duration.
    virtual void update(float time);

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    void setOriginalTarget(Node* originalTarget) { _originalTarget = originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    unsigned int getFlags() const { return _flags; }
    void setFlags(unsigned int flags) { _flags = flags; }

protected:
    Action() = default;
    ~Action() override = default;

    // Both are plain pointers that hold no reference on the node. The base stop() clears only
    // _target, so _originalTarget still tells where the action ran.
    Node* _originalTarget = nullptr;
    Node* _target = nullptr;
    int _tag = INVALID_TAG;
    unsigned int _flags = 0;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }

    FiniteTimeAction* reverse() const override = 0;
    FiniteTimeAction* clone() const override = 0;

protected:
    FiniteTimeAction() = default;
    ~FiniteTimeAction() override = default;

    float _duration = 0.0f;
};

class ActionInterval;

// Runs an inner action faster or slower.
class Speed : public Action {
public:
    static Speed* create(ActionInterval* action, float speed);

    float getSpeed() const { return _speed; }
    // Can change while the action runs: step() multiplies by the current value, so the new speed
    // counts from the next step, and 0 passes no time on.
    void setSpeed(float speed) { _speed = speed; }
    void setInnerAction(ActionInterval* action);
    ActionInterval* getInnerAction() const { return _innerAction; }

    Speed* clone() const override;
    Speed* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;

    Speed() = default;
    ~Speed() override;
    // Meant for a fresh object: it stores and retains the action without releasing an earlier one,
    // and returns false on null.
    bool initWithAction(ActionInterval* action, float speed);

protected:
    float _speed = 0.0f;
    ActionInterval* _innerAction = nullptr;
};

} // namespace cocos2d
