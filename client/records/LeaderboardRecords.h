// The leaderboard view the leaderboard dialog shows, and the reader that fills it from the
// "leaderboard.get" reply: player power and star rankings, pet and equipment rankings by sub-tab
// and the personal ranking sections. Display data: read leniently, field by field.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "records/InventoryRecords.h"
#include "records/PetRecords.h"

namespace qarn::leaderboard {

struct LeaderboardPlayerRowData {
    int64_t characterId = 0;
    int32_t rank = 0;
    std::string name;
    int32_t level = 1;
    std::string portraitAsset;
    int32_t petTemplateId = 0;
    bool female = false;
    int64_t value = 0;
    bool isStarValue = false;
};

struct LeaderboardPetRowData {
    int32_t rank = 0;
    int64_t ownerCharacterId = 0;
    std::string ownerName;
    network::CharacterPet pet;
    std::vector<network::CharacterInventoryItem> equippedItems;
    int64_t power = 0;
};

struct LeaderboardEquipmentRowData {
    int32_t rank = 0;
    int64_t ownerCharacterId = 0;
    std::string ownerName;
    network::CharacterInventoryItem item;
    network::CharacterPet ownerPet;
    int64_t power = 0;
};

struct PersonalRankingSectionData {
    std::string headerTitle;
    std::string subHeaderTitle;
    std::vector<LeaderboardPlayerRowData> playerRows;
    std::vector<LeaderboardPetRowData> petRows;
    std::vector<LeaderboardEquipmentRowData> equipmentRows;
};

struct PersonalRankingViewData {
    std::vector<PersonalRankingSectionData> sections;
};

// The four tab enumerations; the record's arrays are indexed by them.
enum class LeaderboardMainTab : int32_t { Players = 0, Pets = 1, Equipment = 2, Unavailable3 = 3, Unavailable4 = 4 };
enum class PlayerRankingSubTab : int32_t { Power = 0, Stars = 1 };
// 1 to 4 are the pets of element 1 to 4 (the pet's classId).
enum class PetRankingSubTab : int32_t { All = 0, Element1 = 1, Element2 = 2, Element3 = 3, Element4 = 4 };
// The server decides what each board holds.
enum class EquipmentRankingSubTab : int32_t { Board0 = 0, Board1 = 1, Board2 = 2, Board3 = 3 };

inline constexpr size_t kPetSubTabCount = 5;
inline constexpr size_t kEquipmentSubTabCount = 4;

struct LeaderboardViewData {
    std::vector<LeaderboardPlayerRowData> playerPowerRows;
    int32_t ownPlayerPowerRank = 0;
    int64_t ownPlayerPowerValue = 0;
    std::vector<LeaderboardPlayerRowData> playerStarRows;
    int32_t ownPlayerStarRank = 0;
    int64_t ownPlayerStarValue = 0;
    std::array<std::vector<LeaderboardPetRowData>, kPetSubTabCount> petRowsBySubTab;
    std::array<std::vector<LeaderboardEquipmentRowData>, kEquipmentSubTabCount> equipmentRowsBySubTab;
    PersonalRankingViewData personalRanking;
};

} // namespace qarn::leaderboard

namespace qarn::network {

// False when `out` is missing or the body is empty, not JSON or not an object; keys that are
// absent keep what `out` held.
bool parseLeaderboardResponseJson(const std::string& body, leaderboard::LeaderboardViewData* out);

} // namespace qarn::network
