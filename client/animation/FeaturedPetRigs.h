#pragma once
// What start-up needs of the pet roster: the featured pets whose rigs are loaded before the lobby,
// taken in roster order, one per rig name (the pet screen's rule).
#include <cstdint>

namespace qarn::network {
struct CharacterProfile;
}

namespace qarn::animation {

uint64_t featuredRigCount(const network::CharacterProfile& profile, uint64_t limit);
// Loads the rig of the featured pet at `index` into the rig caches; false (logged) on failure or
// for an index out of range.
bool preloadFeaturedRig(const network::CharacterProfile& profile, uint64_t index, uint64_t limit);

} // namespace qarn::animation
