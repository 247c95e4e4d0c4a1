/*
 * Draws small node trees into a Canvas and compares chosen pixels with colours worked out by hand,
 * for sprites, atlas frames, blending, clipping, progress timers, render textures and labels.
 * Canvas coordinates have y pointing up, while texture data is listed from the top row down.
 * Textures are a few pixels large and scaled up, so each texel becomes a flat block, and samples
 * lie clear of the borders where rounding could decide. Several tests change a property and draw
 * the same tree again, so they also check that the change takes effect.
 */
#include "PixelTestSupport.h"

#include "2d/CCClippingNode.h"
#include "2d/CCDrawNode.h"
#include "2d/CCFontAtlas.h"
#include "2d/CCFontFreeType.h"
#include "2d/CCLabel.h"
#include "2d/CCProgressTimer.h"
#include "2d/CCSprite.h"
#include "2d/CCSpriteFrame.h"
#include "RenderTestSupport.h"
#include "base/CCAutoreleasePool.h"
#include "renderer/CCTexture2D.h"

using namespace cocos2d;
using rendertest::Canvas;
using rendertest::near;

namespace {
// A texture from rows of RGBA pixels, top row first.
Texture2D* makeTexture(int w, int h, const std::vector<Color4B>& px)
{
    // Flattens the pixels to four bytes each in r, g, b, a order, so px must hold w * h entries.
    std::vector<unsigned char> bytes;
    for (const auto& c : px)
        bytes.insert(bytes.end(), {c.r, c.g, c.b, c.a});
    Image img;
    img.initWithRawData(bytes.data(), static_cast<ssize_t>(bytes.size()), w, h, 8);
    auto* tex = new Texture2D();
    tex->initWithImage(&img);
    // Nearest sampling keeps a scaled texel one flat colour; linear sampling would blend
    // neighbours and spoil the exact comparisons.
    tex->setAliasTexParameters();
    // The caller gets no reference of its own: a sprite or frame has to take the texture before
    // the pool is drained.
    tex->autorelease();
    return tex;
}

const Color4B R(255, 0, 0, 255), G(0, 255, 0, 255), B(0, 0, 255, 255), W(255, 255, 255, 255), T(0, 0, 0, 0);

class Pixels : public rendertest::GLTest { };
} // namespace

TEST_F(Pixels, SpriteQuadrantsLandOnTheirPixels)
{
    // Top row red, green; bottom row blue, white.
    Texture2D* tex = makeTexture(2, 2, {R, G, B, W});
    Sprite* s = Sprite::createWithTexture(tex);
    s->setAnchorPoint(Vec2(0, 0));
    s->setPosition(Vec2(8, 4));
    // Two texels times 8 make a 16 by 16 square from (8, 4), covering x 8 to 23 and y 4 to 19.
    // That is why 7 and 24 in x and 20 in y are the first pixels outside.
    s->setScale(8);
    Node* root = Node::create();
    root->addChild(s);
    Canvas c(32, 32);
    ASSERT_TRUE(c.draw(root));
    EXPECT_TRUE(near(c.at(10, 18), 255, 0, 0, 255)); // top-left
    EXPECT_TRUE(near(c.at(20, 18), 0, 255, 0, 255)); // top-right
    EXPECT_TRUE(near(c.at(10, 6), 0, 0, 255, 255)); // bottom-left
    EXPECT_TRUE(near(c.at(20, 6), 255, 255, 255, 255)); // bottom-right
    EXPECT_TRUE(near(c.at(7, 6), 0, 0, 0, 0)); // just outside
    EXPECT_TRUE(near(c.at(24, 6), 0, 0, 0, 0));
    EXPECT_TRUE(near(c.at(10, 20), 0, 0, 0, 0));
}

