#pragma once
// Many children added under one parent: each addition to a parent that cascades its colour or
// opacity walks every child it already holds, so a list of N rows costs N² node updates. While a
// DeferredCascade lives the parent (a scroll view: its inner container) cascades nothing; when it
// ends, the parent cascades once, which leaves every node's displayed colour and opacity as adding
// the children one by one would have (when at least one was added). Nothing may read a new child's
// displayed colour or opacity meanwhile. Game thread only.
namespace cocos2d {
class Node;
}

namespace qarn::ui {

class DeferredCascade {
public:
    explicit DeferredCascade(cocos2d::Node* parent);
    ~DeferredCascade();
    DeferredCascade(const DeferredCascade&) = delete;
    DeferredCascade& operator=(const DeferredCascade&) = delete;

private:
    cocos2d::Node* _node = nullptr;
    bool _colour = false;
    bool _opacity = false;
};

} // namespace qarn::ui
