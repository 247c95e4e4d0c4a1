// The trial tower's requests besides its battles: the state, the tower refresh, and the sweep with
// its start, status polls and its end by finishing it at once or cancelling it.
#include "network/GameApiClient.h"

#include <optional>
#include <utility>

#include <rapidjson/document.h>

#include "assets/JsonText.h"
#include "localization/LocalizedText.h"
#include "network/PayloadBuilder.h"
#include "records/CharacterProfileReader.h"
#include "records/JsonReaders.h"

namespace qarn::network {
namespace {

namespace vi = localization::vi;

// A tower reply: any object, its state read from "state" when present, else from the object.
bool readTowerReply(const std::string& body, rapidjson::Document* document, TrialTowerState* state)
{
    // The checks stop at the first failure, so the state parser only ever sees a document that
    // parsed and is an object. A body of [] parses but is turned away here. On false the callers
    // leave the state alone and answer with an empty one.
    return json::parseText(body, document) && document->IsObject() && parseTrialTowerState(*document, state);
}

} // namespace

// The callback gets the same state that was just committed to the client. The lambda keeps a plain
// pointer to the client, so the client must still exist when the reply arrives.
void GameApiClient::getTrialTowerState(int64_t accountId, TrialTowerStateCallback callback)
{
    callGateway(
        "trial-tower.state", PayloadBuilder::signedIn(accountId, _session.accessToken).finish(),
        [this, accountId, callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
            if (!ok) {
                if (callback)
                    callback(false, TrialTowerState(), error);
                return;
            }
            rapidjson::Document document;
            TrialTowerState state;
            if (!readTowerReply(body, &document, &state)) {
                if (callback)
                    callback(false, TrialTowerState(),
                             ApiError::withMessage(localization::localVi[vi::kTrialTowerStateInvalid]));
                return;
            }
            // Decided before the commit replaces the floor it compares with.
            const bool advanced = _session.profile.accountId == accountId &&
                state.currentFloor > _session.profile.trialTower.currentFloor;
            commitTrialTowerState(accountId, state);
            // With floor 12 held, a reply of 13 triggers the refresh; a reply of 12, or a held
            // profile of another account, does not. The refresh gets no callback, so the answer
            // below does not depend on how it ends.
            if (advanced)
                refreshCharacterProfile(accountId, nullptr);
            if (callback)
                callback(true, state, ApiError());
        });
}

namespace {

// The refresh and sweep-end replies: the character when it is this account's, then the state
// over it; a refresh in the background when no character was committed.
GatewayCallback towerCommitReply(GameApiClient* client, int64_t accountId, std::string unreadable,
                                 GameApiClient::TrialTowerStateCallback callback)
{
    // The text and the callback are moved into the closure because they must last until the reply
    // comes; the client is only pointed to.
    return [client, accountId, unreadable = std::move(unreadable),
            callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
        if (!ok) {
            if (callback)
                callback(false, TrialTowerState(), error);
            return;
        }
        rapidjson::Document document;
        TrialTowerState state;
        // This return comes before both commits, so a reply whose state cannot be read changes
        // nothing, even if its character is sound.
        if (!readTowerReply(body, &document, &state)) {
            if (callback)
                callback(false, TrialTowerState(), ApiError::withMessage(unreadable));
            return;
        }
        // Stays false when the character is absent, cannot be read or belongs to another account.
        // Each of these cases ends in the refresh below and is not an error for the caller.
        bool committed = false;
        if (const JsonValue* character = findObject(document, "character")) {
            CharacterProfile profile;
            std::string readerText;
            // The account is compared only after a successful read, since the profile holds
            // nothing usable before that. The reader's text is not passed on.
            if (parseCharacterProfile(*character, serializeJsonValue(*character), &profile, &readerText, false,
                                      false) &&
                profile.accountId == accountId) {
                client->commitCharacterProfile(profile);
                committed = true;
            }
        }
        // The held profile has a trial tower part of its own, so the state is committed after the
        // character; in the other order the character could overwrite it.
        client->commitTrialTowerState(accountId, state);
        if (!committed)
            client->refreshCharacterProfile(accountId, nullptr);
        if (callback)
            callback(true, state, ApiError());
    };
}

} // namespace

// The purchase choice is only passed on in the payload; nothing here checks a price or a balance.
// The reply may bring a changed character, which is why it goes through towerCommitReply.
void GameApiClient::refreshTrialTower(int64_t accountId, bool purchaseIfNeeded, TrialTowerStateCallback callback)
{
    callGateway(
        "trial-tower.refresh",
        PayloadBuilder::signedIn(accountId, _session.accessToken).flag("purchaseIfNeeded", purchaseIfNeeded).finish(),
        towerCommitReply(this, accountId, localization::localVi[vi::kTrialTowerRefreshInvalid], std::move(callback)));
}

// The target floor is sent as given, with no range check here. On success only the tower state is
// committed; the character is neither read from the reply nor refreshed.
void GameApiClient::startTrialTowerSweep(int64_t accountId, int32_t targetFloor, TrialTowerStateCallback callback)
{
    callGateway(
        "trial-tower.sweep.start",
        PayloadBuilder::signedIn(accountId, _session.accessToken).integer("targetFloor", targetFloor).finish(),
        [this, accountId, callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
            if (!ok) {
                if (callback)
                    callback(false, TrialTowerState(), error);
                return;
            }
            rapidjson::Document document;
            TrialTowerState state;
            if (!readTowerReply(body, &document, &state)) {
                if (callback)
                    callback(false, TrialTowerState(),
                             ApiError::withMessage(localization::localVi[vi::kTrialTowerSweepInvalid]));
                return;
            }
            commitTrialTowerState(accountId, state);
            if (callback)
                callback(true, state, ApiError());
        });
}

// A poll commits nothing: the lambda does not even capture the client, and the state it reads goes
// to the callback alone. A caller that wants it kept has to do so itself.
void GameApiClient::getTrialTowerSweepStatus(int64_t accountId, TrialTowerStateCallback callback)
{
    callGateway("trial-tower.sweep.status", PayloadBuilder::signedIn(accountId, _session.accessToken).finish(),
                [callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
                    // With nothing to commit, a reply without a callback has no use, so the body
                    // is not parsed at all.
                    if (!callback)
                        return;
                    if (!ok) {
                        callback(false, TrialTowerState(), error);
                        return;
                    }
                    rapidjson::Document document;
                    // Points into the document, so it is valid only while the document lives and
                    // is unchanged.
                    const JsonValue* state = nullptr;
                    if (json::parseText(body, &document) && document.IsObject())
                        state = findObject(document, "state");
                    TrialTowerState read;
                    // Stricter than readTowerReply, which also accepts a state laid out directly
                    // in the reply object: here "state" must be an object and hold "sweep". The
                    // null test has to come first, because findMember dereferences the pointer.
                    // Failure is reported as a code, not as a localized message.
                    if (state == nullptr || findMember(*state, "sweep") == nullptr ||
                        !parseTrialTowerState(document, &read)) {
                        callback(false, TrialTowerState(), ApiError::withCode("TRIAL_TOWER_DATA_INVALID"));
                        return;
                    }
                    callback(true, read, ApiError());
                });
}

// One flag picks both the operation and the "instant" member, so the two agree: true calls finish,
// false calls cancel. The sweep id is written even when empty, and the reply is handled as for a
// tower refresh.
void GameApiClient::finishTrialTowerSweep(int64_t accountId, bool instant, TrialTowerStateCallback callback,
                                          const std::string& sweepId)
{
    callGateway(
        instant ? "trial-tower.sweep.finish" : "trial-tower.sweep.cancel",
        PayloadBuilder::signedIn(accountId, _session.accessToken)
            .flag("instant", instant)
            .text("sweepId", sweepId)
            .finish(),
        towerCommitReply(this, accountId, localization::localVi[vi::kTrialTowerSweepInvalid], std::move(callback)));
}

} // namespace qarn::network
