#pragma once
// The smoke run of the test command (QARN_BENCH_SMOKE=1 in the environment): every benchmark once,
// with the least work that still takes each of its paths, so that a benchmark that no longer runs
// is seen before anyone needs its figures. Its timings mean nothing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

namespace qarn::bench {

inline bool smokeRun()
{
    const char* value = std::getenv("QARN_BENCH_SMOKE");
    return value && std::strcmp(value, "1") == 0;
}

// A benchmark's fixed count of iterations, `smoke` (one unless said) in the smoke run.
inline benchmark::IterationCount iterations(benchmark::IterationCount count, benchmark::IterationCount smoke = 1)
{
    return smokeRun() ? smoke : count;
}

// A benchmark's least running time in seconds, next to nothing in the smoke run.
inline double minTime(double seconds) { return smokeRun() ? 1e-3 : seconds; }

// A count of repeated work inside one iteration (trials, requests), `smoke` of them in the smoke run.
inline int workCount(int count, int smoke) { return smokeRun() ? smoke : count; }

} // namespace qarn::bench
