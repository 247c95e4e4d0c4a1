/*
 * Supplies the reconnection delays, their random source and the steady clock in seconds.
 */
#include "network/realtime/RealtimeBackoff.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>

namespace qarn::network {

RandomSource seededRandomSource()
{
    std::random_device device;
    const auto clock = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::seed_seq seed{
        device(), device(), device(), device(), static_cast<uint32_t>(clock), static_cast<uint32_t>(clock >> 32)};
    // Shared, because copies of a std::function copy its captures: every copy draws on from the
    // same sequence.
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine]() { return static_cast<uint32_t>((*engine)()); };
}

double computeBackoffDelay(int32_t attempts, const RandomSource& random)
{
    // The bounds keep the shift valid for any count. Exponent 5 gives 32, which is then cut to 30.
    const int32_t exponent = std::clamp(attempts, 0, 5);
    const double base = std::min(30.0, static_cast<double>(1u << exponent));
    const uint32_t r = random ? random() : 0u;
    // For 3 attempts the base is 8, so the delay lies between 8.1 and 9.499 seconds.
    return base + 0.1 + static_cast<double>(r % 1400u) / 1000.0;
}

double monotonicSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace qarn::network
