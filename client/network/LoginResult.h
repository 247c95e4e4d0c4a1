// What a successful login hands its caller.
#pragma once

#include <cstdint>
#include <string>

#include "core/ServerCatalogStorage.h"
#include "records/CharacterProfile.h"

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

// A login reply as read, before the client acts on it. `catalog` (without its server address) is
// set when the reply names a catalogue version, `catalogHasFeatures` when it carries the catalogue.
struct LoginReply {
    LoginResult result;
    bool catalogNamed = false;
    bool catalogHasFeatures = false;
    server::ServerCatalogCache catalog;
};

// On a refused reply `failure` gets the text the login reports.
bool readLoginReply(const std::string& body, LoginReply* reply, std::string* failure);

} // namespace qarn::network
