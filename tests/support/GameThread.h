#pragma once
#include <chrono>
#include <functional>
#include <thread>

#include "base/CCDirector.h"
#include "base/CCScheduler.h"
#include "testing/PostedWork.h"

// Runs game-thread frames on the calling thread until done() holds or the limit passes. Between
// frames it sleeps until a network or audio thread posts work; frames are zero-length, so the
// virtual clock stays where it is.
inline bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    return cocos2d::testing::PostedWork::runUntil(
        done, [] { cocos2d::Director::getInstance()->getScheduler()->update(0.0f); }, limit);
}

// For what is polled each frame rather than posted (the audio device's ended voices, the asset
// service's stored results): frames until done() holds, the real clock bounding the wait; the
// virtual clock does not move.
inline bool pollFramesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        cocos2d::Director::getInstance()->getScheduler()->update(0.0f);
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // The mixer plays in real time; give its thread the processor between polls.
        cocos2d::testing::PostedWork::waitFor(cocos2d::Director::getInstance()->getScheduler(),
                                              std::chrono::steady_clock::now() + std::chrono::milliseconds(2));
    }
}

// Between frames while another thread delivers: sleeps until work is posted or `frameTime` of real
// time has passed, instead of spinning. After frames that move the stepped clock, a frame's real
// time (the default) keeps that clock from running ahead of the real one, so no time-out on it can
// overtake a reply on its way. True when work is waiting.
inline bool awaitDelivery(std::chrono::milliseconds frameTime = std::chrono::milliseconds(16))
{
    return cocos2d::testing::PostedWork::waitFor(cocos2d::Director::getInstance()->getScheduler(),
                                                 std::chrono::steady_clock::now() + frameTime);
}

// A few frames, for checking that nothing more arrives.
inline void pumpFrames(int frames)
{
    for (int i = 0; i < frames; ++i)
        cocos2d::Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
}

// Swaps the director's scheduler for a fresh one while it lives, so a test can tell which of the
// two a network thread delivers through.
class SchedulerSwap {
public:
    SchedulerSwap()
        : _original(cocos2d::Director::getInstance()->getScheduler())
        , _other(new cocos2d::Scheduler())
    {
        _original->retain();
        cocos2d::Director::getInstance()->setScheduler(_other);
    }
    ~SchedulerSwap()
    {
        cocos2d::Director::getInstance()->setScheduler(_original);
        _original->release();
        _other->release();
    }
    SchedulerSwap(const SchedulerSwap&) = delete;
    SchedulerSwap& operator=(const SchedulerSwap&) = delete;

    cocos2d::Scheduler* original() const { return _original; }
    cocos2d::Scheduler* other() const { return _other; }

    // Runs frames of both until done() holds after one of the original's; false when it held after
    // one of the other's first, or never did.
    bool deliveredThroughOriginal(const std::function<bool()>& done) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            _other->update(0.0f);
            if (done())
                return false;
            _original->update(0.0f);
            if (done())
                return true;
            // Work may arrive at either; each wait ends at once when some is already there.
            if (!cocos2d::testing::PostedWork::waitFor(
                    _original, std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(5))) &&
                !cocos2d::testing::PostedWork::waitFor(
                    _other, std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(5))) &&
                std::chrono::steady_clock::now() >= deadline)
                return false;
        }
    }

private:
    cocos2d::Scheduler* _original;
    cocos2d::Scheduler* _other;
};
