#include "PixelTestSupport.h"

#include <algorithm>
#include <functional>

#include "2d/CCClippingNode.h"
#include "2d/CCLayer.h"
#include "2d/CCSprite.h"
#include "base/CCAutoreleasePool.h"
#include "renderer/CCCustomCommand.h"
#include "renderer/CCGLProgram.h"
#include "renderer/CCGLProgramCache.h"
#include "renderer/CCQuadCommand.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTrianglesBatch.h"
#include "renderer/CCTrianglesCommand.h"
#include "testing/RenderRecorder.h"
#include "testing/Screenshot.h"

using namespace cocos2d;
using rendertest::Canvas;
using rendertest::near;

namespace {
// A w x h texture of RGBA pixels, rows from the top.
Texture2D* pixelTexture(int w, int h, const std::vector<unsigned char>& px)
{
    Image img;
    img.initWithRawData(px.data(), static_cast<ssize_t>(px.size()), w, h, 8);
    auto* tex = new Texture2D();
    tex->initWithImage(&img);
    tex->autorelease();
    return tex;
}

Texture2D* whiteTexture(int w, int h)
{
    return pixelTexture(w, h, std::vector<unsigned char>(static_cast<size_t>(w * h * 4), 255));
}

// A root holding an opaque red 16 x 16 square, for what is added over it.
Node* overRedSquare()
{
    Node* root = Node::create();
    Sprite* under = Sprite::createWithTexture(whiteTexture(16, 16));
    under->setAnchorPoint(Vec2::ZERO);
    under->setColor(Color3B(255, 0, 0));
    root->addChild(under);
    return root;
}

Texture2D* colourTexture(const Color3B& colour)
{
    std::vector<unsigned char> px;
    for (int i = 0; i < 16; ++i)
        px.insert(px.end(), {colour.r, colour.g, colour.b, 255});
    return pixelTexture(4, 4, px);
}

// A sprite of `texture` filling the box from (x, 0), w wide and 64 high.
Sprite* band(Texture2D* texture, float x, float w)
{
    Sprite* s = Sprite::createWithTexture(texture);
    s->setAnchorPoint(Vec2::ZERO);
    s->setScale(w / 4, 16);
    s->setPosition(x, 0);
    return s;
}

// Queues a custom command that notes how many draw calls the frame had made when it ran.
class DrawCallProbe : public Node {
public:
    static DrawCallProbe* create()
    {
        auto* p = new DrawCallProbe();
        p->init();
        p->autorelease();
        return p;
    }
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override
    {
        _command.init(_globalZOrder, transform, flags);
        _command.func = [this, renderer] { seen.push_back(renderer->getDrawnBatches()); };
        renderer->addCommand(&_command);
    }
    std::vector<ssize_t> seen;

private:
    CustomCommand _command;
};

// Visits its children, then does `between` and visits `again` once more in the same frame.
class VisitAgain : public Node {
public:
    static VisitAgain* create()
    {
        auto* n = new VisitAgain();
        n->init();
        n->autorelease();
        return n;
    }
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override
    {
        Node::visit(renderer, parentTransform, parentFlags);
        between();
        again->visit(renderer, _modelViewTransform, 0);
    }
    std::function<void()> between;
    Node* again = nullptr;
};

// Draw calls of one frame of `root` drawn straight to the renderer.
ssize_t drawCallsFor(Node* root)
{
    auto* renderer = Director::getInstance()->getRenderer();
    renderer->clearDrawStats();
    root->visit(renderer, Mat4::IDENTITY, 0);
    renderer->render();
    return renderer->getDrawnBatches();
}

class Batching : public rendertest::GLTest { };
} // namespace

TEST_F(Batching, TwoThousandSpritesOfOneAtlasTakeOneDrawCall)
{
    Texture2D* atlas = whiteTexture(64, 64);
    Node* root = Node::create();
    for (int i = 0; i < 2000; ++i) {
        Sprite* s = Sprite::createWithTexture(atlas, Rect(static_cast<float>(i % 8) * 8, 0, 8, 8));
        s->setPosition(Vec2(static_cast<float>(i % 50), static_cast<float>(i / 50)));
        root->addChild(s);
    }
    EXPECT_EQ(drawCallsFor(root), 1);
}

TEST_F(Batching, RunsBreakOnTextureBlendAndOrder)
{
    Texture2D* a = whiteTexture(4, 4);
    Texture2D* b = whiteTexture(4, 4);
    struct Case {
        const char* pattern; // one letter per sprite: a, b, or A (texture a, additive)
        ssize_t drawCalls;
    } cases[] = {
        {"aaaa", 1}, {"abab", 4}, {"aabba", 3}, {"aaAa", 3}, {"", 0},
    };
    for (const auto& c : cases) {
        Node* root = Node::create();
        for (const char* p = c.pattern; *p; ++p) {
            Sprite* s = Sprite::createWithTexture(*p == 'b' ? b : a);
            if (*p == 'A')
                s->setBlendFunc(BlendFunc::ADDITIVE);
            root->addChild(s);
        }
        EXPECT_EQ(drawCallsFor(root), c.drawCalls) << c.pattern;
    }
    // Global z reorders the commands: a b a with the b pushed to the end batches the two a's.
    Node* root = Node::create();
    root->addChild(Sprite::createWithTexture(a));
    Sprite* last = Sprite::createWithTexture(b);
    last->setGlobalZOrder(1);
    root->addChild(last);
    root->addChild(Sprite::createWithTexture(a));
    EXPECT_EQ(drawCallsFor(root), 2);
}

