/*
 * Gives every ease class its behaviour: progress handed to update() is bent by a curve and passed
 * to the wrapped action's own update(). ActionEase holds the inner action, takes over its duration
 * and forwards start and stop. EaseRateAction and EaseElastic add one number for the curve. Three
 * macros then generate create(), clone(), update() and reverse() for each concrete class, so a
 * class differs from its siblings just by its curve and by the class its reverse uses.
 * Initialisation has to succeed before update(), which uses the inner action without a check.
 */
#include "2d/CCActionEase.h"

#include "2d/CCTweenFunction.h"

namespace cocos2d {

ActionEase::~ActionEase() { CC_SAFE_RELEASE(_inner); }

// Takes a reference on the wrapped action and copies its duration, so both span the same time. A
// null action returns false and leaves the current state as it was.
bool ActionEase::initWithAction(ActionInterval* action)
{
    if (!action)
        return false;
    ActionInterval::initWithDuration(action->getDuration());
    // Retaining the new action before releasing the old one keeps it alive when both are the same
    // object.
    action->retain();
    CC_SAFE_RELEASE(_inner);
    _inner = action;
    return true;
}

// Without a target or an inner action nothing is started, not even the base class. The inner
// action is started here but not stepped: its progress comes from update().
void ActionEase::startWithTarget(Node* target)
{
    if (target && _inner) {
        ActionInterval::startWithTarget(target);
        _inner->startWithTarget(_target);
    }
}

// The inner action stops first, so it can clean up on the node before the wrapper itself stops.
void ActionEase::stop()
{
    if (_inner)
        _inner->stop();
    ActionInterval::stop();
}

// The plain pass-through, with no curve; the generated classes override it.
void ActionEase::update(float time) { _inner->update(time); }

bool EaseRateAction::initWithAction(ActionInterval* action, float rate)
{
    // A refused action leaves _rate untouched.
    if (!ActionEase::initWithAction(action))
        return false;
    _rate = rate;
    return true;
}

bool EaseElastic::initWithAction(ActionInterval* action, float period)
{
    if (!ActionEase::initWithAction(action))
        return false;
    _period = period;
    return true;
}

namespace {
// Shared body of the generated create() functions. The extra arguments are whatever T's
// initWithAction takes after the action: none, a rate or a period.
template <class T, class... Args>
T* make(ActionInterval* action, Args... args)
{
    auto* ease = new (std::nothrow) T();
    // The check on ease matters because new (std::nothrow) returns null when memory runs out.
    return cocos2d::detail::finishCreate(ease, ease && ease->initWithAction(action, args...));
}
} // namespace

// Generates a class whose curve takes time alone. clone() copies the inner action too, so the
// copies can run independently. reverse() wraps the reversed inner action in REVERSE; if the inner
// reverse() yields null, initWithAction rejects it.
#define QARN_EASE_IMPL(CLASSNAME, CURVE, REVERSE)                                                                      \
    CLASSNAME* CLASSNAME::create(ActionInterval* action) { return make<CLASSNAME>(action); }                           \
    CLASSNAME* CLASSNAME::clone() const { return _inner ? create(_inner->clone()) : nullptr; }                         \
    void CLASSNAME::update(float time) { _inner->update(CURVE(time)); }                                                \
    ActionEase* CLASSNAME::reverse() const { return _inner ? REVERSE::create(_inner->reverse()) : nullptr; }

#define QARN_EASE_RATE_IMPL(CLASSNAME, CURVE, REVERSE)                                                                 \
    CLASSNAME* CLASSNAME::create(ActionInterval* action, float rate) { return make<CLASSNAME>(action, rate); }         \
    CLASSNAME* CLASSNAME::clone() const { return _inner ? create(_inner->clone(), _rate) : nullptr; }                  \
    void CLASSNAME::update(float time) { _inner->update(CURVE(time, _rate)); }                                         \
    EaseRateAction* CLASSNAME::reverse() const                                                                         \
    {                                                                                                                  \
        return _inner ? REVERSE::create(_inner->reverse(), 1 / _rate) : nullptr;                                       \
    }

// As above, with _period as the second curve argument; the reverse keeps the same period.
#define QARN_EASE_ELASTIC_IMPL(CLASSNAME, CURVE, REVERSE)                                                              \
    CLASSNAME* CLASSNAME::create(ActionInterval* action, float period) { return make<CLASSNAME>(action, period); }     \
    CLASSNAME* CLASSNAME::clone() const { return _inner ? create(_inner->clone(), _period) : nullptr; }                \
    void CLASSNAME::update(float time) { _inner->update(CURVE(time, _period)); }                                       \
    EaseElastic* CLASSNAME::reverse() const { return _inner ? REVERSE::create(_inner->reverse(), _period) : nullptr; }

// Each line names the class, its curve and the class that reverse() builds. EaseSineIn reverses to
// EaseSineOut, while EaseIn names itself because its rate is inverted instead.
QARN_EASE_RATE_IMPL(EaseIn, tweenfunc::easeIn, EaseIn)
QARN_EASE_RATE_IMPL(EaseOut, tweenfunc::easeOut, EaseOut)
QARN_EASE_RATE_IMPL(EaseInOut, tweenfunc::easeInOut, EaseInOut)
QARN_EASE_IMPL(EaseExponentialIn, tweenfunc::expoEaseIn, EaseExponentialOut)
QARN_EASE_IMPL(EaseExponentialOut, tweenfunc::expoEaseOut, EaseExponentialIn)
QARN_EASE_IMPL(EaseExponentialInOut, tweenfunc::expoEaseInOut, EaseExponentialInOut)
QARN_EASE_IMPL(EaseSineIn, tweenfunc::sineEaseIn, EaseSineOut)
QARN_EASE_IMPL(EaseSineOut, tweenfunc::sineEaseOut, EaseSineIn)
QARN_EASE_IMPL(EaseSineInOut, tweenfunc::sineEaseInOut, EaseSineInOut)
QARN_EASE_ELASTIC_IMPL(EaseElasticIn, tweenfunc::elasticEaseIn, EaseElasticOut)
QARN_EASE_ELASTIC_IMPL(EaseElasticOut, tweenfunc::elasticEaseOut, EaseElasticIn)
QARN_EASE_ELASTIC_IMPL(EaseElasticInOut, tweenfunc::elasticEaseInOut, EaseElasticInOut)
QARN_EASE_IMPL(EaseBounceIn, tweenfunc::bounceEaseIn, EaseBounceOut)
QARN_EASE_IMPL(EaseBounceOut, tweenfunc::bounceEaseOut, EaseBounceIn)
QARN_EASE_IMPL(EaseBounceInOut, tweenfunc::bounceEaseInOut, EaseBounceInOut)
QARN_EASE_IMPL(EaseBackIn, tweenfunc::backEaseIn, EaseBackOut)
QARN_EASE_IMPL(EaseBackOut, tweenfunc::backEaseOut, EaseBackIn)
QARN_EASE_IMPL(EaseBackInOut, tweenfunc::backEaseInOut, EaseBackInOut)
QARN_EASE_IMPL(EaseQuadraticActionIn, tweenfunc::quadEaseIn, EaseQuadraticActionIn)
QARN_EASE_IMPL(EaseQuadraticActionOut, tweenfunc::quadEaseOut, EaseQuadraticActionOut)
QARN_EASE_IMPL(EaseQuadraticActionInOut, tweenfunc::quadEaseInOut, EaseQuadraticActionInOut)
QARN_EASE_IMPL(EaseQuarticActionIn, tweenfunc::quartEaseIn, EaseQuarticActionIn)
QARN_EASE_IMPL(EaseQuarticActionOut, tweenfunc::quartEaseOut, EaseQuarticActionOut)
QARN_EASE_IMPL(EaseQuarticActionInOut, tweenfunc::quartEaseInOut, EaseQuarticActionInOut)
QARN_EASE_IMPL(EaseQuinticActionIn, tweenfunc::quintEaseIn, EaseQuinticActionIn)
QARN_EASE_IMPL(EaseQuinticActionOut, tweenfunc::quintEaseOut, EaseQuinticActionOut)
QARN_EASE_IMPL(EaseQuinticActionInOut, tweenfunc::quintEaseInOut, EaseQuinticActionInOut)
QARN_EASE_IMPL(EaseCircleActionIn, tweenfunc::circEaseIn, EaseCircleActionIn)
QARN_EASE_IMPL(EaseCircleActionOut, tweenfunc::circEaseOut, EaseCircleActionOut)
QARN_EASE_IMPL(EaseCircleActionInOut, tweenfunc::circEaseInOut, EaseCircleActionInOut)
QARN_EASE_IMPL(EaseCubicActionIn, tweenfunc::cubicEaseIn, EaseCubicActionIn)
QARN_EASE_IMPL(EaseCubicActionOut, tweenfunc::cubicEaseOut, EaseCubicActionOut)
QARN_EASE_IMPL(EaseCubicActionInOut, tweenfunc::cubicEaseInOut, EaseCubicActionInOut)

} // namespace cocos2d

#undef QARN_EASE_IMPL
#undef QARN_EASE_RATE_IMPL
#undef QARN_EASE_ELASTIC_IMPL
