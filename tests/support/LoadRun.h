#pragma once
// The stand-in under many players: N accounts, each with a client of its own that draws its next
// feature action, seeded, from the table of LoadActions.h (the shop, the bag, a pet, the check-in,
// the ball machine, the alchemy, the guardian, the mailbox and the reads beside them) and speaks
// the game client's payloads to the stand-in, run as a process on its SQLite state. Half way
// through the stand-in is SIGKILLed and started again on its folder; a client whose request went
// unanswered sends it again, with its id, once the stand-in is back. At the end the state is read
// from the database file: every acknowledged write is there once, and each account's purses, items
// and pets equal what its acknowledged actions add up to.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "GameData.h"
#include "GameServer.h"
#include "Gateway.h"
#include "LoadActions.h"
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
    // Every request, payload and all, goes to an address whose handler does nothing (same session
    // check, transaction and request-id record), on the stand-in in this process, with no kill.
    bool emptyHandler = false;
    // Above 0: the answered requests and the size of the state files, every so often (Result::samples).
    std::chrono::milliseconds sampleEvery{0};
    // 0 or more: every bag has this many free slots at the start (a player whose bags are nearly
    // full); below 0 the bags have the data set's room.
    int bagRoom = -1;
};

// What the run had done by a moment of it: requests answered since the start, the bytes of their
// answers' bodies, and the bytes of the database file and of its write-ahead log then.
struct Sample {
    double seconds = 0;
    int64_t answered = 0;
    int64_t answeredBytes = 0;
    int64_t databaseBytes = 0;
    int64_t logBytes = 0;
};

// The figures of one action kind (writes) or one address (latencies).
struct Tally {
    int64_t acknowledged = 0; // answered with success
    int64_t refused = 0; // answered with a refusal
    int64_t resent = 0; // unanswered at the kill, sent again after the restart
    int64_t recorded = 0; // successes the database holds request records of
    int64_t applied = -1; // what the feature's own table counts of it; -1 where it keeps none
    int64_t letGo = 0; // acknowledged, whose records the account's cap on kept records let go
    int64_t missing = 0; // acknowledged, whose records are gone with no such reason
    std::vector<double> latenciesMs;

    double percentile(int p) const
    {
        if (latenciesMs.empty())
            return 0;
        std::vector<double> sorted = latenciesMs;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, sorted.size() * static_cast<size_t>(p) / 100)];
    }
    // Applied more often than acknowledged: applied twice somewhere (only where a table counts).
    int64_t doubles() const { return applied < 0 ? 0 : std::max<int64_t>(0, applied - acknowledged); }
    // Acknowledged but not there: its record gone, or fewer applied than the feature's table counts.
    int64_t lost() const { return std::max<int64_t>(missing, applied < 0 ? 0 : acknowledged - applied); }
};

struct Result {
    std::string failure; // empty when the run itself went through
    int accounts = 0;
    int64_t acknowledged = 0; // writes the stand-in answered with success
    int64_t resent = 0;
    int64_t refused = 0;
    int64_t recorded = 0;
    int64_t unreadReplies = 0; // acknowledged replies that did not say what the books need
    int mismatchedAccounts = 0; // purses, items or pets that do not add up
    std::string firstMismatch;
    int64_t over2s = 0; // answered requests that waited longer than 2 s (the kill's excluded)
    std::vector<double> latenciesMs;
    std::map<std::string, Tally> byKind; // writes, by kind name
    std::map<std::string, Tally> byAddress; // latencies, by address
    double seconds = 0;
    std::vector<Sample> samples; // with Options::sampleEvery
    int64_t battleRooms = -1; // the rows of battle_rooms at the end
    // At the end, per player on the mean: the rows in each bag (worn pieces aside) and the pets.
    std::map<std::string, double> bagRows;
    double pets = 0;

    double percentile(int p) const
    {
        Tally all;
        all.latenciesMs = latenciesMs;
        return all.percentile(p);
    }
    double perSecond() const { return seconds > 0 ? static_cast<double>(latenciesMs.size()) / seconds : 0; }
    int64_t doubles() const
    {
        int64_t n = 0;
        for (const auto& entry : byKind)
            n += entry.second.doubles();
        return n;
    }
    int64_t lost() const
    {
        int64_t n = 0;
        for (const auto& entry : byKind)
            n += entry.second.lost();
        return n;
    }
};

