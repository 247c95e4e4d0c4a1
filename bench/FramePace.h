#pragma once
// The game loop's pace for the benchmarks that share the machine with a stand-in server: one frame,
// then sleep to the next frame's start, so neither side of a pair spins on the cores the server
// and the workers use.
#include <chrono>
#include <thread>

namespace qarn::bench {

constexpr auto kFrameInterval = std::chrono::microseconds(16667);

// Frames at 60 a second until `frame` returns false.
template <typename Frame>
void frameLoop(Frame&& frame)
{
    auto next = std::chrono::steady_clock::now();
    while (frame()) {
        next += kFrameInterval;
        const auto now = std::chrono::steady_clock::now();
        if (next < now)
            next = now;
        std::this_thread::sleep_until(next);
    }
}

} // namespace qarn::bench
