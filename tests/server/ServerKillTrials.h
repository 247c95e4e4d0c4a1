#pragma once
// Kill trials of the stand-in: a qarn-server child takes a stream of purchases from several clients
// at once (so its writes commit in groups) and is SIGKILLed after a chosen number of answers. After
// each kill the file passes its integrity check and holds every acknowledged purchase; after each
// restart the unanswered ones, retried with their ids, apply exactly once, so the purse and the bag
// always match the number of purchases made. The test program runs a few hundred; the benchmark
// program runs them at full size.
#include "GameServer.h"
#include "StandInProcess.h"
#include "StandInServer.h"
#include "StandInServerCalls.h"
#include "TestPaths.h"
#include "db/Database.h"

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace serverkills {

constexpr int64_t kPrice = 1500; // lobby row 103: five potions 1014 for 1500 coins
constexpr int64_t kStartingCoins = 1000000000;

struct Outcome {
    int rounds = 0;
    int64_t sent = 0;
    int64_t acknowledged = 0;
    int64_t unanswered = 0; // in flight at a kill
    int64_t lost = 0; // acknowledged purchases a killed server no longer held, or the totals missed
    int64_t doubled = 0; // purchases recorded or applied more often than they were sent
    int unsound = 0; // kills after which the file failed its integrity check
    std::string failure; // why the trials could not go on (a child that did not start, a retry refused)
};

namespace detail {

// The first column of every row of a query, joined by new lines. The connection recovers the log
// the killed server left but does not fold it into the file on closing, so the next start finds
// the file as the kill left it.
inline std::string inspect(const std::string& path, const char* sql)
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

inline qarn::test::GatewayAnswer purchase(qarn::test::GatewayConnection& c, const qarn::test::Player& player,
                                          const std::string& id)
{
    return c.call("shop.purchase",
                  "{\"accountId\":" + std::to_string(player.accountId) +
                      ",\"shopCode\":\"lobby\",\"shopItemId\":103,\"quantity\":1,\"requestId\":\"" + id + "\"}");
}

// Retries every unanswered purchase with its id; false (and the refusal in `why`) when one is refused.
// A 410 says the purchase was applied but its answer is no longer kept (newer writes of the account
// pushed it out of the kept answers): applied once, which the coin tally then checks.
inline bool retryUnanswered(qarn::test::GatewayConnection& c, const qarn::test::Player& player,
                            std::vector<Sent>& sent, std::string& why)
{
    for (Sent& s : sent) {
        if (!s.acknowledged) {
            const qarn::test::GatewayAnswer answer = purchase(c, player, s.requestId);
            const bool appliedEarlier =
                answer.status == 410 && answer.body.find("REQUEST_OUTSIDE_RETENTION_WINDOW") != std::string::npos;
            if (answer.status != 200 && !appliedEarlier) {
                why = s.requestId + ": " + std::to_string(answer.status) + " " + answer.body.substr(0, 200);
                return false;
            }
            s.acknowledged = true;
        }
    }
    return true;
}

// Counts a difference between what was applied and what was sent as lost or doubled.
inline void tally(Outcome& outcome, int64_t applied, int64_t sent)
{
    if (applied < sent)
        outcome.lost += sent - applied;
    if (applied > sent)
        outcome.doubled += applied - sent;
}

} // namespace detail

// `kills` rounds of `clients` clients streaming purchases; the kill moments come from `seed`.
inline Outcome run(int kills, int clients, uint32_t seed)
{
    using namespace detail;
    using qarn::test::GatewayAnswer;
    using qarn::test::GatewayConnection;
    Outcome outcome;

    // A player with a deep purse, made in-process on the folder the children then serve.
    qarn::test::StandInServer setup;
    if (!setup.start()) {
        outcome.failure = "the stand-in did not start";
        return outcome;
    }
    GatewayConnection first(setup.baseUrl());
    const qarn::test::Player player = qarn::test::enterWithCharacter(first, "crash");
    if (player.accountId <= 0) {
        outcome.failure = "the player did not enter";
        return outcome;
    }
    setup.server().database().write([&](qarn::server::db::Transaction& tx) {
        tx.exec("UPDATE characters SET coins = ?1 WHERE account_id = ?2", kStartingCoins, player.accountId);
        tx.exec("UPDATE bags SET max_slots = 1000000 WHERE bag = 'props'");
    });
    const int64_t potions0 = setup.server().database().read([](qarn::server::db::Transaction& tx) {
        return tx.integer("SELECT SUM(quantity) FROM items WHERE template_id = 1014").value_or(0);
    });
    setup.stop();
    const std::string dbPath = setup.dataDir() + "/" + qarn::server::GameServer::kDatabaseFile;
    auto coinsOf = [&](GatewayConnection& c) {
        return qarn::test::jsonInteger(
            c.call("character.profile", "{\"accountId\":" + std::to_string(player.accountId) + "}").body, "/coins");
    };

    std::mt19937 pick(seed);
    std::vector<Sent> sent;
    for (int round = 0; round < kills; ++round) {
        qarn::test::StandInProcess child;
        if (!child.start(setup.dataDir())) {
            outcome.failure = "the server did not start again in round " + std::to_string(round);
            return outcome;
        }
        GatewayConnection check(child.baseUrl);
        check.setToken(player.token);
        std::string why;
        if (!retryUnanswered(check, player, sent, why)) {
            outcome.failure = "a retried purchase was refused in round " + std::to_string(round) + " (" + why + ")";
            return outcome;
        }
        tally(outcome, (kStartingCoins - coinsOf(check)) / kPrice, static_cast<int64_t>(sent.size()));

        // The kill comes after a chosen number of answers, up to a few groups' worth.
        const int killAfter = std::uniform_int_distribution<int>(0, 3 * clients)(pick);
        std::mutex mutex;
        std::condition_variable answered;
        int acks = 0;
        int stopped = 0;
        std::atomic<bool> dead{false};
        std::vector<std::vector<Sent>> streams(static_cast<size_t>(clients));
        std::vector<std::thread> threads;
        for (int c = 0; c < clients; ++c) {
            threads.emplace_back([&, c] {
                GatewayConnection own(child.baseUrl);
                own.setToken(player.token);
                for (int n = 0; !dead.load(); ++n) {
                    Sent s{"r" + std::to_string(round) + "-c" + std::to_string(c) + "-" + std::to_string(n)};
                    const GatewayAnswer a = purchase(own, player, s.requestId);
                    s.acknowledged = a.curlCode == 0 && a.status == 200;
                    streams[static_cast<size_t>(c)].push_back(s);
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
            answered.wait(lock, [&] { return acks >= killAfter || stopped == clients; });
        }
        child.kill();
        dead = true;
        for (auto& t : threads)
            t.join();
        int64_t acknowledged = 0;
        for (const auto& stream : streams) {
            for (const Sent& s : stream) {
                sent.push_back(s);
                ++outcome.sent;
                outcome.acknowledged += s.acknowledged ? 1 : 0;
                outcome.unanswered += s.acknowledged ? 0 : 1;
            }
        }
        for (const Sent& s : sent)
            acknowledged += s.acknowledged ? 1 : 0;
        // Read-only, so checking leaves the file as the killed server left it.
        if (inspect(dbPath, "PRAGMA integrity_check") != "ok")
            ++outcome.unsound;
        // Every acknowledged purchase is in the bag, and none twice (the records are not a count:
        // an account keeps only its latest).
        const int64_t applied =
            (std::stoll("0" + inspect(dbPath, "SELECT SUM(quantity) FROM items WHERE template_id = 1014")) - potions0) /
            5;
        outcome.lost += applied < acknowledged ? acknowledged - applied : 0;
        outcome.doubled += applied > static_cast<int64_t>(sent.size()) ? applied - static_cast<int64_t>(sent.size()) : 0;
        ++outcome.rounds;
    }
    // The last round's unanswered purchases, and the final totals.
    qarn::test::StandInProcess child;
    if (!child.start(setup.dataDir())) {
        outcome.failure = "the server did not start after the last kill";
        return outcome;
    }
    GatewayConnection check(child.baseUrl);
    check.setToken(player.token);
    std::string why;
    if (!retryUnanswered(check, player, sent, why)) {
        outcome.failure = "a retried purchase was refused after the last kill (" + why + ")";
        return outcome;
    }
    const int64_t purchases = static_cast<int64_t>(sent.size());
    tally(outcome, (kStartingCoins - coinsOf(check)) / kPrice, purchases);
    child.kill();
    qarn::server::db::Database db(dbPath, 1);
    const int64_t potions = db.read([](qarn::server::db::Transaction& tx) {
        return tx.integer("SELECT SUM(quantity) FROM items WHERE template_id = 1014").value_or(0);
    });
    tally(outcome, (potions - potions0) / 5, purchases);
    return outcome;
}

} // namespace serverkills