// The same nodes drawn frame after frame: a material changed between frames must reach the batching.
TEST_F(Batching, MaterialChangesBetweenFramesBreakTheRun)
{
    Texture2D* a = whiteTexture(4, 4);
    Texture2D* b = whiteTexture(4, 4);
    Node* root = Node::create();
    Sprite* first = Sprite::createWithTexture(a);
    root->addChild(first);
    Sprite* second = Sprite::createWithTexture(a);
    root->addChild(second);
    const struct Step {
        const char* change;
        ssize_t drawCalls;
    } steps[] = {
        {"none", 1}, {"texture b", 2}, {"none", 2}, {"texture a", 1}, {"additive", 2}, {"normal", 1},
    };
    for (const auto& step : steps) {
        const std::string change = step.change;
        if (change == "texture b")
            first->setTexture(b);
        else if (change == "texture a")
            first->setTexture(a);
        else if (change == "additive")
            first->setBlendFunc(BlendFunc::ADDITIVE);
        else if (change == "normal")
            first->setBlendFunc(second->getBlendFunc());
        EXPECT_EQ(drawCallsFor(root), step.drawCalls) << step.change;
    }
}

// Sprites queued one after another in one material are drawn as one stretch of the frame's store,
// without the renderer reading their commands again; anything else drawn in between ends the
// stretch, in its place in the order, and every command still reaches the observer in order.
TEST_F(Batching, AStoredRunEndsWhereAnythingElseIsDrawn)
{
    Texture2D* white = whiteTexture(4, 4);
    Node* root = Node::create();
    root->addChild(band(white, 0, 16));
    root->addChild(band(white, 16, 16));
    DrawCallProbe* probe = DrawCallProbe::create();
    root->addChild(probe);
    root->addChild(band(white, 32, 16));
    root->addChild(band(white, 48, 16));
    std::vector<RenderCommand::Type> order;
    cocos2d::testing::setRenderObserver([&](const RenderCommand& c) { order.push_back(c.getType()); });
    const ssize_t drawCalls = drawCallsFor(root);
    cocos2d::testing::setRenderObserver(nullptr);
    EXPECT_EQ(drawCalls, 2);
    EXPECT_EQ(probe->seen, std::vector<ssize_t>{1}) << "the first two sprites are drawn before the probe runs";
    using T = RenderCommand::Type;
    EXPECT_EQ(order,
              (std::vector<T>{T::QUAD_COMMAND, T::QUAD_COMMAND, T::CUSTOM_COMMAND, T::QUAD_COMMAND, T::QUAD_COMMAND}));
    Canvas c(64, 64);
    ASSERT_TRUE(c.draw(root));
    for (int x : {4, 20, 36, 60})
        EXPECT_TRUE(near(c.at(x, 32), 255, 255, 255, 255)) << x;
}

// The first sprite of a stored run made again (a new texture) and queued again in the same frame:
// the run no longer holds its material, so its sprites are drawn one by one, each in its own.
TEST_F(Batching, AStoredRunWhoseFirstSpriteIsMadeAgainIsDrawnSpriteBySprite)
{
    Texture2D* red = colourTexture(Color3B::RED);
    Texture2D* green = colourTexture(Color3B::GREEN);
    VisitAgain* root = VisitAgain::create();
    Sprite* left = band(red, 0, 32);
    root->addChild(left);
    root->addChild(band(red, 32, 32));
    root->again = left;
    root->between = [&] { left->setTexture(green); };
    Canvas c(64, 64);
    ASSERT_TRUE(c.draw(root));
    EXPECT_TRUE(near(c.at(16, 32), 0, 255, 0, 255)) << "the left band as it was drawn last";
    EXPECT_TRUE(near(c.at(48, 32), 255, 0, 0, 255)) << "the right band keeps its own texture";
}

