/*
 * Turns each update(dt) call into three kinds of callback: per-frame entries, interval timers and
 * functions queued by performFunctionInCocosThread(). Timers hang off one TimerElement per target,
 * found by address; per-frame entries sit in three lists split by the sign of their priority.
 * Callbacks may schedule and unschedule while update() is walking these lists, so elements and
 * entries removed under _updateLocked stay allocated until the loops are done. The mutex guards
 * the function queue alone; everything else belongs to the thread that calls update().
 */
#include "base/CCScheduler.h"

#include <algorithm>

#include "base/CCPlatformMacros.h"

namespace cocos2d {

const int Scheduler::PRIORITY_SYSTEM = INT_MIN;
// One above PRIORITY_SYSTEM, so passing it to a WithMinPriority method spares the per-frame
// entries registered at INT_MIN.
const int Scheduler::PRIORITY_NON_SYSTEM_MIN = PRIORITY_SYSTEM + 1;

// ---- Timer

void Timer::setupTimerWithInterval(float seconds, unsigned int repeat, float delay)
{
    // The -1 marks the timer as not yet armed: the next update() starts the clock at 0 and ignores
    // its own dt.
    _elapsed = -1;
    _interval = seconds;
    _delay = delay;
    // A zero or negative delay counts as none; the first run then comes one interval after arming.
    _useDelay = _delay > 0.0f;
    _repeat = repeat;
    _runForever = _repeat == CC_REPEAT_FOREVER;
    _timesExecuted = 0;
}

// Runs the callback as often as the accumulated time covers, so a long frame catches up: with
// interval 0.5 and 1.25 elapsed it runs twice and carries 0.25 over. The callback may unschedule
// this very timer, hence the _aborted check after each trigger().
void Timer::update(float dt)
{
    if (_elapsed == -1) {
        _elapsed = 0;
        _timesExecuted = 0;
        return;
    }
    _elapsed += dt;

    // The delay replaces the first interval and its run counts towards the repeats. With delay 1,
    // interval 0.5 and frames of 0.75, the second frame reaches 1.5: the callback gets 1, and the
    // 0.5 left over is enough for another run in the loop below if repeats remain.
    if (_useDelay) {
        if (_elapsed < _delay)
            return;
        trigger(_delay);
        if (_aborted)
            return;
        _elapsed -= _delay;
        _timesExecuted += 1;
        _useDelay = false;
        if (isExhausted()) {
            cancel();
            return;
        }
    }

    // Interval 0 runs once per frame with the frame's time.
    const float interval = _interval > 0 ? _interval : _elapsed;
    // The loop uses a local copy of the interval, so a setInterval() made by the callback takes
    // effect from the next update().
    while (_elapsed >= interval) {
        trigger(interval);
        if (_aborted)
            return;
        _elapsed -= interval;
        _timesExecuted += 1;
        if (isExhausted()) {
            cancel();
            return;
        }
        // Without this exit, a frame with dt 0 would trap an endless timer of interval 0 here,
        // since 0 >= 0 stays true.
        if (_elapsed <= 0.0f)
            break;
    }
}

bool TimerTargetSelector::initWithSelector(Scheduler* scheduler, SEL_SCHEDULE selector, Ref* target, float seconds,
                                           unsigned int repeat, float delay)
{
    _scheduler = scheduler;
    _target = target;
    _selector = selector;
    setupTimerWithInterval(seconds, repeat, delay);
    return true;
}

void TimerTargetSelector::trigger(float dt)
{
    if (_target && _selector)
        (_target->*_selector)(dt);
}

// Goes through the scheduler so that the owning list drops its reference too. At most one live
// timer exists per selector and target, so the lookup finds this one.
void TimerTargetSelector::cancel() { _scheduler->unschedule(_selector, _target); }

bool TimerTargetCallback::initWithCallback(Scheduler* scheduler, const ccSchedulerFunc& callback, void* target,
                                           const std::string& key, float seconds, unsigned int repeat, float delay)
{
    _scheduler = scheduler;
    _target = target;
    _callback = callback;
    _key = key;
    setupTimerWithInterval(seconds, repeat, delay);
    return true;
}

void TimerTargetCallback::trigger(float dt)
{
    if (_callback)
        _callback(dt);
}

void TimerTargetCallback::cancel() { _scheduler->unschedule(_key, _target); }

// ---- Scheduler

Scheduler::Scheduler() = default;

// Timers and update entries are held as raw pointers and would leak if the containers were merely
// destroyed. The last two calls free what unscheduleAll() only marks while _updateLocked is set.
Scheduler::~Scheduler()
{
    unscheduleAll();
    compactTargets();
    purgeDeletedUpdates();
}

Scheduler::TimerElement* Scheduler::findElement(const void* target) const
{
    auto it = _timerIndex.find(target);
    return it == _timerIndex.end() ? nullptr : it->second;
}

// The paused argument matters only when the element is created; a target that already has timers
// keeps its current pause state.
Scheduler::TimerElement* Scheduler::elementFor(void* target, bool paused)
{
    if (TimerElement* element = findElement(target))
        return element;
    auto element = std::make_unique<TimerElement>();
    element->target = target;
    element->paused = paused;
    TimerElement* raw = element.get();
    _timerTargets.push_back(std::move(element));
    _timerIndex[target] = raw;
    return raw;
}

// Aborted timers are passed over in the search, so a callback can unschedule its own key and
// schedule it again at once: it gets a fresh timer while the old one waits for compactElement().
void Scheduler::schedule(const ccSchedulerFunc& callback, void* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key)
{
    CCASSERT(target, "Argument target must be non-nullptr");
    CCASSERT(!key.empty(), "key should not be empty!");
    TimerElement* element = elementFor(target, paused);
    for (Timer* timer : element->timers) {
        auto* cb = dynamic_cast<TimerTargetCallback*>(timer);
        if (cb && !cb->isAborted() && cb->getKey() == key) {
            // A live key keeps its timer (delay, repeat, elapsed time); only the interval changes.
            timer->setInterval(interval);
            return;
        }
    }
    auto* timer = new (std::nothrow) TimerTargetCallback();
    timer->initWithCallback(this, callback, target, key, interval, repeat, delay);
    // The list takes over the reference the timer was constructed with; removeTimer() or
    // compactElement() releases it.
    element->timers.push_back(timer);
}

void Scheduler::schedule(const ccSchedulerFunc& callback, void* target, float interval, bool paused,
                         const std::string& key)
{
    schedule(callback, target, interval, CC_REPEAT_FOREVER, 0.0f, paused, key);
}

// Follows the keyed version with the member function pointer as the key. Both kinds of timer share
// the target's list, and the dynamic_cast skips the other kind.
void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                         bool paused)
{
    CCASSERT(target, "Argument target must be non-nullptr");
    TimerElement* element = elementFor(target, paused);
    for (Timer* timer : element->timers) {
        auto* sel = dynamic_cast<TimerTargetSelector*>(timer);
        if (sel && !sel->isAborted() && sel->getSelector() == selector) {
            timer->setInterval(interval);
            return;
        }
    }
    auto* timer = new (std::nothrow) TimerTargetSelector();
    timer->initWithSelector(this, selector, target, interval, repeat, delay);
    element->timers.push_back(timer);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused)
{
    schedule(selector, target, interval, CC_REPEAT_FOREVER, 0.0f, paused);
}

