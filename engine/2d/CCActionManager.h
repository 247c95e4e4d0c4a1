/*
 * Declares the manager that steps actions grouped by target node. Each Element gathers one node's
 * actions with the cursor used while stepping them; _targets owns the Elements, and _index finds
 * one by node. The director schedules this object for updates at system priority, which is what
 * drives the stepping.
 */
#pragma once
#include <memory>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

#include "2d/CCAction.h"
#include "base/CCVector.h"

namespace cocos2d {

// Steps every running action once per frame. A target stays retained while it has actions;
// an action stopped or removed during its own step is kept alive until the step returns.
class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    virtual void addAction(Action* action, Node* target, bool paused);
    virtual void removeAllActions();
    virtual void removeAllActionsFromTarget(Node* target);
    virtual void removeAction(Action* action);
    virtual void removeActionByTag(int tag, Node* target);
    virtual void removeAllActionsByTag(int tag, Node* target);
    virtual void removeActionsByFlags(unsigned int flags, Node* target);
    virtual Action* getActionByTag(int tag, const Node* target) const;
    virtual ssize_t getNumberOfRunningActionsInTarget(const Node* target) const;
    virtual ssize_t getNumberOfRunningActions() const;
    virtual size_t getNumberOfRunningActionsInTargetByTag(const Node* target, int tag);
    virtual void pauseTarget(Node* target);
    virtual void resumeTarget(Node* target);
    // The returned list can be handed to resumeTargets later to wake the same nodes; the Vector
    // retains them meanwhile.
    virtual Vector<Node*> pauseAllRunningActions();
    virtual void resumeTargets(const Vector<Node*>& targetsToResume);
    virtual void update(float dt);

private:
    struct Element {
        Node* target = nullptr;
        std::vector<Action*> actions;
        ssize_t actionIndex = 0;
        Action* currentAction = nullptr;
        bool currentActionSalvaged = false;
        bool paused = false;
        bool dead = false;
    };

    Element* find(const Node* target) const;
    void removeActionAtIndex(ssize_t index, Element* element);
    void deleteElement(Element* element);
    void compact();

    std::vector<std::unique_ptr<Element>> _targets;
    // Non-owning pointers to the Elements in _targets. They survive growth of that vector, since
    // it moves the unique_ptrs and not the Elements, but an entry has to go before its Element is
    // destroyed.
    std::unordered_map<const Node*, Element*> _index;
    Element* _currentTarget = nullptr;
    bool _currentTargetSalvaged = false;
    bool _inUpdate = false;
    size_t _deadElements = 0;
};

} // namespace cocos2d
