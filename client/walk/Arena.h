#pragma once
// The arena's opponent list, as the legs that act on its first opponent find it.
#include <string>

#include "walk/Leg.h"

namespace cocos2d {
class Node;
}

namespace qarn::arena {
class ArenaDialog;
}

namespace qarn::walk {

// Waits while the arena of `scope` is open for its state to list opponents; the next step at once.
Step waitForOpponents(Scope scope);
// The node `name` of the first opponent's row (its challenge, its avatar), or null.
cocos2d::Node* firstOpponentNode(arena::ArenaDialog* dialog, const std::string& name);

} // namespace qarn::walk
