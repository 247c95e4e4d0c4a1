#pragma once
// The operator's price change of one duck incubator rank (persisted; the state and every hatch or
// fuse use it from then on). False for a rank the data set lacks or a negative price.
#include "db/Database.h"
#include "GameData.h"

#include <cstdint>

namespace qarn::server {

bool setDuckIncubatorPrice(db::Transaction& tx, const gamedata::GameData& data, int32_t rankId, int64_t hatchCoinCost,
                           int64_t fuseCoinCost);
void resetDuckIncubatorPrices(db::Transaction& tx);

} // namespace qarn::server
