#include <gtest/gtest.h>

#include <thread>

#include "assets/CocosThread.h"

using qarn::threading::CocosThread;

namespace {
// Runs `fn` on a fresh thread and returns its result.
template <typename Fn>
auto onWorker(Fn fn)
{
    decltype(fn()) result{};
    std::thread worker([&] { result = fn(); });
    worker.join();
    return result;
}
} // namespace

// Each ctest case is its own process, so the process-wide binding starts unbound here.
TEST(CocosThread, LifecycleFromUnboundToBound)
{
    EXPECT_FALSE(CocosThread::isCurrent());
    EXPECT_FALSE(onWorker([] { return CocosThread::isCurrent(); }));

    testing::internal::CaptureStderr();
    EXPECT_FALSE(CocosThread::require("RemoteAssetManager::get"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "RemoteAssetManager::get rejected: requires the Cocos game thread.\n");

    EXPECT_TRUE(CocosThread::bindCurrentThread());
    EXPECT_TRUE(CocosThread::bindCurrentThread());
    EXPECT_FALSE(onWorker([] { return CocosThread::bindCurrentThread(); }));
    EXPECT_TRUE(CocosThread::isCurrent());
    EXPECT_FALSE(onWorker([] { return CocosThread::isCurrent(); }));

    testing::internal::CaptureStderr();
    EXPECT_TRUE(CocosThread::require("GameApiClient::callGateway"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(CocosThread, RefusedWorkerCallWritesExactlyOneLine)
{
    ASSERT_TRUE(CocosThread::bindCurrentThread());
    testing::internal::CaptureStderr();
    const bool allowed = onWorker([] { return CocosThread::require("QuestDialog::create"); });
    EXPECT_FALSE(allowed);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "QuestDialog::create rejected: requires the Cocos game thread.\n");
}

TEST(CocosThread, RacingBindsElectExactlyOneThread)
{
    constexpr int kThreads = 8;
    std::vector<std::thread> threads;
    std::vector<int> won(kThreads, 0);
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&won, i] { won[i] = CocosThread::bindCurrentThread() ? 1 : 0; });
    for (auto& t : threads)
        t.join();
    int winners = 0;
    for (int w : won)
        winners += w;
    EXPECT_EQ(winners, 1);
    EXPECT_FALSE(CocosThread::isCurrent());
}
