/*
 * Decides whether an account may send a request, whether a pending request id can be dropped after
 * an answer, and how the profile catches up afterwards. The two settled checks look at the answer
 * alone, while the functions below them work on the client. commitReplyProfile is the shared first
 * attempt of the two reply policies, which differ in what they fall back to when the reply holds
 * no readable character.
 */
#include "network/RequestConventions.h"

#include <utility>

namespace qarn::network {

bool sessionGuardRefuses(const GameApiClient& client, int64_t accountId, ApiError* error)
{
    const GameSession& session = client.session();
    // The id must be positive as well as equal: if both were 0, equality alone would let the
    // request pass.
    if (accountId > 0 && accountId == session.accountId && !session.accessToken.empty())
        return false;
    if (error != nullptr)
        *error = ApiError::withCode("INVALID_SESSION");
    return true;
}

bool timedRequestIdSettled(bool ok, const ApiError& error)
{
    // A failure without a code leaves the outcome open: status 500 with no code keeps the id, the
    // same status with "INVALID_PAYLOAD" clears it.
    return ok || (!error.code.empty() && error.code != "REQUEST_TIMEOUT" && error.code != "CONNECTION_ERROR");
}

bool keptUuidSettled(bool ok, const ApiError& error)
{
    // The status decides and the code is ignored: 404 settles the id, 500 or 0 keeps it.
    return ok || (error.httpStatus >= 400 && error.httpStatus <= 499);
}

void resyncExpiredMutation(GameApiClient& client, int64_t accountId, const std::string& key,
                           const std::string& expiredMessage, std::function<void(const ApiError& error)> done)
{
    // The callback holds a plain pointer, so the client must still exist when the refresh answers.
    GameApiClient* owner = &client;
    client.refreshCharacterProfile(
        accountId,
        [owner, key, expiredMessage, done = std::move(done)](bool ok, const CharacterProfile& profile,
                                                             const ApiError&) {
            ApiError error;
            // A refused refresh may still hand back the profile it read (another account, a new
            // session): only a committed refresh settles the id.
            if (ok && profile.id > 0) {
                // Without this the next attempt would find the same stale id and end here again.
                owner->clearPendingRequestId(key);
                error.httpStatus = 410;
                error.code = "MUTATION_EXPIRED_RESYNCED";
                error.message = expiredMessage;
            } else {
                error.code = "MUTATION_RESULT_UNKNOWN";
                error.message = "Chưa xác định được kết quả giao dịch và không thể đồng bộ lại dữ liệu. Vui lòng "
                                "kiểm tra kết nối mạng và thử lại.";
            }
            if (done)
                done(error);
        });
}

bool commitReplyProfile(GameApiClient& client, const std::string& body, CharacterProfile* profile, ApiError* error)
{
    CharacterProfile read;
    if (!parseMutationProfile(body, &read, error))
        return false;
    // The commit precedes the move below, which may empty the local copy.
    client.commitCharacterProfile(read);
    if (profile != nullptr)
        *profile = std::move(read);
    return true;
}

void commitOrRefreshProfile(GameApiClient& client, int64_t accountId, const std::string& body, ProfileCallback done)
{
    CharacterProfile profile;
    if (commitReplyProfile(client, body, &profile, nullptr)) {
        if (done)
            done(true, profile, ApiError());
        return;
    }
    client.refreshCharacterProfile(accountId, std::move(done));
}

void commitOrReconcileProfile(GameApiClient& client, int64_t accountId, const std::string& body, ProfileCallback done)
{
    CharacterProfile profile;
    if (commitReplyProfile(client, body, &profile, nullptr)) {
        if (done)
            done(true, profile, ApiError());
        return;
    }
    client.reconcileCommittedProfile(accountId, body, std::move(done));
}

void refreshProfileThen(GameApiClient& client, int64_t accountId, std::function<void()> then)
{
    client.refreshCharacterProfile(accountId, [then = std::move(then)](bool, const CharacterProfile&, const ApiError&) {
        if (then)
            then();
    });
}

} // namespace qarn::network
