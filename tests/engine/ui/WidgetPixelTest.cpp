#include "UiPixelSupport.h"

#include "2d/CCClippingNode.h"
#include "2d/CCDrawNode.h"
#include "2d/CCLayer.h"
#include "2d/CCSpriteFrame.h"
#include "testing/RenderRecorder.h"
#include "ui/CocosGUI.h"

using namespace cocos2d;
using rendertest::Canvas;
using rendertest::near;
using uitest::makeTexture;
using uitest::solidTexture;

namespace {

class WidgetPixels : public uitest::PixelTest { };

// A button loading its images from frames it made, the way a texture button subclass does.
class FrameButton : public ui::Button {
public:
    static FrameButton* create(Texture2D* normal, Texture2D* pressed, Texture2D* disabled)
    {
        auto* b = new FrameButton();
        b->init();
        b->autorelease();
        auto frame = [](Texture2D* t) {
            return t ? SpriteFrame::createWithTexture(t, Rect(Vec2::ZERO, t->getContentSize())) : nullptr;
        };
        b->loadTextureNormal(frame(normal));
        b->loadTexturePressed(frame(pressed));
        b->loadTextureDisabled(frame(disabled));
        return b;
    }
};

const Color4B R(255, 0, 0, 255), G(0, 255, 0, 255), B(0, 0, 255, 255), W(255, 255, 255, 255);

// A 40x40 green square from (-10,-10) inside a 20x20 layout at (10,10).
ui::Layout* clippedSquare(ui::Layout::ClippingType type)
{
    auto* layout = ui::Layout::create();
    layout->setContentSize(Size(20, 20));
    layout->setPosition(Vec2(10, 10));
    layout->setClippingEnabled(true);
    layout->setClippingType(type);
    auto* fill = LayerColor::create(Color4B(0, 255, 0, 255), 40, 40);
    fill->setPosition(Vec2(-10, -10));
    layout->addChild(fill);
    return layout;
}

} // namespace

TEST_F(WidgetPixels, LayoutBackGroundNoneSolidAndGradient)
{
    auto* layout = ui::Layout::create();
    layout->setContentSize(Size(16, 16));
    layout->setPosition(Vec2(8, 8));
    Canvas c(32, 32);
    ASSERT_TRUE(c.draw(layout));
    EXPECT_TRUE(near(c.at(16, 16), 0, 0, 0, 0)); // NONE draws nothing

    layout->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
    layout->setBackGroundColor(Color3B(200, 100, 0));
    layout->setBackGroundColorOpacity(128);
    ASSERT_TRUE(c.draw(layout));
    EXPECT_TRUE(near(c.at(16, 16), 100, 50, 0, -1, 4));
    EXPECT_TRUE(near(c.at(8, 8), 100, 50, 0, -1, 4)); // first pixel inside
    EXPECT_TRUE(near(c.at(7, 16), 0, 0, 0, 0)); // just outside
    EXPECT_TRUE(near(c.at(16, 24), 0, 0, 0, 0));

    // The size follows the layout's.
    layout->setContentSize(Size(20, 16));
    ASSERT_TRUE(c.draw(layout));
    EXPECT_TRUE(near(c.at(26, 16), 100, 50, 0, -1, 4));

    // Start colour at the top with the default vector (0,-1).
    layout->setBackGroundColorType(ui::Layout::BackGroundColorType::GRADIENT);
    layout->setBackGroundColor(Color3B(255, 0, 0), Color3B(0, 0, 255));
    layout->setBackGroundColorOpacity(255);
    ASSERT_TRUE(c.draw(layout));
    rendertest::Pixel top = c.at(16, 23), bottom = c.at(16, 8);
    EXPECT_GT(top.r, 220);
    EXPECT_LT(top.b, 35);
    EXPECT_GT(bottom.b, 220);
    EXPECT_LT(bottom.r, 35);

    // Widget opacity cascades into the background.
    layout->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
    layout->setBackGroundColor(Color3B(255, 255, 255));
    layout->setOpacity(64);
    ASSERT_TRUE(c.draw(layout));
    EXPECT_TRUE(near(c.at(16, 16), 64, 64, 64, -1, 4));
}