// Outside a walk of this element the timer is erased at once and later timers shift down one
// place, so a caller must stop after the call or loop backwards.
void Scheduler::removeTimer(TimerElement* element, size_t index)
{
    Timer* timer = element->timers[index];
    timer->setAborted();
    if (element == _iteratingElement) {
        // The element's timer list is being walked; drop the timer after the walk.
        element->needsCompaction = true;
        return;
    }
    element->timers.erase(element->timers.begin() + static_cast<std::ptrdiff_t>(index));
    timer->release();
}

// May free the element, so callers must not use it afterwards. The element being walked is left
// alone; update() calls this again when its walk is over.
void Scheduler::removeElementIfEmpty(TimerElement* element)
{
    if (!element->timers.empty() || element == _iteratingElement)
        return;
    // Leaves the index at once, even if the element itself lingers. Scheduling the same target
    // again later in this frame then builds a new element instead of filling a dead one.
    _timerIndex.erase(element->target);
    element->dead = true;
    if (_updateLocked) {
        // Erasing now would shift _timerTargets under the index loop in update().
        _targetsNeedCompaction = true;
        return;
    }
    compactTargets();
}

void Scheduler::compactElement(TimerElement* element)
{
    if (!element->needsCompaction)
        return;
    element->needsCompaction = false;
    auto& timers = element->timers;
    // A stable partition keeps the surviving timers in their running order and leaves the aborted
    // pointers intact at the tail, where they can be released. std::remove_if would leave
    // unspecified values there.
    auto keep = std::stable_partition(timers.begin(), timers.end(), [](Timer* t) { return !t->isAborted(); });
    for (auto it = keep; it != timers.end(); ++it)
        (*it)->release();
    timers.erase(keep, timers.end());
}

