/*
 * Parses arbitrary bytes as an asset bundle, aborts if an accepted file name is empty or holds a
 * slash, backslash or colon, then builds an asset from the bundle.
 */
#include <cstdlib>

#include "assets/AssetBin.h"
#include "assets/MaterializedAsset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace qarn::assets;
    AssetBinBundle bundle;
    std::string error;
    if (!AssetBin::parse(data, size, &bundle, &error))
        return 0;
    size_t total = 0;
    for (const auto& f : bundle.files) {
        if (f.name.empty() || f.name.find_first_of("/\\:") != std::string::npos)
            std::abort();
        total += f.bytes.size();
    }
    AssetManifestItem item;
    item.id = bundle.id;
    MaterializedAsset asset;
    MaterializedAsset::fromBundle(item, bundle, "name: ", "role: ", &asset, &error);
    // Puts the sum to use; real sizes give 0.
    return total == size_t(-1);
}
