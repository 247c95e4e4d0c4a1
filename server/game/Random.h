#pragma once
// The generator of every random game outcome: xoshiro256** seeded from SHA-256 of the server seed,
// the account and a key (the request id, or the account's draw counter), so an outcome depends only
// on those and a retried request draws the same numbers. Tests may build the same generator to
// find a seed that gives the outcome they want.
#include <cstdint>
#include <string>
#include <vector>

namespace qarn::server {

class Random {
public:
    Random(uint64_t serverSeed, int64_t accountId, const std::string& key);

    uint64_t next();
    // Uniform in [low, high], both included; low when high < low.
    int64_t between(int64_t low, int64_t high);
    // True with the chance of `permille` in 1000.
    bool chance(int32_t permille);
    // An index drawn with the given non-negative weights; -1 when they add up to nothing.
    int pick(const std::vector<int64_t>& weights);

private:
    uint64_t _state[4];
};

} // namespace qarn::server
