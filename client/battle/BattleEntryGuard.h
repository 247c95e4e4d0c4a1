// The client-side check that a character has a battle team before any battle is asked for. The
// test itself (hasReadyBattleTeam) sits with the profile records, where the battle starts of the
// request catalogue call it; this adds the toast the stage dialogs show.
#pragma once

#include "records/BattleTeamReadiness.h"
#include "records/CharacterProfile.h"

namespace cocos2d {
class Node;
}

namespace qarn::battle {

// hasReadyBattleTeam; when it fails, tells the player with a toast on the node (nothing for null).
bool requireReadyBattleTeam(const network::CharacterProfile& profile, cocos2d::Node* node);

} // namespace qarn::battle
