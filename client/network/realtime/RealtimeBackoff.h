// Reconnection delays of the realtime link: exponential back-off with a random jitter, so that
// clients dropped together by a server restart do not all come back in the same second.
#pragma once

#include <cstdint>
#include <functional>

namespace qarn::network {

// The jitter's random numbers; any 32-bit value.
using RandomSource = std::function<uint32_t()>;

// A generator seeded once from the operating system's entropy (and the clock), so that two
// clients, or two runs of one client, draw different jitters.
RandomSource seededRandomSource();

// min(30, 2^min(attempts, 5)) + 0.1 + (r mod 1400) / 1000 seconds, r drawn from `random`.
double computeBackoffDelay(int32_t attempts, const RandomSource& random);

// The steady clock's time since its epoch, in seconds.
double monotonicSeconds();

} // namespace qarn::network
