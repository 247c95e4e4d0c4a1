// The duck incubator: its rank rules, hatching pets into duck cards and fusing cards into the next
// rank's card, single or in planned batches.
#include "network/GameApiClient.h"

#include <optional>
#include <utility>

#include <rapidjson/document.h>

#include "assets/JsonText.h"
#include "localization/LocalizedText.h"
#include "network/PayloadBuilder.h"

namespace qarn::network {

namespace {

namespace vi = localization::vi;

} // namespace

// The coin cost is optional and a negative value means that none is given. A cost of 0 is still
// sent, so a caller without a price must pass -1 and not 0.
std::string serializeDuckIncubatorHatchPayload(int64_t accountId, const std::string& accessToken,
                                               const std::vector<int64_t>& petIds, int64_t expectedCoinCost)
{
    PayloadBuilder payload = PayloadBuilder::signedIn(accountId, accessToken);
    payload.integers("petIds", petIds);
    if (expectedCoinCost >= 0)
        payload.integer("expectedCoinCost", expectedCoinCost);
    return payload.finish();
}

// "cardTemplateId" is written in both forms of the request, and it is 0 when a batch is sent. The
// presence of "cardTemplateIds" is what marks a batch.
std::string serializeDuckIncubatorFusePayload(int64_t accountId, const std::string& accessToken, int32_t singleId,
                                              const std::vector<int32_t>& cardTemplateIds, int64_t expectedCoinCost)
{
    PayloadBuilder payload = PayloadBuilder::signedIn(accountId, accessToken);
    payload.integer("cardTemplateId", singleId);
    // A list always takes its cost along; a single card does so only for a cost of 0 or more.
    // Cards 101 and 102 at 600 send id 0, the list and 600, while card 101 at -1 sends nothing but
    // its id.
    if (!cardTemplateIds.empty())
        payload.integers("cardTemplateIds", cardTemplateIds).integer("expectedCoinCost", expectedCoinCost);
    else if (singleId > 0 && expectedCoinCost >= 0)
        payload.integer("expectedCoinCost", expectedCoinCost); // the price the player confirmed
    return payload.finish();
}

void GameApiClient::getDuckIncubatorState(int64_t accountId, DuckIncubatorStateCallback callback)
{
    // The request is built with the ball machine's serializer, with its optional values left at
    // nothing, 0 and empty text. A change to that serializer also changes this request.
    callGateway("duck-incubator.state",
                serializeBallMachinePayload(accountId, _session.accessToken, std::nullopt, 0, std::string()),
                [callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
                    if (!callback)
                        return;
                    if (!ok) {
                        callback(false, DuckIncubatorState(), error);
                        return;
                    }
                    rapidjson::Document document;
                    DuckIncubatorState state;
                    const JsonValue* value = nullptr;
                    // The root is checked to be an object before the lookup, since rapidjson
                    // allows member access on objects only. If either test fails, value stays null
                    // and the reply is answered as invalid.
                    if (json::parseText(body, &document) && document.IsObject())
                        value = findMember(document, "state");
                    if (value == nullptr || !parseDuckIncubatorState(*value, &state)) {
                        callback(false, DuckIncubatorState(),
                                 ApiError::withMessage(localization::localVi[vi::kDuckStateInvalid]));
                        return;
                    }
                    callback(true, state, ApiError());
                });
}

namespace {

// Hatch and fuse replies: the reply's character is committed; without one the profile is
// refreshed, and a failed refresh still reports success when the reply listed granted items.
GatewayCallback duckMutationReply(GameApiClient* client, int64_t accountId,
                                  GameApiClient::DuckIncubatorMutationCallback callback)
{
    // The returned handler keeps the client as a plain pointer and uses it to commit or refresh,
    // so the client has to exist until the reply has been handled.
    return [client, accountId, callback = std::move(callback)](bool ok, const std::string& body,
                                                               const ApiError& error) {
        // This helper holds the callback by reference and may be used only while the handler is
        // running. The refresh below finishes later and therefore takes its own copies of the
        // callback and the result.
        auto answer = [&callback](bool result, const DuckIncubatorMutationResult& value, const ApiError& e) {
            if (callback)
                callback(result, value, e);
        };
        if (!ok) {
            answer(false, DuckIncubatorMutationResult(), error);
            return;
        }
        DuckIncubatorMutationResult result;
        ApiError readError;
        // The parser fills in its own error, so a rejected reply keeps the reason it found and is
        // not given one general text.
        if (!parseDuckIncubatorMutationResult(body, &result, &readError)) {
            answer(false, DuckIncubatorMutationResult(), readError);
            return;
        }
        if (result.hasCharacter) {
            client->commitCharacterProfile(result.character);
            answer(true, result, ApiError());
            return;
        }
        client->refreshCharacterProfile(
            accountId, [result, callback](bool refreshed, const CharacterProfile& profile, const ApiError& e) mutable {
                if (!callback)
                    return;
                // The refreshed profile is put into the result, so the caller finds the character
                // in the same place as when the reply had brought it.
                if (refreshed) {
                    result.hasCharacter = true;
                    result.character = profile;
                    callback(true, result, ApiError());
                    return;
                }
                // With one reward listed this is a success that still carries the refresh error;
                // with none it is a failure. In both cases hasCharacter is false, so a caller must
                // check it before using the character.
                callback(!result.rewards.empty(), result, e);
            });
    };
}

} // namespace

void GameApiClient::hatchDuckCard(int64_t accountId, const std::vector<int64_t>& petIds,
                                  DuckIncubatorMutationCallback callback, int64_t expectedCoinCost)
{
    callGateway("duck-incubator.hatch",
                serializeDuckIncubatorHatchPayload(accountId, _session.accessToken, petIds, expectedCoinCost),
                duckMutationReply(this, accountId, std::move(callback)));
}

void GameApiClient::fuseDuckCards(int64_t accountId, int32_t cardTemplateId, DuckIncubatorMutationCallback callback)
{
    // Hands a list of one to the other overload, with -1 for the cost, so no price is sent for the
    // server to compare.
    fuseDuckCards(accountId, std::vector<int32_t>{cardTemplateId}, -1, std::move(callback));
}

void GameApiClient::fuseDuckCards(int64_t accountId, const std::vector<int32_t>& cardTemplateIds,
                                  int64_t expectedCoinCost, DuckIncubatorMutationCallback callback)
{
    // A list of exactly one card is sent in the single form: {101} becomes id 101 with an empty
    // list. {101, 101} stays a batch with id 0, and its repeated entry is kept.
    const bool single = cardTemplateIds.size() == 1;
    const int32_t singleId = single ? cardTemplateIds.front() : 0;
    const std::vector<int32_t> handedOn = single ? std::vector<int32_t>() : cardTemplateIds;
    callGateway(
        "duck-incubator.fuse",
        serializeDuckIncubatorFusePayload(accountId, _session.accessToken, singleId, handedOn, expectedCoinCost),
        duckMutationReply(this, accountId, std::move(callback)));
}

} // namespace qarn::network
