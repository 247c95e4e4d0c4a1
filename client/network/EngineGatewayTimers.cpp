// The client's timers on the engine scheduler, with the client as target.
#include "network/GatewayTimers.h"

#include <memory>

#include "network/GameThreadScheduler.h"

namespace qarn::network {

namespace {

// Adapts GameThreadScheduler to the GatewayTimers interface; the target given at construction goes
// to the port once and serves all its keys.
class EngineGatewayTimers : public GatewayTimers {
public:
    explicit EngineGatewayTimers(void* target)
        : _port(target)
    {
    }

    void schedule(const std::string& key, std::function<void()> tick, float interval, unsigned repeat,
                  float delay) override
    {
        // The port hands its callback a float that tick does not take, so the wrapper drops it.
        // tick is moved into the closure, which keeps it alive while scheduled.
        _port.schedule(
            key, [tick = std::move(tick)](float) { tick(); }, interval, repeat, delay);
    }
    void unschedule(const std::string& key) override { _port.unschedule(key); }
    bool isScheduled(const std::string& key) const override { return _port.isScheduled(key); }

private:
    GameThreadScheduler _port;
};

} // namespace

std::shared_ptr<GatewayTimers> makeEngineGatewayTimers(void* target)
{
    return std::make_shared<EngineGatewayTimers>(target);
}

} // namespace qarn::network
