#pragma once
// Where the map detail view puts each stage node and the boss node on a map's picture: fixed
// points per map id, in percent of the shown picture (x from its left edge, y from its top edge).
// Point k of a map is the one of stage 100 x map id + k + 1.
#include <vector>

namespace qarn::adventure {

struct StageLayoutPoint {
    float x = 0.f;
    float y = 0.f;
};

// The points of the map's stages in stage order; empty for a map without a table.
const std::vector<StageLayoutPoint>& stageLayoutForMap(int mapId);
// Writes the map's boss point and returns true when the map has one; otherwise (or for a null
// point) leaves the point as it was and returns false.
bool bossLayoutForMap(int mapId, StageLayoutPoint* point);

} // namespace qarn::adventure
