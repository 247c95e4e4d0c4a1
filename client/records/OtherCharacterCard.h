// Another player's character as the arena, the leaderboards and the monument previews show it, and
// the character's alternative rigs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/CharacterProfile.h"
#include "records/InventoryRecords.h"
#include "records/PetRecords.h"

namespace qarn::network {

struct CharacterInspection {
    CharacterProfile profile; // read as another player's card: bags and support ids emptied
    std::vector<CharacterInventoryItem> wornItems; // equipment worn by the battle-team pets
    std::string clanName;
    CharacterPetStats squadStats;
};

struct CharacterAppearanceOption {
    int32_t petTemplateId = 0;
    int32_t armatureId = 0;
    int32_t rankId = 0;
    std::string name;
    std::string armatureName;
    std::string assetUrl;
    std::string iconUrl;
    float animationSpeed = 1.25f;
};

struct CharacterAppearanceOptions {
    int32_t originalArmatureId = 0;
    int32_t currentArmatureId = 0;
    std::vector<CharacterAppearanceOption> options;
};

} // namespace qarn::network
