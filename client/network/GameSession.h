// The logged-in account: its bearer token, names, credentials as entered, committed character
// and the lobby shop state cached during the session.
#pragma once

#include <cstdint>
#include <string>

#include "records/CharacterProfile.h"
#include "records/ShopState.h"

namespace qarn::network {

struct GameSession {
    std::string accessToken;
    std::string displayName;
    std::string username;
    // Kept in memory only, to refill the login form after the session ends.
    std::string password;
    int64_t accountId = 0;
    bool hasCharacter = false;
    CharacterProfile profile;
    // The "lobby" shop as its last state or purchase reply gave it; no other shop code lands here.
    bool hasLobbyShop = false;
    ShopState lobbyShop;
};

} // namespace qarn::network
