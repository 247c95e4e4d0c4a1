#pragma once
// The per-screen part of a pet rig's display scale: the screens pets stand on, a base multiplier
// per screen, a bonus per screen and rank, and per-template overrides on two screens.
#include <cstdint>
#include <string>

namespace qarn::pet {

enum class PetRigScreen : int32_t {
    LobbyFollower = 0,
    Battle = 1,
    TransformationPreview = 2,
    ProfileHub = 3,
    PetRoster = 4,
    PetInfo = 5,
    HandbookPreview = 6,
    EnhancementPreview = 7,
    BallMachineReward = 8,
    BossStage = 9,
    TrialTower = 10,
    SevenDayEvent = 11,
    LobbyCharacter = 12,
    ArenaMonument = 13,
    Reserved = 14,
};

struct PetScaleOverride {
    int32_t templateId;
    float multiplier;
};

struct CharacterScaleOverride {
    const char* rigName;
    float scale;
};

extern const PetScaleOverride ProfileHubPetScaleOverrides[2];
extern const PetScaleOverride ArenaMonumentPetScaleOverrides[1];
extern const CharacterScaleOverride ArenaMonumentCharacterScaleOverrides[2];

// The screen's base multiplier; 1 for a value outside 0..14.
float petScreenMultiplier(PetRigScreen screen);
// 0 outside screens 0..14 and rank ids 1..7.
float petScreenRankScaleBonus(PetRigScreen screen, int rankId);
float petScreenMultiplier(PetRigScreen screen, int rankId);
float petScreenTemplateScaleMultiplier(PetRigScreen screen, int templateId);

float lobbyTransformationNameplateOffsetY(int templateId);
float lobbyFollowerPetNameplateOffsetY(int templateId);
float arenaMonumentCharacterScale(const std::string& rigName);

} // namespace qarn::pet
