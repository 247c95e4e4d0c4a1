// The stand-in under 200 players for 60 s, each drawing its feature actions in a seeded order,
// three ways: SIGKILLed and started again half way, the same with no kill, and the same clients and
// payloads sent to an address whose handler does nothing (in-process, no kill). Counters: requests
// per second, median and 99th percentile latency of each side in all, and the ratio of the rates;
// a table per address (each action kind and the state reads they need) goes to the output. The
// run fails when an acknowledged write is lost or applied twice, an account does not add up, or an
// answered request waited longer than 2 s.
//   qarn-bench --benchmark_filter=LoadRun
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "LoadRun.h"
#include "Smoke.h"

namespace {

using LoadRunResult = qarn::test::load::Result;

// Requests per second of one address over a side's run.
double loadRatePerSecond(const LoadRunResult& side, const std::string& address)
{
    const auto found = side.byAddress.find(address);
    return found == side.byAddress.end() || side.seconds <= 0
        ? 0
        : static_cast<double>(found->second.latenciesMs.size()) / side.seconds;
}

void printLoadTable(const LoadRunResult& killed, const LoadRunResult& steady, const LoadRunResult& empty)
{
    std::set<std::string> addresses;
    for (const LoadRunResult* side : {&killed, &steady})
        for (const auto& entry : side->byAddress)
            addresses.insert(entry.first);
    std::printf("%-28s %21s %21s %21s\n", "address", "killed /s p50 p99", "steady /s p50 p99", "empty /s p50 p99");
    const auto row = [](const LoadRunResult& side, const std::string& address) {
        const auto found = side.byAddress.find(address);
        const qarn::test::load::Tally none;
        const qarn::test::load::Tally& tally = found == side.byAddress.end() ? none : found->second;
        std::printf(" %7.1f %6.1f %6.1f", loadRatePerSecond(side, address), tally.percentile(50), tally.percentile(99));
    };
    for (const std::string& address : addresses) {
        std::printf("%-28s", address.c_str());
        for (const LoadRunResult* side : {&killed, &steady, &empty})
            row(*side, address);
        std::printf("\n");
    }
    std::printf("%-28s", "all");
    for (const LoadRunResult* side : {&killed, &steady, &empty})
        std::printf(" %7.1f %6.1f %6.1f", side->perSecond(), side->percentile(50), side->percentile(99));
    std::printf("\n%-28s %9s %9s %9s %9s %9s %9s\n", "write kind (killed run)", "acked", "refused", "resent",
                "recorded", "lost", "doubles");
    for (const auto& [name, tally] : killed.byKind)
        std::printf("%-28s %9lld %9lld %9lld %9lld %9lld %9lld\n", name.c_str(),
                    static_cast<long long>(tally.acknowledged), static_cast<long long>(tally.refused),
                    static_cast<long long>(tally.resent), static_cast<long long>(tally.recorded),
                    static_cast<long long>(tally.lost()), static_cast<long long>(tally.doubles()));
    std::fflush(stdout);
}

void BM_LoadRunAcrossAKillNextToNoneAndAnEmptyHandler(benchmark::State& state)
{
    qarn::test::load::Options options;
    options.clients = qarn::bench::workCount(200, 4);
    options.length = std::chrono::milliseconds(qarn::bench::workCount(60000, 1000));
    LoadRunResult killed;
    LoadRunResult steady;
    LoadRunResult empty;
    for (auto _ : state) {
        options.kill = true;
        killed = qarn::test::load::run(options);
        options.kill = false;
        steady = qarn::test::load::run(options);
        options.emptyHandler = true;
        empty = qarn::test::load::run(options);
        options.emptyHandler = false;
    }
    std::string broken;
    for (const LoadRunResult* side : {&killed, &steady, &empty}) {
        const std::string name = side == &killed ? "killed" : side == &steady ? "steady" : "empty";
        if (!side->failure.empty()) {
            state.SkipWithError((name + ": " + side->failure).c_str());
            return;
        }
        state.counters[name + "_per_s"] = side->perSecond();
        state.counters[name + "_p50_ms"] = side->percentile(50);
        state.counters[name + "_p99_ms"] = side->percentile(99);
        state.counters[name + "_max_ms"] = side->percentile(100);
        state.counters[name + "_over_2s"] = static_cast<double>(side->over2s);
        if (side == &empty)
            continue; // nothing there is applied: no books to check
        state.counters[name + "_mismatched"] = side->mismatchedAccounts;
        state.counters[name + "_lost"] = static_cast<double>(side->lost());
        state.counters[name + "_doubles"] = static_cast<double>(side->doubles());
        if (side->mismatchedAccounts > 0)
            broken += name + ": an account does not add up (" + side->firstMismatch + "); ";
        if (side->lost() > 0)
            broken += name + ": an acknowledged write was lost; ";
        if (side->doubles() > 0)
            broken += name + ": a write was applied twice; ";
        if (side->unreadReplies > 0)
            broken += name + ": a reply did not say what the books need; ";
    }
    for (const LoadRunResult* side : {&killed, &steady, &empty})
        if (side->over2s > 0)
            broken += "a request waited longer than 2 s; ";
    state.counters["clients"] = options.clients;
    state.counters["killed_acknowledged"] = static_cast<double>(killed.acknowledged);
    state.counters["killed_resent"] = static_cast<double>(killed.resent);
    state.counters["steady_over_killed"] = killed.perSecond() > 0 ? steady.perSecond() / killed.perSecond() : 0;
    state.counters["empty_over_steady"] = steady.perSecond() > 0 ? empty.perSecond() / steady.perSecond() : 0;
    printLoadTable(killed, steady, empty);
    if (!broken.empty())
        state.SkipWithError(broken.c_str());
}
BENCHMARK(BM_LoadRunAcrossAKillNextToNoneAndAnEmptyHandler)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
