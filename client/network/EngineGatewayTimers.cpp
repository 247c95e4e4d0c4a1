// The client's timers on the engine scheduler, with the client as target.
#include "network/GatewayTimers.h"

#include <memory>

#include "base/CCDirector.h"
#include "base/CCScheduler.h"

namespace qarn::network {

namespace {

class EngineGatewayTimers : public GatewayTimers {
public:
    explicit EngineGatewayTimers(void* target)
        : _target(target)
    {
    }

    void schedule(const std::string& key, std::function<void()> tick, float interval, unsigned repeat,
                  float delay) override
    {
        cocos2d::Scheduler* scheduler = cocos2d::Director::getInstance()->getScheduler();
        // Re-scheduling a key only updates the interval in the engine; the cycle must start over.
        scheduler->unschedule(key, _target);
        scheduler->schedule([tick = std::move(tick)](float) { tick(); }, _target, interval, repeat, delay, false, key);
    }

    void unschedule(const std::string& key) override
    {
        cocos2d::Director::getInstance()->getScheduler()->unschedule(key, _target);
    }

    bool isScheduled(const std::string& key) const override
    {
        return cocos2d::Director::getInstance()->getScheduler()->isScheduled(key, _target);
    }

private:
    void* _target;
};

} // namespace

std::shared_ptr<GatewayTimers> makeEngineGatewayTimers(void* target)
{
    return std::make_shared<EngineGatewayTimers>(target);
}

} // namespace qarn::network
