/*
 * Runs queued GET requests on worker threads, each keeping a libcurl handle for its lifetime. A
 * job goes from submit() through the mutex-guarded queue to workerLoop(), run() and postOutcome(),
 * which calls `onSuccess` on the worker or wraps `callback` for `_post`. Cancelling works by
 * number: workers and libcurl callbacks compare the job's generation with a shared atomic and drop
 * the job when they differ. The pool holds a reference to that atomic, so it must outlive the
 * pool.
 */
#include "assets/remote/AssetHttpPool.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "localization/LocalizedText.h"
#include "ext/CurlTransfer.h"

namespace qarn::assets {

namespace {

// Lives on run()'s stack for one transfer. `overflow` lets run() tell a body refused here from a
// network failure, and a `maxBytes` of 0 means no limit.
struct TransferContext {
    const AssetHttpPool* pool = nullptr;
    uint64_t generation = 0;
    std::vector<uint8_t>* body = nullptr;
    uint64_t maxBytes = 0;
    std::shared_ptr<InFlightTransfer> transfer;
    bool overflow = false;
};

size_t writeCallback(char* data, size_t size, size_t count, void* user)
{
    auto* ctx = static_cast<TransferContext*>(user);
    // Returning a number other than the delivered length makes libcurl end the transfer with a
    // write error.
    if (!ctx || !ctx->pool || !ctx->body || ctx->pool->isStale(ctx->generation))
        return 0;
    // Dividing first detects a product that would wrap around in size_t.
    if (count != 0 && size > std::numeric_limits<size_t>::max() / count) {
        ctx->overflow = true;
        return 0;
    }
    const size_t length = size * count;
    if (length == 0)
        return 0;
    // The stored size is compared first so that the subtraction cannot wrap below zero. With a
    // limit of 100 and 90 bytes stored, a chunk of 10 passes and one of 11 is refused.
    if (ctx->maxBytes != 0 && (ctx->body->size() > ctx->maxBytes || length > ctx->maxBytes - ctx->body->size())) {
        ctx->overflow = true;
        return 0;
    }
    try {
        ctx->body->insert(ctx->body->end(), reinterpret_cast<const uint8_t*>(data),
                          reinterpret_cast<const uint8_t*>(data) + length);
    } catch (...) {
        // An exception must not travel through libcurl's C frames, so a failed allocation ends the
        // transfer through the same flag.
        ctx->overflow = true;
        return 0;
    }
    if (ctx->transfer) {
        // Stores the running total rather than adding the chunk, so the counter matches the
        // buffer.
        ctx->transfer->receivedBytes.store(ctx->body->size());
        ctx->pool->requestProgress(ctx->generation);
    }
    return length;
}

// libcurl also calls this while no data arrives, so a stalled transfer still notices that it is
// stale. A nonzero result aborts it.
int progressCallback(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t, curl_off_t)
{
    auto* ctx = static_cast<TransferContext*>(user);
    if (!ctx || !ctx->pool || ctx->pool->isStale(ctx->generation))
        return 1;
    // libcurl passes 0 while the length is unknown; testing for a positive value also keeps the
    // unsigned cast valid.
    const auto above = [&](curl_off_t value) { return value > 0 && static_cast<uint64_t>(value) > ctx->maxBytes; };
    // An announced length above the limit stops the transfer before the body arrives.
    if (ctx->maxBytes != 0 && (above(dlTotal) || above(dlNow))) {
        ctx->overflow = true;
        return 1;
    }
    return 0;
}

std::string connectFailureText(int64_t status, const std::string& detail)
{
    std::string text =
        std::string(localization::localVi[localization::vi::kCannotReachServer]) + " (HTTP " + std::to_string(status);
    if (!detail.empty())
        text += ", " + detail;
    return text + ")";
}

} // namespace

AssetHttpPool::AssetHttpPool(const std::atomic<uint64_t>& generation, Post post, ProgressPing ping)
    : _generation(generation)
    , _post(std::move(post))
    , _ping(std::move(ping))
{
}

AssetHttpPool::~AssetHttpPool() { stop(); }

uint64_t AssetHttpPool::downloadTimeoutSeconds(uint64_t expectedBytes)
{
    // 16 MiB gives 1024 + 60 = 1084 s. 1 MiB gives 124 s, raised to 180, and 100 MiB gives 6460 s,
    // cut to 1800. An unknown size takes 180 s.
    const uint64_t seconds = expectedBytes != 0 ? expectedBytes / 16384 + 60 : 180;
    return std::clamp<uint64_t>(seconds, 180, 1800);
}

bool AssetHttpPool::isStale(uint64_t jobGeneration) const
{
    // Reads two atomics without the mutex, so the libcurl callbacks can ask for each chunk.
    return _stopHttp.load() || jobGeneration != _generation.load();
}

void AssetHttpPool::requestProgress(uint64_t jobGeneration) const
{
    if (_ping)
        _ping(jobGeneration);
}

size_t AssetHttpPool::workerCount() const
{
    std::lock_guard<std::mutex> lock(_httpMutex);
    return _httpWorkers.size();
}

void AssetHttpPool::submit(HttpJob job, bool download, bool ahead)
{
    std::vector<std::thread> finished;
    {
        std::lock_guard<std::mutex> lock(_httpMutex);
        // A stopped pool can be used again. The flag has to be cleared before new workers start,
        // or isStale() would drop their jobs.
        if (_stopHttp.load()) {
            finished.swap(_httpWorkers);
            _stopHttp.store(false);
        }
    }
    // Workers left from a stop have ended their loops already; join them without the lock.
    for (auto& thread : finished)
        if (thread.joinable())
            thread.join();
    {
        std::lock_guard<std::mutex> lock(_httpMutex);
        const size_t wanted = download ? kMaxWorkers : 1;
        // The pool grows but does not shrink here: a manifest job after a download leaves the six
        // workers in place. New threads wait for the mutex until the job is queued.
        while (_httpWorkers.size() < wanted)
            _httpWorkers.emplace_back([this] { workerLoop(); });
        if (ahead)
            _httpJobs.push_front(std::move(job));
        else
            _httpJobs.push_back(std::move(job));
    }
    _httpCondition.notify_one();
}

void AssetHttpPool::clearQueue()
{
    std::lock_guard<std::mutex> lock(_httpMutex);
    _httpJobs.clear();
}

std::vector<HttpJob> AssetHttpPool::takeQueued()
{
    // The swap keeps the lock short. The callbacks of these jobs have not been called, so their
    // outcome is now up to the caller.
    std::deque<HttpJob> taken;
    {
        std::lock_guard<std::mutex> lock(_httpMutex);
        taken.swap(_httpJobs);
    }
    return {std::make_move_iterator(taken.begin()), std::make_move_iterator(taken.end())};
}

void AssetHttpPool::stop()
{
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(_httpMutex);
        // Set under the mutex so that a worker between testing its wait condition and going to
        // sleep cannot miss the wake-up below.
        _stopHttp.store(true);
        _httpJobs.clear();
        workers.swap(_httpWorkers);
    }
    _httpCondition.notify_all();
    // Joined after the lock is released, because a waking worker needs the mutex to leave its
    // wait. A worker must not call stop(), since it would join itself.
    for (auto& thread : workers)
        if (thread.joinable())
            thread.join();
}

