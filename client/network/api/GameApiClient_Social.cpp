// Screens about other players and the account: another character's card, the account wallet with
// its bank-transfer orders and exchange, and the friends feature. The wallet and friends replies go
// to their dialogs as text.
#include "network/GameApiClient.h"

#include <algorithm>
#include <utility>

#include <rapidjson/document.h>

#include "assets/JsonText.h"
#include "network/RequestConventions.h"
#include "network/PayloadBuilder.h"
#include "records/CharacterProfileReader.h"
#include "records/JsonReaders.h"

namespace qarn::network {
namespace {

// Items of other types are skipped before their owner is looked up, even if a pet's slot refers to
// them.
bool isWornItemType(int32_t type) { return type == 1 || type == 6; }

// The equipment the character's battle pets wear: the slot records the same item, template and position.
std::vector<CharacterInventoryItem> wornByBattlePets(const CharacterProfile& character)
{
    // Take item 70 of template 1203 with equipSlot 2 and petId 5. It is kept if pet 5 is in
    // battlePetIds and has a slot with itemId 70, templateId 1203 and position 2. With position 3
    // in the slot it is dropped. The result follows the order of the bags, not that of the pets.
    std::vector<CharacterInventoryItem> worn;
    const std::vector<int64_t>& battle = character.formation.battlePetIds;
    for (const CharacterInventoryBag& bag : character.inventories) {
        for (const CharacterInventoryItem& item : bag.items) {
            if (!isWornItemType(item.type) || item.quantity <= 0)
                continue;
            for (const CharacterPet& pet : character.pets) {
                // Both conditions are needed: the item must name this pet as its owner, and the
                // pet must be in the battle formation. Equipment of a support pet does not reach
                // the card.
                if (pet.id != item.petId || std::find(battle.begin(), battle.end(), pet.id) == battle.end())
                    continue;
                // The item's petId is not enough on its own. The pet's slot has to agree on item,
                // template and position, so an item that just one side claims as worn is left out.
                const bool wearing =
                    std::any_of(pet.itemBody.begin(), pet.itemBody.end(), [&](const CharacterPetEquipmentSlot& slot) {
                        return slot.templateId == item.templateId && slot.position == item.equipSlot &&
                            slot.itemId == item.id;
                    });
                if (wearing)
                    worn.push_back(item);
            }
        }
    }
    return worn;
}

} // namespace

// Shorthand for the overload below with arena off, which selects the "character.inspect" address.
void GameApiClient::inspectCharacter(int64_t characterId, InspectionCallback callback)
{
    inspectCharacter(characterId, std::move(callback), false);
}

// Fetches another character's profile and cuts it down to what a card shows. The result goes to
// the callback alone: it is not committed to the session, whose profile belongs to the player.
void GameApiClient::inspectCharacter(int64_t characterId, InspectionCallback callback, bool arena)
{
    // The account, character and token are copied now and compared when the reply arrives. A
    // change in one of them is enough to reject the reply.
    const int64_t accountId = _session.accountId;
    const int64_t ownCharacterId = _session.profile.id;
    const std::string token = _session.accessToken;
    const std::string payload = PayloadBuilder()
                                    .integer("accountId", accountId)
                                    .integer("characterId", characterId)
                                    .text("accessToken", token)
                                    .finish();
    callGateway(arena ? "arena.inspect" : "character.inspect", payload,
                [this, accountId, ownCharacterId, token, characterId, arena,
                 callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
                    // Nothing from this reply is stored, so without a callback there is no reason
                    // to parse it.
                    if (!callback)
                        return;
                    if (!ok) {
                        callback(false, CharacterInspection(), error);
                        return;
                    }
                    if (_session.accountId != accountId || _session.profile.id != ownCharacterId ||
                        _session.accessToken != token) {
                        callback(false, CharacterInspection(), ApiError::withCode("INVALID_SESSION"));
                        return;
                    }
                    CharacterInspection card;
                    rapidjson::Document document;
                    std::string readerText;
                    // The whole body is the profile here, unlike the purchase reply where it sits
                    // under "character". That is why the document and the body text are passed on
                    // as they are.
                    const bool read = json::parseText(body, &document) &&
                        parseCharacterProfile(document, body, &card.profile, &readerText, true, arena);
                    // The id check keeps the card of one character from being shown as the card of
                    // another, even when the profile itself reads well.
                    if (!read || card.profile.id != characterId) {
                        callback(false, card, ApiError::withCode("INVALID_PAYLOAD"));
                        return;
                    }
                    card.clanName = getString(document, "clanName");
                    // Must run before the bags are cleared below, since it collects the items from
                    // them. In the other order the list would come back empty.
                    card.wornItems = wornByBattlePets(card.profile);
                    // A card shows what is worn, never the bags or the support pets.
                    card.profile.inventories.clear();
                    card.profile.formation.supportPetIds.clear();
                    // The squad figures are optional; without the object the card keeps the
                    // default values of squadStats.
                    if (const JsonValue* squad = findObject(document, "squadStats"))
                        card.squadStats = parsePetStats(*squad);
                    callback(true, card, ApiError());
                });
}

// Sends a wallet action and passes the reply on as text. Just the exchange has a second step, in
// which the character profile is reconciled before the callback runs.
void GameApiClient::walletExecute(const std::string& action, int64_t amount, int64_t revision,
                                  const std::string& configurationToken, GatewayCallback callback)
{
    const int64_t accountId = _session.accountId;
    // The key names one exact intent. For account 42, "exchange" of 500 at revision 7 with token
    // c1 gives "wallet:exchange:42:7:500:c1". A changed amount or revision makes another key and
    // so a separate request id.
    const std::string key = "wallet:" + action + ":" + std::to_string(accountId) + ":" + std::to_string(revision) +
        ":" + std::to_string(amount) + ":" + configurationToken;
    PayloadBuilder payload;
    payload.integer("accountId", accountId)
        .text("accessToken", _session.accessToken)
        .text("action", action)
        .integer("amount", amount)
        .integer("revision", revision)
        .text("configurationToken", configurationToken);
    // Money moves only once: the exchange and the order keep their id until a definite answer.
    if (action == "exchange" || action == "sepay-create")
        payload.text("requestId", guidMutationRequestId(_pendingRequestIds, key, std::string()));
    callGateway("wallet.execute", payload.finish(),
                [this, accountId, action, key, callback = std::move(callback)](bool ok, const std::string& body,
                                                                               const ApiError& error) {
                    // Done before the reconcile and the callback, so that a new exchange started
                    // from the callback is not sent under the settled id. When the outcome is not
                    // settled the id stays, and a retry with the same values has the same key.
                    if (keptUuidSettled(ok, error))
                        clearPendingRequestId(key);
                    if (ok && action == "exchange") {
                        reconcileCommittedProfile(accountId, body,
                                                  [callback, body](bool, const CharacterProfile&, const ApiError& e) {
                                                      // The exchange has been accepted by now, so a failed
                                                      // reconcile does not turn it into a failure. The
                                                      // callback gets false for INVALID_SESSION alone;
                                                      // with another error it gets true together with that
                                                      // error, and must look at both.
                                                      if (callback)
                                                          callback(e.code != "INVALID_SESSION", body, e);
                                                  });
                        return;
                    }
                    if (callback)
                        callback(ok, body, error);
                });
}

// One request shape serves all friend actions: every field is sent, including those the action has
// no use for, so callers fill the rest with neutral values. The reply text goes to the callback
// unparsed.
void GameApiClient::friendsExecute(const std::string& action, int64_t targetId, int64_t revision,
                                   const std::string& query, int32_t templateId, int32_t quantity,
                                   GatewayCallback callback)
{
    const int64_t accountId = _session.accountId;
    const std::string payload = PayloadBuilder()
                                    .integer("accountId", accountId)
                                    .text("accessToken", _session.accessToken)
                                    .text("action", action)
                                    .integer("targetId", targetId)
                                    .integer("revision", revision)
                                    .text("query", query)
                                    .integer("templateId", templateId)
                                    .integer("quantity", quantity)
                                    .finish();
    callGateway("friends.execute", payload,
                [this, accountId, action, callback = std::move(callback)](bool ok, const std::string& body,
                                                                          const ApiError& error) {
                    // Gifts move items and will: the profile is reconciled from what the server says.
                    if (ok && (action == "gift" || action == "claim" || action == "claim-all")) {
                        reconcileCommittedProfile(accountId, body,
                                                  [callback, body](bool, const CharacterProfile&, const ApiError& e) {
                                                      // As with the wallet exchange, the accepted action
                                                      // stays a success unless the session is no longer
                                                      // valid. A reconcile error can accompany a true
                                                      // flag.
                                                      if (callback)
                                                          callback(e.code != "INVALID_SESSION", body, e);
                                                  });
                        return;
                    }
                    if (callback)
                        callback(ok, body, error);
                });
}

} // namespace qarn::network
