// The stand-in under 200 players for 60 s, SIGKILLed and started again half way, next to the same
// run with no kill: requests per second, median and 99th percentile latency of each side, and the
// ratio of their rates. The run fails when an acknowledged purchase is lost or doubled, an account
// does not add up, or an answered request waited longer than 2 s. Purchases next to the empty
// handler, in-process: BM_StandInPurchasesNextToAnEmptyHandler.
//   qarn-bench --benchmark_filter=LoadRun
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "LoadRun.h"
#include "Smoke.h"

namespace {

void BM_LoadRunAcrossAKillNextToNone(benchmark::State& state)
{
    qarn::test::load::Options options;
    options.clients = qarn::bench::workCount(200, 4);
    options.length = std::chrono::milliseconds(qarn::bench::workCount(60000, 1000));
    qarn::test::load::Result killed;
    qarn::test::load::Result steady;
    for (auto _ : state) {
        options.kill = true;
        killed = qarn::test::load::run(options);
        options.kill = false;
        steady = qarn::test::load::run(options);
    }
    std::string broken;
    for (const auto* side : {&killed, &steady}) {
        const std::string name = side == &killed ? "killed" : "steady";
        if (!side->failure.empty()) {
            state.SkipWithError((name + ": " + side->failure).c_str());
            return;
        }
        state.counters[name + "_over_2s"] = static_cast<double>(side->over2s);
        state.counters[name + "_mismatched"] = side->mismatchedAccounts;
        state.counters[name + "_unrecorded"] = static_cast<double>(std::max<int64_t>(0, side->acknowledged - side->recorded));
        state.counters[name + "_max_ms"] = side->percentile(100);
        if (side->mismatchedAccounts > 0)
            broken += name + ": an account does not add up; ";
        if (side->recorded < side->acknowledged)
            broken += name + ": an acknowledged purchase was lost; ";
        if (side->recorded > side->acknowledged + side->refused)
            broken += name + ": a purchase was applied twice; ";
        if (side->over2s > 0)
            broken += name + ": a request waited longer than 2 s; ";
    }
    state.counters["clients"] = options.clients;
    state.counters["killed_per_s"] = killed.perSecond();
    state.counters["killed_p50_ms"] = killed.percentile(50);
    state.counters["killed_p99_ms"] = killed.percentile(99);
    state.counters["killed_acknowledged"] = static_cast<double>(killed.acknowledged);
    state.counters["killed_resent"] = static_cast<double>(killed.resent);
    state.counters["steady_per_s"] = steady.perSecond();
    state.counters["steady_p50_ms"] = steady.percentile(50);
    state.counters["steady_p99_ms"] = steady.percentile(99);
    state.counters["steady_over_killed"] = killed.perSecond() > 0 ? steady.perSecond() / killed.perSecond() : 0;
    if (!broken.empty()) {
        // A skipped run prints no counters: the figures go to the error stream too.
        for (const auto* side : {&killed, &steady})
            std::fprintf(stderr, "%s: %.0f requests/s, p50 %.1f ms, p99 %.1f ms, slowest %.0f ms, %lld over 2 s\n",
                         side == &killed ? "killed" : "steady", side->perSecond(), side->percentile(50),
                         side->percentile(99), side->percentile(100), static_cast<long long>(side->over2s));
        state.SkipWithError(broken.c_str());
    }
}
BENCHMARK(BM_LoadRunAcrossAKillNextToNone)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