TEST_F(Pixels, RotatedFrameIsShownUpright)
{
    // The 2x2 display image (red, green / blue, white) stored turned clockwise in the atlas
    // at x = 1: atlas rows are (_, blue, red) / (_, white, green).
    Texture2D* tex = makeTexture(3, 2, {T, B, R, T, W, G});
    // The rectangle gives the size as displayed, and the flag says the pixels are stored turned.
    // Starting at x = 1 leaves the transparent column out, so a wrong origin would show up as a
    // gap.
    SpriteFrame* frame = SpriteFrame::createWithTexture(tex, Rect(1, 0, 2, 2), true, Vec2::ZERO, Size(2, 2));
    Sprite* s = Sprite::createWithSpriteFrame(frame);
    s->setAnchorPoint(Vec2(0, 0));
    s->setScale(8);
    Canvas c(16, 16);
    ASSERT_TRUE(c.draw(s));
    EXPECT_TRUE(near(c.at(3, 12), 255, 0, 0, 255));
    EXPECT_TRUE(near(c.at(12, 12), 0, 255, 0, 255));
    EXPECT_TRUE(near(c.at(3, 3), 0, 0, 255, 255));
    EXPECT_TRUE(near(c.at(12, 3), 255, 255, 255, 255));

    // The flip mirrors the picture as displayed, not as stored: left and right swap, so green is
    // now at the top left and blue at the bottom right.
    s->setFlippedX(true);
    ASSERT_TRUE(c.draw(s));
    EXPECT_TRUE(near(c.at(3, 12), 0, 255, 0, 255));
    EXPECT_TRUE(near(c.at(12, 3), 0, 0, 255, 255));
}

