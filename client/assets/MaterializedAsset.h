#pragma once
#include <map>
#include <string>

#include "assets/AssetBin.h"
#include "assets/AssetManifest.h"

namespace qarn::assets {

// An asset ready for use: its decoded files, found by name or by role.
struct MaterializedAsset {
    std::string assetId;
    std::string bundleId;
    std::string kind;
    std::string sourceGroup;
    std::string logicalPath;
    std::map<std::string, AssetBinFile> files;
    std::map<std::string, std::string> roles;

    const AssetBinFile* fileNamed(const std::string& name) const;
    const AssetBinFile* fileForRole(const std::string& role) const;

    // The bundle declares the identity its manifest item expects (bundle id, kind, source group).
    static bool identityMatches(const AssetManifestItem& item, const AssetBinBundle& bundle);
    // Builds the asset of a bundle that passed the identity check. The stores name themselves in the
    // duplicate texts, so they pass their own prefixes; `out` is replaced only on success.
    static bool fromBundle(const AssetManifestItem& item, AssetBinBundle bundle, const std::string& duplicateNameText,
                           const std::string& duplicateRoleText, MaterializedAsset* out, std::string* error);
};

} // namespace qarn::assets
