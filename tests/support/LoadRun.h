#pragma once
// The stand-in under many players: N accounts, each with a client of its own that runs the shop's
// purchases (coins and diamonds, four rows) and profile reads in a seeded random order through the
// gateway's payloads, against the stand-in as a process on its SQLite state. Half way through the
// stand-in is SIGKILLed and started again on its folder; a client whose request went unanswered
// sends it again, with its id, once the stand-in is back. At the end the state is read from the
// database file: every acknowledged purchase is there once, and each account's purses and items
// equal what its acknowledged purchases add up to.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "GameServer.h"
#include "StandInProcess.h"
#include "StandInServer.h"
#include "StandInServerCalls.h"
#include "db/Database.h"

namespace qarn::test::load {

struct Options {
    int clients = 20;
    std::chrono::milliseconds length{10000};
    uint32_t seed = 1;
    bool kill = true; // false: the same run with no kill (the benchmark's other side)
};

struct Result {
    std::string failure; // empty when the run itself went through
    int accounts = 0;
    int64_t acknowledged = 0; // purchases the stand-in answered with success
    int64_t resent = 0; // unanswered at the kill, sent again after the restart
    int64_t refused = 0; // purchases answered with a refusal
    int64_t recorded = 0; // purchases the database holds request records of
    int mismatchedAccounts = 0; // purses or items that do not add up
    int64_t over2s = 0; // answered requests that waited longer than 2 s (the kill's excluded)
    std::vector<double> latenciesMs;
    double seconds = 0;

    double percentile(int p) const
    {
        if (latenciesMs.empty())
            return 0;
        std::vector<double> sorted = latenciesMs;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, sorted.size() * static_cast<size_t>(p) / 100)];
    }
    double perSecond() const { return seconds > 0 ? static_cast<double>(latenciesMs.size()) / seconds : 0; }
};

// The lobby shop's rows the run buys: price in coins or diamonds, and what they give.
struct Row {
    int id;
    int64_t coins;
    int64_t diamonds;
    int32_t templateId;
    int64_t quantity;
};
inline const std::array<Row, 4>& rows()
{
    static const std::array<Row, 4> table = {{
        {103, 1500, 0, 1014, 5},
        {109, 1000, 0, 1070, 1},
        {102, 0, 20, 1010, 1},
        {105, 0, 50, 6101, 1},
    }};
    return table;
}

constexpr int64_t kStartingCoins = 1000000000;
constexpr int64_t kStartingDiamonds = 100000000;

struct Account {
    Player player;
    std::map<int32_t, int64_t> itemsBefore;
    int64_t coinsSpent = 0;
    int64_t diamondsSpent = 0;
    std::map<int32_t, int64_t> itemsBought;
    int64_t purchases = 0;
};

// The stand-in's current address and whether it is up; clients wait here across the restart.
class Stand {
public:
    std::string baseUrl()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _baseUrl;
    }
    void up(const std::string& url)
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _baseUrl = url;
        ++_generation;
        _changed.notify_all();
    }
    // Waits until a stand-in other than the one of `generation` is up (false: the run ended).
    bool waitPast(uint64_t generation, const std::atomic<bool>& ended)
    {
        std::unique_lock<std::mutex> lock(_mutex);
        _changed.wait_for(lock, std::chrono::seconds(30), [&] { return _generation > generation || ended.load(); });
        return _generation > generation;
    }
    uint64_t generation()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _generation;
    }
    void wake()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _changed.notify_all();
    }

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    std::string _baseUrl;
    uint64_t _generation = 0;
};

inline std::string purchasePayload(const Player& player, const Row& row, const std::string& requestId)
{
    return "{\"accountId\":" + std::to_string(player.accountId) + ",\"shopCode\":\"lobby\",\"shopItemId\":" +
           std::to_string(row.id) + ",\"quantity\":1,\"requestId\":\"" + requestId + "\"}";
}

inline std::map<int32_t, int64_t> itemsOf(server::db::Transaction& tx, int64_t accountId)
{
    std::map<int32_t, int64_t> items;
    for (const Row& row : rows())
        items[row.templateId] = tx.integer("SELECT COALESCE(SUM(quantity), 0) FROM items WHERE template_id = ?1 AND "
                                           "character_id = (SELECT id FROM characters WHERE account_id = ?2)",
                                           row.templateId, accountId)
                                    .value_or(0);
    return items;
}

