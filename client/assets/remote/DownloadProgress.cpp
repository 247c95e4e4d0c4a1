/*
 * Turns the counters of finished and running transfers into one progress figure and decides when
 * it is worth reporting. next() runs estimate(), then shouldReport(), and records the figures it
 * reports; these are the floor for later estimates. The live transfer counters are atomics, but
 * the recorded state is plain, so calls on one object must not overlap.
 */
#include "assets/remote/DownloadProgress.h"

#include <algorithm>

namespace qarn::assets {

void DownloadProgress::reset()
{
    reportedBytes = 0;
    reportedAssets = 0;
    // Back to the epoch, so the next figures count as a first report and pass the throttle.
    lastProgressTime = Clock::time_point{};
}

void DownloadProgress::estimate(const Inputs& in, const std::vector<std::shared_ptr<InFlightTransfer>>& transfers,
                                uint64_t* bytesOut, size_t* assetsOut) const
{
    uint64_t bytes = in.completedBytes;
    size_t assets = in.completedAssets;
    for (const auto& transfer : transfers) {
        if (!transfer || transfer->generation != in.generation)
            continue;
        const uint64_t expected = transfer->expectedBytes;
        if (transfer->processing.load()) {
            const size_t count = transfer->assetCount;
            const size_t stored = std::min(transfer->storedAssets.load(), count);
            assets += stored;
            if (expected != 0) {
                // 15 % of a pack is kept back for storing its members, spread evenly over them.
                const uint64_t downloadPart = count < 2 ? 0 : expected * 85 / 100;
                // A pack of 1000 bytes with 5 members, 2 of them stored, counts 850 + 150 * 2 / 5
                // = 910. A single asset counts 0 until it is stored; the floor below hides that
                // drop.
                bytes += downloadPart;
                if (count != 0)
                    bytes += (expected - downloadPart) * stored / count;
            } else {
                bytes += transfer->storedBytes.load();
            }
        } else {
            uint64_t received = transfer->receivedBytes.load();
            if (expected != 0) {
                // Received bytes alone never complete a transfer: of 1000 expected bytes, a single
                // asset stops at 999 and a pack at 850.
                const uint64_t cap = transfer->assetCount < 2 ? expected - 1 : expected * 85 / 100;
                received = std::min(received, cap);
            }
            bytes += received;
        }
    }
    // A total of 0 means unknown and sets no cap.
    if (in.totalBytes != 0)
        bytes = std::min(bytes, in.totalBytes);
    assets = std::min(assets, in.totalAssets);
    // The last report is the floor unless the total has since fallen below it: with 500 reported,
    // a total of 400 and an estimate of 300, the result is 400.
    if (bytes < reportedBytes)
        bytes = (in.totalBytes != 0 && in.totalBytes < reportedBytes) ? in.totalBytes : reportedBytes;
    assets = std::max(assets, reportedAssets);
    *bytesOut = bytes;
    *assetsOut = assets;
}

bool DownloadProgress::shouldReport(bool throttled, uint64_t bytes, size_t assets, Clock::time_point now) const
{
    const bool same = bytes == reportedBytes && assets == reportedAssets;
    const bool never = lastProgressTime == Clock::time_point{};
    // Without throttling, unchanged figures are still sent when nothing has been reported yet, so
    // a start at zero shows once.
    if (!throttled)
        return !(same && !never);
    if (same)
        return false;
    // A changed asset count passes at once; a change in bytes alone needs 64 KiB more, 80 ms since
    // the last report, or no earlier report.
    return assets != reportedAssets || bytes >= reportedBytes + kByteStep || never ||
        now - lastProgressTime >= ProgressPumpInterval;
}

bool DownloadProgress::next(const Inputs& in, const std::vector<std::shared_ptr<InFlightTransfer>>& transfers,
                            bool throttled, Clock::time_point now, AssetSyncProgress* out)
{
    uint64_t bytes = 0;
    size_t assets = 0;
    estimate(in, transfers, &bytes, &assets);
    if (!shouldReport(throttled, bytes, assets, now))
        return false;
    reportedBytes = bytes;
    reportedAssets = assets;
    lastProgressTime = now;
    out->completedAssets = assets;
    out->totalAssets = in.totalAssets;
    out->completedBytes = bytes;
    out->totalBytes = in.totalBytes;
    out->status.clear();
    out->hasProgress = bytes != 0 || assets != 0;
    return true;
}

} // namespace qarn::assets
