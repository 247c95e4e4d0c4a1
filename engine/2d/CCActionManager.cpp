/*
 * Keeps a list of actions per target node and steps them all once per update. _targets owns the
 * entries and gives the order of the pass, while _index finds an entry by node; the manager holds
 * a reference to the node and to each listed action. Steps may add or remove actions on any
 * target, so removals during update leave the entry being stepped in place and only mark others
 * dead. The currentAction, actionIndex and _currentTarget fields tell the removal methods what is
 * being stepped, and update completes the postponed work.
 */
#include "2d/CCActionManager.h"

#include <algorithm>

#include "2d/CCNode.h"

namespace cocos2d {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager()
{
    // Deleting entries sweeps only when more than half are dead, so a few may be left over;
    // compact drops those.
    removeAllActions();
    compact();
}

ActionManager::Element* ActionManager::find(const Node* target) const
{
    auto it = _index.find(target);
    return it == _index.end() ? nullptr : it->second;
}

void ActionManager::deleteElement(Element* element)
{
    for (Action* action : element->actions)
        action->release();
    element->actions.clear();
    _index.erase(element->target);
    element->dead = true;
    ++_deadElements;
    // Copied out because compact may destroy the element; nothing may touch element after that
    // call.
    Node* target = element->target;
    element->target = nullptr;
    // Dead entries are skipped everywhere: sweeping them once they are half the list keeps a
    // teardown of many targets linear instead of one sweep per target.
    if (!_inUpdate && _deadElements * 2 > _targets.size())
        compact();
    // Released last: the target's destructor may come back here.
    target->release();
}

void ActionManager::compact()
{
    if (_deadElements == 0)
        return;
    _deadElements = 0;
    _targets.erase(
        std::remove_if(_targets.begin(), _targets.end(), [](const std::unique_ptr<Element>& e) { return e->dead; }),
        _targets.end());
}

void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    if (!action || !target)
        return;
    Element* element = find(target);
    if (!element) {
        auto owned = std::make_unique<Element>();
        element = owned.get();
        // Applies only when the entry is created. Later additions take on the target's existing
        // state, whatever paused they pass.
        element->paused = paused;
        element->target = target;
        target->retain();
        _targets.push_back(std::move(owned));
        _index[target] = element;
    }
    CCASSERT(std::find(element->actions.begin(), element->actions.end(), action) == element->actions.end(),
             "action already added");
    element->actions.push_back(action);
    action->retain();
    // Comes after the action is listed and retained, so calls back into the manager from
    // startWithTarget already find it.
    action->startWithTarget(target);
}

void ActionManager::removeAllActions()
{
    // Works from a copy because each removal can shrink _targets. The pointers serve only as
    // lookup keys, so a target that is gone by its turn is simply not found.
    std::vector<Node*> targets;
    for (auto& e : _targets)
        if (!e->dead)
            targets.push_back(e->target);
    for (Node* target : targets)
        removeAllActionsFromTarget(target);
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    if (!target)
        return;
    Element* element = find(target);
    if (!element)
        return;
    if (element->currentAction && !element->currentActionSalvaged &&
        std::find(element->actions.begin(), element->actions.end(), element->currentAction) != element->actions.end()) {
        // update is still inside this action's step, so it needs a reference of its own; update
        // releases it after the step returns.
        element->currentAction->retain();
        element->currentActionSalvaged = true;
    }
    // The list is emptied before anything is released, so a destructor that calls back sees no
    // stale actions.
    std::vector<Action*> old;
    old.swap(element->actions);
    // The loop in update increments this to 0, so actions added later in the same step are reached
    // from the front of the new list.
    element->actionIndex = -1;
    if (_currentTarget == element) {
        _currentTargetSalvaged = true;
        for (Action* action : old)
            action->release();
    } else {
        for (Action* action : old)
            action->release();
        deleteElement(element);
    }
}

void ActionManager::removeActionAtIndex(ssize_t index, Element* element)
{
    // Removal does not call stop(); only update does that, for an action that has finished.
    Action* action = element->actions[static_cast<size_t>(index)];
    if (action == element->currentAction && !element->currentActionSalvaged) {
        element->currentAction->retain();
        element->currentActionSalvaged = true;
    }
    element->actions.erase(element->actions.begin() + index);
    action->release();
    // Keeps update from skipping an action. If index 1 of three is removed while it is being
    // stepped, actionIndex drops to 0, the loop raises it to 1, and that slot now holds the former
    // third action.
    if (element->actionIndex >= index)
        element->actionIndex--;
    if (element->actions.empty()) {
        if (_currentTarget == element)
            _currentTargetSalvaged = true;
        else
            deleteElement(element);
    }
}