inline Result run(const Options& options)
{
    Result result;
    std::vector<Account> accounts(static_cast<size_t>(options.clients));
    std::string dataDir;
    StandInServer::Options setupOptions;
    setupOptions.tls = false;
    StandInServer setup(setupOptions);
    if (!setup.start()) {
        result.failure = "the stand-in did not start";
        return result;
    }
    {
        // The accounts, a few at a time, made in-process on the folder the stand-in then serves.
        std::atomic<int> next{0};
        std::vector<std::thread> makers;
        for (int m = 0; m < 8; ++m)
            makers.emplace_back([&] {
                GatewayConnection connection(setup.baseUrl());
                for (int c = next++; c < options.clients; c = next++)
                    accounts[static_cast<size_t>(c)].player =
                        enterWithCharacter(connection, "ld" + std::to_string(options.seed) + "x" + std::to_string(c));
            });
        for (auto& t : makers)
            t.join();
    }
    for (const Account& a : accounts)
        if (a.player.accountId <= 0) {
            result.failure = "an account could not be made";
            return result;
        }
    setup.server().database().write([&](server::db::Transaction& tx) {
        tx.exec("UPDATE characters SET coins = ?1, diamonds = ?2", kStartingCoins, kStartingDiamonds);
        tx.exec("UPDATE bags SET max_slots = 1000000");
        for (Account& a : accounts)
            a.itemsBefore = itemsOf(tx, a.player.accountId);
        return 0;
    });
    dataDir = setup.dataDir();
    setup.stop();
    result.accounts = options.clients;

    Stand stand;
    auto child = std::make_unique<StandInProcess>();
    if (!child->start(dataDir)) {
        result.failure = "the stand-in process did not start";
        return result;
    }
    stand.up(child->baseUrl);

    std::atomic<bool> ended{false};
    std::mutex resultMutex;
    std::atomic<int64_t> resent{0};
    std::atomic<int64_t> refused{0};
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + options.length;
    std::vector<std::thread> clients;
    for (int c = 0; c < options.clients; ++c) {
        clients.emplace_back([&, c] {
            Account& account = accounts[static_cast<size_t>(c)];
            std::mt19937 random(options.seed * 7919u + static_cast<uint32_t>(c));
            std::vector<double> own;
            int64_t over = 0;
            uint64_t generation = stand.generation();
            auto connection = std::make_unique<GatewayConnection>(stand.baseUrl());
            connection->setToken(account.player.token);
            for (int n = 0; std::chrono::steady_clock::now() < deadline; ++n) {
                const int pick = std::uniform_int_distribution<int>(0, static_cast<int>(rows().size()))(random);
                const bool read = pick == static_cast<int>(rows().size());
                const Row& row = rows()[static_cast<size_t>(read ? 0 : pick)];
                const std::string id = "ld-" + std::to_string(c) + "-" + std::to_string(n);
                const std::string address = read ? "character.profile" : "shop.purchase";
                const std::string payload = read ? "{\"accountId\":" + std::to_string(account.player.accountId) + "}"
                                                 : purchasePayload(account.player, row, id);
                bool answered = false;
                for (bool again = false; !answered; again = true) {
                    const auto sent = std::chrono::steady_clock::now();
                    const GatewayAnswer a = connection->call(address, payload);
                    const double ms =
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count();
                    if (a.curlCode == 0 && a.status != 0) {
                        answered = true;
                        own.push_back(ms);
                        over += ms > 2000 ? 1 : 0;
                        if (!read && a.status == 200) {
                            ++account.purchases;
                            account.coinsSpent += row.coins;
                            account.diamondsSpent += row.diamonds;
                            account.itemsBought[row.templateId] += row.quantity;
                        }
                        if (!read && a.status != 200)
                            ++refused;
                        if (again && !read)
                            ++resent;
                        break;
                    }
                    // No answer: the stand-in is down. The same request, id and all, once it is back.
                    if (!stand.waitPast(generation, ended))
                        break;
                    generation = stand.generation();
                    connection = std::make_unique<GatewayConnection>(stand.baseUrl());
                    connection->setToken(account.player.token);
                }
                if (!answered)
                    break;
            }
            std::lock_guard<std::mutex> lock(resultMutex);
            result.latenciesMs.insert(result.latenciesMs.end(), own.begin(), own.end());
            result.over2s += over;
        });
    }
    // Half way: the kill, then the restart on the same folder.
    std::this_thread::sleep_until(start + options.length / 2);
    if (options.kill) {
        child->kill();
        child = std::make_unique<StandInProcess>();
        if (!child->start(dataDir))
            result.failure = "the stand-in did not start again after the kill";
        else
            stand.up(child->baseUrl);
    }
    std::this_thread::sleep_until(deadline);
    ended = true;
    stand.wake();
    for (auto& t : clients)
        t.join();
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.resent = resent.load();
    result.refused = refused.load();
    child->kill();

    server::db::Database db(dataDir + "/" + server::GameServer::kDatabaseFile, 1);
    db.read([&](server::db::Transaction& tx) {
        result.recorded = tx.integer("SELECT COUNT(*) FROM request_records WHERE address = 'shop.purchase'").value_or(0);
        for (const Account& a : accounts) {
            result.acknowledged += a.purchases;
            const int64_t coins =
                tx.integer("SELECT coins FROM characters WHERE account_id = ?1", a.player.accountId).value_or(-1);
            const int64_t diamonds =
                tx.integer("SELECT diamonds FROM characters WHERE account_id = ?1", a.player.accountId).value_or(-1);
            bool matches = coins == kStartingCoins - a.coinsSpent && diamonds == kStartingDiamonds - a.diamondsSpent;
            const std::map<int32_t, int64_t> items = itemsOf(tx, a.player.accountId);
            for (const Row& row : rows()) {
                const auto bought = a.itemsBought.find(row.templateId);
                const int64_t expected = a.itemsBefore.at(row.templateId) +
                                         (bought == a.itemsBought.end() ? 0 : bought->second);
                matches = matches && items.at(row.templateId) == expected;
            }
            result.mismatchedAccounts += matches ? 0 : 1;
        }
        return 0;
    });
    return result;
}

} // namespace qarn::test::load
