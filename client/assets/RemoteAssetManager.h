#pragma once
#include <string>

#include "assets/AssetAccess.h"
#include "assets/AssetManifest.h"
#include "assets/AssetStorage.h"
#include "assets/MaterializedAsset.h"

namespace cocos2d {
class Texture2D;
}

namespace qarn::assets {

// The process-wide asset service: the store under the data root, the active manifest adopted from
// the cache, and assets handed out by logical path. Game thread only.
class RemoteAssetManager {
public:
    static RemoteAssetManager& instance();

    // Once: sets up the storage, points the local state files at its data root and adopts the
    // cached manifest. A failure leaves the service uninitialised, so the next call tries again.
    bool initialize(std::string* error);

    bool materializeByLogicalPath(const std::string& logicalPath, MaterializedAsset* out, std::string* error);
    cocos2d::Texture2D* loadTextureByLogicalPath(const std::string& logicalPath, const std::string& role,
                                                 std::string* error);

    const AssetManifest& manifest() const { return activeManifest; }
    std::string dataRoot() const { return storage.root(); }

    // Text -> manifest: a verified envelope, or a plain manifest that names only "xor" packages.
    static bool readCachedManifest(const std::string& text, AssetManifest* out, std::string* error);

private:
    RemoteAssetManager() = default;
    RemoteAssetManager(const RemoteAssetManager&) = delete;
    RemoteAssetManager& operator=(const RemoteAssetManager&) = delete;

    AssetStorage storage;
    AssetManifest activeManifest;
    std::string activeManifestText;
    bool initialized = false;
    AssetAccess access;  // holds the texture keys this service added
};

} // namespace qarn::assets
