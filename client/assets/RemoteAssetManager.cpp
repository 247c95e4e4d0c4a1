#include "assets/RemoteAssetManager.h"

#include "assets/AssetStorageLocalState.h"
#include "assets/LocalPrivateFile.h"
#include "assets/SignedManifest.h"
#include "core/localization/LocalizedText.h"
#include "platform/CCFileUtils.h"

namespace qarn::assets {

RemoteAssetManager& RemoteAssetManager::instance()
{
    static RemoteAssetManager s_instance;
    return s_instance;
}

bool RemoteAssetManager::readCachedManifest(const std::string& text, AssetManifest* out, std::string* error)
{
    std::string payload;
    if (SignedManifest::verifyAndExtract(text, compiledManifestPublicKey(), &payload, nullptr))
        return AssetManifest::parse(payload, out, error);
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
        *error = localization::localVi[882];
    return false;
}

bool RemoteAssetManager::initialize(std::string* error)
{
    if (initialized)
        return true;
    if (!storage.initialize(error))
        return false;
    wireLocalStateToDataRoot(storage.root());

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
        if (readable && readCachedManifest(text, &manifest, nullptr)) {
            activeManifest = std::move(manifest);
            activeManifestText = text;
            if (!encrypted)
                storage.storeManifest(text, nullptr);  // rewritten encrypted; a failure only keeps it plain
        }
    }
    initialized = true;
    return true;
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

} // namespace qarn::assets
