// Children added under a deferred cascade end with the displayed colours and opacities that adding
// them one by one gives, below parents that cascade colour, opacity, both or neither, and when
// deferrals nest (pages of rows), where each node is walked once.
#include "UiFixture.h"

#include <vector>

#include "2d/CCNode.h"
#include "ui/DeferredCascade.h"
#include "ui/UIScrollView.h"

using namespace cocos2d;

namespace {

// Builds pairs of equal trees, one filled child by child and one under a deferral, and reads back
// what each node displays. The helpers are static and keep no state between calls, so each call
// makes new nodes.
class DeferredCascades : public uitest::UiTest {
protected:
    // `node` in a tinted, half-clear holder; the parent the rows go into (a scroll view's inner
    // container) tinted too, cascading as asked.
    static Node* holder(Node* node, bool colour, bool opacity)
    {
        Node* top = Node::create();
        top->setCascadeColorEnabled(true);
        top->setCascadeOpacityEnabled(true);
        top->setColor(Color3B(200, 150, 100));
        // Values below full strength make a lost or doubled cascade visible. For a plain node the
        // parent's opacity of 200 under 128 displays as 200 * 128 / 255, cut to 100.
        top->setOpacity(128);
        top->addChild(node);
        Node* parent = receiver(node);
        parent->setColor(Color3B(250, 120, 60));
        parent->setOpacity(200);
        parent->setCascadeColorEnabled(colour);
        parent->setCascadeOpacityEnabled(opacity);
        return top;
    }
    // A scroll view passes added children on to its inner container. Tints, flags and children
    // therefore have to be set and read there, not on the view itself.
    static Node* receiver(Node* node)
    {
        auto* list = dynamic_cast<ui::ScrollView*>(node);
        return list ? list->getInnerContainer() : node;
    }

    // Four rows: one cascading into a tinted child, one that does not cascade, with a grandchild.
    static std::vector<Node*> rows()
    {
        std::vector<Node*> out;
        for (int i = 0; i < 4; ++i) {
            Node* row = Node::create();
            // Each row differs from the others: red goes 255, 215, 175, 135 and opacity 255, 225,
            // 195, 165. Results that end up on the wrong row therefore show. Rows 0 and 2 cascade,
            // while 1 and 3 stop the cascade before their child.
            row->setColor(Color3B(static_cast<GLubyte>(255 - 40 * i), 180, 90));
            row->setOpacity(static_cast<GLubyte>(255 - 30 * i));
            row->setCascadeColorEnabled(i % 2 == 0);
            row->setCascadeOpacityEnabled(i % 2 == 0);
            Node* inner = Node::create();
            inner->setColor(Color3B(100, 200, 250));
            inner->setOpacity(180);
            inner->setCascadeColorEnabled(true);
            inner->setCascadeOpacityEnabled(true);
            // The grandchild keeps the default white and full opacity, so it displays just what
            // reaches it through `inner`.
            inner->addChild(Node::create());
            row->addChild(inner);
            out.push_back(row);
        }
        return out;
    }

    // A leaf that counts the cascades that reach it.
    struct Counted : Node {
        CREATE_FUNC(Counted);
        int colours = 0, opacities = 0;
        // Counts the call, then passes it on, so the leaf still ends with the right colour. A
        // node's own `setColor` also comes through here, not only a cascade from its parent.
        void updateDisplayedColor(const Color3B& parentColor) override
        {
            ++colours;
            Node::updateDisplayedColor(parentColor);
        }
        void updateDisplayedOpacity(GLubyte parentOpacity) override
        {
            ++opacities;
            Node::updateDisplayedOpacity(parentOpacity);
        }
    };

