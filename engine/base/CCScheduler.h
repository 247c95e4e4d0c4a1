/*
 * Declares the frame scheduler and its timers. Scheduler holds a reference to each Timer and calls
 * its update(), which runs the callback through trigger() when due and, once the repeats are used
 * up, asks the scheduler through cancel() to unschedule it. Targets are identified by address and
 * not retained, so whoever schedules a target must unschedule it before it is destroyed. A target
 * has at most one live timer per key or selector, and one per-frame update.
 */
#pragma once
#include <climits>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/CCRef.h"

namespace cocos2d {

class Scheduler;
namespace testing {
// Declared ahead because the friend declaration in Scheduler uses a qualified name, which must
// already be known.
class PostedWork;
}

using ccSchedulerFunc = std::function<void(float)>;

// One scheduled callback. The first update after scheduling only arms it, so the callback never
// runs in the frame that scheduled it.
class Timer : public Ref {
public:
    void setupTimerWithInterval(float seconds, unsigned int repeat, float delay);
    // Aborting is final: setupTimerWithInterval() does not clear the flag.
    void setAborted() { _aborted = true; }
    bool isAborted() const { return _aborted; }
    // The repeat value counts the runs after the first: with _repeat 2 the timer is exhausted when
    // _timesExecuted reaches 3.
    bool isExhausted() const { return !_runForever && _timesExecuted > _repeat; }

    virtual void trigger(float dt) = 0;
    virtual void cancel() = 0;

    void update(float dt);
    float getInterval() const { return _interval; }
    void setInterval(float interval) { _interval = interval; }

protected:
    Timer() = default;

    // Not retained; the scheduler holds the timers, so a reference back would form a cycle.
    Scheduler* _scheduler = nullptr;
    float _elapsed = -1.0f;
    bool _runForever = false;
    bool _useDelay = false;
    unsigned int _timesExecuted = 0;
    unsigned int _repeat = 0;
    float _delay = 0.0f;
    float _interval = 0.0f;
    bool _aborted = false;
};

class TimerTargetSelector : public Timer {
public:
    TimerTargetSelector() = default;
    bool initWithSelector(Scheduler* scheduler, SEL_SCHEDULE selector, Ref* target, float seconds, unsigned int repeat,
                          float delay);
    SEL_SCHEDULE getSelector() const { return _selector; }
    void trigger(float dt) override;
    void cancel() override;

protected:
    // trigger() calls through this bare pointer, so a target destroyed while still scheduled would
    // leave it dangling.
    Ref* _target = nullptr;
    SEL_SCHEDULE _selector = nullptr;
};

class TimerTargetCallback : public Timer {
public:
    TimerTargetCallback() = default;
    bool initWithCallback(Scheduler* scheduler, const ccSchedulerFunc& callback, void* target, const std::string& key,
                          float seconds, unsigned int repeat, float delay);
    const ccSchedulerFunc& getCallback() const { return _callback; }
    const std::string& getKey() const { return _key; }
    void trigger(float dt) override;
    void cancel() override;

protected:
    // Serves only as the lookup address for cancel(); the callback has to carry whatever object it
    // works on.
    void* _target = nullptr;
    ccSchedulerFunc _callback;
    std::string _key;
};

// Runs per-frame updates (by priority, lower first), then keyed timers (targets in the order
// they were first scheduled), then the functions posted from other threads.
class Scheduler : public Ref {
public:
    static const int PRIORITY_SYSTEM;
    static const int PRIORITY_NON_SYSTEM_MIN;

    Scheduler();
    ~Scheduler() override;

    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float timeScale) { _timeScale = timeScale; }

    void update(float dt);

    void schedule(const ccSchedulerFunc& callback, void* target, float interval, unsigned int repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(const ccSchedulerFunc& callback, void* target, float interval, bool paused, const std::string& key);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay, bool paused);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused);

    // The lambda captures a bare pointer and calls the target's own update(). The entry is filed
    // under the address of target as a T*, so unscheduling needs that same address, which can
    // differ for a base class pointer under multiple inheritance.
    template <class T>
    void scheduleUpdate(T* target, int priority, bool paused)
    {
        schedulePerFrame([target](float dt) { target->update(dt); }, target, priority, paused);
    }

    void unschedule(const std::string& key, void* target);
    void unschedule(SEL_SCHEDULE selector, Ref* target);
    void unscheduleUpdate(void* target);
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();
    void unscheduleAllWithMinPriority(int minPriority);

    bool isScheduled(const std::string& key, const void* target) const;
    bool isScheduled(SEL_SCHEDULE selector, const Ref* target) const;

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target);
    std::set<void*> pauseAllTargets();
    std::set<void*> pauseAllTargetsWithMinPriority(int minPriority);
    void resumeTargets(const std::set<void*>& targetsToResume);

    // Any thread; the function runs on the game thread at the end of a scheduler update, in order.
    void performFunctionInCocosThread(std::function<void()> function);
    void removeAllFunctionsToBePerformedInCocosThread();

    void schedulePerFrame(const ccSchedulerFunc& callback, void* target, int priority, bool paused);

private:
    // The timers of one target in running order, sharing one pause state. The needsCompaction flag
    // means that aborted timers await release; dead means that the element is out of the index and
    // awaits destruction.
    struct TimerElement {
        void* target = nullptr;
        std::vector<Timer*> timers;
        bool paused = false;
        bool dead = false;
        bool needsCompaction = false;
    };
    // One per-frame callback. Once markedForDeletion is set, the entry is in _deletedUpdates and
    // no longer in its list or index.
    struct UpdateEntry {
        void* target = nullptr;
        ccSchedulerFunc callback;
        int priority = 0;
        bool paused = false;
        bool markedForDeletion = false;
    };

    TimerElement* findElement(const void* target) const;
    TimerElement* elementFor(void* target, bool paused);
    void removeTimer(TimerElement* element, size_t index);
    void removeElementIfEmpty(TimerElement* element);
    void compactElement(TimerElement* element);
    void compactTargets();
    void removeUpdateEntry(UpdateEntry* entry);
    void purgeDeletedUpdates();

    float _timeScale = 1.0f;
    // Owns the elements. Holding them by pointer keeps the addresses in _timerIndex and
    // _iteratingElement valid as the vector grows.
    std::vector<std::unique_ptr<TimerElement>> _timerTargets;
    std::unordered_map<const void*, TimerElement*> _timerIndex;
    // Set while update() walks this element's timers; removals from it are then deferred.
    TimerElement* _iteratingElement = nullptr;
    bool _updateLocked = false;
    bool _targetsNeedCompaction = false;

    // Priorities below zero, in ascending order. Entries of priority 0 have a list of their own,
    // kept in scheduling order without any search.
    std::vector<UpdateEntry*> _updatesNegList;
    std::vector<UpdateEntry*> _updates0List;
    std::vector<UpdateEntry*> _updatesPosList;
    std::unordered_map<const void*, UpdateEntry*> _updateIndex;
    // Entries removed during an update, owned here until purgeDeletedUpdates() deletes them.
    std::vector<UpdateEntry*> _deletedUpdates;

    // Guarded by _performMutex, as other threads append to it.
    std::vector<std::function<void()>> _functionsToPerform;
    std::mutex _performMutex;
    // Lets a test's game thread sleep until another thread posts work (engine/testing).
    std::condition_variable _performPosted;
    friend class testing::PostedWork;
};

} // namespace cocos2d
