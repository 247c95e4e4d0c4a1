// The leaderboards: one "leaderboard.get" call per account and type at a time and at most one
// every 5 minutes, with the last good reply replayed in between.
#include "network/GameApiClient.h"

#include <utility>

#include "localization/LocalizedText.h"
#include "network/PayloadBuilder.h"
#include "records/LeaderboardRecords.h"

namespace qarn::network {

namespace {

// Measured from the moment a request is sent, not from its reply, so a failed call uses up the
// interval as well.
constexpr auto kLeaderboardInterval = std::chrono::minutes(5);
constexpr int64_t kLeaderboardLimit = 50;
namespace vi = localization::vi;

} // namespace

// Replaces the time source behind the interval check; an empty function brings back the real
// steady clock.
void GameApiClient::setSteadyClock(std::function<std::chrono::steady_clock::time_point()> now)
{
    _steadyNow = std::move(now);
}

std::chrono::steady_clock::time_point GameApiClient::steadyNow() const
{
    return _steadyNow ? _steadyNow() : std::chrono::steady_clock::now();
}

// Joins a running call, replays the stored reply or sends a new call, in that order. A replay or
// throttled failure runs the callback before this method returns.
void GameApiClient::getLeaderboard(int64_t accountId, const std::string& type, LeaderboardCallback callback)
{
    const std::string key = std::to_string(accountId) + ":" + type;
    LeaderboardCacheEntry& entry = _leaderboardCache[key];
    const auto now = steadyNow();
    if (entry.inFlight) {
        if (callback)
            entry.waiters.push_back(std::move(callback));
        return;
    }
    // The `requested` flag marks a new entry, whose time means nothing yet. A request 4:59 after
    // the last is answered from the entry; at exactly 5:00 a new call goes out.
    if (entry.requested && now - entry.lastRequestAt < kLeaderboardInterval) {
        if (!callback)
            return;
        if (entry.hasBody) {
            leaderboard::LeaderboardViewData view;
            if (parseLeaderboardResponseJson(entry.body, &view)) {
                callback(true, view, ApiError());
                return;
            }
            // A stored body that no longer reads is dropped, so later calls within the interval go
            // straight to the failure.
            entry.hasBody = false;
            entry.body.clear();
        }
        callback(false, leaderboard::LeaderboardViewData(),
                 ApiError::withMessage(localization::localVi[vi::kActionFailed]));
        return;
    }
    entry.requested = true;
    entry.lastRequestAt = now;
    entry.inFlight = true;
    // The serial identifies this call, so a late reply cannot settle a newer entry under the same
    // key. The stored body is kept, and stays available if the new call fails.
    entry.serial = ++_leaderboardSerial;
    entry.waiters.clear();
    if (callback)
        entry.waiters.push_back(std::move(callback));

    PayloadBuilder payload;
    payload.integer("accountId", accountId).text("accessToken", _session.accessToken);
    if (!type.empty())
        payload.text("type", type);
    payload.integer("limit", kLeaderboardLimit);
    callGateway("leaderboard.get", payload.finish(),
                [this, key, serial = entry.serial](bool ok, const std::string& body, const ApiError& error) {
                    auto it = _leaderboardCache.find(key);
                    // Cleared meanwhile, or another session's request of the same key: not ours.
                    if (it == _leaderboardCache.end() || it->second.serial != serial || !it->second.inFlight)
                        return;
                    LeaderboardCacheEntry& found = it->second;
                    found.inFlight = false;
                    leaderboard::LeaderboardViewData view;
                    const bool read = ok && parseLeaderboardResponseJson(body, &view);
                    ApiError answer = error;
                    if (read) {
                        found.body = body;
                        found.hasBody = true;
                        answer = ApiError();
                    } else if (ok) {
                        answer = ApiError::withMessage(localization::localVi[vi::kLeaderboardIncomplete]);
                    }
                    // The list is taken out before the callbacks run, and inFlight is already
                    // false. A waiter may therefore call getLeaderboard again without disturbing
                    // this loop.
                    std::vector<LeaderboardCallback> waiters = std::move(found.waiters);
                    found.waiters.clear();
                    for (const LeaderboardCallback& waiter : waiters)
                        waiter(read, view, answer);
                });
}

} // namespace qarn::network
