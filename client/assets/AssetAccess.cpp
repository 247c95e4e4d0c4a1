/*
 * Resolves a logical path to a manifest item, then to bytes or a texture. Both loaders look the
 * item up first, ask the storage for it, and turn to the shipped package only after the storage
 * has failed and the shipped copy is compatible with the item. Textures pass through the engine's
 * cache under a key built from the item, so a repeated request can end before the storage is read.
 */
#include "assets/AssetAccess.h"

#include <new>

#include "assets/BootstrapAssetManager.h"
#include "base/CCDirector.h"
#include "localization/LocalizedText.h"
#include "platform/CCImage.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"

namespace qarn::assets {

using localization::localVi;
namespace vi = localization::vi;

bool AssetAccess::materializeByLogicalPath(const AssetManifest& manifest, AssetStorage& storage,
                                           const std::string& logicalPath, MaterializedAsset* out, std::string* error)
{
    const AssetManifestItem* item = manifest.findByLogicalPath(logicalPath);
    if (!item) {
        if (error)
            *error = std::string(localVi[vi::kLogicalPathNotInManifest]) + logicalPath;
        return false;
    }
    // The storage's reason stays in a local, so a shipped copy that steps in doesn't leave a stale
    // storage failure in the caller's error.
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
    return kTextureKeyPrefix + assetKey + "/" + role;
}

cocos2d::Texture2D* AssetAccess::loadTextureByLogicalPath(const AssetManifest& manifest, AssetStorage& storage,
                                                          const std::string& logicalPath, const std::string& role,
                                                          std::string* error)
{
    // Returns null so that each failure below can record its text and leave in one statement.
    auto setError = [error](const std::string& text) {
        if (error)
            *error = text;
        return nullptr;
    };
    const AssetManifestItem* item = manifest.findByLogicalPath(logicalPath);
    if (!item)
        return setError(localVi[vi::kLogicalPathNotInManifest] + logicalPath);
    const std::string key = textureKey(manifest, *item, role);
    auto* director = cocos2d::Director::getInstance();
    cocos2d::TextureCache* cache = director ? director->getTextureCache() : nullptr;
    if (!cache)
        return setError("Texture cache is unavailable.");
    if (cocos2d::Texture2D* cached = _textures.find(cache, key))
        return cached;
    MaterializedAsset asset;
    std::string storageError;
    if (!storage.materialize(manifest, *item, &asset, &storageError)) {
        auto& shipped = BootstrapAssetManager::instance();
        if (shipped.containsCompatibleAsset(*item))
            return shipped.loadTextureByLogicalPath(logicalPath, role, error);
        return setError(storageError);
    }
    const AssetBinFile* file = asset.fileForRole(role);
    if (!file || file->bytes.empty())
        return setError(localVi[vi::kImageRoleMissing] + item->id + "/" + role);
    auto* image = new (std::nothrow) cocos2d::Image();
    if (!image)
        return setError(localVi[vi::kCannotAllocateImage] + item->id);
    if (!image->initWithImageData(file->bytes.data(), static_cast<ssize_t>(file->bytes.size()))) {
        image->release();
        return setError(localVi[vi::kCannotDecodeImage] + item->id);
    }
    cocos2d::Texture2D* texture = cache->addImage(image, key);
    // The cache has what it needs from the image by now, so the reference taken by new is dropped
    // here, before the null check, and is released on both outcomes.
    image->release();
    if (!texture)
        return setError(localVi[vi::kCannotCreateTexture] + item->id);
    _textures.remember(cache, key, texture);
    return texture;
}

} // namespace qarn::assets
