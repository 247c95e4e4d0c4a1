// Whether a character can be sent into a battle at all: the battle starts refuse on the client
// before anything reaches the server, and the stage dialogs ask the same before they offer one.
#pragma once

#include "records/CharacterProfile.h"

namespace qarn::battle {

// True when some id above 0 in the battle formation names a pet the character owns.
bool hasReadyBattleTeam(const network::CharacterProfile& profile);

} // namespace qarn::battle
