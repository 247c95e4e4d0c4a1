#pragma once
// The treasure hunt's view records and the derivation of its state from a committed profile: the
// profile's "treasureHuntState" block brought up to date from the inventory bags, which carry the
// current fragment and token counts. Every check passes before anything is changed.
#include <cstdint>
#include <string>
#include <vector>

#include "records/CharacterProfile.h"
#include "records/TreasureHuntState.h"

namespace qarn::network {

// False (the state untouched) without a readable block or when its bags do not match it.
bool treasureHuntStateFromProfile(const CharacterProfile& profile, TreasureHuntState* state);
// False (the state untouched) unless the one fragment bag holds exactly the listed fragments.
bool syncTreasureHuntQuantities(const CharacterProfile& profile, TreasureHuntState* state);

} // namespace qarn::network

namespace qarn::challenge {

struct TreasureHuntFragmentData {
    TreasureHuntFragmentData() = default;
    TreasureHuntFragmentData(int32_t templateId, int32_t quantity, std::string name)
        : templateId(templateId), quantity(quantity), name(std::move(name))
    {
    }
    int32_t templateId = 0;
    int32_t quantity = 0;
    std::string name;
};

struct TreasureHuntItemData {
    int32_t id = 0; // templateId x 100, the base of the fragments' template ids
    int32_t templateId = 0;
    std::string name;
    std::string rank;
    int32_t rankId = 2;
    int32_t fragmentCount = 3;
    std::vector<TreasureHuntFragmentData> fragments;
};

TreasureHuntItemData makeTreasureHuntItem(const network::TreasureHuntArtifact& artifact);

} // namespace qarn::challenge
