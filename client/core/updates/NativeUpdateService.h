#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace qarn::updates {

// The release described by the server.
struct NativeUpdateInfo {
    std::string platform;
    std::string version;
    std::string packageLocation; // always empty here: the release comes from the platform's store
    std::string packageChecksum;
    int64_t packageSize = 0;
    int32_t build = 0;
    bool pending = true; // cleared when a reply is accepted
};

// Asks the game server, on a worker thread, whether a newer client release exists. The boot scene
// calls check() every frame until it returns true and then polls snapshot(). This client never
// downloads or installs a release itself.
class NativeUpdateService {
public:
    enum State : int32_t {
        Idle = 0,
        Checking = 1,
        UpToDate = 2,
        UpdateAvailable = 3,
        Downloading = 4,
        Installing = 5,
        Failed = 7,
    };
    enum Error : int32_t {
        None = 0,
        ConnectionFailed = 1,
        CheckFailed = 2,
        DownloadFailed = 3,
        InstallFailed = 4,
    };

    struct Snapshot {
        int32_t state = Idle;
        int32_t error = None;
        NativeUpdateInfo info;
        int64_t downloadedBytes = 0;
    };

    static constexpr const char* kPrivateDirectory = "native-update-check";
    static constexpr const char* kCaFileName = "ca.pem";
    static constexpr long kReplyLimitBytes = 65536;

    static NativeUpdateService& instance();
    ~NativeUpdateService();

    // False only while a check is still running; true when one started or the call ended in a state.
    bool check(const std::string& baseAddress);
    Snapshot snapshot() const;
    void cancel();
    // Cancels and waits for the worker.
    void shutdown();
    // Waits, at most `limit`, until no check is running (for callers that cannot poll each frame).
    bool waitUntilIdle(std::chrono::milliseconds limit);
    bool download() { return false; }
    bool install() { return false; }

    // What the boot scene shows for a failure.
    static std::string failureTitle(int32_t error);
    static std::string failureMessage(int32_t error);

private:
    NativeUpdateService() = default;
    NativeUpdateService(const NativeUpdateService&) = delete;
    NativeUpdateService& operator=(const NativeUpdateService&) = delete;

    void run();
    void fail(Error error);
    void setState(State state);
    std::string privateRoot() const;

    mutable std::mutex _mutex;
    std::condition_variable _idle;
    Snapshot _snapshot;
    std::thread _worker;
    std::atomic<bool> _busy{false};
    std::atomic<bool> _cancelRequested{false};
    std::string _baseAddress;
    std::string _caPath;
    std::string _rootOverride; // empty: the private root under the writable path
};

} // namespace qarn::updates
