#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/CCRef.h"
#include "core/WeakCallback.h"

namespace qarn::memory {
namespace {

// Stands in for a node: reference counted, running between its enter and exit.
class Owner : public cocos2d::Ref {
public:
    explicit Owner(bool* destroyed)
        : _destroyed(destroyed)
    {
    }
    ~Owner() override { *_destroyed = true; }
    bool isRunning() const { return _running; }
    void setRunning(bool running) { _running = running; }

private:
    // Points into the fixture, because the flag has to be readable after the owner is gone.
    bool* _destroyed;
    // Running from the start, so a test forwards calls unless it stops the owner itself.
    bool _running = true;
};

struct Answer {
    int id = 0;
};

class WeakCallbackTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Gives back the reference from new, which starts the count at one. A test that released
        // it already has seen the owner destroyed, and a second release would touch freed memory.
        if (!destroyed)
            owner->release();
    }
    bool destroyed = false;
    Owner* owner = new Owner(&destroyed);
};

TEST_F(WeakCallbackTest, RunningOwnerGetsTheArgumentsAsGiven)
{
    std::vector<std::string> calls;
    auto none = makeWeakCallback(owner, [&] { calls.push_back("none"); });
    // Covers a value, a reference to a struct and a string in one signature; std::to_string(true)
    // gives "1", hence "1:7:E1".
    auto answer = makeWeakCallback(owner, [&](bool ok, const Answer& record, const std::string& e) {
        calls.push_back(std::to_string(ok) + ":" + std::to_string(record.id) + ":" + e);
    });
    none();
    answer(true, Answer{7}, std::string("E1"));
    EXPECT_EQ(calls, (std::vector<std::string>{"none", "1:7:E1"}));
}

TEST_F(WeakCallbackTest, OwnerThatLeftTheSceneDropsEveryCall)
{
    int calls = 0;
    {
        auto callback = makeWeakCallback(owner, [&](bool) { ++calls; });
        owner->setRunning(false);
        // The count goes from 2 to 1 here and reaches 0 when the wrapper leaves the scope.
        owner->release(); // removed from its parent: only the wrapper keeps it
        EXPECT_FALSE(destroyed);
        callback(true);
        callback(false);
        EXPECT_EQ(calls, 0);
    }
    EXPECT_TRUE(destroyed) << "freed with the last wrapper";
}

TEST_F(WeakCallbackTest, OwnerRunningAgainReceivesLaterCalls)
{
    int calls = 0;
    auto callback = makeWeakCallback(owner, [&] { ++calls; });
    owner->setRunning(false);
    callback();
    owner->setRunning(true);
    callback();
    // One and not two: the call made while the owner was stopped is dropped, not kept for later.
    EXPECT_EQ(calls, 1);
}

TEST_F(WeakCallbackTest, EachCopyHoldsOneReference)
{
    {
        auto first = makeWeakCallback(owner, [] {});
        EXPECT_EQ(owner->getReferenceCount(), 2u);
        {
            auto second = first;
            auto third = second;
            // The fixture's reference, then first, second and third.
            EXPECT_EQ(owner->getReferenceCount(), 4u);
            // Stored in the holders that request operations take as callbacks.
            std::function<void()> holder = third;
            // std::function stores its own copy of the wrapper, which counts like any other.
            EXPECT_EQ(owner->getReferenceCount(), 5u);
        }
        // The inner scope ended three copies at once, taking the count from 5 to 2.
        EXPECT_EQ(owner->getReferenceCount(), 2u);
    }
    EXPECT_EQ(owner->getReferenceCount(), 1u);
}

TEST_F(WeakCallbackTest, MovedFromWrapperIsInert)
{
    int calls = 0;
    auto source = makeWeakCallback(owner, [&] { ++calls; });
    auto target = std::move(source);
    // A move hands the reference over; a copy would have made this 3.
    EXPECT_EQ(owner->getReferenceCount(), 2u);
    source(); // NOLINT(bugprone-use-after-move): a moved-from wrapper must not forward
    EXPECT_EQ(calls, 0);
    target();
    EXPECT_EQ(calls, 1);
}

TEST(WeakCallbackWithoutOwner, NeverCallsAndReleasesNothing)
{
    int calls = 0;
    // The cast gives the template an owner type to deduce, which a bare nullptr lacks.
    auto callback = makeWeakCallback(static_cast<Owner*>(nullptr), [&] { ++calls; });
    callback();
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace qarn::memory

#include "2d/CCNode.h"
#include "2d/CCScene.h"
#include "testing/EngineHarness.h"

namespace qarn::memory {
namespace {

// The same contract on real nodes: running means part of the scene the director runs.
TEST(WeakCallbackOnNodes, DropsCallsOnceTheNodeLeftTheScene)
{
    cocos2d::testing::EngineHarness engine;
    cocos2d::Scene* scene = cocos2d::Scene::create();
    cocos2d::Node* dialog = cocos2d::Node::create();
    scene->addChild(dialog);
    engine.runScene(scene);
    // Runs a frame so that the scene is entered and its children count as running.
    engine.step();
    ASSERT_TRUE(dialog->isRunning());

    int calls = 0;
    // Measured rather than assumed, since the parent holds a reference as well.
    const unsigned int before = dialog->getReferenceCount();
    // Counts only true answers, so each delivered answer(true) adds exactly one.
    auto answer = makeWeakCallback(dialog, [&](bool ok) { calls += ok ? 1 : 0; });
    EXPECT_EQ(dialog->getReferenceCount(), before + 1);
    answer(true);
    EXPECT_EQ(calls, 1);

    dialog->removeFromParent(); // dismissed: only the wrapper keeps it allocated now
    EXPECT_FALSE(dialog->isRunning());
    // Removal gave up the parent's reference, and the one left is the wrapper's.
    EXPECT_EQ(dialog->getReferenceCount(), 1u);
    answer(true);
    EXPECT_EQ(calls, 1);

    // The scene is still running, so adding the child makes it run at once. The running state is
    // looked at on each call; an earlier drop does not disable the wrapper.
    scene->addChild(dialog);
    answer(true);
    EXPECT_EQ(calls, 2) << "added to the running scene again, it hears later calls";
}

} // namespace
} // namespace qarn::memory
