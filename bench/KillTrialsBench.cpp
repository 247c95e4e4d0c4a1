// The kill trials at full size, on demand: 1,000 SIGKILLed saves of each kind of local state file
// (the test command runs 200), printing trials, lost and corrupt per kind, both to stay 0; and the
// stand-in killed amid grouped commits.
//   qarn-bench --benchmark_filter=KillTrials
#include <benchmark/benchmark.h>

#include "Smoke.h"
#include "../tests/client/crashsafety/KillTrials.h"
#include "../tests/server/ServerKillTrials.h"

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

// The stand-in killed in the middle of grouped commits, 400 times with 12 clients streaming
// purchases (the test command runs 200 with 6): lost, doubled and unsound must stay 0. Each answer
// recorded holds a whole character, so the file grows by some 30 KB a purchase, and every kill's
// integrity check reads it whole: more kills mostly measure that.

namespace {

void BM_StandInKillTrials(benchmark::State& state)
{
    serverkills::Outcome outcome;
    for (auto _ : state)
        outcome = serverkills::run(qarn::bench::workCount(400, 3), 12, 20261218u);
    if (!outcome.failure.empty()) {
        state.SkipWithError(outcome.failure.c_str());
        return;
    }
    state.counters["kills"] = outcome.rounds;
    state.counters["acknowledged"] = static_cast<double>(outcome.acknowledged);
    state.counters["unanswered"] = static_cast<double>(outcome.unanswered);
    state.counters["lost"] = static_cast<double>(outcome.lost);
    state.counters["doubled"] = static_cast<double>(outcome.doubled);
    state.counters["unsound"] = outcome.unsound;
    if (outcome.lost || outcome.doubled || outcome.unsound)
        state.SkipWithError("a killed stand-in lost, doubled or spoiled an acknowledged purchase");
}

} // namespace

BENCHMARK(BM_StandInKillTrials)->Iterations(qarn::bench::iterations(1))->Unit(benchmark::kSecond);
