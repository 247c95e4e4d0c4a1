#include "assets/RemoteAssetManager.h"

#include <algorithm>
#include <exception>

#include "assets/remote/AssetCheckRules.h"
#include "assets/remote/TransportPackReader.h"
#include "base/CCConsole.h"
#include "localization/LocalizedText.h"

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
    return checkrules::resolveUrl(_manifestUrl, address);
}

void RemoteAssetManager::downloadPending(ProgressCallback progressReceiver, CompletionCallback completion)
{
    if (_busy) {
        if (completion)
            completion(false, localization::localVi[localization::vi::kAssetOperationRunning]);
        return;
    }
    if (!_updatePending) {
        if (completion)
            completion(false, "Check for asset updates before downloading.");
        return;
    }
    _busy = true;
    _completedBytes = 0;
    _nextAssetIndex = 0;
    _nextPackIndex = 0;
    _activeDownloads = 0;
    _activeBytes = 0;
    _completedAssets = 0;
    _finalizing = false;
    _progressPumpQueued = false;
    _activeTransfers.clear();
    _firstError.clear();
    _downloadFailed = false;
    _progress.reset();
    ++_generation;
    _progressCallback = std::move(progressReceiver);
    _completionCallback = std::move(completion);

    if (_progressCallback) {
        AssetSyncProgress first;
        first.totalAssets = _totalAssets;
        first.totalBytes = _totalBytes;
        auto receiver = _progressCallback;
        receiver(first);
    }
    pumpPendingDownloads();
}

void RemoteAssetManager::pumpPendingDownloads()
{
    if (!_busy)
        return;
    const uint64_t g = _generation.load();
    if (_downloadFailed) {
        dropQueuedDownloads();
        if (_activeDownloads == 0)
            finishDownload(false, _firstError);
        return;
    }
    while (_nextPackIndex < _pendingPacks.size() && _activeDownloads < kMaxPacksInFlight) {
        const PendingPack pack = _pendingPacks[_nextPackIndex++];
        ++_activeDownloads;
        _activeBytes += pack.pack.size;
        downloadPack(pack, 0, nullptr);
    }
    if (_nextPackIndex < _pendingPacks.size())
        return;

    bool counted = false;
    // A failure met while starting (a refused address fails at once) stops further starts too.
    while (_nextAssetIndex < _pendingAssetIndexes.size() &&
           mayStartSingle(_pendingManifest.assets[_pendingAssetIndexes[_nextAssetIndex]].size) && current(g) &&
           !_downloadFailed) {
        const AssetManifestItem item = _pendingManifest.assets[_pendingAssetIndexes[_nextAssetIndex++]];
        if (_storage.isPackageCurrent(_pendingManifest, item)) {
            _completedBytes += item.size;
            ++_completedAssets;
            counted = true;
            continue;
        }
        ++_activeDownloads;
        _activeBytes += item.size;
        downloadAsset(item, 0, nullptr);
    }
    if (counted)
        emitLiveProgress(false);
    if (_downloadFailed && current(g)) {
        dropQueuedDownloads();
        if (_activeDownloads == 0)
            finishDownload(false, _firstError);
        return;
    }

    if (_nextPackIndex >= _pendingPacks.size() && _nextAssetIndex >= _pendingAssetIndexes.size() &&
        _activeDownloads == 0 && !_finalizing && current(g)) {
        _finalizing = true;
        finishPendingManifestDownload(g);
    }
}

bool RemoteAssetManager::mayStartSingle(uint64_t size) const
{
    if (_activeDownloads < kMaxTransfersInFlight)
        return true;
    return size != 0 && _activeDownloads < kMaxTransfersInFlight + kQueuedAhead &&
        _activeBytes <= kQueuedAheadBytes && size <= kQueuedAheadBytes - _activeBytes;
}

