// The floating HP numbers on their own: the timings, the per-side queue, and the choreography of a
// number, a replaced number and a critical burst on the stepped clock.
#include "BattleFixture.h"

#include <cmath>

#include "2d/CCLabel.h"
#include "battle/BattleFeedback.h"

using namespace battletest;
using namespace qarn::battle::feedback;

namespace {

// Shared by the tests below: a running scene to hang number containers on, and a way to move
// virtual time. A container leaves the scene when its animation ends, so a test that still reads
// it afterwards retains it first and releases it at the end.
class HpNumbers : public BattleTest {
protected:
    void SetUp() override
    {
        // The base set-up creates the harness that showPlainScene runs the scene on, so it has to
        // come first.
        BattleTest::SetUp();
        scene = showPlainScene();
    }

    cocos2d::Node* addContainer()
    {
        cocos2d::Node* container = cocos2d::Node::create();
        scene->addChild(container);
        return container;
    }
    // Static, so the factories handed to the burst can call it without capturing the test.
    static cocos2d::Node* number(const std::string& text) { return cocos2d::Label::createWithSystemFont(text, "", 20); }
    // Virtual seconds in steps of a hundredth; the margins of two to five frames below are
    // multiples of that step.
    void advance(float seconds) { harness->advance(seconds, kFrame); }

