#pragma once
#include "2d/CCNode.h"

namespace cocos2d {

// A node with a second list of children that belong to the node itself (a widget's renderers):
// they draw, enter and exit with it but are not in getChildren(), so removeAllChildren() and
// child lookups by callers never reach them.
class ProtectedNode : public Node {
public:
    static ProtectedNode* create();

    virtual void addProtectedChild(Node* child);
    virtual void addProtectedChild(Node* child, int localZOrder);
    virtual void addProtectedChild(Node* child, int localZOrder, int tag);
    virtual Node* getProtectedChildByTag(int tag);
    virtual void removeProtectedChild(Node* child, bool cleanup = true);
    virtual void removeProtectedChildByTag(int tag, bool cleanup = true);
    virtual void removeAllProtectedChildren();
    virtual void removeAllProtectedChildrenWithCleanup(bool cleanup);
    virtual void reorderProtectedChild(Node* child, int localZOrder);
    virtual void sortAllProtectedChildren();
    const Vector<Node*>& getProtectedChildren() const { return _protectedChildren; }

    // A protected child asking its parent to remove or reorder it finds it here.
    void removeChild(Node* child, bool cleanup = true) override;
    void reorderChild(Node* child, int localZOrder) override;

    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void cleanup() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    void updateDisplayedOpacity(GLubyte parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void setCameraMask(unsigned short mask, bool applyChildren = true) override;
    void setGlobalZOrder(float globalZOrder) override;

    ProtectedNode() = default;
    ~ProtectedNode() override;

protected:
    // The children, protected ones first, in z order around this node's own draw; the modelview
    // matrix is already this node's. Shared with the clipping visits of ui::Layout.
    void visitChildrenInOrder(Renderer* renderer, uint32_t flags);

    void disableCascadeColor() override;
    void disableCascadeOpacity() override;

    Vector<Node*> _protectedChildren;
    bool _reorderProtectedChildDirty = false;

private:
    CC_DISALLOW_COPY_AND_ASSIGN(ProtectedNode);
};

} // namespace cocos2d
