#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/AssetManifest.h"

namespace qarn::assets {

// Outcome of an update check as its caller sees it.
struct AssetUpdateInfo {
    std::string version;
    size_t totalAssets = 0;
    size_t pendingAssets = 0;
    uint64_t pendingBytes = 0;

    bool updateRequired() const { return pendingAssets != 0; }
};

// A transport pack chosen for download and the positions (in the manifest's assets) of the
// needed packages it carries, in manifest order.
struct PendingPack {
    AssetManifestPack pack;
    std::vector<size_t> assetIndexes;
};

// What a download would fetch: packs smallest first, then the packages no chosen pack covers.
struct UpdatePlan {
    AssetUpdateInfo info;
    std::vector<size_t> assetIndexes;
    std::vector<PendingPack> packs;
};

} // namespace qarn::assets
