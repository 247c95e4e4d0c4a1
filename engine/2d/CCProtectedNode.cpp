/*
 * Keeps a second, separately ordered list of children next to the ordinary one and forwards
 * lifecycle, colour, opacity, camera and z-order changes to it. Adding or reordering only marks
 * the list dirty; the sort happens at the next visit, which interleaves both lists around the
 * node's own draw. The removeChild() and reorderChild() overrides look in the protected list
 * first, so a child that talks to its parent through the ordinary interface still reaches the
 * right list.
 */
#include "2d/CCProtectedNode.h"

#include <algorithm>

#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"

namespace cocos2d {

ProtectedNode* ProtectedNode::create()
{
    auto* ret = new (std::nothrow) ProtectedNode();
    return cocos2d::detail::finishCreate(ret, ret && ret->init());
}

ProtectedNode::~ProtectedNode()
{
    // A child retained elsewhere can outlive this node, so its parent pointer is cleared before
    // the list drops its references.
    for (Node* child : _protectedChildren)
        child->setParent(nullptr);
}

void ProtectedNode::addProtectedChild(Node* child)
{
    if (child)
        addProtectedChild(child, child->getLocalZOrder(), child->getTag());
}

void ProtectedNode::addProtectedChild(Node* child, int localZOrder)
{
    if (child)
        addProtectedChild(child, localZOrder, child->getTag());
}

void ProtectedNode::addProtectedChild(Node* child, int localZOrder, int tag)
{
    if (!child || child == this)
        return;
    // A child with any parent is refused, including one already in this list, so it can't be
    // listed twice.
    if (child->getParent()) {
        log("ProtectedNode::addProtectedChild: child already has a parent; it is not added again");
        return;
    }
    _transformUpdated = true;
    _reorderProtectedChildDirty = true;
    _protectedChildren.pushBack(child);
    child->setLocalZOrder(localZOrder); // no parent yet: only sets the value
    child->setTag(tag);
    child->setParent(this);
    // A fresh arrival number places this child after earlier ones with the same z order.
    child->updateOrderOfArrival();
    _eventDispatcher->setDirtyForNode(this);
    // A child added to a running node has missed the enter callbacks, so they are delivered now.
    // The second one waits if the node's own transition is still in progress;
    // onEnterTransitionDidFinish() will pass it on later.
    if (_running) {
        child->onEnter();
        if (_isTransitionFinished)
            child->onEnterTransitionDidFinish();
    }
    // Pushes the node's current colour and opacity down, so the new child doesn't keep its old
    // displayed values until the next change.
    if (_cascadeColorEnabled)
        updateCascadeColor();
    if (_cascadeOpacityEnabled)
        updateCascadeOpacity();
}

// Returns the first match in list order, or null. If tags repeat, a later sort can change which
// child that is.
Node* ProtectedNode::getProtectedChildByTag(int tag)
{
    for (Node* child : _protectedChildren)
        if (child->getTag() == tag)
            return child;
    return nullptr;
}

void ProtectedNode::removeProtectedChild(Node* child, bool cleanup)
{
    if (!child || _protectedChildren.getIndex(child) == -1)
        return;
    // The extra reference keeps the child valid while its callbacks run and after eraseObject()
    // drops the list's own reference.
    child->retain();
    // Exit callbacks run while the child still has its parent, and only on a running node,
    // matching the enter callbacks. Cleanup follows them, and detaching comes last.
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup)
        child->cleanup();
    child->setParent(nullptr);
    _protectedChildren.eraseObject(child);
    _eventDispatcher->setDirtyForNode(this);
    child->release();
}

void ProtectedNode::removeProtectedChildByTag(int tag, bool cleanup)
{
    if (Node* child = getProtectedChildByTag(tag))
        removeProtectedChild(child, cleanup);
}

void ProtectedNode::removeAllProtectedChildren() { removeAllProtectedChildrenWithCleanup(true); }

void ProtectedNode::removeAllProtectedChildrenWithCleanup(bool cleanup)
{
    // Removal changes the list, so the loop walks a copy, which also retains the children. If a
    // callback removes a sibling early, removeProtectedChild() finds it unlisted and skips it.
    const Vector<Node*> snapshot(_protectedChildren);
    for (Node* child : snapshot)
        removeProtectedChild(child, cleanup);
}

void ProtectedNode::reorderProtectedChild(Node* child, int localZOrder)
{
    if (!child || _protectedChildren.getIndex(child) == -1)
        return;
    _reorderProtectedChildDirty = true;
    // Renewing the arrival number puts the child behind siblings that share its new z order.
    child->updateOrderOfArrival();
    child->setLocalZOrder(localZOrder); // comes back through reorderChild below
    _eventDispatcher->setDirtyForNode(this);
}

void ProtectedNode::sortAllProtectedChildren()
{
    if (!_reorderProtectedChildDirty)
        return;
    // Orders by z, then by arrival. Children with (z, arrival) of (0, 7), (-1, 9) and (0, 5) end
    // up as (-1, 9), (0, 5), (0, 7).
    std::stable_sort(_protectedChildren.begin(), _protectedChildren.end(), [](const Node* a, const Node* b) {
        return a->getLocalZOrder() < b->getLocalZOrder() ||
            (a->getLocalZOrder() == b->getLocalZOrder() && a->getOrderOfArrival() < b->getOrderOfArrival());
    });
    _reorderProtectedChildDirty = false;
}

