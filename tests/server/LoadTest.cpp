// 200 clients at once over loopback, each logging in and making 50 purchases with their own
// request ids: every request is answered, applied once, and the purses and bags add up.
#include "GameServer.h"
#include "StandInServer.h"
#include "StandInServerCalls.h"
#include "db/Database.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace qarn::test {
namespace {

constexpr int kLoadClients = 200;
constexpr int kRequests = 50;
// Far more than the 50 * 1500 = 75,000 coins one client spends, so no purchase can fail for want
// of money and each purse should end at 925,000.
constexpr int64_t kCoinsPerClient = 1000000;

TEST(Load, TwoHundredClientsOfFiftyPurchasesLoseNothingAndDoubleNothing)
{
    StandInServer::Options options;
    options.tls = false;
    options.threads = 2;
    options.workerThreads = 4;
    StandInServer server(options);
    ASSERT_TRUE(server.start());

    // Sized before the threads start and never resized, so each client can write its own slot
    // without a lock. The slots are read only after the joins.
    std::vector<Player> players(kLoadClients);
    std::atomic<int> failures{0};
    std::atomic<int> answered{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kLoadClients; ++c) {
        clients.emplace_back([&, c] {
            GatewayConnection connection(server.baseUrl());
            const Player player = enterWithCharacter(connection, "load" + std::to_string(c));
            // A client that could not enter counts as one failure and makes no purchases, so the
            // answered total falls short by 50 as well.
            if (player.accountId <= 0) {
                ++failures;
                return;
            }
            players[static_cast<size_t>(c)] = player;
            // The purse is topped up by the test itself, so fifty purchases fit.
            server.server().database().write([&](server::db::Transaction& tx) {
                tx.exec("UPDATE characters SET coins = ?1 WHERE account_id = ?2", kCoinsPerClient, player.accountId);
            });
            for (int n = 0; n < kRequests; ++n) {
                // The id joins client and round, as in c7-49, so no two of the 10,000 purchases
                // share one and none can pass for a repeat of another.
                const GatewayAnswer a =
                    connection.call("shop.purchase",
                                    "{\"accountId\":" + std::to_string(player.accountId) +
                                        ",\"shopCode\":\"lobby\",\"shopItemId\":103,\"quantity\":1,\"requestId\":\"c" +
                                        std::to_string(c) + "-" + std::to_string(n) + "\"}");
                // An answer counts only if the transfer itself succeeded and the status is 200;
                // anything else is one failure, and the client carries on with its next purchase.
                if (a.curlCode != 0 || a.status != 200)
                    ++failures;
                else
                    ++answered;
            }
        });
    }
    for (auto& t : clients)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(answered.load(), kLoadClients * kRequests);
    // The stored state is checked apart from the answers the clients got. A purchase lost after
    // its answer would leave a purse above 925,000 or a bag below 10 + 5 * 50 = 260 potions; one
    // applied twice would do the opposite.
    server.server().database().read([&](server::db::Transaction& tx) {
        EXPECT_EQ(tx.integer("SELECT COUNT(*) FROM request_records WHERE address = 'shop.purchase'").value_or(0),
                  kLoadClients * kRequests);
        for (const Player& p : players) {
            EXPECT_EQ(tx.integer("SELECT coins FROM characters WHERE account_id = ?1", p.accountId).value_or(-1),
                      kCoinsPerClient - 1500 * kRequests);
            // 5 potions a purchase, on top of the starting 10.
            EXPECT_EQ(tx.integer("SELECT SUM(quantity) FROM items i JOIN characters c ON c.id = i.character_id"
                                 " WHERE c.account_id = ?1 AND i.template_id = 1014",
                                 p.accountId)
                          .value_or(-1),
                      10 + 5 * kRequests);
        }
    });
}

} // namespace
} // namespace qarn::test
