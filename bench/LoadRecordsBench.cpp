// The stand-in under 200 players doing their mixed feature actions for 5 minutes, no kill: the
// size of the database file and of its write-ahead log, the requests answered per second, and the
// bytes those answers held, minute by minute. Request records and finished battle rooms are kept
// per account up to a bound, so the size levels off. A write's answer holds the whole character,
// so the players keep their bags as a player does, within the data set's room: now and then they
// sell a piece they forged or got in the run, and sell before anything else once a bag holds more
// than a few such pieces or is nearly full; past the first minute, while fresh characters fill
// their bags and draw pets, the mean answer keeps its size (KB/answer). The bags and the pets
// per player at the end go to the output beside the table of the minutes and the battle rooms
// left. The run fails when an account does not add up. Run by hand (the smoke run takes a few
// seconds):
//   taskset -c 2-14 qarn-bench --benchmark_filter=LoadRecords
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "LoadRun.h"
#include "Smoke.h"

namespace {

void BM_LoadRecordsFiveMinutesDatabaseSizeAndRatePerMinute(benchmark::State& state)
{
    qarn::test::load::Options options;
    options.clients = qarn::bench::workCount(200, 4);
    options.length = std::chrono::milliseconds(qarn::bench::workCount(300000, 2000));
    options.sampleEvery = std::chrono::milliseconds(qarn::bench::workCount(60000, 1000));
    options.kill = false;
    qarn::test::load::Result run;
    for (auto _ : state)
        run = qarn::test::load::run(options);
    if (!run.failure.empty()) {
        state.SkipWithError(run.failure.c_str());
        return;
    }
    std::printf("%-8s %12s %12s %12s %12s %14s %10s\n", "minute", "answered", "per second", "KB/answer", "KB/second",
                "database MB", "log MB");
    double first = 0;
    double last = 0;
    double firstKb = 0;
    double lastKb = 0;
    int64_t answeredBefore = 0;
    int64_t bytesBefore = 0;
    double secondsBefore = 0;
    for (size_t i = 0; i < run.samples.size(); ++i) {
        const qarn::test::load::Sample& sample = run.samples[i];
        const double span = sample.seconds - secondsBefore;
        const int64_t answered = sample.answered - answeredBefore;
        const double kb = static_cast<double>(sample.answeredBytes - bytesBefore) / 1e3;
        const double rate = span > 0 ? static_cast<double>(answered) / span : 0;
        const double kbRate = span > 0 ? kb / span : 0;
        const double kbPerAnswer = answered > 0 ? kb / static_cast<double>(answered) : 0;
        std::printf("%-8zu %12lld %12.1f %12.1f %12.0f %14.1f %10.1f\n", i + 1, static_cast<long long>(answered), rate,
                    kbPerAnswer, kbRate, static_cast<double>(sample.databaseBytes) / 1e6,
                    static_cast<double>(sample.logBytes) / 1e6);
        if (i == 0) {
            first = rate;
            firstKb = kbRate;
        }
        last = rate;
        lastKb = kbRate;
        answeredBefore = sample.answered;
        bytesBefore = sample.answeredBytes;
        secondsBefore = sample.seconds;
        const std::string minute = std::to_string(i + 1);
        state.counters["per_s_" + minute] = rate;
        state.counters["kb_per_answer_" + minute] = kbPerAnswer;
        state.counters["kb_per_s_" + minute] = kbRate;
        state.counters["db_mb_" + minute] = static_cast<double>(sample.databaseBytes) / 1e6;
        state.counters["log_mb_" + minute] = static_cast<double>(sample.logBytes) / 1e6;
    }
    // Battle rooms are kept while a reader needs them: a few per player, however long the run.
    std::printf("battle rooms at the end: %lld for %d players\n", static_cast<long long>(run.battleRooms),
                options.clients);
    std::printf("at the end, per player: %.1f pets;", run.pets);
    for (const auto& [bag, rows] : run.bagRows)
        std::printf(" %s %.1f", bag.c_str(), rows);
    std::printf(" rows in the bags\n");
    std::fflush(stdout);
    state.counters["pets"] = run.pets;
    state.counters["battle_rooms"] = static_cast<double>(run.battleRooms);
    state.counters["clients"] = options.clients;
    state.counters["last_over_first"] = first > 0 ? last / first : 0;
    state.counters["kb_last_over_first"] = firstKb > 0 ? lastKb / firstKb : 0;
    state.counters["mismatched"] = run.mismatchedAccounts;
    if (run.mismatchedAccounts > 0)
        state.SkipWithError(("an account does not add up: " + run.firstMismatch).c_str());
}
BENCHMARK(BM_LoadRecordsFiveMinutesDatabaseSizeAndRatePerMinute)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
