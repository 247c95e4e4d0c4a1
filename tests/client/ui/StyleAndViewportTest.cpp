/*
 * Checks the numbers behind the dialog look: safe area geometry, label styles, caption buttons,
 * hover highlights and rounded outlines. The viewport and label checks call a helper and read what
 * it gives back. The button and hover checks put nodes into the fixture's running scene, send
 * pointer events through the harness and let frames pass before reading the result. The rounded
 * outline is plain geometry and runs without the fixture.
 */
#include "UiFixture.h"

#include "2d/CCLabel.h"
#include "2d/CCMenu.h"
#include "2d/CCMenuItem.h"
#include "2d/CCSprite.h"
#include "renderer/CCTexture2D.h"
#include "renderer/CCTextureCache.h"
#include "ui/DialogStyle.h"
#include "ui/GameLabel.h"
#include "ui/RoundedRect.h"
#include "ui/UIButton.h"
#include "ui/ViewportLayout.h"

using namespace cocos2d;

namespace {
class Styles : public uitest::UiTest {
protected:
    // Serves as the image loader the buttons are given: a path listed in sizes yields an
    // untextured sprite of that size, an unlisted one yields null like a missing picture.
    Sprite* picture(const std::string& path)
    {
        auto it = sizes.find(path);
        if (it == sizes.end())
            return nullptr;
        Sprite* sprite = Sprite::create();
        sprite->setTextureRect(Rect(0, 0, it->second.width, it->second.height));
        return sprite;
    }
    std::map<std::string, Size> sizes;
};
} // namespace

TEST_F(Styles, ViewportFollowsTheSafeArea)
{
    qarn::ui::ViewportLayout v = qarn::ui::currentViewport();
    EXPECT_EQ(v.visible, Rect(0, 0, 1200, 660));
    EXPECT_EQ(v.safe, v.visible); // no safe area reported: the visible rectangle
    EXPECT_EQ(v.safeCenter, v.visibleCenter);
    // Left 44, right 30, top 0, bottom 21: the origin moves to (44, 21), the width loses 44 + 30 =
    // 74 and the height only the 21.
    harness.setSafeAreaInsets(44, 30, 0, 21);
    v = qarn::ui::currentViewport();
    EXPECT_EQ(v.safe, Rect(44, 21, 1200 - 74, 660 - 21));
    EXPECT_EQ(v.safeCenter, Vec2(44 + (1200 - 74) / 2.f, 21 + (660 - 21) / 2.f));

    // A safe area beside the visible rectangle, or without size, leaves the visible one.
    EXPECT_EQ(qarn::ui::intersectSafeArea(Rect(0, 0, 100, 100), Rect(200, 0, 50, 50)), Rect(0, 0, 100, 100));
    EXPECT_EQ(qarn::ui::intersectSafeArea(Rect(0, 0, 100, 100), Rect(10, 10, 0, 50)), Rect(0, 0, 100, 100));
    // A partial overlap is cut on both axes: x from -10..40 to 0..40 and y from 20..520 to
    // 20..100, which leaves 40 x 80.
    EXPECT_EQ(qarn::ui::intersectSafeArea(Rect(0, 0, 100, 100), Rect(-10, 20, 50, 500)), Rect(0, 20, 40, 80));

    const Rect r(0, 0, 1200, 660);
    EXPECT_EQ(qarn::ui::topRight(r, 10, 20), Vec2(1190, 640));
    EXPECT_EQ(qarn::ui::bottomRight(r, 10, 20), Vec2(1190, 20));
    EXPECT_EQ(qarn::ui::topLeft(r, 10, 20), Vec2(10, 640));

    Sprite* sprite = Sprite::create();
    sprite->setTextureRect(Rect(0, 0, 100, 50));
    // Each axis is stretched by itself, 400 / 100 = 4 and 300 / 50 = 6, so the aspect ratio is not
    // kept. The position is the rectangle's middle.
    qarn::ui::fitSpriteFull(sprite, Rect(10, 20, 400, 300));
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 4);
    EXPECT_FLOAT_EQ(sprite->getScaleY(), 6);
    EXPECT_EQ(sprite->getPosition(), Vec2(210, 170));
    qarn::ui::fitSpriteFull(nullptr, r);
}

