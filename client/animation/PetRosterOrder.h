#pragma once
// The order of the pet roster, which decides the pet screen's strip and first pet, and the pets
// whose rigs start-up loads before the lobby: battle formation, then support, then progress, name
// and id. Pure functions of a profile; rebuilt on each use.
#include <cstdint>
#include <string>
#include <vector>

namespace qarn::network {
struct CharacterPet;
struct CharacterProfile;
} // namespace qarn::network

namespace qarn::pet {

// The pet's `nameEnglish`, else its `name`, with ASCII letters lower-cased (other bytes kept).
std::string normalizedPetName(const network::CharacterPet& pet);
// Pointers into the profile's pets, valid while the profile is unchanged.
std::vector<const network::CharacterPet*> sortedRosterPets(const network::CharacterProfile& profile);
// 0 without pets.
int64_t firstRosterPetId(const network::CharacterProfile& profile);
// Whether both profiles draw the same roster strip (level, capacity and each card's fields).
bool sameRosterPresentation(const network::CharacterProfile& a, const network::CharacterProfile& b);
// The first `limit` pets in roster order with an `assetUrl` and a rig name not taken before.
std::vector<const network::CharacterPet*> featuredRigPets(const network::CharacterProfile& profile, uint64_t limit);

} // namespace qarn::pet
