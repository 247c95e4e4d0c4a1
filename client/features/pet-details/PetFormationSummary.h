#pragma once
// What the formation editor shows while the player edits: the stat totals of the support pets and
// the power of the whole formation, computed on the client from the profile and two id lists.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "records/CharacterProfile.h"

namespace qarn::petformation {

struct FormationSummary {
    int64_t formationPower = 0;
    // hp, attack, physical defense, magic defense, speed.
    std::array<int64_t, 5> supportStatTotals{};
};

// Support pets lend a tenth of their pooled stats to every battle pet; each pet's weighted stats are
// rounded (halves away from zero) before they are added. Ids naming no owned pet are skipped, a
// repeated id counts once, and a weight that is not a finite positive number does not count.
FormationSummary calculateFormationSummary(const network::CharacterProfile& profile,
                                           const std::vector<int64_t>& battleIds,
                                           const std::vector<int64_t>& supportIds);

// The int64 maximum at or above 2^63, else truncated toward zero.
int64_t toInt64(double value);

// Byte-wise, ASCII letters without case, digit runs by value (leading zeros dropped): -1, 0 or 1.
int compareNaturalName(const std::string& a, const std::string& b);

// "nameEnglish" when not empty, else "name".
const std::string& petDisplayName(const network::CharacterPet& pet);

// The editor's roster order: battle flag, then support flag, title level, level and rank descending,
// then the display name naturally, then the id.
bool rosterOrderBefore(const network::CharacterPet& a, const network::CharacterPet& b);

} // namespace qarn::petformation
