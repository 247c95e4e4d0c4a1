#pragma once
// The trial tower's progress of one character, read by the tower's own addresses and by the
// battles it starts.
#include "db/Database.h"

#include <cstdint>

namespace qarn::server::tower {

struct Progress {
    int32_t currentFloor = 1;
    int32_t highestFloor = 0;
};

Progress progressOf(db::Transaction& tx, int64_t characterId);

} // namespace qarn::server::tower
