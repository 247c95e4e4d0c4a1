#pragma once
// The arena podium's title pictures, shared by the lobby's monuments and the arena's own screens.
#include <string>

namespace qarn::arena {

// The first place's title for rank 1, the other podium title for any other rank.
std::string arenaPodiumTitleAsset(int rank);

} // namespace qarn::arena