// A run under opaque quads that cover the viewport is not drawn, its pixels being drawn over; any
// pixel the quads might leave to it (a gap, a translucent part, a turn, something drawn between
// that may change what the quads cover) keeps it drawn. Either way the picture is the same.
TEST_F(Batching, WhatOpaqueQuadsCoverWhollyIsNotDrawn)
{
    Texture2D* blue = colourTexture(Color3B::BLUE);
    Texture2D* green = colourTexture(Color3B::GREEN);
    std::vector<unsigned char> holed;
    for (int i = 0; i < 16; ++i)
        holed.insert(holed.end(), {0, 255, 0, static_cast<unsigned char>(i == 5 ? 0 : 255)});
    Texture2D* greenWithAHole = pixelTexture(4, 4, holed);
    const struct Case {
        const char* name;
        bool hidden; // one run is not drawn: the background, or the tiles under it
        float secondX; // where the second tile begins: 32 abuts the first, which ends there (before the scale)
        GLubyte secondOpacity;
        Texture2D* firstTexture;
        float firstTurn;
        bool probeBetween, backgroundLast;
    } cases[] = {
        {"covered", true, 32, 255, green, 0, false, false},
        {"a gap of a pixel", false, 32.5f, 255, green, 0, false, false},
        {"a translucent tile", false, 32, 254, green, 0, false, false},
        {"a clear texel", false, 32, 255, greenWithAHole, 0, false, false},
        {"a turned tile", false, 32, 255, green, 0.5f, false, false},
        {"a custom command between", false, 32, 255, green, 0, true, false},
        {"the background drawn last, over the tiles", true, 32, 255, green, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // At twice the size: occluders are quads of 64 x 64 or more.
        Node* root = Node::create();
        root->setScale(2);
        Sprite* background = band(blue, 0, 64);
        if (!c.backgroundLast)
            root->addChild(background);
        DrawCallProbe* probe = DrawCallProbe::create();
        if (c.probeBetween)
            root->addChild(probe);
        Sprite* first = band(c.firstTexture, 0, 32);
        first->setRotation(c.firstTurn);
        root->addChild(first);
        Sprite* second = band(green, c.secondX, 64 - c.secondX);
        second->setOpacity(c.secondOpacity);
        root->addChild(second);
        if (c.backgroundLast)
            root->addChild(background);
        std::vector<const RenderCommand*> seen;
        cocos2d::testing::setRenderObserver([&](const RenderCommand& command) { seen.push_back(&command); });
        Canvas canvas(128, 128);
        auto* renderer = Director::getInstance()->getRenderer();
        renderer->clearDrawStats();
        const bool drawn = canvas.draw(root);
        const ssize_t drawCalls = renderer->getDrawnBatches();
        cocos2d::testing::setRenderObserver(nullptr);
        ASSERT_TRUE(drawn);
        // The background, the tiles (one run, or two: two textures, or an opaque tile drawn
        // unblended beside a translucent one) and what the tiles cover.
        const ssize_t whenDrawn = c.firstTexture == greenWithAHole || c.secondOpacity != 255 ? 3 : 2;
        EXPECT_EQ(drawCalls, c.hidden ? whenDrawn - 1 : whenDrawn);
        EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                                [](const RenderCommand* command) {
                                    return command->getType() == RenderCommand::Type::QUAD_COMMAND;
                                }),
                  3)
            << "the observer sees every command, drawn or not";
        if (c.backgroundLast) {
            EXPECT_TRUE(near(canvas.at(32, 64), 0, 0, 255, 255));
            continue;
        }
        // Green wherever the tiles are whole; the background where they leave it.
        EXPECT_TRUE(near(canvas.at(32, 16), 0, 255, 0, 255));
        EXPECT_GE(canvas.at(96, 64).g, 250);
        const int blueShown = canvas.countWhere([](const rendertest::Pixel& p) { return p.b > 128; });
        if (c.hidden) {
            EXPECT_EQ(blueShown, 0);
        }
        if (c.secondX > 32) {
            EXPECT_TRUE(near(canvas.at(64, 64), 0, 0, 255, 255)) << "the gap shows the background";
            EXPECT_EQ(blueShown, 128);
        }
        if (c.firstTexture == greenWithAHole) {
            EXPECT_GT(blueShown, 0) << "the clear texel shows the background";
        }
    }
}

// The batching trusts an unchanged projection version instead of comparing matrices per command:
// every change of a projection must move it, and nothing else should, or runs would break on
// every node's model-view.
// Quad indices come four quads at a time and the rest one by one; either way each quad is
// 0,1,2, 3,2,1 from its first vertex, wrapping at 16 bits, and nothing is written past the last.
TEST(QuadIndices, EveryQuadCountAndFirstVertexGiveTheQuadPattern)
{
    for (const size_t firstVertex : {size_t{0}, size_t{4}, size_t{65520}}) {
        for (size_t quads = 0; quads <= 9; ++quads) {
            std::vector<unsigned short> out(6 * quads + 8, 0xABCD);
            QuadCommand::writeIndices(quads, firstVertex, out.data());
            for (size_t q = 0; q < quads; ++q) {
                const size_t b = firstVertex + 4 * q;
                const size_t expected[6] = {b, b + 1, b + 2, b + 3, b + 2, b + 1};
                for (size_t i = 0; i < 6; ++i)
                    ASSERT_EQ(out[6 * q + i], static_cast<unsigned short>(expected[i]))
                        << quads << " quads from " << firstVertex << ", quad " << q << ", index " << i;
            }
            for (size_t i = 6 * quads; i < out.size(); ++i)
                ASSERT_EQ(out[i], 0xABCD) << quads << " quads from " << firstVertex << " wrote past the end";
        }
    }
}

TEST(ProjectionVersion, MovesOnEveryChangeOfAProjectionOnly)
{
    Director* d = Director::getInstance();
    const auto projection = MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION;
    const size_t stacks = d->getProjectionMatrixStackSize();
    const Mat4 saved = d->getMatrix(projection);
    Mat4 scaled;
    Mat4::createScale(2, 2, 1, &scaled);
    const struct Step {
        const char* name;
        std::function<void()> change;
        bool moves;
    } steps[] = {
        {"load", [&] { d->loadMatrix(projection, scaled); }, true},
        {"multiply", [&] { d->multiplyMatrix(projection, scaled); }, true},
        {"push, then load", [&] { d->pushMatrix(projection), d->loadIdentityMatrix(projection); }, true},
        {"pop", [&] { d->popMatrix(projection); }, true},
        {"load one stack", [&] { d->loadProjectionMatrix(scaled, 0); }, true},
        {"multiply one stack", [&] { d->multiplyProjectionMatrix(scaled, 0); }, true},
        {"new stacks", [&] { d->initProjectionMatrixStack(1); }, true},
        {"model-view", [&] { d->pushModelView(scaled), d->popModelView(); }, false},
        {"model-view load", [&] { d->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, scaled); }, false},
        {"reset", [&] { d->resetMatrixStack(); }, true},
    };
    for (const auto& step : steps) {
        const uint64_t before = d->getProjectionVersion();
        step.change();
        EXPECT_EQ(d->getProjectionVersion() != before, step.moves) << step.name;
    }
    d->initProjectionMatrixStack(stacks);
    d->loadMatrix(projection, saved);
}

