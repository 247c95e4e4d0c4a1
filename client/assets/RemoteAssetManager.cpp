#include "assets/RemoteAssetManager.h"

#include "base/CCConsole.h"
#include <exception>

#include "assets/CocosThread.h"
#include "assets/LocalPrivateFile.h"
#include "assets/SignedManifest.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"
#include "localization/LocalizedText.h"
#include "ext/CurlTransfer.h"
#include "platform/CCFileUtils.h"

namespace qarn::assets {

using threading::CocosThread;

RemoteAssetManager& RemoteAssetManager::instance()
{
    static RemoteAssetManager s_instance;
    return s_instance;
}

std::unique_ptr<RemoteAssetManager> RemoteAssetManager::createDetached()
{
    return std::unique_ptr<RemoteAssetManager>(new RemoteAssetManager());
}

RemoteAssetManager::RemoteAssetManager()
    : _http(
          _generation, [this](Job job) { enqueueStorageResult(std::move(job)); },
          [this](uint64_t g) { scheduleProgressPump(g); })
{
}

RemoteAssetManager::~RemoteAssetManager()
{
    ++_generation;
    _http.stop();
    stopStorageWorker();
    // A service that goes before the engine must not leave its pump behind in the scheduler.
    if (_pumpScheduler) {
        if (_pumpScheduler->isScheduled(kResultPumpKey, this))
            _pumpScheduler->unschedule(kResultPumpKey, this);
        _pumpScheduler->release();
    }
}

bool RemoteAssetManager::readCachedManifest(const std::string& text, AssetManifest* out, std::string* error,
                                            bool* verifiedEnvelope)
{
    if (verifiedEnvelope)
        *verifiedEnvelope = false;
    std::string payload;
    if (compiledManifestPublicKeyConfigured() &&
        SignedManifest::verifyAndExtract(text, compiledManifestPublicKey(), &payload, nullptr)) {
        if (!AssetManifest::parse(payload, out, error))
            return false;
        if (verifiedEnvelope)
            *verifiedEnvelope = true;
        return true;
    }
    AssetManifest plain;
    if (AssetManifest::parse(text, &plain, nullptr)) {
        bool legacyOnly = true;
        for (const auto& item : plain.assets)
            legacyOnly = legacyOnly && item.encryption == "xor";
        if (legacyOnly) {
            *out = std::move(plain);
            return true;
        }
    }
    if (error)
        *error = localization::localVi[localization::vi::kUnsignedManifestNotXor];
    return false;
}

bool RemoteAssetManager::initialize(std::string* error)
{
    if (_initialized)
        return true;
    cocos2d::ext::curlGlobalInit();
    // The storage knows its root from its first step, so the local state files that read it
    // find their place even when this fails.
    if (!_storage.initialize(error))
        return false;

    const std::string path = _storage.root() + "state/manifest.json";
    auto* files = cocos2d::FileUtils::getInstance();
    const cocos2d::Data data = files->isFileExist(path) ? files->getDataFromFile(path) : cocos2d::Data();
    if (!data.isNull() && data.getSize() > 0) {
        const auto* bytes = data.getBytes();
        const size_t size = static_cast<size_t>(data.getSize());
        std::string text;
        bool readable = true;
        const bool encrypted = LocalPrivateFile::isEncrypted(bytes, size);
        if (encrypted) {
            std::vector<uint8_t> plain;
            readable = LocalPrivateFile::decrypt(bytes, size, AssetStorage::kManifestPurpose, &plain);
            text.assign(plain.begin(), plain.end());
        } else {
            text.assign(reinterpret_cast<const char*>(bytes), size);
        }
        AssetManifest manifest;
        bool verified = false;
        if (readable && readCachedManifest(text, &manifest, nullptr, &verified)) {
            setActive(std::move(manifest), text, verified);
            if (!encrypted)
                _storage.storeManifest(text, nullptr); // rewritten encrypted; a failure only keeps it plain
        }
    }
    _initialized = true;
    return true;
}

void RemoteAssetManager::setActive(AssetManifest manifest, std::string text, bool verified)
{
    _activeManifest = std::move(manifest);
    _activeManifestText = std::move(text);
    _activeManifestVerified = verified;
}

bool RemoteAssetManager::materializeByLogicalPath(const std::string& logicalPath, MaterializedAsset* out,
                                                  std::string* error)
{
    if (!initialize(error))
        return false;
    return _access.materializeByLogicalPath(_activeManifest, _storage, logicalPath, out, error);
}

cocos2d::Texture2D* RemoteAssetManager::loadTextureByLogicalPath(const std::string& logicalPath,
                                                                 const std::string& role, std::string* error)
{
    if (!initialize(error))
        return nullptr;
    return _access.loadTextureByLogicalPath(_activeManifest, _storage, logicalPath, role, error);
}

// ---- storage worker and result queue

void RemoteAssetManager::enqueueStorageWork(Job job)
{
    if (!CocosThread::require("RemoteAssetManager::enqueueStorageWork"))
        return;
    ensureStorageWorker();
    pushStorageWork(std::move(job));
}

void RemoteAssetManager::ensureStorageWorker()
{
    ensureResultPumpScheduled();
    std::thread finished;
    {
        std::lock_guard<std::mutex> lock(_storageMutex);
        if (_stopStorage && _storageWorker.joinable())
            finished = std::move(_storageWorker); // ended by a stop; replaced below
        if (!_storageWorker.joinable()) {
            _stopStorage = false;
            _storageWorker = std::thread([this] { storageWorkerLoop(); });
        }
    }
    if (finished.joinable())
        finished.join();
}

void RemoteAssetManager::pushStorageWork(Job job)
{
    {
        std::lock_guard<std::mutex> lock(_storageMutex);
        _storageJobs.push_back(std::move(job));
    }
    _storageCondition.notify_one();
}

bool RemoteAssetManager::storageWorkerRunning() const
{
    std::lock_guard<std::mutex> lock(_storageMutex);
    return _storageWorker.joinable();
}

void RemoteAssetManager::storageWorkerLoop()
{
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(_storageMutex);
            _storageCondition.wait(lock, [this] { return _stopStorage || !_storageJobs.empty(); });
            if (_stopStorage && _storageJobs.empty())
                return;
            job = std::move(_storageJobs.front());
            _storageJobs.pop_front();
        }
        try {
            job();
        } catch (const std::exception& e) {
            cocos2d::log("Asset storage worker exception: %s", e.what());
        } catch (...) {
            cocos2d::log("Asset storage worker unknown exception.");
        }
    }
}

