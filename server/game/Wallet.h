#pragma once
// What the outside bank-transfer gateway reports to the game server: a transfer for an order code.
#include "db/Database.h"
#include "GameData.h"

#include <cstdint>
#include <string>

namespace qarn::server {

// A pending, unexpired order of that code becomes "paid" and credits the wallet (with the order's
// bonus), or "review" when the amount differs from the order's (nothing credited; the amount is
// kept as the order's "reviewAmount"). False when there is no such order.
bool recordBankTransfer(db::Transaction& tx, const std::string& code, int64_t received, int64_t nowMs);

// What an operator switches: each recharge method under maintenance, the exchange on or off, and
// the revision of the exchange terms (a new one gives a new configuration token). Persisted.
struct WalletSwitches {
    bool cardMaintenance = false;
    bool autoMaintenance = false;
    bool slowMaintenance = false;
    bool exchangeEnabled = true;
    int64_t termsRevision = 0;
};
WalletSwitches walletSwitches(db::Transaction& tx);
void setWalletSwitches(db::Transaction& tx, const WalletSwitches& switches);

// The outside gateway as an operator sees it: under maintenance (every order request is refused
// with 503 PAYMENT_GATEWAY_MAINTENANCE), and each receiving bank available or not (false: no
// such bank in the data set). Persisted.
bool walletGatewayMaintenance(db::Transaction& tx);
void setWalletGatewayMaintenance(db::Transaction& tx, bool maintenance);
bool setWalletBankAvailable(db::Transaction& tx, const gamedata::WalletRules& rules, const std::string& key,
                            bool available);

// Credits an account's wallet as a bank transfer paid in full: an order of that amount for the
// first receiving bank, then its transfer. The order's code; empty for an amount not above 0 or an
// unknown account.
std::string creditWallet(db::Transaction& tx, int64_t accountId, int64_t amountVnd, const std::string& bank,
                         int64_t nowMs);

} // namespace qarn::server
