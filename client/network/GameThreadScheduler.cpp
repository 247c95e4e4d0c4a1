/*
 * Passes timers and tasks to the Director's scheduler, which is looked up on each call; a timer is
 * identified by its key together with _target.
 */
#include "network/GameThreadScheduler.h"

#include "base/CCDirector.h"
#include "base/CCScheduler.h"

namespace qarn::network {

namespace {

cocos2d::Scheduler* engineScheduler() { return cocos2d::Director::getInstance()->getScheduler(); }

} // namespace

void GameThreadScheduler::schedule(const std::string& key, std::function<void(float)> tick, float interval,
                                   unsigned repeat, float delay)
{
    cocos2d::Scheduler* scheduler = engineScheduler();
    // Scheduling a key again would only update its interval in the engine.
    scheduler->unschedule(key, _target);
    scheduler->schedule(std::move(tick), _target, interval, repeat, delay, false, key);
}

void GameThreadScheduler::unschedule(const std::string& key) { engineScheduler()->unschedule(key, _target); }

// Clears by target alone, so it also removes callbacks that other code scheduled with the same
// pointer.
void GameThreadScheduler::unscheduleAll() { engineScheduler()->unscheduleAllForTarget(_target); }

bool GameThreadScheduler::isScheduled(const std::string& key) const
{
    return engineScheduler()->isScheduled(key, _target);
}

void GameThreadScheduler::post(std::function<void()> task)
{
    // A posted task is not bound to _target, so unscheduleAll does not cancel it.
    engineScheduler()->performFunctionInCocosThread(std::move(task));
}

} // namespace qarn::network
