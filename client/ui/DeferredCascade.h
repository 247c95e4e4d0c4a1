#pragma once
// Many children added under one parent: each addition to a parent that cascades its colour or
// opacity walks every child it already holds, so a list of N rows costs N² node updates. While a
// DeferredCascade lives the parent (a scroll view: its inner container) cascades nothing; when it
// ends, the parent cascades once, which leaves every node's displayed colour and opacity as adding
// the children one by one would have (when at least one was added). Nothing may read a new child's
// displayed colour or opacity meanwhile. Game thread only.
//
// A deferral nested in another (the cells of each page of a deferred page view) hands its parent
// to the outer one when it ends: the outer cascades its own parent first, which stops at the
// nested parents, then each nested parent in turn, so every node is walked once, not once for each
// deferral above it. Until the outer ends, the nested children's displayed colours are not read.
#include <vector>

namespace cocos2d {
class Node;
}

namespace qarn::ui {

class DeferredCascade {
public:
    explicit DeferredCascade(cocos2d::Node* parent);
    DeferredCascade(cocos2d::Node* parent, DeferredCascade& outer);
    ~DeferredCascade();
    DeferredCascade(const DeferredCascade&) = delete;
    DeferredCascade& operator=(const DeferredCascade&) = delete;

private:
    struct Held {
        cocos2d::Node* node = nullptr;
        bool colour = false;
        bool opacity = false;
    };
    static void restore(const Held& held);

    Held _own;
    DeferredCascade* _outer = nullptr;
    // Parents of the deferrals nested in this one, outermost first, cascaded after this one's.
    std::vector<Held> _nested;
};

} // namespace qarn::ui
