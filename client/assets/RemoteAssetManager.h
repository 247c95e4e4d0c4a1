#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "assets/AssetAccess.h"
#include "assets/AssetManifest.h"
#include "assets/AssetStorage.h"
#include "assets/MaterializedAsset.h"
#include "assets/remote/AssetHttpPool.h"
#include "assets/remote/DownloadProgress.h"
#include "assets/remote/UpdatePlan.h"

namespace cocos2d {
class Scheduler;
class Texture2D;
} // namespace cocos2d

namespace qarn::assets {

// The process-wide asset service: the store under the data root, the active manifest adopted from
// the cache, the manifest check against the server, downloads of what it found, and assets handed
// out by logical path. Public operations and every callback run on the game thread; transfers run
// on the HTTP workers and file work on one storage worker, and their results come back through a
// queue drained every frame. A generation counter makes everything older than the last check,
// download or abort harmless.
class RemoteAssetManager {
public:
    using InFlightTransfer = assets::InFlightTransfer;
    using HttpJob = assets::HttpJob;
    using PendingPack = assets::PendingPack;
    using CheckCallback = std::function<void(bool ok, const AssetUpdateInfo& info, const std::string& text)>;
    using ProgressCallback = std::function<void(const AssetSyncProgress& progress)>;
    using CompletionCallback = std::function<void(bool ok, const std::string& text)>;
    using Job = std::function<void()>;

    static constexpr uint64_t kManifestMaxBytes = 33554432;
    static constexpr uint64_t kDownloadMaxBytes = 268435456;
    static constexpr size_t kMaxPacksInFlight = 3;
    static constexpr size_t kMaxTransfersInFlight = 6;
    // Packages handed to the HTTP pool beyond its six workers, waiting in its queue: a worker that
    // finishes one starts the next at once, so transfers go on while the stored ones wait for the
    // game thread's next frame. Bounded by count and by the listed bytes of all started and
    // unsettled downloads, which bodies waiting for the storage worker may hold at once; a package
    // of unknown size waits for one of the six.
    static constexpr size_t kQueuedAhead = 58;
    static constexpr uint64_t kQueuedAheadBytes = uint64_t(64) << 20;
    static constexpr int kMaxAttempts = 3;
    static constexpr const char* kResultPumpKey = "asset-storage-results";

    static RemoteAssetManager& instance();
    // A separate service for tests and tools (same behaviour, its own workers and generation).
    static std::unique_ptr<RemoteAssetManager> createDetached();
    ~RemoteAssetManager();

    // Once: sets up the storage and adopts the cached manifest. A failure leaves the service
    // uninitialised, so the next call tries again; the data root is known either way.
    bool initialize(std::string* error);

    void checkForUpdates(const std::string& manifestUrl, const std::string& accessToken, CheckCallback callback);
    void downloadPending(ProgressCallback progress, CompletionCallback completion);
    void abort();

    bool materializeByLogicalPath(const std::string& logicalPath, MaterializedAsset* out, std::string* error);
    cocos2d::Texture2D* loadTextureByLogicalPath(const std::string& logicalPath, const std::string& role,
                                                 std::string* error);

    const AssetManifest& manifest() const { return _activeManifest; }
    std::string dataRoot() const { return _storage.root(); }

    void get(const std::string& url, bool withAuthorization, HttpJob::Callback callback, bool download,
             const std::vector<std::string>& headers, uint64_t expectedBytes, uint64_t maxBytes, bool freshConnection,
             std::shared_ptr<InFlightTransfer> transfer, HttpJob::Handoff onSuccess = {});
    bool ensureCaBundlePath(std::string* error);

    void enqueueStorageWork(Job job);
    void enqueueStorageResult(Job job);
    void pumpStorageResults();
    void ensureResultPumpScheduled();

    // Text -> manifest: a verified envelope, or a plain manifest that names only "xor" packages.
    // `verifiedEnvelope` tells which of the two it was.
    static bool readCachedManifest(const std::string& text, AssetManifest* out, std::string* error,
                                   bool* verifiedEnvelope = nullptr);

    // State a caller may watch (tests, the boot scene's diagnostics).
    bool isBusy() const { return _busy; }
    bool isUpdatePending() const { return _updatePending; }
    size_t httpWorkerCount() const { return _http.workerCount(); }
    bool storageWorkerRunning() const;

private:
    RemoteAssetManager();
    RemoteAssetManager(const RemoteAssetManager&) = delete;
    RemoteAssetManager& operator=(const RemoteAssetManager&) = delete;

