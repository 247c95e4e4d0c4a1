#pragma once
// What start-up needs of the pet roster: the featured pets whose rigs are loaded before the lobby.
// The featured pets are the battle formation's, in formation order, one per distinct rig.
#include <cstdint>
#include <string>
#include <vector>

namespace qarn::network {
struct CharacterProfile;
}

namespace qarn::animation {

// The rig paths of the featured pets, at most `limit`.
std::vector<std::string> featuredRigPaths(const network::CharacterProfile& profile, uint64_t limit);
uint64_t featuredRigCount(const network::CharacterProfile& profile, uint64_t limit);
// Loads the rig of the featured pet at `index` into the rig caches; false (logged) on failure or
// for an index out of range.
bool preloadFeaturedRig(const network::CharacterProfile& profile, uint64_t index, uint64_t limit);

} // namespace qarn::animation
