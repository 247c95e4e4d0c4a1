#pragma once
#include <string>

#include "assets/AssetManifest.h"
#include "assets/AssetStorage.h"
#include "assets/MadeTextures.h"
#include "assets/MaterializedAsset.h"

namespace cocos2d {
class Texture2D;
}

namespace qarn::assets {

// Hands out assets of the active manifest by logical path: the downloaded package from the storage,
// or the shipped copy when the download is missing or damaged and the shipped copy is the same
// content. The asset service owns one and calls it after its own initialize. Game thread only.
class AssetAccess {
public:
    static constexpr const char* kTextureKeyPrefix = "remote://";

    bool materializeByLogicalPath(const AssetManifest& manifest, AssetStorage& storage, const std::string& logicalPath,
                                  MaterializedAsset* out, std::string* error);
    // The engine's texture cache owns the result; the caller retains it if it keeps it.
    cocos2d::Texture2D* loadTextureByLogicalPath(const AssetManifest& manifest, AssetStorage& storage,
                                                 const std::string& logicalPath, const std::string& role,
                                                 std::string* error);

    // "remote://" + the item's hash (or version/type/id without one) + "/" + role.
    static std::string textureKey(const AssetManifest& manifest, const AssetManifestItem& item,
                                  const std::string& role);

private:
    MadeTextures _textures;
};

} // namespace qarn::assets
