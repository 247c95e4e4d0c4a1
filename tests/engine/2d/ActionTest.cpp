/*
 * Runs cocos2d actions on a clock stepped by hand and checks the values they leave, the callbacks
 * they make and how long their targets live. Most tests share a fixture with a running scene and
 * one node; the ease curves are driven directly, without the action manager. runAction only
 * registers an action, and its first step binds the start at elapsed zero, so an interval of d
 * seconds needs d / kDt + 1 steps: three for 0.5 s, five for 1 s. Step counts and expected values
 * throughout rest on that extra step.
 */
#include <gtest/gtest.h>
#include <functional>
#include <vector>

#include "Probe.h"
#include "cocos2d.h"
#include "testing/EngineHarness.h"

using namespace cocos2d;

namespace {

// A quarter is exact in binary floating point, so four steps add up to exactly one second and
// actions end on the step the tests count on.
constexpr float kDt = 0.25f;

class Actions : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene = Scene::create();
        h.runScene(scene);
        // The director takes up a new scene with a frame, so this step puts it on stage. A node
        // added afterwards is running at once, and its actions aren't paused.
        h.step(kDt);
        node = Node::create();
        scene->addChild(node);
    }
    // Declared first, so it outlives the plain pointers below, which own nothing: the scene graph
    // holds the nodes.
    cocos2d::testing::EngineHarness h;
    Scene* scene = nullptr;
    Node* node = nullptr;
};

} // namespace

