/*
 * Turns a map's walk zones into one left-to-right polyline and looks up positions on it. build
 * reduces each usable quad to its centre line, normalises it to the map, sorts the lines by their
 * left end and gives each a share of t in proportion to its length. pointAt then interpolates
 * between neighbouring points and relies on t never decreasing along the list.
 */
#include "lobby/world/WalkPath.h"

#include <algorithm>
#include <cmath>

#include "lobby/world/LobbyMovement.h"

namespace qarn::lobby {
namespace {

struct Segment {
    cocos2d::Vec2 start;
    cocos2d::Vec2 end;
    float length = 0.f;
};

// Serves both as the length a segment must exceed and as the smallest divisor, so near-zero
// lengths never divide.
constexpr float kShortest = 0.0001f;

} // namespace

std::vector<WalkZone> walkZonesOf(const std::vector<std::array<cocos2d::Vec2, 4>>& quads)
{
    std::vector<WalkZone> zones;
    zones.reserve(quads.size());
    for (const auto& quad : quads)
        zones.emplace_back(quad.begin(), quad.end());
    return zones;
}

const std::vector<WalkZone>& WalkPath::builtInZones()
{
    // Corners are in raw map coordinates and the order of the zones is free, since build sorts
    // their centre lines.
    static const std::vector<WalkZone> zones = {
        {{1804, 1160}, {1786, 1214}, {3007, 1215}, {2964, 1156}},
        {{1743, 1136}, {1801, 1158}, {1783, 1215}, {1722, 1194}},
        {{1449, 1135}, {1737, 1136}, {1716, 1191}, {1406, 1189}},
        {{1281, 998}, {1448, 1133}, {1402, 1184}, {1238, 1051}},
        {{676, 996}, {1271, 997}, {1230, 1047}, {656, 1045}},
        {{2966, 1150}, {3104, 1052}, {3154, 1108}, {3011, 1210}},
        {{3106, 1043}, {3893, 1045}, {4001, 1106}, {3172, 1115}},
    };
    return zones;
}

const std::vector<PathPoint>& WalkPath::fallbackPath()
{
    static const std::vector<PathPoint> path = {
        {0.f, {0.04f, 0.58f}},  {0.16f, {0.24f, 0.58f}}, {0.28f, {0.34f, 0.58f}}, {0.4f, {0.42f, 0.72f}},
        {0.68f, {0.7f, 0.72f}}, {0.82f, {0.82f, 0.6f}},  {1.f, {0.97f, 0.6f}},
    };
    return path;
}

std::pair<cocos2d::Vec2, cocos2d::Vec2> WalkPath::centerSegment(const WalkZone& q)
{
    const float a = q[0].distance(q[1]) + q[2].distance(q[3]);
    const float b = q[1].distance(q[2]) + q[3].distance(q[0]);
    cocos2d::Vec2 start, end;
    // The larger sum marks the pair of long sides, so the line joins the middles of the other
    // pair. For the first built-in zone a is about 130 and b about 2381, which gives a line from
    // (1795, 1187) to (2985.5, 1185.5).
    if (a > b) {
        start = q[1].getMidpoint(q[2]);
        end = q[3].getMidpoint(q[0]);
    } else {
        start = q[0].getMidpoint(q[1]);
        end = q[2].getMidpoint(q[3]);
    }
    if (start.x > end.x)
        std::swap(start, end);
    return {start, end};
}

void WalkPath::build(const std::vector<WalkZone>& zones, const cocos2d::Rect& mapBounds)
{
    const auto& source = zones.empty() ? builtInZones() : zones;
    const auto normalise = [&](const cocos2d::Vec2& p) {
        return cocos2d::Vec2((p.x - mapBounds.getMinX()) / mapBounds.size.width,
                             (p.y - mapBounds.getMinY()) / mapBounds.size.height);
    };
    std::vector<Segment> segments;
    if (mapBounds.size.width > 0 && mapBounds.size.height > 0) {
        for (const auto& quad : source) {
            // centerSegment indexes four corners unchecked, so other sizes must be skipped before
            // the call.
            if (quad.size() != 4)
                continue;
            const auto [start, end] = centerSegment(quad);
            Segment segment{normalise(start), normalise(end), 0.f};
            segment.length = segment.start.distance(segment.end);
            // Also drops NaN lengths from non-finite corners.
            if (!(segment.length > kShortest) || !std::isfinite(segment.length))
                continue;
            segments.push_back(segment);
        }
    }
    // Non-finite segments are already gone, which the comparison needs for a consistent order;
    // zones with an equal left end keep their given order.
    std::stable_sort(segments.begin(), segments.end(),
                     [](const Segment& l, const Segment& r) { return l.start.x < r.start.x; });
    float total = 0.f;
    for (const auto& segment : segments)
        total += segment.length;
    _points.clear();
    float running = 0.f;
    const float divisor = std::max(kShortest, total);
    // The end of one segment and the start of the next share the same t, so a gap between zones
    // takes up no t. Lengths of 0.3 and 0.1 give t values of 0, 0.75, 0.75 and 1.
    for (const auto& segment : segments) {
        _points.push_back({running / divisor, segment.start});
        running += segment.length;
        _points.push_back({running / divisor, segment.end});
    }
    if (_points.size() < 2)
        _points = fallbackPath();
}

cocos2d::Vec2 WalkPath::pointAt(float t) const
{
    if (_points.empty())
        return {0.5f, 0.68f};
    t = movement::clampNanToLow(t, 0.f, 1.f);
    for (size_t i = 1; i < _points.size(); ++i) {
        if (t > _points[i].t)
            continue;
        const auto& a = _points[i - 1];
        const auto& b = _points[i];
        // With those t values, 0.9 falls in the last pair and gives u = 0.15 / 0.25 = 0.6. The
        // floor on the divisor covers two points with the same t.
        const float u = movement::clampNanToLow((t - a.t) / std::max(kShortest, b.t - a.t), 0.f, 1.f);
        return a.position + (b.position - a.position) * u;
    }
    return _points.back().position;
}

} // namespace qarn::lobby
