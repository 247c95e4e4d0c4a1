#include "assets/RemoteAssetManager.h"

#include "base/CCConsole.h"
#include <exception>

#include "assets/CocosThread.h"
#include "assets/LocalPrivateFile.h"
#include "assets/SignedManifest.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"
#include "core/localization/LocalizedText.h"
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
    : http(
          generation, [this](Job job) { enqueueStorageResult(std::move(job)); },
          [this](uint64_t g) { scheduleProgressPump(g); })
{
}

RemoteAssetManager::~RemoteAssetManager()
{
    ++generation;
    http.stop();
    stopStorageWorker();
    // A service that goes before the engine must not leave its pump behind in the scheduler.
    if (pumpScheduler) {
        if (pumpScheduler->isScheduled(ResultPumpKey, this))
            pumpScheduler->unschedule(ResultPumpKey, this);
        pumpScheduler->release();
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
    if (initialized)
        return true;
    AssetHttpPool::globalInit();
    // The storage knows its root from its first step, so the local state files that read it
    // find their place even when this fails.
    if (!storage.initialize(error))
        return false;

    const std::string path = storage.root() + "state/manifest.json";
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
            readable = LocalPrivateFile::decrypt(bytes, size, AssetStorage::ManifestPurpose, &plain);
            text.assign(plain.begin(), plain.end());
        } else {
            text.assign(reinterpret_cast<const char*>(bytes), size);
        }
        AssetManifest manifest;
        bool verified = false;
        if (readable && readCachedManifest(text, &manifest, nullptr, &verified)) {
            setActive(std::move(manifest), text, verified);
            if (!encrypted)
                storage.storeManifest(text, nullptr); // rewritten encrypted; a failure only keeps it plain
        }
    }
    initialized = true;
    return true;
}

void RemoteAssetManager::setActive(AssetManifest manifest, std::string text, bool verified)
{
    activeManifest = std::move(manifest);
    activeManifestText = std::move(text);
    activeManifestVerified = verified;
}

bool RemoteAssetManager::materializeByLogicalPath(const std::string& logicalPath, MaterializedAsset* out,
                                                  std::string* error)
{
    if (!initialize(error))
        return false;
    return access.materializeByLogicalPath(activeManifest, storage, logicalPath, out, error);
}

cocos2d::Texture2D* RemoteAssetManager::loadTextureByLogicalPath(const std::string& logicalPath,
                                                                 const std::string& role, std::string* error)
{
    if (!initialize(error))
        return nullptr;
    return access.loadTextureByLogicalPath(activeManifest, storage, logicalPath, role, error);
}

// ---- storage worker and result queue

void RemoteAssetManager::enqueueStorageWork(Job job)
{
    if (!CocosThread::require("RemoteAssetManager::enqueueStorageWork"))
        return;
    ensureResultPumpScheduled();
    std::thread finished;
    {
        std::lock_guard<std::mutex> lock(storageMutex);
        if (stopStorage && storageWorker.joinable())
            finished = std::move(storageWorker); // ended by a stop; replaced below
        if (!storageWorker.joinable()) {
            stopStorage = false;
            storageWorker = std::thread([this] { storageWorkerLoop(); });
        }
        storageJobs.push_back(std::move(job));
    }
    storageCondition.notify_one();
    if (finished.joinable())
        finished.join();
}

bool RemoteAssetManager::storageWorkerRunning() const
{
    std::lock_guard<std::mutex> lock(storageMutex);
    return storageWorker.joinable();
}

void RemoteAssetManager::storageWorkerLoop()
{
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(storageMutex);
            storageCondition.wait(lock, [this] { return stopStorage || !storageJobs.empty(); });
            if (stopStorage && storageJobs.empty())
                return;
            job = std::move(storageJobs.front());
            storageJobs.pop_front();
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
        std::lock_guard<std::mutex> lock(storageMutex);
        stopStorage = true;
        storageJobs.clear();
        worker = std::move(storageWorker);
    }
    storageCondition.notify_all();
    if (worker.joinable())
        worker.join();
}

void RemoteAssetManager::enqueueStorageResult(Job job)
{
    std::lock_guard<std::mutex> lock(resultMutex);
    results.push_back(std::move(job));
}

void RemoteAssetManager::ensureResultPumpScheduled()
{
    if (!CocosThread::isCurrent())
        return;
    auto* director = cocos2d::Director::getInstance();
    auto* scheduler = director ? director->getScheduler() : nullptr;
    if (!scheduler || scheduler->isScheduled(ResultPumpKey, this))
        return;
    scheduler->schedule([this](float) { pumpStorageResults(); }, this, 0.0f, false, ResultPumpKey);
    if (pumpScheduler != scheduler) {
        scheduler->retain();
        if (pumpScheduler)
            pumpScheduler->release();
        pumpScheduler = scheduler;
    }
}

void RemoteAssetManager::pumpStorageResults()
{
    if (!CocosThread::require("RemoteAssetManager::pumpStorageResults"))
        return;
    std::deque<Job> ready;
    {
        std::lock_guard<std::mutex> lock(resultMutex);
        ready.swap(results);
    }
    for (auto& job : ready)
        if (job)
            job();
}

// ---- abort

void RemoteAssetManager::abort()
{
    busy = false;
    finalizing = false;
    downloadFailed = true;
    progressPumpQueued = false;
    ++generation;

    progressCallback = nullptr;
    completionCallback = nullptr;
    activeTransfers.clear();
    pendingAssetIndexes.clear();
    pendingPacks.clear();
    updatePending = false;
    activeDownloads = 0;

    http.clearQueue();
    {
        std::lock_guard<std::mutex> lock(storageMutex);
        storageJobs.clear();
    }
    http.stop();
    stopStorageWorker();
    {
        std::lock_guard<std::mutex> lock(resultMutex);
        results.clear();
    }
}

} // namespace qarn::assets
