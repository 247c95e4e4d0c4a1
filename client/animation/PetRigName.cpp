/*
 * Reduces a rig asset path to its bare file name, accepting both slash kinds and keeping the
 * letter case.
 */
#include "animation/PetRigName.h"

namespace qarn::animation {

std::string petRigName(const std::string& assetPath)
{
    const size_t slash = assetPath.find_last_of("/\\");
    std::string name = slash == std::string::npos ? assetPath : assetPath.substr(slash + 1);
    // The longer suffix goes first: trying ".bin" first would turn "fox.pet.bin" into "fox.pet".
    for (const std::string suffix : {".pet.bin", ".bin"}) {
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            name.resize(name.size() - suffix.size());
            break;
        }
    }
    return name;
}

} // namespace qarn::animation
