/*
 * Drives the context action menu and the activity rules dialog through a scene, simulated touches
 * and simulated time, then checks their layout, scaling and closing. The Menus fixture builds
 * action lists whose callbacks append their own index to `chosen`, so a test can see which entry
 * ran and how often. Showing and closing are animated, so time has to be advanced after either
 * before the result is read. Layout tests that show nothing read the panel straight after
 * `create`.
 */
#include "UiFixture.h"

#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "assets/BootstrapAssetManager.h"
#include "renderer/CCTexture2D.h"
#include "ui/ActivityRulesDialog.h"
#include "ui/ContextActionMenu.h"
#include "ui/UIScrollView.h"

using namespace cocos2d;
using qarn::ui::ActivityRulesDialog;
using qarn::ui::ContextAction;
using qarn::ui::ContextActionMenu;

namespace {

class Menus : public uitest::UiTest {
protected:
    qarn::ui::SpriteLoader loader()
    {
        // The lambda keeps a pointer to the fixture, so it must not be called after the test ends.
        // A texture that can't be loaded gives a null sprite.
        return [this](const std::string& path) -> Sprite* {
            ++loads;
            std::string error;
            Texture2D* texture =
                qarn::assets::BootstrapAssetManager::instance().loadTextureByLogicalPath(path, "main", &error);
            return texture ? Sprite::createWithTexture(texture) : nullptr;
        };
    }
    std::vector<ContextAction> actions(int n)
    {
        std::vector<ContextAction> list;
        const char* images[] = {"/assets/imgs/img9987.bin", "/assets/imgs/img9965.bin", "/assets/imgs/img9966.bin",
                                "/assets/imgs/img9967.bin", "/assets/imgs/img7207.bin"};
        // `i` is captured by value because the callback runs on a later tap, when the loop
        // variable is gone. Images repeat after five entries. The rectangle spans y 8 to 30, so
        // its centre is 19, equal to the reference centre passed last.
        for (int i = 0; i < n; ++i)
            list.emplace_back(
                images[i % 5], Rect(3, 8, 60, 22), [this, i] { chosen.push_back(i); }, 22, 19);
        return list;
    }
    ContextActionMenu* showMenu(int n)
    {
        ContextActionMenu* menu = ContextActionMenu::create(actions(n), loader());
        EXPECT_NE(menu, nullptr);
        menu->show(scene, 500);
        // Lets the opening animation finish, so positions and scale are settled before a test taps
        // or measures.
        harness.advance(0.3f);
        return menu;
    }
    // Looks the menu up by name on each call, so it gives null once the menu has left the scene.
    // After a closing, tests use this rather than their own pointer, which may no longer be valid.
    Node* menuNode() const { return scene->getChildByName(ContextActionMenu::kNodeName); }
    // A point of the panel in scene coordinates.
    static Vec2 onPanel(ContextActionMenu* menu, const Vec2& p) { return menu->panel()->convertToWorldSpace(p); }

    int loads = 0;
    std::vector<int> chosen;
};

} // namespace

TEST(ContextActionValues, AZeroReferenceHeightTakesTheRectangle)
{
    ContextAction given("/a.bin", Rect(3, 8, 105, 27), nullptr, 22, 19);
    EXPECT_FLOAT_EQ(given.referenceHeight, 22);
    EXPECT_FLOAT_EQ(given.referenceCenterY, 19);
    EXPECT_TRUE(given.enabled);
    // With height 0 both reference values come from the rectangle: height 20, centre 10 + 20 / 2 =
    // 20. The 99 passed as centre is ignored.
    ContextAction derived("/a.bin", Rect(0, 10, 60, 20), nullptr, 0, 99);
    EXPECT_FLOAT_EQ(derived.referenceHeight, 20);
    EXPECT_FLOAT_EQ(derived.referenceCenterY, 20);
}

