#include "assets/MaterializedAsset.h"

namespace qarn::assets {

const AssetBinFile* MaterializedAsset::fileNamed(const std::string& name) const
{
    const auto it = files.find(name);
    return it == files.end() ? nullptr : &it->second;
}

const AssetBinFile* MaterializedAsset::fileForRole(const std::string& role) const
{
    const auto it = roles.find(role);
    return it == roles.end() ? nullptr : fileNamed(it->second);
}

bool MaterializedAsset::identityMatches(const AssetManifestItem& item, const AssetBinBundle& bundle)
{
    const std::string& expectedId = item.bundleId.empty() ? item.id : item.bundleId;
    const std::string& expectedKind = item.kind.empty() ? item.type : item.kind;
    return bundle.id == expectedId && bundle.kind == expectedKind &&
        (item.sourceGroup.empty() || bundle.sourceGroup == item.sourceGroup);
}

bool MaterializedAsset::fromBundle(const AssetManifestItem& item, AssetBinBundle bundle,
                                   const std::string& duplicateNameText, const std::string& duplicateRoleText,
                                   MaterializedAsset* out, std::string* error)
{
    MaterializedAsset asset;
    asset.assetId = item.id;
    asset.bundleId = bundle.id;
    asset.kind = bundle.kind;
    asset.sourceGroup = bundle.sourceGroup;
    asset.logicalPath = item.logicalPath;
    for (auto& file : bundle.files) {
        if (asset.files.count(file.name)) {
            if (error)
                *error = duplicateNameText + file.name;
            return false;
        }
        if (!file.role.empty()) {
            if (!asset.roles.emplace(file.role, file.name).second) {
                if (error)
                    *error = duplicateRoleText + file.role;
                return false;
            }
        }
        std::string name = file.name;
        asset.files.emplace(std::move(name), std::move(file));
    }
    if (out)
        *out = std::move(asset);
    return true;
}

} // namespace qarn::assets
