/*
 * Runs one release check at a time on a worker thread and publishes its outcome in a snapshot
 * guarded by a mutex. check() validates the address, writes the certificate file and starts run(),
 * which makes one GET and turns the reply into a state. _busy covers the time from setup to the
 * worker's end, and the curl callbacks poll _cancelRequested. The base address and certificate
 * path are written only after the previous worker was joined, so the worker reads them without a
 * lock.
 */
#include "core/updates/NativeUpdateService.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <system_error>

#include <curl/curl.h>

#include "core/updates/NativeUpdateRules.h"
#include "ext/CurlTransfer.h"
#include "network/NetworkConfig.h"
#include "platform/CCFileUtils.h"
#include "platform/DurableFile.h"

namespace qarn::updates {

namespace {

// State of one request, handed to the curl callbacks as a raw pointer. It must outlive the
// transfer, and cancelRequested must be set beforehand because the callbacks use it unchecked.
struct Transfer {
    const std::atomic<bool>* cancelRequested = nullptr;
    FILE* file = nullptr;
    std::string body;
    size_t limit = NativeUpdateService::kReplyLimitBytes;
    size_t received = 0;
};

size_t receive(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    // A block that would pass the limit is refused whole. With 65,000 bytes received and a limit
    // of 65,536, a block of 600 ends the transfer and none of it is stored.
    const size_t bytes = size * count;
    // Returning anything but `bytes` aborts the transfer.
    if (transfer->cancelRequested->load() || transfer->received + bytes > transfer->limit)
        return 0;
    transfer->body.append(data, bytes);
    transfer->received += bytes;
    return bytes;
}

int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A nonzero result aborts the transfer. curl also calls this while no data arrives, so a
    // cancel takes effect during a slow connect, when receive() is not called.
    return static_cast<Transfer*>(user)->cancelRequested->load() ? 1 : 0;
}

// One GET; the status is 0 when no HTTP answer came.
bool performRequest(const std::string& url, const std::string& caPath, const std::string& ticket, curl_off_t resumeFrom,
                    Transfer* transfer, long* status)
{
    *status = 0;
    CURL* curl = curl_easy_init();
    if (!curl)
        return false;
    curl_slist* headers = nullptr;
    cocos2d::ext::CurlTransferOptions options;
    options.caFile = caPath;
    options.connectTimeoutSeconds = 8;
    options.totalTimeoutSeconds = transfer->file ? 1800 : 20;
    options.lowSpeedLimit = 256;
    options.lowSpeedTimeSeconds = 30;
    cocos2d::ext::configureCurlTransfer(curl, options);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // An HTTP status of 400 or above makes the transfer itself fail, so run() must look at the
    // status as well as the result.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, receive);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, transfer);
    // curl calls the progress function only when NOPROGRESS is off; without this line a stalled
    // request would not notice a cancel.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, transfer);
    if (!ticket.empty()) {
        // curl does not copy the header list, so it must stay alive until the transfer is over and
        // is freed only after the cleanup.
        headers = curl_slist_append(headers, ("X-Qarn-Update-Ticket: " + ticket).c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    }
    if (resumeFrom > 0)
        curl_easy_setopt(curl, CURLOPT_RESUME_FROM_LARGE, resumeFrom);
    const CURLcode result = curl_easy_perform(curl);
    // Must be read before the cleanup, which destroys the handle.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, status);
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);
    return result == CURLE_OK;
}

bool ensureDirectory(const std::string& path)
{
    struct stat info { };
    if (::stat(path.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode);
    // Creates only the last level of the path, open to the owner alone. EEXIST covers a directory
    // that appeared between the two calls.
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

bool writeWhole(const std::string& path, const std::string& text)
{
    cocos2d::ext::DurableWriteOptions options;
    options.mode = 0600;
    return cocos2d::ext::writeFileDurably(path, text.data(), text.size(), options).ok();
}

} // namespace

NativeUpdateService& NativeUpdateService::instance()
{
    static NativeUpdateService service;
    return service;
}

// Destroying a std::thread that is still joinable ends the program, so the worker is joined first.
NativeUpdateService::~NativeUpdateService() { shutdown(); }

std::string NativeUpdateService::privateRoot() const
{
    return cocos2d::FileUtils::getInstance()->getWritablePath() + kPrivateDirectory;
}

void NativeUpdateService::setState(State state)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _snapshot.state = state;
}

void NativeUpdateService::fail(Error error)
{
    // State and error change under one lock, so a reader cannot see Failed together with an older
    // error.
    std::lock_guard<std::mutex> lock(_mutex);
    _snapshot.state = Failed;
    _snapshot.error = error;
}

NativeUpdateService::Snapshot NativeUpdateService::snapshot() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _snapshot;
}

// Only raises the flag; the worker ends when a callback or run() next looks at it. shutdown() is
// the call that waits.
void NativeUpdateService::cancel() { _cancelRequested.store(true); }

void NativeUpdateService::shutdown()
{
    cancel();
    if (_worker.joinable())
        _worker.join();
}

