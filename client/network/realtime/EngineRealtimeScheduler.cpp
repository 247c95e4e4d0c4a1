#include "network/realtime/EngineRealtimeScheduler.h"

#include "base/CCDirector.h"
#include "base/CCScheduler.h"
#include "network/realtime/RealtimeBackoff.h"

#include <utility>

namespace qarn::network {
namespace {

cocos2d::Scheduler* engineScheduler()
{
    cocos2d::Director* director = cocos2d::Director::getInstance();
    return director != nullptr ? director->getScheduler() : nullptr;
}

} // namespace

EngineRealtimeScheduler::EngineRealtimeScheduler(std::function<double()> clock)
    : _clock(std::move(clock))
{
}

EngineRealtimeScheduler::~EngineRealtimeScheduler()
{
    if (!_scheduledAny)
        return;
    if (cocos2d::Scheduler* scheduler = engineScheduler())
        scheduler->unscheduleAllForTarget(this);
}

double EngineRealtimeScheduler::monotonicSeconds() { return _clock ? _clock() : network::monotonicSeconds(); }

void EngineRealtimeScheduler::scheduleRepeating(const std::string& key, float interval, std::function<void(float)> tick)
{
    cocos2d::Scheduler* scheduler = engineScheduler();
    if (scheduler == nullptr)
        return;
    // A key scheduled again would only change its interval: replace the callback too.
    scheduler->unschedule(key, this);
    scheduler->schedule(std::move(tick), this, interval, false, key);
    _scheduledAny = true;
}

void EngineRealtimeScheduler::unschedule(const std::string& key)
{
    if (cocos2d::Scheduler* scheduler = engineScheduler())
        scheduler->unschedule(key, this);
}

void EngineRealtimeScheduler::postToGameThread(std::function<void()> task)
{
    if (cocos2d::Scheduler* scheduler = engineScheduler())
        scheduler->performFunctionInCocosThread(std::move(task));
}

} // namespace qarn::network
