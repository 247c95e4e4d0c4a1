// The stand-in under load over loopback TLS, as the client speaks to it: 50, 200 and 400 clients,
// each making 30 purchases with their own request ids, next to the same requests sent to an address
// whose handler does nothing (same session check, transaction and request-id record). The sides
// take turns going first, round by round. Counters: requests per second and the median and 99th
// percentile latency of each side over every round, the ratio of the two rates, and the requests
// that failed (a link refused or closed counts). The clients run in this process, on the same
// cores as the stand-in: pin it (taskset) and read the figures for that many cores.
#include <benchmark/benchmark.h>

#include "Smoke.h"
#include "GameServer.h"
#include "Gateway.h"
#include "StandInServer.h"
#include "StandInServerCalls.h"
#include "db/Database.h"
#include "handlers/Handler.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

const int kRequests = qarn::bench::workCount(30, 2);

// One side's requests over every round.
struct Figures {
    std::vector<double> latencies;
    double seconds = 0;
    int failures = 0;

    double perSecond() const { return seconds > 0 ? double(latencies.size()) / seconds : 0; }
    double percentile(int p)
    {
        if (latencies.empty())
            return 0;
        std::sort(latencies.begin(), latencies.end());
        return latencies[latencies.size() * static_cast<size_t>(p) / 100];
    }
};

struct Rig {
    std::unique_ptr<qarn::test::StandInServer> server;
    std::vector<qarn::test::Player> players;
    int clients;

    explicit Rig(int clients)
        : clients(clients)
    {
        server = std::make_unique<qarn::test::StandInServer>();
        if (!server->start())
            return;
        server->server().gateway().addAddress({"bench.empty", qarn::server::Access::Character,
                                               qarn::server::Mode::Write,
                                               [](qarn::server::Call&, qarn::server::Answer&) {}});
        for (int c = 0; c < clients; ++c) {
            qarn::test::GatewayConnection connection(server->baseUrl());
            players.push_back(qarn::test::enterWithCharacter(connection, "bench" + std::to_string(c)));
        }
        server->server().database().write([](qarn::server::db::Transaction& tx) {
            tx.exec("UPDATE characters SET coins = 1000000000");
            tx.exec("UPDATE bags SET max_slots = 100000");
        });
    }

    // Every client sends its requests one after another, all clients at once.
    void run(const std::string& address, int round, Figures& figures)
    {
        std::mutex mutex;
        std::vector<double>& latencies = figures.latencies;
        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        const auto start = std::chrono::steady_clock::now();
        for (int c = 0; c < clients; ++c) {
            threads.emplace_back([&, c] {
                qarn::test::GatewayConnection connection(server->baseUrl());
                connection.setToken(players[static_cast<size_t>(c)].token);
                std::vector<double> own;
                for (int n = 0; n < kRequests; ++n) {
                    const std::string payload =
                        "{\"accountId\":" + std::to_string(players[static_cast<size_t>(c)].accountId) +
                        ",\"shopCode\":\"lobby\",\"shopItemId\":103,\"quantity\":1,\"requestId\":\"" + address + "-" +
                        std::to_string(round) + "-" + std::to_string(c) + "-" + std::to_string(n) + "\"}";
                    const auto sent = std::chrono::steady_clock::now();
                    const qarn::test::GatewayAnswer answer = connection.call(address, payload);
                    own.push_back(
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count());
                    if (answer.curlCode != 0 || answer.status != 200)
                        ++failures;
                }
                std::lock_guard<std::mutex> lock(mutex);
                latencies.insert(latencies.end(), own.begin(), own.end());
            });
        }
        for (auto& t : threads)
            t.join();
        figures.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        figures.failures += failures.load();
    }
};

void BM_StandInPurchasesNextToAnEmptyHandler(benchmark::State& state)
{
    const int clients = static_cast<int>(state.range(0));
    Rig rig(clients);
    const auto entered = std::count_if(rig.players.begin(), rig.players.end(),
                                       [](const qarn::test::Player& p) { return p.accountId > 0; });
    if (entered != clients) {
        const std::string error = "the stand-in did not start, or only " + std::to_string(entered) + " of " +
            std::to_string(clients) + " players entered it";
        state.SkipWithError(error.c_str());
        return;
    }
    int round = 0;
    Figures purchase;
    Figures empty;
    for (auto _ : state) {
        ++round;
        if (round % 2 == 1) {
            rig.run("shop.purchase", round, purchase);
            rig.run("bench.empty", round, empty);
        } else {
            rig.run("bench.empty", round, empty);
            rig.run("shop.purchase", round, purchase);
        }
    }
    state.counters["clients"] = clients;
    state.counters["failed"] = purchase.failures + empty.failures;
    if (purchase.failures + empty.failures > 0)
        state.SkipWithError(("requests failed: " + std::to_string(purchase.failures + empty.failures)).c_str());
    state.counters["purchase_per_s"] = purchase.perSecond();
    state.counters["purchase_p50_ms"] = purchase.percentile(50);
    state.counters["purchase_p99_ms"] = purchase.percentile(99);
    state.counters["empty_per_s"] = empty.perSecond();
    state.counters["empty_p50_ms"] = empty.percentile(50);
    state.counters["empty_p99_ms"] = empty.percentile(99);
    state.counters["empty_over_purchase"] = purchase.perSecond() > 0 ? empty.perSecond() / purchase.perSecond() : 0;
    state.counters["requests_each_side"] = static_cast<double>(purchase.latencies.size());
}
BENCHMARK(BM_StandInPurchasesNextToAnEmptyHandler)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qarn::bench::iterations(2))
    ->Apply([](benchmark::internal::Benchmark* b) {
        if (qarn::bench::smokeRun())
            b->Arg(8);
        else
            b->Arg(50)->Arg(200)->Arg(400);
    });

} // namespace
