/*
 * Sends requests that change a character and turns each reply into a profile for the caller. A
 * failed call is answered at once, while a successful body is settled by committing its profile
 * or, if that cannot be read, by following the policy. The callback may be empty.
 */
#include "network/api/ProfileMutation.h"

#include <utility>

namespace qarn::network {

void answerProfile(const ProfileCallback& callback, bool ok, const CharacterProfile& profile, const ApiError& error)
{
    if (callback)
        callback(ok, profile, error);
}

void settleProfileMutation(GameApiClient& client, int64_t accountId, const std::string& body, MutationPolicy policy,
                           const ProfileCallback& callback)
{
    CharacterProfile profile;
    ApiError readError;
    if (parseMutationProfile(body, &profile, &readError)) {
        // Committed before answering, so the callback already finds the new profile in the client.
        client.commitCharacterProfile(profile);
        answerProfile(callback, true, profile, ApiError());
        return;
    }
    // Only Commit answers here. The other two policies hand the callback on, and answering here as
    // well would call it twice.
    switch (policy) {
    case MutationPolicy::Commit:
        answerProfile(callback, false, profile, ApiError::withMessage(readError.message));
        return;
    case MutationPolicy::CommitOrRefresh: client.refreshCharacterProfile(accountId, callback); return;
    case MutationPolicy::CommitOrReconcile: client.reconcileCommittedProfile(accountId, body, callback); return;
    }
}

void sendProfileMutation(GameApiClient& client, const std::string& address, const std::string& payload,
                         int64_t accountId, MutationPolicy policy, ProfileCallback callback)
{
    // The closure outlives this call, so it holds a pointer and the client must exist until the
    // reply.
    GameApiClient* owner = &client;
    client.callGateway(address, payload,
                       [owner, accountId, policy, callback = std::move(callback)](bool ok, const std::string& body,
                                                                                  const ApiError& error) {
                           if (!ok) {
                               answerProfile(callback, false, CharacterProfile(), error);
                               return;
                           }
                           settleProfileMutation(*owner, accountId, body, policy, callback);
                       });
}

} // namespace qarn::network