// Protected children are handled here because the base class searches only the ordinary list.
void ProtectedNode::removeChild(Node* child, bool cleanup)
{
    if (child && _protectedChildren.getIndex(child) != -1) {
        removeProtectedChild(child, cleanup);
        return;
    }
    Node::removeChild(child, cleanup);
}

// For a protected child the localZOrder argument is not stored, only the order is marked stale.
// Use reorderProtectedChild() to change the value itself.
void ProtectedNode::reorderChild(Node* child, int localZOrder)
{
    if (child && _protectedChildren.getIndex(child) != -1) {
        // Reached from the child's setLocalZOrder, whose value is already set.
        _reorderProtectedChildDirty = true;
        child->updateOrderOfArrival();
        _eventDispatcher->setDirtyForNode(this);
        return;
    }
    Node::reorderChild(child, localZOrder);
}

void ProtectedNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible)
        return;
    // Must come before the push, since it brings _modelViewTransform up to date. An invisible node
    // has already returned, leaving its children unvisited and the matrix stack untouched.
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    _director->pushModelView(_modelViewTransform);

    visitChildrenInOrder(renderer, flags);

    _director->popModelView();
}

void ProtectedNode::visitChildrenInOrder(Renderer* renderer, uint32_t flags)
{
    // Both lists must be sorted, because the first two loops stop at the first child that isn't
    // negative and the last two resume there. With protected children at -1 and 0 and ordinary
    // ones at -2 and 3, the order is protected -1, ordinary -2, self, protected 0, ordinary 3.
    sortAllChildren();
    sortAllProtectedChildren();
    ssize_t i = 0, j = 0;
    // Protected children below zero, then children below zero, self, then the rest the same way.
    for (; j < _protectedChildren.size(); ++j) {
        Node* node = _protectedChildren.at(j);
        if (node->getLocalZOrder() >= 0)
            break;
        node->visit(renderer, _modelViewTransform, flags);
    }
    for (; i < _children.size(); ++i) {
        Node* node = _children.at(i);
        if (node->getLocalZOrder() >= 0)
            break;
        node->visit(renderer, _modelViewTransform, flags);
    }
    draw(renderer, _modelViewTransform, flags);
    for (; j < _protectedChildren.size(); ++j)
        _protectedChildren.at(j)->visit(renderer, _modelViewTransform, flags);
    for (; i < _children.size(); ++i)
        _children.at(i)->visit(renderer, _modelViewTransform, flags);
}

// Here and in the lifecycle methods below, the loop uses an index checked against the current
// size, so a callback that changes the list can't leave a stale iterator.
void ProtectedNode::cleanup()
{
    Node::cleanup();
    for (ssize_t i = 0; i < _protectedChildren.size(); ++i)
        _protectedChildren.at(i)->cleanup();
}

void ProtectedNode::onEnter()
{
    Node::onEnter();
    for (ssize_t i = 0; i < _protectedChildren.size(); ++i)
        _protectedChildren.at(i)->onEnter();
}

void ProtectedNode::onEnterTransitionDidFinish()
{
    Node::onEnterTransitionDidFinish();
    for (ssize_t i = 0; i < _protectedChildren.size(); ++i)
        _protectedChildren.at(i)->onEnterTransitionDidFinish();
}

// Unlike the other lifecycle methods, protected children are notified before the node itself.
void ProtectedNode::onExitTransitionDidStart()
{
    for (ssize_t i = 0; i < _protectedChildren.size(); ++i)
        _protectedChildren.at(i)->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ProtectedNode::onExit()
{
    Node::onExit();
    for (ssize_t i = 0; i < _protectedChildren.size(); ++i)
        _protectedChildren.at(i)->onExit();
}

void ProtectedNode::updateDisplayedOpacity(GLubyte parentOpacity)
{
    // The base call comes first because it computes _displayedOpacity, which is then handed down.
    // The colour version below depends on the same order.
    Node::updateDisplayedOpacity(parentOpacity);
    if (_cascadeOpacityEnabled)
        for (Node* child : _protectedChildren)
            child->updateDisplayedOpacity(_displayedOpacity);
}

void ProtectedNode::updateDisplayedColor(const Color3B& parentColor)
{
    Node::updateDisplayedColor(parentColor);
    if (_cascadeColorEnabled)
        for (Node* child : _protectedChildren)
            child->updateDisplayedColor(_displayedColor);
}

void ProtectedNode::disableCascadeColor()
{
    Node::disableCascadeColor();
    // White is neutral when colours are multiplied, so each child returns to its own colour.
    // Opacity 255 plays the same part in disableCascadeOpacity().
    for (Node* child : _protectedChildren)
        child->updateDisplayedColor(Color3B::WHITE);
}

void ProtectedNode::disableCascadeOpacity()
{
    Node::disableCascadeOpacity();
    for (Node* child : _protectedChildren)
        child->updateDisplayedOpacity(255);
}

void ProtectedNode::setCameraMask(unsigned short mask, bool applyChildren)
{
    Node::setCameraMask(mask, applyChildren);
    if (applyChildren)
        for (Node* child : _protectedChildren)
            child->setCameraMask(mask, applyChildren);
}

void ProtectedNode::setGlobalZOrder(float globalZOrder)
{
    Node::setGlobalZOrder(globalZOrder);
    // Applied unconditionally, so a global z order set individually on a protected child is
    // overwritten.
    for (Node* child : _protectedChildren)
        child->setGlobalZOrder(globalZOrder);
}

} // namespace cocos2d