TEST_F(Actions, IntervalTimelineOnTheSteppedClock)
{
    // The first step binds the start; each later step advances by dt.
    node->runAction(MoveTo::create(1.0f, Vec2(100, 0)));
    std::vector<float> xs;
    for (int i = 0; i < 6; ++i) {
        h.step(kDt);
        xs.push_back(node->getPositionX());
    }
    ASSERT_EQ(xs.size(), 6u);
    // The binding step leaves the node at 0; after it come 25, 50, 75 and 100, the last at index
    // 4. The sixth step shows that the finished action is gone.
    EXPECT_NEAR(xs[0], 0, 1e-3);
    EXPECT_NEAR(xs[1], 25, 1e-3);
    EXPECT_NEAR(xs[2], 50, 1e-3);
    EXPECT_NEAR(xs[4], 100, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(Actions, EndValuesOfEachKind)
{
    // One action kind per row. setup may be null when a fresh node's defaults will do; check sees
    // the node after the action has ended.
    struct Row {
        const char* name;
        std::function<void(Node*)> setup;
        std::function<Action*()> make;
        std::function<void(Node*)> check;
    };
    // Angles aren't wrapped: RotateBy ends at 30 + 360 = 390. RotateTo from 350 to 10 differs by
    // -340, which becomes +20 the short way round, hence 370.
    const Row rows[] = {
        {"MoveBy is relative to the start", [](Node* n) { n->setPosition(10, 10); },
         [] { return MoveBy::create(0.5f, Vec2(5, -5)); }, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(15, 5)); }},
        {"ScaleTo x/y", nullptr, [] { return ScaleTo::create(0.5f, 1.0506f, 1.0047f); },
         [](Node* n) {
             EXPECT_FLOAT_EQ(n->getScaleX(), 1.0506f);
             EXPECT_FLOAT_EQ(n->getScaleY(), 1.0047f);
         }},
        {"ScaleBy multiplies", [](Node* n) { n->setScale(2); }, [] { return ScaleBy::create(0.5f, 0.5f); },
         [](Node* n) { EXPECT_FLOAT_EQ(n->getScaleX(), 1.0f); }},
        {"RotateBy", [](Node* n) { n->setRotation(30); }, [] { return RotateBy::create(0.5f, 360); },
         [](Node* n) { EXPECT_FLOAT_EQ(n->getRotation(), 390); }},
        {"RotateTo the short way", [](Node* n) { n->setRotation(350); }, [] { return RotateTo::create(0.5f, 10); },
         [](Node* n) { EXPECT_FLOAT_EQ(n->getRotation(), 370); }},
        {"FadeIn from current", [](Node* n) { n->setOpacity(0); }, [] { return FadeIn::create(0.5f); },
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
        {"FadeOut", nullptr, [] { return FadeOut::create(0.5f); }, [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        {"FadeTo", nullptr, [] { return FadeTo::create(0.5f, 145); }, [](Node* n) { EXPECT_EQ(n->getOpacity(), 145); }},
        {"Hide", nullptr, [] { return Hide::create(); }, [](Node* n) { EXPECT_FALSE(n->isVisible()); }},
        {"Place", nullptr, [] { return Place::create(Vec2(3, 4)); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(3, 4)); }},
        {"Eased MoveTo ends exactly", nullptr, [] { return EaseBackOut::create(MoveTo::create(0.5f, Vec2(7, 8))); },
         [](Node* n) {
             // The curve overshoots on the way, but its value at the end is 1, so the target is
             // still met.
             EXPECT_NEAR(n->getPositionX(), 7, 1e-4);
             EXPECT_NEAR(n->getPositionY(), 8, 1e-4);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new node for each row keeps one row's scale, opacity or position out of the next.
        auto* n = Node::create();
        scene->addChild(n);
        if (row.setup)
            row.setup(n);
        n->runAction(row.make());
        // Four steps, one more than the three that a 0.5 s action needs.
        h.advance(1.0f, kDt);
        row.check(n);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0);
    }
}

TEST_F(Actions, NothingRunsInsideRunAction)
{
    int calls = 0;
    node->runAction(CallFunc::create([&] { ++calls; }));
    // The sequence's leading callback has to wait for the first step as well, though nothing
    // stands before it.
    node->runAction(Sequence::create(CallFunc::create([&] { ++calls; }), DelayTime::create(1), nullptr));
    EXPECT_EQ(calls, 0);
    h.step(kDt);
    EXPECT_EQ(calls, 2);
}

TEST_F(Actions, CallFuncRemovingItsOwnNodeIsSafe)
{
    struct Mortal : Node {
        bool* dead;
        ~Mortal() override { *dead = true; }
    };
    bool dead = false;
    auto* mortal = new Mortal();
    // The destructor writes through this pointer, so it is set before anything can release the
    // node.
    mortal->dead = &dead;
    mortal->init();
    mortal->autorelease();
    scene->addChild(mortal);
    int after = 0;
    mortal->runAction(Sequence::create(DelayTime::create(0.25f),
                                       CallFunc::create([mortal] { mortal->removeFromParent(); }),
                                       CallFunc::create([&] { ++after; }), nullptr));
    // This step only binds the start, so the delay hasn't run out yet.
    h.step(kDt);
    EXPECT_FALSE(dead);
    h.step(kDt); // removed with cleanup inside the step; alive until the step returns
    EXPECT_TRUE(dead);
    // Whether the sequence still runs its last callback after the node's removal is left open; it
    // just may not run twice.
    EXPECT_LE(after, 1);
}

TEST_F(Actions, ManagerKeepsTargetAliveWhileItRunsActions)
{
    auto* n = Node::create();
    scene->addChild(n);
    n->runAction(MoveBy::create(1, Vec2(1, 1)));
    // Only the difference counts, since the scene and the autorelease pool hold the node too. No
    // step may come between the two readings, or the pool could drop its hold.
    const auto withActions = n->getReferenceCount();
    n->stopAllActions();
    EXPECT_EQ(n->getReferenceCount(), withActions - 1);
}

// Removed without cleanup, a node that only the action manager still holds stays alive with its
// actions (paused while it is off the stage); added again it carries on; cleanup frees it.
TEST_F(Actions, DetachedTargetKeepsItsActions)
{
    struct Mortal : Node {
        bool* dead = nullptr;
        ~Mortal() override { *dead = true; }
    };
    bool dead = false;
    auto* mortal = new Mortal();
    mortal->dead = &dead;
    mortal->init();
    mortal->autorelease();
    scene->addChild(mortal);
    int ticks = 0;
    mortal->runAction(
        RepeatForever::create(Sequence::create(DelayTime::create(kDt), CallFunc::create([&] { ++ticks; }), nullptr)));
    // The first step binds and the second completes the 0.25 s delay, giving at least one tick.
    h.step(kDt);
    h.step(kDt);
    const int onStage = ticks;
    EXPECT_GE(onStage, 1);
    mortal->removeFromParentAndCleanup(false);
    for (int i = 0; i < 3; ++i)
        h.step(kDt);
    // An ASSERT, because the lines below would otherwise touch a freed node.
    ASSERT_FALSE(dead);
    EXPECT_EQ(mortal->getReferenceCount(), 1u) << "held by the action manager alone";
    EXPECT_EQ(mortal->getNumberOfRunningActions(), 1);

    scene->addChild(mortal);
    h.step(kDt);
    h.step(kDt);
    EXPECT_GT(ticks, onStage) << "its actions carry on";
    // Cleanup stops the actions, so the manager lets go along with the scene. Outside a manager
    // step nothing delays that, and the node dies within this call.
    mortal->removeFromParentAndCleanup(true);
    EXPECT_TRUE(dead);
}

TEST_F(Actions, CompositesRunTheirChildren)
{
    std::vector<std::string> calls;
    auto note = [&](const char* what) { return CallFunc::create([&calls, what] { calls.push_back(what); }); };

    // Spawn of unequal lengths: both reach their ends, the short one early.
    node->setOpacity(255);
    node->runAction(Spawn::create(FadeOut::create(0.25f), ScaleTo::create(1.0f, 2.0f), nullptr));
    // After two steps 0.25 s have passed: the fade is complete, while the scale is a quarter of
    // the way, at 1.25.
    h.step(kDt);
    h.step(kDt);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_LT(node->getScaleX(), 2.0f);
    h.advance(1.0f, kDt);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2.0f);

    node->runAction(Repeat::create(Sequence::create(DelayTime::create(0.25f), note("r"), nullptr), 3));
    h.advance(2.0f, kDt);
    EXPECT_EQ(calls, (std::vector<std::string>{"r", "r", "r"}));

    calls.clear();
    auto* forever = RepeatForever::create(Sequence::create(DelayTime::create(0.5f), note("f"), nullptr));
    forever->setTag(7);
    node->runAction(forever);
    // Four calls at 0.5 s apart take 2.0 s, which is eight steps after the binding one; the extra
    // 0.1 asks for that ninth step.
    h.advance(2.1f, kDt);
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_EQ(node->getActionByTag(7), forever);
    // The manager held the last reference, so forever must not be used after this line.
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    h.advance(1.0f, kDt);
    EXPECT_EQ(calls.size(), 4u);
}

TEST_F(Actions, StopAllActionsCancelsAPendingCallFunc)
{
    int calls = 0;
    node->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++calls; }), nullptr));
    // Binds the sequence, so that it is stopped while waiting in its delay and not before it has
    // started.
    h.step(kDt);
    node->stopAllActions();
    h.advance(1.0f, kDt);
    EXPECT_EQ(calls, 0);
}

