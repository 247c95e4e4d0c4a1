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
    explicit Owner(bool* destroyed) : _destroyed(destroyed) {}
    ~Owner() override { *_destroyed = true; }
    bool isRunning() const { return _running; }
    void setRunning(bool running) { _running = running; }

private:
    bool* _destroyed;
    bool _running = true;
};

struct Answer {
    int id = 0;
};

class WeakCallbackTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (!destroyed) owner->release();
    }
    bool destroyed = false;
    Owner* owner = new Owner(&destroyed);
};

TEST_F(WeakCallbackTest, RunningOwnerGetsTheArgumentsAsGiven) {
    std::vector<std::string> calls;
    auto none = makeWeakCallback(owner, [&] { calls.push_back("none"); });
    auto answer = makeWeakCallback(owner, [&](bool ok, const Answer& record, const std::string& e) {
        calls.push_back(std::to_string(ok) + ":" + std::to_string(record.id) + ":" + e);
    });
    none();
    answer(true, Answer{7}, std::string("E1"));
    EXPECT_EQ(calls, (std::vector<std::string>{"none", "1:7:E1"}));
}

TEST_F(WeakCallbackTest, OwnerThatLeftTheSceneDropsEveryCall) {
    int calls = 0;
    {
        auto callback = makeWeakCallback(owner, [&](bool) { ++calls; });
        owner->setRunning(false);
        owner->release();  // removed from its parent: only the wrapper keeps it
        EXPECT_FALSE(destroyed);
        callback(true);
        callback(false);
        EXPECT_EQ(calls, 0);
    }
    EXPECT_TRUE(destroyed) << "freed with the last wrapper";
}

TEST_F(WeakCallbackTest, OwnerRunningAgainReceivesLaterCalls) {
    int calls = 0;
    auto callback = makeWeakCallback(owner, [&] { ++calls; });
    owner->setRunning(false);
    callback();
    owner->setRunning(true);
    callback();
    EXPECT_EQ(calls, 1);
}

TEST_F(WeakCallbackTest, EachCopyHoldsOneReference) {
    {
        auto first = makeWeakCallback(owner, [] {});
        EXPECT_EQ(owner->getReferenceCount(), 2u);
        {
            auto second = first;
            auto third = second;
            EXPECT_EQ(owner->getReferenceCount(), 4u);
            // Stored in the holders that request operations take as callbacks.
            std::function<void()> holder = third;
            EXPECT_EQ(owner->getReferenceCount(), 5u);
        }
        EXPECT_EQ(owner->getReferenceCount(), 2u);
    }
    EXPECT_EQ(owner->getReferenceCount(), 1u);
}

TEST_F(WeakCallbackTest, MovedFromWrapperIsInert) {
    int calls = 0;
    auto source = makeWeakCallback(owner, [&] { ++calls; });
    auto target = std::move(source);
    EXPECT_EQ(owner->getReferenceCount(), 2u);
    source();  // NOLINT(bugprone-use-after-move): a moved-from wrapper must not forward
    EXPECT_EQ(calls, 0);
    target();
    EXPECT_EQ(calls, 1);
}

TEST(WeakCallbackWithoutOwner, NeverCallsAndReleasesNothing) {
    int calls = 0;
    auto callback = makeWeakCallback(static_cast<Owner*>(nullptr), [&] { ++calls; });
    callback();
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace qarn::memory
