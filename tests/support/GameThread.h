#pragma once
#include <chrono>
#include <functional>
#include <thread>

#include "base/CCDirector.h"
#include "base/CCScheduler.h"

// Runs game-thread frames on the calling thread until done() holds or the deadline passes.
inline bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        cocos2d::Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// A few frames, for checking that nothing more arrives.
inline void pumpFrames(int frames)
{
    for (int i = 0; i < frames; ++i)
        cocos2d::Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
}
