#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "assets/remote/DownloadProgress.h"

namespace qarn::assets {

// One GET request for the asset workers.
struct HttpJob {
    using Callback = std::function<void(bool ok, std::vector<uint8_t> body, std::string error, int64_t status)>;
    // Takes a successful body on the worker, in place of `callback` on the game thread.
    using Handoff = std::function<void(std::vector<uint8_t> body)>;

    std::string url;
    std::vector<std::string> headers;
    std::string caBundlePath;
    uint64_t connectTimeoutSeconds = 15;
    uint64_t totalTimeoutSeconds = 45;
    uint64_t lowSpeedLimit = 1024;
    uint64_t lowSpeedTimeSeconds = 30;
    uint64_t expectedBytes = 0;
    uint64_t maxBytes = 0;
    bool freshConnection = false;
    uint64_t generation = 0;
    std::shared_ptr<InFlightTransfer> transfer;
    Callback callback;
    Handoff onSuccess;
};

// The libcurl workers of the asset service: one while only the manifest is fetched, six while
// downloading. Outcomes go back through `post` (the service's result queue); jobs of an older
// generation, and everything after stop(), end without an outcome.
class AssetHttpPool {
public:
    static constexpr size_t kMaxWorkers = 6;
    static constexpr uint64_t kMaxReserveBytes = 268435456;
    static constexpr size_t kMaxPassedErrorBody = 4096;

    using Post = std::function<void(std::function<void()>)>;
    using ProgressPing = std::function<void(uint64_t generation)>;

    AssetHttpPool(const std::atomic<uint64_t>& generation, Post post, ProgressPing ping);
    ~AssetHttpPool();
    AssetHttpPool(const AssetHttpPool&) = delete;
    AssetHttpPool& operator=(const AssetHttpPool&) = delete;

    // Total time limit of a download: size / 16 KiB/s + 60 s, within 180 to 1800 s.
    static uint64_t downloadTimeoutSeconds(uint64_t expectedBytes);

    // Queues the job, growing the pool to six workers for a download or one otherwise; `ahead` puts
    // it before the jobs already waiting.
    void submit(HttpJob job, bool download, bool ahead = false);
    void clearQueue();
    // The jobs no worker has started, taken out of the queue.
    std::vector<HttpJob> takeQueued();
    // Stops every worker and joins it; running transfers end at their next libcurl callback.
    void stop();

    size_t workerCount() const;
    // A job, transfer or chunk of `jobGeneration` must stop: the pool stops or the generation moved.
    bool isStale(uint64_t jobGeneration) const;
    void requestProgress(uint64_t jobGeneration) const;

private:
    void workerLoop();
    void run(void* curl, HttpJob& job);
    void postOutcome(HttpJob& job, bool ok, std::vector<uint8_t> body, std::string error, int64_t status);

    const std::atomic<uint64_t>& _generation;
    Post _post;
    ProgressPing _ping;

    mutable std::mutex _httpMutex;
    std::condition_variable _httpCondition;
    std::deque<HttpJob> _httpJobs;
    std::vector<std::thread> _httpWorkers;
    std::atomic<bool> _stopHttp{false};
};

} // namespace qarn::assets
