// Dispatching by scene-graph priority walks the nodes, so the dispatcher is built with the scene graph;
// its header stays in base/.
#include "base/CCEventDispatcher.h"

#include <algorithm>

#include "2d/CCNode.h"
#include "2d/CCScene.h"
#include "base/CCDirector.h"
#include "base/CCEventCustom.h"
#include "base/CCEventListenerCustom.h"
#include "base/CCEventListenerKeyboard.h"
#include "base/CCEventListenerMouse.h"
#include "base/CCEventListenerTouch.h"
#include "base/CCEventTouch.h"

namespace cocos2d {

namespace {

// Counts nested dispatches. The destructor lowers the count even when a callback throws, so the
// dispatcher cannot stay stuck in its deferring state.
struct DispatchGuard {
    explicit DispatchGuard(int& count)
        : count(count)
    {
        ++count;
    }
    ~DispatchGuard() { --count; }
    int& count;
};

// Gives the key under which listeners for this event are filed. Custom events use their own name
// as the key; types without a case share one fixed ID.
EventListener::ListenerID listenerIDFor(Event* event)
{
    switch (event->getType()) {
    case Event::Type::TOUCH: return EventListenerTouchOneByOne::LISTENER_ID;
    case Event::Type::KEYBOARD: return EventListenerKeyboard::LISTENER_ID;
    case Event::Type::MOUSE: return EventListenerMouse::LISTENER_ID;
    case Event::Type::CUSTOM: return static_cast<EventCustom*>(event)->getEventName();
    default: return "__cc_unsupported";
    }
}

} // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher()
{
    // With the count at zero, removals erase and release at once instead of waiting for a cleanup
    // that would no longer run.
    _inDispatch = 0;
    removeAllEventListeners();
}

// A listener removed during a dispatch stays in its vector for a while, so the registered flag is
// what stops it from being called.
bool EventDispatcher::isLive(const EventListener* l) { return l->isEnabled() && !l->isPaused() && l->isRegistered(); }

// Looks up with find so that asking for an unknown ID creates no empty entry. The map owns the
// result, which is valid until its entry is erased.
EventDispatcher::ListenerVector* EventDispatcher::listenersFor(const EventListener::ListenerID& id) const
{
    auto it = _listenerMap.find(id);
    return it == _listenerMap.end() ? nullptr : it->second.get();
}

// Ties the listener to a node, whose place in the scene decides the calling order. Priority 0
// marks this kind of listener throughout the class. One that is already registered is refused, so
// it cannot be filed twice.
void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node)
{
    if (!listener || !node || listener->isRegistered() || !listener->checkAvailable())
        return;
    listener->setAssociatedNode(node);
    listener->setFixedPriority(0);
    listener->setRegistered(true);
    // A listener on a node that is not running starts paused and gets no events until
    // resumeEventListenersForTarget lifts the pause.
    listener->setPaused(!node->isRunning());
    addEventListener(listener);
}

// Zero is refused because it marks scene-graph listeners. Negative priorities are called before
// the scene-graph listeners and positive ones after them, lower numbers first.
void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority)
{
    if (!listener || fixedPriority == 0 || listener->isRegistered() || !listener->checkAvailable())
        return;
    listener->setAssociatedNode(nullptr);
    listener->setFixedPriority(fixedPriority);
    listener->setRegistered(true);
    listener->setPaused(false);
    addEventListener(listener);
}

