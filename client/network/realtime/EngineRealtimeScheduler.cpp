/*
 * Passes repeating timers and game-thread tasks on to the engine through a port, and tells the
 * time from a clock that can be supplied.
 */
#include "network/realtime/EngineRealtimeScheduler.h"

#include "base/CCScheduler.h"
#include "network/realtime/RealtimeBackoff.h"

#include <utility>

namespace qarn::network {

EngineRealtimeScheduler::EngineRealtimeScheduler(std::function<double()> clock)
    : _clock(std::move(clock))
    , _port(this)
{
}

EngineRealtimeScheduler::~EngineRealtimeScheduler()
{
    // Unscheduling single keys does not reset the flag, so this may also run with no timer left.
    if (_scheduledAny)
        _port.unscheduleAll();
}

// The qualified name reaches the free function; unqualified, this method would call itself.
double EngineRealtimeScheduler::monotonicSeconds() { return _clock ? _clock() : network::monotonicSeconds(); }

void EngineRealtimeScheduler::scheduleRepeating(const std::string& key, float interval, std::function<void(float)> tick)
{
    _port.schedule(key, std::move(tick), interval, CC_REPEAT_FOREVER, 0.0f);
    _scheduledAny = true;
}

void EngineRealtimeScheduler::unschedule(const std::string& key) { _port.unschedule(key); }

void EngineRealtimeScheduler::postToGameThread(std::function<void()> task) { _port.post(std::move(task)); }

} // namespace qarn::network