constexpr int64_t kStartingCoins = 1000000000;
constexpr int64_t kStartingDiamonds = 100000000;
constexpr int64_t kGrantedItems = 100000; // of every item an action spends
constexpr int kGrantedMails = 40;
constexpr int64_t kCharacterLevel = 100;
constexpr int64_t kWalletVnd = 100000000000;
constexpr const char* kEmptyAddress = "load.empty";
constexpr int kStepsBeforeActing = 6;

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

inline Holdings holdingsOf(server::db::Transaction& tx, int64_t accountId)
{
    Holdings held;
    const int64_t character =
        tx.integer("SELECT id FROM characters WHERE account_id = ?1", accountId).value_or(-1);
    held.coins = tx.integer("SELECT coins FROM characters WHERE id = ?1", character).value_or(-1);
    held.diamonds = tx.integer("SELECT diamonds FROM characters WHERE id = ?1", character).value_or(-1);
    held.pets = tx.integer("SELECT COUNT(*) FROM pets WHERE character_id = ?1", character).value_or(-1);
    held.wallet = tx.integer("SELECT balance_vnd FROM wallets WHERE account_id = ?1", accountId).value_or(0);
    auto rows = tx.query("SELECT template_id, SUM(quantity) FROM items WHERE character_id = ?1 GROUP BY template_id",
                         character);
    while (rows.next())
        held.items[static_cast<int32_t>(rows.integer(0))] = rows.integer(1);
    return held;
}

