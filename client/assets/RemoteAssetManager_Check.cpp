#include "assets/RemoteAssetManager.h"

#include "base/CCConsole.h"

#include "assets/BootstrapAssetManager.h"
#include "assets/remote/AssetCheckRules.h"
#include "assets/remote/UpdatePlanner.h"
#include "localization/LocalizedText.h"

namespace qarn::assets {

namespace {
// What the planning job hands back to the game thread.
struct CheckOutcome {
    UpdatePlan plan;
    AssetManifest manifest;
    std::string warning;
};
} // namespace

void RemoteAssetManager::checkForUpdates(const std::string& url, const std::string& token, CheckCallback callback)
{
    AssetUpdateInfo info;
    std::string error;
    if (!initialize(&error)) {
        if (callback)
            callback(false, info, error);
        return;
    }
    if (_busy) {
        if (callback)
            callback(false, info, localization::localVi[localization::vi::kAssetOperationRunning]);
        return;
    }
    if (url.empty()) {
        if (callback)
            callback(false, info, localization::localVi[localization::vi::kManifestUrlEmpty]);
        return;
    }
    BootstrapAssetManager::instance().ensureManifestLoaded(nullptr);

    _busy = true;
    _updatePending = false;
    _finalizing = false;
    _manifestUrl = url;
    _accessToken = token;
    const uint64_t g = ++_generation;
    const uint64_t cachedSequence = _activeManifest.sequence;
    auto cachedText = std::make_shared<const std::string>(_activeManifestText);
    auto shared = std::make_shared<CheckCallback>(std::move(callback));

    // Only a verified envelope can stand in for a 304: a plain cached manifest would be refused
    // by the planning, on every start, while the server keeps answering 304.
    std::vector<std::string> headers;
    if (cachedSequence != 0 && _activeManifestVerified)
        headers.push_back(checkrules::ifNoneMatchHeader(cachedSequence));

    get(
        url, true,
        [this, g, cachedSequence, cachedText, shared](bool ok, std::vector<uint8_t> body, std::string text,
                                                      int64_t status) {
            onManifestResponse(g, cachedSequence, cachedText, shared, ok, std::move(body), text, status);
        },
        false, headers, 0, kManifestMaxBytes, false, nullptr);
}

void RemoteAssetManager::onManifestResponse(uint64_t g, uint64_t cachedSequence,
                                            std::shared_ptr<const std::string> cachedText,
                                            std::shared_ptr<CheckCallback> callback, bool ok, std::vector<uint8_t> body,
                                            const std::string& error, int64_t status)
{
    if (!current(g))
        return;
    if (ok && status == 304) {
        if (cachedText->empty())
            return failCheck(g, callback, {}, "Server returned 304 without a cached asset manifest.");
        planCheck(g, cachedSequence, cachedText, callback);
        return;
    }
    if (ok) {
        planCheck(g, cachedSequence, std::make_shared<const std::string>(body.begin(), body.end()), callback);
        return;
    }
    std::string message;
    if (!checkrules::clientUpdateRequiredMessage(status, body, &message))
        message = std::string(localization::localVi[localization::vi::kCannotDownloadManifest]) + error;
    failCheck(g, callback, {}, message);
}

void RemoteAssetManager::failCheck(uint64_t g, std::shared_ptr<CheckCallback> callback, const AssetUpdateInfo& info,
                                   const std::string& text)
{
    if (!current(g))
        return;
    _busy = false;
    if (callback && *callback)
        (*callback)(false, info, text);
}

void RemoteAssetManager::planCheck(uint64_t g, uint64_t cachedSequence, std::shared_ptr<const std::string> text,
                                   std::shared_ptr<CheckCallback> callback)
{
    enqueueStorageWork([this, g, cachedSequence, text, callback] {
        const auto still = [this, g] { return _generation.load() == g; };
        if (!still())
            return;
        const auto fail = [this, g, callback](const AssetUpdateInfo& info, const std::string& reason) {
            enqueueStorageResult([this, g, callback, info, reason] { failCheck(g, callback, info, reason); });
        };
        auto outcome = std::make_shared<CheckOutcome>();
        std::string error;
        if (!UpdatePlanner::readRemoteManifest(*text, &outcome->manifest, &error) ||
            !UpdatePlanner::validate(outcome->manifest, cachedSequence, &error))
            return fail({}, error);

        const AssetManifest& manifest = outcome->manifest;
        const auto needed = [this, &manifest](const AssetManifestItem& item) {
            return !BootstrapAssetManager::instance().containsCompatibleAsset(item) &&
                !_storage.isPackageCurrent(manifest, item);
        };
        if (!UpdatePlanner::plan(manifest, needed, still, &outcome->plan))
            return; // the generation moved

        if (outcome->plan.info.pendingAssets == 0) {
            if (!_storage.storeManifest(*text, &error))
                return fail(outcome->plan.info, error);
            if (!_storage.prunePackages(manifest, &error, [this, g] { return _generation.load() != g; })) {
                if (!still())
                    return;
                outcome->warning = error;
            }
        }
        if (!still())
            return;
        enqueueStorageResult([this, g, text, callback, outcome] {
            if (!current(g))
                return;
            if (!outcome->warning.empty())
                cocos2d::log("Asset cache cleanup warning: %s", outcome->warning.c_str());
            UpdatePlan& plan = outcome->plan;
            _pendingManifest = std::move(outcome->manifest);
            _pendingManifestText = *text;
            _pendingAssetIndexes = plan.assetIndexes;
            _pendingPacks = plan.packs;
            _totalBytes = plan.info.pendingBytes;
            _totalAssets = plan.info.pendingAssets;
            if (plan.info.pendingAssets == 0)
                setActive(_pendingManifest, _pendingManifestText, true);
            else
                _updatePending = true;
            _busy = false;
            if (*callback)
                (*callback)(true, plan.info, localization::localVi[localization::vi::kAssetCheckComplete]);
        });
    });
}

} // namespace qarn::assets
