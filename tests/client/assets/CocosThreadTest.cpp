/*
 * Checks the process-wide record of which thread counts as the game thread: who may bind it, who
 * is current, and what a refused call prints. The fixture clears that record before each test and
 * puts it back afterwards. onWorker asks the same question from a second thread, so the tests can
 * compare the bound thread with another one.
 */
#include <gtest/gtest.h>

#include <thread>

#include "assets/CocosThread.h"

using Binding = qarn::threading::CocosThread;

namespace {
// The binding is process-wide: each test starts unbound and leaves the binding as it found it, so
// the program passes whole and in any order.
class CocosThread : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& state = Binding::state();
        std::lock_guard<std::mutex> lock(state.mutex);
        _savedId = state.threadId;
        _savedBound = state.bound;
        state.threadId = {};
        state.bound = false;
    }
    // GoogleTest runs this even after a failed ASSERT in the test body, so the earlier binding
    // comes back in that case too.
    void TearDown() override
    {
        auto& state = Binding::state();
        std::lock_guard<std::mutex> lock(state.mutex);
        state.threadId = _savedId;
        state.bound = _savedBound;
    }

private:
    std::thread::id _savedId;
    bool _savedBound = false;
};

// Runs `fn` on a fresh thread and returns its result.
template <typename Fn>
auto onWorker(Fn fn)
{
    // The result type needs a default value, since it is created here and assigned on the worker.
    // The join makes that write visible before it is returned.
    decltype(fn()) result{};
    std::thread worker([&] { result = fn(); });
    worker.join();
    return result;
}
} // namespace

TEST_F(CocosThread, LifecycleFromUnboundToBound)
{
    EXPECT_FALSE(Binding::isCurrent());
    EXPECT_FALSE(onWorker([] { return Binding::isCurrent(); }));

    testing::internal::CaptureStderr();
    EXPECT_FALSE(Binding::require("RemoteAssetManager::get"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "RemoteAssetManager::get rejected: requires the Cocos game thread.\n");

    EXPECT_TRUE(Binding::bindCurrentThread());
    // Binding the owner a second time succeeds, while the worker on the next line is refused and
    // leaves the owner unchanged.
    EXPECT_TRUE(Binding::bindCurrentThread());
    EXPECT_FALSE(onWorker([] { return Binding::bindCurrentThread(); }));
    EXPECT_TRUE(Binding::isCurrent());
    EXPECT_FALSE(onWorker([] { return Binding::isCurrent(); }));

    testing::internal::CaptureStderr();
    EXPECT_TRUE(Binding::require("GameApiClient::callGateway"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(CocosThread, RefusedWorkerCallWritesExactlyOneLine)
{
    ASSERT_TRUE(Binding::bindCurrentThread());
    testing::internal::CaptureStderr();
    const bool allowed = onWorker([] { return Binding::require("QuestDialog::create"); });
    EXPECT_FALSE(allowed);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "QuestDialog::create rejected: requires the Cocos game thread.\n");
}

TEST_F(CocosThread, RacingBindsElectExactlyOneThread)
{
    constexpr int kThreads = 8;
    std::vector<std::thread> threads;
    // Elements of vector<bool> share bytes, so the threads would race on them; with int each
    // thread writes its own object.
    std::vector<int> won(kThreads, 0);
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&won, i] { won[i] = Binding::bindCurrentThread() ? 1 : 0; });
    // Joining starts after all eight threads exist, so the id of a finished thread cannot be
    // reused by a later one and win twice.
    for (auto& t : threads)
        t.join();
    int winners = 0;
    for (int w : won)
        winners += w;
    EXPECT_EQ(winners, 1);
    EXPECT_FALSE(Binding::isCurrent());
}
