#pragma once
// What the treasure hunt, the bag items and treasure robbery share: robbery immunity and the
// fragments of one treasure.
#include "GameData.h"
#include "db/Database.h"
#include "handlers/Handler.h"

#include <cstdint>
#include <vector>

namespace qarn::server::treasure {

constexpr int32_t kTreasureFragmentType = 9;

// Seconds of robbery immunity the character has left (0 when none).
int64_t immuneRemainingSeconds(db::Transaction& tx, int64_t characterId, int64_t nowMs);
bool immune(db::Transaction& tx, int64_t characterId, int64_t nowMs);

// "item.use" of an item whose use is "immunity": every item adds its seconds to what is left.
void useImmunityItem(Call& call, Answer& answer, const gamedata::Item& item);

// Every fragment of the treasure, in fragment order.
std::vector<const gamedata::Item*> fragmentsOf(const gamedata::GameData& data, int32_t treasureTemplateId);
int64_t held(db::Transaction& tx, int64_t characterId, int32_t templateId);

} // namespace qarn::server::treasure