// Destroys the dead elements. Their timers must already be released, because TimerElement does not
// do so itself.
void Scheduler::compactTargets()
{
    _targetsNeedCompaction = false;
    _timerTargets.erase(std::remove_if(_timerTargets.begin(), _timerTargets.end(),
                                       [](const std::unique_ptr<TimerElement>& e) { return e->dead; }),
                        _timerTargets.end());
}

// Unknown targets and keys are ignored. Stopping at the first match is enough, as schedule() keeps
// at most one live timer per key and target.
void Scheduler::unschedule(const std::string& key, void* target)
{
    if (!target || key.empty())
        return;
    TimerElement* element = findElement(target);
    if (!element)
        return;
    for (size_t i = 0; i < element->timers.size(); ++i) {
        auto* cb = dynamic_cast<TimerTargetCallback*>(element->timers[i]);
        if (cb && !cb->isAborted() && cb->getKey() == key) {
            removeTimer(element, i);
            removeElementIfEmpty(element);
            return;
        }
    }
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target)
{
    if (!target || !selector)
        return;
    TimerElement* element = findElement(target);
    if (!element)
        return;
    for (size_t i = 0; i < element->timers.size(); ++i) {
        auto* sel = dynamic_cast<TimerTargetSelector*>(element->timers[i]);
        if (sel && !sel->isAborted() && sel->getSelector() == selector) {
            removeTimer(element, i);
            removeElementIfEmpty(element);
            return;
        }
    }
}

// An unscheduled timer can still sit in the list until its element is compacted, so aborted ones
// do not count. A paused timer does.
bool Scheduler::isScheduled(const std::string& key, const void* target) const
{
    const TimerElement* element = findElement(target);
    if (!element)
        return false;
    for (Timer* timer : element->timers) {
        auto* cb = dynamic_cast<TimerTargetCallback*>(timer);
        if (cb && !cb->isAborted() && cb->getKey() == key)
            return true;
    }
    return false;
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, const Ref* target) const
{
    const TimerElement* element = findElement(target);
    if (!element)
        return false;
    for (Timer* timer : element->timers) {
        auto* sel = dynamic_cast<TimerTargetSelector*>(timer);
        if (sel && !sel->isAborted() && sel->getSelector() == selector)
            return true;
    }
    return false;
}

// Keeps one entry per target. Scheduling again at the same priority leaves the active entry as it
// is, callback and pause state included; a different priority replaces the entry and places it
// anew.
void Scheduler::schedulePerFrame(const ccSchedulerFunc& callback, void* target, int priority, bool paused)
{
    auto it = _updateIndex.find(target);
    if (it != _updateIndex.end()) {
        UpdateEntry* entry = it->second;
        if (entry->priority == priority) {
            if (entry->markedForDeletion) {
                entry->markedForDeletion = false;
                entry->callback = callback;
                entry->paused = paused;
            }
            return;
        }
        removeUpdateEntry(entry);
    }
    auto* entry = new UpdateEntry();
    entry->target = target;
    entry->callback = callback;
    entry->priority = priority;
    entry->paused = paused;
    _updateIndex[target] = entry;
    auto byPriority = [](const UpdateEntry* a, const UpdateEntry* b) { return a->priority < b->priority; };
    if (priority == 0) {
        _updates0List.push_back(entry);
    } else {
        auto& list = priority < 0 ? _updatesNegList : _updatesPosList;
        // Inserting at the upper bound puts equal priorities in scheduling order: adding 2 to a
        // list of 1, 2, 5 gives 1, 2, 2, 5 with the new entry third.
        list.insert(std::upper_bound(list.begin(), list.end(), entry, byPriority), entry);
    }
}

