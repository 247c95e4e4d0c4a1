// What a successful login hands its caller.
#pragma once

#include <cstdint>
#include <string>

#include "network/records/CharacterProfile.h"

namespace qarn::network {

struct LoginResult {
    std::string accessToken;
    std::string displayName;
    int64_t accountId = 0;
    bool hasCharacter = false;
    CharacterProfile profile;
    int64_t serverCatalogVersion = 0;
    std::string serverCatalogHash;
    bool serverCatalogCurrent = false;
    bool serverCatalogReceived = false;
};

} // namespace qarn::network