bool NativeUpdateService::check(const std::string& baseAddress)
{
    const std::string platform = kIosPlatform;
    if (platform.empty()) {
        setState(UpToDate);
        return true;
    }
    // A refused address still returns true: the call is finished and its result is in the
    // snapshot, so the caller stops repeating it.
    if (!isTrustedNativeUpdateOrigin(baseAddress, true)) {
        fail(CheckFailed);
        return true;
    }
    if (_busy.load())
        return false;
    // A worker that has finished stays joinable, and assigning a new thread over it would end the
    // program. With _busy false it has almost nothing left to do, so this wait is short.
    if (_worker.joinable())
        _worker.join();
    // A cancel left from an earlier check would otherwise abort this one at once.
    _cancelRequested.store(false);
    _busy.store(true);

    std::string base = baseAddress;
    // The request path begins with a slash, so trailing ones are removed to avoid a double slash
    // in the URL.
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    _baseAddress = base;

    const std::string root = _rootOverride.empty() ? privateRoot() : _rootOverride;
    if (root.empty() || !ensureDirectory(root)) {
        _busy.store(false);
        fail(CheckFailed);
        return true;
    }
    auto* files = cocos2d::FileUtils::getInstance();
    const std::string caPath = network::tlsCaBundlePath();
    // The bundle is read through FileUtils and written out as an ordinary file, whose path is then
    // given to the transfer.
    const std::string caBundle = caPath.empty() ? std::string() : files->getStringFromFile(caPath);
    _caPath = root + "/" + kCaFileName;
    if (caBundle.empty() || !writeWhole(_caPath, caBundle)) {
        // Every early exit after _busy was set must clear it, or all later calls would return
        // false.
        _busy.store(false);
        fail(CheckFailed);
        return true;
    }
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // The old version and error are wiped before the thread starts; doing it later could
        // overwrite the worker's result.
        _snapshot = Snapshot{};
        _snapshot.state = Checking;
    }
    try {
        _worker = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // No thread to run the check: it must not stay busy for ever.
        _busy.store(false);
        fail(CheckFailed);
    }
    return true;
}

void NativeUpdateService::run()
{
    // An exception that left the thread function would end the program, so it becomes a failed
    // check instead.
    try {
        if (cocos2d::ext::curlGlobalInit() != CURLE_OK) {
            fail(CheckFailed);
        } else {
            const std::string url = _baseAddress + nativeUpdateCheckPath(kIosPlatform);
            Transfer transfer;
            transfer.cancelRequested = &_cancelRequested;
            long status = 0;
            const bool ok = performRequest(url, _caPath, std::string(), 0, &transfer, &status);
            // A cancelled transfer looks like a failed one, so the flag is tested first and no
            // connection error is reported for it.
            if (!_cancelRequested.load()) {
                std::string version;
                int verdict = 0;
                if (!ok || status >= 500 || status == 408) {
                    // No answer, 408 and 5xx count as connection trouble. A 404, or a 200 whose
                    // body passed the size limit, becomes CheckFailed.
                    fail(status == 0 || status >= 500 || status == 408 ? ConnectionFailed : CheckFailed);
                } else if (status != 200 ||
                           (verdict = parseIosReleaseNotice(transfer.body, kClientVersion, &version)) == 0) {
                    fail(CheckFailed);
                } else {
                    // Version and state are published together, so a reader that sees
                    // UpdateAvailable also sees which version it is.
                    std::lock_guard<std::mutex> lock(_mutex);
                    _snapshot.info.platform = kIosPlatform;
                    _snapshot.info.version = version;
                    _snapshot.info.pending = false;
                    _snapshot.state = verdict == 2 ? UpdateAvailable : UpToDate;
                }
            }
        }
    } catch (...) {
        fail(CheckFailed);
    }
    {
        std::lock_guard<std::mutex> lock(_mutex); // a waiter checks _busy under the lock
        // Cleared after the outcome is stored, so whoever sees this worker go idle can read its
        // final snapshot.
        _busy.store(false);
    }
    _idle.notify_all();
}

bool NativeUpdateService::waitUntilIdle(std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(_mutex);
    // The lock is released while waiting, so the worker can publish its result. Returns false if
    // the time ran out with the check still running.
    return _idle.wait_for(lock, limit, [this] { return !_busy.load(); });
}

std::string NativeUpdateService::failureTitle(int32_t error)
{
    // Takes the plain integer that the snapshot stores; download and install failures share the
    // general title.
    switch (error) {
    case ConnectionFailed: return "Không thể kết nối";
    case CheckFailed: return "Kiểm tra phiên bản";
    default: return "Cập nhật phiên bản";
    }
}

std::string NativeUpdateService::failureMessage(int32_t error)
{
    // Each failure kind has its own text here, and other values, None included, get the general
    // one.
    switch (error) {
    case ConnectionFailed: return "Không thể kết nối đến máy chủ.\nVui lòng kiểm tra kết nối mạng và thử lại.";
    case CheckFailed: return "Không thể kiểm tra bản cập nhật. Vui lòng thử lại sau.";
    case DownloadFailed:
        return "Không tải được bản cập nhật. Vui lòng kiểm tra kết nối mạng và dung lượng trống rồi thử lại.";
    case InstallFailed: return "Không cài được bản cập nhật. Vui lòng cho phép cài đặt và thử lại.";
    default: return "Chưa thể hoàn tất cập nhật. Vui lòng thử lại. Nếu đã đóng game, hãy mở game để tiếp tục.";
    }
}

} // namespace qarn::updates
