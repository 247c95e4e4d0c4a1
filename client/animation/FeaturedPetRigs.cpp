#include "animation/FeaturedPetRigs.h"

#include <algorithm>

#include "animation/LegacyRigLoader.h"
#include "animation/PetRigName.h"
#include "base/CCConsole.h"
#include "cocostudio/CCArmature.h"
#include "records/CharacterProfile.h"

namespace qarn::animation {

std::vector<std::string> featuredRigPaths(const network::CharacterProfile& profile, uint64_t limit)
{
    std::vector<std::string> paths;
    for (int64_t petId : profile.formation.battlePetIds) {
        if (paths.size() >= limit)
            break;
        const auto pet = std::find_if(profile.pets.begin(), profile.pets.end(),
                                      [petId](const network::CharacterPet& p) { return p.id == petId; });
        if (pet == profile.pets.end() || pet->assetUrl.empty())
            continue;
        if (std::find(paths.begin(), paths.end(), pet->assetUrl) == paths.end())
            paths.push_back(pet->assetUrl);
    }
    return paths;
}

uint64_t featuredRigCount(const network::CharacterProfile& profile, uint64_t limit)
{
    return featuredRigPaths(profile, limit).size();
}

bool preloadFeaturedRig(const network::CharacterProfile& profile, uint64_t index, uint64_t limit)
{
    const std::vector<std::string> paths = featuredRigPaths(profile, limit);
    if (index >= paths.size())
        return false;
    const std::string& path = paths[index];
    std::string error;
    cocostudio::Armature* armature = LegacyRigLoader::loadAsset(path, petRigName(path), &error);
    if (!armature) {
        cocos2d::log("Featured pet rig preload failed (%s): %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

} // namespace qarn::animation
