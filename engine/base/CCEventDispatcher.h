#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/CCEventListener.h"
#include "base/CCRef.h"

namespace cocos2d {

class Event;
class EventCustom;
class EventListenerCustom;
class EventTouch;
class Node;

// Listeners of one kind run in this order: fixed priority < 0 (ascending), scene-graph
// listeners (top-most node first: higher global z, then later in visit order), fixed priority
// > 0. Paused listeners (their node is not running or is paused) and disabled ones are skipped.
// Listeners added during a dispatch take part from the next dispatch on; removed ones stop at once.
class EventDispatcher : public Ref {
public:
    EventDispatcher();
    ~EventDispatcher() override;

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                const std::function<void(EventCustom*)>& callback);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForType(EventListener::Type listenerType);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void removeCustomEventListeners(const std::string& customEventName);
    void removeAllEventListeners();

    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);

    void setPriority(EventListener* listener, int fixedPriority);
    // While disabled nothing is dispatched at all.
    void setEnabled(bool isEnabled) { _isEnabled = isEnabled; }
    bool isEnabled() const { return _isEnabled; }

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* optionalUserData = nullptr);
    bool hasEventListener(const EventListener::ListenerID& listenerID) const;

    // The draw order changed somewhere; scene-graph orders are recomputed before the next dispatch.
    void setDirtyForNode(Node* node);

private:
    struct ListenerVector {
        std::vector<EventListener*> fixed;
        std::vector<EventListener*> sceneGraph;
        size_t gt0Index = 0;
        bool fixedDirty = false;
        unsigned long sceneGraphGeneration = 0;
    };

    ListenerVector* listenersFor(const EventListener::ListenerID& id) const;
    void addEventListener(EventListener* listener);
    void forceAddEventListener(EventListener* listener);
    void removeListenersForID(const EventListener::ListenerID& id);
    void sortEventListeners(const EventListener::ListenerID& id);
    void computeNodePriorities();
    void visitTarget(Node* node, std::unordered_map<float, std::vector<Node*>>& byGlobalZ, std::vector<float>& zs);
    void dispatchEventToListeners(ListenerVector* listeners, const std::function<bool(EventListener*)>& onEvent);
    void dispatchTouchEvent(EventTouch* event);
    void updateListeners();
    static bool isLive(const EventListener* listener);

    std::unordered_map<EventListener::ListenerID, std::unique_ptr<ListenerVector>> _listenerMap;
    std::unordered_map<Node*, std::vector<EventListener*>> _nodeListenersMap;
    std::unordered_map<Node*, int> _nodePriorityMap;
    std::vector<EventListener*> _toAddedListeners;
    int _inDispatch = 0;
    bool _isEnabled = false;
    bool _needsCleanup = false;
    unsigned long _sceneGraphGeneration = 1;
    unsigned long _prioritiesGeneration = 0;
};

} // namespace cocos2d