TEST_F(Batching, ARunBreaksWhereTheProjectionVersionChanges)
{
    Texture2D* texture = whiteTexture(4, 4);
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    V3F_C4B_T2F_Quad quads[2] = {};
    QuadCommand first, second;
    first.init(0, texture, program, BlendFunc::ALPHA_PREMULTIPLIED, &quads[0], 1, Mat4::IDENTITY, 0);
    second.init(0, texture, program, BlendFunc::ALPHA_PREMULTIPLIED, &quads[1], 1, Mat4::IDENTITY, 0);
    const float* identity = Mat4::IDENTITY.m;
    TrianglesBatch batch;
    batch.add(&first, identity, 7, -1.f);
    batch.add(&second, identity, 7, -1.f);
    batch.flush();
    EXPECT_EQ(batch.getDrawCalls(), 1u);
    batch.resetCounters();
    batch.add(&first, identity, 7, -1.f);
    batch.add(&second, identity, 8, -1.f);
    batch.flush();
    EXPECT_EQ(batch.getDrawCalls(), 2u);
}

// Commands reordered by global order are drawn from the frame's store with their indices gathered,
// and a frame past what 16-bit indices reach goes on in a second stretch: each sprite lands where
// it was placed either way.
TEST_F(Batching, ReorderedRunsAndLongFramesDrawEachSpriteWhereItIs)
{
    Texture2D* white = whiteTexture(4, 4);
    auto rect = [&](Node* root, float x, float y, float w, float h, const Color3B& color, float order) {
        Sprite* s = Sprite::createWithTexture(white);
        s->setAnchorPoint(Vec2::ZERO);
        s->setScale(w / 4, h / 4);
        s->setPosition(x, y);
        s->setColor(color);
        s->setGlobalZOrder(order);
        root->addChild(s);
    };
    {
        // Queued red then green, drawn green then red in one run, into the frame itself: an
        // offscreen texture would end its pass before any command of a positive global order.
        Director* director = Director::getInstance();
        Mat4 pixels;
        Mat4::createOrthographicOffCenter(0, 64, 0, 64, -1, 1, &pixels);
        director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
        director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, pixels);
        Node* root = Node::create();
        rect(root, 0, 0, 38, 64, Color3B::RED, 2);
        rect(root, 26, 0, 38, 64, Color3B::GREEN, 1);
        auto* renderer = director->getRenderer();
        glViewport(0, 0, 64, 64);
        renderer->clear();
        renderer->clearDrawStats();
        root->visit(renderer, Mat4::IDENTITY, 0);
        renderer->render();
        director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
        EXPECT_EQ(renderer->getDrawnBatches(), 1);
        Image* frame = cocos2d::testing::captureFrame();
        ASSERT_NE(frame, nullptr);
        auto at = [&](int x) {
            const unsigned char* p = frame->getData() + (32 * static_cast<size_t>(frame->getWidth()) + x) * 4;
            return rendertest::Pixel{p[0], p[1], p[2], p[3]};
        };
        EXPECT_TRUE(near(at(32), 255, 0, 0, -1)) << "red over green";
        EXPECT_TRUE(near(at(54), 0, 255, 0, -1));
        EXPECT_TRUE(near(at(10), 255, 0, 0, -1));
        frame->release();
    }
    // 16,384 quads are as many vertices as 16-bit indices reach; one more needs a second draw call.
    for (int extra : {0, 1}) {
        Node* root = Node::create();
        for (int i = 0; i < 16383 + extra; ++i)
            rect(root, 0, 0, 8, 8, Color3B::RED, 0);
        rect(root, 8, 8, 8, 8, Color3B::BLUE, 0);
        EXPECT_EQ(drawCallsFor(root), 1 + extra) << extra;
        Canvas c(16, 16);
        ASSERT_TRUE(c.draw(root));
        EXPECT_TRUE(near(c.at(4, 4), 255, 0, 0, 255)) << extra;
        EXPECT_TRUE(near(c.at(12, 12), 0, 0, 255, 255)) << extra;
    }
}

// A command made again after it was queued is drawn as it was made last.
TEST_F(Batching, ACommandMadeAgainAfterItWasQueuedDrawsWhatItHoldsThen)
{
    Texture2D* texture = whiteTexture(4, 4);
    GLProgram* program =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    V3F_C4B_T2F_Quad quads[2] = {};
    QuadCommand command;
    command.init(0, texture, program, BlendFunc::ALPHA_PREMULTIPLIED, quads, 1, Mat4::IDENTITY, 0);
    TrianglesBatch batch;
    batch.queue(&command);
    command.init(0, texture, program, BlendFunc::ALPHA_PREMULTIPLIED, quads, 2, Mat4::IDENTITY, 0);
    batch.add(&command, Mat4::IDENTITY.m, 1, -1.f);
    batch.flush();
    EXPECT_EQ(batch.getDrawnVertices(), 8u);
    batch.endFrame();
}