TEST_F(Menus, PanelButtonsAndCloseSitWhereTheRowsSay)
{
    ContextActionMenu* menu = showMenu(3);
    EXPECT_EQ(menu->getLocalZOrder(), 500);
    EXPECT_FLOAT_EQ(ContextActionMenu::panelHeight(3), 270.f);
    EXPECT_FLOAT_EQ(menu->panel()->getScale(), 1.f);
    // Rows are 78 apart, and buttons 68 high leave gaps of 10. The panel's origin is its middle,
    // so with a height of 270 the close button at (128, 135) sits on the top right corner.
    const float ys[] = {83, 5, -73};
    for (int i = 0; i < 3; ++i) {
        Node* button = menu->panel()->getChildByName("context-action-" + std::to_string(i));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getPosition(), Vec2(0, ys[i]));
        EXPECT_EQ(button->getContentSize(), Size(220, 68));
    }
    Node* close = menu->panel()->getChildByName("context-action-close");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getPosition(), Vec2(128, 135));
    auto* background = menu->panel()->getChildByName("context-action-background");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getContentSize(), Size(256, 270));

    // Caption scaling: the 22-high line is drawn 29 high and shifted onto the line's centre.
    auto* caption = dynamic_cast<Sprite*>(
        menu->panel()->getChildByName("context-action-0")->getChildByName("asset-button-caption"));
    ASSERT_NE(caption, nullptr);
    // Here k is about 1.318. The height rule gives 1.318 and the width rule 185 / 60 = 3.083, so
    // height decides. The shift is (19 - 8 - 11) * k = 0, which leaves the caption at 34, half the
    // button's height.
    const float k = 29.f / 22.f;
    EXPECT_FLOAT_EQ(caption->getScale(), std::min(22.f * k / 22.f, 185.f / 60.f));
    EXPECT_NEAR(caption->getPositionY(), 34.f + (19.f - 8.f - 11.f) * k, 1e-4f);
}

TEST_F(Menus, PanelScaleFollowsTheSafeArea)
{
    harness.setSafeAreaInsets(0, 0, 170, 170); // 320 high
    ContextActionMenu* menu = showMenu(5);
    // The expected scale fits 490 units into the 320 that remain less 30, about 0.592.
    EXPECT_NEAR(menu->panel()->getScale(), 290.f / 490.f, 1e-5f);
}

TEST_F(Menus, AZeroReferenceCaptionIsFittedAndCentred)
{
    // No reference height is given, so the rectangle's 20 is used: 29 / 20 = 1.45, below the width
    // limit of 185 / 60.
    std::vector<ContextAction> list{ContextAction("/assets/imgs/img9987.bin", Rect(0, 0, 60, 20), nullptr)};
    ContextActionMenu* menu = ContextActionMenu::create(list, loader());
    ASSERT_NE(menu, nullptr);
    auto* caption = dynamic_cast<Sprite*>(
        menu->panel()->getChildByName("context-action-0")->getChildByName("asset-button-caption"));
    ASSERT_NE(caption, nullptr);
    EXPECT_FLOAT_EQ(caption->getScale(), 1.45f);
    EXPECT_FLOAT_EQ(caption->getPositionY(), 34.f);
}

TEST_F(Menus, OutsideTapsCloseAndTapsThatTouchThePanelDoNot)
{
    ContextActionMenu* menu = showMenu(3);
    // Starts outside, ends inside.
    harness.touchBegan(Vec2(100, 100));
    // y 120 lies inside the panel, whose top is at 135, but above the first button, whose top is
    // at 83 + 34 = 117. No button can take the touch, so only the rule about closing is tested.
    harness.touchEnded(onPanel(menu, Vec2(0, 120)));
    harness.advance(0.3f);
    ASSERT_EQ(menuNode(), menu);
    // Inside the panel, between buttons.
    harness.tap(onPanel(menu, Vec2(-120, 44)));
    harness.advance(0.3f);
    ASSERT_EQ(menuNode(), menu);
    // Outside.
    harness.tap(Vec2(100, 100));
    harness.advance(0.3f);
    EXPECT_EQ(menuNode(), nullptr);
    EXPECT_TRUE(chosen.empty());
}

TEST_F(Menus, AnEntryRunsOnceAfterTheClosingAndDisabledEntriesDoNothing)
{
    std::vector<ContextAction> list = actions(3);
    list[1].enabled = false;
    ContextActionMenu* menu = ContextActionMenu::create(list, loader());
    ASSERT_NE(menu, nullptr);
    menu->show(scene, 500);
    harness.advance(0.3f);
    harness.tap(onPanel(menu, Vec2(0, 5)));
    harness.advance(0.3f);
    EXPECT_EQ(menuNode(), menu);
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(menu->panel()->getChildByName("context-action-1")->getColor(), Color3B(160, 160, 160));

    // Counted after the tap on the disabled entry, so the difference below covers just the two
    // taps that follow.
    const size_t clicksBefore = clicks();
    harness.tap(onPanel(menu, Vec2(0, 83)));
    harness.step();
    EXPECT_TRUE(chosen.empty()) << "not before the closing animation";
    // This tap lands while the menu is already closing. It still adds a click, hence the 2 below,
    // but it neither cancels the chosen entry nor runs it again.
    harness.tap(onPanel(menu, Vec2(128, 135)));
    harness.advance(0.3f);
    EXPECT_EQ(chosen, std::vector<int>{0});
    EXPECT_EQ(menuNode(), nullptr);
    EXPECT_EQ(clicks(), clicksBefore + 2);
}

