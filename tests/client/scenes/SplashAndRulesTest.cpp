// The splash scene on the stepped clock, and the boot scene's and the loading view's pure rules.
#include "StartupFixture.h"
#include "animation/BinAnimationPlayer.h"
#include "ui/ViewportLayout.h"

#include "2d/CCLabel.h"
#include "2d/CCProgressTimer.h"
#include "scenes/LoadingView.h"
#include "scenes/SplashScene.h"

using startuptest::StartupTest;

class Splash : public StartupTest { };

TEST_F(Splash, FadesToTheBootSceneAfterOneAndThreeQuarterSeconds)
{
    SplashScene* splash = SplashScene::create();
    ASSERT_NE(splash, nullptr);
    harness.runScene(splash);
    // A frame of zero length lets the scene start without moving the clock, so the 1.7 s below
    // count from its beginning.
    harness.step(0);
    harness.advance(1.7f);
    EXPECT_EQ(harness.director()->getRunningScene(), splash) << "still the splash at 1.7 s";
    harness.advance(0.1f);
    // During a fade the director runs the transition, not the boot scene, which is reached through
    // getInScene. The steps at 1.7 s and 1.8 s bracket the change at 1.75 s, and 0.35 s later the
    // transition must have given way to the boot scene.
    auto* fade = dynamic_cast<cocos2d::TransitionFade*>(harness.director()->getRunningScene());
    ASSERT_NE(fade, nullptr) << "the fade has begun by 1.8 s";
    EXPECT_NE(dynamic_cast<BootLoadingScene*>(fade->getInScene()), nullptr);
    harness.advance(0.35f);
    EXPECT_NE(dynamic_cast<BootLoadingScene*>(harness.director()->getRunningScene()), nullptr);
}

TEST(SplashRules, TheLogoScaleIsCapped)
{
    struct Case {
        float width, scale;
    };
    // The scale is 390 divided by the width: 600 gives 0.65 and 390 gives 1. A width of 200 would
    // give 1.95 and is capped at 1.45, and a width of 0 gives 1 instead of a division by zero.
    for (const Case& c : {Case{600, 0.65f}, Case{200, 1.45f}, Case{390, 1.0f}, Case{0, 1.0f}}) {
        SCOPED_TRACE(c.width);
        EXPECT_FLOAT_EQ(SplashScene::logoScale(c.width), c.scale);
    }
}

TEST(BootRules, ManifestAddressDataSizesAndPercentages)
{
    EXPECT_EQ(BootLoadingScene::buildManifestUrl("https://example.org//", "0.2.5"),
              "https://example.org/api/assets/manifest?clientVersion=0.2.5");
    EXPECT_EQ(BootLoadingScene::buildManifestUrl("https://example.org", "0.2.5"),
              "https://example.org/api/assets/manifest?clientVersion=0.2.5");
    struct Size {
        uint64_t bytes;
        const char* text;
    };
    // The unit follows from the byte count before rounding: 1048575 is one byte short of a
    // megabyte, so it stays in KB and rounds up to "1024.0 KB".
    for (const Size& s : {Size{0, "0 B"}, Size{1023, "1023 B"}, Size{1024, "1.0 KB"}, Size{1048575, "1024.0 KB"},
                          Size{1048576, "1.0 MB"}, Size{5u << 20, "5.0 MB"}}) {
        SCOPED_TRACE(s.bytes);
        EXPECT_EQ(BootLoadingScene::formatDataSize(s.bytes), s.text);
    }
    EXPECT_EQ(BootLoadingScene::clampedPercent(-3), 0.f);
    EXPECT_EQ(BootLoadingScene::clampedPercent(150), 100.f);
    // NaN compares false with both limits, so comparisons alone could let it through; it has to
    // come out as 0.
    EXPECT_EQ(BootLoadingScene::clampedPercent(std::nanf("")), 0.f);
}

