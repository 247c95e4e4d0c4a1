/*
 * Stores the id of the first thread that binds, under a mutex, and lets other threads compare
 * themselves with it; until one has bound, isCurrent and require refuse every caller.
 */
#include "assets/CocosThread.h"

#include <cstdio>

namespace qarn::threading {

CocosThread::State& CocosThread::state()
{
    static State s_state;
    return s_state;
}

bool CocosThread::bindCurrentThread()
{
    State& s = state();
    const std::thread::id self = std::this_thread::get_id();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.bound) {
        s.threadId = self;
        s.bound = true;
        return true;
    }
    // Nothing rebinds: another thread gets false and the first stays bound.
    return s.threadId == self;
}

bool CocosThread::isCurrent()
{
    State& s = state();
    const std::thread::id self = std::this_thread::get_id();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.bound && s.threadId == self;
}

bool CocosThread::require(const char* name)
{
    if (isCurrent())
        return true;
    std::fprintf(stderr, "%s rejected: requires the Cocos game thread.\n", name ? name : "");
    return false;
}

} // namespace qarn::threading
