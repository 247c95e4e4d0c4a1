#pragma once
// The scripted run's way from the boot scene's hand-over into the lobby, as steps: without an
// account only the hand-over's picture; with one the home scene's registration and login, the
// character's creation and the loading, a picture at each, up to the lobby's hand-over.
#include "walk/Leg.h"

namespace qarn::walk {

// Result "hand-over": "hand-over.png" in whatever scene the hand-over brought.
const Leg& handOverLeg();
// Result "lobby-hand-over": "home.png", "register.png", "create-character.png", "loading.png" and
// "lobby-hand-over.png", walking as the run's account and character.
const Leg& wayInLeg();

} // namespace qarn::walk
