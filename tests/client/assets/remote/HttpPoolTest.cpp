/*
 * Runs an AssetHttpPool against a local StandInServer and checks what comes back for good, broken,
 * stopped and outdated jobs. The pool hands finished results to a ResultQueue, and the test thread
 * runs them inside runUntil, so callbacks execute there and can write plain local variables.
 * Faults are armed per path on the server before the job that should meet them is submitted. The
 * generation counter, the ping counter and the queue belong to the fixture but are used by the
 * pool, so TearDown drops the pool first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "AdminControl.h"
#include "ContentBuilder.h"
#include "StandInServer.h"
#include "assets/remote/AssetHttpPool.h"
#include "ext/CurlTransfer.h"

using namespace qarn;
using assets::AssetHttpPool;
using assets::HttpJob;
using assets::InFlightTransfer;
using server::AssetFault;
using server::AssetFaultKind;

namespace {

// The status starts at -1 so that an outcome that was not delivered differs from status 0, which a
// connection dropped before any answer reports.
struct Outcome {
    bool ok = false;
    std::vector<uint8_t> body;
    std::string error;
    int64_t status = -1;
};

// Stands in for the service's result queue: results wait until the test takes them.
class ResultQueue {
public:
    void post(std::function<void()> job)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            jobs.push_back(std::move(job));
        }
        // Notified after the lock is released, so the woken thread can take the mutex at once.
        condition.notify_all();
    }
    // Runs queued results until `done` holds or the deadline passes.
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        // One deadline covers the whole call; results that keep arriving do not extend the waiting
        // time.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // The condition is asked before the queue, so a call whose condition already holds runs no
        // queued result.
        while (!done()) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // On a timeout with an empty queue the condition gets a last look. A condition
                // that is always false turns the call into a timed drain: it runs whatever arrives
                // within the limit, then returns false.
                if (!condition.wait_until(lock, deadline, [&] { return !jobs.empty(); }))
                    return done();
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            // Runs with the mutex released, so a worker can post meanwhile and the job itself
            // could post again without deadlock.
            job();
        }
        return true;
    }
    size_t size()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return jobs.size();
    }

private:
    std::mutex mutex;
    std::condition_variable condition;
    std::deque<std::function<void()>> jobs;
};

// The package content is built once for the suite, while server and pool are new in each test, so
// armed faults and worker counts do not carry over.
class HttpPoolTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        content = new test::ContentBuilder();
        content->addPackage("a", "imgs", 200000, 7);
        content->publish(3, "v3");
    }
    static void TearDownTestSuite()
    {
        delete content;
        content = nullptr;
    }

    void SetUp() override
    {
        // Global curl setup is done before the pool exists, and so before a worker could begin a
        // transfer.
        cocos2d::ext::curlGlobalInit();
        test::StandInServer::Options options;
        options.contentDir = content->dir;
        server = std::make_unique<test::StandInServer>(options);
        // If the server does not start, SetUp returns here and the pool stays null; resetting a
        // null pointer in TearDown does nothing.
        ASSERT_TRUE(server->start());
        // The test raises this same generation counter later to make submitted jobs stale. Both
        // lambdas capture the fixture, which therefore has to outlive the pool.
        pool = std::make_unique<AssetHttpPool>(
            generation, [this](std::function<void()> job) { results.post(std::move(job)); },
            [this](uint64_t) { ++pings; });
    }
    void TearDown() override { pool.reset(); }

    std::string packagePath() const { return test::ContentBuilder::servedPath(content->item(0).url); }

    // Stamps the job with the generation current at this moment. The callback is set only when
    // both pointers are given, and their targets must live until the result has run or can no
    // longer come.
    HttpJob job(const std::string& path, Outcome* out = nullptr, bool* done = nullptr)
    {
        HttpJob j;
        j.url = server->baseUrl() + path;
        j.caBundlePath = test::StandInServer::caPath();
        j.connectTimeoutSeconds = 20;
        j.totalTimeoutSeconds = 30;
        j.lowSpeedTimeSeconds = 20;
        j.generation = generation.load();
        if (out && done)
            j.callback = [out, done](bool ok, std::vector<uint8_t> body, std::string error, int64_t status) {
                *out = Outcome{ok, std::move(body), std::move(error), status};
                *done = true;
            };
        return j;
    }

    // Makes an asynchronous job look synchronous: it replaces any callback the job had, submits it
    // and runs queued results until its own has arrived. The download flag is passed on to the
    // pool, which answers it with a different number of workers.
    Outcome fetch(HttpJob j, bool download = true)
    {
        Outcome out;
        bool done = false;
        j.callback = [&](bool ok, std::vector<uint8_t> body, std::string error, int64_t status) {
            out = Outcome{ok, std::move(body), std::move(error), status};
            done = true;
        };
        pool->submit(std::move(j), download);
        EXPECT_TRUE(results.runUntil([&] { return done; }));
        return out;
    }

    // A fault with times 1 is used up by one request, and the next one is served normally. With -1
    // it stays until clearFaults.
    void arm(const std::string& path, AssetFault fault, int times = 1)
    {
        fault.times = times;
        server->admin().setAssetFault(path, fault);
    }

    static test::ContentBuilder* content;
    std::atomic<uint64_t> generation{1};
    std::atomic<int> pings{0};
    ResultQueue results;
    std::unique_ptr<test::StandInServer> server;
    std::unique_ptr<AssetHttpPool> pool;
};

test::ContentBuilder* HttpPoolTest::content = nullptr;

TEST_F(HttpPoolTest, DownloadFillsTheTransferRecord)
{
    HttpJob j = job(packagePath());
    // Both values equal the package size exactly, so the limit is inclusive: 200000 bytes pass a
    // maximum of 200000.
    j.expectedBytes = j.maxBytes = 200000;
    j.transfer = std::make_shared<InFlightTransfer>();
    // The job is moved into the pool, so a second pointer is kept to read the counters afterwards.
    auto transfer = j.transfer;
    const Outcome r = fetch(std::move(j));
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, content->packages["a"]);
    EXPECT_EQ(transfer->receivedBytes.load(), 200000u);
    EXPECT_GT(pings.load(), 0);
    // One download job is enough to bring up the full set of workers.
    EXPECT_EQ(pool->workerCount(), AssetHttpPool::kMaxWorkers);
}

TEST_F(HttpPoolTest, FailuresAndTheirTexts)
{
    // An HTTP error closes the bracket right after the status, as in "404)". A transfer failure
    // continues with a comma and further detail, so only the beginning of the text is compared.
    const std::string connect = "Không thể kết nối máy chủ. Vui lòng thử lại. (HTTP ";
    struct Case {
        const char* name;
        std::function<void()> arm;
        uint64_t maxBytes;
        std::string prefix;
        int64_t status;
    };
    const std::string path = packagePath();
    // A default AssetFault answers 404. A maxBytes of 0 is not a limit of zero bytes: the
    // truncated case with 0 expects the connection text, not the size text.
    const std::vector<Case> cases = {
        {"404", [&] { arm(path, AssetFault{}); }, 0, connect + "404)", 404},
        {"503",
         [&] {
             AssetFault f;
             f.status = 503;
             arm(path, f);
         },
         0, connect + "503)", 503},
        {"oversized length",
         [&] {
             // The limit equals the package's real size, so without the fault this job would
             // succeed, as in the test above.
             AssetFault f;
             f.kind = AssetFaultKind::OversizedLength;
             arm(path, f);
         },
         200000, "Downloaded asset exceeds allowed size limit.", 200},
        {"body above the limit", [] {}, 1000, "Downloaded asset exceeds allowed size limit.", 200},
        {"truncated",
         [&] {
             // The status has already arrived when the body breaks off, so the failed outcome
             // still says 200. A caller has to look at ok, not at the status alone.
             AssetFault f;
             f.kind = AssetFaultKind::Truncate;
             arm(path, f);
         },
         0, connect + "200, ", 200},
        {"dropped",
         [&] {
             AssetFault f;
             f.kind = AssetFaultKind::Drop;
             // On every attempt: a GET that dies on a reused connection may be resent by libcurl,
             // harmlessly, and a one-shot fault would be spent on the first try.
             arm(path, f, -1);
         },
         0, connect + "0, ", 0},
        {"redirect loop",
         [&] {
             // Armed for every request, so each followed redirect meets another one until the
             // client gives up, and the last status seen is 302.
             AssetFault f;
             f.kind = AssetFaultKind::Redirect;
             arm(path, f, -1);
         },
         0, connect + "302, ", 302},
    };
    for (const auto& c : cases) {
        c.arm();
        HttpJob j = job(path);
        j.maxBytes = c.maxBytes;
        const Outcome r = fetch(std::move(j));
        // Needed between cases: a fault armed with -1 would otherwise leak into the next one, and
        // "body above the limit" arms nothing of its own.
        server->admin().clearFaults();
        EXPECT_FALSE(r.ok) << c.name;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(r.error.rfind(c.prefix, 0), 0u) << c.name << ": " << r.error;
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_TRUE(r.body.empty()) << c.name;
    }
    // One redirect is followed.
    AssetFault once;
    once.kind = AssetFaultKind::Redirect;
    // The first request spends the fault, so the redirected one receives the package.
    arm(path, once);
    const Outcome r = fetch(job(path));
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.body.size(), 200000u);
}

TEST_F(HttpPoolTest, ManifestAnswers)
{
    const std::string manifest = "/api/assets/manifest?clientVersion=0.2.5";
    HttpJob j = job(manifest);
    // The suite published version 3, so this tag matches and the server answers 304. That counts
    // as success with an empty body, and a caller must check the status before parsing.
    j.headers = {"If-None-Match: \"qarn-assets-3\""};
    const Outcome same = fetch(std::move(j), false);
    EXPECT_TRUE(same.ok);
    EXPECT_EQ(same.status, 304);
    EXPECT_TRUE(same.body.empty());
    // A job that is not a download starts a single worker.
    EXPECT_EQ(pool->workerCount(), 1u);

    // The request names client 0.2.5, which is now below the minimum of 0.3.0.
    server->admin().setMinClientVersion("0.3.0");
    const Outcome old = fetch(job(manifest), false);
    EXPECT_FALSE(old.ok);
    EXPECT_EQ(old.status, 426);
    // Unlike the failures above, this one keeps its body, because it carries the version the
    // client needs.
    const std::string body(old.body.begin(), old.body.end());
    EXPECT_EQ(body, "{\"code\":\"CLIENT_UPDATE_REQUIRED\",\"requiredVersion\":\"0.3.0\"}");
}

TEST_F(HttpPoolTest, StopEndsRunningTransfersWithoutOutcome)
{
    AssetFault stall;
    stall.kind = AssetFaultKind::Stall;
    stall.afterBytes = 1000;
    arm(packagePath(), stall);
    Outcome o;
    bool done = false;
    HttpJob j = job(packagePath(), &o, &done);
    j.transfer = std::make_shared<InFlightTransfer>();
    auto transfer = j.transfer;
    pool->submit(std::move(j), true);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Each round is a pause of 5 ms that also runs stray results. A counter standing at 1000 shows
    // that the transfer is under way and stalled.
    while (transfer->receivedBytes.load() < 1000 && std::chrono::steady_clock::now() < deadline)
        results.runUntil([] { return false; }, std::chrono::milliseconds(5));
    ASSERT_EQ(transfer->receivedBytes.load(), 1000u);

    const auto start = std::chrono::steady_clock::now();
    pool->stop();
    // Well below the job's timeouts of 20 and 30 seconds, so the transfer was cut by stop and did
    // not simply time out.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(pool->workerCount(), 0u);
    // Leaves time for a late result to show up before the callback is declared silent.
    results.runUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_FALSE(done);

    // The next request starts a fresh pool.
    const Outcome again = fetch(job(packagePath()), false);
    // The stopped job used up the single armed stall, so this request is served in full.
    EXPECT_TRUE(again.ok) << again.error;
    EXPECT_EQ(pool->workerCount(), 1u);
}

// With every worker busy, the jobs behind them can be taken back; none of them ever starts.
TEST_F(HttpPoolTest, JobsNoWorkerStartedAreTakenBackUnstarted)
{
    AssetFault stall;
    stall.kind = AssetFaultKind::Stall;
    stall.afterBytes = 1000;
    // One stall per worker: each holds a transfer that does not finish, and nothing takes the next
    // job from the queue.
    arm(packagePath(), stall, static_cast<int>(AssetHttpPool::kMaxWorkers));
    std::vector<std::shared_ptr<InFlightTransfer>> transfers;
    int outcomes = 0;
    // Two jobs more than there are workers, so the last two stay queued.
    for (size_t i = 0; i < AssetHttpPool::kMaxWorkers + 2; ++i) {
        HttpJob j = job(packagePath());
        j.transfer = std::make_shared<InFlightTransfer>();
        j.callback = [&](bool, std::vector<uint8_t>, std::string, int64_t) { ++outcomes; };
        transfers.push_back(j.transfer);
        pool->submit(std::move(j), true);
    }
    // Stalled transfers stand at exactly 1000 bytes and queued ones at 0, so this counts the busy
    // workers.
    auto running = [&] {
        return std::count_if(transfers.begin(), transfers.end(),
                             [](const auto& t) { return t->receivedBytes.load() == 1000; });
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (running() < static_cast<long>(AssetHttpPool::kMaxWorkers) && std::chrono::steady_clock::now() < deadline)
        results.runUntil([] { return false; }, std::chrono::milliseconds(5));
    ASSERT_EQ(running(), static_cast<long>(AssetHttpPool::kMaxWorkers));

    // A job put ahead waits before the ones queued earlier.
    HttpJob ahead = job(packagePath());
    ahead.transfer = std::make_shared<InFlightTransfer>();
    ahead.callback = [&](bool, std::vector<uint8_t>, std::string, int64_t) { ++outcomes; };
    transfers.push_back(ahead.transfer);
    pool->submit(std::move(ahead), true, true);

    // The jobs come back in the order they would have started: first the one put ahead, then the
    // two left over in the order they were submitted.
    const std::vector<HttpJob> taken = pool->takeQueued();
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0].transfer, transfers.back());
    EXPECT_EQ(taken[1].transfer, transfers[AssetHttpPool::kMaxWorkers]);
    EXPECT_EQ(taken[2].transfer, transfers[AssetHttpPool::kMaxWorkers + 1]);
    for (const HttpJob& j : taken)
        EXPECT_EQ(j.transfer->receivedBytes.load(), 0u);
    EXPECT_TRUE(pool->takeQueued().empty());
    pool->stop();
    results.runUntil([] { return false; }, std::chrono::milliseconds(50));
    // Neither the jobs cut off by stop nor those taken back reach their callbacks.
    EXPECT_EQ(outcomes, 0);
    EXPECT_EQ(transfers.back()->receivedBytes.load(), 0u);
}

TEST_F(HttpPoolTest, OlderGenerationsGetNoOutcome)
{
    AssetFault stall;
    stall.kind = AssetFaultKind::Stall;
    stall.afterBytes = 1000;
    arm(packagePath(), stall);
    Outcome stalled;
    bool stalledDone = false;
    HttpJob j = job(packagePath(), &stalled, &stalledDone);
    j.transfer = std::make_shared<InFlightTransfer>();
    auto transfer = j.transfer;
    pool->submit(std::move(j), false);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (transfer->receivedBytes.load() < 1000 && std::chrono::steady_clock::now() < deadline)
        results.runUntil([] { return false; }, std::chrono::milliseconds(5));
    // The stalled job carries generation 1 and the counter is now 2, so its result is outdated.
    ++generation;
    // The same single worker ends the stale transfer and then serves the next job.
    const Outcome next = fetch(job(packagePath()), false);
    EXPECT_TRUE(next.ok) << next.error;
    EXPECT_FALSE(stalledDone);
}

} // namespace

// A job with a handoff gives a good body to it on the worker, and nothing to the result queue;
// a failure still goes to the callback there.
TEST_F(HttpPoolTest, HandoffTakesGoodBodiesOnTheWorker)
{
    // The handoff runs on a worker and not through the queue, so the values it shares with the
    // test need a lock.
    std::mutex mutex;
    std::condition_variable handed;
    std::vector<uint8_t> received;
    std::thread::id receiver;
    bool got = false;
    auto handoff = [&](std::vector<uint8_t> body) {
        std::lock_guard<std::mutex> lock(mutex);
        received = std::move(body);
        receiver = std::this_thread::get_id();
        got = true;
        handed.notify_all();
    };
    Outcome out;
    bool done = false;
    HttpJob good = job(packagePath(), &out, &done);
    good.onSuccess = handoff;
    pool->submit(std::move(good), true);
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate also covers a handoff that happened before this wait began; a bare wait
        // would miss that notification.
        ASSERT_TRUE(handed.wait_for(lock, std::chrono::seconds(20), [&] { return got; }));
    }
    EXPECT_EQ(received, content->packages["a"]);
    EXPECT_NE(receiver, std::this_thread::get_id());
    EXPECT_EQ(results.size(), 0u);
    EXPECT_FALSE(done);

    // No handoff can be running here: the good job has delivered and the next one is not submitted
    // yet.
    got = false;
    HttpJob missing = job("/api/assets/packages/none.bin", &out, &done);
    missing.onSuccess = handoff;
    pool->submit(std::move(missing), true);
    EXPECT_TRUE(results.runUntil([&] { return done; }));
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.status, 404);
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_FALSE(got);
}