TEST(Eases, CurvesAtKeyPoints)
{
    cocos2d::testing::EngineHarness h;
    // atHalf is the eased progress expected when half the time has passed.
    struct Row {
        const char* name;
        std::function<ActionInterval*(ActionInterval*)> wrap;
        float atHalf;
    };
    // The values follow from the curves at 0.5: EaseIn gives 0.5 squared, EaseOut its square root,
    // and the sine pair 1 - cos(45°) and sin(45°). EaseBackIn dips below 0, and EaseBackOut
    // mirrors it above 1: 1 + 0.0876975.
    const Row rows[] = {
        {"EaseIn rate 2", [](ActionInterval* a) { return EaseIn::create(a, 2); }, 0.25f},
        {"EaseOut rate 2", [](ActionInterval* a) { return EaseOut::create(a, 2); }, 0.70710678f},
        {"EaseSineIn", [](ActionInterval* a) { return EaseSineIn::create(a); }, 0.29289322f},
        {"EaseSineOut", [](ActionInterval* a) { return EaseSineOut::create(a); }, 0.70710678f},
        {"EaseSineInOut", [](ActionInterval* a) { return EaseSineInOut::create(a); }, 0.5f},
        {"EaseBackIn", [](ActionInterval* a) { return EaseBackIn::create(a); }, -0.0876975f},
        {"EaseBackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }, 1.0876975f},
        {"EaseBounceOut", [](ActionInterval* a) { return EaseBounceOut::create(a); }, 0.765625f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        float value = -1;
        // Going from 0 to 1 makes the delivered value the eased progress itself.
        auto* ease = row.wrap(ActionFloat::create(1.0f, 0, 1, [&](float v) { value = v; }));
        auto* n = Node::create();
        ease->startWithTarget(n);
        // update takes progress from 0 to 1, not seconds, so the curve can be read at any point
        // without stepping a clock.
        ease->update(0.5f);
        EXPECT_NEAR(value, row.atHalf, 1e-4);
        ease->update(1.0f);
        EXPECT_NEAR(value, 1.0f, 1e-5);
    }
}

TEST_F(Actions, ActionFloatDeliversTheEndValue)
{
    std::vector<float> values;
    node->runAction(EaseSineOut::create(ActionFloat::create(1.0f, 10, 30, [&](float v) { values.push_back(v); })));
    h.advance(2.0f, kDt);
    ASSERT_FALSE(values.empty());
    // Compared exactly: the last delivery must be the end value itself, without rounding left over
    // from the curve.
    EXPECT_EQ(values.back(), 30.0f);
    EXPECT_NEAR(values.front(), 10.0f, 1e-3);
}

// However the pair is made, a sequence ending in an instant action ends only once that action has
// run, and runs it once.
TEST_F(Actions, SequenceEndingInAnInstantRunsItOnceThenEnds)
{
    int calls = 0;
    // Makes a new CallFunc on each call, so no two cases share an action.
    const auto count = [&calls] { return CallFunc::create([&calls] { ++calls; }); };
    struct Case {
        const char* name;
        std::function<Action*()> make;
    };
    // The reversed case starts with the callback in front, so that reversing puts it last like the
    // others.
    const Case cases[] = {
        {"two actions", [&] { return Sequence::createWithTwoActions(DelayTime::create(0.5f), count()); }},
        {"a list of three", [&] { return Sequence::create(DelayTime::create(0.25f), DelayTime::create(0.25f), count(), nullptr); }},
        {"a clone", [&] { return Sequence::create(DelayTime::create(0.5f), count(), nullptr)->clone(); }},
        {"a reverse", [&] { return Sequence::create(count(), DelayTime::create(0.5f), nullptr)->reverse(); }},
        {"the instant alone", [&] { return Sequence::create(count(), nullptr); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        calls = 0;
        node->runAction(k.make());
        int steps = 0;
        // The cap of 20 turns a sequence that never ends into a failed check rather than a hang;
        // the 0.5 s cases need about three steps.
        while (node->getNumberOfRunningActions() > 0 && steps < 20) {
            h.step(kDt);
            ++steps;
        }
        EXPECT_EQ(node->getNumberOfRunningActions(), 0);
        EXPECT_EQ(calls, 1);
    }
}

// Many targets leaving at once, outside the frame and from inside another target's step: the ones
// that stay keep stepping in order, and new targets join.
TEST_F(Actions, ManyTargetsLeavingLeaveTheOthersRunning)
{
    // A multiple of 6, so that both the third and the sixth checked below are whole: 1000 and 500.
    constexpr int kNodes = 3000;
    std::vector<Node*> nodes;
    for (int i = 0; i < kNodes; ++i) {
        auto* n = Node::create();
        scene->addChild(n);
        n->runAction(MoveBy::create(10.0f, Vec2(10, 0)));
        nodes.push_back(n);
    }
    h.step(kDt);
    // Two in three leave between frames.
    for (int i = 0; i < kNodes; ++i)
        if (i % 3 != 0)
            nodes[static_cast<size_t>(i)]->removeFromParentAndCleanup(true);
    EXPECT_EQ(h.director()->getActionManager()->getNumberOfRunningActions(), kNodes / 3);

    // One that stays takes the next half of the others down during its own step.
    std::vector<Node*> staying;
    for (int i = 0; i < kNodes; i += 3)
        staying.push_back(nodes[static_cast<size_t>(i)]);
    // Added after the others, so its callback runs in the midst of a manager pass over many
    // targets.
    Node* remover = Node::create();
    scene->addChild(remover);
    remover->runAction(CallFunc::create([&staying] {
        for (size_t i = staying.size() / 2; i < staying.size(); ++i)
            staying[i]->removeFromParentAndCleanup(true);
        // Drops the pointers to the removed nodes, which may be freed and are not to be read
        // again.
        staying.resize(staying.size() / 2);
    }));
    h.step(kDt);
    h.step(kDt);
    ASSERT_EQ(staying.size(), static_cast<size_t>(kNodes / 6));
    EXPECT_EQ(h.director()->getActionManager()->getNumberOfRunningActions(), kNodes / 6);
    // At one unit a second, the two steps after the binding one bring each node to 0.5, so none
    // has missed or repeated a step.
    for (Node* n : staying)
        EXPECT_NEAR(n->getPositionX(), 0.5f, 1e-3f);

    // A target that joins now runs from the next frame on.
    auto* late = Node::create();
    scene->addChild(late);
    late->runAction(MoveBy::create(1.0f, Vec2(4, 0)));
    h.step(kDt);
    h.step(kDt);
    // One step binds and the next moves a quarter of 4 units. The older node gains 0.25 in both
    // steps and goes from 0.5 to 1.0.
    EXPECT_NEAR(late->getPositionX(), 1.0f, 1e-3f);
    EXPECT_NEAR(staying.front()->getPositionX(), 1.0f, 1e-3f);
}
