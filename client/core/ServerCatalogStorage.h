#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/DataRootSource.h"

namespace qarn::server {

// The server catalogue as stored.
struct ServerCatalogCache {
    int32_t schemaVersion = 0;
    int64_t catalogVersion = 0;
    std::string hash;
    std::string serverBaseUrl;
    std::string catalogJson;

    bool valid() const
    {
        return schemaVersion != 0 && catalogVersion != 0 && !hash.empty() && !serverBaseUrl.empty() &&
            !catalogJson.empty();
    }
};

struct ServerCatalogMetadata {
    int32_t schemaVersion = 0;
    int64_t catalogVersion = 0;
    std::string hash;
    std::string serverBaseUrl;

    bool valid() const { return schemaVersion != 0 && catalogVersion != 0 && !hash.empty() && !serverBaseUrl.empty(); }
};

// One entry of the catalogue's "features" array.
struct ServerFeatureDefinition {
    int32_t legacyFunctionId = 0;
    std::string key;
    std::string name;
    std::string message;
    int32_t unlockLevel = 1;
    std::string iconAsset;
    bool showInLevelUp = true;
    int32_t parentLegacyFunctionId = 0;
    bool implemented = false;
    bool enabled = false;
    int32_t sortOrder = 0;
};

struct ServerFeatureAccess {
    bool catalogLoaded = false;
    bool found = false;
    bool levelReached = false;
    bool implemented = false;
    bool enabled = false;
    int32_t unlockLevel = 1;
    std::string name;
    std::string message;
    std::string iconAsset;

    bool canOpen() const { return levelReached && implemented && enabled; }
};

// Keeps the latest server catalogue in memory and in "vyq_server.bin", and answers the feature
// gates from it.
class ServerCatalogStorage {
public:
    static constexpr uint8_t ServerCatalogFileVersion = 2;
    static constexpr char CatalogKeyInfo[] = "QRNS2/vyq_server";
    static constexpr const char* kFileName = "vyq_server.bin";
    static constexpr size_t kMaxHashBytes = 128;
    static constexpr size_t kMaxServerBaseUrlBytes = 2048;
    static constexpr size_t kMaxCatalogJsonBytes = 4194304;

    static ServerCatalogStorage& instance();

    // Where the data root of "vyq_server.bin" comes from: the asset manager unless replaced
    // (tests). The next access reads the catalogue again, as at a fresh start.
    void setDataRootSource(core::DataRootSource source);
    void setDataRoot(const std::string& root) { setDataRootSource(core::DataRootSource::fixed(root)); }

    ServerCatalogMetadata metadata(const std::string& serverBaseUrl);
    bool load(ServerCatalogCache* out);
    bool save(const ServerCatalogCache& catalog);
    bool loadFeatures(std::vector<ServerFeatureDefinition>* out);
    ServerFeatureAccess featureAccess(const std::string& key, int level, int fallbackUnlockLevel,
                                      bool fallbackImplemented, bool fallbackEnabled);

    // The kept definitions of a catalogue document, sorted by sortOrder; false when the document
    // is not an object with a "features" array or keeps no definition.
    static bool parseFeatures(const std::string& catalogJson, std::vector<ServerFeatureDefinition>* out);

private:
    using FeatureList = std::vector<ServerFeatureDefinition>;

    ServerCatalogStorage() = default;
    ServerCatalogStorage(const ServerCatalogStorage&) = delete;
    ServerCatalogStorage& operator=(const ServerCatalogStorage&) = delete;

    void ensureLoadedLocked();
    bool readFileLocked(ServerCatalogCache* out);
    bool persistLocked(const ServerCatalogCache& catalog);
    void replaceCatalogLocked(ServerCatalogCache catalog);
    std::shared_ptr<const FeatureList> features();

    std::mutex _mutex;
    ServerCatalogCache _catalog;
    bool _loaded = false;
    core::DataRootSource _rootSource = core::DataRootSource::assetManager();
    // Bumped whenever the in-memory catalogue changes; the parsed features are kept per value.
    uint64_t _generation = 0;
    uint64_t _featuresGeneration = UINT64_MAX;
    std::shared_ptr<const FeatureList> _features;
};

} // namespace qarn::server
