#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qarn::assets {

// Counters of one download in flight, shared by the game thread, its HTTP worker and the storage
// worker. generation, expectedBytes and assetCount are set before the transfer is queued.
struct InFlightTransfer {
    uint64_t generation = 0;
    uint64_t expectedBytes = 0;
    std::atomic<uint64_t> receivedBytes{0};
    std::atomic<bool> processing{false};
    std::atomic<uint64_t> storedBytes{0};
    std::atomic<size_t> storedAssets{0};
    size_t assetCount = 0;
};

// One progress report of a running download.
struct AssetSyncProgress {
    size_t completedAssets = 0;
    size_t totalAssets = 0;
    uint64_t completedBytes = 0;
    uint64_t totalBytes = 0;
    std::string status;
    bool hasProgress = false;
};

// The download estimate: settled work plus what the transfers in flight have moved, never going
// backwards, never passing the totals, and throttled for byte-only changes.
class DownloadProgress {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds ProgressPumpInterval{80};
    static constexpr uint64_t kByteStep = 65536;

    struct Inputs {
        uint64_t completedBytes = 0;
        size_t completedAssets = 0;
        uint64_t totalBytes = 0;
        size_t totalAssets = 0;
        uint64_t generation = 0;
    };

    // State of the last report.
    uint64_t reportedBytes = 0;
    size_t reportedAssets = 0;
    Clock::time_point lastProgressTime{}; // epoch: no report yet

    void reset();

    // Folds the transfers of the current generation into (bytes, assets), capped and monotonic.
    void estimate(const Inputs& in, const std::vector<std::shared_ptr<InFlightTransfer>>& transfers, uint64_t* bytes,
                  size_t* assets) const;
    // Whether (bytes, assets) is worth reporting now.
    bool shouldReport(bool throttled, uint64_t bytes, size_t assets, Clock::time_point now) const;
    // Estimates and, when the rules allow, fills `out` and records it as the last report.
    bool next(const Inputs& in, const std::vector<std::shared_ptr<InFlightTransfer>>& transfers, bool throttled,
              Clock::time_point now, AssetSyncProgress* out);
};

} // namespace qarn::assets
