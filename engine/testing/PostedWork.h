#pragma once
#include <chrono>
#include <functional>

namespace cocos2d {
class Scheduler;
}

namespace cocos2d::testing {

// Waiting on real I/O without moving the virtual clock: the game thread sleeps until another
// thread posts work to the scheduler (performFunctionInCocosThread), then runs a frame.
class PostedWork {
public:
    // True once work is waiting in `scheduler`; false when the deadline passes first.
    static bool waitFor(Scheduler* scheduler, std::chrono::steady_clock::time_point deadline);

    // Runs frame() until done() holds, sleeping on posted work of the director's scheduler in
    // between; false when `limit` passes first.
    static bool runUntil(const std::function<bool()>& done, const std::function<void()>& frame,
                         std::chrono::milliseconds limit = std::chrono::seconds(10));
};

} // namespace cocos2d::testing