TEST_F(Pixels, TintOpacityAndAdditiveBlending)
{
    Texture2D* white = makeTexture(1, 1, {W});
    DrawNode* back = DrawNode::create();
    back->drawSolidRect(Vec2(0, 0), Vec2(16, 16), Color4F(100 / 255.f, 50 / 255.f, 0, 1));
    Sprite* glow = Sprite::createWithTexture(white);
    glow->setAnchorPoint(Vec2(0, 0));
    glow->setScale(8);
    // The texture is white, so the tint is the colour drawn.
    glow->setColor(Color3B(0, 100, 0));
    glow->setBlendFunc(BlendFunc::ADDITIVE);
    back->addChild(glow);
    Canvas c(16, 16);
    ASSERT_TRUE(c.draw(back));
    // Additive blending sums the channels: (100, 50, 0) + (0, 100, 0) = (100, 150, 0). The next
    // sample lies outside the 8 by 8 glow and shows the plain background.
    EXPECT_TRUE(near(c.at(4, 4), 100, 150, 0, 255));
    EXPECT_TRUE(near(c.at(12, 12), 100, 50, 0, 255));

    // Normal blending at half opacity over the same background.
    glow->setBlendFunc({GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
    glow->setColor(Color3B(0, 0, 200));
    glow->setOpacity(128);
    ASSERT_TRUE(c.draw(back));
    // With alpha 128 / 255 the glow gives 200 * 0.502 = 100 in blue, and the background keeps the
    // remaining 0.498: 100 becomes 50 and 50 becomes 25.
    EXPECT_TRUE(near(c.at(4, 4), 50, 25, 100, -1, 4));
}

TEST_F(Pixels, OpacityCascadesOnlyWhenEnabled)
{
    Texture2D* white = makeTexture(1, 1, {W});
    Node* parent = Node::create();
    parent->setOpacity(128);
    Sprite* s = Sprite::createWithTexture(white);
    s->setAnchorPoint(Vec2(0, 0));
    s->setScale(4);
    parent->addChild(s);
    DrawNode* d = DrawNode::create();
    d->drawSolidRect(Vec2(8, 0), Vec2(12, 4), Color4F(1, 1, 1, 1));
    parent->addChild(d);
    Canvas c(16, 8);
    ASSERT_TRUE(c.draw(parent));
    EXPECT_TRUE(near(c.at(2, 2), 255, 255, 255, 255)); // cascade is off by default
    parent->setCascadeOpacityEnabled(true);
    ASSERT_TRUE(c.draw(parent));
    // The children have full opacity themselves, so the parent's 128 arrives undiminished: 255 *
    // 128 / 255 = 128.
    EXPECT_TRUE(near(c.at(2, 2), 128, 128, 128, -1, 2));
    EXPECT_TRUE(near(c.at(10, 2), 128, 128, 128, 128, 2)); // DrawNode honours it too
}

TEST_F(Pixels, StencilClipsChildrenAndHonoursTheAlphaThreshold)
{
    DrawNode* stencil = DrawNode::create();
    stencil->drawSolidRect(Vec2(0, 0), Vec2(8, 16), Color4F(1, 1, 1, 1));
    // The stencil's shape decides where children appear, but its own colour is not drawn. It is 8
    // wide and the content 16, so x = 3 lies inside and x = 12 outside.
    ClippingNode* clip = ClippingNode::create(stencil);
    DrawNode* content = DrawNode::create();
    content->drawSolidRect(Vec2(0, 0), Vec2(16, 16), Color4F(0, 1, 0, 1));
    clip->addChild(content);
    Canvas c(16, 16);
    ASSERT_TRUE(c.draw(clip));
    EXPECT_TRUE(near(c.at(3, 8), 0, 255, 0, 255));
    EXPECT_TRUE(near(c.at(12, 8), 0, 0, 0, 0));

    // Inverting keeps the content where the stencil is not, so the two samples trade places.
    clip->setInverted(true);
    ASSERT_TRUE(c.draw(clip));
    EXPECT_TRUE(near(c.at(3, 8), 0, 0, 0, 0));
    EXPECT_TRUE(near(c.at(12, 8), 0, 255, 0, 255));

    // A sprite stencil whose left half is transparent: with threshold 0.5 only the right half clips.
    Texture2D* half = makeTexture(2, 1, {T, W});
    Sprite* sprite = Sprite::createWithTexture(half);
    sprite->setAnchorPoint(Vec2(0, 0));
    // The 2 by 1 texture is stretched to 16 by 16, so the transparent texel covers x 0 to 7 and
    // the white one x 8 to 15.
    sprite->setScaleX(8);
    sprite->setScaleY(16);
    ClippingNode* alphaClip = ClippingNode::create(sprite);
    DrawNode* content2 = DrawNode::create();
    content2->drawSolidRect(Vec2(0, 0), Vec2(16, 16), Color4F(1, 0, 0, 1));
    alphaClip->addChild(content2);
    ASSERT_TRUE(c.draw(alphaClip));
    EXPECT_TRUE(near(c.at(3, 8), 255, 0, 0, 255)); // threshold 1: the whole quad counts
    // Stencil pixels must now have an alpha above 0.5 to count, so the transparent half no longer
    // lets the content through.
    alphaClip->setAlphaThreshold(0.5f);
    ASSERT_TRUE(c.draw(alphaClip));
    EXPECT_TRUE(near(c.at(3, 8), 0, 0, 0, 0));
    EXPECT_TRUE(near(c.at(12, 8), 255, 0, 0, 255));
}

TEST_F(Pixels, ProgressBarAt37Percent)
{
    Texture2D* white = makeTexture(1, 1, {W});
    Sprite* bar = Sprite::createWithTexture(white);
    bar->setScale(1);
    bar->setTextureRect(Rect(0, 0, 1, 1));
    ProgressTimer* timer = ProgressTimer::create(bar);
    timer->setType(ProgressTimer::Type::BAR);
    // The bar grows from a midpoint at the left edge, and the change rate below lets its width
    // vary but not its height.
    timer->setMidpoint(Vec2(0, 0.5f));
    timer->setBarChangeRate(Vec2(1, 0));
    timer->setAnchorPoint(Vec2(0, 0));
    // One texel stretched to 100 pixels makes a percent one column wide: at 37 the columns 0 to 36
    // are filled. Column 37, right at the edge, is not sampled.
    timer->setScaleX(100);
    timer->setScaleY(10);
    timer->setPercentage(37);
    Canvas c(100, 10);
    ASSERT_TRUE(c.draw(timer));
    EXPECT_TRUE(near(c.at(0, 5), 255, 255, 255, 255));
    EXPECT_TRUE(near(c.at(36, 5), 255, 255, 255, 255));
    EXPECT_TRUE(near(c.at(38, 5), 0, 0, 0, 0));
    EXPECT_TRUE(near(c.at(99, 5), 0, 0, 0, 0));

    timer->setType(ProgressTimer::Type::RADIAL);
    timer->setMidpoint(Vec2(0.5f, 0.5f));
    timer->setScaleX(20);
    timer->setScaleY(20);
    // The sweep starts at the top and runs clockwise about the centre (10, 10), so a quarter turn
    // fills x and y above 10. The samples at (4, 15) and (15, 4) lie in the quarters beside it.
    timer->setPercentage(25); // the top-right quarter
    Canvas r(20, 20);
    ASSERT_TRUE(r.draw(timer));
    EXPECT_TRUE(near(r.at(15, 15), 255, 255, 255, 255));
    EXPECT_TRUE(near(r.at(4, 15), 0, 0, 0, 0));
    EXPECT_TRUE(near(r.at(15, 4), 0, 0, 0, 0));
}

TEST_F(Pixels, RenderTextureReadBackRowsFromTheBottom)
{
    DrawNode* d = DrawNode::create();
    d->drawSolidRect(Vec2(0, 0), Vec2(8, 2), Color4F(0, 0, 1, 1));
    Canvas c(8, 8);
    ASSERT_TRUE(c.draw(d));
    EXPECT_TRUE(near(c.at(4, 0), 0, 0, 255, 255));
    EXPECT_TRUE(near(c.at(4, 7), 0, 0, 0, 0));
    // newImage(true) puts the top row first.
    auto* rt = RenderTexture::create(8, 8);
    rt->beginWithClear(0, 0, 0, 0);
    d->visit(Director::getInstance()->getRenderer(), Mat4::IDENTITY, 0);
    rt->end();
    // The drawing is only queued until now. Without this call the texture would be read back
    // before anything was drawn into it.
    Director::getInstance()->getRenderer()->render();
    Image* flipped = rt->newImage(true);
    ASSERT_NE(flipped, nullptr);
    // The index is (row * width + column) * 4 + channel, with channel 2 for blue. The rectangle
    // fills the two bottom rows, which in a top-first image are the last ones, so row 7 is blue
    // and row 0 empty.
    EXPECT_EQ(flipped->getData()[(7 * 8 + 4) * 4 + 2], 255);
    EXPECT_EQ(flipped->getData()[(0 * 8 + 4) * 4 + 2], 0);
    // newImage hands its result to the caller, who has to release it.
    flipped->release();
}

namespace {
// Takes a pixel as ink when it is more than half covered, so faint smoothed edges do not count.
bool inked(const rendertest::Pixel& p) { return p.a > 128; }
} // namespace

TEST_F(Pixels, LabelGlyphsAndAFallbackGlyph)
{
    FontFreeType::shutdownFreeType();
    rendertest::ResourceRoot root;
    Label* label = Label::createWithTTF("H", "fonts/ArialRoundedMTBold.TTF", 40);
    ASSERT_NE(label, nullptr);
    label->setTextColor(Color4B(255, 200, 0, 255));
    label->setAnchorPoint(Vec2(0, 0));
    Size size = label->getContentSize();
    Canvas c(64, 64);
    ASSERT_TRUE(c.draw(label));
    int ink = c.countWhere(inked);
    EXPECT_GT(ink, 100);
    // The left stem of the H is solid text colour.
    bool found = false;
    // Scans from the left at half height and stops at the first pixel of the exact text colour.
    // Smoothed edge pixels fail the test, so it needs the solid inside of a stroke.
    for (int x = 0; x < 20 && !found; ++x) {
        auto p = c.at(x, static_cast<int>(size.height / 2));
        found = p.a == 255 && p.r == 255 && p.g == 200 && p.b == 0;
    }
    EXPECT_TRUE(found);

    // A glyph only the first fallback font has is drawn from it: its pixels differ clearly from
    // the game font's missing-glyph box.
    Label* snowman = Label::createWithTTF("\u2603", "fonts/ArialRoundedMTBold.TTF", 40);
    ASSERT_NE(snowman, nullptr);
    snowman->setAnchorPoint(Vec2(0, 0));
    ASSERT_TRUE(c.draw(snowman));
    std::vector<bool> fallbackInk;
    // The canvas is drawn over by the next label, so the ink is saved first, row by row; the
    // comparison below reads it back as y * 64 + x.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            fallbackInk.push_back(inked(c.at(x, y)));
    Label* box = Label::createWithTTF("\u4E2D", "fonts/ArialRoundedMTBold.TTF", 40);
    ASSERT_NE(box, nullptr);
    box->setAnchorPoint(Vec2(0, 0));
    ASSERT_TRUE(c.draw(box));
    int differing = 0, fallbackCount = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            bool f = fallbackInk[static_cast<size_t>(y * 64 + x)];
            fallbackCount += f;
            // Counts the pixels inked in exactly one of the two drawings.
            differing += f != inked(c.at(x, y));
        }
    // Both limits are needed: an empty first drawing would also differ from the box, so it must
    // have ink of its own.
    EXPECT_GT(fallbackCount, 60);
    EXPECT_GT(differing, 80);
    EXPECT_EQ(snowman->getLetter(0) != nullptr, true);
}
