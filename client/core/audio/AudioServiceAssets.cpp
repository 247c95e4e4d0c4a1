// Where the audio service finds its clips by default.
#include "assets/MaterializedAsset.h"
#include "core/audio/AudioService.h"

namespace qarn::audio {

AudioService::AssetSource AudioService::defaultAssetSource()
{
    // TODO(storage): the downloaded and shipped asset stores.
    AssetSource source;
    source.dataRoot = [] { return std::string(); };
    source.initializeAssets = [](std::string*) { return false; };
    auto unavailable = [](const std::string&, assets::MaterializedAsset*, std::string* error) {
        if (error)
            *error = "Asset store unavailable.";
        return false;
    };
    source.downloaded = unavailable;
    source.bootstrap = unavailable;
    return source;
}

} // namespace qarn::audio
