// The leaderboard view the leaderboard dialog shows, and the reader that fills it from the
// "leaderboard.get" reply: player power and star rankings, pet and equipment rankings by sub-tab
// and the personal ranking sections. Display data: read leniently, field by field.
#pragma once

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

struct PlayerRankingData {
    std::vector<LeaderboardPlayerRowData> rows;
    int64_t ownRank = 0;
    int64_t ownValue = 0;
};

inline constexpr size_t kPetSubTabCount = 5;
inline constexpr size_t kEquipmentSubTabCount = 4;

struct LeaderboardViewData {
    PlayerRankingData playerPower;
    PlayerRankingData playerStar;
    std::vector<std::vector<LeaderboardPetRowData>> petRowsBySubTab =
        std::vector<std::vector<LeaderboardPetRowData>>(kPetSubTabCount);
    std::vector<std::vector<LeaderboardEquipmentRowData>> equipmentRowsBySubTab =
        std::vector<std::vector<LeaderboardEquipmentRowData>>(kEquipmentSubTabCount);
    PersonalRankingViewData personalRanking;
};

} // namespace qarn::leaderboard

namespace qarn::network {

// False when `out` is missing or the body is not a JSON object; lists whose key is absent keep
// what `out` held.
bool parseLeaderboardResponseJson(const std::string& body, leaderboard::LeaderboardViewData* out);

} // namespace qarn::network
