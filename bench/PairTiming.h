#pragma once
// Both sides of a benchmark pair timed in one loop, alternating which side goes first so that
// neither always meets the warmer caches, and their ratio reported as a counter of the same run.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <string>

namespace qarn::bench {

class PairTiming {
public:
    // `cpu`: also keep the calling thread's CPU time, a steadier figure on a busy machine for work
    // that runs on this thread only.
    explicit PairTiming(bool cpu = false)
        : _cpu(cpu)
    {
    }

    // Runs both sides once, in an order that flips every call.
    template <typename Product, typename Bare>
    void run(Product&& product, Bare&& bare)
    {
        run(product, bare, [](bool) {});
    }

    // The same, with `after(productSide)` called untimed right after each side, to look at what
    // that side left before the other changes it.
    template <typename Product, typename Bare, typename After>
    void run(Product&& product, Bare&& bare, After&& after)
    {
        if (_flip) {
            time(bare, _bareWall, _bareCpu);
            after(false);
            time(product, _productWall, _productCpu);
            after(true);
        } else {
            time(product, _productWall, _productCpu);
            after(true);
            time(bare, _bareWall, _bareCpu);
            after(false);
        }
        _flip = !_flip;
        ++_rounds;
    }

    // "ratio": the product's time over the bare side's (1.0 is the floor). With `invert` it is the
    // product's throughput over the bare side's instead.
    void report(benchmark::State& state, bool invert = false) const
    {
        if (_rounds == 0 || _productWall <= 0 || _bareWall <= 0)
            return;
        state.counters["ratio"] = invert ? _bareWall / _productWall : _productWall / _bareWall;
        state.counters["product_ms"] = 1e3 * _productWall / double(_rounds);
        state.counters["bare_ms"] = 1e3 * _bareWall / double(_rounds);
        if (_cpu && _productCpu > 0 && _bareCpu > 0)
            state.counters["cpu_ratio"] = invert ? _bareCpu / _productCpu : _productCpu / _bareCpu;
    }

    double productSeconds() const { return _productWall; }
    double bareSeconds() const { return _bareWall; }
    int rounds() const { return _rounds; }

private:
    static double threadCpuSeconds()
    {
        timespec ts{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
    }

    template <typename Side>
    void time(Side& side, double& wall, double& cpu)
    {
        const double cpu0 = _cpu ? threadCpuSeconds() : 0;
        const auto t0 = std::chrono::steady_clock::now();
        side();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (_cpu)
            cpu += threadCpuSeconds() - cpu0;
    }

    bool _cpu = false;
    bool _flip = false;
    int _rounds = 0;
    double _productWall = 0, _bareWall = 0, _productCpu = 0, _bareCpu = 0;
};

} // namespace qarn::bench