// The priority selects the list to search, so it must not change while the entry is listed;
// otherwise std::find would return end(), which erase() does not accept.
void Scheduler::removeUpdateEntry(UpdateEntry* entry)
{
    _updateIndex.erase(entry->target);
    auto& list = entry->priority == 0 ? _updates0List : (entry->priority < 0 ? _updatesNegList : _updatesPosList);
    list.erase(std::find(list.begin(), list.end(), entry));
    if (_updateLocked) {
        // The frame may still hold it in its snapshot; free it after the frame.
        entry->markedForDeletion = true;
        _deletedUpdates.push_back(entry);
    } else {
        delete entry;
    }
}

// Must not run while update() still walks a snapshot, since that copy can hold these pointers.
void Scheduler::purgeDeletedUpdates()
{
    for (UpdateEntry* entry : _deletedUpdates)
        delete entry;
    _deletedUpdates.clear();
}

void Scheduler::unscheduleUpdate(void* target)
{
    auto it = _updateIndex.find(target);
    if (it != _updateIndex.end())
        removeUpdateEntry(it->second);
}

void Scheduler::unscheduleAllForTarget(void* target)
{
    if (!target)
        return;
    if (TimerElement* element = findElement(target)) {
        // Counts down because removeTimer() may erase the timer at i. Aborted timers are skipped,
        // as they are already waiting to be released.
        for (size_t i = element->timers.size(); i-- > 0;)
            if (!element->timers[i]->isAborted())
                removeTimer(element, i);
        removeElementIfEmpty(element);
    }
    unscheduleUpdate(target);
}

void Scheduler::unscheduleAll() { unscheduleAllWithMinPriority(PRIORITY_SYSTEM); }

// Removes the timers of every target whatever minPriority is, since timers have no priority; the
// limit applies to per-frame entries alone.
void Scheduler::unscheduleAllWithMinPriority(int minPriority)
{
    std::vector<void*> targets;
    for (auto& element : _timerTargets)
        if (!element->dead)
            targets.push_back(element->target);
    // Works from copied targets because removing an element can erase it from _timerTargets. Each
    // one is looked up again in case it has gone in the meantime.
    for (void* target : targets) {
        TimerElement* element = findElement(target);
        if (!element)
            continue;
        for (size_t i = element->timers.size(); i-- > 0;)
            if (!element->timers[i]->isAborted())
                removeTimer(element, i);
        removeElementIfEmpty(element);
    }
    // Collected first, because removeUpdateEntry() erases from the lists being read here.
    std::vector<UpdateEntry*> entries;
    for (auto* list : {&_updatesNegList, &_updates0List, &_updatesPosList})
        for (UpdateEntry* entry : *list)
            if (entry->priority >= minPriority)
                entries.push_back(entry);
    for (UpdateEntry* entry : entries)
        removeUpdateEntry(entry);
}

// Covers both the timers and the per-frame update of the target. Timers keep their elapsed time
// while paused, since update() does not reach them.
void Scheduler::pauseTarget(void* target)
{
    if (TimerElement* element = findElement(target))
        element->paused = true;
    auto it = _updateIndex.find(target);
    if (it != _updateIndex.end())
        it->second->paused = true;
}

void Scheduler::resumeTarget(void* target)
{
    if (TimerElement* element = findElement(target))
        element->paused = false;
    auto it = _updateIndex.find(target);
    if (it != _updateIndex.end())
        it->second->paused = false;
}

// The timer element answers first if there is one; a target with nothing scheduled reports false.
bool Scheduler::isTargetPaused(void* target)
{
    if (TimerElement* element = findElement(target))
        return element->paused;
    auto it = _updateIndex.find(target);
    return it != _updateIndex.end() && it->second->paused;
}

