/*
 * Builds the floating numbers from action sequences whose lengths come from the timing records.
 * The queue only does arithmetic on start times and touches no node; its caller applies the cue. A
 * number's children get fixed names when it is animated, and retiring it finds them again by those
 * names. A critical burst uses both steps, retiring the current number just before the next one is
 * shown.
 */
#include "battle/BattleFeedback.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "2d/CCActionEase.h"
#include "2d/CCActionInstant.h"
#include "2d/CCActionInterval.h"
#include "2d/CCNode.h"

namespace qarn::battle::feedback {

namespace {

constexpr const char* kMainName = "hp-number-main";
constexpr const char* kEchoName = "hp-number-echo";
constexpr const char* kOutgoingName = "hp-number-outgoing";
constexpr const char* kBurstCurrentName = "current";
// Below this a delay is no delay: the step runs at once.
constexpr float kImmediateSeconds = 0.001f;

} // namespace

// Healing shortens only the hold and the fade: its number lives 0.16 + 0.12 + 0.12 + 0.1 = 0.5 s,
// a damage number 0.16 + 0.12 + 0.78 + 0.2 = 1.26 s.
HpNumberTiming hpNumberTiming(bool healing)
{
    HpNumberTiming timing;
    if (healing) {
        timing.holdSeconds = 0.12f;
        timing.fadeOutSeconds = 0.1f;
    }
    return timing;
}

// A number with a successor lives 0.06 + 0.04 + 0.03 + 0.04 = 0.17 s, longer than the 0.1 s burst
// step, so it is still on screen when the next one pushes it out. The last lives 0.91 s.
HpNumberTiming criticalHpNumberTiming(bool moreToCome)
{
    HpNumberTiming timing = hpNumberTiming(false);
    timing.startScale = 0.72f;
    timing.popScale = 1.3f;
    timing.popInSeconds = 0.06f;
    timing.settleSeconds = 0.04f;
    timing.fadeInSeconds = 0.035f;
    timing.echoSeconds = 0.14f;
    timing.retireSeconds = 0.08f;
    timing.retireRise = 42.0f;
    timing.holdSeconds = moreToCome ? 0.03f : 0.65f;
    timing.fadeOutSeconds = moreToCome ? 0.04f : 0.16f;
    return timing;
}

// A ready time already in the past gives 0, not a negative delay.
double HpNumberQueue::pendingDelay(bool opponent, double now) const
{
    return std::max(0.0, readyAt[opponent ? 1 : 0] - now);
}

HpNumberCue HpNumberQueue::schedule(bool opponent, int64_t delta, double now, float timeScale)
{
    if (delta == 0)
        return {};
    const bool healing = delta > 0;
    double& ready = readyAt[opponent ? 1 : 0];
    const double start = std::max(now, ready);
    // Healing holds the queue for its whole life, damage only until it has settled. At scale 1,
    // two hits at second 10 get delays of 0 and 0.28, and the side is then free at 10.56.
    const float duration = hpNumberTiming(healing).readableSeconds(healing) * timeScale;
    ready = start + duration;
    return {static_cast<float>(start - now), duration};
}

void animateHpNumber(cocos2d::Node* container, cocos2d::Node* mainNumber, cocos2d::Node* echoNumber,
                     const HpNumberTiming& timing, float timeScale)
{
    using namespace cocos2d;
    if (!container || !mainNumber)
        return;
    const float s = timeScale;
    // Lets a fade of the container reach the numbers inside it, which retireHpNumber relies on.
    container->setCascadeOpacityEnabled(true);

    mainNumber->setName(kMainName);
    mainNumber->setAnchorPoint(Vec2(0.5f, 0.5f));
    mainNumber->setCascadeOpacityEnabled(true);
    mainNumber->setOpacity(0);
    mainNumber->setScale(timing.startScale);
    mainNumber->setPosition(0.0f, timing.startOffsetY);
    container->addChild(mainNumber, 1);

    if (echoNumber) {
        echoNumber->setName(kEchoName);
        echoNumber->setAnchorPoint(Vec2(0.5f, 0.5f));
        echoNumber->setCascadeOpacityEnabled(true);
        echoNumber->setOpacity(timing.echoOpacity);
        echoNumber->setScale(timing.echoStartScale);
        echoNumber->setPosition(0.0f, timing.echoStartOffsetY);
        container->addChild(echoNumber, 0);
        // The echo runs on its own shorter clock and removes itself, by default after 0.3 s, long
        // before the main number ends.
        const float echo = timing.echoSeconds * s;
        echoNumber->runAction(
            Sequence::create(Spawn::create(EaseSineOut::create(ScaleTo::create(echo, timing.echoEndScale)),
                                           EaseSineOut::create(MoveTo::create(echo, Vec2(0.0f, timing.echoEndOffsetY))),
                                           FadeTo::create(echo, 0), nullptr),
                             RemoveSelf::create(), nullptr));
    }

    const float pop = timing.popInSeconds * s;
    const float fadeOut = timing.fadeOutSeconds * s;
    // A Spawn lasts as long as its longest action, so fadeInSeconds must not exceed popInSeconds.
    // Otherwise this sequence would outlast lifetimeSeconds and the container would vanish before
    // the fade-out is done.
    mainNumber->runAction(
        Sequence::create(Spawn::create(EaseSineOut::create(ScaleTo::create(pop, timing.popScale)),
                                       EaseSineOut::create(MoveTo::create(pop, Vec2::ZERO)),
                                       FadeTo::create(timing.fadeInSeconds * s, 255), nullptr),
                         EaseSineInOut::create(ScaleTo::create(timing.settleSeconds * s, timing.settleScale)),
                         MoveBy::create(timing.holdSeconds * s, Vec2(0.0f, timing.holdRise)),
                         Spawn::create(EaseSineOut::create(MoveBy::create(fadeOut, Vec2(0.0f, timing.fadeRise))),
                                       FadeTo::create(fadeOut, 0), nullptr),
                         nullptr));

    container->runAction(
        Sequence::create(DelayTime::create(timing.lifetimeSeconds() * s), RemoveSelf::create(), nullptr));
}

void retireHpNumber(cocos2d::Node* container, float timeScale, const HpNumberTiming& timing)
{
    using namespace cocos2d;
    // Null is an ordinary case: the first number of a burst has no predecessor to retire.
    if (!container)
        return;
    // The new name hides this container from lookups of the current number while it is still
    // floating out.
    container->setName(kOutgoingName);
    container->setLocalZOrder(29);
    // This also cancels the container's timed removal, so the sequence started below has to end
    // with its own RemoveSelf.
    container->stopAllActions();
    // The main number freezes at its present scale and opacity; from here on the container does
    // the moving and fading.
    if (Node* main = container->getChildByName(kMainName))
        main->stopAllActions();
    if (Node* echo = container->getChildByName(kEchoName))
        echo->removeFromParent();
    container->setCascadeOpacityEnabled(true);
    const float retire = timing.retireSeconds * timeScale;
    container->runAction(
        Sequence::create(Spawn::create(EaseSineOut::create(MoveBy::create(retire, Vec2(0.0f, timing.retireRise))),
                                       FadeTo::create(retire, 0), nullptr),
                         RemoveSelf::create(), nullptr));
}

void animateCriticalNumberBurst(cocos2d::Node* container, const std::vector<int64_t>& values,
                                std::function<cocos2d::Node*(int64_t)> makeNumber, float initialDelay)
{
    using namespace cocos2d;
    if (!container)
        return;
    if (values.empty()) {
        container->removeFromParent();
        return;
    }
    // Shared because show is copied into each callback; all copies then call the same factory
    // object.
    const auto factory = std::make_shared<std::function<Node*(int64_t)>>(std::move(makeNumber));
    const std::size_t count = values.size();
    // The raw container pointer holds because the delayed calls run as the container's own actions
    // and end with it.
    const auto show = [container, factory, count](std::size_t index, int64_t value) {
        // Without a new number the function leaves before retiring anything, so the previous
        // number stays in place.
        Node* number = *factory ? (*factory)(value) : nullptr;
        if (!number)
            return;
        const bool last = index + 1 == count;
        const HpNumberTiming timing = criticalHpNumberTiming(!last);
        // Must come before the new holder takes the same name, or the lookup could return the
        // wrong node.
        retireHpNumber(container->getChildByName(kBurstCurrentName), 1.0f, timing);
        Node* holder = Node::create();
        holder->setName(kBurstCurrentName);
        container->addChild(holder);
        // A second call of the factory, since the echo needs a node of its own; null simply means
        // no echo.
        Node* echo = last ? (*factory)(value) : nullptr;
        animateHpNumber(holder, number, echo, timing, 1.0f);
    };

    const CriticalNumberTiming step;
    Vector<FiniteTimeAction*> steps;
    const bool waits = initialDelay > kImmediateSeconds;
    if (waits) {
        steps.pushBack(DelayTime::create(initialDelay));
        steps.pushBack(CallFunc::create([show, value = values[0]] { show(0, value); }));
    }
    // Three values without an initial delay appear at 0, 0.1 and 0.2 s, and the container goes at
    // 0.2 + 0.91 = 1.11 s.
    for (std::size_t i = 1; i < count; ++i) {
        steps.pushBack(DelayTime::create(step.stepSeconds));
        steps.pushBack(CallFunc::create([show, i, value = values[i]] { show(i, value); }));
    }
    steps.pushBack(DelayTime::create(criticalHpNumberTiming(false).lifetimeSeconds()));
    steps.pushBack(RemoveSelf::create());
    container->runAction(Sequence::create(steps));
    // Without a delay the first value is on screen before this function returns.
    if (!waits)
        show(0, values[0]);
}

} // namespace qarn::battle::feedback
