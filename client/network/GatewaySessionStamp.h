// The session as it was when a gateway call was made; a reply reaches only that session.
#pragma once

#include <cstdint>
#include <string>

namespace qarn::network {

struct GatewaySessionStamp {
    uint64_t generation = 0;
    int64_t accountId = 0;
    std::string accessToken;

    bool matches(uint64_t currentGeneration, int64_t currentAccountId, const std::string& currentToken) const
    {
        return generation == currentGeneration && accountId == currentAccountId && accessToken == currentToken;
    }
};

} // namespace qarn::network
