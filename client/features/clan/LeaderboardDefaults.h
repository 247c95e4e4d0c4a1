#pragma once
// The built-in leaderboard record the dialog shows until the server's first reply: six sample
// players on every board, the player's own rows taken from the profile.
#include "records/CharacterProfile.h"
#include "records/LeaderboardRecords.h"

namespace qarn::leaderboard {

// Reads only the profile and the compiled-in pet handbook; sends nothing.
LeaderboardViewData makeDefaultLeaderboardViewData(const network::CharacterProfile& profile);

// One sample pet of the built-in boards: stats derived from its power, names, rank and element
// from the handbook, a fixed placeholder when the handbook lacks the template.
network::CharacterPet makeLeaderboardSamplePet(int32_t templateId, int32_t level, int32_t starLevel,
                                               int32_t ascensionLevel, int64_t power, int64_t id);

} // namespace qarn::leaderboard
