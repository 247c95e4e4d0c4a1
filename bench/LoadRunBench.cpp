// The stand-in under 200 players for 60 s, SIGKILLed and started again half way, next to the same
// run with no kill: requests per second, median and 99th percentile latency of each side, and the
// ratio of their rates. The run fails when an acknowledged purchase is lost or doubled, an account
// does not add up, or an answered request waited longer than 2 s. Purchases next to the empty
// handler, in-process: BM_StandInPurchasesNextToAnEmptyHandler.
//   qarn-bench --benchmark_filter=LoadRun
#include <benchmark/benchmark.h>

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
    for (const auto* side : {&killed, &steady}) {
        if (!side->failure.empty()) {
            state.SkipWithError(side->failure.c_str());
            return;
        }
        if (side->mismatchedAccounts > 0 || side->recorded < side->acknowledged ||
            side->recorded > side->acknowledged + side->refused || side->over2s > 0) {
            state.SkipWithError("a purchase was lost or doubled, an account does not add up, or a request waited "
                                "longer than 2 s");
            return;
        }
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
}
BENCHMARK(BM_LoadRunAcrossAKillNextToNone)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
