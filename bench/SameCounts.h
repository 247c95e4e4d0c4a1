#pragma once
// The first difference in count between the two sides of a pair (nodes, draw calls), kept for the
// benchmark to fail with once its loop is done.
#include <benchmark/benchmark.h>

#include <string>

namespace qarn::bench {

class SameCounts {
public:
    // `what`: the count's name ("nodes"); `product`: the product side's name ("grid").
    void compare(const char* what, long long bare, long long productCount, const char* product)
    {
        if (_mismatch.empty() && bare != productCount)
            _mismatch = "the floor has " + std::to_string(bare) + " " + what + ", the " + product + " " +
                std::to_string(productCount);
    }
    // False, and the benchmark failed with the first difference, when the sides differed.
    bool check(benchmark::State& state) const
    {
        if (_mismatch.empty())
            return true;
        state.SkipWithError(_mismatch.c_str());
        return false;
    }

private:
    std::string _mismatch;
};

} // namespace qarn::bench
