#pragma once
// The one path lobby characters walk: a polyline through the centre lines of the map's walk zones,
// parameterised by t from 0 (left end) to 1 (right end), in normalised map coordinates (x from the
// map's left edge, y from its top edge, both 0..1).
#include <array>
#include <utility>
#include <vector>

#include "math/CCGeometry.h"
#include "math/Vec2.h"

namespace qarn::lobby {

struct PathPoint {
    float t = 0.f;
    cocos2d::Vec2 position;
};

// A walk zone's corners in map coordinates (y grows downwards), as the map document holds them.
using WalkZone = std::vector<cocos2d::Vec2>;

// Quads of four corners as zones.
std::vector<WalkZone> walkZonesOf(const std::vector<std::array<cocos2d::Vec2, 4>>& quads);

class WalkPath {
public:
    // Used when the map document has no zones.
    static const std::vector<WalkZone>& builtInZones();
    // Used when the zones give fewer than two path points.
    static const std::vector<PathPoint>& fallbackPath();
    // A quad's centre line through the middles of its two short sides, left to right.
    static std::pair<cocos2d::Vec2, cocos2d::Vec2> centerSegment(const WalkZone& quad);

    // Rebuilds from `zones` (the built-in ones when empty) over a map of `mapBounds`. A zone
    // without exactly four corners, or a centre line of at most 0.0001 of the map, is left out.
    void build(const std::vector<WalkZone>& zones, const cocos2d::Rect& mapBounds);
    void clear() { _points.clear(); }

    // The normalised map point at t (clamped to 0..1); (0.5, 0.68) on an empty path.
    cocos2d::Vec2 pointAt(float t) const;

    const std::vector<PathPoint>& points() const { return _points; }
    bool walkable() const { return _points.size() >= 2; }

private:
    std::vector<PathPoint> _points;
};

} // namespace qarn::lobby