void AssetHttpPool::postOutcome(HttpJob& job, bool ok, std::vector<uint8_t> body, std::string error, int64_t status)
{
    // Failures take the `callback` path below even when the job has an `onSuccess`.
    if (ok && job.onSuccess) {
        job.onSuccess(std::move(body));
        return;
    }
    if (!_post)
        return;
    // std::function needs a copyable target; the shared pointers let the callback and the body
    // travel in it without copying their contents. The body is moved out when the task runs, so
    // the task is good for one run.
    auto callback = std::make_shared<HttpJob::Callback>(std::move(job.callback));
    auto bytes = std::make_shared<std::vector<uint8_t>>(std::move(body));
    _post([callback, bytes, ok, error = std::move(error), status]() mutable {
        if (*callback)
            (*callback)(ok, std::move(*bytes), std::move(error), status);
    });
}

void AssetHttpPool::workerLoop()
{
    // Reusing one handle keeps its connections open between jobs. If creation fails here, it is
    // tried again for each job.
    CURL* curl = curl_easy_init();
    for (;;) {
        HttpJob job;
        {
            std::unique_lock<std::mutex> lock(_httpMutex);
            _httpCondition.wait(lock, [this] { return _stopHttp.load() || !_httpJobs.empty(); });
            // The queue decides, not the flag; stop() empties the queue under the same lock as it
            // sets the flag.
            if (_httpJobs.empty())
                break; // stopping with nothing left
            job = std::move(_httpJobs.front());
            _httpJobs.pop_front();
        }
        if (isStale(job.generation))
            continue;
        if (!curl && !(curl = curl_easy_init())) {
            postOutcome(job, false, {},
                        std::string(localization::localVi[localization::vi::kCannotReachServer]) +
                            " (HTTP 0, curl init failed)",
                        0);
            continue;
        }
        // Clears the previous job's options but keeps live connections and the DNS cache.
        curl_easy_reset(curl);
        run(curl, job);
    }
    if (curl)
        curl_easy_cleanup(curl);
}

