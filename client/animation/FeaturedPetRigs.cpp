/*
 * Counts and loads the rigs of featured pets one index at a time. Both functions rebuild the same
 * list, so pass them the same profile and limit.
 */
#include "animation/FeaturedPetRigs.h"

#include "animation/LegacyRigLoader.h"
#include "animation/PetRigName.h"
#include "animation/PetRosterOrder.h"
#include "base/CCConsole.h"
#include "cocostudio/CCArmature.h"
#include "records/CharacterProfile.h"

namespace qarn::animation {

uint64_t featuredRigCount(const network::CharacterProfile& profile, uint64_t limit)
{
    return pet::featuredRigPets(profile, limit).size();
}

bool preloadFeaturedRig(const network::CharacterProfile& profile, uint64_t index, uint64_t limit)
{
    const auto pets = pet::featuredRigPets(profile, limit);
    if (index >= pets.size())
        return false;
    const network::CharacterPet& pet = *pets[index];
    std::string error;
    // Only the filled caches matter here. Ownership is not tracked, so the discarded armature does
    // not unload the rig when it dies.
    if (!LegacyRigLoader::loadAsset(pet.assetUrl, petRigName(pet.assetUrl), &error, false)) {
        cocos2d::log("Featured pet rig preload failed (%s): %s", pet.assetUrl.c_str(), error.c_str());
        return false;
    }
    return true;
}

} // namespace qarn::animation