void RemoteAssetManager::settleTransfer(const std::shared_ptr<InFlightTransfer>& transfer)
{
    _activeTransfers.erase(std::remove(_activeTransfers.begin(), _activeTransfers.end(), transfer),
                           _activeTransfers.end());
    if (_activeDownloads > 0)
        --_activeDownloads;
    if (transfer)
        _activeBytes -= std::min(_activeBytes, transfer->expectedBytes);
}

// A failure starts nothing more: what still waits in the pool's queue is taken back unstarted.
void RemoteAssetManager::dropQueuedDownloads()
{
    for (const HttpJob& job : _http.takeQueued())
        settleTransfer(job.transfer);
}

void RemoteAssetManager::downloadAsset(const AssetManifestItem& item, int attempt,
                                       std::shared_ptr<InFlightTransfer> transfer)
{
    const uint64_t g = _generation.load();
    transfer = prepareTransfer(std::move(transfer), g, item.size, 1, _activeTransfers);
    // A body goes from its HTTP worker straight to the storage worker; only the stored result
    // comes back to the game thread, so each package costs one frame's wait, not two.
    ensureStorageWorker();
    auto store = [this, g, item, version = _pendingManifest.version, transfer](std::vector<uint8_t> body) {
        if (_generation.load() != g)
            return;
        auto shared = std::make_shared<std::vector<uint8_t>>(std::move(body));
        pushStorageWork([this, g, item, shared, version, transfer]() mutable {
            if (_generation.load() != g)
                return;
            std::string error;
            bool stored = false;
            try {
                stored = _storage.storePackage(versionOnly(version), item, *shared, &error);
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
                    _completedBytes += item.size != 0 ? item.size : size;
                    ++_completedAssets;
                    emitLiveProgress(false);
                } else {
                    _downloadFailed = true;
                    if (_firstError.empty())
                        _firstError = error;
                }
                pumpPendingDownloads();
            });
        });
    };
    get(
        resolveUrl(item.url), false,
        [this, g, item, attempt, transfer, store](bool ok, std::vector<uint8_t> body, std::string error, int64_t) {
            if (!current(g))
                return;
            if (ok)
                return store(std::move(body));
            if (attempt + 1 < kMaxAttempts)
                return downloadAsset(item, attempt + 1, transfer);
            settleTransfer(transfer);
            _downloadFailed = true;
            if (_firstError.empty())
                _firstError = std::string(localization::localVi[localization::vi::kDownloadIncomplete]) + " " +
                    item.id + ": " + error;
            pumpPendingDownloads();
        },
        true, {}, item.size, item.size != 0 ? item.size : kDownloadMaxBytes, attempt > 0, transfer, store);
}