void AssetHttpPool::run(void* handle, HttpJob& job)
{
    CURL* curl = static_cast<CURL*>(handle);
    std::vector<uint8_t> body;
    // Reserving ahead avoids copying while the body grows. Above 256 MiB nothing is reserved, and
    // the buffer grows with the data that really arrives.
    if (job.expectedBytes > 0 && job.expectedBytes <= kMaxReserveBytes) {
        try {
            body.reserve(static_cast<size_t>(job.expectedBytes));
        } catch (...) {
            postOutcome(job, false, {}, "Out of memory allocating asset transfer buffer.", 0);
            return;
        }
    }
    char errorBuffer[CURL_ERROR_SIZE + 1];
    // Zeroed so that an empty text means libcurl wrote no detail, in which case the general text
    // for the code is used below.
    std::memset(errorBuffer, 0, sizeof(errorBuffer));
    TransferContext ctx;
    ctx.pool = this;
    ctx.generation = job.generation;
    ctx.body = &body;
    ctx.maxBytes = job.maxBytes;
    ctx.transfer = job.transfer;

    // One flag drives two options: do not take an existing connection, and close the new one
    // afterwards.
    const long fresh = job.freshConnection ? 1L : 0L;
    cocos2d::ext::CurlTransferOptions options;
    options.caFile = job.caBundlePath;
    options.connectTimeoutSeconds = static_cast<long>(job.connectTimeoutSeconds);
    options.totalTimeoutSeconds = static_cast<long>(job.totalTimeoutSeconds);
    options.lowSpeedLimit = static_cast<long>(job.lowSpeedLimit);
    options.lowSpeedTimeSeconds = static_cast<long>(job.lowSpeedTimeSeconds);
    options.followRedirects = true;
    cocos2d::ext::configureCurlTransfer(curl, options);
    curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 65536L);
    curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, fresh);
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, fresh);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeCallback);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &ctx);
    // libcurl calls the progress function only while NOPROGRESS is 0.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progressCallback);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &ctx);
    curl_slist* headerList = nullptr;
    // libcurl does not copy this list, so it is freed only after the transfer.
    for (const auto& line : job.headers)
        headerList = curl_slist_append(headerList, line.c_str());
    if (headerList)
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerList);

    const CURLcode code = curl_easy_perform(curl);
    // Stays 0 when no HTTP reply came, and is then shown as "HTTP 0".
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (headerList)
        curl_slist_free_all(headerList);
    // The handle is reused; it must not keep pointers to this frame's buffers.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);

    // A job that went stale during the transfer ends here, so neither `callback` nor `onSuccess`
    // is called.
    if (isStale(job.generation))
        return;
    const int64_t httpStatus = status;
    // 304 lies outside 200 to 299, so it must be taken as a success before the next test; its body
    // is passed on empty.
    if (code == CURLE_OK && httpStatus == 304 && !ctx.overflow) {
        postOutcome(job, true, {}, {}, 304);
        return;
    }
    if (ctx.overflow || code != CURLE_OK || httpStatus < 200 || httpStatus > 299) {
        std::string text;
        if (ctx.overflow) {
            text = "Downloaded asset exceeds allowed size limit.";
        } else {
            std::string detail = errorBuffer;
            if (detail.empty() && code != CURLE_OK)
                detail = curl_easy_strerror(code);
            text = connectFailureText(httpStatus, detail);
        }
        std::vector<uint8_t> passed;
        // The body of a 426 goes along with the failure, because clientUpdateRequiredMessage()
        // reads the required version from it and has the same 4096-byte limit.
        if (httpStatus == 426 && body.size() <= kMaxPassedErrorBody)
            passed = std::move(body);
        postOutcome(job, false, std::move(passed), std::move(text), httpStatus);
        return;
    }
    // `onSuccess` runs inside this try, so an exception from it becomes a failed outcome sent
    // through `callback`.
    try {
        std::vector<uint8_t> result(std::move(body));
        postOutcome(job, true, std::move(result), {}, httpStatus);
    } catch (const std::exception& e) {
        postOutcome(job, false, {}, e.what(), httpStatus);
    } catch (...) {
        postOutcome(job, false, {}, "Out of memory processing downloaded asset.", httpStatus);
    }
}

} // namespace qarn::assets
