/*
 * Checks how LobbyWorld turns taps into walking targets, places the camera and moves the character
 * along its path. All three work on one walk state: a tap sets the target, advanceCharacter moves
 * the position towards it, and updateCamera follows the position. The camera offset in turn shifts
 * how the next tap is read. Tests write to walk() directly to set up a situation.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "lobby/world/LobbyWorld.h"

using cocos2d::Rect;
using cocos2d::Vec2;
using qarn::lobby::LobbyWorld;
using qarn::lobby::MapPlacement;

namespace {

// A map of 1000 by 500 drawn at scale 1 from the origin, with one straight path along its middle
// (screen y 250, x 0 to 1000), t = x / 1000.
class World : public ::testing::Test {
protected:
    void SetUp() override
    {
        MapPlacement placement;
        placement.bounds = Rect(0, 0, 1000, 500);
        // The only walk zone is a strip 10 high, from y 245 to 255. Its middle line is the path,
        // and tap distances count from that line: y 375 is exactly 125 away, while y 375.5 is too
        // far although it is only 120.5 from the strip's edge.
        world.setMap(placement, {{{0, 245}, {1000, 245}, {1000, 255}, {0, 255}}});
    }
    LobbyWorld world;
};

// Past an end, the distance runs to the end point: x 1100 is 100 away and gives target 1, x 1126
// is 126 away and is refused. A tap at 300.4 moves the target by 0.0004, too little to count as
// steering.
TEST_F(World, ATapWithin125OfThePathBecomesTheTarget)
{
    struct Case {
        const char* name;
        float position;
        Vec2 tap;
        bool taken;
        float target;
        bool steered;
    } cases[] = {
        {"125 below the path", 0.f, {500, 375}, true, 0.5f, true},
        {"125.5 below the path", 0.f, {500, 375.5f}, false, 0.f, false},
        {"125 above the path", 0.f, {250, 125}, true, 0.25f, true},
        {"past the right end", 0.f, {1100, 250}, true, 1.f, true},
        {"past the right end by more than 125", 0.f, {1126, 250}, false, 0.f, false},
        {"within 0.0005 of the own place", 0.3f, {300.4f, 250}, true, 0.3004f, false},
    };
    for (const auto& c : cases) {
        world.walk() = {};
        world.walk().position = c.position;
        world.walk().target = c.position == 0.f ? 0.f : c.position;
        EXPECT_EQ(world.setCharacterTargetFromScreenPoint(c.tap), c.taken) << c.name;
        EXPECT_NEAR(world.walk().target, c.taken ? c.target : c.position, 1e-5) << c.name;
        EXPECT_EQ(world.walk().steeredByPlayer, c.steered) << c.name;
    }
}

TEST_F(World, TapsFollowTheCameraAndNeedAMap)
{
    world.updateCamera(Rect(0, 0, 800, 400), 0.f);
    world.walk().position = 1.f;
    // With a dt of 0 easing covers no distance, so the jump to the right end needs this request to
    // snap.
    world.recentreCamera();
    world.updateCamera(Rect(0, 0, 800, 400), 0.f);
    ASSERT_FLOAT_EQ(world.cameraOffsetX(), -200.f);
    EXPECT_TRUE(world.setCharacterTargetFromScreenPoint({300, 250}));
    EXPECT_NEAR(world.walk().target, 0.5f, 1e-5) << "screen x 300 is map x 500";

    world.clearMap();
    // A value that the refused tap would have changed.
    world.walk().target = 0.7f;
    EXPECT_FALSE(world.setCharacterTargetFromScreenPoint({300, 250}));
    EXPECT_FLOAT_EQ(world.walk().target, 0.7f);
    EXPECT_FALSE(world.updateCamera(Rect(0, 0, 800, 400), 0.016f));
    EXPECT_EQ(world.pointOnPath(0.2f), Vec2(0.5f, 0.68f));
}

TEST_F(World, TheCameraKeepsTheMapOverTheWholeScreen)
{
    // The map is 1000 wide on an 800 screen: offsets from -200 to 0.
    struct Case {
        const char* name;
        float position;
        float offset;
        float characterX;
    } cases[] = {
        {"left end", 0.f, 0.f, 0.f},
        {"middle", 0.5f, 416.f - 500.f, 416.f},
        {"right end", 1.f, -200.f, 800.f},
    };
    for (const auto& c : cases) {
        world.walk().position = c.position;
        // Makes each row snap to 52 % of the view, x 416, before the limits apply. At the right
        // end 416 - 1000 = -584 is cut to -200.
        world.recentreCamera();
        ASSERT_TRUE(world.updateCamera(Rect(0, 0, 800, 400), 0.016f)) << c.name;
        EXPECT_TRUE(world.cameraInitialized());
        EXPECT_NEAR(world.cameraOffsetX(), c.offset, 1e-3) << c.name;
        EXPECT_NEAR(world.mapLayerX(), c.offset, 1e-3) << c.name;
        EXPECT_NEAR(world.characterScreenPoint().x, c.characterX, 1e-3) << c.name;
        EXPECT_NEAR(world.characterScreenPoint().y, 250.f, 1e-3) << c.name;
    }
    // Once placed, a step eases instead of snapping: at map x 500 the band wants -180 at most.
    world.walk().position = 0.5f;
    // The loop left the offset at -200, so the character shows at x 300, left of the band that
    // starts at 40 % of 800, x 320. The step covers about 14.8 % of the missing 20 and ends near
    // -197.04.
    world.updateCamera(Rect(0, 0, 800, 400), 0.016f);
    EXPECT_NEAR(world.cameraOffsetX(), -200.f + 20.f * (1 - std::exp(-0.16f)), 1e-3);
}

TEST_F(World, AHostsCameraPlacesTheFigures)
{
    world.setCamera(-150.f, true);
    EXPECT_TRUE(world.cameraInitialized());
    EXPECT_EQ(world.mapPointToScreen({0.5f, 0.5f}), Vec2(350, 250));
    world.walk().position = 0.5f;
    world.updateCamera(Rect(0, 0, 800, 400), 0.f);
    // A snap would have moved it to 416 - 500 = -84.
    EXPECT_FLOAT_EQ(world.cameraOffsetX(), -150.f) << "an initialised camera eases from where it is";

    const std::vector<std::array<Vec2, 4>> quads = {{{{0, 0}, {10, 0}, {10, 1}, {0, 1}}}};
    const auto zones = qarn::lobby::walkZonesOf(quads);
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_EQ(zones[0], (qarn::lobby::WalkZone{{0, 0}, {10, 0}, {10, 1}, {0, 1}}));
}

TEST_F(World, AdvancingReportsStartsAndStopsAndTurnsTheFacing)
{
    world.walk().position = 0.5f;
    world.walk().target = 0.4f;
    EXPECT_TRUE(world.advanceCharacter(0.016f)) << "starts walking";
    EXPECT_TRUE(world.walk().moving);
    EXPECT_EQ(world.walk().facing, -1);
    EXPECT_FALSE(world.advanceCharacter(0.016f)) << "keeps walking";
    // The target jumps to the position but the speed remains, so the character needs some frames
    // to brake. The loop's limit of 100 keeps a character that never stops from hanging the test.
    world.walk().holdStill();
    int frames = 0;
    while (!world.advanceCharacter(0.016f) && frames < 100)
        ++frames;
    EXPECT_LT(frames, 100);
    EXPECT_FALSE(world.walk().moving);
    EXPECT_EQ(world.walk().facing, -1) << "a stopped character keeps facing its way";
    EXPECT_FALSE(world.advanceCharacter(-1.f));
}

} // namespace
