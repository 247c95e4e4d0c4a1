/*
 * Lets a test wait on other threads by sleeping on the scheduler's own mutex and condition
 * variable.
 */
#include "testing/PostedWork.h"

#include "base/CCDirector.h"
#include "base/CCScheduler.h"

namespace cocos2d::testing {

bool PostedWork::waitFor(Scheduler* scheduler, std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock<std::mutex> lock(scheduler->_performMutex);
    // The predicate is tested before sleeping, so work posted earlier is not missed, and again
    // after each wake-up.
    return scheduler->_performPosted.wait_until(lock, deadline,
                                                [scheduler] { return !scheduler->_functionsToPerform.empty(); });
}

bool PostedWork::runUntil(const std::function<bool()>& done, const std::function<void()>& frame,
                          std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // At least one frame runs, even with a limit of zero.
        frame();
        if (done())
            return true;
        // After a timeout done() gets a last look without another frame.
        if (!waitFor(Director::getInstance()->getScheduler(), deadline))
            return done();
    }
}

} // namespace cocos2d::testing
