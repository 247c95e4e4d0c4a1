// The client's keyed timers on the engine scheduler (target: the client). Scheduling a key that
// is already scheduled restarts it with the new settings.
#pragma once

#include <functional>
#include <limits>
#include <string>

namespace qarn::network {

class GatewayTimers {
public:
    static constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max() - 1;

    virtual ~GatewayTimers() = default;

    // Runs `tick` after `delay`, then every `interval`, `repeat` more times.
    virtual void schedule(const std::string& key, std::function<void()> tick, float interval, unsigned repeat,
                          float delay) = 0;
    virtual void unschedule(const std::string& key) = 0;
    virtual bool isScheduled(const std::string& key) const = 0;
};

} // namespace qarn::network
