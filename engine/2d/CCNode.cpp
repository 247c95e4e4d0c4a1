/*
 * Keeps a tree of scene nodes and carries position, drawing, life cycle and colour through it.
 * Setters just store values and raise dirty flags; the matrix is built when first asked for, and
 * visit() walks the tree each frame, joins it with the parent's and draws the children in z order
 * around their parent. Entering and leaving the running scene passes down the tree and resumes or
 * pauses the node's actions, timers and event listeners, which live in shared services. Colour and
 * opacity are kept as a node's own value and a displayed one, which is the own value scaled by the
 * parents' where they cascade.
 */
#include "2d/CCNode.h"

#include <algorithm>

#include "2d/CCAction.h"
#include "2d/CCActionManager.h"
#include "2d/CCScene.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "base/CCTouch.h"
#include "base/ccUTF8.h"
#include "renderer/CCRenderer.h"

namespace cocos2d {

// Source of the arrival numbers that order siblings with equal z.
unsigned int Node::s_globalOrderOfArrival = 0;
int Node::s_attachedNodeCount = 0;

Node::Node()
{
    // The services are retained because the destructor still calls them to drop this node's
    // actions, timers and listeners.
    _director = Director::getInstance();
    _actionManager = _director->getActionManager();
    _actionManager->retain();
    _scheduler = _director->getScheduler();
    _scheduler->retain();
    _eventDispatcher = _director->getEventDispatcher();
    _eventDispatcher->retain();
}

Node::~Node()
{
    CC_SAFE_RELEASE_NULL(_userObject);
    // A child may outlive this node if something else holds it, so its parent pointer is cleared
    // to keep it from dangling.
    for (Node* child : _children)
        child->_parent = nullptr;
    // The managers are told to forget this node before they are released.
    stopAllActions();
    unscheduleAllCallbacks();
    CC_SAFE_RELEASE_NULL(_actionManager);
    CC_SAFE_RELEASE_NULL(_scheduler);
    _eventDispatcher->removeEventListenersForTarget(this);
    CC_SAFE_RELEASE(_eventDispatcher);
    delete _additionalTransform;
}

Node* Node::create()
{
    auto* ret = new (std::nothrow) Node();
    return cocos2d::detail::finishCreate(ret, ret && ret->init());
}

bool Node::init() { return true; }

int Node::getAttachedNodeCount() { return s_attachedNodeCount; }

std::string Node::getDescription() const { return StringUtils::format("<Node | Tag = %d", _tag); }

// ---- z order

void Node::setLocalZOrder(int z)
{
    if (_localZOrder == z)
        return;
    _setLocalZOrder(z);
    // The parent also gives the node a new arrival number, so it lands in front of siblings that
    // already have this z.
    if (_parent)
        _parent->reorderChild(this, z);
    _eventDispatcher->setDirtyForNode(this);
}

void Node::updateOrderOfArrival() { _orderOfArrival = ++s_globalOrderOfArrival; }

void Node::setGlobalZOrder(float globalZOrder)
{
    if (_globalZOrder != globalZOrder) {
        _globalZOrder = globalZOrder;
        _eventDispatcher->setDirtyForNode(this);
    }
}

// ---- geometry

#define CC_NODE_TRANSFORM_CHANGED() (_transformUpdated = _transformDirty = _inverseDirty = true)

// The macro raises three flags that are cleared at different times. _transformDirty means the
// local matrix is stale and goes when the matrix is rebuilt; _inverseDirty does the same for the
// inverse; _transformUpdated stays until the next visit. A matrix rebuilt by a query between
// frames thus still reaches the screen. Setting an unchanged value returns early, so that a still
// node can skip the work in visit().
void Node::setScaleX(float scaleX)
{
    if (_scaleX == scaleX)
        return;
    _scaleX = scaleX;
    CC_NODE_TRANSFORM_CHANGED();
}

void Node::setScaleY(float scaleY)
{
    if (_scaleY == scaleY)
        return;
    _scaleY = scaleY;
    CC_NODE_TRANSFORM_CHANGED();
}

void Node::setScaleZ(float scaleZ)
{
    if (_scaleZ == scaleZ)
        return;
    _scaleZ = scaleZ;
    CC_NODE_TRANSFORM_CHANGED();
}

void Node::setScale(float scale)
{
    if (_scaleX == scale && _scaleY == scale && _scaleZ == scale)
        return;
    _scaleX = _scaleY = _scaleZ = scale;
    CC_NODE_TRANSFORM_CHANGED();
}

// Meaningful only while x and y are scaled alike, which the assert checks; z is not compared.
float Node::getScale() const
{
    CCASSERT(_scaleX == _scaleY, "scaleX != scaleY; use getScaleX/getScaleY");
    return _scaleX;
}

void Node::setScale(float scaleX, float scaleY)
{
    if (_scaleX == scaleX && _scaleY == scaleY)
        return;
    _scaleX = scaleX;
    _scaleY = scaleY;
    CC_NODE_TRANSFORM_CHANGED();
}

void Node::setPosition(const Vec2& position) { setPosition(position.x, position.y); }

void Node::setPosition(float x, float y)
{
    if (_position.x == x && _position.y == y)
        return;
    _position.x = x;
    _position.y = y;
    CC_NODE_TRANSFORM_CHANGED();
    // A position given in points ends the normalized mode, or the next visit could overwrite it.
    _usingNormalizedPosition = false;
}

void Node::getPosition(float* x, float* y) const
{
    *x = _position.x;
    *y = _position.y;
}

void Node::setPositionX(float x) { setPosition(x, _position.y); }
void Node::setPositionY(float y) { setPosition(_position.x, y); }

// Stores a position as a fraction of the parent's size. It is turned into points in
// processParentFlags(), so getPosition() gives the old value until the next visit.
void Node::setNormalizedPosition(const Vec2& position)
{
    if (_normalizedPosition == position)
        return;
    _normalizedPosition = position;
    _usingNormalizedPosition = true;
    _normalizedPositionDirty = true;
    CC_NODE_TRANSFORM_CHANGED();
}

void Node::setPosition3D(const Vec3& position)
{
    setPositionZ(position.z);
    setPosition(position.x, position.y);
}

void Node::setPositionZ(float positionZ)
{
    if (_positionZ == positionZ)
        return;
    _positionZ = positionZ;
    CC_NODE_TRANSFORM_CHANGED();
}

void Node::setSkewX(float skewX)
{
    if (_skewX == skewX)
        return;
    _skewX = skewX;
    CC_NODE_TRANSFORM_CHANGED();
}

void Node::setSkewY(float skewY)
{
    if (_skewY == skewY)
        return;
    _skewY = skewY;
    CC_NODE_TRANSFORM_CHANGED();
}

void Node::setAnchorPoint(const Vec2& point)
{
    if (point == _anchorPoint)
        return;
    _anchorPoint = point;
    // The anchor in points is cached for the matrix: a 100x40 node with anchor (0.5, 0.5) gets
    // (50, 20). It depends on the size too, so setContentSize() updates it as well.
    _anchorPointInPoints.set(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    CC_NODE_TRANSFORM_CHANGED();
}

void Node::setContentSize(const Size& size)
{
    if (size == _contentSize)
        return;
    _contentSize = size;
    _anchorPointInPoints.set(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    CC_NODE_TRANSFORM_CHANGED();
    // Makes the next visit pass the size change down, so that children with normalized positions
    // are placed again.
    _contentSizeDirty = true;
}

// Both axes turn by the same angle, which is plain rotation; different angles give a skew.
void Node::setRotation(float rotation)
{
    if (_rotationZ_X == rotation && _rotationZ_Y == rotation)
        return;
    _rotationZ_X = _rotationZ_Y = rotation;
    CC_NODE_TRANSFORM_CHANGED();
}

float Node::getRotation() const
{
    CCASSERT(_rotationZ_X == _rotationZ_Y, "rotationSkewX != rotationSkewY");
    return _rotationZ_X;
}

void Node::setRotationSkewX(float rotationX)
{
    if (_rotationZ_X == rotationX)
        return;
    _rotationZ_X = rotationX;
    CC_NODE_TRANSFORM_CHANGED();
}

void Node::setRotationSkewY(float rotationY)
{
    if (_rotationZ_Y == rotationY)
        return;
    _rotationZ_Y = rotationY;
    CC_NODE_TRANSFORM_CHANGED();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore)
{
    if (ignore == _ignoreAnchorPointForPosition)
        return;
    _ignoreAnchorPointForPosition = ignore;
    CC_NODE_TRANSFORM_CHANGED();
}

void Node::setVisible(bool visible)
{
    if (visible == _visible)
        return;
    _visible = visible;
    // A hidden node is not visited and misses its parents' moves, so its model-view may be stale
    // when it is shown again. Hiding needs no update.
    if (_visible)
        CC_NODE_TRANSFORM_CHANGED();
}

// ---- children

void Node::addChild(Node* child, int localZOrder, int tag) { addChildHelper(child, localZOrder, tag, "", true); }

// Adds by name and leaves the child's tag alone: the tag passed here is not used, since setTag is
// false.
void Node::addChild(Node* child, int localZOrder, const std::string& name)
{
    addChildHelper(child, localZOrder, INVALID_TAG, name, false);
}

void Node::addChild(Node* child, int localZOrder)
{
    if (child)
        addChild(child, localZOrder, child->_name);
}

// Keeps the z order and name the child already has.
void Node::addChild(Node* child)
{
    if (child)
        addChild(child, child->_localZOrder, child->_name);
}

// Takes a child into the tree. It is stored, tagged or named, and given its parent before
// onEnter() runs, so that its callbacks find a complete node. If this node is not running, the
// child enters later, together with it. A null child is ignored.
void Node::addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag)
{
    if (!child)
        return;
    if (child->_parent) {
        // Adding a node twice would leave two parents pointing at it.
        log("Node::addChild: child already has a parent; it is not added again");
        return;
    }
    if (child == this) {
        log("Node::addChild: a node cannot be its own child");
        return;
    }
    if (_children.empty())
        childrenAlloc();
    insertChild(child, localZOrder);
    if (setTag)
        child->setTag(tag);
    else
        child->setName(name);
    child->setParent(this);
    child->updateOrderOfArrival();
    _eventDispatcher->setDirtyForNode(this);

    if (_running) {
        child->onEnter();
        // Entered after the parent's transition: finish at once.
        if (_isTransitionFinished)
            child->onEnterTransitionDidFinish();
    }
    // The displayed values depend on the parent, so the child gets them now that it has one.
    if (_cascadeColorEnabled)
        updateCascadeColor();
    if (_cascadeOpacityEnabled)
        updateCascadeOpacity();
}

// Appends the child and leaves the sorting to the next visit. Marking this node's transform as
// updated makes that visit recompute the model-views below it.
void Node::insertChild(Node* child, int z)
{
    _transformUpdated = true;
    _reorderChildDirty = true;
    _children.pushBack(child);
    child->_setLocalZOrder(z);
}

Node* Node::getChildByTag(int tag) const
{
    for (Node* child : _children)
        if (child && child->_tag == tag)
            return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const
{
    for (Node* child : _children)
        if (child->_name == name)
            return child;
    return nullptr;
}

// A plain name is compared with the direct children; "//enemy" looks for "enemy" at every depth
// below this node. The callback returns true to stop the search. Names are compared exactly,
// without patterns.
void Node::enumerateChildren(const std::string& name, std::function<bool(Node*)> callback) const
{
    if (name.empty() || !callback)
        return;
    if (name.size() > 2 && name.compare(0, 2, "//") == 0) {
        doEnumerateRecursive(this, name.substr(2), callback);
        return;
    }
    doEnumerate(name, callback);
}

bool Node::doEnumerate(std::string name, std::function<bool(Node*)> callback) const
{
    // The copied list holds references to the children, so the callback may remove nodes while the
    // loop runs.
    const Vector<Node*> snapshot(_children);
    for (Node* child : snapshot)
        if (child->_name == name && callback(child))
            return true;
    return false;
}

// Depth first, a node before its own children. A true from the callback passes up through the
// calls and ends the whole search.
bool Node::doEnumerateRecursive(const Node* node, const std::string& name, std::function<bool(Node*)> callback) const
{
    const Vector<Node*> snapshot(node->_children);
    for (Node* child : snapshot) {
        if (child->_name == name && callback(child))
            return true;
        if (doEnumerateRecursive(child, name, callback))
            return true;
    }
    return false;
}

// The parent is not retained, as a reference both ways would keep both nodes alive.
void Node::setParent(Node* parent)
{
    if (parent == _parent)
        return;
    _parent = parent;
    CC_NODE_TRANSFORM_CHANGED();
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup)
{
    if (_parent)
        _parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup)
{
    if (!child || _children.empty())
        return;
    // A node that is not a child here gives -1 and is left alone.
    const ssize_t index = _children.getIndex(child);
    if (index != -1)
        detachChild(child, index, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup)
{
    if (Node* child = getChildByTag(tag))
        removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup)
{
    if (name.empty())
        return;
    if (Node* child = getChildByName(name))
        removeChild(child, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    // Exit callbacks may touch the child list; work on a retained snapshot.
    const Vector<Node*> snapshot(_children);
    for (Node* child : snapshot) {
        // An exit callback of an earlier child may already have taken this one away.
        if (child->_parent != this)
            continue;
        if (_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup)
            child->cleanup();
        // Cleared after the exit calls, so that they can still reach the parent and the scene.
        child->setParent(nullptr);
        _children.eraseObject(child);
    }
    _eventDispatcher->setDirtyForNode(this);
}

// Takes a child out of the tree. With doCleanup its actions and timers are dropped for good;
// without it they are merely paused by onExit() and go on when the child is added again.
void Node::detachChild(Node* child, ssize_t, bool doCleanup)
{
    // The child list may hold the last reference, and the child is still used after it is erased.
    child->retain();
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (doCleanup)
        child->cleanup();
    // Checked again because an exit callback may have removed the child already. The child is
    // erased by value, since its index may have changed too.
    if (child->_parent == this) {
        child->setParent(nullptr);
        _children.eraseObject(child);
    }
    _eventDispatcher->setDirtyForNode(this);
    child->release();
}

// Gives the child a new z and makes it the latest arrival at that z. The list itself is sorted at
// the next visit, so many changes in one frame cost one sort.
void Node::reorderChild(Node* child, int zOrder)
{
    if (!child)
        return;
    _reorderChildDirty = true;
    child->updateOrderOfArrival();
    child->_setLocalZOrder(zOrder);
    _eventDispatcher->setDirtyForNode(this);
}

void Node::sortAllChildren()
{
    if (!_reorderChildDirty)
        return;
    // std::sort does not keep equal elements in order, so the arrival number breaks ties: with z 1
    // for both, arrival 3 comes before arrival 5.
    std::sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
        return a->_localZOrder < b->_localZOrder ||
            (a->_localZOrder == b->_localZOrder && a->_orderOfArrival < b->_orderOfArrival);
    });
    _reorderChildDirty = false;
}

void Node::setUserObject(Ref* userObject)
{
    // Retaining first keeps the object alive when the same one is set again.
    CC_SAFE_RETAIN(userObject);
    CC_SAFE_RELEASE(_userObject);
    _userObject = userObject;
}

// ---- lifecycle

void Node::onEnter()
{
    // Counted once per stay in the scene, even if onEnter() is called twice.
    if (!_running)
        ++s_attachedNodeCount;
    if (_onEnterCallback)
        _onEnterCallback();
    _isTransitionFinished = false;
    // The size is read anew in each round. This node is not marked as running yet, so addChild()
    // does not enter a child added from these callbacks; it is appended and this loop reaches it.
    for (ssize_t i = 0; i < _children.size(); ++i)
        _children.at(i)->onEnter();
    resume();
    _running = true;
}

void Node::onEnterTransitionDidFinish()
{
    if (_onEnterTransitionDidFinishCallback)
        _onEnterTransitionDidFinishCallback();
    // From here on, addChildHelper() finishes the transition for children that come later.
    _isTransitionFinished = true;
    for (ssize_t i = 0; i < _children.size(); ++i)
        _children.at(i)->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart()
{
    if (_onExitTransitionDidStartCallback)
        _onExitTransitionDidStartCallback();
    for (ssize_t i = 0; i < _children.size(); ++i)
        _children.at(i)->onExitTransitionDidStart();
}

void Node::onExit()
{
    // Matches the count in onEnter(); a node that was not running was not counted.
    if (_running)
        --s_attachedNodeCount;
    if (_onExitCallback)
        _onExitCallback();
    pause();
    // Cleared before the children leave, so that a child added by their callbacks is not entered
    // into a stopped node.
    _running = false;
    for (ssize_t i = 0; i < _children.size(); ++i)
        _children.at(i)->onExit();
}

// Drops the actions and timers of the whole subtree, which exiting alone would keep in a paused
// state.
void Node::cleanup()
{
    stopAllActions();
    unscheduleAllCallbacks();
    for (ssize_t i = 0; i < _children.size(); ++i)
        _children.at(i)->cleanup();
}

// ---- drawing

void Node::draw(Renderer*, const Mat4&, uint32_t) { }

void Node::draw()
{
    draw(_director->getRenderer(), _director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW),
         FLAGS_TRANSFORM_DIRTY);
}

// Starts a visit from the director's current matrix. The dirty flag makes the visible nodes below
// recompute their model-views, since nothing is known about what this matrix was before.
void Node::visit()
{
    const Mat4 parentTransform = _director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    visit(_director->getRenderer(), parentTransform, FLAGS_TRANSFORM_DIRTY);
}

// Brings the model-view up to date and returns the flags for the children: the parent's flags plus
// this node's own changes. A moved parent in this way dirties its whole visible subtree.
uint32_t Node::processParentFlags(const Mat4& parentTransform, uint32_t parentFlags)
{
    if (_usingNormalizedPosition && _parent) {
        if ((parentFlags & FLAGS_CONTENT_SIZE_DIRTY) || _normalizedPositionDirty) {
            // A normalized (0.5, 0.5) under a 480x320 parent becomes (240, 160). Done before the
            // flags are read, because it raises _transformUpdated.
            const Size& s = _parent->getContentSize();
            _position.x = _normalizedPosition.x * s.width;
            _position.y = _normalizedPosition.y * s.height;
            CC_NODE_TRANSFORM_CHANGED();
            _normalizedPositionDirty = false;
        }
    }
    uint32_t flags = parentFlags;
    flags |= (_transformUpdated ? FLAGS_TRANSFORM_DIRTY : 0);
    flags |= (_contentSizeDirty ? FLAGS_CONTENT_SIZE_DIRTY : 0);
    if (flags & FLAGS_DIRTY_MASK) {
        const Mat4& local = getNodeToParentTransform();
        // The shorter product needs the layout that getNodeToParentTransform() writes. A matrix
        // set from outside or with an additional transform may fill other entries and takes the
        // full product.
        if (_transformPlanar)
            Mat4::multiplyPlanar(parentTransform, local, &_modelViewTransform);
        else
            Mat4::multiply(parentTransform, local, &_modelViewTransform);
    }
    // Safe to clear now, as the change lives on in the returned flags.
    _transformUpdated = false;
    _contentSizeDirty = false;
    return flags;
}

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!_visible)
        return;
    // A node that did not move under a parent that did not move has nothing to process.
    const uint32_t flags = (_usingNormalizedPosition || _transformUpdated || _contentSizeDirty ||
                            (parentFlags & FLAGS_DIRTY_MASK))
        ? processParentFlags(parentTransform, parentFlags)
        : parentFlags;

    // A node without children gets its model-view as draw's transform only, so that its visit ends
    // in the draw: pushing it on the director's stack cost more than the rest of its visit.
    if (_children.empty())
        return draw(renderer, _modelViewTransform, flags);
    // Code that reads the current model-view from the director while the children are drawn finds
    // this node's matrix there. The pop must match it.
    _director->pushModelView(_modelViewTransform);
    visitChildrenAndDraw(renderer, flags);
    _director->popModelView();
}

// Draws back to front: children with negative z, then this node, then the rest. With z -1, 0 and 2
// the order is -1, the node, 0, 2. Stopping at the first z of 0 or more depends on the sort above
// the loop.
void Node::visitChildrenAndDraw(Renderer* renderer, uint32_t flags)
{
    sortAllChildren();
    ssize_t i = 0;
    const ssize_t count = _children.size();
    for (; i < count; ++i) {
        Node* node = _children.at(i);
        if (node->_localZOrder >= 0)
            break;
        node->visit(renderer, _modelViewTransform, flags);
    }
    draw(renderer, _modelViewTransform, flags);
    for (; i < _children.size(); ++i)
        _children.at(i)->visit(renderer, _modelViewTransform, flags);
}

// Climbs to the root and gives null if that is not a Scene. The search starts at the parent, so a
// node without one gets null even if it is a Scene itself.
Scene* Node::getScene() const
{
    if (!_parent)
        return nullptr;
    Node* root = _parent;
    while (root->_parent)
        root = root->_parent;
    return dynamic_cast<Scene*>(root);
}

// The upright rectangle around the node in its parent's space: a 100x40 node turned by 90 degrees
// gives a box 40 wide and 100 high. Children are not counted.
Rect Node::getBoundingBox() const
{
    const Rect rect(0, 0, _contentSize.width, _contentSize.height);
    return RectApplyAffineTransform(rect, getNodeToParentAffineTransform());
}

// ---- services

void Node::setEventDispatcher(EventDispatcher* dispatcher)
{
    if (dispatcher == _eventDispatcher)
        return;
    // Listeners do not move to the new dispatcher; they are removed from the old one while it is
    // still held.
    _eventDispatcher->removeEventListenersForTarget(this);
    CC_SAFE_RETAIN(dispatcher);
    CC_SAFE_RELEASE(_eventDispatcher);
    _eventDispatcher = dispatcher;
}

void Node::setActionManager(ActionManager* actionManager)
{
    if (actionManager == _actionManager)
        return;
    // Actions belong to the old manager, so they stop here instead of moving over.
    stopAllActions();
    CC_SAFE_RETAIN(actionManager);
    CC_SAFE_RELEASE(_actionManager);
    _actionManager = actionManager;
}

void Node::setScheduler(Scheduler* scheduler)
{
    if (scheduler == _scheduler)
        return;
    // Timers are likewise dropped from the old scheduler, so callers must schedule them again.
    unscheduleAllCallbacks();
    CC_SAFE_RETAIN(scheduler);
    CC_SAFE_RELEASE(_scheduler);
    _scheduler = scheduler;
}

// ---- actions

Action* Node::runAction(Action* action)
{
    if (!action)
        return nullptr;
    // On a node that is not running the action is added paused, and starts when onEnter() resumes
    // the node.
    _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() { _actionManager->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { _actionManager->removeAction(action); }

void Node::stopActionByTag(int tag)
{
    // INVALID_TAG stands for no tag, so it must not match actions that were left untagged.
    if (tag == Action::INVALID_TAG)
        return;
    _actionManager->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag)
{
    if (tag == Action::INVALID_TAG)
        return;
    _actionManager->removeAllActionsByTag(tag, this);
}

void Node::stopActionsByFlags(unsigned int flags)
{
    if (flags > 0)
        _actionManager->removeActionsByFlags(flags, this);
}

Action* Node::getActionByTag(int tag)
{
    if (tag == Action::INVALID_TAG)
        return nullptr;
    return _actionManager->getActionByTag(tag, this);
}

ssize_t Node::getNumberOfRunningActions() const { return _actionManager->getNumberOfRunningActionsInTarget(this); }

ssize_t Node::getNumberOfRunningActionsByTag(int tag) const
{
    return static_cast<ssize_t>(_actionManager->getNumberOfRunningActionsInTargetByTag(this, tag));
}

// ---- scheduling

bool Node::isScheduled(SEL_SCHEDULE selector) const { return _scheduler->isScheduled(selector, this); }
bool Node::isScheduled(const std::string& key) const { return _scheduler->isScheduled(key, this); }
void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }
// As with actions, a node outside the running scene is scheduled paused until it enters.
void Node::scheduleUpdateWithPriority(int priority) { _scheduler->scheduleUpdate(this, priority, !_running); }
void Node::unscheduleUpdate() { _scheduler->unscheduleUpdate(this); }

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay)
{
    if (!selector)
        return;
    _scheduler->schedule(selector, this, interval, repeat, delay, !_running);
}

void Node::schedule(SEL_SCHEDULE selector, float interval) { schedule(selector, interval, CC_REPEAT_FOREVER, 0.0f); }
// A repeat of 0 means one run after the delay; CC_REPEAT_FOREVER, used by the shorter overloads,
// runs until unscheduled.
void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) { schedule(selector, 0.0f, 0, delay); }
void Node::schedule(SEL_SCHEDULE selector) { schedule(selector, 0.0f, CC_REPEAT_FOREVER, 0.0f); }

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key)
{
    _scheduler->schedule(callback, this, 0, 0, delay, !_running, key);
}

