/*
 * Parses arbitrary bytes as an asset manifest and aborts if an accepted one holds an id or type
 * that isSafeComponent refuses, or a logical path its own lookup cannot find.
 */
#include <cstdlib>

#include "assets/AssetManifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using qarn::assets::AssetManifest;
    AssetManifest manifest;
    std::string error;
    if (!AssetManifest::parse(std::string(reinterpret_cast<const char*>(data), size), &manifest, &error))
        return 0;
    for (const auto& item : manifest.assets) {
        if (!AssetManifest::isSafeComponent(item.id) || !AssetManifest::isSafeComponent(item.type))
            std::abort();
        if (!item.logicalPath.empty() && !manifest.findByLogicalPath(item.logicalPath))
            std::abort();
    }
    return 0;
}
