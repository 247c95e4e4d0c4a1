#pragma once
// The trial tower's progress of one character, read by the tower's own addresses and by the
// battles it starts.
#include "GameData.h"
#include "db/Database.h"

#include <cstdint>
#include <vector>

namespace qarn::server::tower {

struct Progress {
    int32_t currentFloor = 1;
    int32_t highestFloor = 0;
};

Progress progressOf(db::Transaction& tx, int64_t characterId);

// The mobs guarding a floor; `levelBonus` raises each one's level (the mystery floors' stronger guards).
std::vector<gamedata::StageMob> floorMobs(const gamedata::TrialTowerRules& rules, int32_t floor, int32_t levelBonus);

} // namespace qarn::server::tower
