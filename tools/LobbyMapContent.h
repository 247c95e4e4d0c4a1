#pragma once
// The lobby's development map: the two sprite-frame atlases (placeholder frames, a colour per kind
// and the frame's name small and faint in its top left corner, the walk zones painted onto the ground pieces so that a
// screenshot shows where characters walk) and the map document placing their frames.
#include <string>

namespace qarn::tools {

// Recipe: {"atlases": [{"id": "3200", "width": W, "height": H, "frames": [{"name": "3201.png",
// "width": w, "height": h, "kind": K, "label": L}]}], "pieces": [{"frame", "x", "y", "scale",
// "rotation", "layer"}], "walkZones": [{"points": [[x, y] x 4]}]}. Kinds: sky, hill, ground,
// house, tree, bush, stage, cloud, portal. Writes <contentDir>/ui/lobby-<id>/ (atlas.png,
// plist.plist: the asset "/assets/ui/<id>.ui.bin") and <contentDir>/config/lobby-map/main.json
// ("/assets/config/lobby-map.bin"), after checking that every piece names a frame of an atlas,
// that there are 1 to 256 pieces and that each walk zone has four points.
bool writeLobbyMapContent(const std::string& recipeJson, const std::string& contentDir, std::string* error);

} // namespace qarn::tools