TEST_F(Styles, LabelStylesHeadingAndSocialScale)
{
    Label* body = qarn::ui::applyDialogBodyStyle(qarn::ui::createGameLabel("Nội dung", 22));
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->getTTFConfig().bold);
    EXPECT_EQ(body->getTextColor(), Color4B(106, 55, 19, 255));
    EXPECT_FLOAT_EQ(body->getLineSpacing(), 3);
    Label* action = qarn::ui::applyDialogActionStyle(qarn::ui::createGameLabel("OK", 20));
    EXPECT_EQ(action->getTextColor(), Color4B(255, 255, 255, 255));
    EXPECT_EQ(action->getOutlineSize(), 2);
    EXPECT_EQ(action->getEffectColor(), Color4B(14, 74, 118, 255));
    EXPECT_EQ(qarn::ui::applyDialogBodyStyle(nullptr), nullptr);

    // With 10000 units allowed the heading stays at scale 1, so its content width is the natural
    // width. Allowing the next heading two thirds of that must scale it by 2/3.
    Label* heading = qarn::ui::createDialogHeading("THÔNG BÁO BẢO TRÌ", 10000);
    ASSERT_NE(heading, nullptr);
    EXPECT_FLOAT_EQ(heading->getTTFConfig().fontSize, 44);
    EXPECT_EQ(heading->getOutlineSize(), 3);
    EXPECT_TRUE(heading->isShadowEnabled());
    EXPECT_FLOAT_EQ(heading->getScale(), 1);
    const float width = heading->getContentSize().width;
    Label* fitted = qarn::ui::createDialogHeading("THÔNG BÁO BẢO TRÌ", width * 2 / 3);
    EXPECT_NEAR(fitted->getScale(), 2.f / 3, 1e-5);

    EXPECT_EQ(qarn::ui::socialDialogSize(), Size(740, 560));
    qarn::ui::ViewportLayout v;
    v.safe = Rect(0, 0, 1200, 660);
    // The heights decide: 660 - 32 = 628 and, below, 600 - 32 = 568, both over 560 + 32 = 592. The
    // 3000 high area would give about 5 and is held at 1.07.
    EXPECT_NEAR(qarn::ui::socialDialogScale(v), 628.f / 592, 1e-5); // 1.061
    v.safe = Rect(0, 0, 800, 600);
    EXPECT_NEAR(qarn::ui::socialDialogScale(v), 568.f / 592, 1e-5); // 0.959
    v.safe = Rect(0, 0, 3000, 3000);
    EXPECT_FLOAT_EQ(qarn::ui::socialDialogScale(v), 1.07f);
}

TEST_F(Styles, CaptionButtonCutsItsCaptionAndClicksWithTheSound)
{
    sizes["/bg"] = Size(55, 29);
    sizes["/caption"] = Size(200, 100);
    int clicked = 0;
    ui::Widget* widget = qarn::ui::createAssetCaptionButton(
        "/bg", "/caption", Rect(10, 20, 53, 22), [this](const std::string& p) { return picture(p); },
        [&] { ++clicked; });
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->getContentSize(), Size(110, 58));
    auto* caption = dynamic_cast<Sprite*>(widget->getChildByName("asset-button-caption"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getTextureRect(), Rect(10, 20, 53, 22));
    // The cut caption has to fit 90 x 26, so the smaller ratio wins: 1.18 from the height against
    // 1.70 from the width.
    EXPECT_NEAR(caption->getScale(), std::min(26.f / 22, 90.f / 53), 1e-5); // 1.18
    EXPECT_EQ(caption->getPosition(), Vec2(55, 31));
    EXPECT_EQ(caption->getLocalZOrder(), 2);
    widget->setPosition(Vec2(300, 300));
    scene->addChild(widget);
    harness.step();
    harness.tap(Vec2(300, 300));
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(clicks(), 1u);

    // Missing pictures leave their parts out; the button still works.
    ui::Widget* bare = qarn::ui::createAssetCaptionButton(
        "/none", "/none", Rect(0, 0, 1, 1), [this](const std::string& p) { return picture(p); }, nullptr);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getChildrenCount(), widget->getChildrenCount() - 2);
}

