// The server process killed with SIGKILL at chosen moments of a stream of purchases, 200 times.
// After each kill the database passes its integrity check; after each restart every acknowledged
// purchase is there, and retrying the unanswered ones with their ids applies each exactly once, so
// the purse and the bag always match the number of purchases made.
#include "GameServer.h"
#include "StandInServer.h"
#include "StandInProcess.h"
#include "StandInServerCalls.h"
#include "TestPaths.h"
#include "db/Database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qarn::test {
namespace {

constexpr int kKills = 200;
constexpr int kCrashingClients = 2;
constexpr int64_t kPrice = 1500; // lobby row 103: five potions 1014 for 1500 coins
constexpr int64_t kStartingCoins = 1000000000;

// The first column of every row of a query, joined by new lines. The connection recovers the log
// the killed server left but does not fold it into the file on closing, so the next start finds
// the file as the kill left it.
std::string inspect(const std::string& path, const char* sql)
{
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW)
                out += (out.empty() ? "" : "\n") +
                    std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        } else {
            out = sqlite3_errmsg(db);
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return out;
}

struct Sent {
    std::string requestId;
    bool acknowledged = false;
};

TEST(CrashSafety, KilledMidStreamLosesNothingAcknowledgedAndAppliesNothingTwice)
{
    // A player with a deep purse, made in-process on the folder the child then serves.
    StandInServer setup;
    ASSERT_TRUE(setup.start());
    GatewayConnection first(setup.baseUrl());
    const Player player = enterWithCharacter(first, "crash");
    ASSERT_GT(player.accountId, 0);
    setup.server().database().write([&](server::db::Transaction& tx) {
        tx.exec("UPDATE characters SET coins = ?1 WHERE account_id = ?2", kStartingCoins, player.accountId);
        tx.exec("UPDATE bags SET max_slots = 10000 WHERE bag = 'props'");
    });
    const int64_t potions0 = setup.server().database().read([](server::db::Transaction& tx) {
        return tx.integer("SELECT SUM(quantity) FROM items WHERE template_id = 1014").value_or(0);
    });
    setup.stop();
    const std::string dbPath = setup.dataDir() + "/" + server::GameServer::kDatabaseFile;

    std::mt19937 pick(20260101); // the kill moments, the same every run
    std::vector<Sent> sent;
    int64_t unanswered = 0;
    for (int round = 0; round < kKills; ++round) {
        StandInProcess child;
        ASSERT_TRUE(child.start(setup.dataDir())) << "round " << round;
        GatewayConnection check(child.baseUrl);
        check.setToken(player.token);
        auto purchase = [&](GatewayConnection& c, const std::string& id) {
            return c.call("shop.purchase",
                          "{\"accountId\":" + std::to_string(player.accountId) +
                              ",\"shopCode\":\"lobby\",\"shopItemId\":103,\"quantity\":1,\"requestId\":\"" + id +
                              "\"}");
        };
        // Unanswered purchases of the last round are retried with their ids: each applies once.
        for (Sent& s : sent) {
            if (!s.acknowledged) {
                const GatewayAnswer a = purchase(check, s.requestId);
                ASSERT_EQ(a.status, 200) << a.body;
                s.acknowledged = true;
            }
        }
        const int64_t purchases = static_cast<int64_t>(sent.size());
        const int64_t coins = jsonInteger(
            check.call("character.profile", "{\"accountId\":" + std::to_string(player.accountId) + "}").body, "/coins");
        ASSERT_EQ(coins, kStartingCoins - kPrice * purchases) << "round " << round;

        // A stream from several clients; the kill comes after a chosen number of answers.
        const int killAfter = std::uniform_int_distribution<int>(0, 6)(pick);
        std::mutex mutex;
        std::condition_variable answered;
        int acks = 0;
        int stopped = 0;
        std::atomic<bool> dead{false};
        std::vector<std::vector<Sent>> streams(kCrashingClients);
        std::vector<std::thread> clients;
        for (int c = 0; c < kCrashingClients; ++c) {
            clients.emplace_back([&, c] {
                GatewayConnection own(child.baseUrl);
                own.setToken(player.token);
                for (int n = 0; !dead.load(); ++n) {
                    Sent s{"r" + std::to_string(round) + "-c" + std::to_string(c) + "-" + std::to_string(n)};
                    const GatewayAnswer a = purchase(own, s.requestId);
                    s.acknowledged = a.curlCode == 0 && a.status == 200;
                    streams[c].push_back(s);
                    std::lock_guard<std::mutex> lock(mutex);
                    if (!s.acknowledged)
                        break;
                    ++acks;
                    answered.notify_all();
                }
                std::lock_guard<std::mutex> lock(mutex);
                ++stopped;
                answered.notify_all();
            });
        }
        {
            std::unique_lock<std::mutex> lock(mutex);
            answered.wait(lock, [&] { return acks >= killAfter || stopped == kCrashingClients; });
        }
        child.kill();
        dead = true;
        for (auto& t : clients)
            t.join();
        for (const auto& stream : streams) {
            for (const Sent& s : stream) {
                sent.push_back(s);
                unanswered += s.acknowledged ? 0 : 1;
            }
        }
        {
            // Read-only, so checking leaves the file as the killed server left it.
            ASSERT_EQ(inspect(dbPath, "PRAGMA integrity_check"), "ok") << "round " << round;
            // Every acknowledged purchase is recorded, and nothing is recorded twice.
            const int64_t recorded =
                std::stoll(inspect(dbPath, "SELECT COUNT(*) FROM request_records WHERE address = 'shop.purchase'"));
            int64_t acknowledged = 0;
            for (const Sent& s : sent)
                acknowledged += s.acknowledged ? 1 : 0;
            ASSERT_GE(recorded, acknowledged) << "round " << round;
            ASSERT_LE(recorded, static_cast<int64_t>(sent.size())) << "round " << round;
        }
    }
    // The last round's unanswered purchases, and the final totals.
    StandInProcess child;
    ASSERT_TRUE(child.start(setup.dataDir()));
    GatewayConnection check(child.baseUrl);
    check.setToken(player.token);
    for (Sent& s : sent) {
        if (!s.acknowledged) {
            const GatewayAnswer a = check.call(
                "shop.purchase",
                "{\"accountId\":" + std::to_string(player.accountId) +
                    ",\"shopCode\":\"lobby\",\"shopItemId\":103,\"quantity\":1,\"requestId\":\"" + s.requestId + "\"}");
            ASSERT_EQ(a.status, 200);
        }
    }
    const std::string profile =
        check.call("character.profile", "{\"accountId\":" + std::to_string(player.accountId) + "}").body;
    EXPECT_EQ(jsonInteger(profile, "/coins"), kStartingCoins - kPrice * static_cast<int64_t>(sent.size()));
    child.kill();
    server::db::Database db(dbPath, 1);
    EXPECT_EQ(db.read([](server::db::Transaction& tx) {
        return tx.integer("SELECT SUM(quantity) FROM items WHERE template_id = 1014").value_or(0);
    }),
              potions0 + 5 * static_cast<int64_t>(sent.size()));
    EXPECT_GT(unanswered, 0) << "some kills should land while requests are in flight";
}

} // namespace
} // namespace qarn::test
