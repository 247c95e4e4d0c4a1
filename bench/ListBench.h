#pragma once
// What the long-list benchmarks share: a dialog engine with the build's fonts beside its shipped
// store (captions in the game font, as in the client), each side's CPU time, and the check and
// counters of a floor mirrored from the product's tree.
#include <benchmark/benchmark.h>

#include <time.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "NodeMirror.h"
#include "ShippedStore.h"
#include "TestPaths.h"

namespace qarn::bench {

// The calling thread's CPU time of each side, for aims given in CPU time: `time` runs a side and
// adds its share; `report` prints the mean per round in milliseconds.
class SideCpu {
public:
    template <typename Side>
    void time(bool product, Side&& side)
    {
        const double start = now();
        side();
        (product ? _product : _bare) += now() - start;
    }
    void report(benchmark::State& state, int rounds) const
    {
        if (rounds <= 0)
            return;
        state.counters["product_cpu_ms"] = 1e3 * _product / rounds;
        state.counters["bare_cpu_ms"] = 1e3 * _bare / rounds;
    }

private:
    static double now()
    {
        timespec ts{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
    }
    double _product = 0, _bare = 0;
};

// Links the build's package fonts into `root` ("fonts/" under the resource root).
inline bool linkBuildFonts(const std::string& root)
{
    std::error_code error;
    std::filesystem::create_directory_symlink(qarn::test::binaryDir() + "/package/fonts", root + "fonts", error);
    return !error && std::filesystem::exists(root + "fonts/ArialRoundedMTBold.TTF");
}

// The engine ready (see DialogBenchEngine::ready) with the build's fonts beside its store; false,
// and the benchmark skipped, when it is not.
inline bool readyWithFonts(DialogBenchEngine& engine, benchmark::State& state)
{
    if (!engine.ready(state))
        return false;
    if (!linkBuildFonts(engine.store.dir)) {
        state.SkipWithError("no build fonts");
        return false;
    }
    return true;
}

// The floor's size as counters; false (and the benchmark skipped) when the bare tree built from the
// mirror does not hold as many nodes as the product's.
inline bool checkMirror(benchmark::State& state, const NodeMirror& mirror, int productNodes)
{
    state.counters["nodes"] = mirror.nodes();
    state.counters["sprites"] = mirror.sprites();
    state.counters["labels"] = mirror.labels();
    const int bare = NodeMirror::count(mirror.build());
    if (bare != productNodes) {
        state.SkipWithError(
            ("the floor built " + std::to_string(bare) + " nodes, the product " + std::to_string(productNodes))
                .c_str());
        return false;
    }
    return true;
}

} // namespace qarn::bench