void ActionManager::removeAction(Action* action)
{
    if (!action)
        return;
    Element* element = find(action->getOriginalTarget());
    if (!element)
        return;
    auto it = std::find(element->actions.begin(), element->actions.end(), action);
    if (it != element->actions.end())
        removeActionAtIndex(it - element->actions.begin(), element);
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    Element* element = find(target);
    if (!element)
        return;
    for (size_t i = 0; i < element->actions.size(); ++i) {
        Action* action = element->actions[i];
        if (action->getTag() == tag && action->getOriginalTarget() == target) {
            // Only the first match goes. Returning at once also matters because the element may no
            // longer exist.
            removeActionAtIndex(static_cast<ssize_t>(i), element);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target)
{
    Element* element = find(target);
    if (!element)
        return;
    for (ssize_t i = 0; element && !element->dead && i < static_cast<ssize_t>(element->actions.size());) {
        Action* action = element->actions[static_cast<size_t>(i)];
        if (action->getTag() == tag && action->getOriginalTarget() == target) {
            // Must be read before the removal: taking out the last action can destroy the element,
            // and then even the loop condition could not be evaluated. After other removals i
            // stays put, since the next action has moved into its slot.
            const bool last = element->actions.size() == 1;
            removeActionAtIndex(i, element);
            if (last)
                return;
        } else {
            ++i;
        }
    }
}

void ActionManager::removeActionsByFlags(unsigned int flags, Node* target)
{
    if (flags == 0)
        return;
    Element* element = find(target);
    if (!element)
        return;
    for (ssize_t i = 0; i < static_cast<ssize_t>(element->actions.size());) {
        Action* action = element->actions[static_cast<size_t>(i)];
        // One shared bit is enough: flags 6 matches an action with flags 2, because 6 & 2 is 2.
        if ((action->getFlags() & flags) != 0 && action->getOriginalTarget() == target) {
            const bool last = element->actions.size() == 1;
            removeActionAtIndex(i, element);
            if (last)
                return;
        } else {
            ++i;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    const Element* element = find(target);
    if (!element)
        return nullptr;
    // Returns the earliest added match as a borrowed pointer; no reference is taken for the
    // caller.
    for (Action* action : element->actions)
        if (action->getTag() == tag)
            return action;
    return nullptr;
}

ssize_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    const Element* element = find(target);
    return element ? static_cast<ssize_t>(element->actions.size()) : 0;
}

ssize_t ActionManager::getNumberOfRunningActions() const
{
    // Actions of paused targets are counted too.
    ssize_t count = 0;
    for (auto& e : _targets)
        if (!e->dead)
            count += static_cast<ssize_t>(e->actions.size());
    return count;
}

size_t ActionManager::getNumberOfRunningActionsInTargetByTag(const Node* target, int tag)
{
    const Element* element = find(target);
    if (!element)
        return 0;
    return static_cast<size_t>(std::count_if(element->actions.begin(), element->actions.end(),
                                             [tag](Action* a) { return a->getTag() == tag; }));
}

void ActionManager::pauseTarget(Node* target)
{
    // Does nothing for a node without actions, so pausing before the first addAction has no
    // effect. A target paused during its own turn still finishes that pass, since update tests the
    // flag once per target.
    if (Element* element = find(target))
        element->paused = true;
}

void ActionManager::resumeTarget(Node* target)
{
    if (Element* element = find(target))
        element->paused = false;
}

Vector<Node*> ActionManager::pauseAllRunningActions()
{
    Vector<Node*> paused;
    for (auto& e : _targets)
        if (!e->dead && !e->paused) {
            // Only targets that were running are returned, so handing the result to resumeTargets
            // leaves those paused earlier as they were.
            e->paused = true;
            paused.pushBack(e->target);
        }
    return paused;
}

void ActionManager::resumeTargets(const Vector<Node*>& targetsToResume)
{
    for (Node* node : targetsToResume)
        resumeTarget(node);
}

void ActionManager::update(float dt)
{
    // While set, deleteElement does not compact, which keeps the loop index and the element
    // pointers valid.
    _inUpdate = true;
    // Targets that gain their first action during this pass are stepped in this pass too.
    for (size_t i = 0; i < _targets.size(); ++i) {
        Element* element = _targets[i].get();
        if (element->dead)
            continue;
        // From here until it is cleared, removals that empty this entry set _currentTargetSalvaged
        // instead of deleting it. If a step empties the list and then adds an action, the entry
        // survives.
        _currentTarget = element;
        _currentTargetSalvaged = false;
        if (!element->paused) {
            for (element->actionIndex = 0; element->actionIndex < static_cast<ssize_t>(element->actions.size());
                 ++element->actionIndex) {
                element->currentAction = element->actions[static_cast<size_t>(element->actionIndex)];
                element->currentActionSalvaged = false;
                element->currentAction->step(dt);
                if (element->currentActionSalvaged) {
                    // Removed during its own step; we held the last reference.
                    element->currentAction->release();
                } else if (element->currentAction->isDone()) {
                    element->currentAction->stop();
                    Action* action = element->currentAction;
                    // Cleared first so that removeActionAtIndex does not take this for an action
                    // in mid-step and retain it once more.
                    element->currentAction = nullptr;
                    removeAction(action);
                }
                element->currentAction = nullptr;
                if (element->dead)
                    break;
            }
        }
        _currentTarget = nullptr;
        if (element->dead)
            continue;
        // A target nobody else holds keeps running until its actions end, as in cocos2d-x.
        if (_currentTargetSalvaged && element->actions.empty())
            deleteElement(element);
    }
    _inUpdate = false;
    compact();
}

} // namespace cocos2d