void RemoteAssetManager::downloadPack(const PendingPack& pendingPack, int attempt,
                                      std::shared_ptr<InFlightTransfer> transfer)
{
    const uint64_t g = _generation.load();
    const auto& pack = pendingPack.pack;
    transfer = prepareTransfer(std::move(transfer), g, pack.size, pendingPack.assetIndexes.size(), _activeTransfers);
    get(
        resolveUrl(pack.url), false,
        [this, g, pendingPack, attempt, transfer](bool ok, std::vector<uint8_t> body, std::string error, int64_t) {
            if (!current(g))
                return;
            const auto& pack = pendingPack.pack;
            if (!ok && attempt + 1 < kMaxAttempts)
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
                items.push_back(_pendingManifest.assets[index]);
            transfer->storedAssets = 0;
            transfer->storedBytes = 0;
            transfer->assetCount = items.size();
            transfer->processing = true;
            auto shared = std::make_shared<std::vector<uint8_t>>(std::move(body));
            const std::string version = _pendingManifest.version;
            enqueueStorageWork([this, g, pendingPack, shared, version, items, attempt, error, transfer]() mutable {
                if (_generation.load() != g)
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
                    if (!stored && attempt + 1 < kMaxAttempts)
                        return downloadPack(pendingPack, attempt + 1, transfer);
                    settleTransfer(transfer);
                    if (stored) {
                        _completedBytes += pendingPack.pack.size != 0 ? pendingPack.pack.size : size;
                        _completedAssets += pendingPack.assetIndexes.size();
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
        true, {}, pack.size, pack.size != 0 ? pack.size : kDownloadMaxBytes, attempt > 0, transfer);
}

void RemoteAssetManager::fallBackFromPack(const PendingPack& pendingPack)
{
    uint64_t memberBytes = 0;
    for (size_t index : pendingPack.assetIndexes) {
        _pendingAssetIndexes.push_back(index);
        memberBytes += _pendingManifest.assets[index].size;
    }
    const uint64_t withoutPack = _totalBytes < pendingPack.pack.size ? 0 : _totalBytes - pendingPack.pack.size;
    _totalBytes = std::max(_progress.reportedBytes, withoutPack + memberBytes);
}

bool RemoteAssetManager::storeTransportPack(const PendingPack& pendingPack, const std::vector<uint8_t>& body,
                                            const std::string& version, const std::vector<AssetManifestItem>& items,
                                            uint64_t g, const std::shared_ptr<InFlightTransfer>& transfer,
                                            std::string* error)
{
    const AssetManifest manifest = versionOnly(version);
    TransportPackReader::Hooks hooks;
    hooks.stillCurrent = [this, g] { return _generation.load() == g; };
    hooks.store = [this, &manifest](const AssetManifestItem& item, const uint8_t* data, size_t size, std::string* e) {
        return _storage.storePackage(manifest, item, data, size, e);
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
    auto text = std::make_shared<const std::string>(_pendingManifestText);
    auto manifest = std::make_shared<const AssetManifest>(_pendingManifest);
    enqueueStorageWork([this, g, text, manifest] {
        if (_generation.load() != g)
            return;
        bool ok = false;
        std::string error;
        std::string warning;
        try {
            ok = _storage.storeManifest(*text, &error);
            if (ok && !_storage.prunePackages(*manifest, &warning, [this, g] { return _generation.load() != g; })) {
                if (_generation.load() != g)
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
            _finalizing = false;
            if (!ok)
                return finishDownload(false, error);
            if (!warning.empty())
                cocos2d::log("Asset cache cleanup warning: %s", warning.c_str());
            setActive(_pendingManifest, _pendingManifestText, true);
            _updatePending = false;
            _pendingAssetIndexes.clear();
            _pendingPacks.clear();
            if (_completedAssets >= _totalAssets && _completedBytes < _totalBytes)
                _completedBytes = _totalBytes;
            emitLiveProgress(false);
            finishDownload(true, "Asset cache is current.");
        });
    });
}

void RemoteAssetManager::finishDownload(bool ok, const std::string& text)
{
    if (!_busy)
        return;
    _busy = false;
    _finalizing = false;
    _activeTransfers.clear();
    CompletionCallback completion = std::move(_completionCallback);
    _completionCallback = nullptr;
    _progressCallback = nullptr;
    if (completion)
        completion(ok, text);
}

// ---- progress

void RemoteAssetManager::scheduleProgressPump(uint64_t g)
{
    if (g != _generation.load())
        return;
    bool expected = false;
    if (!_progressPumpQueued.compare_exchange_strong(expected, true))
        return;
    enqueueStorageResult([this, g] {
        _progressPumpQueued = false;
        if (current(g))
            emitLiveProgress(true);
    });
}

void RemoteAssetManager::emitLiveProgress(bool throttled)
{
    if (!_busy || !_progressCallback)
        return;
    DownloadProgress::Inputs in;
    in.completedBytes = _completedBytes;
    in.completedAssets = _completedAssets;
    in.totalBytes = _totalBytes;
    in.totalAssets = _totalAssets;
    in.generation = _generation.load();
    AssetSyncProgress report;
    if (!_progress.next(in, _activeTransfers, throttled, DownloadProgress::Clock::now(), &report))
        return;
    auto receiver = _progressCallback;
    receiver(report);
}

} // namespace qarn::assets
