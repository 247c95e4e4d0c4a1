// Where the audio service finds its clips by default: the downloaded store, then the shipped one.
#include "assets/BootstrapAssetManager.h"
#include "assets/MaterializedAsset.h"
#include "assets/RemoteAssetManager.h"
#include "core/audio/AudioService.h"

namespace qarn::audio {

// Each callback looks up its manager singleton when it is called, so building the source touches
// neither manager and captures nothing. downloaded and bootstrap take the same logical path and
// fill the same asset type, so a caller can try one and then the other with unchanged arguments.
AudioService::AssetSource AudioService::defaultAssetSource()
{
    AssetSource source;
    source.dataRoot = [] { return assets::RemoteAssetManager::instance().dataRoot(); };
    source.initializeAssets = [](std::string* error) {
        return assets::RemoteAssetManager::instance().initialize(error);
    };
    source.downloaded = [](const std::string& path, assets::MaterializedAsset* out, std::string* error) {
        return assets::RemoteAssetManager::instance().materializeByLogicalPath(path, out, error);
    };
    source.bootstrap = [](const std::string& path, assets::MaterializedAsset* out, std::string* error) {
        return assets::BootstrapAssetManager::instance().materializeByLogicalPath(path, out, error);
    };
    return source;
}

} // namespace qarn::audio
