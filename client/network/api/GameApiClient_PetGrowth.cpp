// A pet's growth on the server: the battle formation, experience items, the one-step upgrades
// (ascension, star, breakthrough, title, fate) and the ascension sweep. These payloads carry no
// access token except the sweep's; the bearer header carries it on every request.
#include "network/GameApiClient.h"

#include <utility>

#include "network/RequestConventions.h"
#include "network/PayloadBuilder.h"
#include "network/api/ProfileMutation.h"

namespace qarn::network {

// Builds the payloads that change a pet and hands them to sendProfileMutation together with the
// account id and a MutationPolicy, which decides how the reply is settled. The formation and
// experience calls use Commit, ascension, star and title use CommitOrReconcile, and breakthrough
// and fate use CommitOrRefresh. The one-step upgrades share one payload shape that differs only in
// its last key. The sweep stands apart: it goes straight to callGateway, manages its own request
// id and returns the raw body instead of a profile.
std::string GameApiClient::serializePetFormationPayload(int64_t accountId, const std::vector<int64_t>& battlePetIds,
                                                        const std::vector<int64_t>& supportPetIds)
{
    return PayloadBuilder()
        .integer("accountId", accountId)
        .integers("battlePetIds", battlePetIds)
        .integers("supportPetIds", supportPetIds)
        .finish();
}

// One request spends one item, since quantity is fixed at 1. For account 5, pet 42 and item 7 the
// manual form sends itemTemplateId 7 with mode "use"; the automatic form sends a null
// itemTemplateId with mode "pet-exp-auto" and ignores the 7.
std::string GameApiClient::serializePetExpItemPayload(int64_t accountId, int64_t petId, int32_t itemTemplateId,
                                                      bool automatic)
{
    PayloadBuilder payload;
    payload.integer("accountId", accountId);
    // Automatic feeding names no item: the server picks what to spend.
    if (automatic)
        payload.null("itemTemplateId");
    else
        payload.integer("itemTemplateId", itemTemplateId);
    return payload.integer("quantity", 1)
        .text("mode", automatic ? "pet-exp-auto" : "use")
        .text("targetType", "pet")
        .integer("targetId", petId)
        .finish();
}

// The caller names the last field, so a single builder serves levels and fate ids alike. With
// account 5, pet 42, "expectedStarLevel" and 3 it writes accountId 5, petId 42 and
// expectedStarLevel 3. The key must match what the route expects, as nothing here checks it.
std::string GameApiClient::serializePetMutationPayload(int64_t accountId, int64_t petId, const char* expectedKey,
                                                       int32_t expectedValue)
{
    return PayloadBuilder()
        .integer("accountId", accountId)
        .integer("petId", petId)
        .integer(expectedKey, expectedValue)
        .finish();
}

// A fate id is not an expected level, but it takes the same place in the shared shape.
std::string GameApiClient::serializePetFateActivationPayload(int64_t accountId, int64_t petId, int32_t fateId)
{
    return serializePetMutationPayload(accountId, petId, "fateId", fateId);
}

void GameApiClient::savePetFormation(int64_t accountId, const std::vector<int64_t>& battlePetIds,
                                     const std::vector<int64_t>& supportPetIds, ProfileCallback callback)
{
    sendProfileMutation(*this, "pet.formation.save",
                        serializePetFormationPayload(accountId, battlePetIds, supportPetIds), accountId,
                        MutationPolicy::Commit, std::move(callback));
}

// Feeding goes through the general "item.use" route; the targetType and targetId in the payload
// are what point it at the pet.
void GameApiClient::usePetExpItem(int64_t accountId, int64_t petId, int32_t itemTemplateId, bool automatic,
                                  ProfileCallback callback)
{
    sendProfileMutation(*this, "item.use", serializePetExpItemPayload(accountId, petId, itemTemplateId, automatic),
                        accountId, MutationPolicy::Commit, std::move(callback));
}

// The expected level is the one the caller believes the pet has now, not the level it wants to
// reach.
void GameApiClient::ascendPet(int64_t accountId, int64_t petId, int32_t expectedAscensionLevel,
                              ProfileCallback callback)
{
    sendProfileMutation(*this, "pet.ascend",
                        serializePetMutationPayload(accountId, petId, "expectedAscensionLevel", expectedAscensionLevel),
                        accountId, MutationPolicy::CommitOrReconcile, std::move(callback));
}

void GameApiClient::starPet(int64_t accountId, int64_t petId, int32_t expectedStarLevel, ProfileCallback callback)
{
    sendProfileMutation(*this, "pet.star",
                        serializePetMutationPayload(accountId, petId, "expectedStarLevel", expectedStarLevel),
                        accountId, MutationPolicy::CommitOrReconcile, std::move(callback));
}

// Unlike ascension, star and title, this uses CommitOrRefresh, so do not merge these methods
// without keeping each one's policy.
void GameApiClient::breakthroughPet(int64_t accountId, int64_t petId, int32_t expectedBreakthroughLevel,
                                    ProfileCallback callback)
{
    sendProfileMutation(
        *this, "pet.breakthrough",
        serializePetMutationPayload(accountId, petId, "expectedBreakthroughLevel", expectedBreakthroughLevel),
        accountId, MutationPolicy::CommitOrRefresh, std::move(callback));
}

void GameApiClient::ascendPetTitle(int64_t accountId, int64_t petId, int32_t expectedTitleLevel,
                                   ProfileCallback callback)
{
    sendProfileMutation(*this, "pet.title-ascension",
                        serializePetMutationPayload(accountId, petId, "expectedTitleLevel", expectedTitleLevel),
                        accountId, MutationPolicy::CommitOrReconcile, std::move(callback));
}

void GameApiClient::activatePetFate(int64_t accountId, int64_t petId, int32_t fateId, ProfileCallback callback)
{
    sendProfileMutation(*this, "pet.fate.activate", serializePetFateActivationPayload(accountId, petId, fateId),
                        accountId, MutationPolicy::CommitOrRefresh, std::move(callback));
}

// The account comes from the session here, not from a parameter, so the id and the token in the
// payload belong together.
void GameApiClient::sweepPetAscension(int64_t petId, int32_t expectedAscensionLevel, GatewayCallback callback)
{
    const int64_t accountId = _session.accountId;
    // The key names one logical sweep: account 5, pet 42 and level 3 give
    // "ascension-sweep-5-42-3". Repeating the same sweep meets the same pending entry, while a new
    // level gives a new key and so a separate operation.
    const std::string key = "ascension-sweep-" + std::to_string(accountId) + "-" + std::to_string(petId) + "-" +
        std::to_string(expectedAscensionLevel);
    std::string requestId;
    // On this path the callback runs before sweepPetAscension returns, so a caller must be ready
    // for an immediate answer.
    if (!prepareMutationRequestId(key, std::string(), &requestId)) {
        // The earlier sweep's outcome is unknown and its id too old to repeat: nothing is sent.
        if (callback)
            callback(false, std::string(), ApiError::withCode("MUTATION_RESULT_UNKNOWN"));
        return;
    }
    // The request id travels as clientRequestId, next to the level the sweep starts from, so a
    // repeat that is given the same id can be recognised as the same request.
    const std::string payload = PayloadBuilder()
                                    .integer("accountId", accountId)
                                    .text("accessToken", _session.accessToken)
                                    .integer("petId", petId)
                                    .integer("expectedAscensionLevel", expectedAscensionLevel)
                                    .text("clientRequestId", requestId)
                                    .finish();
    callGateway("pet.ascension.sweep", payload,
                [this, key, callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
                    // The pending entry goes only once the outcome counts as settled; otherwise it
                    // stays for the next attempt with the same key. It is cleared before the
                    // callback, so a sweep started from inside the callback does not meet the
                    // finished entry.
                    if (timedRequestIdSettled(ok, error))
                        clearPendingRequestId(key);
                    if (callback)
                        callback(ok, body, error);
                });
}

} // namespace qarn::network
