#include "assets/AssetAccess.h"

#include "assets/BootstrapAssetManager.h"
#include "core/localization/LocalizedText.h"

namespace qarn::assets {

using localization::localVi;

bool AssetAccess::materializeByLogicalPath(const AssetManifest& manifest, AssetStorage& storage,
                                           const std::string& logicalPath, MaterializedAsset* out,
                                           std::string* error)
{
    const AssetManifestItem* item = manifest.findByLogicalPath(logicalPath);
    if (!item) {
        if (error)
            *error = std::string(localVi[878]) + logicalPath;
        return false;
    }
    std::string storageError;
    if (storage.materialize(manifest, *item, out, &storageError))
        return true;
    auto& shipped = BootstrapAssetManager::instance();
    if (shipped.containsCompatibleAsset(*item))
        return shipped.materializeByLogicalPath(item->logicalPath, out, error);
    if (error)
        *error = storageError;
    return false;
}

std::string AssetAccess::textureKey(const AssetManifest& manifest, const AssetManifestItem& item,
                                    const std::string& role)
{
    const std::string assetKey = item.hash.empty() ? manifest.version + "/" + item.type + "/" + item.id : item.hash;
    return TextureKeyPrefix + assetKey + "/" + role;
}

} // namespace qarn::assets