TEST(LoadingTips, OneTipBetweenTheFirstAndTheLastBarOfEachLine)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> tips;
    };
    // In "a|b|c|d" the first and last bars enclose "b|c". With a single bar the two are the same
    // and there is no tip, and a tip of blanks only is dropped. A carriage return stands after the
    // last bar, so it never reaches the text.
    const Case cases[] = {
        {"trimmed", "01|  tip text  |\n", {"tip text"}},
        {"inner bars kept", "a|b|c|d\n", {"b|c"}},
        {"one bar, blanks only", "x|only one\n|  \t |\n", {}},
        {"windows line ends", "1| first |\r\n2| second |\r\n", {"first", "second"}},
        {"no final line end", "1| first |\n2| last |", {"first", "last"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qarn::loading::parseTips(c.text), c.tips);
    }
}

TEST(LoadingLobbyAssets, TheTenPathsMatchExactly)
{
    EXPECT_EQ(qarn::loading::staticLobbyAssetPaths().size(), 10u);
    EXPECT_TRUE(qarn::loading::isStaticLobbyAsset("/assets/imgs/img64.bin"));
    // The comparison respects case, and a neighbouring number does not match either.
    EXPECT_FALSE(qarn::loading::isStaticLobbyAsset("/assets/imgs/IMG64.bin"));
    EXPECT_FALSE(qarn::loading::isStaticLobbyAsset("/assets/imgs/img65.bin"));
}

class LoadingViewTest : public StartupTest { };

TEST_F(LoadingViewTest, TheViewRendersClampedPercentagesAndWrapsTheTip)
{
    cocos2d::Scene* scene = cocos2d::Scene::create();
    harness.runScene(scene);
    harness.step();
    // Without a parent the builder returns a view with null members, so callers can test for that.
    EXPECT_EQ(qarn::loading::buildStandardView(nullptr).progressFill, nullptr);
    const qarn::loading::LoadingView view = qarn::loading::buildStandardView(scene);
    ASSERT_NE(view.progressFill, nullptr);
    ASSERT_NE(view.percentLabel, nullptr);
    ASSERT_NE(view.statusLabel, nullptr);
    // The running indicator is the shipped animation 71039, hidden until the bar has moved.
    ASSERT_NE(view.indicator, nullptr);
    EXPECT_FALSE(view.indicator->isVisible());
    ASSERT_EQ(view.indicator->getChildrenCount(), 1);
    EXPECT_NE(dynamic_cast<qarn::animation::BinAnimationPlayer*>(view.indicator->getChildren().at(0)), nullptr);
    const cocos2d::Rect safe = qarn::ui::currentViewport().safe;
    struct Case {
        float percent;
        float bar;
        const char* label;
        bool indicatorShown;
    };
    // The bar keeps the fraction while the label rounds: 49.5 shows "50%" and 49.4 shows "49%".
    // Values outside 0 to 100 are clamped for both. At 0.05 the bar has a value, yet the indicator
    // is still hidden.
    for (const Case& c : {Case{150, 100, "100%", true}, Case{49.5f, 49.5f, "50%", true},
                          Case{49.4f, 49.4f, "49%", true}, Case{0.05f, 0.05f, "0%", false}, Case{-5, 0, "0%", false}}) {
        SCOPED_TRACE(c.percent);
        qarn::loading::renderStandardView(view, c.percent);
        EXPECT_FLOAT_EQ(view.progressFill->getPercentage(), c.bar);
        EXPECT_EQ(view.percentLabel->getString(), c.label);
        EXPECT_EQ(view.indicator->isVisible(), c.indicatorShown);
        // The indicator travels 550 points, centred on the safe area: 275 left of the middle at 0,
        // 275 right of it at 100, and 2.75 left of it at 49.5.
        EXPECT_NEAR(view.indicator->getPositionX(), safe.getMidX() - 275 + 550 * c.bar / 100, 1e-3);
    }
    // The tip comes from the shipped tip file, wrapped at most 900 points wide.
    bool tipShown = false;
    // The view does not expose the tip label, so it is recognised by its wrap width among the
    // scene's direct children; an empty label does not count.
    for (cocos2d::Node* child : scene->getChildren())
        if (auto* label = dynamic_cast<cocos2d::Label*>(child))
            tipShown = tipShown || (label->getDimensions().width == 900 && !label->getString().empty());
    EXPECT_TRUE(tipShown);
}
