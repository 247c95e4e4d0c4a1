/*
 * Seeds a xoshiro256** state from a SHA-256 digest and turns its 64-bit outputs into ranges,
 * permille checks and weighted picks. The constructor fills the four state words; next() moves
 * them on, between() maps outputs to a range, and chance() and pick() build on between(). The
 * draws share that state, so their order is part of the result: adding or removing one shifts
 * those after it.
 */
#include "game/Random.h"

#include "ServerCrypto.h"

namespace qarn::server {
namespace {

uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

} // namespace

Random::Random(uint64_t serverSeed, int64_t accountId, const std::string& key)
{
    const std::string digest =
        crypto::sha256Raw(std::to_string(serverSeed) + "|" + std::to_string(accountId) + "|" + key);
    for (int i = 0; i < 4; ++i) {
        uint64_t word = 0;
        for (int b = 0; b < 8; ++b)
            word = (word << 8) | static_cast<unsigned char>(digest[static_cast<size_t>(i * 8 + b)]);
        _state[i] = word;
    }
    if ((_state[0] | _state[1] | _state[2] | _state[3]) == 0)
        _state[0] = 1; // the one state xoshiro cannot leave
}

uint64_t Random::next()
{
    const uint64_t result = rotl(_state[1] * 5, 7) * 9;
    const uint64_t t = _state[1] << 17;
    _state[2] ^= _state[0];
    _state[3] ^= _state[1];
    _state[1] ^= _state[2];
    _state[0] ^= _state[3];
    _state[2] ^= t;
    _state[3] = rotl(_state[3], 45);
    return result;
}

int64_t Random::between(int64_t low, int64_t high)
{
    if (high <= low)
        return low;
    // Unsigned arithmetic wraps the span to 0 only for the full 64-bit range, where a raw output
    // already fits.
    const uint64_t span = static_cast<uint64_t>(high) - static_cast<uint64_t>(low) + 1;
    if (span == 0)
        return static_cast<int64_t>(next());
    // Rejection keeps every value equally likely.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t value = next();
    while (value >= limit)
        value = next();
    return low + static_cast<int64_t>(value % span);
}

bool Random::chance(int32_t permille) { return between(0, 999) < permille; }

int Random::pick(const std::vector<int64_t>& weights)
{
    int64_t total = 0;
    for (int64_t w : weights)
        total += w > 0 ? w : 0;
    if (total <= 0)
        return -1;
    // With weights 2, 0, 3 the roll is 0..4: a roll of 3 passes index 0, becomes 1, and lands on
    // index 2.
    int64_t roll = between(0, total - 1);
    for (size_t i = 0; i < weights.size(); ++i) {
        if (weights[i] <= 0)
            continue;
        if (roll < weights[i])
            return static_cast<int>(i);
        roll -= weights[i];
    }
    return -1;
}

} // namespace qarn::server
