#include "core/DataRootSource.h"

#include <utility>

#include "assets/RemoteAssetManager.h"

namespace qarn::core {

DataRootSource DataRootSource::assetManager()
{
    DataRootSource source;
    source.dataRoot = [] { return assets::RemoteAssetManager::instance().dataRoot(); };
    source.initializeAssets = [](std::string* error) {
        return assets::RemoteAssetManager::instance().initialize(error);
    };
    return source;
}

DataRootSource DataRootSource::fixed(std::string root)
{
    DataRootSource source;
    source.dataRoot = [root = std::move(root)] { return root; };
    return source;
}

std::string resolveDataRoot(const DataRootSource& source)
{
    std::string root = source.dataRoot ? source.dataRoot() : std::string();
    if (root.empty() && source.initializeAssets) {
        std::string ignored;
        source.initializeAssets(&ignored);
        root = source.dataRoot ? source.dataRoot() : std::string();
    }
    return root;
}

} // namespace qarn::core
