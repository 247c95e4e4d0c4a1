/*
 * Declares the base object of a scene tree: each node stores its own placement, order, colour and
 * opacity, a vector of children and a back pointer to its parent. Changes to these feed dirty
 * flags, and the matrices, kept in mutable members so that const getters can refresh them, are
 * rebuilt from the stored values when needed. A visit takes the parent's matrix and flag bits,
 * works out this node's own, draws and passes the result to the children. Opacity and colour also
 * travel downwards, but only through nodes that have cascading enabled. Timers, actions and events
 * are handled by service objects that the node merely points to.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "base/CCRef.h"
#include "base/CCScheduler.h"
#include "base/CCVector.h"
#include "base/ccTypes.h"
#include "math/CCAffineTransform.h"
#include "math/CCGeometry.h"
#include "math/Mat4.h"

namespace cocos2d {

// Only pointers to these types appear below, so forward declarations are enough; code that calls
// into them must include their own headers.
class Action;
class ActionManager;
class Director;
class EventDispatcher;
class Renderer;
class Scene;
class Touch;

enum { kNodeOnEnter, kNodeOnExit, kNodeOnEnterTransitionDidFinish, kNodeOnExitTransitionDidStart, kNodeOnCleanup };

// The scene-graph node. Children draw in (local z, order of arrival) order: z < 0 before the
// parent, the rest after. A node is "running" between onEnter and onExit, i.e. while it is in the
// running scene; its timers, actions and scene-graph listeners are paused otherwise.
class Node : public Ref {
public:
    // This is also the initial value of _tag, so any number of untagged nodes share it and it
    // cannot identify one of them.
    static const int INVALID_TAG = -1;

    enum {
        FLAGS_TRANSFORM_DIRTY = (1 << 0),
        FLAGS_CONTENT_SIZE_DIRTY = (1 << 1),
        FLAGS_RENDER_AS_3D = (1 << 3), // renderer/CCRenderCommand.h tests this bit by value
        // The mask is 1 | 2 = 3, which leaves out the 3D bit (8). Flags of 9 masked with it give
        // 1, so a transform change is seen, while flags of 8 alone give 0 and do not count as a
        // change.
        FLAGS_DIRTY_MASK = (FLAGS_TRANSFORM_DIRTY | FLAGS_CONTENT_SIZE_DIRTY),
    };

    // By cocos2d convention the result is autoreleased: add it to a parent or retain it, or it is
    // gone once the current autorelease pool is drained.
    static Node* create();
    static int getAttachedNodeCount();

    virtual std::string getDescription() const;

    // ---- z order
    virtual void setLocalZOrder(int localZOrder);
    virtual int getLocalZOrder() const { return _localZOrder; }
    virtual void setGlobalZOrder(float globalZOrder);
    virtual float getGlobalZOrder() const { return _globalZOrder; }
    void updateOrderOfArrival();
    unsigned int getOrderOfArrival() const { return _orderOfArrival; }

    // ---- geometry
    virtual void setScaleX(float scaleX);
    virtual float getScaleX() const { return _scaleX; }
    virtual void setScaleY(float scaleY);
    virtual float getScaleY() const { return _scaleY; }
    virtual void setScaleZ(float scaleZ);
    virtual float getScaleZ() const { return _scaleZ; }
    virtual void setScale(float scale);
    // There is no single stored scale, only one per axis, so this value has a meaning only while
    // the axes agree.
    virtual float getScale() const;
    virtual void setScale(float scaleX, float scaleY);

    virtual void setPosition(const Vec2& position);
    virtual void setPosition(float x, float y);
    // Returns a reference to the member, so the value seen through it changes with the next move.
    // Copy it to compare old and new positions.
    virtual const Vec2& getPosition() const { return _position; }
    virtual void getPosition(float* x, float* y) const;
    virtual void setPositionX(float x);
    virtual float getPositionX() const { return _position.x; }
    virtual void setPositionY(float y);
    virtual float getPositionY() const { return _position.y; }
    // The position is given as a fraction of the parent's content size. With a 480 x 320 parent,
    // (0.5, 0.5) becomes (240, 160), and it has to be worked out again when the parent is resized.
    virtual void setNormalizedPosition(const Vec2& position);
    virtual const Vec2& getNormalizedPosition() const { return _normalizedPosition; }
    virtual void setPosition3D(const Vec3& position);
    // Built on each call because z is stored apart from x and y; hence a value, not a reference as
    // in getPosition.
    virtual Vec3 getPosition3D() const { return Vec3(_position.x, _position.y, _positionZ); }
    virtual void setPositionZ(float positionZ);
    virtual float getPositionZ() const { return _positionZ; }

    virtual void setSkewX(float skewX);
    virtual float getSkewX() const { return _skewX; }
    virtual void setSkewY(float skewY);
    virtual float getSkewY() const { return _skewY; }

    virtual void setAnchorPoint(const Vec2& anchorPoint);
    virtual const Vec2& getAnchorPoint() const { return _anchorPoint; }
    virtual const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }

    virtual void setContentSize(const Size& contentSize);
    virtual const Size& getContentSize() const { return _contentSize; }

    // Degrees, clockwise.
    virtual void setRotation(float rotation);
    virtual float getRotation() const;
    virtual void setRotationSkewX(float rotationX);
    virtual float getRotationSkewX() const { return _rotationZ_X; }
    virtual void setRotationSkewY(float rotationY);
    virtual float getRotationSkewY() const { return _rotationZ_Y; }

    // When true the anchor is not used for positioning (Scene and Layer default).
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }
    // Forwards to the virtual setter, so a subclass that overrides the setter is still reached
    // through this name.
    void ignoreAnchorPointForPosition(bool ignore) { setIgnoreAnchorPointForPosition(ignore); }

    virtual void setVisible(bool visible);
    virtual bool isVisible() const { return _visible; }

    // ---- children
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual Node* getChildByTag(int tag) const;
    virtual Node* getChildByName(const std::string& name) const;
    template <typename T>
    T getChildByTag(int tag) const
    {
        // T must be a pointer type and has to be written out, as in getChildByTag<Sprite*>(3). The
        // inner call cannot deduce T, so it picks the plain virtual overload and does not recurse.
        // The cast is unchecked: the caller must know the child's real type. Null stays null.
        return static_cast<T>(getChildByTag(tag));
    }
    template <typename T>
    T getChildByName(const std::string& name) const
    {
        return static_cast<T>(getChildByName(name));
    }
    // name: a direct child name, or "//name" to search the whole subtree. The callback stops the
    // walk by returning true.
    virtual void enumerateChildren(const std::string& name, std::function<bool(Node* node)> callback) const;
    // This is the live container. Adding or removing children while iterating over it can
    // invalidate the iterators, and editing it directly skips the parent and lifecycle bookkeeping
    // of addChild and removeChild.
    virtual Vector<Node*>& getChildren() { return _children; }
    virtual const Vector<Node*>& getChildren() const { return _children; }
    virtual ssize_t getChildrenCount() const { return _children.size(); }
    virtual void setParent(Node* parent);
    virtual Node* getParent() { return _parent; }
    virtual const Node* getParent() const { return _parent; }

    // The parent's reference may be the last one, in which case the node is destroyed during this
    // call. Retain it first if it is used afterwards.
    virtual void removeFromParent();
    // Pass false to move a node to another parent with its actions and timers kept; true stops
    // them.
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int localZOrder);
    virtual void sortAllChildren();

    // ---- identity
    virtual int getTag() const { return _tag; }
    virtual void setTag(int tag) { _tag = tag; }
    virtual const std::string& getName() const { return _name; }
    virtual void setName(const std::string& name) { _name = name; }
    virtual void* getUserData() { return _userData; }
    virtual const void* getUserData() const { return _userData; }
    // Stored as a bare pointer with no known type, so the node cannot free it. The caller keeps
    // the data alive for as long as it may be read.
    virtual void setUserData(void* userData) { _userData = userData; }
    virtual Ref* getUserObject() { return _userObject; }
    virtual const Ref* getUserObject() const { return _userObject; }
    // Unlike the raw user data, this is a reference-counted object, so replacing it has to adjust
    // the counts of both the old and the new one.
    virtual void setUserObject(Ref* userObject);

    // ---- running state and lifecycle
    virtual bool isRunning() const { return _running; }
    // Overrides must call the base version, which passes the event on to the children and sets the
    // running state. For a scene change the order is onEnter, onEnterTransitionDidFinish, then
    // later onExitTransitionDidStart and onExit.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    // Stops actions and timers of the whole subtree. Listeners stay (they go with the node).
    virtual void cleanup();

    // The function is copied and replaces the previous one; an empty function removes it. Whatever
    // it captures lives until then, so capturing a counted reference to this same node would keep
    // the node alive.
    void setOnEnterCallback(const std::function<void()>& callback) { _onEnterCallback = callback; }
    // Empty unless one was set. Test it before calling, since invoking an empty std::function
    // throws.
    const std::function<void()>& getOnEnterCallback() const { return _onEnterCallback; }
    void setOnExitCallback(const std::function<void()>& callback) { _onExitCallback = callback; }
    const std::function<void()>& getOnExitCallback() const { return _onExitCallback; }
    void setonEnterTransitionDidFinishCallback(const std::function<void()>& callback)
    {
        _onEnterTransitionDidFinishCallback = callback;
    }
    const std::function<void()>& getonEnterTransitionDidFinishCallback() const
    {
        return _onEnterTransitionDidFinishCallback;
    }
    void setonExitTransitionDidStartCallback(const std::function<void()>& callback)
    {
        _onExitTransitionDidStartCallback = callback;
    }
    const std::function<void()>& getonExitTransitionDidStartCallback() const
    {
        return _onExitTransitionDidStartCallback;
    }

    // ---- drawing
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags);
    // Final, so custom drawing goes into the three-argument overload. A subclass that overrides
    // that one hides this name unless it adds a using-declaration.
    virtual void draw() final;
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    virtual void visit() final;

    // Nearest root: the Scene this node is in, or null when detached.
    virtual Scene* getScene() const;
    // The rectangle is in the parent's coordinates and comes from this node's own content size;
    // children that stick out are not counted.
    virtual Rect getBoundingBox() const;

    // ---- services
    virtual void setEventDispatcher(EventDispatcher* dispatcher);
    virtual EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    virtual void setActionManager(ActionManager* actionManager);
    virtual ActionManager* getActionManager() { return _actionManager; }
    virtual const ActionManager* getActionManager() const { return _actionManager; }
    virtual void setScheduler(Scheduler* scheduler);
    virtual Scheduler* getScheduler() { return _scheduler; }
    virtual const Scheduler* getScheduler() const { return _scheduler; }

    // ---- actions
    virtual Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    void stopActionsByFlags(unsigned int flags);
    Action* getActionByTag(int tag);
    ssize_t getNumberOfRunningActions() const;
    ssize_t getNumberOfRunningActionsByTag(int tag) const;

    // ---- scheduling
    bool isScheduled(SEL_SCHEDULE selector) const;
    bool isScheduled(const std::string& key) const;
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
    void schedule(SEL_SCHEDULE selector, float interval);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    void schedule(SEL_SCHEDULE selector);
    // A std::function cannot be compared with another, so the key is what identifies the timer in
    // isScheduled and unschedule. Use a distinct key for each timer of a node.
    void schedule(const std::function<void(float)>& callback, const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    // The repeat count excludes the first run: a value of 2 gives three calls. An interval of 0
    // means a call every frame.
    void schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat, float delay,
                  const std::string& key);
    void unschedule(SEL_SCHEDULE selector);
    void unschedule(const std::string& key);
    virtual void unscheduleAllCallbacks();
    // Forwards to the virtual function, so timers made with a key go as well, not just selectors.
    void unscheduleAllSelectors() { unscheduleAllCallbacks(); }

    // Pauses timers, actions and scene-graph listeners of this node only.
    virtual void resume();
    virtual void pause();
    virtual void update(float delta);

    // ---- transforms
    virtual void updateTransform();
    // Returns the cached matrix, rebuilt first if _transformDirty is set. The reference shows
    // later changes too, so copy it to keep a snapshot.
    virtual const Mat4& getNodeToParentTransform() const;
    virtual AffineTransform getNodeToParentAffineTransform() const;
    // The matrices between this node and the ancestor are multiplied on each call, so the result
    // is returned by value and is not cached.
    virtual Mat4 getNodeToParentTransform(Node* ancestor) const;
    virtual AffineTransform getNodeToParentAffineTransform(Node* ancestor) const;
    virtual void setNodeToParentTransform(const Mat4& transform);
    virtual const Mat4& getParentToNodeTransform() const;
    virtual AffineTransform getParentToNodeAffineTransform() const;
    // Walks up through the parents each time. To convert many points, fetch the matrix once
    // instead of calling the convert functions in a loop, as each of those needs it again.
    virtual Mat4 getNodeToWorldTransform() const;
    virtual AffineTransform getNodeToWorldAffineTransform() const;
    virtual Mat4 getWorldToNodeTransform() const;
    virtual AffineTransform getWorldToNodeAffineTransform() const;
    void setAdditionalTransform(const Mat4* additionalTransform);
    // Passes the address of an argument that may be a temporary, so the pointer overload has to
    // copy the matrix and must not keep the pointer.
    void setAdditionalTransform(const Mat4& additionalTransform) { setAdditionalTransform(&additionalTransform); }
    void setAdditionalTransform(const AffineTransform& additionalTransform);

    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The AR variants measure from the anchor point instead of the node's lower left corner. With
    // an anchor at (50, 20) in points, node-space (60, 25) becomes (10, 5).
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(Touch* touch) const;

    // ---- colour and opacity
    virtual GLubyte getOpacity() const { return _realOpacity; }
    virtual GLubyte getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void setOpacity(GLubyte opacity);
    // Combines the node's own opacity with the parent's: 128 under a parent of 128 gives 128 * 128
    // / 255, shown as 64. The own value stays in _realOpacity, so the node can return to it when
    // the parent's fade ends.
    virtual void updateDisplayedOpacity(GLubyte parentOpacity);
    virtual bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }
    virtual void setCascadeOpacityEnabled(bool cascadeOpacityEnabled);
    virtual const Color3B& getColor() const { return _realColor; }
    virtual const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void setColor(const Color3B& color);
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }
    virtual void setCascadeColorEnabled(bool cascadeColorEnabled);
    // Does nothing here, and the getter below returns false whatever was passed. A subclass that
    // supports the mode must override both.
    virtual void setOpacityModifyRGB(bool) { }
    virtual bool isOpacityModifyRGB() const { return false; }

    unsigned short getCameraMask() const { return _cameraMask; }
    // By default this overwrites the masks of the whole subtree; pass false to change this node
    // alone.
    virtual void setCameraMask(unsigned short mask, bool applyChildren = true);

    // The visible-on-screen test used by renderers; transform is the node's model-view.
    bool isVisitableByVisitingCamera() const { return true; }

    virtual bool init();

    Node();
    ~Node() override;

protected:
    // Merges this node's own changes into the parent's flags and returns the set meant for the
    // children. The model-view matrix is recomputed only if a bit of FLAGS_DIRTY_MASK is set, so
    // this has to run before draw in a visit.
    uint32_t processParentFlags(const Mat4& parentTransform, uint32_t parentFlags);
    // Visit's work for a node with children, apart, so that a leaf's visit (most nodes') saves
    // only the registers it needs.
    [[gnu::noinline]] void visitChildrenAndDraw(Renderer* renderer, uint32_t flags);
    virtual void updateCascadeOpacity();
    virtual void disableCascadeOpacity();
    virtual void updateCascadeColor();
    virtual void disableCascadeColor();
    // Hook for subclasses that store colour in their vertices and must refresh it after a change.
    virtual void updateColor() { }
    // Reserves room for four, which is no limit: a fifth child just makes the vector grow.
    void childrenAlloc() { _children.reserve(4); }
    void insertChild(Node* child, int z);
    // The index must be that of the child in _children. Erasing the entry may drop the last
    // reference, so the child must not be touched after that.
    void detachChild(Node* child, ssize_t index, bool doCleanup);
    void addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag);
    // Writes the field alone, without marking the parent for sorting. The caller has to take care
    // of the order.
    void _setLocalZOrder(int z) { _localZOrder = z; }
    bool doEnumerate(std::string name, std::function<bool(Node*)> callback) const;
    bool doEnumerateRecursive(const Node* node, const std::string& name, std::function<bool(Node*)> callback) const;

    // Read by every visit, so kept together at the front of the node: a visit of a node that
    // did not move touches as few cache lines as it can.
    bool _visible = true;
    // Separate from _transformDirty, which only says that the cached local matrix is stale. A
    // getter may refresh that matrix between two frames, and the next visit must still learn that
    // the node moved. Starts true so that the first visit computes the model-view.
    bool _transformUpdated = true;
    bool _contentSizeDirty = true;
    bool _usingNormalizedPosition = false;
    // Set when the child order may be wrong, so that many insertions or z changes cost one sort
    // before the next traversal rather than one each.
    bool _reorderChildDirty = false;
    GLubyte _displayedOpacity = 255;
    Color3B _displayedColor{255, 255, 255};
    int _localZOrder = 0;
    float _globalZOrder = 0.0f;
    Director* _director = nullptr;
    Vector<Node*> _children;
    // Kept from one visit to the next and reused as long as neither this node nor a parent reports
    // a change.
    Mat4 _modelViewTransform;

    float _rotationX = 0.0f;
    float _rotationY = 0.0f;
    // The z rotation is held as two angles. They are equal for a plain rotation, and different
    // values skew the node.
    float _rotationZ_X = 0.0f;
    float _rotationZ_Y = 0.0f;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _scaleZ = 1.0f;
    Vec2 _position;
    float _positionZ = 0.0f;
    Vec2 _normalizedPosition;
    bool _normalizedPositionDirty = false;
    float _skewX = 0.0f;
    float _skewY = 0.0f;
    // Derived from the anchor and the content size, so a change to either must update it: (0.5,
    // 0.5) of 100 x 40 is (50, 20).
    Vec2 _anchorPointInPoints;
    Vec2 _anchorPoint;
    Size _contentSize;

    mutable Mat4 _transform;
    mutable bool _transformDirty = true;
    // _transform as the 2D path makes it, with nothing set or added from outside: a planar matrix.
    mutable bool _transformPlanar = true;
    mutable Mat4 _inverse;
    // Tracked apart from _transformDirty so that the inverse is computed only when someone asks
    // for it.
    mutable bool _inverseDirty = true;
    // Null for a node without an extra transform, which then costs a pointer instead of a whole
    // matrix.
    mutable Mat4* _additionalTransform = nullptr;
    bool _useAdditionalTransform = false;

    unsigned int _orderOfArrival = 0;
    // Shared by all nodes and a plain integer, so calls that change the order belong on one
    // thread. Among siblings with equal local z, arrival 7 draws before arrival 9.
    static unsigned int s_globalOrderOfArrival;

    // Not a counted reference: the parent already retains its children, and a count in both
    // directions would keep both alive.
    Node* _parent = nullptr;
    int _tag = INVALID_TAG;
    std::string _name;
    void* _userData = nullptr;
    Ref* _userObject = nullptr;

    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;

    bool _running = false;
    bool _ignoreAnchorPointForPosition = false;
    // Lets a child added to a parent that has finished its transition receive that event at once
    // instead of missing it.
    bool _isTransitionFinished = false;

    GLubyte _realOpacity = 255;
    Color3B _realColor{255, 255, 255};
    // Both cascade flags start off, so fading or tinting a plain container leaves its children
    // unchanged until the matching flag is enabled.
    bool _cascadeColorEnabled = false;
    bool _cascadeOpacityEnabled = false;
    unsigned short _cameraMask = 1;

    std::function<void()> _onEnterCallback;
    std::function<void()> _onExitCallback;
    std::function<void()> _onEnterTransitionDidFinishCallback;
    std::function<void()> _onExitTransitionDidStartCallback;

    static int s_attachedNodeCount;

private:
    CC_DISALLOW_COPY_AND_ASSIGN(Node);
};

} // namespace cocos2d
