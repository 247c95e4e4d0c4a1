/*
 * Declares actions that play another interval action along a different time curve. ActionEase owns
 * the wrapped action and forwards start, stop and progress to it; two subclasses store the rate or
 * period that some curves need. The concrete classes come from three declaration macros, one for
 * each parameter shape, and are undefined again at the end. Each wrapper is used like any other
 * interval action: create it around an action, then run the wrapper instead of the inner action.
 */
#pragma once
#include "2d/CCActionInterval.h"

namespace cocos2d {

// Wraps an interval action and reshapes its time curve.
class ActionEase : public ActionInterval {
public:
    // Returns the held pointer without adding a reference, so a caller who keeps it longer than
    // the wrapper must retain it.
    virtual ActionInterval* getInnerAction() { return _inner; }

    // Pure again with a narrower return type: ActionEase stays abstract, and callers holding one
    // get an ActionEase back without a cast.
    ActionEase* clone() const override = 0;
    ActionEase* reverse() const override = 0;
    // These three forward to the wrapped action; the generated classes replace update() to apply
    // their curve first.
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;

    ActionEase() = default;
    ~ActionEase() override;
    // Returns false for a null action. It may be called again, in which case the previously held
    // action is released.
    bool initWithAction(ActionInterval* action);

protected:
    // Retained by initWithAction and released in the destructor. It is null until initialisation
    // succeeds.
    ActionInterval* _inner = nullptr;
};

// Base for curves shaped by a rate. It leaves clone() and reverse() undefined, so it can't be
// instantiated itself.
class EaseRateAction : public ActionEase {
public:
    // The rate is read on each update, so a change during a run bends the curve from the next
    // update on.
    void setRate(float rate) { _rate = rate; }
    float getRate() const { return _rate; }

    EaseRateAction() = default;
    // Hides the one-argument version in ActionEase, so a rate has to be given when initialising
    // through this type.
    bool initWithAction(ActionInterval* action, float rate);

protected:
    // The default holds just until initWithAction stores the caller's rate.
    float _rate = 2.0f;
};

// Base for the elastic curves, which take a period as their second argument. Like EaseRateAction
// it stays abstract.
class EaseElastic : public ActionEase {
public:
    float getPeriod() const { return _period; }
    // Takes effect at the next update, as the period is passed to the curve each time.
    void setPeriod(float fPeriod) { _period = fPeriod; }

    EaseElastic() = default;
    // The default period matches the one in create() and in the field, so leaving it out gives the
    // same curve by either route.
    bool initWithAction(ActionInterval* action, float period = 0.3f);

protected:
    float _period = 0.3f;
};

// Declares a class with no curve parameter. The closing semicolon is part of the macro, so the
// uses below carry none.
#define QARN_EASE_DECL(CLASSNAME)                                                                                      \
    class CLASSNAME : public ActionEase {                                                                              \
    public:                                                                                                            \
        static CLASSNAME* create(ActionInterval* action);                                                              \
        CLASSNAME* clone() const override;                                                                             \
        void update(float time) override;                                                                              \
        ActionEase* reverse() const override;                                                                          \
        CLASSNAME() = default;                                                                                         \
    };

// Declares a class that needs a rate. reverse() returns EaseRateAction, so the rate stays
// reachable on the result.
#define QARN_EASE_RATE_DECL(CLASSNAME)                                                                                 \
    class CLASSNAME : public EaseRateAction {                                                                          \
    public:                                                                                                            \
        static CLASSNAME* create(ActionInterval* action, float rate);                                                  \
        CLASSNAME* clone() const override;                                                                             \
        void update(float time) override;                                                                              \
        EaseRateAction* reverse() const override;                                                                      \
        CLASSNAME() = default;                                                                                         \
    };

// Declares a class with an optional period. The default argument stands here and not in the
// definition, since C++ allows it to be given once.
#define QARN_EASE_ELASTIC_DECL(CLASSNAME)                                                                              \
    class CLASSNAME : public EaseElastic {                                                                             \
    public:                                                                                                            \
        static CLASSNAME* create(ActionInterval* action, float period = 0.3f);                                         \
        CLASSNAME* clone() const override;                                                                             \
        void update(float time) override;                                                                              \
        EaseElastic* reverse() const override;                                                                         \
        CLASSNAME() = default;                                                                                         \
    };

// Each entry needs a matching implementation line in the source file with the same parameter
// shape; otherwise its virtual functions have no definition and linking fails.
QARN_EASE_RATE_DECL(EaseIn)
QARN_EASE_RATE_DECL(EaseOut)
QARN_EASE_RATE_DECL(EaseInOut)
QARN_EASE_DECL(EaseExponentialIn)
QARN_EASE_DECL(EaseExponentialOut)
QARN_EASE_DECL(EaseExponentialInOut)
QARN_EASE_DECL(EaseSineIn)
QARN_EASE_DECL(EaseSineOut)
QARN_EASE_DECL(EaseSineInOut)
QARN_EASE_ELASTIC_DECL(EaseElasticIn)
QARN_EASE_ELASTIC_DECL(EaseElasticOut)
QARN_EASE_ELASTIC_DECL(EaseElasticInOut)
QARN_EASE_DECL(EaseBounceIn)
QARN_EASE_DECL(EaseBounceOut)
QARN_EASE_DECL(EaseBounceInOut)
QARN_EASE_DECL(EaseBackIn)
QARN_EASE_DECL(EaseBackOut)
QARN_EASE_DECL(EaseBackInOut)
QARN_EASE_DECL(EaseQuadraticActionIn)
QARN_EASE_DECL(EaseQuadraticActionOut)
QARN_EASE_DECL(EaseQuadraticActionInOut)
QARN_EASE_DECL(EaseQuarticActionIn)
QARN_EASE_DECL(EaseQuarticActionOut)
QARN_EASE_DECL(EaseQuarticActionInOut)
QARN_EASE_DECL(EaseQuinticActionIn)
QARN_EASE_DECL(EaseQuinticActionOut)
QARN_EASE_DECL(EaseQuinticActionInOut)
QARN_EASE_DECL(EaseCircleActionIn)
QARN_EASE_DECL(EaseCircleActionOut)
QARN_EASE_DECL(EaseCircleActionInOut)
QARN_EASE_DECL(EaseCubicActionIn)
QARN_EASE_DECL(EaseCubicActionOut)
QARN_EASE_DECL(EaseCubicActionInOut)

#undef QARN_EASE_DECL
#undef QARN_EASE_RATE_DECL
#undef QARN_EASE_ELASTIC_DECL

} // namespace cocos2d
