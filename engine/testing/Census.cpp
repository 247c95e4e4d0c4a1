/*
 * Counts the listeners, timers, updates, actions and nodes that are live, either in the whole
 * engine (with its textures) or for one node and its descendants. Both counts walk the
 * dispatcher's and scheduler's private containers through member pointers and ask the action
 * manager for its numbers. The subtree count first gathers its nodes into a set, then keeps what
 * is tied to a node in that set.
 */
#include "testing/Census.h"

#include <unordered_set>

#include "2d/CCActionManager.h"
#include "2d/CCNode.h"
#include "2d/CCScene.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCScheduler.h"
#include "renderer/CCTextureCache.h"

namespace cocos2d::testing {
namespace {

// The counts live in private members no engine API reports; an explicit instantiation may name
// them, so the census reads them without widening the engine's headers (which every file includes).
template <auto Member, typename Tag>
struct Reach {
    // Instantiating Reach defines the function its tag declares as a friend. Argument-dependent
    // lookup finds it from the tag, so reach(Tag{}) yields the member pointer.
    friend auto reach(Tag) { return Member; }
};

struct DispatcherListeners {
    friend auto reach(DispatcherListeners);
};
struct DispatcherToAdd {
    friend auto reach(DispatcherToAdd);
};
struct ListenerRegistered {
    friend auto reach(ListenerRegistered);
};
struct ListenerNode {
    friend auto reach(ListenerNode);
};
struct SchedulerTimers {
    friend auto reach(SchedulerTimers);
};
struct SchedulerUpdates {
    friend auto reach(SchedulerUpdates);
};

// These must stay above the first call of reach: its return type is auto, known only once the
// definition has been instantiated.
template struct Reach<&EventDispatcher::_listenerMap, DispatcherListeners>;
template struct Reach<&EventDispatcher::_toAddedListeners, DispatcherToAdd>;
template struct Reach<&EventListener::isRegistered, ListenerRegistered>;
template struct Reach<&EventListener::getAssociatedNode, ListenerNode>;
template struct Reach<&Scheduler::_timerTargets, SchedulerTimers>;
template struct Reach<&Scheduler::_updateIndex, SchedulerUpdates>;

} // namespace

std::ostream& operator<<(std::ostream& out, const EngineCounts& c)
{
    return out << "{listeners " << c.listeners << ", timers " << c.timers << ", updates " << c.updates
               << ", actions " << c.actions << ", textures " << c.textures << ", nodes " << c.nodes << "}";
}

// The root counts itself, so a root with two childless children gives 3.
size_t Census::nodesUnder(const Node* root)
{
    if (!root)
        return 0;
    size_t count = 1;
    for (const Node* child : root->getChildren())
        count += nodesUnder(child);
    return count;
}

namespace {

void collectNodes(const Node* node, std::unordered_set<const void*>* out)
{
    // Stored as plain addresses, so that the scheduler's targets can be looked up without knowing
    // whether they are nodes.
    out->insert(node);
    for (const Node* child : node->getChildren())
        collectNodes(child, out);
}

} // namespace

// Leaves textures at its initial value; a null root gives the initial counts.
EngineCounts Census::under(Director& director, const Node* root)
{
    EngineCounts counts;
    if (!root)
        return counts;
    std::unordered_set<const void*> nodes;
    collectNodes(root, &nodes);
    counts.nodes = nodes.size();
    const auto registered = reach(ListenerRegistered{});
    const auto associated = reach(ListenerNode{});
    // A listener whose associated node is null never matches, since null is not put in the set.
    const auto ours = [&](const EventListener* l) {
        return (l->*registered)() && nodes.count((l->*associated)()) != 0;
    };
    if (const EventDispatcher* events = director.getEventDispatcher()) {
        for (const auto& [id, listeners] : events->*reach(DispatcherListeners{})) {
            for (const EventListener* l : listeners->fixed)
                counts.listeners += ours(l) ? 1 : 0;
            for (const EventListener* l : listeners->sceneGraph)
                counts.listeners += ours(l) ? 1 : 0;
        }
        // Listeners waiting in this separate list are counted as well, or one just added could be
        // missed.
        for (const EventListener* l : events->*reach(DispatcherToAdd{}))
            counts.listeners += ours(l) ? 1 : 0;
    }
    if (const Scheduler* scheduler = director.getScheduler()) {
        // A target with three timers, one of them aborted, adds 2; a dead element adds nothing,
        // whatever timers it still holds.
        for (const auto& element : scheduler->*reach(SchedulerTimers{}))
            if (!element->dead && nodes.count(element->target) != 0)
                for (const Timer* timer : element->timers)
                    counts.timers += timer->isAborted() ? 0 : 1;
        for (const auto& [target, entry] : scheduler->*reach(SchedulerUpdates{}))
            counts.updates += !entry->markedForDeletion && nodes.count(target) != 0 ? 1 : 0;
    }
    // The manager is asked node by node and the answers summed. The cast back is valid because
    // collectNodes filled the set from Node pointers only.
    if (const ActionManager* actions = director.getActionManager())
        for (const void* node : nodes)
            counts.actions += static_cast<size_t>(
                actions->getNumberOfRunningActionsInTarget(static_cast<const Node*>(node)));
    return counts;
}

// Unlike under(), this does not ask what a listener, timer or update belongs to, so those of
// targets outside the running scene count too.
EngineCounts Census::take(Director& director)
{
    EngineCounts counts;
    const auto registered = reach(ListenerRegistered{});
    if (const EventDispatcher* events = director.getEventDispatcher()) {
        for (const auto& [id, listeners] : events->*reach(DispatcherListeners{})) {
            for (const EventListener* l : listeners->fixed)
                counts.listeners += (l->*registered)() ? 1 : 0;
            for (const EventListener* l : listeners->sceneGraph)
                counts.listeners += (l->*registered)() ? 1 : 0;
        }
        for (const EventListener* l : events->*reach(DispatcherToAdd{}))
            counts.listeners += (l->*registered)() ? 1 : 0;
    }
    if (const Scheduler* scheduler = director.getScheduler()) {
        for (const auto& element : scheduler->*reach(SchedulerTimers{}))
            if (!element->dead)
                for (const Timer* timer : element->timers)
                    counts.timers += timer->isAborted() ? 0 : 1;
        for (const auto& [target, entry] : scheduler->*reach(SchedulerUpdates{}))
            counts.updates += entry->markedForDeletion ? 0 : 1;
    }
    if (const ActionManager* actions = director.getActionManager())
        counts.actions = static_cast<size_t>(actions->getNumberOfRunningActions());
    if (const TextureCache* textures = director.getTextureCache())
        counts.textures = textures->getTextureCount();
    // Only the running scene's tree is counted here, and without a running scene the count is 0.
    counts.nodes = nodesUnder(director.getRunningScene());
    return counts;
}

} // namespace cocos2d::testing