// Each batch draws the commands it queued from its own store: a command another batch queued (a
// renderer made only to try a draw) is drawn from its own vertices, not from a slot of the other's.
TEST_F(Batching, ACommandQueuedByAnotherBatchIsDrawnFromItsOwnVertices)
{
    Texture2D* texture = whiteTexture(4, 4);
    GLProgram* program =
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    auto quad = [](float x0, float x1, const Color4B& color) {
        V3F_C4B_T2F_Quad q{};
        q.tl.vertices = Vec3(x0, 64, 0);
        q.bl.vertices = Vec3(x0, 0, 0);
        q.tr.vertices = Vec3(x1, 64, 0);
        q.br.vertices = Vec3(x1, 0, 0);
        q.tl.colors = q.bl.colors = q.tr.colors = q.br.colors = color;
        return q;
    };
    V3F_C4B_T2F_Quad left = quad(0, 32, Color4B(255, 0, 0, 255));
    V3F_C4B_T2F_Quad right = quad(32, 64, Color4B(0, 255, 0, 255));
    QuadCommand mine, theirs;
    mine.init(0, texture, program, BlendFunc::ALPHA_PREMULTIPLIED, &left, 1, Mat4::IDENTITY, 0);
    theirs.init(0, texture, program, BlendFunc::DISABLE, &right, 1, Mat4::IDENTITY, 0);
    TrianglesBatch batch, other;
    batch.queue(&mine);
    other.queue(&theirs);
    Mat4 pixels;
    Mat4::createOrthographicOffCenter(0, 64, 0, 64, -1, 1, &pixels);
    glViewport(0, 0, 64, 64);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    batch.add(&theirs, pixels.m, 1, -1.f);
    batch.flush();
    Image* frame = cocos2d::testing::captureFrame();
    ASSERT_NE(frame, nullptr);
    auto at = [&](int x) {
        const unsigned char* p = frame->getData() + (32 * static_cast<size_t>(frame->getWidth()) + x) * 4;
        return rendertest::Pixel{p[0], p[1], p[2], p[3]};
    };
    EXPECT_TRUE(near(at(48), 0, 255, 0, -1));
    EXPECT_TRUE(near(at(16), 0, 0, 0, -1));
    frame->release();
    batch.endFrame();
    other.endFrame();
}

// A sprite drawn as it was keeps last frame's command; whatever changed in between (its place,
// its order, its colour, the texture's premultiplication, a frame it was not drawn in, its texture,
// its blend function) reaches the command the renderer gets. Its opaque texture draws unblended
// while its opacity is whole and its blend one that an opaque source replaces under.
TEST_F(Batching, ASpriteCommandFollowsEveryChangeBetweenFrames)
{
    Texture2D* texture = whiteTexture(8, 8);
    ASSERT_FALSE(texture->hasPremultipliedAlpha());
    Node* root = Node::create();
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setAnchorPoint(Vec2::ZERO);
    root->addChild(sprite);
    Texture2D* other = whiteTexture(8, 8);
    struct Drawn {
        float x = -1, y = -1, order = -1;
        int red = -1, alpha = -1;
        size_t commands = 0;
        const Texture2D* texture = nullptr;
        GLenum blendDst = 0;
    };
    auto frame = [&] {
        cocos2d::testing::RenderRecorder recorder;
        auto* renderer = Director::getInstance()->getRenderer();
        root->visit(renderer, Mat4::IDENTITY, 0);
        renderer->render();
        Drawn drawn;
        for (const RenderCommand* c : recorder.commands()) {
            if (c->getType() != RenderCommand::Type::QUAD_COMMAND)
                continue;
            ++drawn.commands;
            drawn.x = c->getModelView().m[12];
            drawn.y = c->getModelView().m[13];
            drawn.order = c->getGlobalOrder();
            const Color4B colour = static_cast<const TrianglesCommand*>(c)->getVertices()[0].colors;
            drawn.red = colour.r;
            drawn.alpha = colour.a;
            drawn.texture = static_cast<const TrianglesCommand*>(c)->getTexture();
            drawn.blendDst = static_cast<const TrianglesCommand*>(c)->getBlendType().dst;
        }
        return drawn;
    };
    const struct Step {
        const char* change;
        size_t commands;
        float x, y, order;
        int red, alpha;
        bool unblended;
    } steps[] = {
        {"none", 1, 0, 0, 0, 255, 255, true},
        {"none", 1, 0, 0, 0, 255, 255, true},
        {"moved", 1, 5, 7, 0, 255, 255, true},
        {"none", 1, 5, 7, 0, 255, 255, true},
        {"order", 1, 5, 7, 2, 255, 255, true},
        {"empty rect, moved", 0, -1, -1, -1, -1, -1, false},
        {"whole rect", 1, 9, 3, 2, 255, 255, true},
        {"parent moved", 1, 10, 3, 2, 255, 255, true},
        {"tinted", 1, 10, 3, 2, 200, 102, false},
        {"premultiplied", 1, 10, 3, 2, 200 * 102 / 255, 102, false},
        {"none", 1, 10, 3, 2, 200 * 102 / 255, 102, false},
        {"retextured", 1, 10, 3, 2, 200, 102, false},
        {"whole opacity", 1, 10, 3, 2, 200, 255, true},
        {"additive", 1, 10, 3, 2, 200, 255, false},
        {"none", 1, 10, 3, 2, 200, 255, false},
    };
    for (const auto& step : steps) {
        const std::string change = step.change;
        if (change == "moved")
            sprite->setPosition(5, 7);
        else if (change == "order")
            sprite->setGlobalZOrder(2);
        else if (change == "empty rect, moved") {
            sprite->setTextureRect(Rect(0, 0, 0, 0));
            sprite->setPosition(9, 3);
        } else if (change == "whole rect")
            sprite->setTextureRect(Rect(0, 0, 8, 8));
        else if (change == "parent moved")
            root->setPosition(1, 0);
        else if (change == "tinted") {
            sprite->setColor(Color3B(200, 0, 0));
            sprite->setOpacity(102);
        } else if (change == "premultiplied")
            texture->setPremultipliedAlpha(true);
        else if (change == "retextured")
            sprite->setTexture(other);
        else if (change == "whole opacity")
            sprite->setOpacity(255);
        else if (change == "additive")
            sprite->setBlendFunc(BlendFunc::ADDITIVE);
        const Drawn drawn = frame();
        EXPECT_EQ(drawn.commands, step.commands) << step.change;
        EXPECT_EQ(drawn.x, step.x) << step.change;
        EXPECT_EQ(drawn.y, step.y) << step.change;
        EXPECT_EQ(drawn.order, step.order) << step.change;
        EXPECT_EQ(drawn.red, step.red) << step.change;
        EXPECT_EQ(drawn.alpha, step.alpha) << step.change;
        if (drawn.commands != 0) {
            EXPECT_EQ(drawn.texture, sprite->getTexture()) << step.change;
            EXPECT_EQ(drawn.blendDst, step.unblended ? GLenum(GL_ZERO) : sprite->getBlendFunc().dst) << step.change;
        }
    }
}

