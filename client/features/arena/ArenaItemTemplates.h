#pragma once
// The recurring pieces of the arena screens as plain node trees: the digit-strip rank number, the
// podium card of one of the three leaders and the row of one opponent. No state: the caller passes
// the player, a sprite loader and the tap callbacks. The podium title picture is the lobby's
// arenaPodiumTitleAsset (lobby/ArenaPodium.h).
#include <functional>
#include <string>

#include "features/arena/ArenaViewData.h"
#include "math/Vec2.h"

namespace cocos2d {
class Node;
class Sprite;
} // namespace cocos2d

namespace qarn::arena {

// A logical path to a sprite, null when the image is missing; an empty loader draws no image.
using ArenaSpriteLoader = std::function<cocos2d::Sprite*(const std::string& logicalPath)>;
using ArenaPlayerTap = std::function<void(const ArenaPlayerViewData& player)>;

// "/assets/imgs/" + name + ".bin".
std::string arenaImagePath(const std::string& name);

// max(0, rank) in the "digit3" strip, at most 90 wide, added to `parent` at z 5; null (nothing
// added) when the strip is missing.
cocos2d::Node* createArenaRankNumber(int rank, float size, const cocos2d::Vec2& position, cocos2d::Node* parent);
// The 182 x 159 card "arena-podium-<rank>"; null for a rank outside 1..3.
cocos2d::Node* createArenaPodiumItem(const ArenaPlayerViewData& player, const ArenaSpriteLoader& loader,
                                     const ArenaPlayerTap& onTap);
// The 604 x 98 row "arena-opponent-<rank>"; the challenge button only when img7328 loads.
cocos2d::Node* createArenaOpponentItem(const ArenaPlayerViewData& player, const ArenaSpriteLoader& loader,
                                       const ArenaPlayerTap& onChallenge, const ArenaPlayerTap& onInspect);

} // namespace qarn::arena