    struct Seen {
        Color3B colour;
        GLubyte opacity;
    };
    // Records a node before its children, and for a scroll view the inner container as well. Trees
    // built in the same order give lists of the same order, so entries can be compared by index.
    static void collect(Node* node, std::vector<Seen>& out)
    {
        out.push_back({node->getDisplayedColor(), node->getDisplayedOpacity()});
        Node* from = receiver(node);
        if (from != node)
            out.push_back({from->getDisplayedColor(), from->getDisplayedOpacity()});
        for (Node* child : from->getChildren())
            collect(child, out);
    }
};

TEST_F(DeferredCascades, EndWithTheColoursOfChildrenAddedOneByOne)
{
    struct Case {
        const char* name;
        bool colour, opacity, scroll;
    };
    const Case cases[] = {{"both", true, true, false},
                          {"colour only", true, false, false},
                          {"opacity only", false, true, false},
                          {"neither", false, false, false},
                          {"a scroll view", true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs two receivers and two sets of rows, because a node can have only one
        // parent.
        const auto make = [&]() -> Node* { return c.scroll ? ui::ScrollView::create() : Node::create(); };
        Node* oneByOne = make();
        Node* deferred = make();
        Node* a = holder(oneByOne, c.colour, c.opacity);
        Node* b = holder(deferred, c.colour, c.opacity);
        for (Node* row : rows())
            oneByOne->addChild(row, 2);
        {
            // The deferral ends when this block does, and the colours are settled then. Reading
            // the tree inside the block would compare unfinished values.
            qarn::ui::DeferredCascade batch(deferred);
            for (Node* row : rows())
                deferred->addChild(row, 2);
        }
        std::vector<Seen> expected, seen;
        collect(a, expected);
        collect(b, seen);
        ASSERT_EQ(seen.size(), expected.size());
        // The holder, the receiver and four rows of three nodes make 1 + 1 + 12 = 14; a scroll
        // view adds its inner container. The count guards against comparing two trees that are
        // equally incomplete.
        EXPECT_EQ(seen.size(), c.scroll ? 15u : 14u);
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].colour, expected[i].colour) << "node " << i;
            EXPECT_EQ(seen[i].opacity, expected[i].opacity) << "node " << i;
        }
        // A deferral must leave the cascade flags as the caller set them, whichever of the two
        // were on.
        EXPECT_EQ(receiver(deferred)->isCascadeColorEnabled(), c.colour);
        EXPECT_EQ(receiver(deferred)->isCascadeOpacityEnabled(), c.opacity);
    }
}

TEST_F(DeferredCascades, NestedInAnotherEndWithTheSameColoursAndWalkEachNodeOnce)
{
    // Three pages of rows, each page cascading as a layout does, under a tinted scroll view.
    const auto page = [] {
        Node* p = Node::create();
        p->setColor(Color3B(230, 210, 160));
        p->setOpacity(220);
        p->setCascadeColorEnabled(true);
        p->setCascadeOpacityEnabled(true);
        return p;
    };
    std::vector<Counted*> leaves;
    const auto fill = [&](Node* p) {
        for (Node* row : rows())
            p->addChild(row, 2);
        Counted* leaf = Counted::create();
        leaf->setColor(Color3B(90, 90, 90));
        // Setting the leaf's colour has already counted one update. The reset makes the counters
        // cover only what happens from `addChild` on.
        leaf->colours = leaf->opacities = 0;
        p->addChild(leaf, 3);
        leaves.push_back(leaf);
    };
    ui::ScrollView* oneByOne = ui::ScrollView::create();
    ui::ScrollView* nested = ui::ScrollView::create();
    Node* a = holder(oneByOne, true, true);
    Node* b = holder(nested, true, true);
    for (int i = 0; i < 3; ++i) {
        Node* p = page();
        // Here the page joins the tree before it is filled, so each child cascades as it is added.
        // The nested version below fills the page first and must still end the same.
        oneByOne->addChild(p);
        fill(p);
    }
    // Drops the leaves of the first tree, which were updated without a deferral, so the counts
    // below cover only the nested one.
    leaves.clear();
    {
        qarn::ui::DeferredCascade pages(nested);
        for (int i = 0; i < 3; ++i) {
            Node* p = page();
            {
                // Given the outer deferral, the inner one must not walk its rows when it ends, but
                // leave them to `pages`. Otherwise each leaf would be walked here and again at the
                // outer end.
                qarn::ui::DeferredCascade cells(p, pages);
                fill(p);
            }
            nested->addChild(p);
        }
        // Checked while `pages` is still open but after each inner deferral has ended and each
        // page was added: none of these steps may have reached a leaf.
        for (const Counted* leaf : leaves) {
            EXPECT_EQ(leaf->colours, 0) << "cascaded before the outer deferral ended";
            EXPECT_EQ(leaf->opacities, 0);
        }
    }
    std::vector<Seen> expected, seen;
    collect(a, expected);
    collect(b, seen);
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].colour, expected[i].colour) << "node " << i;
        EXPECT_EQ(seen[i].opacity, expected[i].opacity) << "node " << i;
    }
    for (const Counted* leaf : leaves) {
        // Exactly one: zero would mean the outer end missed the leaf, two that the page and the
        // scroll view each walked it.
        EXPECT_EQ(leaf->colours, 1);
        EXPECT_EQ(leaf->opacities, 1);
    }
    for (Node* p : nested->getInnerContainer()->getChildren()) {
        EXPECT_TRUE(p->isCascadeColorEnabled());
        EXPECT_TRUE(p->isCascadeOpacityEnabled());
    }
    EXPECT_TRUE(nested->getInnerContainer()->isCascadeColorEnabled());
    EXPECT_TRUE(nested->getInnerContainer()->isCascadeOpacityEnabled());
}

} // namespace
