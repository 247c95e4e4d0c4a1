#pragma once
// The rules of the adventure's two chapter pictures, read from the character's map templates: where
// each map's node sits, which maps are open, which chapter and map the scene starts on, and which map
// a quest sends the player to.
#include <cstdint>
#include <vector>

#include "math/CCGeometry.h"
#include "math/Vec2.h"
#include "records/CharacterProfile.h"

namespace qarn::adventure {

// One node of a chapter picture: map id 0 returns to the lobby; x and y in percent of the panel,
// x from its left edge, y from its top edge.
struct AreaPoint {
    int32_t mapId = 0;
    float x = 0.f;
    float y = 0.f;
};

// The nodes of chapter 2 when given 2, otherwise those of chapter 1, in drawing order.
const std::vector<AreaPoint>& chapterAreas(int chapter);
// The node's place in the chapter node, whose origin is the panel's centre.
cocos2d::Vec2 areaNodePosition(const AreaPoint& area, const cocos2d::Size& panel);
// Nodes lower on the picture are drawn over higher ones.
int areaNodeZOrder(const AreaPoint& area);

// The first template of that map, or null.
const network::CharacterMapTemplate* findMapTemplate(const network::CharacterProfile& profile, int32_t mapId);
// An existing, enabled map whose unlock level the character has.
bool isMapUnlocked(const network::CharacterMapTemplate* map, int32_t level);
// Among the enabled maps the level opens (of one chapter, or of all for chapter 0): the one with the
// highest unlock level, the later one on a tie; null when none.
const network::CharacterMapTemplate* highestOpenMap(const network::CharacterProfile& profile, int chapter);
// 2 when the highest open map of all is in chapter 2, otherwise 1.
int firstChapter(const network::CharacterProfile& profile);
// The map the chapter's marker stands on, or 0.
int32_t chapterCurrentMap(const network::CharacterProfile& profile, int chapter);
// The map a quest opens: among the open maps (never 101 when the quest wants the boss stages), the
// highest map id holding stars, else the lowest map id; `current` when no map qualifies.
int32_t questDestination(const network::CharacterProfile& profile, bool opensBossStages, int32_t current);

} // namespace qarn::adventure
