#pragma once
// The pet screen, as the legs that work on it open and find it.
#include <vector>

#include "walk/Leg.h"

namespace qarn::pet {
class PetDialog;
}

namespace qarn::walk {

// The pet screen over the lobby, else null.
pet::PetDialog* petScreenOver(LobbyScene* lobby);
// The stamina prompt closed first, then the pet screen from the HUD's launch (a tap through the
// window does not reach the buttons of the scrolling right rail); `then` follows.
std::vector<Step> fromPetScreen(std::vector<Step> then);

} // namespace qarn::walk
