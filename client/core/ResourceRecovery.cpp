#include "core/ResourceRecovery.h"

#include <algorithm>
#include <limits>

#include "records/CharacterProfile.h"

namespace qarn::resources {

namespace {

int64_t ceilDiv(int64_t a, int64_t b) { return (a + b - 1) / b; }

} // namespace

void advanceCounter(int64_t elapsed, int32_t maximum, int32_t tickSeconds, int32_t tickPoints, int32_t& current,
                    int32_t& next, int32_t& full)
{
    if (current < 0)
        current = 0;
    if (maximum <= 0 || current >= maximum) {
        next = 0;
        full = 0;
        return;
    }
    const int64_t seconds = std::max<int32_t>(tickSeconds, 1);
    const int64_t points = std::max<int32_t>(tickPoints, 1);
    const int64_t first = next > 0 ? next : seconds;

    if (elapsed < first) {
        next = static_cast<int32_t>(first - elapsed);
    } else {
        const int64_t ticks = (elapsed - first) / seconds + 1;
        const int64_t ticksToFull = ceilDiv(static_cast<int64_t>(maximum) - current, points);
        if (ticks >= ticksToFull) {
            current = maximum;
            next = 0;
            full = 0;
            return;
        }
        // ticks < ticksToFull keeps current + ticks * points below maximum.
        current = static_cast<int32_t>(current + ticks * points);
        next = static_cast<int32_t>(seconds - (elapsed - first) % seconds);
    }
    const int64_t remaining = ceilDiv(static_cast<int64_t>(maximum) - current, points) - 1;
    const int64_t toFull = static_cast<int64_t>(next) + remaining * seconds;
    full = static_cast<int32_t>(std::min<int64_t>(toFull, std::numeric_limits<int32_t>::max()));
}

bool advance(network::CharacterProfile& profile, std::chrono::steady_clock::time_point now)
{
    using std::chrono::steady_clock;
    if (profile.resourcesAdvancedAt == steady_clock::time_point{}) {
        profile.resourcesAdvancedAt = now;
        return false;
    }
    const int64_t elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - profile.resourcesAdvancedAt).count();
    if (elapsed <= 0)
        return false;
    profile.resourcesAdvancedAt += std::chrono::seconds(elapsed);

    const int32_t before[6] = {profile.staminaCurrent, profile.staminaRecoverSeconds, profile.staminaFullRecoverSeconds,
                               profile.willCurrent,    profile.willRecoverSeconds,    profile.willFullRecoverSeconds};
    advanceCounter(elapsed, profile.staminaMax, profile.staminaRecoverySecondsPerTick,
                   profile.staminaRecoveryPointsPerTick, profile.staminaCurrent, profile.staminaRecoverSeconds,
                   profile.staminaFullRecoverSeconds);
    advanceCounter(elapsed, profile.willMax, profile.willRecoverySecondsPerTick, profile.willRecoveryPointsPerTick,
                   profile.willCurrent, profile.willRecoverSeconds, profile.willFullRecoverSeconds);
    const int32_t after[6] = {profile.staminaCurrent, profile.staminaRecoverSeconds, profile.staminaFullRecoverSeconds,
                              profile.willCurrent,    profile.willRecoverSeconds,    profile.willFullRecoverSeconds};
    return !std::equal(std::begin(before), std::end(before), std::begin(after));
}

void copy(const network::CharacterProfile& source, network::CharacterProfile& target)
{
    target.staminaCurrent = source.staminaCurrent;
    target.resourcesAdvancedAt = source.resourcesAdvancedAt;
    target.staminaMax = source.staminaMax;
    target.staminaRecoverSeconds = source.staminaRecoverSeconds;
    target.staminaFullRecoverSeconds = source.staminaFullRecoverSeconds;
    target.staminaRecoverySecondsPerTick = source.staminaRecoverySecondsPerTick;
    target.staminaRecoveryPointsPerTick = source.staminaRecoveryPointsPerTick;
    target.willCurrent = source.willCurrent;
    target.willMax = source.willMax;
    target.willRecoverSeconds = source.willRecoverSeconds;
    target.willFullRecoverSeconds = source.willFullRecoverSeconds;
    target.willRecoverySecondsPerTick = source.willRecoverySecondsPerTick;
    target.willRecoveryPointsPerTick = source.willRecoveryPointsPerTick;
}

} // namespace qarn::resources