// The key names the callback for this node, since a std::function cannot be compared; unschedule()
// and isScheduled() find it by that key.
void Node::schedule(const std::function<void(float)>& callback, const std::string& key)
{
    _scheduler->schedule(callback, this, 0, !_running, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key)
{
    _scheduler->schedule(callback, this, interval, !_running, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat, float delay,
                    const std::string& key)
{
    _scheduler->schedule(callback, this, interval, repeat, delay, !_running, key);
}

void Node::unschedule(SEL_SCHEDULE selector)
{
    if (selector)
        _scheduler->unschedule(selector, this);
}

void Node::unschedule(const std::string& key) { _scheduler->unschedule(key, this); }
void Node::unscheduleAllCallbacks() { _scheduler->unscheduleAllForTarget(this); }

// onEnter() and onExit() use this pair, so timers, actions and listeners start and stop together.
// Children are not touched here; the enter and exit calls reach them one by one.
void Node::resume()
{
    _scheduler->resumeTarget(this);
    _actionManager->resumeTarget(this);
    _eventDispatcher->resumeEventListenersForTarget(this);
}

void Node::pause()
{
    _scheduler->pauseTarget(this);
    _actionManager->pauseTarget(this);
    _eventDispatcher->pauseEventListenersForTarget(this);
}

void Node::update(float) { }

// ---- transforms

void Node::updateTransform()
{
    for (Node* child : _children)
        child->updateTransform();
}

namespace {
// One call for both where the C library has it; the same values as std::sin and std::cos.
inline void sineAndCosine(float radians, float& sine, float& cosine)
{
#if defined(__GLIBC__)
    ::sincosf(radians, &sine, &cosine);
#else
    sine = std::sin(radians);
    cosine = std::cos(radians);
#endif
}
} // namespace

// Builds the local matrix when a flag says it is stale, and otherwise returns the stored one. A
// point is moved by minus the anchor, skewed, scaled, rotated and then shifted to the position.
// The array is column by column: 0 and 1 hold the x axis, 4 and 5 the y axis, 12 to 14 the shift.
const Mat4& Node::getNodeToParentTransform() const
{
    if (!_transformDirty)
        return _transform;
    float x = _position.x;
    float y = _position.y;
    // The position then places the node's corner, while scale and rotation still turn about the
    // anchor. For a 100x40 node at (10, 10) with anchor (0.5, 0.5), x and y become 60 and 30;
    // without scale the anchor step below takes 50 and 20 off again.
    if (_ignoreAnchorPointForPosition) {
        x += _anchorPointInPoints.x;
        y += _anchorPointInPoints.y;
    }
    // Clockwise degrees; the x and y axes may rotate apart (rotation skew).
    float cx, sx;
    // Positive rotation is clockwise, while sine and cosine count the other way, hence the minus.
    // At 90 degrees the x axis becomes (0, -1) and points down.
    sineAndCosine(-CC_DEGREES_TO_RADIANS(_rotationZ_X), sx, cx);
    float cy = cx, sy = sx;
    if (_rotationZ_Y != _rotationZ_X)
        sineAndCosine(-CC_DEGREES_TO_RADIANS(_rotationZ_Y), sy, cy);
    // The 2D part is made in locals and the matrix written once: stores read straight back
    // would wait for each other.
    float m0 = cy * _scaleX, m1 = sy * _scaleX;
    float m4 = -sx * _scaleY, m5 = cx * _scaleY;
    if (_skewX != 0.0f || _skewY != 0.0f) {
        // Times the skew matrix (1, tan y; tan x, 1) on the right.
        const float tanY = std::tan(CC_DEGREES_TO_RADIANS(_skewY));
        const float tanX = std::tan(CC_DEGREES_TO_RADIANS(_skewX));
        // Kept apart from m0 and m1, because the next two lines still need their old values.
        const float n0 = m0 + m4 * tanY, n1 = m1 + m5 * tanY;
        m4 = m0 * tanX + m4;
        m5 = m1 * tanX + m5;
        m0 = n0;
        m1 = n1;
    }
    // Shifts the node so that its anchor lands on the position. With scale 2, anchor (50, 20) and
    // position (200, 100), the corner goes to (100, 60), and the anchor is at 100 + 2 * 50 = 200.
    if (!_anchorPointInPoints.isZero()) {
        const float ax = -_anchorPointInPoints.x, ay = -_anchorPointInPoints.y;
        x += m0 * ax + m4 * ay;
        y += m1 * ax + m5 * ay;
    }
    float* m = _transform.m;
    m[0] = m0;
    m[1] = m1;
    m[2] = m[3] = 0;
    m[4] = m4;
    m[5] = m5;
    m[6] = m[7] = m[8] = m[9] = 0;
    m[10] = _scaleZ;
    m[11] = 0;
    m[12] = x;
    m[13] = y;
    m[14] = _positionZ;
    m[15] = 1;
    const bool added = _useAdditionalTransform && _additionalTransform;
    // Multiplied on the right, so it acts on a point before the node's own transform does.
    if (added)
        _transform = _transform * *_additionalTransform;
    _transformPlanar = !added;
    _transformDirty = false;
    return _transform;
}

AffineTransform Node::getNodeToParentAffineTransform() const
{
    AffineTransform ret;
    GLToCGAffine(getNodeToParentTransform().m, &ret);
    return ret;
}

// Multiplies the local matrices from this node up to, but without, the given ancestor. A null one,
// or a node that is not above this one, takes the product up to the root.
Mat4 Node::getNodeToParentTransform(Node* ancestor) const
{
    Mat4 t(getNodeToParentTransform());
    for (Node* p = _parent; p != nullptr && p != ancestor; p = p->getParent())
        t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getNodeToParentAffineTransform(Node* ancestor) const
{
    AffineTransform ret;
    GLToCGAffine(getNodeToParentTransform(ancestor).m, &ret);
    return ret;
}

// Puts a ready matrix in place of the computed one. It holds until a setter marks the transform
// dirty, when it is built again from position, scale and the rest.
void Node::setNodeToParentTransform(const Mat4& transform)
{
    _transform = transform;
    _transformPlanar = false;
    _transformDirty = false;
    _transformUpdated = true;
    _inverseDirty = true;
}

// The inverse is kept beside the matrix and is recomputed when asked for after a change.
const Mat4& Node::getParentToNodeTransform() const
{
    if (_inverseDirty || _transformDirty) {
        _inverse = getNodeToParentTransform().getInversed();
        _inverseDirty = false;
    }
    return _inverse;
}

AffineTransform Node::getParentToNodeAffineTransform() const
{
    AffineTransform ret;
    GLToCGAffine(getParentToNodeTransform().m, &ret);
    return ret;
}

Mat4 Node::getNodeToWorldTransform() const { return getNodeToParentTransform(nullptr); }

AffineTransform Node::getNodeToWorldAffineTransform() const { return getNodeToParentAffineTransform(nullptr); }

// Worked out on each call, since a change in an ancestor does not raise this node's flags.
Mat4 Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().getInversed(); }

AffineTransform Node::getWorldToNodeAffineTransform() const
{
    return AffineTransformInvert(getNodeToWorldAffineTransform());
}

// Copies the matrix, so the caller keeps its own. Null takes the additional transform away.
void Node::setAdditionalTransform(const Mat4* additionalTransform)
{
    if (!additionalTransform) {
        delete _additionalTransform;
        _additionalTransform = nullptr;
        _useAdditionalTransform = false;
    } else {
        if (!_additionalTransform)
            _additionalTransform = new Mat4();
        *_additionalTransform = *additionalTransform;
        _useAdditionalTransform = true;
    }
    CC_NODE_TRANSFORM_CHANGED();
}

void Node::setAdditionalTransform(const AffineTransform& additionalTransform)
{
    Mat4 tmp;
    CGAffineToGL(additionalTransform, tmp.m);
    setAdditionalTransform(&tmp);
}

// The point is taken at z 0, and the z of the result is dropped.
Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const
{
    Vec3 ret;
    getWorldToNodeTransform().transformPoint(Vec3(worldPoint.x, worldPoint.y, 0), &ret);
    return Vec2(ret.x, ret.y);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const
{
    Vec3 ret;
    getNodeToWorldTransform().transformPoint(Vec3(nodePoint.x, nodePoint.y, 0), &ret);
    return Vec2(ret.x, ret.y);
}

// Measured from the anchor instead of the corner: on a 100x40 node with a centred anchor, a world
// point that maps to (60, 25) gives (10, 5).
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const
{
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const
{
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

Vec2 Node::convertTouchToNodeSpace(Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }
Vec2 Node::convertTouchToNodeSpaceAR(Touch* touch) const { return convertToNodeSpaceAR(touch->getLocation()); }

// ---- colour and opacity

void Node::setOpacity(GLubyte opacity)
{
    _displayedOpacity = _realOpacity = opacity;
    // The line above ignores the parents; this works out the displayed value with them and passes
    // it on.
    updateCascadeOpacity();
}

void Node::updateDisplayedOpacity(GLubyte parentOpacity)
{
    // A node at 200 under a parent at 128 shows 200 * 128 / 255 = 100. The product is made in int,
    // so it does not overflow a byte.
    _displayedOpacity = static_cast<GLubyte>(_realOpacity * parentOpacity / 255);
    updateColor();
    if (_cascadeOpacityEnabled)
        for (Node* child : _children)
            child->updateDisplayedOpacity(_displayedOpacity);
}

void Node::setCascadeOpacityEnabled(bool enabled)
{
    if (_cascadeOpacityEnabled == enabled)
        return;
    _cascadeOpacityEnabled = enabled;
    if (enabled)
        updateCascadeOpacity();
    else
        disableCascadeOpacity();
}

// A parent that does not cascade counts as 255, which leaves the node's own opacity unchanged.
void Node::updateCascadeOpacity()
{
    GLubyte parentOpacity = 255;
    if (_parent && _parent->isCascadeOpacityEnabled())
        parentOpacity = _parent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void Node::disableCascadeOpacity()
{
    _displayedOpacity = _realOpacity;
    // With 255 as the parent's value the children go back to their own opacity.
    for (Node* child : _children)
        child->updateDisplayedOpacity(255);
}

void Node::setColor(const Color3B& color)
{
    _displayedColor = _realColor = color;
    updateCascadeColor();
}

void Node::updateDisplayedColor(const Color3B& parentColor)
{
    // Whole numbers: truncating the product over 255 as cocos2d-x's division in doubles does.
    _displayedColor.r = static_cast<GLubyte>(_realColor.r * parentColor.r / 255);
    _displayedColor.g = static_cast<GLubyte>(_realColor.g * parentColor.g / 255);
    _displayedColor.b = static_cast<GLubyte>(_realColor.b * parentColor.b / 255);
    updateColor();
    if (_cascadeColorEnabled)
        for (Node* child : _children)
            child->updateDisplayedColor(_displayedColor);
}

void Node::setCascadeColorEnabled(bool enabled)
{
    if (_cascadeColorEnabled == enabled)
        return;
    _cascadeColorEnabled = enabled;
    if (enabled)
        updateCascadeColor();
    else
        disableCascadeColor();
}

// White plays the part that 255 has for opacity: multiplied by it, a colour stays as it is.
void Node::updateCascadeColor()
{
    Color3B parentColor = Color3B::WHITE;
    if (_parent && _parent->isCascadeColorEnabled())
        parentColor = _parent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void Node::disableCascadeColor()
{
    for (Node* child : _children)
        child->updateDisplayedColor(Color3B::WHITE);
}

// Children added later do not take over the mask; it reaches those present at the time of the
// call.
void Node::setCameraMask(unsigned short mask, bool applyChildren)
{
    _cameraMask = mask;
    if (applyChildren)
        for (Node* child : _children)
            child->setCameraMask(mask, applyChildren);
}

} // namespace cocos2d

#undef CC_NODE_TRANSFORM_CHANGED
