// The fixed stage and boss points of the adventure maps.
#include <gtest/gtest.h>

#include "features/adventure/AdventureMapLayout.h"

using qarn::adventure::bossLayoutForMap;
using qarn::adventure::stageLayoutForMap;
using qarn::adventure::StageLayoutPoint;

// The table fixes only the number of points and the two ends of each layout, so a changed point in
// between passes as long as it stays on the picture. Maps 100, 124 and 0 lie outside the known
// range and must give an empty layout.
TEST(AdventureMapLayout, StagePointsPerMap)
{
    const struct {
        int mapId;
        size_t count;
        StageLayoutPoint first;
        StageLayoutPoint last;
    } cases[] = {
        {101, 8, {15.f, 49.5f}, {81.2f, 51.5f}},
        {102, 12, {8.9f, 48.8f}, {89.2f, 55.f}},
        {103, 15, {9.3f, 43.3f}, {84.7f, 47.f}},
        {113, 15, {10.f, 72.f}, {84.5f, 32.f}},
        {114, 15, {21.f, 19.5f}, {82.2f, 61.5f}},
        {120, 15, {8.f, 64.f}, {88.2f, 43.5f}},
        {123, 15, {14.2f, 68.7f}, {88.5f, 37.f}},
        {100, 0, {}, {}},
        {124, 0, {}, {}},
        {0, 0, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mapId);
        const auto& points = stageLayoutForMap(c.mapId);
        ASSERT_EQ(points.size(), c.count);
        // Reading the front or back of an empty container is undefined, so rows without points
        // stop after the size check.
        if (c.count == 0)
            continue;
        EXPECT_FLOAT_EQ(points.front().x, c.first.x);
        EXPECT_FLOAT_EQ(points.front().y, c.first.y);
        EXPECT_FLOAT_EQ(points.back().x, c.last.x);
        EXPECT_FLOAT_EQ(points.back().y, c.last.y);
    }
    // Every point lies on the picture.
    for (int map = 101; map <= 123; ++map)
        for (const StageLayoutPoint& p : stageLayoutForMap(map)) {
            EXPECT_GT(p.x, 0.f) << map;
            EXPECT_LT(p.x, 100.f) << map;
            EXPECT_GT(p.y, 0.f) << map;
            EXPECT_LT(p.y, 100.f) << map;
        }
    // Comparing addresses shows that repeated calls hand out the same object, not an equal copy.
    EXPECT_EQ(&stageLayoutForMap(105), &stageLayoutForMap(105)) << "built once";
}

TEST(AdventureMapLayout, BossPointsOnMaps102To123Only)
{
    const struct {
        int mapId;
        bool found;
        StageLayoutPoint point;
    } cases[] = {
        {101, false, {-1.f, -2.f}},  {102, true, {53.5f, 26.5f}}, {109, true, {84.5f, 55.5f}},
        {114, true, {84.5f, 28.5f}}, {120, true, {50.5f, 64.f}},  {123, true, {40.5f, 55.f}},
        {100, false, {-1.f, -2.f}},  {124, false, {-1.f, -2.f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mapId);
        // The start values lie off the picture and differ from each other, so a write on the
        // not-found path or a swap of x and y shows up.
        StageLayoutPoint point{-1.f, -2.f};
        EXPECT_EQ(bossLayoutForMap(c.mapId, &point), c.found);
        EXPECT_FLOAT_EQ(point.x, c.point.x) << "left untouched when not found";
        EXPECT_FLOAT_EQ(point.y, c.point.y);
    }
    // Map 120 does have a boss point, so only the null output can make this call return false.
    EXPECT_FALSE(bossLayoutForMap(120, nullptr));
}