TEST_F(WidgetPixels, LayoutClipsChildrenWithStencilAndScissor)
{
    for (auto type : {ui::Layout::ClippingType::STENCIL, ui::Layout::ClippingType::SCISSOR}) {
        SCOPED_TRACE(type == ui::Layout::ClippingType::STENCIL ? "stencil" : "scissor");
        ui::Layout* layout = clippedSquare(type);
        Canvas c(40, 40);
        ASSERT_TRUE(c.draw(layout));
        EXPECT_TRUE(near(c.at(10, 10), 0, 255, 0, 255));
        EXPECT_TRUE(near(c.at(29, 29), 0, 255, 0, 255));
        EXPECT_TRUE(near(c.at(9, 15), 0, 0, 0, 0));
        EXPECT_TRUE(near(c.at(30, 15), 0, 0, 0, 0));
        EXPECT_TRUE(near(c.at(15, 30), 0, 0, 0, 0));
        EXPECT_TRUE(near(c.at(2, 2), 0, 0, 0, 0));

        // Off again, the whole square shows.
        layout->setClippingEnabled(false);
        ASSERT_TRUE(c.draw(layout));
        EXPECT_TRUE(near(c.at(2, 2), 0, 255, 0, 255));
    }
}

// A stencil layout that lands upright on the screen clips by the scissor box instead; the picture
// must stay the one a stencil of its box draws, placed, scaled and turned alike.
TEST_F(WidgetPixels, StencilLayoutDrawsWhatAStencilOfItsBoxDraws)
{
    struct Case {
        const char* name;
        Vec2 position;
        float scale;
        float rotation;
    };
    const Case cases[] = {
        {"whole pixels", Vec2(10, 10), 1.0f, 0.0f},
        {"between pixels, enlarged", Vec2(10.3f, 9.2f), 1.3f, 0.0f},
        {"between pixels, reduced", Vec2(12.2f, 7.3f), 0.7f, 0.0f},
        {"turned, so still by the stencil", Vec2(20, 8), 1.0f, 30.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const auto place = [&k](Node* node) {
            node->setPosition(k.position);
            node->setScale(k.scale);
            node->setRotation(k.rotation);
        };
        ui::Layout* layout = clippedSquare(ui::Layout::ClippingType::STENCIL);
        place(layout);
        Canvas byLayout(48, 48);
        ASSERT_TRUE(byLayout.draw(layout));

        auto* box = DrawNode::create();
        box->drawSolidRect(Vec2::ZERO, Vec2(20, 20), Color4F::WHITE);
        auto* clip = ClippingNode::create(box);
        place(clip);
        auto* fill = LayerColor::create(Color4B(0, 255, 0, 255), 40, 40);
        fill->setPosition(Vec2(-10, -10));
        clip->addChild(fill);
        Canvas byStencil(48, 48);
        ASSERT_TRUE(byStencil.draw(clip));

        int shown = 0, differing = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                shown += byStencil.at(x, y).g > 128 ? 1 : 0;
                differing += near(byLayout.at(x, y), byStencil.at(x, y).r, byStencil.at(x, y).g,
                                  byStencil.at(x, y).b, byStencil.at(x, y).a)
                    ? 0
                    : 1;
            }
        EXPECT_GT(shown, 100); // the clip shows a part of the square, not nothing
        EXPECT_LT(shown, 48 * 48 / 2); // and not all of it
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(WidgetPixels, NestedClippingShowsOnlyTheOverlapAndRestoresAfter)
{
    using CT = ui::Layout::ClippingType;
    for (auto [outerType, innerType] : {std::pair{CT::SCISSOR, CT::SCISSOR}, std::pair{CT::STENCIL, CT::STENCIL},
                                        std::pair{CT::SCISSOR, CT::STENCIL}, std::pair{CT::STENCIL, CT::SCISSOR}}) {
        SCOPED_TRACE(::testing::Message() << int(outerType) << "/" << int(innerType));
        Node* root = Node::create();
        // Outer clip (10,10)-(30,30); inner clip at (20,20)-(40,40) in the canvas.
        auto* outer = ui::Layout::create();
        outer->setContentSize(Size(20, 20));
        outer->setPosition(Vec2(10, 10));
        outer->setClippingEnabled(true);
        outer->setClippingType(outerType);
        root->addChild(outer);
        ui::Layout* inner = clippedSquare(innerType);
        outer->addChild(inner);
        // Drawn after the outer layout: neither clip may still be in force.
        auto* after = LayerColor::create(Color4B(0, 0, 255, 255), 4, 4);
        after->setPosition(Vec2(40, 40));
        root->addChild(after);

        Canvas c(48, 48);
        ASSERT_TRUE(c.draw(root));
        EXPECT_TRUE(near(c.at(25, 25), 0, 255, 0, 255));
        EXPECT_TRUE(near(c.at(15, 25), 0, 0, 0, 0)); // inside the outer clip only
        EXPECT_TRUE(near(c.at(35, 35), 0, 0, 0, 0)); // inside the inner clip only
        EXPECT_TRUE(near(c.at(42, 42), 0, 0, 255, 255));
    }
}

TEST_F(WidgetPixels, ButtonNormalPressedZoomAndDisabledLooks)
{
    // With a pressed image: pressed shows it; disabled without a disabled image is grey.
    auto* button = FrameButton::create(solidTexture(4, 4, R), solidTexture(4, 4, G), nullptr);
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(Size(20, 20));
    button->setPosition(Vec2(20, 20));
    Canvas c(40, 40);
    ASSERT_TRUE(c.draw(button));
    EXPECT_TRUE(near(c.at(20, 20), 255, 0, 0, 255));
    EXPECT_TRUE(near(c.at(10, 10), 255, 0, 0, 255)); // stretched to the content size
    EXPECT_TRUE(near(c.at(9, 20), 0, 0, 0, 0));

    button->setHighlighted(true);
    ASSERT_TRUE(c.draw(button));
    EXPECT_TRUE(near(c.at(20, 20), 0, 255, 0, 255));
    EXPECT_TRUE(near(c.at(9, 20), 0, 0, 0, 0)); // no zoom without the pressed action
    button->setHighlighted(false);

    button->setEnabled(false);
    ASSERT_TRUE(c.draw(button));
    EXPECT_TRUE(near(c.at(20, 20), 54, 54, 54, 255, 4));
    button->setEnabled(true);
    ASSERT_TRUE(c.draw(button));
    EXPECT_TRUE(near(c.at(20, 20), 255, 0, 0, 255));

    // Without a pressed image pressing zooms the normal image by the zoom scale.
    auto* plain = FrameButton::create(solidTexture(4, 4, R), nullptr, solidTexture(4, 4, B));
    plain->ignoreContentAdaptWithSize(false);
    plain->setContentSize(Size(20, 20));
    plain->setPosition(Vec2(20, 20));
    plain->setZoomScale(0.2f);
    plain->setHighlighted(true);
    ASSERT_TRUE(c.draw(plain));
    EXPECT_TRUE(near(c.at(8, 20), 255, 0, 0, 255)); // 24 wide now: 8..31
    EXPECT_TRUE(near(c.at(7, 20), 0, 0, 0, 0));
    plain->setHighlighted(false);
    plain->setBright(false);
    ASSERT_TRUE(c.draw(plain));
    EXPECT_TRUE(near(c.at(20, 20), 0, 0, 255, 255)); // its own disabled image
    EXPECT_TRUE(near(c.at(8, 20), 0, 0, 0, 0)); // and back to its size
}

TEST_F(WidgetPixels, ButtonWithoutTexturesDrawsItsChildrenTintedByItsColour)
{
    auto* button = ui::Button::create();
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(Size(20, 10));
    button->setPosition(Vec2(20, 20));
    auto* background = LayerColor::create(Color4B(255, 255, 255, 255), 20, 10);
    button->addChild(background);
    Canvas c(40, 40);
    ASSERT_TRUE(c.draw(button));
    EXPECT_TRUE(near(c.at(20, 20), 255, 255, 255, 255));
    // The client's disabled look: a grey tint through cascade colour.
    button->setEnabled(false);
    button->setColor(Color3B(160, 160, 160));
    ASSERT_TRUE(c.draw(button));
    EXPECT_TRUE(near(c.at(20, 20), 160, 160, 160, 255));
}

TEST_F(WidgetPixels, Scale9KeepsCornersAndStretchesTheRest)
{
    // 6x6 texture of 2x2 cells: a colour per cell, rows from the top.
    const Color4B cells[3][3] = {{R, G, B},
                                 {Color4B(255, 255, 0, 255), W, Color4B(0, 255, 255, 255)},
                                 {Color4B(255, 0, 255, 255), Color4B(128, 0, 0, 255), Color4B(0, 0, 128, 255)}};
    std::vector<Color4B> px;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            px.push_back(cells[y / 2][x / 2]);
    Texture2D* tex = makeTexture(6, 6, px);
    auto* s9 = ui::Scale9Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(tex, Rect(0, 0, 6, 6)));
    ASSERT_NE(s9, nullptr);
    EXPECT_EQ(s9->getContentSize(), Size(6, 6));
    EXPECT_EQ(s9->getEffectiveCapInsets().equals(Rect(2, 2, 2, 2)), true); // the centre third
    s9->setAnchorPoint(Vec2::ZERO);
    s9->setContentSize(Size(30, 20));
    Canvas c(32, 32);
    ASSERT_TRUE(c.draw(s9));
    struct Probe {
        int x, y;
        Color4B want;
    } probes[] = {
        {0, 19, R},
        {1, 18, R},
        {29, 19, B},
        {0, 0, Color4B(255, 0, 255, 255)},
        {29, 0, Color4B(0, 0, 128, 255)},
        {2, 19, G},
        {27, 18, G},
        {15, 10, W},
        {2, 2, W},
        {27, 17, W},
        {0, 10, Color4B(255, 255, 0, 255)},
        {15, 0, Color4B(128, 0, 0, 255)},
        {29, 10, Color4B(0, 255, 255, 255)},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(::testing::Message() << p.x << "," << p.y);
        EXPECT_TRUE(near(c.at(p.x, p.y), p.want.r, p.want.g, p.want.b, 255));
    }
    EXPECT_TRUE(near(c.at(30, 10), 0, 0, 0, 0));
    EXPECT_TRUE(near(c.at(10, 20), 0, 0, 0, 0));

    // Colour and opacity tint every slice.
    s9->setColor(Color3B(128, 128, 128));
    s9->setOpacity(255);
    ASSERT_TRUE(c.draw(s9));
    EXPECT_TRUE(near(c.at(15, 10), 128, 128, 128, 255));
    s9->setColor(Color3B::WHITE);
    s9->setOpacity(128);
    ASSERT_TRUE(c.draw(s9));
    EXPECT_TRUE(near(c.at(15, 10), 128, 128, 128, -1, 4));
}

// A nine-slice frame of opaque texels, at whole opacity in its normal state, draws unblended and
// leaves the pixels blending would; a clear texel in the frame, a fade or the grey state blends.
TEST_F(WidgetPixels, Scale9OfAnOpaqueFrameDrawsUnblended)
{
    std::vector<Color4B> px(8 * 4, B);
    px[7] = Color4B(0, 0, 0, 0); // the top right texel, outside the left frame
    Texture2D* tex = makeTexture(8, 4, px);
    const struct Case {
        const char* name;
        Rect frame;
        GLubyte opacity;
        bool grey;
        bool unblended;
        rendertest::Pixel over; // at the middle, over an opaque red square
    } cases[] = {
        {"opaque frame", Rect(0, 0, 4, 4), 255, false, true, {0, 0, 255, 255}},
        {"a clear texel in the frame", Rect(4, 0, 4, 4), 255, false, false, {0, 0, 255, 255}},
        {"faded", Rect(0, 0, 4, 4), 128, false, false, {127, 0, 128, -1}},
        {"grey", Rect(0, 0, 4, 4), 255, true, false, {18, 18, 18, 255}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto* root = Node::create();
        auto* under = LayerColor::create(R, 24, 24);
        root->addChild(under);
        auto* s9 = ui::Scale9Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(tex, k.frame));
        ASSERT_NE(s9, nullptr);
        s9->setAnchorPoint(Vec2::ZERO);
        s9->setContentSize(Size(24, 24));
        s9->setOpacity(k.opacity);
        s9->setState(k.grey ? ui::Scale9Sprite::State::GRAY : ui::Scale9Sprite::State::NORMAL);
        root->addChild(s9);
        cocos2d::testing::RenderRecorder recorder;
        Canvas c(24, 24);
        ASSERT_TRUE(c.draw(root));
        const TrianglesCommand* drawn = recorder.lastTrianglesOf(RenderCommand::Type::TRIANGLES_COMMAND);
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(drawn->getBlendType() == BlendFunc::DISABLE, k.unblended);
        EXPECT_EQ(s9->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED) << "its own setting stays";
        EXPECT_TRUE(near(c.at(12, 12), k.over.r, k.over.g, k.over.b, k.over.a, 4));
    }
}