    cocos2d::Scene* scene = nullptr;
};

TEST_F(HpNumbers, TimingsAndTheirDerivedDurations)
{
    struct Case {
        const char* name;
        HpNumberTiming timing;
        float lifetime;
        float readable;
        bool full;
        float hold;
        float fadeOut;
    };
    // In the rows that ask for the short readable time it equals the lifetime less hold and
    // fade-out: 1.26 - 0.78 - 0.2 = 0.28 for damage, 0.91 - 0.65 - 0.16 = 0.1 for the last
    // critical part. A heal is asked for its full time, so readable and lifetime are both 0.5.
    const Case cases[] = {
        {"damage", hpNumberTiming(false), 1.26f, 0.28f, false, 0.78f, 0.2f},
        {"heal", hpNumberTiming(true), 0.5f, 0.5f, true, 0.12f, 0.1f},
        {"critical, last", criticalHpNumberTiming(false), 0.91f, 0.1f, false, 0.65f, 0.16f},
        {"critical, more to come", criticalHpNumberTiming(true), 0.17f, 0.1f, false, 0.03f, 0.04f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The derived times are float sums and carry rounding, hence the tolerance; hold and
        // fade-out are compared as plain float values.
        EXPECT_NEAR(c.timing.lifetimeSeconds(), c.lifetime, 1e-5);
        EXPECT_NEAR(c.timing.readableSeconds(c.full), c.readable, 1e-5);
        EXPECT_FLOAT_EQ(c.timing.holdSeconds, c.hold);
        EXPECT_FLOAT_EQ(c.timing.fadeOutSeconds, c.fadeOut);
    }
    const HpNumberTiming critical = criticalHpNumberTiming(false);
    EXPECT_FLOAT_EQ(critical.startScale, 0.72f);
    EXPECT_FLOAT_EQ(critical.retireRise, 42.0f);
    EXPECT_FLOAT_EQ(critical.echoSeconds, 0.14f);
    EXPECT_EQ(critical.echoOpacity, 110);
    EXPECT_FLOAT_EQ(CriticalNumberTiming().stepSeconds, 0.1f);
}

// A number keeps its side busy for its readable time, and the next one on that side waits for the
// remainder. A heal blocks for 0.5 s and a hit for 0.28 s, so three hits at time 10 start after 0,
// 0.28 and 0.56 s. The two sides keep separate times.
TEST_F(HpNumbers, TheQueueSpacesASidesNumbersAndLeavesTheOtherSideFree)
{
    struct Change {
        bool opponent;
        int64_t delta;
        double now;
    };
    struct Case {
        const char* name;
        float timeScale;
        std::vector<Change> changes;
        std::vector<float> delays;
    };
    // The scale multiplies the spacing: at x1.5 it is 0.28 / 1.5 = 0.18667. A hit at 10.1 after
    // one at 10 waits 10.28 - 10.1 = 0.18, and one at 11 finds the side free. A change of zero
    // takes no time on its side, so the hit after it still waits just 0.28.
    const Case cases[] = {
        {"three hits at once", 1.0f, {{false, -5, 10}, {false, -6, 10}, {false, -7, 10}}, {0, 0.28f, 0.56f}},
        {"three hits at x1.5", 1 / 1.5f, {{true, -5, 10}, {true, -6, 10}, {true, -7, 10}}, {0, 0.18667f, 0.37333f}},
        {"a heal then a hit", 1.0f, {{false, 30, 10}, {false, -6, 10}}, {0, 0.5f}},
        {"two heals", 1.0f, {{true, 30, 10}, {true, 6, 10}}, {0, 0.5f}},
        {"the other side is free", 1.0f, {{false, -5, 10}, {true, -6, 10}}, {0, 0}},
        {"a later hit waits only the rest", 1.0f, {{false, -5, 10}, {false, -6, 10.1}}, {0, 0.18f}},
        {"a hit after the side freed", 1.0f, {{false, -5, 10}, {false, -6, 11}}, {0, 0}},
        {"no change", 1.0f, {{false, -5, 10}, {false, 0, 10}, {false, -6, 10}}, {0, 0, 0.28f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new queue per case, or the busy times of the previous row would delay this one.
        HpNumberQueue queue;
        for (std::size_t i = 0; i < c.changes.size(); ++i) {
            const Change& change = c.changes[i];
            const HpNumberCue cue = queue.schedule(change.opponent, change.delta, change.now, c.timeScale);
            EXPECT_NEAR(cue.delay, c.delays[i], 1e-4) << "change " << i;
            if (change.delta == 0) {
                EXPECT_EQ(cue.duration, 0.0f);
            }
        }
    }

    HpNumberQueue queue;
    queue.schedule(true, -5, 10, 1.0f);
    // The side is busy until 10.28, which leaves 0.2 at 10.08. Once that moment has passed the
    // answer stays at zero and does not go negative.
    EXPECT_NEAR(queue.pendingDelay(true, 10.08), 0.2, 1e-6);
    EXPECT_EQ(queue.pendingDelay(true, 12), 0.0);
    EXPECT_EQ(queue.pendingDelay(false, 10), 0.0);
    // After the reset a hit at the same time 10 starts at once, although the earlier hit would
    // have held the side until 10.28. Index 1 is the opponent.
    queue.reset(true);
    EXPECT_EQ(queue.readyAt[1], 0.0);
    EXPECT_NEAR(queue.schedule(true, -5, 10, 1.0f).delay, 0.0f, 1e-6);
}

TEST_F(HpNumbers, ANumberPopsSettlesAndRemovesItselfAtTheEndOfItsLife)
{
    struct Case {
        const char* name;
        bool healing;
        float timeScale;
    };
    const Case cases[] = {{"damage", false, 1.0f}, {"heal", true, 1.0f}, {"damage at x1.5", false, 1 / 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HpNumberTiming timing = hpNumberTiming(c.healing);
        cocos2d::Node* container = addContainer();
        // The animation removes the container from the scene, and the checks after that still read
        // its parent and the main label's last position. Retaining the container keeps its
        // children alive too.
        container->retain();
        cocos2d::Node* main = number("-5");
        cocos2d::Node* echo = number("-5");
        animateHpNumber(container, main, echo, timing, c.timeScale);
        EXPECT_EQ(container->getChildByName("hp-number-main"), main);
        EXPECT_EQ(container->getChildByName("hp-number-echo"), echo);
        // No frame has run yet, so these are the values set by the call itself: the main number
        // starts invisible, small and low, the echo already visible below it.
        EXPECT_EQ(main->getOpacity(), 0);
        EXPECT_FLOAT_EQ(main->getScale(), 0.48f);
        EXPECT_FLOAT_EQ(main->getPositionY(), -32.0f);
        EXPECT_EQ(echo->getOpacity(), 110);
        EXPECT_FLOAT_EQ(echo->getPositionY(), -58.0f);

        // Pop-in and settle done: full opacity, settled scale, at the container's origin.
        advance((timing.popInSeconds + timing.settleSeconds) * c.timeScale + 2 * kFrame);
        EXPECT_EQ(main->getOpacity(), 255);
        EXPECT_NEAR(main->getScale(), 1.0f, 1e-3);
        // Two frames into the hold the number has begun to rise but has not reached the full hold
        // height.
        EXPECT_LT(main->getPositionY(), timing.holdRise);
        // Time already spent, in scaled seconds, so that the rest of the life can be worked out
        // below.
        float elapsed = (timing.popInSeconds + timing.settleSeconds) * c.timeScale + 2 * kFrame;
        // The echo is checked where its time and a small margin still fit into the number's life;
        // otherwise the extra wait could run past the container's removal.
        if (elapsed + (timing.echoSeconds + 0.05f) * c.timeScale < timing.lifetimeSeconds() * c.timeScale) {
            // The echo lives for its own short time only.
            advance(timing.echoSeconds * c.timeScale);
            elapsed += timing.echoSeconds * c.timeScale;
            EXPECT_EQ(container->getChildByName("hp-number-echo"), nullptr);
        }
        // Stops three frames before the end, then runs five, which lands two frames after it. The
        // margins take up the rounding to whole frames on both sides of the limit.
        advance(timing.lifetimeSeconds() * c.timeScale - elapsed - 3 * kFrame);
        EXPECT_NE(container->getParent(), nullptr) << "removed before the end of its life";
        advance(5 * kFrame);
        EXPECT_EQ(container->getParent(), nullptr);
        // The label stops where the fade left it: the hold's rise plus the fade's rise.
        EXPECT_NEAR(main->getPositionY(), timing.holdRise + timing.fadeRise, 1.0);
        container->release();
    }
}

TEST_F(HpNumbers, AReplacedNumberIsPushedOutAndRemoved)
{
    const HpNumberTiming timing = hpNumberTiming(false);
    cocos2d::Node* container = addContainer();
    container->retain();
    container->setName("battle-hp-number-left");
    animateHpNumber(container, number("-5"), number("-5"), timing, 1.0f);
    // Far less than the 0.28 s before the hold, so the number is retired while its own animation
    // is still running.
    advance(0.05f);
    const float startY = container->getPositionY();

    // The third-from-last duration rule is the same as for a normal number: the scale of 0.5
    // halves the time the push takes, but not its distance.
    retireHpNumber(container, 0.5f, timing);
    // With the new name, a lookup of the old one no longer finds the outgoing number.
    EXPECT_EQ(container->getName(), "hp-number-outgoing");
    EXPECT_EQ(container->getLocalZOrder(), 29);
    EXPECT_EQ(container->getChildByName("hp-number-echo"), nullptr);
    cocos2d::Node* main = container->getChildByName("hp-number-main");
    ASSERT_NE(main, nullptr);
    // The main label's own actions are stopped, so its pop-in cannot go on while the container is
    // pushed out.
    EXPECT_EQ(main->getNumberOfRunningActions(), 0u);
    advance(timing.retireSeconds * 0.5f - 3 * kFrame);
    EXPECT_NE(container->getParent(), nullptr);
    advance(5 * kFrame);
    EXPECT_EQ(container->getParent(), nullptr);
    EXPECT_NEAR(container->getPositionY() - startY, timing.retireRise, 0.5);
    container->release();
}

TEST_F(HpNumbers, ACriticalBurstShowsItsRunningTotalsOneStepApart)
{
    struct Case {
        const char* name;
        std::vector<int64_t> values;
        float delay;
    };
    const Case cases[] = {
        {"three parts after the queue", {34, 67, 100}, 0.2f},
        {"three parts at once", {4, 7, 10}, 0.0f},
        {"one part", {1}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cocos2d::Node* container = addContainer();
        container->retain();
        std::vector<int64_t> made;
        // The factory is called once for the main label of each value and once more for the last
        // value's echo. It gets the positive running total; the text shown is negative, so 34
        // reads "-34".
        animateCriticalNumberBurst(
            container, c.values,
            [&made](int64_t value) {
                made.push_back(value);
                return number(std::to_string(-value));
            },
            c.delay);
        // The text on show now, or an empty string while the container has no current holder.
        const auto current = [&] {
            cocos2d::Node* holder = container->getChildByName("current");
            auto* main = holder ? dynamic_cast<cocos2d::Label*>(holder->getChildByName("hp-number-main")) : nullptr;
            return main ? main->getString() : std::string();
        };
        // Both branches end two frames after the first value appeared, so the loop below reads
        // each value two frames into its 0.1 s step.
        if (c.delay > 0) {
            EXPECT_EQ(current(), "");
            advance(c.delay - 2 * kFrame);
            EXPECT_EQ(current(), "");
            advance(4 * kFrame);
        } else {
            EXPECT_EQ(current(), std::to_string(-c.values[0])) << "shown at once";
            advance(2 * kFrame);
        }
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            if (i > 0)
                advance(0.1f);
            EXPECT_EQ(current(), std::to_string(-c.values[i])) << "value " << i;
            const bool last = i + 1 == c.values.size();
            // The intermediate totals have no echo; the final one does.
            EXPECT_EQ(container->getChildByName("current")->getChildByName("hp-number-echo") != nullptr, last);
            // Two frames after a switch the replaced total is still on its way out.
            if (i > 0) {
                EXPECT_NE(container->getChildByName("hp-number-outgoing"), nullptr);
            }
        }
        std::vector<int64_t> expected = c.values;
        expected.push_back(c.values.back()); // the last value's echo
        EXPECT_EQ(made, expected);
        // The last value has been up for 0.02 s. This brings it to 0.89 s of its 0.91 s life, and
        // four more frames to 0.93 s.
        advance(0.91f - 4 * kFrame);
        EXPECT_NE(container->getParent(), nullptr);
        advance(4 * kFrame);
        EXPECT_EQ(container->getParent(), nullptr);
        container->release();
    }
}

TEST_F(HpNumbers, ABurstWithoutValuesOrNumbersShowsNothing)
{
    cocos2d::Node* empty = addContainer();
    empty->retain();
    animateCriticalNumberBurst(
        empty, {}, [](int64_t) { return number("x"); }, 0.0f);
    // An empty list removes the container within the call, without a frame being run.
    EXPECT_EQ(empty->getParent(), nullptr);
    empty->release();

    cocos2d::Node* refused = addContainer();
    int calls = 0;
    animateCriticalNumberBurst(
        refused, {1, 2},
        [&calls](int64_t) -> cocos2d::Node* {
            ++calls;
            return nullptr;
        },
        0.0f);
    // Covers the first value at 0 s and the second at 0.1 s. Exactly two calls also show that no
    // echo is requested for the last value once its main number came back null.
    advance(0.15f);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(refused->getChildByName("current"), nullptr);
}

} // namespace