void RemoteAssetManager::stopStorageWorker()
{
    std::thread worker;
    {
        std::lock_guard<std::mutex> lock(_storageMutex);
        _stopStorage = true;
        _storageJobs.clear();
        worker = std::move(_storageWorker);
    }
    _storageCondition.notify_all();
    if (worker.joinable())
        worker.join();
}

void RemoteAssetManager::enqueueStorageResult(Job job)
{
    std::lock_guard<std::mutex> lock(_resultMutex);
    _results.push_back(std::move(job));
}

void RemoteAssetManager::ensureResultPumpScheduled()
{
    if (!CocosThread::isCurrent())
        return;
    auto* director = cocos2d::Director::getInstance();
    auto* scheduler = director ? director->getScheduler() : nullptr;
    if (!scheduler || scheduler->isScheduled(kResultPumpKey, this))
        return;
    scheduler->schedule([this](float) { pumpStorageResults(); }, this, 0.0f, false, kResultPumpKey);
    if (_pumpScheduler != scheduler) {
        scheduler->retain();
        if (_pumpScheduler)
            _pumpScheduler->release();
        _pumpScheduler = scheduler;
    }
}

void RemoteAssetManager::pumpStorageResults()
{
    if (!CocosThread::require("RemoteAssetManager::pumpStorageResults"))
        return;
    std::deque<Job> ready;
    {
        std::lock_guard<std::mutex> lock(_resultMutex);
        ready.swap(_results);
    }
    for (auto& job : ready)
        if (job)
            job();
}

// ---- abort

void RemoteAssetManager::abort()
{
    _busy = false;
    _finalizing = false;
    _downloadFailed = true;
    _progressPumpQueued = false;
    ++_generation;

    _progressCallback = nullptr;
    _completionCallback = nullptr;
    _activeTransfers.clear();
    _pendingAssetIndexes.clear();
    _pendingPacks.clear();
    _updatePending = false;
    _activeDownloads = 0;
    _activeBytes = 0;

    _http.clearQueue();
    {
        std::lock_guard<std::mutex> lock(_storageMutex);
        _storageJobs.clear();
    }
    _http.stop();
    stopStorageWorker();
    {
        std::lock_guard<std::mutex> lock(_resultMutex);
        _results.clear();
    }
}

} // namespace qarn::assets
