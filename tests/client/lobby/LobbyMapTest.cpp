/*
 * Checks how the lobby lays out a map: the scale it picks, where pieces, clouds and walk zones go,
 * and where the character and camera end up. The scene tests register atlas frames, parse a JSON
 * layout, take its bounds and pass both to placeMap, then read the lobby's nodes. The frames come
 * first because the JSON gives no sizes, so the bounds depend on them. The expected positions are
 * worked out from the current viewport, not from a fixed screen size.
 */
#include <cmath>
#include <string>

#include "2d/CCSprite.h"
#include "LobbyFixture.h"
#include "MapFrames.h"
#include "ui/ViewportLayout.h"

namespace lobbytest {
namespace {

using qarn::lobby::MapLayout;

// Two rows have a non-zero origin, in bounds or in visible, while the expected values use sizes
// alone, so a scale that let an origin in would fail there.
struct ScaleCase {
    const char* name;
    cocos2d::Rect bounds;
    cocos2d::Rect visible;
    float expected;
};

class LobbyMapScale : public ::testing::TestWithParam<ScaleCase> { };

TEST_P(LobbyMapScale, FitsAtMostFiveScreensWideAndAScreenHighThenEnlargesBySixPercent)
{
    const ScaleCase& c = GetParam();
    EXPECT_NEAR(LobbyScene::mapScaleFor(c.bounds, c.visible), c.expected, 1e-5);
}

// The smaller of two limits wins and is then multiplied by 1.06. For heightBound the height gives
// 660 * 1.12 / 700 = 1.056 and the width 1200 * 4.86 / 2000 = 2.916, so 1.056 * 1.06 = 1.11936.
// For widthBound the width gives 0.648 against 2.464 for the height, so the width decides.
INSTANTIATE_TEST_SUITE_P(
    Cases, LobbyMapScale,
    ::testing::Values(ScaleCase{"heightBound", {0, 0, 2000, 700}, {0, 0, 1200, 660}, 1.11936f},
                      ScaleCase{"wideMap", {-40, 10, 4000, 1300}, {0, 0, 1200, 660}, 660 * 1.12f / 1300 * 1.06f},
                      ScaleCase{"widthBound", {0, 0, 9000, 300}, {5, 5, 1200, 660}, 1200 * 4.86f / 9000 * 1.06f}),
    [](const ::testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

TEST_F(LobbyTest, PlacesTheMapPiecesInTheirLayersWithTheirZOrdersScaleAndOrigin)
{
    MapFrames frames;
    frames.add("3201.png", 0, 0, 120, 80);
    frames.add("3203.png", 120, 0, 60, 60);
    frames.add("3301.png", 0, 100, 50, 40);
    for (int i = 0; i < 4; ++i)
        frames.add("340" + std::to_string(5 + i) + ".png", 60 * i, 160, 60, 30);
    LobbyScene* lobby = enterLobby(profileOf(71));
    ASSERT_NE(lobby, nullptr);
    MapLayout layout;
    ASSERT_TRUE(layout.parse(R"({"coordinateSystem":"trimmed-top-left","pieces":[
        {"frame":"3203.png","x":10,"y":0},
        {"frame":"3201.png","x":0,"y":20},
        {"frame":"3301.png","x":100,"y":60,"layer":"foreground"},
        {"frame":"3203.png","x":60,"y":40,"layer":"foreground"}],
        "walkZones":[{"points":[{"x":0,"y":90},{"x":120,"y":90},{"x":120,"y":100},{"x":0,"y":100}]}]})"));
    cocos2d::Rect bounds;
    ASSERT_TRUE(layout.bounds(&bounds));
    // The right edge comes from "3301.png" at x 100 with width 50, the bottom from y 60 plus
    // height 40. The foreground pieces therefore count towards the bounds too.
    EXPECT_EQ(bounds, cocos2d::Rect(0, 0, 150, 100));
    lobby->placeMap(layout, bounds, frames.texture());

    cocos2d::Node* back = lobby->mapLayer();
    cocos2d::Node* front = lobby->mapForegroundLayer();
    ASSERT_NE(back, nullptr);
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(back->getLocalZOrder(), 2);
    EXPECT_EQ(front->getLocalZOrder(), 7);
    ASSERT_EQ(back->getChildrenCount(), 2u);
    ASSERT_EQ(front->getChildrenCount(), 2u);
    // Document order within a layer; only "3203.png" is raised.
    const auto zOf = [](cocos2d::Node* layer, size_t i) { return layer->getChildren().at(i)->getLocalZOrder(); };
    // These indexes hold only until a frame is drawn: the engine sorts children by z-order when it
    // visits a node, which would move the raised piece of the back layer from first to last.
    EXPECT_EQ(zOf(back, 0), 6);
    EXPECT_EQ(zOf(back, 1), 0);
    EXPECT_EQ(zOf(front, 0), 0);
    EXPECT_EQ(zOf(front, 1), 6);
    EXPECT_EQ(back->getContentSize(), bounds.size);

    const cocos2d::Rect visible = qarn::ui::currentViewport().visible;
    const float scale = LobbyScene::mapScaleFor(bounds, visible);
    for (cocos2d::Node* layer : {back, front}) {
        EXPECT_FLOAT_EQ(layer->getScale(), scale);
        EXPECT_FLOAT_EQ(layer->getPositionY(), visible.getMinY() - 0.055f * visible.size.height);
    }
    // The scaled map is centred on the visible area, so its left edge lies half the scaled width
    // of 150 left of the middle.
    EXPECT_FLOAT_EQ(lobby->mapOriginX(), visible.getMidX() - 150 * scale / 2);
    ASSERT_EQ(lobby->walkZones().size(), 1u);
    EXPECT_EQ(lobby->walkZones()[0][2], cocos2d::Vec2(120, 100));

    // The normalised map corners land on the map layer's corners on the screen.
    const cocos2d::Vec2 topLeft = lobby->mapPointToScreen({0, 0});
    const cocos2d::Vec2 bottomRight = lobby->mapPointToScreen({1, 1});
    EXPECT_NEAR(bottomRight.x - topLeft.x, 150 * scale, 1e-3);
    // Normalised y grows downwards while screen y grows upwards, hence the swapped operands
    // compared with the x check.
    EXPECT_NEAR(topLeft.y - bottomRight.y, 100 * scale, 1e-3);
    EXPECT_NEAR(bottomRight.y, lobby->mapOriginY(), 1e-3);

    ASSERT_EQ(lobby->clouds().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        cocos2d::Sprite* cloud = lobby->clouds()[i];
        EXPECT_EQ(cloud->getParent(), lobby);
        EXPECT_EQ(cloud->getLocalZOrder(), 8);
        EXPECT_EQ(cloud->getOpacity(), 115);
        // Content width times scale is the width on the screen: 260, 285, 310 and 335 for the four
        // clouds, whatever the size of their frames.
        EXPECT_NEAR(cloud->getContentSize().width * cloud->getScale(), 260 + 25 * i, 1e-3);
    }
    // The first cloud drifts right, the second left, and each comes back to its start.
    const cocos2d::Vec2 start0 = lobby->clouds()[0]->getPosition();
    const cocos2d::Vec2 start1 = lobby->clouds()[1]->getPosition();
    EXPECT_EQ(start0, cocos2d::Vec2(visible.getMinX() - 80, visible.getMaxY() - 220));
    harness->advance(12.f);
    EXPECT_GT(lobby->clouds()[0]->getPositionX(), start0.x + 100);
    EXPECT_LT(lobby->clouds()[1]->getPositionX(), start1.x - 100);
    // 24.2 seconds in all: the first cloud, more than 100 to the right at 12 seconds, must have
    // come back below that mark.
    harness->advance(12.2f);
    EXPECT_LT(lobby->clouds()[0]->getPositionX(), start0.x + 100);
}

TEST_F(LobbyTest, PlacesTheCharacterAtItsPathPointAndTheCameraOnce)
{
    MapFrames frames;
    frames.add("3201.png", 0, 0, 200, 100);
    LobbyScene* lobby = enterLobby(profileOf(72));
    ASSERT_NE(lobby, nullptr);
    MapLayout layout;
    ASSERT_TRUE(layout.parse(R"({"coordinateSystem":"trimmed-top-left","pieces":[{"frame":"3201.png","x":0,"y":0}]})"));
    cocos2d::Rect bounds;
    ASSERT_TRUE(layout.bounds(&bounds));
    lobby->placeMap(layout, bounds, nullptr);
    EXPECT_TRUE(lobby->clouds().empty());
    std::vector<bool> snaps;
    lobby->setPathPoint([](float t) { return cocos2d::Vec2(t, 0.75f); });
    lobby->setCameraLaw([&](float current, float, float, float, float, float, float, bool snap) {
        snaps.push_back(snap);
        return current - 10.f;
    });
    lobby->setWalkPosition(0.25f);
    lobby->updateCharacterTransform(0.f);
    lobby->updateCharacterTransform(0.016f);
    // Only the first update may snap the camera; the next one must let it follow.
    EXPECT_EQ(snaps, (std::vector<bool>{true, false}));
    EXPECT_FLOAT_EQ(lobby->cameraOffsetX(), -20.f);
    EXPECT_FLOAT_EQ(lobby->mapLayer()->getPositionX(), lobby->mapOriginX() - 20.f);
    // Worked out after both updates, so the point is converted with the camera where they left it.
    const cocos2d::Vec2 expected = lobby->mapPointToScreen({0.25f, 0.75f});
    EXPECT_EQ(lobby->characterNode()->getPosition(), expected);
    EXPECT_EQ(lobby->characterOverheadNode()->getPosition(), expected);
}

} // namespace
} // namespace lobbytest
