// The reply handling that the growth, equipment, item and reset operations share: a mutation whose
// reply carries the character, committed when it reads, and otherwise answered by its policy.
#pragma once

#include <cstdint>
#include <string>

#include "network/GameApiClient.h"

namespace qarn::network {

enum class MutationPolicy {
    Commit, // an unreadable character fails with the reader's text
    CommitOrRefresh, // an unreadable character is replaced by a profile refresh, answered to the caller
    CommitOrReconcile, // an unreadable character goes to the reconciliation, which answers the caller
};

// Calls `callback` when it is set.
void answerProfile(const ProfileCallback& callback, bool ok, const CharacterProfile& profile, const ApiError& error);

// What a successful reply body becomes under the policy.
void settleProfileMutation(GameApiClient& client, int64_t accountId, const std::string& body, MutationPolicy policy,
                           const ProfileCallback& callback);

// Sends the payload; a failed call answers (false, empty profile, the error unchanged).
void sendProfileMutation(GameApiClient& client, const std::string& address, const std::string& payload,
                         int64_t accountId, MutationPolicy policy, ProfileCallback callback);

} // namespace qarn::network