// Priority 1 places the callback after the scene-graph listeners. The returned pointer can be
// given to removeEventListener later.
EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             const std::function<void(EventCustom*)>& callback)
{
    EventListenerCustom* listener = EventListenerCustom::create(eventName, callback);
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

// Takes the reference that removal gives back later. During a dispatch the listener is queued,
// since growing a vector would disturb the loop walking it; it therefore misses the event in
// progress.
void EventDispatcher::addEventListener(EventListener* listener)
{
    listener->retain();
    if (_inDispatch == 0)
        forceAddEventListener(listener);
    else
        _toAddedListeners.push_back(listener);
}

void EventDispatcher::forceAddEventListener(EventListener* listener)
{
    auto& slot = _listenerMap[listener->getListenerID()];
    if (!slot)
        slot = std::make_unique<ListenerVector>();
    if (listener->getFixedPriority() == 0) {
        slot->sceneGraph.push_back(listener);
        // Drops the stamp of the last sort. Once it differs from _sceneGraphGeneration, the next
        // dispatch for this ID sorts the newcomer into place.
        slot->sceneGraphGeneration = 0;
        _nodeListenersMap[listener->getAssociatedNode()].push_back(listener);
    } else {
        slot->fixed.push_back(listener);
        slot->fixedDirty = true;
    }
}

// Handles three cases: a queued listener is dropped from the queue, a filed one is erased at once,
// and a filed one during a dispatch is only unregistered and left for updateListeners. Unknown or
// already removed listeners are ignored.
void EventDispatcher::removeEventListener(EventListener* listener)
{
    if (!listener)
        return;
    // A queued listener is not yet in either map, so leaving the queue and giving back the
    // reference is enough.
    auto pending = std::find(_toAddedListeners.begin(), _toAddedListeners.end(), listener);
    if (pending != _toAddedListeners.end()) {
        _toAddedListeners.erase(pending);
        listener->setRegistered(false);
        listener->release();
        return;
    }
    ListenerVector* listeners = listenersFor(listener->getListenerID());
    if (!listeners || !listener->isRegistered())
        return;
    auto& vec = listener->getFixedPriority() == 0 ? listeners->sceneGraph : listeners->fixed;
    auto it = std::find(vec.begin(), vec.end(), listener);
    if (it == vec.end())
        return;
    listener->setRegistered(false);
    // The node link is cut at once, even during a dispatch, because the node may be destroyed
    // before the cleanup runs and the map holds it by plain pointer.
    if (Node* node = listener->getAssociatedNode()) {
        auto nodeIt = _nodeListenersMap.find(node);
        if (nodeIt != _nodeListenersMap.end()) {
            auto& list = nodeIt->second;
            list.erase(std::remove(list.begin(), list.end(), listener), list.end());
            if (list.empty())
                _nodeListenersMap.erase(nodeIt);
        }
        listener->setAssociatedNode(nullptr);
    }
    if (_inDispatch == 0) {
        vec.erase(it);
        // Erasing shifts the boundary kept in gt0Index, so the next sort has to count it again.
        listeners->fixedDirty = true;
        // May destroy the listener, so it must come after the last use of it.
        listener->release();
    } else {
        // The running dispatch may still walk this vector; it skips unregistered listeners.
        _needsCleanup = true;
    }
}

void EventDispatcher::removeListenersForID(const EventListener::ListenerID& id)
{
    ListenerVector* listeners = listenersFor(id);
    if (listeners) {
        // Works on a copy because removeEventListener erases from the very vectors being walked.
        std::vector<EventListener*> all(listeners->fixed);
        all.insert(all.end(), listeners->sceneGraph.begin(), listeners->sceneGraph.end());
        for (EventListener* l : all)
            if (l->isRegistered())
                removeEventListener(l);
    }
    // Listeners added during the current dispatch are still in the queue and need the same
    // treatment, or they would appear after the removal.
    std::vector<EventListener*> pending;
    for (EventListener* l : _toAddedListeners)
        if (l->getListenerID() == id)
            pending.push_back(l);
    for (EventListener* l : pending)
        removeEventListener(l);
}

// Types without a case are left alone; custom listeners are removed by event name instead.
void EventDispatcher::removeEventListenersForType(EventListener::Type type)
{
    switch (type) {
    case EventListener::Type::TOUCH_ONE_BY_ONE: removeListenersForID(EventListenerTouchOneByOne::LISTENER_ID); break;
    case EventListener::Type::TOUCH_ALL_AT_ONCE: removeListenersForID(EventListenerTouchAllAtOnce::LISTENER_ID); break;
    case EventListener::Type::KEYBOARD: removeListenersForID(EventListenerKeyboard::LISTENER_ID); break;
    case EventListener::Type::MOUSE: removeListenersForID(EventListenerMouse::LISTENER_ID); break;
    default: break;
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive)
{
    if (!target)
        return;
    auto it = _nodeListenersMap.find(target);
    if (it != _nodeListenersMap.end()) {
        // The copy is needed because each removal edits this list, and the last one erases the map
        // entry itself.
        const std::vector<EventListener*> copy(it->second);
        for (EventListener* l : copy)
            removeEventListener(l);
    }
    std::vector<EventListener*> pending;
    for (EventListener* l : _toAddedListeners)
        if (l->getAssociatedNode() == target)
            pending.push_back(l);
    for (EventListener* l : pending)
        removeEventListener(l);
    if (recursive)
        for (Node* child : target->getChildren())
            removeEventListenersForTarget(child, true);
}

void EventDispatcher::removeCustomEventListeners(const std::string& customEventName)
{
    removeListenersForID(customEventName);
}

void EventDispatcher::removeAllEventListeners()
{
    // Collects the keys first so that the removals do not depend on iterating over the live map.
    std::vector<EventListener::ListenerID> ids;
    for (auto& kv : _listenerMap)
        ids.push_back(kv.first);
    for (const auto& id : ids)
        removeListenersForID(id);
    // Catches queued listeners whose ID has no entry in the map yet.
    const std::vector<EventListener*> pending(_toAddedListeners);
    for (EventListener* l : pending)
        removeEventListener(l);
    // During a dispatch the vectors must outlive the running loop, so the maps stay and
    // updateListeners empties them.
    if (_inDispatch == 0) {
        _listenerMap.clear();
        _nodeListenersMap.clear();
    }
}

// Paused listeners stay registered and keep their place; isLive merely skips them. Queued ones are
// paused too, so they do not become active when they are filed.
void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive)
{
    auto it = _nodeListenersMap.find(target);
    if (it != _nodeListenersMap.end())
        for (EventListener* l : it->second)
            l->setPaused(true);
    for (EventListener* l : _toAddedListeners)
        if (l->getAssociatedNode() == target)
            l->setPaused(true);
    if (recursive)
        for (Node* child : target->getChildren())
            pauseEventListenersForTarget(child, true);
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive)
{
    auto it = _nodeListenersMap.find(target);
    if (it != _nodeListenersMap.end())
        for (EventListener* l : it->second)
            l->setPaused(false);
    for (EventListener* l : _toAddedListeners)
        if (l->getAssociatedNode() == target)
            l->setPaused(false);
    // Makes scene-graph listeners sort again before their next event, since the order computed
    // earlier may not include this node.
    setDirtyForNode(target);
    if (recursive)
        for (Node* child : target->getChildren())
            resumeEventListenersForTarget(child, true);
}

// Changes only listeners found in the fixed list. Zero is refused because removeEventListener
// picks the vector by that value and would then search the wrong one. The new order takes effect
// at the next sort.
void EventDispatcher::setPriority(EventListener* listener, int fixedPriority)
{
    if (!listener || fixedPriority == 0)
        return;
    ListenerVector* listeners = listenersFor(listener->getListenerID());
    if (!listeners)
        return;
    if (std::find(listeners->fixed.begin(), listeners->fixed.end(), listener) != listeners->fixed.end() &&
        listener->getFixedPriority() != fixedPriority) {
        listener->setFixedPriority(fixedPriority);
        listeners->fixedDirty = true;
    }
}

// One counter covers all nodes, so the argument is not needed. Raising it makes every stored scene
// order stale at almost no cost; the sorting waits until an event of that ID arrives.
void EventDispatcher::setDirtyForNode(Node*) { ++_sceneGraphGeneration; }

// Checks the registered flag because listeners removed during a dispatch are still in the vectors.
// Paused and disabled listeners count as present.
bool EventDispatcher::hasEventListener(const EventListener::ListenerID& listenerID) const
{
    const ListenerVector* listeners = listenersFor(listenerID);
    if (!listeners)
        return false;
    auto registered = [](EventListener* l) { return l->isRegistered(); };
    return std::any_of(listeners->fixed.begin(), listeners->fixed.end(), registered) ||
        std::any_of(listeners->sceneGraph.begin(), listeners->sceneGraph.end(), registered);
}

// Walks the tree in drawing order: children with negative local z, then the node, then the
// remaining children. Nodes that have listeners are grouped by global z, and zs receives each
// distinct value once.
void EventDispatcher::visitTarget(Node* node, std::unordered_map<float, std::vector<Node*>>& byGlobalZ,
                                  std::vector<float>& zs)
{
    // The first loop stops at the first child with local z of 0 or more, so it depends on the
    // children being sorted.
    node->sortAllChildren();
    const auto& children = node->getChildren();
    const ssize_t count = children.size();
    ssize_t i = 0;
    for (; i < count; ++i) {
        Node* child = children.at(i);
        if (child->getLocalZOrder() >= 0)
            break;
        visitTarget(child, byGlobalZ, zs);
    }
    if (_nodeListenersMap.count(node)) {
        auto& bucket = byGlobalZ[node->getGlobalZOrder()];
        if (bucket.empty())
            zs.push_back(node->getGlobalZOrder());
        bucket.push_back(node);
    }
    for (; i < count; ++i)
        visitTarget(children.at(i), byGlobalZ, zs);
}

// Numbers the nodes from back to front, with global z outranking tree order. If A and B have
// global z 0 and C has 1, they get 1, 2 and 3. The result is shared by all listener IDs until the
// generation changes.
void EventDispatcher::computeNodePriorities()
{
    if (_prioritiesGeneration == _sceneGraphGeneration)
        return;
    _prioritiesGeneration = _sceneGraphGeneration;
    _nodePriorityMap.clear();
    Director* director = Director::getInstance();
    Scene* root = director->getRunningScene();
    if (!root)
        return;
    std::unordered_map<float, std::vector<Node*>> byGlobalZ;
    std::vector<float> zs;
    visitTarget(root, byGlobalZ, zs);
    std::sort(zs.begin(), zs.end());
    int index = 0;
    for (float z : zs)
        for (Node* n : byGlobalZ[z])
            _nodePriorityMap[n] = ++index;
}

// Sorts lazily, just before a dispatch, and only the parts marked stale.
void EventDispatcher::sortEventListeners(const EventListener::ListenerID& id)
{
    ListenerVector* listeners = listenersFor(id);
    if (!listeners)
        return;
    if (listeners->fixedDirty) {
        listeners->fixedDirty = false;
        // A stable sort lets listeners of equal priority keep the order in which they were filed.
        std::stable_sort(listeners->fixed.begin(), listeners->fixed.end(),
                         [](const EventListener* a, const EventListener* b) {
                             return a->getFixedPriority() < b->getFixedPriority();
                         });
        // Counts the negative priorities: for -2, -1, 3 the index is 2, and
        // dispatchEventToListeners inserts the scene-graph listeners at that point.
        size_t index = 0;
        while (index < listeners->fixed.size() && listeners->fixed[index]->getFixedPriority() < 0)
            ++index;
        listeners->gt0Index = index;
    }
    if (!listeners->sceneGraph.empty() && listeners->sceneGraphGeneration != _sceneGraphGeneration) {
        computeNodePriorities();
        listeners->sceneGraphGeneration = _sceneGraphGeneration;
        // Higher numbers come first, so the node drawn on top gets the event first. Nodes outside
        // the running scene count as 0 and go last.
        auto priorityOf = [this](const EventListener* l) {
            auto it = _nodePriorityMap.find(l->getAssociatedNode());
            return it == _nodePriorityMap.end() ? 0 : it->second;
        };
        std::stable_sort(listeners->sceneGraph.begin(), listeners->sceneGraph.end(),
                         [&](const EventListener* a, const EventListener* b) { return priorityOf(a) > priorityOf(b); });
    }
}

// Calls negative fixed priorities, then scene-graph listeners, then positive ones; i carries over
// from the first loop to the last. A true result from onEvent ends the whole walk.
void EventDispatcher::dispatchEventToListeners(ListenerVector* listeners,
                                               const std::function<bool(EventListener*)>& onEvent)
{
    // Indices, not iterators: nothing is inserted during a dispatch, removals only unregister.
    size_t i = 0;
    for (; i < listeners->gt0Index && i < listeners->fixed.size(); ++i) {
        EventListener* l = listeners->fixed[i];
        if (isLive(l) && onEvent(l))
            return;
    }
    for (size_t k = 0; k < listeners->sceneGraph.size(); ++k) {
        EventListener* l = listeners->sceneGraph[k];
        if (isLive(l) && onEvent(l))
            return;
    }
    for (; i < listeners->fixed.size(); ++i) {
        EventListener* l = listeners->fixed[i];
        if (isLive(l) && onEvent(l))
            return;
    }
}

void EventDispatcher::dispatchEvent(Event* event)
{
    if (!_isEnabled || !event)
        return;
    // Raised before any callback runs, so additions and removals made by listeners are deferred
    // from here on.
    DispatchGuard guard(_inDispatch);
    if (event->getType() == Event::Type::TOUCH) {
        dispatchTouchEvent(static_cast<EventTouch*>(event));
    } else {
        const auto id = listenerIDFor(event);
        sortEventListeners(id);
        if (ListenerVector* listeners = listenersFor(id)) {
            auto onEvent = [event](EventListener* listener) {
                // Is null for fixed-priority listeners, which have no node.
                event->setCurrentTarget(listener->getAssociatedNode());
                listener->_onEvent(event);
                return event->isStopped();
            };
            dispatchEventToListeners(listeners, onEvent);
        }
    }
    // The guard still counts this call, so 1 means the outermost dispatch. Inner ones must leave
    // the vectors alone because an outer loop may be walking them.
    if (_inDispatch == 1)
        updateListeners();
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* optionalUserData)
{
    // The event lives on the stack and dispatch is synchronous, so listeners must not keep its
    // pointer after their callback returns.
    EventCustom ev(eventName);
    ev.setUserData(optionalUserData);
    dispatchEvent(&ev);
}

// Offers each touch to the one-by-one listeners first, then passes what was not swallowed to the
// all-at-once listeners as a group. With touches A and B, if a listener swallows A, the second
// stage sees only B.
void EventDispatcher::dispatchTouchEvent(EventTouch* event)
{
    sortEventListeners(EventListenerTouchOneByOne::LISTENER_ID);
    sortEventListeners(EventListenerTouchAllAtOnce::LISTENER_ID);
    ListenerVector* oneByOne = listenersFor(EventListenerTouchOneByOne::LISTENER_ID);
    ListenerVector* allAtOnce = listenersFor(EventListenerTouchAllAtOnce::LISTENER_ID);
    if (!oneByOne && !allAtOnce)
        return;

    const std::vector<Touch*> originalTouches = event->getTouches();
    std::vector<Touch*> mutableTouches(originalTouches);

    if (oneByOne) {
        for (Touch* touch : originalTouches) {
            bool isSwallowed = false;
            auto onTouchEvent = [&](EventListener* l) -> bool {
                auto* listener = static_cast<EventListenerTouchOneByOne*>(l);
                event->setCurrentTarget(listener->getAssociatedNode());
                bool isClaimed = false;
                const auto code = event->getEventCode();
                if (code == EventTouch::EventCode::BEGAN) {
                    if (listener->onTouchBegan) {
                        isClaimed = listener->onTouchBegan(touch, event);
                        // The callback may have removed its own listener, in which case no claim
                        // is recorded.
                        if (isClaimed && listener->isRegistered())
                            listener->_claimedTouches.push_back(touch);
                    }
                } else {
                    // Moves, ends and cancels reach only listeners that claimed this touch when it
                    // began.
                    auto& claimed = listener->_claimedTouches;
                    auto found = std::find(claimed.begin(), claimed.end(), touch);
                    if (found != claimed.end()) {
                        isClaimed = true;
                        switch (code) {
                        case EventTouch::EventCode::MOVED:
                            if (listener->onTouchMoved)
                                listener->onTouchMoved(touch, event);
                            break;
                        case EventTouch::EventCode::ENDED:
                            if (listener->onTouchEnded)
                                listener->onTouchEnded(touch, event);
                            // Searches again instead of using found, because the callback may have
                            // changed the list and left that iterator invalid. Dropping the claim
                            // means the touch must begin anew before this listener hears of it.
                            claimed.erase(std::remove(claimed.begin(), claimed.end(), touch), claimed.end());
                            break;
                        case EventTouch::EventCode::CANCELLED:
                            if (listener->onTouchCancelled)
                                listener->onTouchCancelled(touch, event);
                            claimed.erase(std::remove(claimed.begin(), claimed.end(), touch), claimed.end());
                            break;
                        default: break;
                        }
                    }
                }
                if (event->isStopped())
                    return true;
                // Swallowing needs a claim, so a listener that declined the touch does not block
                // others. It ends the walk for this touch alone; the next touch starts from the
                // first listener again.
                if (isClaimed && listener->isRegistered() && listener->_needSwallow) {
                    isSwallowed = true;
                    return true;
                }
                return false;
            };
            dispatchEventToListeners(oneByOne, onTouchEvent);
            // A stopped event also skips the remaining touches and the all-at-once stage.
            if (event->isStopped())
                return;
            if (isSwallowed)
                mutableTouches.erase(std::remove(mutableTouches.begin(), mutableTouches.end(), touch),
                                     mutableTouches.end());
        }
    }

    if (allAtOnce && !mutableTouches.empty()) {
        auto onTouchesEvent = [&](EventListener* l) -> bool {
            auto* listener = static_cast<EventListenerTouchAllAtOnce*>(l);
            event->setCurrentTarget(listener->getAssociatedNode());
            switch (event->getEventCode()) {
            case EventTouch::EventCode::BEGAN:
                if (listener->onTouchesBegan)
                    listener->onTouchesBegan(mutableTouches, event);
                break;
            case EventTouch::EventCode::MOVED:
                if (listener->onTouchesMoved)
                    listener->onTouchesMoved(mutableTouches, event);
                break;
            case EventTouch::EventCode::ENDED:
                if (listener->onTouchesEnded)
                    listener->onTouchesEnded(mutableTouches, event);
                break;
            case EventTouch::EventCode::CANCELLED:
                if (listener->onTouchesCancelled)
                    listener->onTouchesCancelled(mutableTouches, event);
                break;
            }
            return event->isStopped();
        };
        dispatchEventToListeners(allAtOnce, onTouchesEvent);
    }
}

// Applies the changes deferred during a dispatch; dispatchEvent calls it when the outermost one is
// finishing.
void EventDispatcher::updateListeners()
{
    if (_needsCleanup) {
        _needsCleanup = false;
        for (auto it = _listenerMap.begin(); it != _listenerMap.end();) {
            ListenerVector* listeners = it->second.get();
            for (auto* vec : {&listeners->fixed, &listeners->sceneGraph}) {
                // Partitioning keeps the removed pointers intact at the tail so they can be
                // released; std::remove_if would leave unspecified values there. Being stable, it
                // also preserves the calling order of the rest.
                auto keep =
                    std::stable_partition(vec->begin(), vec->end(), [](EventListener* l) { return l->isRegistered(); });
                for (auto k = keep; k != vec->end(); ++k)
                    (*k)->release();
                vec->erase(keep, vec->end());
            }
            // The boundary in gt0Index may have moved with the removals, so it is counted again at
            // the next sort.
            listeners->fixedDirty = true;
            if (listeners->fixed.empty() && listeners->sceneGraph.empty())
                it = _listenerMap.erase(it);
            else
                ++it;
        }
    }
    if (!_toAddedListeners.empty()) {
        std::vector<EventListener*> adding;
        // Empties the queue in one step before filing, so the loop walks a local list.
        adding.swap(_toAddedListeners);
        // The reference was already taken in addEventListener, so filing does not retain again.
        for (EventListener* l : adding)
            forceAddEventListener(l);
    }
}

} // namespace cocos2d