    bool current(uint64_t g) const { return _busy && g == _generation.load(); }
    // The game-thread half of enqueueStorageWork: the worker runs once this returns.
    void ensureStorageWorker();
    // Queues work for a worker that ensureStorageWorker started; from any thread.
    void pushStorageWork(Job job);
    void storageWorkerLoop();
    void stopStorageWorker();
    void setActive(AssetManifest manifest, std::string text, bool verified);

    // Check.
    void onManifestResponse(uint64_t g, uint64_t cachedSequence, std::shared_ptr<const std::string> cachedText,
                            std::shared_ptr<CheckCallback> callback, bool ok, std::vector<uint8_t> body,
                            const std::string& error, int64_t status);
    void planCheck(uint64_t g, uint64_t cachedSequence, std::shared_ptr<const std::string> text,
                   std::shared_ptr<CheckCallback> callback);
    void failCheck(uint64_t g, std::shared_ptr<CheckCallback> callback, const AssetUpdateInfo& info,
                   const std::string& text);

    // Download.
    void pumpPendingDownloads();
    void downloadAsset(const AssetManifestItem& item, int attempt, std::shared_ptr<InFlightTransfer> transfer);
    void downloadPack(const PendingPack& pendingPack, int attempt, std::shared_ptr<InFlightTransfer> transfer);
    void fallBackFromPack(const PendingPack& pendingPack);
    void settleTransfer(const std::shared_ptr<InFlightTransfer>& transfer);
    // Whether one more single package of `size` listed bytes may be started now.
    bool mayStartSingle(uint64_t size) const;
    void dropQueuedDownloads();
    void finishPendingManifestDownload(uint64_t g);
    void finishDownload(bool ok, const std::string& text);
    bool storeTransportPack(const PendingPack& pendingPack, const std::vector<uint8_t>& body,
                            const std::string& version, const std::vector<AssetManifestItem>& items, uint64_t g,
                            const std::shared_ptr<InFlightTransfer>& transfer, std::string* error);
    std::string resolveUrl(const std::string& address) const;

    // Progress.
    void scheduleProgressPump(uint64_t g);
    void emitLiveProgress(bool throttled);

    AssetStorage _storage;
    AssetManifest _activeManifest;
    AssetManifest _pendingManifest;
    std::string _activeManifestText;
    std::string _pendingManifestText;
    bool _activeManifestVerified = false; // the active text is a verified envelope
    std::vector<size_t> _pendingAssetIndexes;
    std::vector<PendingPack> _pendingPacks;
    std::string _manifestUrl;
    std::string _accessToken;
    ProgressCallback _progressCallback;
    CompletionCallback _completionCallback;
    uint64_t _totalBytes = 0;
    uint64_t _completedBytes = 0;
    size_t _nextAssetIndex = 0;
    size_t _nextPackIndex = 0;
    size_t _activeDownloads = 0;
    uint64_t _activeBytes = 0; // listed bytes of the downloads started and not yet settled
    size_t _completedAssets = 0;
    size_t _totalAssets = 0;
    std::string _firstError;
    bool _initialized = false;
    bool _busy = false;
    bool _updatePending = false;
    bool _downloadFailed = false;
    bool _finalizing = false;
    std::string _caBundlePath;
    std::atomic<uint64_t> _generation{0};
    std::atomic<bool> _progressPumpQueued{false};
    DownloadProgress _progress; // reportedBytes, reportedAssets, lastProgressTime
    std::vector<std::shared_ptr<InFlightTransfer>> _activeTransfers;
    AssetAccess _access; // holds the texture keys this service added

    cocos2d::Scheduler* _pumpScheduler = nullptr; // retained: where the result pump was put

    mutable std::mutex _storageMutex;
    std::condition_variable _storageCondition;
    std::deque<Job> _storageJobs;
    std::thread _storageWorker;
    bool _stopStorage = false;

    std::mutex _resultMutex;
    std::deque<Job> _results;

    // Last: its workers post into `results` and read `generation`, so it stops before they go.
    AssetHttpPool _http;
};

} // namespace qarn::assets
