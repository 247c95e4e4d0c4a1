#include "PixelTestSupport.h"

#include "2d/CCLayer.h"
#include "2d/CCSprite.h"
#include "base/CCAutoreleasePool.h"
#include "renderer/CCTexture2D.h"

using namespace cocos2d;
using rendertest::Canvas;
using rendertest::near;

namespace {
Texture2D* whiteTexture(int w, int h)
{
    std::vector<unsigned char> px(static_cast<size_t>(w * h * 4), 255);
    Image img;
    img.initWithRawData(px.data(), static_cast<ssize_t>(px.size()), w, h, 8);
    auto* tex = new Texture2D();
    tex->initWithImage(&img);
    tex->autorelease();
    return tex;
}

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
