// The kill trials of the local state files at full size, on demand: 1,000 SIGKILLed saves of each
// kind (the test command runs 200). Prints trials, lost and corrupt per kind; both must stay 0.
//   qarn-bench --benchmark_filter=KillTrials
#include <benchmark/benchmark.h>

#include "Smoke.h"
#include "../tests/client/crashsafety/KillTrials.h"

namespace {

void BM_KillTrials(benchmark::State& state)
{
    const auto kinds = killtrials::stateKinds();
    const auto& kind = kinds.at(static_cast<size_t>(state.range(0)));
    state.SetLabel(kind.name);
    killtrials::Outcome outcome;
    for (auto _ : state)
        outcome = killtrials::runTrials(kind, qarn::bench::workCount(1000, 3), 7u + static_cast<uint32_t>(state.range(0)));
    state.counters["trials"] = outcome.trials;
    state.counters["lost"] = outcome.lost;
    state.counters["corrupt"] = outcome.corrupt;
    if (outcome.lost || outcome.corrupt)
        state.SkipWithError("a killed save lost or corrupted its file");
}

} // namespace

BENCHMARK(BM_KillTrials)->DenseRange(0, 5)->Iterations(qarn::bench::iterations(1))->Unit(benchmark::kSecond);
