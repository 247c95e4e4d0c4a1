// Buying a refill of stamina or will, and adding capacity to the pet storage or a bag: the server
// sets price and amount, the client commits the character it returns.
#include "network/GameApiClient.h"

#include <utility>

#include "network/PayloadBuilder.h"
#include "network/api/ProfileMutation.h"

namespace qarn::network {

void GameApiClient::purchaseCharacterResource(int64_t accountId, const std::string& resource, ProfileCallback callback)
{
    const std::string token = _session.accessToken;
    const std::string payload =
        PayloadBuilder().integer("accountId", accountId).text("resource", resource).text("accessToken", token).finish();
    callGateway("character.resource.purchase", payload,
                [this, accountId, token, callback = std::move(callback)](bool ok, const std::string& body,
                                                                         const ApiError& error) {
                    // A purchase answered into another session is not this session's to commit.
                    if (_session.accountId != accountId || _session.accessToken != token) {
                        answerProfile(callback, false, CharacterProfile(), ApiError::withCode("INVALID_SESSION"));
                        return;
                    }
                    if (!ok) {
                        answerProfile(callback, false, CharacterProfile(), error);
                        return;
                    }
                    settleProfileMutation(*this, accountId, body, MutationPolicy::CommitOrRefresh, callback);
                });
}

void GameApiClient::expandStorage(int64_t accountId, const std::string& storageType, ProfileCallback callback)
{
    const std::string payload = PayloadBuilder()
                                    .integer("accountId", accountId)
                                    .text("storageType", storageType)
                                    .text("accessToken", _session.accessToken)
                                    .finish();
    sendProfileMutation(*this, "storage.expand", payload, accountId, MutationPolicy::CommitOrRefresh,
                        std::move(callback));
}

} // namespace qarn::network