// What every account gets before the run: purses, what the actions spend, a pet to feed and mails
// with attachments; then the books start from what the database holds. The bags keep the data
// set's room, which the players' sales keep them within.
inline void grantUpFront(server::db::Transaction& tx, std::vector<Seat>& seats, Prices& prices, int bagRoom)
{
    tx.exec("UPDATE characters SET coins = ?1, diamonds = ?2", kStartingCoins, kStartingDiamonds);
    // A level the equipment can climb to, and the stages' stars the guardian's steps ask for.
    tx.exec("UPDATE characters SET level = ?1", kCharacterLevel);
    // Stamina for every stage battle the run starts.
    tx.exec("UPDATE characters SET stamina = 1000000, stamina_max = 1000000");
    const int32_t spent[] = {prices.coinPurse, prices.petPotion, prices.ball->costItemTemplateId,
                             prices.data->guardian.stepItemTemplateId, prices.forge->itemTemplateId};
    const int32_t firstPet = prices.data->pets.begin()->first;
    for (Seat& seat : seats) {
        const int64_t character =
            tx.integer("SELECT id FROM characters WHERE account_id = ?1", seat.player.accountId).value_or(-1);
        prices.players.push_back(character);
        for (int32_t templateId : spent)
            if (templateId > 0)
                tx.exec("INSERT INTO items (character_id, template_id, quantity, created_at) VALUES (?1, ?2, ?3, 0)",
                        character, templateId, kGrantedItems);
        if (!tx.integer("SELECT id FROM pets WHERE character_id = ?1", character))
            tx.exec("INSERT INTO pets (character_id, template_id, created_at) VALUES (?1, ?2, 0)", character, firstPet);
        seat.petId = tx.integer("SELECT MIN(id) FROM pets WHERE character_id = ?1", character).value_or(0);
        for (int m = 0; m < kGrantedMails; ++m) {
            tx.exec("INSERT INTO mails (character_id, mail_type, sender, subject, content, is_read, claimed, deleted,"
                    " created_at, expires_at) VALUES (?1, 'system', 'load', 'load', 'load', 0, 0, 0, 0, 4000000000000)",
                    character);
            const int64_t mail = tx.integer("SELECT last_insert_rowid()").value_or(0);
            tx.exec("INSERT INTO mail_rewards (mail_id, position, reward_type, template_id, quantity) VALUES"
                    " (?1, 0, 'Coin', 0, ?2), (?1, 1, 'Item', ?3, 2)",
                    mail, 100 + m, prices.ball->costItemTemplateId);
        }
        auto mails = tx.query("SELECT m.id, r.reward_type, r.template_id, r.quantity FROM mails m JOIN mail_rewards r"
                              " ON r.mail_id = m.id WHERE m.character_id = ?1 AND m.claimed = 0 AND m.deleted = 0"
                              " ORDER BY m.id, r.position",
                              character);
        while (mails.next()) {
            if (seat.mails.empty() || seat.mails.back().id != mails.integer(0))
                seat.mails.push_back({mails.integer(0), {}});
            gamedata::Reward reward;
            reward.rewardType = mails.text(1);
            reward.templateId = static_cast<int32_t>(mails.integer(2));
            reward.quantity = mails.integer(3);
            seat.mails.back().rewards.push_back(reward);
        }
        for (const auto& [mapId, map] : prices.data->maps)
            for (const gamedata::Stage& stage : map.stages)
                if (!stage.modes.empty())
                    tx.exec("INSERT OR IGNORE INTO adventure_clears (character_id, stage_mode_id, stage_id, map_id,"
                            " best_stars, clears, first_cleared_at) VALUES (?1, ?2, ?3, ?4, ?5, 1, 0)",
                            character, stage.modes.front().stageModeId, stage.stageId, mapId, stage.starMax);
        tx.exec("INSERT INTO items (character_id, template_id, quantity, created_at) VALUES (?1, ?2, 1, 0)", character,
                prices.equipment);
        seat.equipmentId = tx.integer("SELECT last_insert_rowid()").value_or(0);
        tx.exec("INSERT INTO wallets (account_id, balance_vnd) VALUES (?1, ?2) ON CONFLICT (account_id) DO UPDATE SET"
                " balance_vnd = excluded.balance_vnd",
                seat.player.accountId, kWalletVnd);
        seat.walletRevisionBefore =
            tx.integer("SELECT revision FROM wallets WHERE account_id = ?1", seat.player.accountId).value_or(0);
        seat.guardianMaturity = static_cast<int32_t>(
            tx.integer("SELECT maturity FROM guardians WHERE character_id = ?1", character).value_or(1));
        seat.held = holdingsOf(tx, seat.player.accountId);
        std::map<std::string, int64_t> used;
        auto held = tx.query("SELECT id, template_id, pet_id IS NULL FROM items WHERE character_id = ?1", character);
        while (held.next()) {
            seat.startingItems.insert(held.integer(0));
            const gamedata::Item* item = prices.data->item(static_cast<int32_t>(held.integer(1)));
            if (item && held.integer(2))
                ++used[item->bag];
        }
        if (bagRoom >= 0)
            for (const auto& entry : prices.data->start.bagSlots)
                tx.exec("UPDATE bags SET max_slots = ?3 WHERE character_id = ?1 AND bag = ?2", character, entry.first,
                        used[entry.first] + bagRoom);
    }
}

// What the features' own tables count of the applied writes, by kind name.
inline std::map<std::string, int64_t> appliedOf(server::db::Transaction& tx, const std::vector<Seat>& seats)
{
    std::map<std::string, int64_t> applied = {
        {"check_in", 0}, {"alchemy", 0}, {"guardian", 0}, {"mail_claim", 0}, {"equipment_upgrade", 0},
        {"wallet_exchange", 0}, {"activity_claim", 0}};
    for (const Seat& seat : seats) {
        const int64_t character =
            tx.integer("SELECT id FROM characters WHERE account_id = ?1", seat.player.accountId).value_or(-1);
        applied["check_in"] += tx.integer("SELECT COUNT(*) FROM check_ins WHERE character_id = ?1", character).value_or(0);
        applied["activity_claim"] +=
            tx.integer("SELECT COUNT(*) FROM activity_claims WHERE character_id = ?1", character).value_or(0);
        applied["alchemy"] +=
            tx.integer("SELECT COALESCE(SUM(used), 0) FROM alchemy_days WHERE character_id = ?1", character).value_or(0);
        applied["guardian"] +=
            tx.integer("SELECT maturity FROM guardians WHERE character_id = ?1", character).value_or(1) - 1;
        applied["equipment_upgrade"] +=
            tx.integer("SELECT level FROM items WHERE id = ?1", seat.equipmentId).value_or(1) - 1;
        applied["wallet_exchange"] +=
            tx.integer("SELECT revision FROM wallets WHERE account_id = ?1", seat.player.accountId).value_or(0) -
            seat.walletRevisionBefore;
        for (const MailBook& mail : seat.mails)
            applied["mail_claim"] += tx.integer("SELECT claimed FROM mails WHERE id = ?1", mail.id).value_or(0);
    }
    return applied;
}