// A layer whose every corner is opaque is drawn without blending, leaving the pixels blending would
// leave; a translucent layer, one faded by its opacity, or one with a blend of its own blends.
TEST_F(Batching, OpaqueLayersDrawUnblendedWithThePixelsBlendingWouldLeave)
{
    struct Case {
        const char* name;
        Color4B start, end;
        bool gradient;
        int opacity; // -1: as the colours make it
        BlendFunc blend;
        BlendFunc drawn;
        rendertest::Pixel over; // at the middle, over an opaque red square
    };
    const Color4B blue(0, 0, 255, 255), halfBlue(0, 0, 255, 128);
    const BlendFunc normal = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    const Case cases[] = {
        {"opaque colour", blue, blue, false, 255, normal, BlendFunc::DISABLE, {0, 0, 255, 255}},
        {"opaque colour, premultiplied blend", blue, blue, false, 255, BlendFunc::ALPHA_PREMULTIPLIED,
         BlendFunc::DISABLE, {0, 0, 255, 255}},
        {"opaque gradient", Color4B(0, 255, 0, 255), blue, true, 255, normal, BlendFunc::DISABLE, {0, 128, 128, 255}},
        {"translucent colour", halfBlue, halfBlue, false, -1, normal, normal, {127, 0, 128, -1}},
        {"faded colour", blue, blue, false, 128, normal, normal, {127, 0, 128, -1}},
        {"gradient to clear", blue, Color4B(0, 0, 255, 0), true, 255, normal, normal, {120, 0, 135, -1}},
        {"opaque colour, additive", blue, blue, false, 255, BlendFunc::ADDITIVE, BlendFunc::ADDITIVE, {255, 0, 255, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* root = overRedSquare();
        LayerColor* layer = c.gradient ? LayerGradient::create(c.start, c.end, Vec2(0, -1))
                                       : LayerColor::create(c.start, 16, 16);
        layer->changeWidthAndHeight(16, 16);
        if (c.opacity >= 0)
            layer->setOpacity(static_cast<GLubyte>(c.opacity));
        layer->setBlendFunc(c.blend);
        root->addChild(layer);

        cocos2d::testing::RenderRecorder recorder;
        Canvas canvas(16, 16);
        ASSERT_TRUE(canvas.draw(root));
        const TrianglesCommand* drawn = recorder.lastTrianglesOf(RenderCommand::Type::TRIANGLES_COMMAND);
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(drawn->getBlendType(), c.drawn);
        EXPECT_EQ(layer->getBlendFunc(), c.blend); // the layer's own setting stays
        EXPECT_TRUE(near(canvas.at(8, 8), c.over.r, c.over.g, c.over.b, c.over.a, c.gradient ? 10 : 4));
    }
}

// A sprite whose quad samples only opaque texels, at its whole opacity, under a blend that an
// opaque source replaces under, draws unblended and leaves the pixels blending would; any texel
// that may be clear, a fade or a blend of its own keeps it blended.
TEST_F(Batching, OpaqueSpritesDrawUnblendedWithThePixelsBlendingWouldLeave)
{
    // 4 x 4 blue, opaque but for a clear texel at (3, 3).
    std::vector<unsigned char> px;
    for (int i = 0; i < 16; ++i)
        px.insert(px.end(), {0, 0, 255, static_cast<unsigned char>(i == 15 ? 0 : 255)});
    Texture2D* blue = pixelTexture(4, 4, px);
    blue->setAliasTexParameters();
    const BlendFunc normal = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    const struct Case {
        const char* name;
        Rect rect;
        GLubyte opacity;
        Color3B colour;
        BlendFunc blend;
        BlendFunc drawn;
        rendertest::Pixel over; // at the middle, over an opaque red square
    } cases[] = {
        {"opaque texels", Rect(0, 0, 3, 3), 255, Color3B::WHITE, normal, BlendFunc::DISABLE, {0, 0, 255, 255}},
        {"premultiplied blend", Rect(0, 0, 3, 3), 255, Color3B::WHITE, BlendFunc::ALPHA_PREMULTIPLIED,
         BlendFunc::DISABLE, {0, 0, 255, 255}},
        {"tinted", Rect(0, 0, 3, 3), 255, Color3B(255, 0, 0), normal, BlendFunc::DISABLE, {0, 0, 0, 255}},
        {"a clear texel", Rect(0, 0, 4, 4), 255, Color3B::WHITE, normal, normal, {0, 0, 255, 255}},
        {"faded", Rect(0, 0, 3, 3), 128, Color3B::WHITE, normal, normal, {127, 0, 128, -1}},
        {"additive", Rect(0, 0, 3, 3), 255, Color3B::WHITE, BlendFunc::ADDITIVE, BlendFunc::ADDITIVE, {255, 0, 255, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* root = overRedSquare();
        Sprite* sprite = Sprite::createWithTexture(blue, c.rect);
        sprite->setAnchorPoint(Vec2::ZERO);
        sprite->setScale(16 / c.rect.size.width);
        sprite->setOpacity(c.opacity);
        sprite->setColor(c.colour);
        sprite->setBlendFunc(c.blend);
        root->addChild(sprite);

        cocos2d::testing::RenderRecorder recorder;
        Canvas canvas(16, 16);
        ASSERT_TRUE(canvas.draw(root));
        const auto quads = recorder.trianglesOf(RenderCommand::Type::QUAD_COMMAND);
        ASSERT_EQ(quads.size(), 2u);
        EXPECT_EQ(quads.back()->getBlendType(), c.drawn);
        EXPECT_EQ(sprite->getBlendFunc(), c.blend) << "the sprite's own setting stays";
        EXPECT_TRUE(near(canvas.at(6, 6), c.over.r, c.over.g, c.over.b, c.over.a, 2));
    }
}

// A sprite faded out to opacity 0 is not drawn where drawing it would change no pixel: its blend
// adds nothing of a clear source and keeps the destination whole. Where its colour still counts,
// or its fragments mark the stencil or the depth buffer, it is drawn.
TEST_F(Batching, FadedOutSpritesAreLeftOutWhereTheyWouldChangeNoPixel)
{
    const BlendFunc normal = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    const struct Case {
        const char* name;
        GLubyte opacity;
        bool premultiplied;
        Color3B colour;
        BlendFunc blend;
        bool drawn;
        rendertest::Pixel over; // at the middle, over an opaque red square
    } cases[] = {
        {"normal blend", 0, false, Color3B::WHITE, normal, false, {255, 0, 0, 255}},
        {"premultiplied", 0, true, Color3B::WHITE, BlendFunc::ALPHA_PREMULTIPLIED, false, {255, 0, 0, 255}},
        {"additive", 0, false, Color3B::WHITE, BlendFunc::ADDITIVE, false, {255, 0, 0, 255}},
        {"black under a blend that adds the source whole", 0, false, Color3B::BLACK, BlendFunc::ALPHA_PREMULTIPLIED,
         false, {255, 0, 0, 255}},
        // The colour is not premultiplied, so the source adds its blue.
        {"white under a blend that adds the source whole", 0, false, Color3B::WHITE, BlendFunc::ALPHA_PREMULTIPLIED,
         true, {255, 0, 255, -1}},
        {"unblended", 0, false, Color3B::WHITE, BlendFunc::DISABLE, true, {0, 0, 255, 0}},
        {"nearly faded out", 1, false, Color3B::WHITE, normal, true, {254, 0, 1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Texture2D* blue = colourTexture(Color3B(0, 0, 255));
        blue->setPremultipliedAlpha(c.premultiplied);
        Node* root = overRedSquare();
        Sprite* sprite = band(blue, 0, 16);
        sprite->setOpacity(c.opacity);
        sprite->setColor(c.colour);
        sprite->setBlendFunc(c.blend);
        root->addChild(sprite);

        cocos2d::testing::RenderRecorder recorder;
        Canvas canvas(16, 16);
        ASSERT_TRUE(canvas.draw(root));
        EXPECT_EQ(recorder.trianglesOf(RenderCommand::Type::QUAD_COMMAND).size(), c.drawn ? 2u : 1u);
        EXPECT_TRUE(near(canvas.at(6, 6), c.over.r, c.over.g, c.over.b, c.over.a, 2));
    }
}

TEST_F(Batching, AFadedOutSpriteStillMarksTheStencilAndTheDepthBuffer)
{
    // As a stencil it clips to its quad, clear or not.
    Sprite* stencil = band(whiteTexture(4, 4), 0, 8);
    stencil->setOpacity(0);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->addChild(band(colourTexture(Color3B(0, 255, 0)), 0, 16));
    Canvas canvas(16, 16);
    ASSERT_TRUE(canvas.draw(clip));
    EXPECT_TRUE(near(canvas.at(3, 8), 0, 255, 0, 255)) << "inside the stencil";
    EXPECT_TRUE(near(canvas.at(12, 8), 0, 0, 0, 0)) << "outside";

    Node* root = overRedSquare();
    Sprite* faded = band(whiteTexture(4, 4), 0, 16);
    faded->setOpacity(0);
    root->addChild(faded);
    Renderer* renderer = Director::getInstance()->getRenderer();
    renderer->setDepthTest(true);
    cocos2d::testing::RenderRecorder recorder;
    const bool drawn = canvas.draw(root);
    renderer->setDepthTest(false);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(recorder.trianglesOf(RenderCommand::Type::QUAD_COMMAND).size(), 2u) << "its depth is written";
}

// Moved while it was left out, a sprite drawn again stands where it was moved to.
TEST_F(Batching, ASpriteFadedBackInIsDrawnWhereItWasMovedMeanwhile)
{
    Node* root = Node::create();
    Sprite* sprite = band(colourTexture(Color3B(0, 0, 255)), 0, 4);
    root->addChild(sprite);
    Canvas canvas(16, 16);
    ASSERT_TRUE(canvas.draw(root));
    sprite->setOpacity(0);
    sprite->setPositionX(8);
    ASSERT_TRUE(canvas.draw(root));
    EXPECT_TRUE(near(canvas.at(2, 8), 0, 0, 0, 0));
    sprite->setOpacity(255);
    ASSERT_TRUE(canvas.draw(root));
    EXPECT_TRUE(near(canvas.at(10, 8), 0, 0, 255, 255)) << "at its new place";
    EXPECT_TRUE(near(canvas.at(2, 8), 0, 0, 0, 0)) << "not at the old one";
}

// What the sprite found of its texels is found again where they may have changed: its rectangle
// or texture, or, for texels found opaque, the texture's pixels or filtering.
TEST_F(Batching, AnOpaqueSpriteBlendsAgainWhereItsTexelsMayNoLongerBeOpaque)
{
    // 8 x 4 blue, opaque but for a clear column at x = 4.
    std::vector<unsigned char> px;
    for (int i = 0; i < 32; ++i)
        px.insert(px.end(), {0, 0, 255, static_cast<unsigned char>(i % 8 == 4 ? 0 : 255)});
    Texture2D* blue = pixelTexture(8, 4, px);
    blue->setAliasTexParameters();
    Sprite* sprite = Sprite::createWithTexture(blue, Rect(0, 0, 4, 4));
    sprite->setAnchorPoint(Vec2::ZERO);
    Node* root = Node::create();
    root->addChild(sprite);
    auto drawnUnblended = [&] {
        cocos2d::testing::RenderRecorder recorder;
        Canvas canvas(8, 8);
        EXPECT_TRUE(canvas.draw(root));
        const auto quads = recorder.trianglesOf(RenderCommand::Type::QUAD_COMMAND);
        EXPECT_EQ(quads.size(), 1u);
        return !quads.empty() && quads.back()->getBlendType() == BlendFunc::DISABLE;
    };
    const struct Step {
        const char* change;
        std::function<void()> make;
        bool unblended;
    } steps[] = {
        {"left of the clear column, nearest filtering", [] {}, true},
        {"drawn again as it was", [] {}, true},
        {"linear filtering reaches the column", [&] { blue->setAntiAliasTexParameters(); }, false},
        // Texels found clear are looked at again only with a new rectangle or texture.
        {"nearest again", [&] { blue->setAliasTexParameters(); }, false},
        {"over the column", [&] { sprite->setTextureRect(Rect(2, 0, 4, 4)); }, false},
        {"back to the left", [&] { sprite->setTextureRect(Rect(0, 0, 4, 4)); }, true},
        {"flipped: the same texels", [&] { sprite->setFlippedX(true); }, true},
        {"another texture, translucent", [&] { sprite->setTexture(whiteTexture(8, 4)); sprite->setOpacity(254); }, false},
        {"the opaque one again", [&] { sprite->setTexture(blue); sprite->setOpacity(255); }, true},
        {"its pixels replaced", [&] { blue->updateWithData(px.data(), 0, 0, 1, 1); }, false},
    };
    for (const Step& step : steps) {
        step.make();
        EXPECT_EQ(drawnUnblended(), step.unblended) << step.change;
    }
}

TEST_F(Batching, LayerColorAndGradientFillTheirBox)
{
    LayerColor* layer = LayerColor::create(Color4B(0, 0, 255, 255), 8, 8);
    layer->setPosition(Vec2(4, 4));
    Canvas c(16, 16);
    ASSERT_TRUE(c.draw(layer));
    EXPECT_TRUE(near(c.at(6, 6), 0, 0, 255, 255));
    EXPECT_TRUE(near(c.at(2, 2), 0, 0, 0, 0));
    layer->setOpacity(0);
    ASSERT_TRUE(c.draw(layer));
    EXPECT_TRUE(near(c.at(6, 6), 0, 0, 0, 0));

    // Start colour at the top for the vector (0, -1).
    LayerGradient* g = LayerGradient::create(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255), Vec2(0, -1));
    g->changeWidthAndHeight(16, 16);
    ASSERT_TRUE(c.draw(g));
    rendertest::Pixel top = c.at(8, 15), bottom = c.at(8, 0), mid = c.at(8, 8);
    EXPECT_GT(top.r, 230);
    EXPECT_LT(top.b, 25);
    EXPECT_GT(bottom.b, 230);
    EXPECT_LT(bottom.r, 25);
    EXPECT_NEAR(mid.r, 128, 20);
}
