#pragma once
// The lobby walk after the way in: a tap on the walk path and the walk there ("lobby.png"), the
// stamina pill's refill bought with diamonds ("stamina.png"), then the potion's and the enchant's legs.
#include <vector>

#include "walk/Leg.h"

namespace qarn::walk {

// Its legs in their order; null where a registered one is missing.
std::vector<const Leg*> lobbyWalkOrder();

} // namespace qarn::walk
