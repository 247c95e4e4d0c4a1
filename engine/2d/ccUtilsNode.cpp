// The utils that walk the scene graph; the rest of ccUtils sits in base/ with the header.
#include "base/ccUtils.h"

#include <functional>

#include "2d/CCNode.h"

namespace cocos2d {
namespace utils {

// Collects matches at any depth, each parent before its descendants. The starting node itself is
// not tested.
std::vector<Node*> findChildren(const Node& node, const std::string& name)
{
    std::vector<Node*> found;
    // Held in a std::function captured by reference, so that the lambda can call itself.
    std::function<void(const Node&)> walk = [&](const Node& parent) {
        for (Node* child : parent.getChildren()) {
            if (child->getName() == name)
                found.push_back(child);
            walk(*child);
        }
    };
    walk(node);
    return found;
}

// Tests the direct children first, then searches each child's subtree in turn. A deep match under
// the first child therefore wins over a shallower one under the second.
Node* findChild(Node* levelRoot, const std::string& name)
{
    if (!levelRoot || name.empty())
        return nullptr;
    if (Node* target = levelRoot->getChildByName(name))
        return target;
    for (Node* child : levelRoot->getChildren())
        if (Node* target = findChild(child, name))
            return target;
    return nullptr;
}

// Searches in the same order as the lookup by name.
Node* findChild(Node* levelRoot, int tag)
{
    if (!levelRoot || tag == Node::INVALID_TAG)
        return nullptr;
    if (Node* target = levelRoot->getChildByTag(tag))
        return target;
    for (Node* child : levelRoot->getChildren())
        if (Node* target = findChild(child, tag))
            return target;
    return nullptr;
}

// Joins the world-space boxes of the node and its visible descendants. A hidden child drops out
// with its whole subtree, and if nothing has an area the result is an empty Rect.
Rect getCascadeBoundingBox(Node* node)
{
    Rect cbb;
    const Size contentSize = node->getContentSize();
    // Merging into the default Rect would stretch the result to the origin, so the first box is
    // copied instead.
    bool merge = false;
    for (Node* child : node->getChildren()) {
        if (!child->isVisible())
            continue;
        const Rect box = getCascadeBoundingBox(child);
        if (box.size.width <= 0 || box.size.height <= 0)
            continue;
        if (!merge) {
            cbb = box;
            merge = true;
        } else {
            cbb.merge(box);
        }
    }
    if (contentSize.width > 0 && contentSize.height > 0) {
        const Rect box = RectApplyAffineTransform(Rect(0, 0, contentSize.width, contentSize.height),
                                                  node->getNodeToWorldAffineTransform());
        if (!merge)
            cbb = box;
        else
            cbb.merge(box);
    }
    return cbb;
}

} // namespace utils
} // namespace cocos2d
