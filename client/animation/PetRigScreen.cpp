/*
 * Supplies the per-screen numbers that size and place pets: a base multiplier, a bonus by rank, a
 * few per-template corrections and nameplate offsets. The screen's enum value picks the row in
 * both tables, and the bonus is added to the base before PetRigScale multiplies the sum in.
 * Unlisted screens, ranks and templates fall back to neutral values.
 */
#include "animation/PetRigScreen.h"


namespace qarn::pet {

namespace {

constexpr int kScreenCount = 15;
constexpr int kRankCount = 7;

// Uses the same row order as kBonuses, so adding or moving a screen means changing both tables,
// the count and the enum values together.
constexpr float kBaseMultipliers[kScreenCount] = {
    0.8f, 1.1f, 1.1f, 0.85f, 1.35f, 1.0f, 1.1f, 1.15f, 1.2f, 0.8f, 1.0f, 0.8f, 0.5f, 0.8f, 0.8f,
};

// Rows by screen, columns by rank id 1 (D) to 7 (SSS).
constexpr float kBonuses[kScreenCount][kRankCount] = {
    {0, 0, 0.1f, 0.2f, 0.2f, 0.2f, 0}, // LobbyFollower
    {0, 0, 0, 0, 0, 0, 0}, // Battle
    {0, 0, 0.1f, 0.1f, 0.1f, 0.3f, 0}, // TransformationPreview
    {0, 0, 0.1f, 0.1f, 0.1f, 0.2f, 0}, // ProfileHub
    {0, 0, 0.1f, 0.1f, 0.1f, 0.3f, 0}, // PetRoster
    {0, 0, 0, 0, 0, 0, 0}, // PetInfo
    {0, 0, 0.1f, 0.1f, 0.1f, 0.3f, 0}, // HandbookPreview
    {0, 0, 0.1f, 0.1f, 0.1f, 0.2f, 0}, // EnhancementPreview
    {0, 0, 0.1f, 0.1f, 0.1f, 0.2f, 0}, // BallMachineReward
    {0, 0, 0.1f, 0.1f, 0.1f, 0.1f, 0}, // BossStage
    {0, 0, 0, 0, 0, 0, 0}, // TrialTower
    {0, 0, 0, 0, 0, 0, 0}, // SevenDayEvent
    {0, 0, 0, 0, 0, 0, 0}, // LobbyCharacter
    {0, 0, 0.1f, 0.1f, 0.1f, 0.2f, 0.1f}, // ArenaMonument
    {0, 0, 0, 0, 0, 0, 0}, // Reserved
};

int screenIndex(PetRigScreen screen) { return static_cast<int>(screen); }

// The array is taken by reference so that its length is deduced; the first matching id wins.
template <size_t N>
float overrideFor(const PetScaleOverride (&table)[N], int templateId)
{
    for (const PetScaleOverride& entry : table)
        if (entry.templateId == templateId)
            return entry.multiplier;
    return 1.0f;
}

} // namespace

const PetScaleOverride ProfileHubPetScaleOverrides[2] = {{51230, 0.8f}, {52336, 0.8f}};
// This entry yields 1, the same as the fallback, so it changes no scale.
const PetScaleOverride ArenaMonumentPetScaleOverrides[1] = {{0, 1.0f}};
const CharacterScaleOverride ArenaMonumentCharacterScaleOverrides[2] = {{"nanzhujue", 1.0f}, {"nvzhujue", 1.0f}};

float petScreenMultiplier(PetRigScreen screen)
{
    // An enum can hold a value cast from any integer, so both ends are checked before indexing.
    const int i = screenIndex(screen);
    return i >= 0 && i < kScreenCount ? kBaseMultipliers[i] : 1.0f;
}

float petScreenRankScaleBonus(PetRigScreen screen, int rankId)
{
    const int i = screenIndex(screen);
    if (i < 0 || i >= kScreenCount || rankId < 1 || rankId > kRankCount)
        return 0.0f;
    // Rank ids start at 1 and columns at 0: rank 6 reads column 5.
    return kBonuses[i][rankId - 1];
}

float petScreenMultiplier(PetRigScreen screen, int rankId)
{
    // The bonus is a sum, not a factor: PetRoster at rank 6 gives 1.35 + 0.3 = 1.65.
    return petScreenMultiplier(screen) + petScreenRankScaleBonus(screen, rankId);
}

float petScreenTemplateScaleMultiplier(PetRigScreen screen, int templateId)
{
    if (screen == PetRigScreen::ArenaMonument)
        return overrideFor(ArenaMonumentPetScaleOverrides, templateId);
    if (screen == PetRigScreen::ProfileHub)
        return overrideFor(ProfileHubPetScaleOverrides, templateId);
    return 1.0f;
}

float lobbyTransformationNameplateOffsetY(int templateId)
{
    switch (templateId) {
    case 51230: return -70.0f;
    case 52225: return -50.0f;
    case 52336: return -40.0f;
    case 51429: return -40.0f;
    default: return 0.0f;
    }
}

float lobbyFollowerPetNameplateOffsetY(int templateId)
{
    // Kept apart from the transformation offsets because the values differ: 52336 gets -30 here
    // and -40 there.
    switch (templateId) {
    case 51230: return -97.0f;
    case 52225: return -70.0f;
    case 52336: return -30.0f;
    case 51429: return -40.0f;
    default: return 0.0f;
    }
}

float arenaMonumentCharacterScale(const std::string& rigName)
{
    // The name must match exactly, including case; otherwise the plain 0.8 applies.
    for (const CharacterScaleOverride& entry : ArenaMonumentCharacterScaleOverrides)
        if (rigName == entry.rigName)
            return 0.8f * entry.scale;
    return 0.8f;
}

} // namespace qarn::pet
