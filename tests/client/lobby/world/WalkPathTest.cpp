/*
 * Checks how quadrilateral walk zones become one walkable path. Each usable zone is reduced to a
 * centre line, the lines are scaled to fractions of the map bounds and sorted by start x, and t
 * from 0 to 1 is shared out by length. pointAt then turns a t into a position on that path. An
 * empty zone list selects the built-in zones, while a list without a usable zone, or a map without
 * width, selects a fixed fallback path.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "lobby/world/WalkPath.h"

using cocos2d::Rect;
using cocos2d::Vec2;
using qarn::lobby::PathPoint;
using qarn::lobby::WalkPath;
using qarn::lobby::WalkZone;

namespace {

// A thin horizontal zone over [x0, x1] at height y; the short sides are the vertical ones.
WalkZone band(float x0, float x1, float y) { return {{x0, y - 5}, {x1, y - 5}, {x1, y + 5}, {x0, y + 5}}; }

// A zone of 0.05 by 0.01 at (x, y): its centre line is shorter than 0.0001 of any map here.
WalkZone speck(float x, float y) { return {{x, y}, {x + 0.05f, y}, {x + 0.05f, y + 0.01f}, {x, y + 0.01f}}; }

void expectPoints(const std::vector<PathPoint>& got, const std::vector<PathPoint>& want, const char* what)
{
    // The size check has to be fatal: it leaves this helper before the loop can index past the end
    // of a shorter result.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].t, want[i].t, 1e-5) << what << " point " << i;
        EXPECT_NEAR(got[i].position.x, want[i].position.x, 1e-5) << what << " point " << i;
        EXPECT_NEAR(got[i].position.y, want[i].position.y, 1e-5) << what << " point " << i;
    }
}

TEST(WalkPath, CentreLinesRunThroughTheShortSidesLeftToRight)
{
    struct Case {
        const char* name;
        WalkZone quad;
        Vec2 start, end;
    } cases[] = {
        {"square: p0p1 to p2p3", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {5, 0}, {5, 10}},
        {"p0p1 long: p1p2 to p3p0", {{0, 0}, {100, 0}, {100, 10}, {0, 10}}, {0, 5}, {100, 5}},
        {"p1p2 long", {{0, 0}, {0, 10}, {100, 10}, {100, 0}}, {0, 5}, {100, 5}},
        {"right to left swapped", {{100, 0}, {100, 10}, {0, 10}, {0, 0}}, {0, 5}, {100, 5}},
        {"built-in zone 5", WalkPath::builtInZones()[4], {666, 1020.5f}, {1250.5f, 1022}},
    };
    for (const auto& c : cases) {
        // The line joins the midpoints of the shorter pair of opposite sides, left end first. For
        // the 100 by 10 zone those are (100, 5) and (0, 5), returned swapped. The square is a tie,
        // which goes to the sides p0p1 and p2p3.
        const auto [start, end] = WalkPath::centerSegment(c.quad);
        EXPECT_NEAR(start.x, c.start.x, 1e-3) << c.name;
        EXPECT_NEAR(start.y, c.start.y, 1e-3) << c.name;
        EXPECT_NEAR(end.x, c.end.x, 1e-3) << c.name;
        EXPECT_NEAR(end.y, c.end.y, 1e-3) << c.name;
    }
}

TEST(WalkPath, ZonesBecomeSortedSegmentsMeasuredByLength)
{
    struct Case {
        const char* name;
        std::vector<WalkZone> zones;
        std::vector<PathPoint> want;
        // Positions are measured from the bounds' origin: with bounds at (-500, -50), x from -500
        // to 0 becomes 0 to 0.5, and y 0 becomes 50 / 500 = 0.1.
        Rect bounds = Rect(0, 0, 1000, 500);
    } cases[] = {
        // Given right zone first: sorting by start x puts the 0.2 one first.
        {"two zones 0.2 and 0.6",
         {band(400, 1000, 250), band(100, 300, 100)},
         {{0, {0.1f, 0.2f}}, {0.25f, {0.3f, 0.2f}}, {0.25f, {0.4f, 0.5f}}, {1, {1, 0.5f}}}},
        {"one zone", {band(0, 500, 50)}, {{0, {0, 0.1f}}, {1, {0.5f, 0.1f}}}},
        {"a short zone is dropped, a triangle skipped",
         {speck(100, 100), {{0, 0}, {10, 0}, {5, 5}}, band(0, 500, 50)},
         {{0, {0, 0.1f}}, {1, {0.5f, 0.1f}}}},
        {"document offset bounds", {band(-500, 0, 0)}, {{0, {0, 0.1f}}, {1, {0.5f, 0.1f}}}, Rect(-500, -50, 1000, 500)},
    };
    for (auto& c : cases) {
        WalkPath path;
        // In the first case the lengths are 0.2 and 0.6 of the map, 0.8 together, so the first
        // segment ends at t = 0.2 / 0.8 = 0.25. The jump to the next zone takes up no t, which is
        // why two points share 0.25.
        path.build(c.zones, c.bounds);
        expectPoints(path.points(), c.want, c.name);
    }
}

TEST(WalkPath, CollapsedOrMissingZonesFallBack)
{
    struct Case {
        const char* name;
        std::vector<WalkZone> zones;
        Rect bounds;
    } cases[] = {
        {"every centre line collapsed", {speck(10, 10), speck(20, 30)}, Rect(0, 0, 1000, 500)},
        {"points on one spot", {{{5, 5}, {5, 5}, {5, 5}, {5, 5}}}, Rect(0, 0, 1000, 500)},
        {"only triangles and pentagons",
         {{{0, 0}, {9, 0}, {9, 9}}, {{0, 0}, {9, 0}, {9, 9}, {0, 9}, {0, 5}}},
         Rect(0, 0, 1000, 500)},
        {"a map without width", {band(0, 500, 50)}, Rect(0, 0, 0, 500)},
        {"non-finite corners", {band(0, NAN, 50)}, Rect(0, 0, 1000, 500)},
    };
    for (const auto& c : cases) {
        WalkPath path;
        // These lists are not empty, so the built-in zones do not step in. Dividing by a zero
        // width or carrying a NaN corner along would otherwise put non-finite points into the
        // path.
        path.build(c.zones, c.bounds);
        expectPoints(path.points(), WalkPath::fallbackPath(), c.name);
    }
    EXPECT_EQ(WalkPath::fallbackPath().size(), 7u);
    EXPECT_FLOAT_EQ(WalkPath::fallbackPath()[3].t, 0.4f);
    EXPECT_EQ(WalkPath::fallbackPath()[3].position, Vec2(0.42f, 0.72f));
}

TEST(WalkPath, NoDocumentZonesTakeTheBuiltInOnes)
{
    // The built-in zones span roughly x 656..4001 of a map 4200 by 1400 here.
    WalkPath path;
    path.build({}, Rect(0, 0, 4200, 1400));
    const auto& points = path.points();
    // Two points per segment, so 14 means seven segments: no built-in zone is dropped as too
    // short.
    ASSERT_EQ(points.size(), 14u);
    EXPECT_FLOAT_EQ(points.front().t, 0.f);
    EXPECT_NEAR(points.back().t, 1.f, 1e-5);
    for (size_t i = 1; i < points.size(); ++i) {
        EXPECT_GE(points[i].t, points[i - 1].t) << i;
        // Even indices start a segment and odd ones end it. A start has the t of the end before
        // it, although the two positions may lie apart.
        if (i % 2 == 0) {
            EXPECT_FLOAT_EQ(points[i].t, points[i - 1].t) << "segments meet at one t, " << i;
        }
    }
    // Sorted by start x: zone 5 (x 666) comes first, zone 7 (ending at x 3947) last.
    EXPECT_NEAR(points.front().position.x, 666.f / 4200, 1e-5);
    EXPECT_NEAR(points.back().position.x, 3947.f / 4200, 1e-4);
}

TEST(WalkPath, PointsAtTClampAndInterpolate)
{
    WalkPath path;
    path.build({band(400, 1000, 250), band(100, 300, 100)}, Rect(0, 0, 1000, 500));
    // At 0.25, where two points share one t, the end of the left segment wins; just after it the
    // position jumps to the next segment. Halfway through the second, t = 0.625 gives x = 0.4 +
    // 0.6 / 2 = 0.7.
    const std::pair<float, Vec2> cases[] = {
        {-1.f, {0.1f, 0.2f}},    {0.f, {0.1f, 0.2f}},    {0.125f, {0.2f, 0.2f}}, {0.25f, {0.3f, 0.2f}},
        {0.2501f, {0.4f, 0.5f}}, {0.625f, {0.7f, 0.5f}}, {1.f, {1.f, 0.5f}},     {2.f, {1.f, 0.5f}},
    };
    for (const auto& [t, want] : cases) {
        const Vec2 got = path.pointAt(t);
        // The tolerance covers the 0.2501 case, which already lies about 0.00008 into the second
        // segment.
        EXPECT_NEAR(got.x, want.x, 2e-4) << t;
        EXPECT_NEAR(got.y, want.y, 2e-4) << t;
    }
    // A path that was never built still answers with a fixed point, so callers have to ask
    // walkable() to tell the difference.
    WalkPath empty;
    EXPECT_EQ(empty.pointAt(0.3f), Vec2(0.5f, 0.68f));
    EXPECT_FALSE(empty.walkable());
}

} // namespace
