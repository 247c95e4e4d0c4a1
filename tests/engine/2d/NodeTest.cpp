/*
 * Checks nodes through the engine's public calls: lifecycle callbacks, draw order, lookup,
 * transforms, colour cascade, pausing and reference counts. Tests on the shared fixture begin with
 * a running scene, so a node added to it enters at once and h.step() plays a frame. The other
 * tests build a harness as their first statement, before they create a node. Probe nodes note
 * names or matrices while a frame or a visit runs, and the test reads them afterwards. Expected
 * boxes are written out by hand, expected matrices are multiplied from separate factors, and both
 * are compared within a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Probe.h"
#include "cocos2d.h"
#include "renderer/CCCustomCommand.h"
#include "testing/EngineHarness.h"

using namespace cocos2d;

namespace {

class Running : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The scene itself gets no journal, so the lists compared in the tests hold just the
        // entries of the nodes they add.
        scene = ProbeScene::create("scene", nullptr);
        h.runScene(scene);
        // The tests rely on the scene running after this step: they expect addChild to enter a
        // node immediately, with no further frame.
        h.step();
    }
    // Members are destroyed in reverse order of declaration, so moving this below h would leave
    // late reports writing to a dead vector.
    std::vector<std::string> journal; // outlives the harness, whose reset still reports
    cocos2d::testing::EngineHarness h;
    Scene* scene = nullptr;
};

// Records its name when drawn.
class DrawProbe : public Node {
public:
    // Keeps out as a plain pointer, so the vector must live as long as the probe can still be
    // drawn. The result is autoreleased: add it to a parent before the next step or it is gone.
    static DrawProbe* create(const std::string& name, std::vector<std::string>* out)
    {
        auto* p = new DrawProbe();
        p->init();
        p->setName(name);
        p->_out = out;
        p->autorelease();
        return p;
    }
    void draw(Renderer*, const Mat4&, uint32_t) override { _out->push_back(getName()); }
    std::vector<std::string>* _out = nullptr;
};

} // namespace

TEST_F(Running, AddAndRemoveRunLifecycleInOrder)
{
    auto* parent = Probe::create("parent", &journal);
    parent->addChild(Probe::create("child", &journal));
    // The parent is not in a running scene yet, so giving it a child enters neither of them and
    // the journal stays empty until the next addChild.
    EXPECT_FALSE(parent->isRunning());

    scene->addChild(parent);
    EXPECT_TRUE(parent->isRunning());
    // Each phase runs through the whole subtree, parent first, before the next phase starts: both
    // nodes enter before either hears that the transition is finished.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"parent:onEnter", "child:onEnter", "parent:onEnterTransitionDidFinish",
                                        "child:onEnterTransitionDidFinish"}));
    journal.clear();
    // Removal drops the reference held by the scene's child list. This one keeps parent valid for
    // the second removal and for adding it again.
    parent->retain();
    parent->removeFromParentAndCleanup(true);
    EXPECT_FALSE(parent->isRunning());
    // Leaving is parent first as well, and cleanup comes last, when the whole subtree has already
    // exited.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"parent:onExitTransitionDidStart", "child:onExitTransitionDidStart",
                                        "parent:onExit", "child:onExit", "parent:cleanup", "child:cleanup"}));
    journal.clear();
    parent->removeFromParentAndCleanup(true); // detached: nothing
    EXPECT_TRUE(journal.empty());
    scene->addChild(parent); // re-added: running again
    EXPECT_TRUE(parent->isRunning());
    parent->release();
}

TEST_F(Running, RemovalWithoutCleanupKeepsActionsAndTimers)
{
    auto* node = Node::create();
    scene->addChild(node);
    node->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    node->schedule([](float) {}, 0.5f, "k");
    node->retain();
    // Without cleanup the node is merely paused on exit: its action and its timer stay registered,
    // which is why both are still found while it is detached.
    node->removeFromParentAndCleanup(false);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    EXPECT_TRUE(node->isScheduled("k"));
    scene->addChild(node);
    // removeFromParent is removal with cleanup, so this time the action and the timer are dropped
    // for good.
    node->removeFromParent();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    EXPECT_FALSE(node->isScheduled("k"));
    node->release();
}

TEST_F(Running, DrawOrderFollowsZThenArrival)
{
    std::vector<std::string> drawn;
    // The root is a probe too, so its own name in the list shows where a parent draws among its
    // children.
    auto* root = DrawProbe::create("root", &drawn);
    scene->addChild(root);
    struct Add {
        const char* name;
        int z;
    };
    // Added out of z order on purpose of the check: sorting has to move "neg" to the front, while
    // a0, b0 and c0 share z 0 and must keep the order they came in.
    for (const Add& a : {Add{"a0", 0}, Add{"neg", -1}, Add{"b0", 0}, Add{"top", 5}, Add{"c0", 0}})
        root->addChild(DrawProbe::create(a.name, &drawn), a.z);
    h.step();
    // Children with a negative z are drawn before their parent, the others after it, hence "root"
    // in second place.
    EXPECT_EQ(drawn, (std::vector<std::string>{"neg", "root", "a0", "b0", "c0", "top"}));

    root->getChildByName("a0")->setLocalZOrder(5); // moves after "top": later arrival
    drawn.clear();
    // The list is filled during a frame, so the new order can be seen only after another step.
    h.step();
    EXPECT_EQ(drawn, (std::vector<std::string>{"neg", "root", "b0", "c0", "top", "a0"}));
}

TEST_F(Running, NamesTagsAndScene)
{
    auto* a = Node::create();
    auto* b = Node::create();
    a->setName("a");
    b->setName("b");
    // The arguments are z order 0 and tag 42; the tag is what the lookup and the removal below go
    // by.
    a->addChild(b, 0, 42);
    scene->addChild(a);
    EXPECT_EQ(scene->getChildByName("a"), a);
    EXPECT_EQ(scene->getChildByName("b"), nullptr) << "direct children only";
    EXPECT_EQ(a->getChildByTag(42), b);
    EXPECT_EQ(b->getName(), "b") << "adding with a tag keeps the name";
    // Found by walking up the parents, b to a to scene. The loose node below has no such chain and
    // gets null.
    EXPECT_EQ(b->getScene(), scene);
    auto* loose = Node::create();
    EXPECT_EQ(loose->getScene(), nullptr);
    a->removeChildByTag(42);
    EXPECT_EQ(a->getChildrenCount(), 0);
}

TEST(NodeDefaults, AnchorsAndCascadeByClass)
{
    // Scene and Layer take their size from the director's view, here 1200 by 660, so the harness
    // has to exist before the rows are built.
    cocos2d::testing::EngineHarness h;
    struct Row {
        const char* name;
        Node* node;
        Vec2 anchor;
        bool ignoresAnchor;
        Size size;
    };
    const Row rows[] = {
        {"Node", Node::create(), Vec2(0, 0), false, Size(0, 0)},
        {"Scene", Scene::create(), Vec2(0.5f, 0.5f), true, Size(1200, 660)},
        {"Layer", Layer::create(), Vec2(0.5f, 0.5f), true, Size(1200, 660)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.node->getAnchorPoint(), row.anchor);
        EXPECT_EQ(row.node->isIgnoreAnchorPointForPosition(), row.ignoresAnchor);
        EXPECT_EQ(row.node->getContentSize(), row.size);
        EXPECT_FALSE(row.node->isCascadeOpacityEnabled());
        EXPECT_FALSE(row.node->isCascadeColorEnabled());
    }
}

TEST(NodeTransform, BoundingBoxesAndConversions)
{
    cocos2d::testing::EngineHarness h;
    struct Row {
        const char* name;
        Vec2 position;
        Vec2 anchor;
        bool ignoreAnchor;
        float scaleX, scaleY, rotation;
        Rect box;
    };
    // A box starts at position minus anchor times scaled size. Centre anchor: 10 - 0.5 * 100 = -40
    // and 20 - 0.5 * 50 = -5. Scaled by 2 and 0.5, the size is 200 by 25 and the corner (-100,
    // -12.5). Turned 90 degrees clockwise, the corner (100, 0) goes to (0, -100) and (0, 50) to
    // (50, 0), so width and height swap and the box hangs below the origin.
    const Row rows[] = {
        {"origin anchor", Vec2(10, 20), Vec2(0, 0), false, 1, 1, 0, Rect(10, 20, 100, 50)},
        {"centre anchor", Vec2(10, 20), Vec2(0.5f, 0.5f), false, 1, 1, 0, Rect(-40, -5, 100, 50)},
        {"anchor ignored", Vec2(10, 20), Vec2(0.5f, 0.5f), true, 1, 1, 0, Rect(10, 20, 100, 50)},
        {"scaled about anchor", Vec2(0, 0), Vec2(0.5f, 0.5f), false, 2, 0.5f, 0, Rect(-100, -12.5f, 200, 25)},
        {"mirrored", Vec2(0, 0), Vec2(0, 0), false, -1, 1, 0, Rect(-100, 0, 100, 50)},
        {"rotated 90 clockwise", Vec2(0, 0), Vec2(0, 0), false, 1, 1, 90, Rect(0, -100, 50, 100)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto* n = Node::create();
        n->setContentSize(Size(100, 50));
        n->setAnchorPoint(row.anchor);
        n->setIgnoreAnchorPointForPosition(row.ignoreAnchor);
        n->setPosition(row.position);
        n->setScaleX(row.scaleX);
        n->setScaleY(row.scaleY);
        n->setRotation(row.rotation);
        // The box is in the parent's space and aligned to its axes, so a mirrored or turned node
        // still reports a positive width and height.
        const Rect box = n->getBoundingBox();
        EXPECT_NEAR(box.origin.x, row.box.origin.x, 1e-3);
        EXPECT_NEAR(box.origin.y, row.box.origin.y, 1e-3);
        EXPECT_NEAR(box.size.width, row.box.size.width, 1e-3);
        EXPECT_NEAR(box.size.height, row.box.size.height, 1e-3);
    }

    auto* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2);
    auto* child = Node::create();
    child->setPosition(10, 5);
    parent->addChild(child);
    // Child point (1, 1) is (11, 6) in the parent; doubled it is (22, 12), and the parent's place
    // adds 100 to both: (122, 112). The way back must undo the same steps.
    const Vec2 world = child->convertToWorldSpace(Vec2(1, 1));
    EXPECT_NEAR(world.x, 122, 1e-4);
    EXPECT_NEAR(world.y, 112, 1e-4);
    const Vec2 back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 1, 1e-4);
    EXPECT_NEAR(back.y, 1, 1e-4);
}

// A node's transform is its place, times its turn (each axis by its own rotation), its scale, its
// skew and the step back to its anchor, times an additional transform, whichever of them are set.
TEST(NodeTransform, IsPlaceTurnScaleSkewAnchorAndExtraInThatOrder)
{
    cocos2d::testing::EngineHarness h;
    struct Row {
        const char* name;
        // Rotations and skews are in degrees. Equal rotationX and rotationY make a plain turn;
        // different values turn the axes apart and shear the node.
        float rotationX, rotationY, scaleX, scaleY, skewX, skewY;
        Vec2 anchor;
        bool ignoreAnchor, extra;
    };
    const Row rows[] = {
        {"placed only", 0, 0, 1, 1, 0, 0, Vec2::ZERO, false, false},
        {"turned", 30, 30, 1, 1, 0, 0, Vec2::ZERO, false, false},
        {"axes turned apart", 20, 65, 1, 1, 0, 0, Vec2::ZERO, false, false},
        {"skewed in x", 0, 0, 1, 1, 15, 0, Vec2::ZERO, false, false},
        {"skewed in y", 0, 0, 1, 1, 0, 25, Vec2::ZERO, false, false},
        {"everything about an anchor", 40, 10, 2, -0.5f, 12, -7, Vec2(0.25f, 0.75f), false, false},
        {"anchor ignored for the place", 33, 33, 1.5f, 1.5f, 0, 0, Vec2(0.5f, 0.5f), true, false},
        {"an extra transform after", 15, 15, 1, 2, 5, 0, Vec2(0.5f, 0.5f), false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto* n = Node::create();
        n->setContentSize(Size(40, 20));
        n->setAnchorPoint(row.anchor);
        n->setIgnoreAnchorPointForPosition(row.ignoreAnchor);
        n->setPosition(Vec2(7, -3));
        // A z place of 2 and a z scale of 3 make the check cover the third axis, which the rows
        // themselves leave alone.
        n->setPositionZ(2);
        n->setRotationSkewX(row.rotationX);
        n->setRotationSkewY(row.rotationY);
        n->setScaleX(row.scaleX);
        n->setScaleY(row.scaleY);
        n->setScaleZ(3);
        n->setSkewX(row.skewX);
        n->setSkewY(row.skewY);
        Mat4 extra;
        Mat4::createRotationZ(0.3f, &extra);
        // Elements 12 to 14 hold the translation, so the extra transform turns by 0.3 radians and
        // also shifts by 4 in x. With a shift in it, multiplying in the wrong order gives a
        // different matrix.
        extra.m[12] = 4;
        if (row.extra)
            n->setAdditionalTransform(extra);

        const Vec2 anchorInPoints(40 * row.anchor.x, 20 * row.anchor.y);
        // A new Mat4 is the identity, so turn and skew need just their in-plane entries filled in
        // below.
        Mat4 place, turn, scale, skew, toAnchor;
        // When the anchor is ignored for the position, (7, -3) names the lower left corner, so the
        // anchor point lies further in: with anchor (0.5, 0.5) that is (7 + 20, -3 + 10) = (27,
        // 7).
        const Vec2 at = Vec2(7, -3) + (row.ignoreAnchor ? anchorInPoints : Vec2::ZERO);
        Mat4::createTranslation(at.x, at.y, 2, &place);
        // Node rotation counts clockwise in degrees, while the matrix turns anticlockwise in
        // radians, hence the minus sign.
        const float rx = -CC_DEGREES_TO_RADIANS(row.rotationX), ry = -CC_DEGREES_TO_RADIANS(row.rotationY);
        turn.m[0] = std::cos(ry); // the x axis turns by the y rotation, as in cocos2d-x
        turn.m[1] = std::sin(ry);
        turn.m[4] = -std::sin(rx);
        turn.m[5] = std::cos(rx);
        Mat4::createScale(row.scaleX, row.scaleY, 3, &scale);
        skew.m[1] = std::tan(CC_DEGREES_TO_RADIANS(row.skewY));
        skew.m[4] = std::tan(CC_DEGREES_TO_RADIANS(row.skewX));
        Mat4::createTranslation(-anchorInPoints.x, -anchorInPoints.y, 0, &toAnchor);
        // Points are multiplied from the right, so the factor written last acts first: step back
        // by the anchor, then skew, scale, turn and place. Swapping factors changes the result
        // once scales differ or a skew is set.
        Mat4 expected = place * turn * scale * skew * toAnchor;
        if (row.extra)
            expected = expected * extra;

        const Mat4& got = n->getNodeToParentTransform();
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(got.m[i], expected.m[i], 1e-4) << i;
    }
}

namespace {
// Keeps the model-view it was last drawn with.
class ModelViewProbe : public Node {
public:
    CREATE_FUNC(ModelViewProbe);
    // Copies both matrices, because the director's stack changes again as soon as this draw
    // returns.
    void draw(Renderer*, const Mat4& transform, uint32_t) override
    {
        drawnWith = transform;
        stackTop = Director::getInstance()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
        // Called without arguments, visit takes the parent transform from the top of the
        // director's stack, so the visitee lands correctly only if the drawing node has its own
        // model-view there.
        if (visitee)
            visitee->visit();
    }
    // Both start as zero, so a probe that was never drawn cannot pass for one drawn with the
    // identity.
    Mat4 drawnWith = Mat4::ZERO;
    Mat4 stackTop = Mat4::ZERO;
    Node* visitee = nullptr; // visited from the draw, in the drawing node's space
};

// Compares floats to within a few units in the last place, much tighter than the fixed tolerances
// above; a failure prints the index of the element.
void expectMatrix(const Mat4& actual, const Mat4& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(actual.m[i], expected.m[i]) << i;
}
} // namespace

// A node with children finds its own model-view on top of the director's stack while it draws, and
// a node visited from that draw stands in its space; a node without children gets its model-view as
// draw's transform; and the stack is as it was once the frame is drawn.
TEST_F(Running, ANodeWithChildrenDrawsWithItsModelViewOnTheDirectorsStack)
{
    auto* parent = ModelViewProbe::create();
    parent->setPosition(100, 50);
    auto* leaf = ModelViewProbe::create();
    leaf->setPosition(10, 5);
    leaf->setRotation(30);
    auto* inner = ModelViewProbe::create(); // drawn only from the parent's draw
    inner->setPosition(3, 2);
    // The inner node has no parent to hold it, so without this reference the autorelease pool
    // could free it while visitee still points to it.
    inner->retain();
    parent->visitee = inner;
    parent->addChild(leaf);
    scene->addChild(parent);
    h.step();
    {
        SCOPED_TRACE("the node with children");
        expectMatrix(parent->stackTop, parent->drawnWith);
    }
    {
        SCOPED_TRACE("its child");
        Mat4 expected;
        // The leaf's stackTop is not compared: it has no children, so its model-view is checked
        // through the transform passed to draw.
        Mat4::multiply(parent->drawnWith, leaf->getNodeToParentTransform(), &expected);
        expectMatrix(leaf->drawnWith, expected);
    }
    {
        SCOPED_TRACE("visited from its draw");
        Mat4 expected;
        Mat4::multiply(parent->drawnWith, inner->getNodeToParentTransform(), &expected);
        expectMatrix(inner->drawnWith, expected);
    }
    expectMatrix(Director::getInstance()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW), Mat4::IDENTITY);
    inner->release();
}

// The model-view a node draws with is its parent's times its own transform, also when its own
// leaves the plane (an additional transform or one set whole) and once it is back in it.
TEST(NodeTransform, TheModelViewIsTheParentsTimesTheNodesOwnInOrOutOfThePlane)
{
    cocos2d::testing::EngineHarness h;
    Mat4 parent;
    Mat4::createPerspective(60.0f, 1.6f, 10.0f, 2000.0f, &parent);
    parent.m[14] += -577.0f;
    Mat4 tilted;
    // A turn about the x axis mixes y and z, and the z shift in element 14 adds depth, so this
    // transform takes the node out of its plane.
    Mat4::createRotationX(0.6f, &tilted);
    tilted.m[14] = 9;
    Renderer* renderer = Director::getInstance()->getRenderer();
    auto* n = ModelViewProbe::create();
    n->setContentSize(Size(30, 10));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    // The steps run in order on the same node, each starting from what the one before left behind,
    // so their order is part of the test.
    const struct {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"placed and turned", [&] { n->setPosition(12, -4), n->setRotation(35); }},
        {"tilted by an additional transform", [&] { n->setAdditionalTransform(tilted); }},
        {"without it again", [&] { n->setAdditionalTransform(nullptr); }},
        {"a tilted transform set whole", [&] { n->setNodeToParentTransform(tilted); }},
        {"moved after it", [&] { n->setPosition(3, 8); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        // Flags of 0 report no change from above, so a fresh model-view has to come from the node
        // noticing its own change.
        n->visit(renderer, parent, 0);
        Mat4 expected;
        // This checks the product alone: the second factor is what the node itself reports,
        // whatever the step made of it.
        Mat4::multiply(parent, n->getNodeToParentTransform(), &expected);
        expectMatrix(n->drawnWith, expected);
    }
}

TEST(NodeColour, OpacityCascadesOnlyWhenEnabled)
{
    cocos2d::testing::EngineHarness h;
    auto* parent = Node::create();
    auto* child = Node::create();
    auto* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    child->setOpacity(128);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128) << "cascade is off by default";
    parent->setCascadeOpacityEnabled(true);
    // 128 * 128 / 255 = 64.25, shown as 64. The child's own opacity stays 128, so switching the
    // cascade off again brings 128 back.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255) << "child does not cascade";
    EXPECT_EQ(child->getOpacity(), 128);
    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);

    parent->setCascadeColorEnabled(true);
    parent->setColor(Color3B(255, 0, 128));
    child->setColor(Color3B(128, 255, 255));
    // Channel by channel: 255 * 128 / 255 = 128, 0 * 255 / 255 = 0 and 128 * 255 / 255 = 128.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 0, 128));

    // Each channel is the product over 255, its fraction dropped, as cocos2d-x's doubles give it.
    parent->setCascadeOpacityEnabled(true);
    // The row 254, 1 tells dropping from rounding: 254 / 255 = 0.996 must show as 0. Likewise 77 *
    // 100 / 255 = 30.2 shows as 30.
    const struct {
        GLubyte parent, child, shown;
    } products[] = {{255, 255, 255}, {255, 254, 254}, {254, 1, 0},   {128, 200, 100},
                    {128, 128, 64},  {1, 255, 1},     {77, 100, 30}, {0, 255, 0}};
    for (const auto& p : products) {
        // Red multiplies the pair under test, while green meets a parent of 255 and blue a child
        // of 255, so those two must come through unchanged. The opacity below repeats the red
        // case.
        parent->setColor(Color3B(p.parent, 255, p.parent));
        child->setColor(Color3B(p.child, p.child, 255));
        EXPECT_EQ(child->getDisplayedColor(), Color3B(p.shown, p.child, p.parent))
            << int(p.parent) << " " << int(p.child);
        parent->setOpacity(p.parent);
        child->setOpacity(p.child);
        EXPECT_EQ(child->getDisplayedOpacity(), p.shown) << int(p.parent) << " " << int(p.child);
    }
}

TEST_F(Running, PauseAndResumeAndOnEnterResumes)
{
    auto* node = Node::create();
    scene->addChild(node);
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, "t");
    node->runAction(MoveBy::create(10, Vec2(100, 0)));
    h.step();
    h.step();
    // The first step just starts the timer and the second one fires it, so two steps make one
    // tick.
    EXPECT_EQ(ticks, 1);
    node->pause();
    const Vec2 pausedAt = node->getPosition();
    h.step();
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(node->getPosition(), pausedAt);
    node->retain();
    // Cleanup here would delete the timer and the action, and entering again would have nothing to
    // resume.
    node->removeFromParentAndCleanup(false);
    scene->addChild(node); // onEnter resumes what pause() stopped
    node->release();
    h.step();
    EXPECT_EQ(ticks, 2);
    EXPECT_GT(node->getPosition().x, pausedAt.x);
}

TEST_F(Running, AutoreleasedObjectsDieAfterTheFrame)
{
    struct Mortal : Ref {
        bool* dead;
        explicit Mortal(bool* d)
            : dead(d)
        {
        }
        // Writes through the pointer it was given, so the flag has to outlive the object.
        ~Mortal() override { *dead = true; }
    };
    bool dead = false;
    (new Mortal(&dead))->autorelease();
    // autorelease leaves the object to the pool, which lets go of it at the end of a frame, not at
    // the call.
    EXPECT_FALSE(dead);
    h.step();
    EXPECT_TRUE(dead);
}

TEST(Containers, VectorAndMapRetainTheirElements)
{
    cocos2d::testing::EngineHarness h;
    auto* n = Node::create();
    // Counts are compared with this base, which includes the reference the autorelease pool still
    // holds; no frame runs in this test, so the pool keeps it throughout.
    const auto base = n->getReferenceCount();
    {
        Vector<Node*> v;
        v.pushBack(n);
        Map<std::string, Node*> m;
        m.insert("n", n);
        EXPECT_EQ(n->getReferenceCount(), base + 2);
        Vector<Node*> copy(v);
        EXPECT_EQ(n->getReferenceCount(), base + 3);
        // The old and the new value are the same node, so one reference is taken and one given up.
        m.insert("n", n); // replacing keeps one reference
        EXPECT_EQ(n->getReferenceCount(), base + 3);
        v.eraseObject(n);
        // Erasing from v leaves copy untouched: the references left are those of copy and m.
        EXPECT_EQ(n->getReferenceCount(), base + 2);
        EXPECT_EQ(m.at("missing"), nullptr);
    }
    // Leaving the block destroys the containers, and each gives back what it still held.
    EXPECT_EQ(n->getReferenceCount(), base);
}
