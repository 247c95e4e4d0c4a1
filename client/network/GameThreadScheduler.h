// The engine's scheduler as the network code's timers use it: one target, and a key scheduled
// again starts its cycle over with the new callback.
#pragma once
#include <functional>
#include <string>

namespace qarn::network {

class GameThreadScheduler {
public:
    explicit GameThreadScheduler(void* target)
        : _target(target)
    {
    }

    // Runs `tick` after `delay`, then every `interval`, `repeat` more times (CC_REPEAT_FOREVER for
    // ever).
    void schedule(const std::string& key, std::function<void(float)> tick, float interval, unsigned repeat,
                  float delay);
    void unschedule(const std::string& key);
    void unscheduleAll();
    bool isScheduled(const std::string& key) const;
    // Runs `task` on a later pass of the game thread, in order.
    void post(std::function<void()> task);

private:
    void* _target;
};

} // namespace qarn::network
