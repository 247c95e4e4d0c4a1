// What every request operation of the game shares: the session guard, when a request id is
// settled, the expiry of a timed id, and the reply policies that update the committed profile.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "records/ApiError.h"
#include "network/GameApiClient.h"

namespace qarn::network {

// "INVALID_SESSION" when the account is not the session's or no token is held; empty otherwise.
bool sessionGuardRefuses(const GameApiClient& client, int64_t accountId, ApiError* error);

// A timed pending id is cleared after a definite answer: success, or a code other than the
// time-out and connection codes. Anything else keeps it for the repeat.
bool timedRequestIdSettled(bool ok, const ApiError& error);
// A kept UUID is cleared after a success or an HTTP 4xx refusal.
bool keptUuidSettled(bool ok, const ApiError& error);

// A timed id too old to reuse: the request is not sent; the profile is refreshed and the caller
// hears 410 "MUTATION_EXPIRED_RESYNCED" with `expiredMessage` (the id is then cleared) after a
// successful refresh, or "MUTATION_RESULT_UNKNOWN" (the id kept) otherwise.
void resyncExpiredMutation(GameApiClient& client, int64_t accountId, const std::string& key,
                           const std::string& expiredMessage, std::function<void(const ApiError& error)> done);

// commit: the reply's "character" is read and committed; false with the reader's text otherwise.
bool commitReplyProfile(GameApiClient& client, const std::string& body, CharacterProfile* profile, ApiError* error);

// commit or refresh: commit when readable, else refresh; `done` gets the committed or refreshed
// profile, or the refresh's failure.
void commitOrRefreshProfile(GameApiClient& client, int64_t accountId, const std::string& body, ProfileCallback done);

// commit or reconcile: commit when readable, else the reconciliation answers `done`.
void commitOrReconcileProfile(GameApiClient& client, int64_t accountId, const std::string& body, ProfileCallback done);

// refresh: the profile is refreshed first and `then` runs whatever the refresh's outcome.
void refreshProfileThen(GameApiClient& client, int64_t accountId, std::function<void()> then);

} // namespace qarn::network
