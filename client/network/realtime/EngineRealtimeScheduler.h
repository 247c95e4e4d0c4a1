// The realtime service's clock and timers on the engine's director scheduler.
#pragma once

#include "network/GameThreadScheduler.h"
#include "network/realtime/RealtimePorts.h"

namespace qarn::network {

class EngineRealtimeScheduler : public RealtimeScheduler {
public:
    // `clock` gives monotonic seconds; empty: the steady clock.
    explicit EngineRealtimeScheduler(std::function<double()> clock = {});
    ~EngineRealtimeScheduler() override;

    double monotonicSeconds() override;
    void scheduleRepeating(const std::string& key, float interval, std::function<void(float)> tick) override;
    void unschedule(const std::string& key) override;
    void postToGameThread(std::function<void()> task) override;

private:
    std::function<double()> _clock;
    GameThreadScheduler _port;
    bool _scheduledAny = false; // a director is reached at teardown only when one was used
};

} // namespace qarn::network
