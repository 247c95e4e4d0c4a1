/*
 * Declares the actions that take effect at once instead of over time: visibility, removal,
 * placement and callbacks. They share ActionInstant, whose done flag is cleared on start and set
 * by update(). Subclasses put their effect in update() and call the base version there, which lets
 * both the step-driven and the composite-driven path finish them.
 */
#pragma once
#include <functional>

#include "2d/CCAction.h"

namespace cocos2d {

// Runs once, in the step after it starts (never inside runAction).
class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override = 0;
    // Depends on the flag and not on elapsed time. Sequence reads this to avoid running an instant
    // child twice.
    bool isDone() const override { return _done; }
    void step(float dt) override;
    void update(float time) override;
    void startWithTarget(Node* target) override;

protected:
    // Set by update() and cleared by startWithTarget(); a subclass that skips the base update()
    // would never finish.
    bool _done = false;
};

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float time) override;
    // Returns the common base because the opposite of Show is a Hide, a sibling type.
    ActionInstant* reverse() const override;
    Show* clone() const override;
    Show() = default;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float time) override;
    ActionInstant* reverse() const override;
    Hide* clone() const override;
    Hide() = default;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    void update(float time) override;
    ToggleVisibility* reverse() const override;
    ToggleVisibility* clone() const override;
    ToggleVisibility() = default;
};

class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool isNeedCleanUp = true);
    void update(float time) override;
    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override;
    RemoveSelf() = default;
    bool init(bool isNeedCleanUp);

protected:
    // Handed to the node on removal and carried over to copies and reverses.
    bool _isNeedCleanUp = true;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& pos);
    void update(float time) override;
    Place* reverse() const override;
    Place* clone() const override;
    Place() = default;
    bool initWithPosition(const Vec2& pos);

private:
    Vec2 _position;
};

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& func);

    // The point to override for another kind of callback; update() calls it after marking the
    // action done.
    virtual void execute();
    void update(float time) override;
    CallFunc* reverse() const override;
    CallFunc* clone() const override;

    CallFunc() = default;
    ~CallFunc() override = default;
    bool initWithFunction(const std::function<void()>& func);

protected:
    std::function<void()> _function;
};

// A callback that receives the node. It uses _functionN and leaves the inherited _function unused
// when it runs.
class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(const std::function<void(Node*)>& func);

    void execute() override;
    CallFuncN* clone() const override;

    CallFuncN() = default;
    // Overloads by callback signature and hides the base version, so the parameterless form isn't
    // found through this type.
    bool initWithFunction(const std::function<void(Node*)>& func);

protected:
    std::function<void(Node*)> _functionN;
};

} // namespace cocos2d
