#pragma once
#include <mutex>
#include <thread>

namespace qarn::threading {

// Remembers the engine's game thread so that entry points can refuse calls from other threads.
class CocosThread {
public:
    struct State {
        std::mutex mutex;
        std::thread::id threadId;
        bool bound = false;
    };

    static State& state();
    // Binds the calling thread once; later calls only report whether they come from that thread.
    static bool bindCurrentThread();
    static bool isCurrent();
    // True on the game thread; elsewhere writes one line naming the caller to stderr.
    static bool require(const char* name);
};

} // namespace qarn::threading
