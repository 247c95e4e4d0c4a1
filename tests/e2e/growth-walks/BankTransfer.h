#pragma once
// The operator's bank while alive: as soon as the user's bank-transfer order (with its QR) exists,
// the transfer of `amount` for its code is recorded through the stand-in's admin controls.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "GameServer.h"
#include "StandInServer.h"

namespace growthwalks {

class BankTransfer {
public:
    BankTransfer(qarn::test::StandInServer& server, std::string user, int64_t amount)
        : _thread([this, &server, user = std::move(user), amount] {
            while (!_stop && !_settled) {
                const std::string code = server.server().database().read([&](qarn::server::db::Transaction& tx) {
                    auto row = tx.query("SELECT o.code FROM wallet_orders o JOIN accounts a ON a.id = o.account_id"
                                        " WHERE a.username = ?1 AND o.status = 'pending' AND o.qr_url != ''",
                                        user);
                    return row.next() ? row.text(0) : std::string();
                });
                if (!code.empty()) {
                    _settled = server.admin().recordWalletTransfer(code, amount);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        })
    {
    }
    ~BankTransfer() { stop(); }

    // Stops waiting; whether the transfer was recorded.
    bool stop()
    {
        _stop = true;
        if (_thread.joinable())
            _thread.join();
        return _settled;
    }

private:
    std::atomic<bool> _stop{false};
    std::atomic<bool> _settled{false};
    std::thread _thread;
};

} // namespace growthwalks
