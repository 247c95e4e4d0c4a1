#include "assets/RemoteAssetManager.h"

#include <algorithm>
#include <exception>

#include "assets/remote/AssetCheckRules.h"
#include "assets/remote/TransportPackReader.h"
#include "base/CCConsole.h"
#include "core/localization/LocalizedText.h"

namespace qarn::assets {

namespace {
// A manifest that carries only the version: enough for the storage to place a package.
AssetManifest versionOnly(const std::string& version)
{
    AssetManifest manifest;
    manifest.version = version;
    return manifest;
}

std::shared_ptr<InFlightTransfer> prepareTransfer(std::shared_ptr<InFlightTransfer> transfer, uint64_t g,
                                                  uint64_t expectedBytes, size_t assetCount,
                                                  std::vector<std::shared_ptr<InFlightTransfer>>& active)
{
    if (transfer) {
        transfer->receivedBytes = 0;
        transfer->processing = false;
        transfer->storedBytes = 0;
        transfer->storedAssets = 0;
        return transfer;
    }
    transfer = std::make_shared<InFlightTransfer>();
    transfer->generation = g;
    transfer->expectedBytes = expectedBytes;
    transfer->assetCount = assetCount;
    active.push_back(transfer);
    return transfer;
}
} // namespace

std::string RemoteAssetManager::resolveUrl(const std::string& address) const
{
    return checkrules::resolveUrl(manifestUrl, address);
}

void RemoteAssetManager::downloadPending(ProgressCallback progressReceiver, CompletionCallback completion)
{
    if (busy) {
        if (completion)
            completion(false, localization::localVi[localization::vi::kAssetOperationRunning]);
        return;
    }
    if (!updatePending) {
        if (completion)
            completion(false, "Check for asset updates before downloading.");
        return;
    }
    busy = true;
    completedBytes = 0;
    nextAssetIndex = 0;
    nextPackIndex = 0;
    activeDownloads = 0;
    completedAssets = 0;
    finalizing = false;
    progressPumpQueued = false;
    activeTransfers.clear();
    firstError.clear();
    downloadFailed = false;
    progress.reset();
    ++generation;
    progressCallback = std::move(progressReceiver);
    completionCallback = std::move(completion);

    if (progressCallback) {
        AssetSyncProgress first;
        first.totalAssets = totalAssets;
        first.totalBytes = totalBytes;
        auto receiver = progressCallback;
        receiver(first);
    }
    pumpPendingDownloads();
}

void RemoteAssetManager::pumpPendingDownloads()
{
    if (!busy)
        return;
    const uint64_t g = generation.load();
    if (downloadFailed) {
        if (activeDownloads == 0)
            finishDownload(false, firstError);
        return;
    }
    while (nextPackIndex < pendingPacks.size() && activeDownloads < MaxPacksInFlight) {
        const PendingPack pack = pendingPacks[nextPackIndex++];
        ++activeDownloads;
        downloadPack(pack, 0, nullptr);
    }
    if (nextPackIndex < pendingPacks.size())
        return;

    bool counted = false;
    // A failure met while starting (a refused address fails at once) stops further starts too.
    while (activeDownloads < MaxTransfersInFlight && nextAssetIndex < pendingAssetIndexes.size() && current(g) &&
           !downloadFailed) {
        const AssetManifestItem item = pendingManifest.assets[pendingAssetIndexes[nextAssetIndex++]];
        if (storage.isPackageCurrent(pendingManifest, item)) {
            completedBytes += item.size;
            ++completedAssets;
            counted = true;
            continue;
        }
        ++activeDownloads;
        downloadAsset(item, 0, nullptr);
    }
    if (counted)
        emitLiveProgress(false);
    if (downloadFailed && current(g)) {
        if (activeDownloads == 0)
            finishDownload(false, firstError);
        return;
    }

    if (nextPackIndex >= pendingPacks.size() && nextAssetIndex >= pendingAssetIndexes.size() && activeDownloads == 0 &&
        !finalizing && current(g)) {
        finalizing = true;
        finishPendingManifestDownload(g);
    }
}

void RemoteAssetManager::settleTransfer(const std::shared_ptr<InFlightTransfer>& transfer)
{
    activeTransfers.erase(std::remove(activeTransfers.begin(), activeTransfers.end(), transfer), activeTransfers.end());
    if (activeDownloads > 0)
        --activeDownloads;
}

void RemoteAssetManager::downloadAsset(const AssetManifestItem& item, int attempt,
                                       std::shared_ptr<InFlightTransfer> transfer)
{
    const uint64_t g = generation.load();
    transfer = prepareTransfer(std::move(transfer), g, item.size, 1, activeTransfers);
    get(
        resolveUrl(item.url), false,
        [this, g, item, attempt, transfer](bool ok, std::vector<uint8_t> body, std::string error, int64_t) {
            if (!current(g))
                return;
            if (!ok && attempt + 1 < MaxAttempts)
                return downloadAsset(item, attempt + 1, transfer);
            if (!ok) {
                settleTransfer(transfer);
                downloadFailed = true;
                if (firstError.empty())
                    firstError = std::string(localization::localVi[localization::vi::kDownloadIncomplete]) + " " +
                        item.id + ": " + error;
                return pumpPendingDownloads();
            }
            auto shared = std::make_shared<std::vector<uint8_t>>(std::move(body));
            const std::string version = pendingManifest.version;
            enqueueStorageWork([this, g, item, shared, version, transfer]() mutable {
                if (generation.load() != g)
                    return;
                std::string error;
                bool stored = false;
                try {
                    stored = storage.storePackage(versionOnly(version), item, *shared, &error);
                } catch (const std::exception& e) {
                    error = e.what();
                } catch (...) {
                    error = "Failed to store downloaded asset package.";
                }
                const uint64_t size = shared->size();
                shared.reset();
                enqueueStorageResult([this, g, item, stored, error, size, transfer] {
                    if (!current(g))
                        return;
                    settleTransfer(transfer);
                    if (stored) {
                        completedBytes += item.size != 0 ? item.size : size;
                        ++completedAssets;
                        emitLiveProgress(false);
                    } else {
                        downloadFailed = true;
                        if (firstError.empty())
                            firstError = error;
                    }
                    pumpPendingDownloads();
                });
            });
        },
        true, {}, item.size, item.size != 0 ? item.size : DownloadMaxBytes, attempt > 0, transfer);
}

void RemoteAssetManager::downloadPack(const PendingPack& pendingPack, int attempt,
                                      std::shared_ptr<InFlightTransfer> transfer)
{
    const uint64_t g = generation.load();
    const auto& pack = pendingPack.pack;
    transfer = prepareTransfer(std::move(transfer), g, pack.size, pendingPack.assetIndexes.size(), activeTransfers);
    get(
        resolveUrl(pack.url), false,
        [this, g, pendingPack, attempt, transfer](bool ok, std::vector<uint8_t> body, std::string error, int64_t) {
            if (!current(g))
                return;
            const auto& pack = pendingPack.pack;
            if (!ok && attempt + 1 < MaxAttempts)
                return downloadPack(pendingPack, attempt + 1, transfer);
            if (!ok) {
                settleTransfer(transfer);
                cocos2d::log("Asset pack %s download failed after retries (%s); using individual packages.",
                             pack.type.c_str(), error.c_str());
                fallBackFromPack(pendingPack);
                emitLiveProgress(false);
                return pumpPendingDownloads();
            }
            std::vector<AssetManifestItem> items;
            items.reserve(pendingPack.assetIndexes.size());
            for (size_t index : pendingPack.assetIndexes)
                items.push_back(pendingManifest.assets[index]);
            transfer->storedAssets = 0;
            transfer->storedBytes = 0;
            transfer->assetCount = items.size();
            transfer->processing = true;
            auto shared = std::make_shared<std::vector<uint8_t>>(std::move(body));
            const std::string version = pendingManifest.version;
            enqueueStorageWork([this, g, pendingPack, shared, version, items, attempt, error, transfer]() mutable {
                if (generation.load() != g)
                    return;
                std::string extractError;
                bool stored = false;
                try {
                    stored = storeTransportPack(pendingPack, *shared, version, items, g, transfer, &extractError);
                } catch (const std::exception& e) {
                    extractError = e.what();
                } catch (...) {
                    extractError = "Failed to extract asset transport pack.";
                }
                const uint64_t size = shared->size();
                shared.reset();
                enqueueStorageResult([this, g, pendingPack, stored, extractError, error, size, attempt, transfer] {
                    if (!current(g))
                        return;
                    if (!stored && attempt + 1 < MaxAttempts)
                        return downloadPack(pendingPack, attempt + 1, transfer);
                    settleTransfer(transfer);
                    if (stored) {
                        completedBytes += pendingPack.pack.size != 0 ? pendingPack.pack.size : size;
                        completedAssets += pendingPack.assetIndexes.size();
                    } else {
                        cocos2d::log("Asset pack %s unavailable after retries (%s%s); using individual packages.",
                                     pendingPack.pack.type.c_str(), error.c_str(), extractError.c_str());
                        fallBackFromPack(pendingPack);
                    }
                    emitLiveProgress(false);
                    pumpPendingDownloads();
                });
            });
        },
        true, {}, pack.size, pack.size != 0 ? pack.size : DownloadMaxBytes, attempt > 0, transfer);
}

void RemoteAssetManager::fallBackFromPack(const PendingPack& pendingPack)
{
    uint64_t memberBytes = 0;
    for (size_t index : pendingPack.assetIndexes) {
        pendingAssetIndexes.push_back(index);
        memberBytes += pendingManifest.assets[index].size;
    }
    const uint64_t withoutPack = totalBytes < pendingPack.pack.size ? 0 : totalBytes - pendingPack.pack.size;
    totalBytes = std::max(progress.reportedBytes, withoutPack + memberBytes);
}

bool RemoteAssetManager::storeTransportPack(const PendingPack& pendingPack, const std::vector<uint8_t>& body,
                                            const std::string& version, const std::vector<AssetManifestItem>& items,
                                            uint64_t g, const std::shared_ptr<InFlightTransfer>& transfer,
                                            std::string* error)
{
    const AssetManifest manifest = versionOnly(version);
    TransportPackReader::Hooks hooks;
    hooks.stillCurrent = [this, g] { return generation.load() == g; };
    hooks.store = [this, &manifest](const AssetManifestItem& item, const uint8_t* data, size_t size, std::string* e) {
        return storage.storePackage(manifest, item, data, size, e);
    };
    hooks.stored = [this, g, transfer](const AssetManifestItem&, uint64_t bytes) {
        if (transfer) {
            transfer->storedAssets += 1;
            transfer->storedBytes += bytes;
        }
        scheduleProgressPump(g);
    };
    return TransportPackReader::extract(pendingPack.pack, body.data(), body.size(), items, hooks, error);
}

void RemoteAssetManager::finishPendingManifestDownload(uint64_t g)
{
    auto text = std::make_shared<const std::string>(pendingManifestText);
    auto manifest = std::make_shared<const AssetManifest>(pendingManifest);
    enqueueStorageWork([this, g, text, manifest] {
        if (generation.load() != g)
            return;
        bool ok = false;
        std::string error;
        std::string warning;
        try {
            ok = storage.storeManifest(*text, &error);
            if (ok && !storage.prunePackages(*manifest, &warning, [this, g] { return generation.load() != g; })) {
                if (generation.load() != g)
                    return;
            } else {
                warning.clear();
            }
        } catch (const std::exception& e) {
            ok = false;
            error = e.what();
        } catch (...) {
            ok = false;
            error = "Failed to finalize cached asset manifest.";
        }
        enqueueStorageResult([this, g, ok, error, warning] {
            if (!current(g))
                return;
            finalizing = false;
            if (!ok)
                return finishDownload(false, error);
            if (!warning.empty())
                cocos2d::log("Asset cache cleanup warning: %s", warning.c_str());
            setActive(pendingManifest, pendingManifestText, true);
            updatePending = false;
            pendingAssetIndexes.clear();
            pendingPacks.clear();
            if (completedAssets >= totalAssets && completedBytes < totalBytes)
                completedBytes = totalBytes;
            emitLiveProgress(false);
            finishDownload(true, "Asset cache is current.");
        });
    });
}

void RemoteAssetManager::finishDownload(bool ok, const std::string& text)
{
    if (!busy)
        return;
    busy = false;
    finalizing = false;
    activeTransfers.clear();
    CompletionCallback completion = std::move(completionCallback);
    completionCallback = nullptr;
    progressCallback = nullptr;
    if (completion)
        completion(ok, text);
}

// ---- progress

void RemoteAssetManager::scheduleProgressPump(uint64_t g)
{
    if (g != generation.load())
        return;
    bool expected = false;
    if (!progressPumpQueued.compare_exchange_strong(expected, true))
        return;
    enqueueStorageResult([this, g] {
        progressPumpQueued = false;
        if (current(g))
            emitLiveProgress(true);
    });
}

void RemoteAssetManager::emitLiveProgress(bool throttled)
{
    if (!busy || !progressCallback)
        return;
    DownloadProgress::Inputs in;
    in.completedBytes = completedBytes;
    in.completedAssets = completedAssets;
    in.totalBytes = totalBytes;
    in.totalAssets = totalAssets;
    in.generation = generation.load();
    AssetSyncProgress report;
    if (!progress.next(in, activeTransfers, throttled, DownloadProgress::Clock::now(), &report))
        return;
    auto receiver = progressCallback;
    receiver(report);
}

} // namespace qarn::assets
