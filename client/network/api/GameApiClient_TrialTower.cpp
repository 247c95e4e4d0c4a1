// The trial tower's requests besides its battles: the state, the tower refresh, and the sweep with
// its start, status polls and its end by finishing it at once or cancelling it.
#include "network/GameApiClient.h"

#include <optional>
#include <utility>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "assets/JsonText.h"
#include "localization/LocalizedText.h"
#include "records/CharacterProfileReader.h"
#include "records/JsonReaders.h"

namespace qarn::network {
namespace {

namespace vi = localization::vi;

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// "accountId", "accessToken", then the address's own keys.
std::string towerPayload(int64_t accountId, const std::string& token, const std::function<void(Writer&)>& more)
{
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writer.Key("accountId");
    writer.Int64(accountId);
    writer.Key("accessToken");
    writer.String(token.data(), static_cast<rapidjson::SizeType>(token.size()));
    if (more)
        more(writer);
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// A tower reply: any object, its state read from "state" when present, else from the object.
bool readTowerReply(const std::string& body, rapidjson::Document* document, TrialTowerState* state)
{
    return json::parseText(body, document) && document->IsObject() && parseTrialTowerState(*document, state);
}

} // namespace

void GameApiClient::getTrialTowerState(int64_t accountId, TrialTowerStateCallback callback)
{
    callGateway(
        "trial-tower.state", towerPayload(accountId, _session.accessToken, nullptr),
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
    return [client, accountId, unreadable = std::move(unreadable),
            callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
        if (!ok) {
            if (callback)
                callback(false, TrialTowerState(), error);
            return;
        }
        rapidjson::Document document;
        TrialTowerState state;
        if (!readTowerReply(body, &document, &state)) {
            if (callback)
                callback(false, TrialTowerState(), ApiError::withMessage(unreadable));
            return;
        }
        bool committed = false;
        if (const JsonValue* character = findObject(document, "character")) {
            CharacterProfile profile;
            std::string readerText;
            if (parseCharacterProfile(*character, serializeJsonValue(*character), &profile, &readerText, false,
                                      false) &&
                profile.accountId == accountId) {
                client->commitCharacterProfile(profile);
                committed = true;
            }
        }
        client->commitTrialTowerState(accountId, state);
        if (!committed)
            client->refreshCharacterProfile(accountId, nullptr);
        if (callback)
            callback(true, state, ApiError());
    };
}

} // namespace

void GameApiClient::refreshTrialTower(int64_t accountId, bool purchaseIfNeeded, TrialTowerStateCallback callback)
{
    callGateway(
        "trial-tower.refresh",
        towerPayload(accountId, _session.accessToken,
                     [purchaseIfNeeded](Writer& w) {
                         w.Key("purchaseIfNeeded");
                         w.Bool(purchaseIfNeeded);
                     }),
        towerCommitReply(this, accountId, localization::localVi[vi::kTrialTowerRefreshInvalid], std::move(callback)));
}

void GameApiClient::startTrialTowerSweep(int64_t accountId, int32_t targetFloor, TrialTowerStateCallback callback)
{
    callGateway(
        "trial-tower.sweep.start",
        towerPayload(accountId, _session.accessToken,
                     [targetFloor](Writer& w) {
                         w.Key("targetFloor");
                         w.Int(targetFloor);
                     }),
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

void GameApiClient::getTrialTowerSweepStatus(int64_t accountId, TrialTowerStateCallback callback)
{
    callGateway("trial-tower.sweep.status", towerPayload(accountId, _session.accessToken, nullptr),
                [callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
                    if (!callback)
                        return;
                    if (!ok) {
                        callback(false, TrialTowerState(), error);
                        return;
                    }
                    rapidjson::Document document;
                    const JsonValue* state = nullptr;
                    if (json::parseText(body, &document) && document.IsObject())
                        state = findObject(document, "state");
                    TrialTowerState read;
                    if (state == nullptr || findMember(*state, "sweep") == nullptr ||
                        !parseTrialTowerState(document, &read)) {
                        callback(false, TrialTowerState(), ApiError::withCode("TRIAL_TOWER_DATA_INVALID"));
                        return;
                    }
                    callback(true, read, ApiError());
                });
}

void GameApiClient::finishTrialTowerSweep(int64_t accountId, bool instant, TrialTowerStateCallback callback,
                                          const std::string& sweepId)
{
    callGateway(
        instant ? "trial-tower.sweep.finish" : "trial-tower.sweep.cancel",
        towerPayload(accountId, _session.accessToken,
                     [instant, &sweepId](Writer& w) {
                         w.Key("instant");
                         w.Bool(instant);
                         w.Key("sweepId");
                         w.String(sweepId.data(), static_cast<rapidjson::SizeType>(sweepId.size()));
                     }),
        towerCommitReply(this, accountId, localization::localVi[vi::kTrialTowerSweepInvalid], std::move(callback)));
}

} // namespace qarn::network