TEST_F(Styles, HoverHighlightFollowsTheMouse)
{
    Sprite* normal = Sprite::createWithTexture(Director::getInstance()->getTextureCache()->addImage(
        std::string(QARN_BINARY_DIR) + "/content/imgs/img7328/main.png"));
    ASSERT_NE(normal, nullptr);
    auto* item = MenuItemSprite::create(normal, Sprite::createWithTexture(normal->getTexture()));
    item->setPosition(Vec2(400, 300)); // 200 x 64, so x 300..500 and y 268..332
    Menu* menu = Menu::create(item, nullptr);
    // A menu starts at the middle of the window. At the origin, item positions equal scene
    // positions and can be used as mouse coordinates.
    menu->setPosition(Vec2::ZERO);
    scene->addChild(menu);
    qarn::ui::attachActionButtonHover(item, normal);
    Sprite* highlight = nullptr;
    for (Node* child : item->getChildren())
        if (child != normal && child->getLocalZOrder() == 1)
            highlight = dynamic_cast<Sprite*>(child);
    ASSERT_NE(highlight, nullptr);
    EXPECT_EQ(highlight->getOpacity(), 0);
    EXPECT_EQ(highlight->getBlendFunc(), BlendFunc::ADDITIVE);

    harness.mouseMove(Vec2(400, 300));
    harness.step();
    harness.advance(0.12f);
    EXPECT_EQ(highlight->getOpacity(), 46);
    // A press puts the highlight out at once, with no frame in between. After the release it
    // returns without a new move, since the pointer still rests on the item.
    harness.mouseDown(Vec2(400, 300));
    EXPECT_EQ(highlight->getOpacity(), 0);
    harness.mouseUp(Vec2(400, 300));
    harness.step();
    harness.advance(0.12f);
    EXPECT_EQ(highlight->getOpacity(), 46);
    harness.mouseMove(Vec2(100, 100));
    harness.step();
    harness.advance(0.12f);
    EXPECT_EQ(highlight->getOpacity(), 0);

    menu->setVisible(false); // a hidden ancestor keeps it off
    harness.mouseMove(Vec2(400, 300));
    harness.step();
    harness.advance(0.12f);
    EXPECT_EQ(highlight->getOpacity(), 0);
    // The item's own flag is still set; the answer comes from the hidden menu above it. Null
    // counts as visible.
    EXPECT_FALSE(qarn::ui::isNodeTreeVisible(item));
    EXPECT_TRUE(qarn::ui::isNodeTreeVisible(nullptr));
}

TEST(RoundedRect, ThirtyTwoPointsFromTheLowerRightCorner)
{
    const auto points = qarn::ui::roundedRectVertices(Rect(0, 0, 100, 40), 8);
    // Eight points per corner, counter-clockwise: 0 to 7 turn the lower right corner from (92, 0)
    // to (100, 8), 24 to 31 the lower left one from (0, 8) to (8, 0).
    ASSERT_EQ(points.size(), 32u);
    EXPECT_NEAR(points[0].x, 92, 1e-4);
    EXPECT_NEAR(points[0].y, 0, 1e-4);
    EXPECT_NEAR(points[7].x, 100, 1e-4);
    EXPECT_NEAR(points[7].y, 8, 1e-4);
    EXPECT_NEAR(points[24].x, 0, 1e-4);
    EXPECT_NEAR(points[24].y, 8, 1e-4);
    EXPECT_NEAR(points[31].x, 8, 1e-3);
    EXPECT_NEAR(points[31].y, 0, 1e-3);
    // The radius is limited to half the shorter side.
    const auto pill = qarn::ui::roundedRectVertices(Rect(0, 0, 100, 10), 50);
    // Half of 10 is 5, so the radius of 50 becomes 5 and the first point lies at 100 - 5 = 95.
    EXPECT_NEAR(pill[0].x, 95, 1e-4);
}
