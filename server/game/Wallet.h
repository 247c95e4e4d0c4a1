#pragma once
// What the outside bank-transfer gateway reports to the game server: a transfer for an order code.
#include "db/Database.h"

#include <cstdint>
#include <string>

namespace qarn::server {

// A pending, unexpired order of that code becomes "paid" and credits the wallet (with the order's
// bonus), or "review" when the amount differs from the order's. False when there is no such order.
bool recordBankTransfer(db::Transaction& tx, const std::string& code, int64_t received, int64_t nowMs);

} // namespace qarn::server