std::set<void*> Scheduler::pauseAllTargets() { return pauseAllTargetsWithMinPriority(PRIORITY_SYSTEM); }

// Pauses the timers of every live target and the per-frame entries from minPriority up. The
// returned set includes targets that were already paused, so handing it to resumeTargets() resumes
// those as well.
std::set<void*> Scheduler::pauseAllTargetsWithMinPriority(int minPriority)
{
    std::set<void*> paused;
    for (auto& element : _timerTargets) {
        if (element->dead)
            continue;
        element->paused = true;
        paused.insert(element->target);
    }
    for (auto* list : {&_updatesNegList, &_updates0List, &_updatesPosList})
        for (UpdateEntry* entry : *list)
            if (entry->priority >= minPriority) {
                entry->paused = true;
                paused.insert(entry->target);
            }
    return paused;
}

// Targets are looked up by address and not dereferenced, so one unscheduled since the pause is
// passed over.
void Scheduler::resumeTargets(const std::set<void*>& targetsToResume)
{
    for (void* target : targetsToResume)
        resumeTarget(target);
}

void Scheduler::performFunctionInCocosThread(std::function<void()> function)
{
    // Notified under the lock: once the game thread can run the function, this thread no longer
    // touches the scheduler, which that function may be the last to release.
    std::lock_guard<std::mutex> lock(_performMutex);
    _functionsToPerform.push_back(std::move(function));
    _performPosted.notify_all();
}

void Scheduler::removeAllFunctionsToBePerformedInCocosThread()
{
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(_performMutex);
        dropped.swap(_functionsToPerform);
    }
    // Destroyed outside the lock: what they hold may post again or release this scheduler.
    dropped.clear();
}

void Scheduler::update(float dt)
{
    // From here until the flag is cleared, removed elements and update entries are kept allocated,
    // because the loops below may still point at them.
    _updateLocked = true;
    if (_timeScale != 1.0f)
        dt *= _timeScale;

    // Per-frame updates; entries added meanwhile start next frame.
    for (auto* list : {&_updatesNegList, &_updates0List, &_updatesPosList}) {
        // Callbacks can insert into or erase from the live list, which would invalidate iterators
        // into it. An entry removed meanwhile stays readable through this copy, and its
        // markedForDeletion flag stops it from running.
        const std::vector<UpdateEntry*> snapshot(*list);
        for (UpdateEntry* entry : snapshot)
            if (!entry->paused && !entry->markedForDeletion)
                entry->callback(dt);
    }

    // Keyed timers; targets first scheduled during this pass still get their arming tick.
    for (size_t i = 0; i < _timerTargets.size(); ++i) {
        // Scheduling from a callback can make _timerTargets reallocate, but this pointer stays
        // valid because each element has its own heap allocation.
        TimerElement* element = _timerTargets[i].get();
        // Pausing is checked once per target, so a callback that pauses its own target stops that
        // target's timers from the next frame on.
        if (element->dead || element->paused)
            continue;
        _iteratingElement = element;
        for (size_t t = 0; t < element->timers.size(); ++t) {
            Timer* timer = element->timers[t];
            if (timer->isAborted())
                continue;
            // The extra reference keeps the timer alive until its own update() has returned.
            timer->retain();
            timer->update(dt);
            timer->release();
        }
        // Cleared first, because removeElementIfEmpty() refuses to touch the element being walked.
        _iteratingElement = nullptr;
        compactElement(element);
        removeElementIfEmpty(element);
    }

    // Unlocked before the posted functions run, so whatever they unschedule is freed immediately.
    _updateLocked = false;
    if (_targetsNeedCompaction)
        compactTargets();
    purgeDeletedUpdates();

    std::vector<std::function<void()>> functions;
    {
        std::lock_guard<std::mutex> lock(_performMutex);
        // Swapping out the batch lets the functions run without the lock: one that posts again
        // does not deadlock, and its new function waits for the next update. The loop below
        // touches no members, so a function may release the scheduler.
        functions.swap(_functionsToPerform);
    }
    for (const auto& function : functions)
        function();
}

} // namespace cocos2d
