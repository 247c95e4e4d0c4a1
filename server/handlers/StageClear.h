#pragma once
// A won adventure stage settled: the game's own settle of a won stage battle, which the operator's
// stage clear runs as well, and the order rule a stage opens by.
#include "GameData.h"
#include "db/Database.h"

#include <cstdint>
#include <vector>

namespace qarn::server {

class CharacterState;

// The mode of a stage on a map.
struct StageModeRef {
    int32_t mapId = 0;
    int32_t stageId = 0;
    int32_t stageModeId = 0;
};

// Whether the stage before `stageId` (in chapter, map and stage order) is cleared; the first is open.
bool adventureStageOpen(db::Transaction& tx, const gamedata::GameData& data, int64_t characterId, int32_t stageId);

// The mode won with `stars`: its clear rewards (and the first clear's, once) granted, the clear and
// its best stars kept; the rewards given. Refusal 404 for a map or mode the data lack.
std::vector<gamedata::Reward> settleStageWon(db::Transaction& tx, const gamedata::GameData& data,
                                             CharacterState& character, int64_t characterId, const StageModeRef& ref,
                                             int32_t stars, int64_t nowMs);

} // namespace qarn::server