// One request of a client, in the order it sent them: its id and, for an acknowledged write, its
// kind's name.
struct Sent {
    std::string id;
    const char* acknowledgedKind = nullptr;
};

// What became of one account's acknowledged writes' records, by kind: `letGo` counts those gone
// with at least `kept` of its later requests recorded (the gateway keeps an account's newest
// records only), `missing` those gone with fewer, which were lost.
struct Gone {
    int64_t letGo = 0;
    int64_t missing = 0;
};
inline std::map<std::string, Gone> goneOf(const std::vector<Sent>& sent, const std::set<std::string>& recorded,
                                          int64_t kept)
{
    std::map<std::string, Gone> gone;
    int64_t later = 0;
    for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
        if (recorded.count(it->id) != 0)
            ++later;
        else if (it->acknowledgedKind)
            ++(later >= kept ? gone[it->acknowledgedKind].letGo : gone[it->acknowledgedKind].missing);
    }
    return gone;
}

inline Result run(const Options& options)
{
    Result result;
    gamedata::GameData data;
    Prices prices;
    try {
        data = gamedata::loadGameData(StandInServer::gameDataDir());
    } catch (const std::exception& error) {
        result.failure = std::string("the game data did not load: ") + error.what();
        return result;
    }
    result.failure = prices.readFrom(data);
    if (!result.failure.empty())
        return result;

    std::vector<Seat> seats(static_cast<size_t>(options.clients));
    std::vector<std::vector<Sent>> sentOf(static_cast<size_t>(options.clients));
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
                    seats[static_cast<size_t>(c)].player =
                        enterWithCharacter(connection, "ld" + std::to_string(options.seed) + "x" + std::to_string(c));
            });
        for (auto& t : makers)
            t.join();
    }
    for (const Seat& seat : seats)
        if (seat.player.accountId <= 0) {
            result.failure = "an account could not be made";
            return result;
        }
    setup.server().database().write([&](server::db::Transaction& tx) {
        grantUpFront(tx, seats, prices, options.bagRoom);
        return 0;
    });
    dataDir = setup.dataDir();
    result.accounts = options.clients;

    Stand stand;
    auto child = std::make_unique<StandInProcess>();
    if (options.emptyHandler) {
        setup.server().gateway().addAddress(
            {kEmptyAddress, server::Access::Character, server::Mode::Write, [](server::Call&, server::Answer&) {}});
        stand.up(setup.baseUrl());
    } else {
        setup.stop();
        if (!child->start(dataDir)) {
            result.failure = "the stand-in process did not start";
            return result;
        }
        stand.up(child->baseUrl);
    }

    std::atomic<bool> ended{false};
    std::atomic<int64_t> answeredSoFar{0};
    std::atomic<int64_t> answeredBytesSoFar{0};
    std::mutex resultMutex;
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + options.length;
    std::vector<std::thread> clients;
    for (int c = 0; c < options.clients; ++c) {
        clients.emplace_back([&, c] {
            Seat& seat = seats[static_cast<size_t>(c)];
            std::vector<Sent>& sentIds = sentOf[static_cast<size_t>(c)];
            std::mt19937 random(options.seed * 7919u + static_cast<uint32_t>(c));
            std::map<std::string, Tally> byKind;
            std::map<std::string, Tally> byAddress;
            int64_t over = 0;
            int64_t unread = 0;
            uint64_t generation = stand.generation();
            auto connection = std::make_unique<GatewayConnection>(stand.baseUrl());
            connection->setToken(seat.player.token);
            Kind kind = Kind::Profile;
            int steps = 0; // state reads in a row of the action under way
            for (int n = 0; std::chrono::steady_clock::now() < deadline; ++n) {
                // An action that reads state before it acts (a battle's start and polls, an offer)
                // is kept at, as a player would, for a few steps; then the next is drawn.
                if (steps == 0 || steps >= kStepsBeforeActing)
                    kind = nextKind(static_cast<Kind>(std::uniform_int_distribution<int>(0, kKinds - 1)(random)), seat);
                const uint32_t pick = random();
                const std::string id =
                    std::string("ld-") + info(kind).name + "-" + std::to_string(c) + "-" + std::to_string(n);
                const Request request = requestFor(kind, seat, prices, pick, id);
                // A state read the action needed first is tallied under its own address only.
                const bool write = info(kind).writes && request.acts;
                // Listed when sent: one the run ends before answering may still be recorded.
                sentIds.push_back({id, nullptr});
                bool answered = false;
                for (bool again = false; !answered; again = true) {
                    const auto sent = std::chrono::steady_clock::now();
                    const GatewayAnswer a =
                        connection->call(options.emptyHandler ? kEmptyAddress : request.address, request.payload);
                    const double ms =
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count();
                    if (a.curlCode == 0 && a.status != 0) {
                        answered = true;
                        answeredSoFar.fetch_add(1, std::memory_order_relaxed);
                        answeredBytesSoFar.fetch_add(static_cast<int64_t>(a.body.size()), std::memory_order_relaxed);
                        // The wallet reads its state at the address it acts at.
                        const bool stateAtSameAddress = !request.acts && request.address == info(kind).address;
                        byAddress[request.address + (stateAtSameAddress ? " (state)" : "")].latenciesMs.push_back(ms);
                        over += ms > 2000 ? 1 : 0;
                        if (!options.emptyHandler && !settle(kind, request, seat, prices, pick, a.status, a.body))
                            ++unread;
                        if (write && a.status == 200)
                            sentIds.back().acknowledgedKind = info(kind).name;
                        if (write) {
                            Tally& tally = byKind[info(kind).name];
                            ++(a.status == 200 ? tally.acknowledged : tally.refused);
                            tally.resent += again ? 1 : 0;
                        }
                        break;
                    }
                    // No answer: the stand-in is down. The same request, id and all, once it is back.
                    if (!stand.waitPast(generation, ended))
                        break;
                    generation = stand.generation();
                    connection = std::make_unique<GatewayConnection>(stand.baseUrl());
                    connection->setToken(seat.player.token);
                }
                if (!answered)
                    break;
                steps = info(kind).writes && !request.acts && steps < kStepsBeforeActing ? steps + 1 : 0;
            }
            std::lock_guard<std::mutex> lock(resultMutex);
            for (auto& [name, tally] : byKind) {
                Tally& into = result.byKind[name];
                into.acknowledged += tally.acknowledged;
                into.refused += tally.refused;
                into.resent += tally.resent;
            }
            for (auto& [address, tally] : byAddress) {
                auto& into = result.byAddress[address].latenciesMs;
                into.insert(into.end(), tally.latenciesMs.begin(), tally.latenciesMs.end());
                result.latenciesMs.insert(result.latenciesMs.end(), tally.latenciesMs.begin(), tally.latenciesMs.end());
            }
            result.over2s += over;
            result.unreadReplies += unread;
        });
    }
    // Sleeps until `until`, taking the samples that fall due meanwhile.
    const std::string dbPath = dataDir + "/" + server::GameServer::kDatabaseFile;
    auto nextSample = start + options.sampleEvery;
    const auto waitUntil = [&](std::chrono::steady_clock::time_point until) {
        while (options.sampleEvery.count() > 0 && nextSample <= until) {
            std::this_thread::sleep_until(nextSample);
            Sample sample;
            sample.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            sample.answered = answeredSoFar.load(std::memory_order_relaxed);
            sample.answeredBytes = answeredBytesSoFar.load(std::memory_order_relaxed);
            std::error_code ec;
            const auto bytes = std::filesystem::file_size(dbPath, ec);
            sample.databaseBytes = ec ? 0 : static_cast<int64_t>(bytes);
            const auto logged = std::filesystem::file_size(dbPath + "-wal", ec);
            sample.logBytes = ec ? 0 : static_cast<int64_t>(logged);
            result.samples.push_back(sample);
            nextSample += options.sampleEvery;
        }
        std::this_thread::sleep_until(until);
    };
    // Half way: the kill, then the restart on the same folder.
    waitUntil(start + options.length / 2);
    if (options.kill && !options.emptyHandler) {
        child->kill();
        child = std::make_unique<StandInProcess>();
        if (!child->start(dataDir))
            result.failure = "the stand-in did not start again after the kill";
        else
            stand.up(child->baseUrl);
    }
    waitUntil(deadline);
    ended = true;
    stand.wake();
    for (auto& t : clients)
        t.join();
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (options.emptyHandler)
        setup.stop();
    else
        child->kill();

    server::db::Database db(dataDir + "/" + server::GameServer::kDatabaseFile, 1);
    db.read([&](server::db::Transaction& tx) {
        for (const auto& [name, applied] : appliedOf(tx, seats))
            result.byKind[name].applied = applied;
        for (auto& [name, tally] : result.byKind) {
            // The kind's name is in its request ids (two kinds share "item.use").
            tally.recorded = tx.integer("SELECT COUNT(*) FROM request_records WHERE status = 200 AND request_id LIKE ?1",
                                        "ld-" + name + "-%")
                                 .value_or(0);
            result.acknowledged += tally.acknowledged;
            result.refused += tally.refused;
            result.resent += tally.resent;
        }
        result.recorded =
            tx.integer("SELECT COUNT(*) FROM request_records WHERE status = 200 AND request_id LIKE 'ld-%'").value_or(0);
        for (size_t c = 0; c < seats.size(); ++c) {
            std::set<std::string> recorded;
            auto ids = tx.query("SELECT request_id FROM request_records WHERE account_id = ?1", seats[c].player.accountId);
            while (ids.next())
                recorded.insert(ids.text(0));
            for (const auto& [name, gone] : goneOf(sentOf[c], recorded, server::Gateway::kRecordsPerAccount)) {
                result.byKind[name].letGo += gone.letGo;
                result.byKind[name].missing += gone.missing;
            }
        }
        result.battleRooms = tx.integer("SELECT COUNT(*) FROM battle_rooms").value_or(-1);
        const double players = static_cast<double>(std::max<size_t>(1, seats.size()));
        for (const Seat& seat : seats) {
            const int64_t character =
                tx.integer("SELECT id FROM characters WHERE account_id = ?1", seat.player.accountId).value_or(-1);
            auto rows = tx.query("SELECT template_id FROM items WHERE character_id = ?1 AND pet_id IS NULL", character);
            while (rows.next())
                if (const gamedata::Item* item = data.item(static_cast<int32_t>(rows.integer(0))))
                    result.bagRows[item->bag] += 1 / players;
            result.pets += static_cast<double>(
                               tx.integer("SELECT COUNT(*) FROM pets WHERE character_id = ?1", character).value_or(0)) /
                players;
        }
        for (const Seat& seat : seats) {
            const Holdings held = holdingsOf(tx, seat.player.accountId);
            if (held.sameAs(seat.held))
                continue;
            ++result.mismatchedAccounts;
            if (result.firstMismatch.empty()) {
                result.firstMismatch = "account " + std::to_string(seat.player.accountId) + ": coins " +
                                       std::to_string(held.coins) + " (books " + std::to_string(seat.held.coins) +
                                       "), diamonds " + std::to_string(held.diamonds) + " (books " +
                                       std::to_string(seat.held.diamonds) + "), pets " + std::to_string(held.pets) +
                                       " (books " + std::to_string(seat.held.pets) + "), wallet " + std::to_string(held.wallet) + " (books " +
                                       std::to_string(seat.held.wallet) + ")";
                std::set<int32_t> templates;
                for (const auto* side : {&held.items, &seat.held.items})
                    for (const auto& entry : *side)
                        templates.insert(entry.first);
                for (int32_t t : templates)
                    if (held.item(t) != seat.held.item(t))
                        result.firstMismatch += ", item " + std::to_string(t) + " " + std::to_string(held.item(t)) +
                                                " (books " + std::to_string(seat.held.item(t)) + ")";
            }
        }
        return 0;
    });
    return result;
}

} // namespace qarn::test::load
