#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "assets/AssetManifest.h"
#include "assets/MaterializedAsset.h"

namespace qarn::assets {

// The on-disk asset store under the writable path: the data root, where each package lives,
// whether a stored package is current, durable writes, pruning and materializing. Used from the
// game thread and from the asset service's workers at once; only the verified-hash set is shared.
class AssetStorage {
public:
    static constexpr const char* kDataRootName = "quorlan/";
    static constexpr const char* kLegacyRootName = "mirelunequorlan/";
    static constexpr const char* kManifestPurpose = "state/manifest.json";

    using CancelCheck = std::function<bool()>;

    AssetStorage() = default;
    AssetStorage(const AssetStorage&) = delete;
    AssetStorage& operator=(const AssetStorage&) = delete;

    bool initialize(std::string* error);
    std::string root() const { return _root; }

    bool ensureDirectory(const std::string& path, std::string* error);
    bool writeAtomically(const std::string& path, const uint8_t* data, size_t size, std::string* error, bool durable);

    std::string packagePath(const AssetManifest& manifest, const AssetManifestItem& item) const;
    bool isPackageCurrent(const AssetManifest& manifest, const AssetManifestItem& item);
    bool storePackage(const AssetManifest& manifest, const AssetManifestItem& item, const uint8_t* data, size_t size,
                      std::string* error);
    bool storePackage(const AssetManifest& manifest, const AssetManifestItem& item, const std::vector<uint8_t>& data,
                      std::string* error);
    bool storeManifest(const std::string& text, std::string* error);
    bool prunePackages(const AssetManifest& manifest, std::string* error, const CancelCheck& shouldCancel = {});
    bool materialize(const AssetManifest& manifest, const AssetManifestItem& item, MaterializedAsset* out,
                     std::string* error);

    // Whether this run has already found the package of `hash` intact (any case).
    bool isVerified(const std::string& hash) const;

private:
    bool migrateLegacyRoot(const std::string& legacyRoot, std::string* error);
    std::string packageDirectory(const AssetManifest& manifest, const AssetManifestItem& item) const;
    void markVerified(const std::string& lowerHash);

    std::string _root;
    mutable std::mutex _mutex;
    std::unordered_set<std::string> _verifiedHashes;
    std::unordered_set<std::string> _madeDirectories; // package folders made by storePackage
};

} // namespace qarn::assets
