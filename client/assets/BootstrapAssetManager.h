#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "assets/AssetBin.h"
#include "assets/AssetManifest.h"
#include "assets/MadeTextures.h"
#include "assets/MaterializedAsset.h"

namespace cocos2d {
class Texture2D;
class TextureCache;
} // namespace cocos2d

namespace qarn::assets {

// The assets shipped inside "core.dat": its manifest "asset-content/manifest.json" and packages,
// asked for by logical path like the download store. Its lock is always taken before the bootstrap
// archive's, never after it. Textures are made on the game thread only.
class BootstrapAssetManager {
public:
    static constexpr const char* kManifestEntry = "asset-content/manifest.json";
    static constexpr const char* kTextureKeyPrefix = "bootstrap://";

    static BootstrapAssetManager& instance();

    bool ensureManifestLoaded(std::string* error);
    bool containsCompatibleAsset(const AssetManifestItem& item, std::string* error = nullptr);
    bool materializeByLogicalPath(const std::string& path, MaterializedAsset* out, std::string* error);
    // The engine's texture cache owns the result.
    cocos2d::Texture2D* loadTextureByLogicalPath(const std::string& path, const std::string& role, std::string* error);
    bool loadBundle(const AssetManifestItem& item, AssetBinBundle* bundle, std::string* error);
    static std::string packageResourcePath(const AssetManifestItem& item);

    // "bootstrap://" + asset key + "/" + role.
    std::string textureKey(const AssetManifestItem& item, const std::string& role);

private:
    BootstrapAssetManager() = default;
    BootstrapAssetManager(const BootstrapAssetManager&) = delete;
    BootstrapAssetManager& operator=(const BootstrapAssetManager&) = delete;

    bool ensureManifestLoadedLocked(std::string* error);
    bool findItem(const std::string& path, AssetManifestItem* item, std::string* error);
    std::string textureKeyLocked(const AssetManifestItem& item, const std::string& role) const;
    // A texture made from the path, or found again under the key the path's asset gives.
    struct MadeTexture {
        std::string role, key;
        // Where it was last found, and the cache's removal stamp then: while that holds, the
        // texture is still there and found without the key.
        cocos2d::TextureCache* cache = nullptr;
        cocos2d::Texture2D* texture = nullptr;
        uint64_t stamp = 0;
    };
    void rememberTextureLocked(const std::string& path, const std::string& role, const std::string& key,
                               cocos2d::TextureCache* cache, cocos2d::Texture2D* texture);

    std::mutex _mutex;
    AssetManifest _manifest;
    std::unordered_set<std::string> _verifiedHashes;
    MadeTextures _textures;
    // Logical path as asked -> each texture made from it, one per role. The shipped manifest never
    // changes once loaded, so neither does a path's key.
    std::unordered_map<std::string, std::vector<MadeTexture>> _madeTextures;
    bool _loaded = false;
};

} // namespace qarn::assets