TEST_F(Menus, MissingImagesLeaveTheirPartsOut)
{
    ContextActionMenu* menu =
        ContextActionMenu::create(actions(2), [](const std::string&) -> Sprite* { return nullptr; });
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->panel()->getChildByName("context-action-background"), nullptr);
    EXPECT_NE(menu->panel()->getChildByName("context-action-1"), nullptr);
    EXPECT_NE(ContextActionMenu::create({}, nullptr), nullptr);
}

TEST_F(Menus, RulesTextSizesTheScrollArea)
{
    const struct {
        std::string rules;
        bool tall;
    } cases[] = {{"Một dòng luật.", false},
                 {std::string(60, 'x') +
                      [] {
                          std::string lines;
                          for (int i = 0; i < 30; ++i)
                              lines += "\nDòng luật số " + std::to_string(i);
                          return lines;
                      }(),
                  true}};
    for (const auto& c : cases) {
        ActivityRulesDialog* dialog = ActivityRulesDialog::create("Luật chơi", c.rules);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getName(), "activity-rules-dialog");
        ui::ScrollView* scroll = dialog->scrollView();
        auto* text = dynamic_cast<Label*>(scroll->getInnerContainer()->getChildByName("activity-rules-text"));
        ASSERT_NE(text, nullptr);
        const float labelHeight = text->getContentSize().height;
        const float inner = scroll->getInnerContainerSize().height;
        EXPECT_EQ(scroll->getContentSize(), Size(644, 402));
        // The text keeps 8 units above and below, and the inner area is never lower than the
        // visible 402. A label 1000 high would give 1016, with the text's top at 1008 and the
        // container at 402 - 1016 = -614; a short one gives 402, 394 and 0.
        EXPECT_FLOAT_EQ(inner, std::max(402.f, labelHeight + 16.f));
        EXPECT_EQ(c.tall, inner > 402.f) << labelHeight;
        EXPECT_EQ(text->getPosition(), Vec2(0, inner - 8));
        EXPECT_EQ(text->getAnchorPoint(), Vec2(0, 1));
        // Jumped to the top: the text's top edge at the area's top.
        EXPECT_NEAR(scroll->getInnerContainerPosition().y, 402.f - inner, 0.01f);
    }
}

TEST_F(Menus, RulesTitleScaleAndPanelScale)
{
    ActivityRulesDialog* wide = ActivityRulesDialog::create(std::string(80, 'W'), "x");
    ASSERT_NE(wide, nullptr);
    auto* title = dynamic_cast<Label*>(wide->panel()->getChildByName("activity-rules-title"));
    ASSERT_NE(title, nullptr);
    // Eighty wide letters exceed the title's room, so the label is scaled until its drawn width is
    // exactly 644.
    EXPECT_NEAR(title->getContentSize().width * title->getScale(), 644.f, 0.01f);
    EXPECT_FLOAT_EQ(wide->panel()->getScale(), 1.f);

    const struct {
        float inset; // top and bottom
        float scale;
    } cases[] = {{30, 1.f}, {80, 468.f / 560.f}};
    for (const auto& c : cases) {
        harness.setSafeAreaInsets(0, 0, c.inset, c.inset);
        ActivityRulesDialog* dialog = ActivityRulesDialog::create("Luật", "x");
        ASSERT_NE(dialog, nullptr);
        EXPECT_NEAR(dialog->panel()->getScale(), c.scale, 1e-5f);
    }
}

TEST_F(Menus, RulesCloseOnceByButtonThenEscape)
{
    ActivityRulesDialog* dialog = ActivityRulesDialog::create("Luật", "x");
    ASSERT_NE(dialog, nullptr);
    dialog->show(scene, 200);
    harness.advance(0.3f);
    const size_t before = clicks();
    // The close button and Escape both arrive before time advances, so the key reaches a dialog
    // that is already closing. One click in total shows that the key adds none.
    harness.tap(dialog->panel()->convertToWorldSpace(Vec2(713, 536)));
    harness.keyTap(EventKeyboard::KeyCode::KEY_ESCAPE);
    harness.advance(0.3f);
    EXPECT_EQ(scene->getChildByName(ActivityRulesDialog::kNodeName), nullptr);
    EXPECT_EQ(clicks(), before + 1);

    // A fresh dialog shows that Escape closes by itself, which the first part can't tell because
    // the button came first.
    ActivityRulesDialog* second = ActivityRulesDialog::create("Luật", "x");
    second->show(scene, 200);
    harness.advance(0.3f);
    harness.keyTap(EventKeyboard::KeyCode::KEY_ESCAPE);
    harness.advance(0.3f);
    EXPECT_EQ(scene->getChildByName(ActivityRulesDialog::kNodeName), nullptr);
}
