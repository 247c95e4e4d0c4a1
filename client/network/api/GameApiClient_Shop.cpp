// Shops (catalogue and purchase, with the session's copy of the lobby shop) and the summon of a pet
// from its fragments.
#include "network/GameApiClient.h"

#include <utility>

#include <rapidjson/document.h>

#include "assets/CocosThread.h"
#include "assets/JsonText.h"
#include "network/RequestConventions.h"
#include "network/PayloadBuilder.h"
#include "records/CharacterProfileReader.h"

namespace qarn::network {

using qarn::threading::CocosThread;

namespace {

// This one spelling decides which shop gets a copy in the session: getShopState reads and fills
// that copy, and purchaseShopItem replaces it after a purchase. Other shop codes go to the gateway
// each time.
constexpr const char* kLobbyShopCode = "lobby";
constexpr const char* kUnreadableShop = "Dữ liệu cửa hàng từ máy chủ không hợp lệ.";
constexpr const char* kUnreadablePurchase = "Kết quả mua vật phẩm không hợp lệ.";
constexpr const char* kUnreadablePurchaseProfile = "Hồ sơ nhân vật sau khi mua không hợp lệ.";
// The wording says that the character data has been synced again, so the text is handed to
// resyncExpiredMutation and not given straight to the callback.
constexpr const char* kSummonExpired =
    "Giao dịch triệu hồi trước đã hết thời gian chờ xác nhận. Dữ liệu nhân vật đã được đồng bộ lại từ máy chủ. "
    "Vui lòng kiểm tra lại trước khi triệu hồi tiếp.";

// The "shop" object of a reply body, read; false when there is none to read.
bool readReplyShop(const rapidjson::Document& document, ShopState* shop)
{
    // A body such as [] or null is valid JSON but has no members to look up, so it counts as a
    // reply without a shop.
    if (!document.IsObject())
        return false;
    // The value is passed on whatever its JSON type, which leaves it to parseShopState to accept
    // or reject it.
    const JsonValue* value = findMember(document, "shop");
    return value != nullptr && parseShopState(*value, shop);
}

} // namespace

// Answers from the session's copy when it may, otherwise asks the gateway. A refusal by the
// session guard and a hit on the stored copy both run the callback before this method returns, so
// a caller must be ready for an immediate answer.
void GameApiClient::getShopState(int64_t accountId, const std::string& shopCode, ShopStateCallback callback,
                                 bool forceRefresh)
{
    if (!CocosThread::require("GameApiClient::getShopState"))
        return;
    // Holds the callback by reference, so it must not be used once the callback has been moved
    // into the gateway handler below. The handler builds its own helper around the moved callback
    // for that reason.
    auto answer = [&callback](bool ok, const ShopState& shop, const ApiError& error) {
        if (callback)
            callback(ok, shop, error);
    };
    ApiError refused;
    // The guard comes before the stored copy, so a refused account does not get the lobby shop out
    // of the session either.
    if (sessionGuardRefuses(*this, accountId, &refused)) {
        answer(false, ShopState(), refused);
        return;
    }
    // Three conditions must hold together: no forced refresh, the lobby code, and a copy already
    // stored. The copy has no age limit here, so a caller that needs current stock or prices has
    // to pass forceRefresh.
    if (!forceRefresh && shopCode == kLobbyShopCode && _session.hasLobbyShop) {
        answer(true, _session.lobbyShop, ApiError());
        return;
    }

    const std::string payload =
        PayloadBuilder::signedIn(accountId, _session.accessToken).text("shopCode", shopCode).finish();
    // The account id alone cannot tell two logins of the same account apart. The generation taken
    // at sending time can, as long as it changes with the login.
    const uint64_t generation = _sessionGeneration;
    callGateway("shop.state", payload,
                [this, accountId, shopCode, generation,
                 callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
                    auto answer = [&callback](bool success, const ShopState& shop, const ApiError& e) {
                        if (callback)
                            callback(success, shop, e);
                    };
                    // A reply that belongs to an earlier login never reaches the new session.
                    if (_sessionGeneration != generation || _session.accountId != accountId) {
                        answer(false, ShopState(), ApiError::withCode("INVALID_SESSION"));
                        return;
                    }
                    if (!ok) {
                        answer(false, ShopState(), error);
                        return;
                    }
                    rapidjson::Document document;
                    ShopState shop;
                    // Parsing comes first and short-circuits, so the shop reader does not see a
                    // document that failed to parse. The failure answer carries a new ShopState
                    // because the local one may be partly filled.
                    if (!json::parseText(body, &document) || !readReplyShop(document, &shop)) {
                        answer(false, ShopState(), ApiError::withMessage(kUnreadableShop));
                        return;
                    }
                    // Stored before the answer, so a callback that asks for the lobby shop again
                    // without forceRefresh is served from this copy.
                    if (shopCode == kLobbyShopCode) {
                        _session.lobbyShop = shop;
                        _session.hasLobbyShop = true;
                    }
                    answer(true, shop, ApiError());
                });
}

// A successful reply must hold the shop as it stands after the purchase. The character may come
// with it; if it does not, the profile is fetched before the caller is answered, so success means
// that both the shop and the character are at hand.
void GameApiClient::purchaseShopItem(int64_t accountId, const std::string& shopCode, int32_t shopItemId,
                                     int32_t quantity, const std::string& requestId, ShopPurchaseCallback callback)
{
    PayloadBuilder payload = PayloadBuilder::signedIn(accountId, _session.accessToken);
    payload.text("shopCode", shopCode);
    // The item id, quantity and request id travel together or not at all: with shopItemId 0 the
    // payload holds just the sign-in fields and the shop code.
    if (shopItemId > 0)
        payload.integer("shopItemId", shopItemId).integer("quantity", quantity).text("requestId", requestId);
    callGateway("shop.purchase", payload.finish(),
                [this, accountId, shopCode, callback = std::move(callback)](bool ok, const std::string& body,
                                                                            const ApiError& error) {
                    auto answer = [&callback](bool success, const ShopPurchaseResult& result, const ApiError& e) {
                        if (callback)
                            callback(success, result, e);
                    };
                    if (!ok) {
                        answer(false, ShopPurchaseResult(), error);
                        return;
                    }
                    rapidjson::Document document;
                    ShopPurchaseResult result;
                    // Reads straight into result.shop, so the shop is already in place for both
                    // ways of answering below.
                    if (!json::parseText(body, &document) || !readReplyShop(document, &result.shop)) {
                        answer(false, ShopPurchaseResult(), ApiError::withMessage(kUnreadablePurchase));
                        return;
                    }
                    // A null pointer here is not an error. It selects the path through
                    // refreshCharacterProfile at the end of the handler.
                    const JsonValue* character = findObject(document, "character");
                    if (character != nullptr) {
                        std::string readerText;
                        // The reader takes the character both as a parsed value and as text, so
                        // the object is serialized by itself; the body would also contain the shop
                        // around it.
                        result.hasCharacter = parseCharacterProfile(*character, serializeJsonValue(*character),
                                                                    &result.character, &readerText, false, false);
                        if (!result.hasCharacter) {
                            // Nothing of this reply is kept: neither the character nor the lobby copy.
                            answer(false, result,
                                   ApiError::withMessage(readerText.empty() ? kUnreadablePurchaseProfile : readerText));
                            return;
                        }
                        // The session gets the new character before the callback runs, so a screen
                        // that reads the session from its callback sees the state after the
                        // purchase.
                        commitCharacterProfile(result.character);
                    }
                    // Comes after the character check on purpose: moved above it, an unreadable
                    // character would leave a new lobby shop beside an old profile.
                    if (shopCode == kLobbyShopCode) {
                        _session.lobbyShop = result.shop;
                        _session.hasLobbyShop = true;
                    }
                    if (character != nullptr) {
                        answer(true, result, ApiError());
                        return;
                    }
                    // The lobby copy is already updated at this point. The result is captured by
                    // value because this handler's locals are gone when the refresh answers later.
                    refreshCharacterProfile(accountId,
                                            [result, callback](bool refreshed, const CharacterProfile& profile,
                                                               const ApiError& refreshError) mutable {
                                                if (refreshed) {
                                                    result.hasCharacter = true;
                                                    result.character = profile;
                                                }
                                                // The refresh decides the success flag. If it fails,
                                                // the result still carries the shop but hasCharacter
                                                // is not set here, and the error passed on is the
                                                // one of the refresh.
                                                if (callback)
                                                    callback(refreshed, result, refreshed ? ApiError() : refreshError);
                                            });
                });
}

// Sends a summon under a request id that is tied to the account and the pet template, so that a
// repeat of an unsettled summon can be recognised as the same one. The id is prepared before
// sending and released when the reply settles it.
void GameApiClient::summonPetFromFragments(int64_t accountId, int32_t petTemplateId, PetFragmentSummonCallback callback,
                                           const std::string& requestId)
{
    // Account 42 and template 1203 give "summon-42-1203". Summons of two different pets therefore
    // have separate pending ids.
    const std::string key = "summon-" + std::to_string(accountId) + "-" + std::to_string(petTemplateId);
    std::string id;
    // False means that no summon is sent at all. The handler passed to the resync reports failure
    // to the caller with the error it receives.
    if (!prepareMutationRequestId(key, requestId, &id)) {
        resyncExpiredMutation(*this, accountId, key, kSummonExpired,
                              [callback = std::move(callback)](const ApiError& error) {
                                  if (callback)
                                      callback(false, PetFragmentSummonResult(), error);
                              });
        return;
    }
    PayloadBuilder payload = PayloadBuilder::signedIn(accountId, _session.accessToken);
    payload.integer("petTemplateId", petTemplateId);
    // An empty id leaves the field out of the payload, so the server does not receive a blank
    // request id.
    if (!id.empty())
        payload.text("requestId", id);
    callGateway("pet.fragment.summon", payload.finish(),
                [this, key, callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
                    auto answer = [&callback](bool success, const PetFragmentSummonResult& result, const ApiError& e) {
                        if (callback)
                            callback(success, result, e);
                    };
                    // Runs before the success check because a definite refusal also ends the
                    // request. Clearing the id only on success would tie the next summon of this
                    // pet to the refused one.
                    if (timedRequestIdSettled(ok, error))
                        clearPendingRequestId(key);
                    if (!ok) {
                        answer(false, PetFragmentSummonResult(), error);
                        return;
                    }
                    PetFragmentSummonResult result;
                    ApiError unreadable;
                    if (!parsePetFragmentSummonResult(body, &result, &unreadable)) {
                        answer(false, result, unreadable);
                        return;
                    }
                    // The character is optional in this reply. When present it is committed before
                    // the answer, so the callback finds the session up to date.
                    if (result.hasCharacter)
                        commitCharacterProfile(result.character);
                    answer(true, result, ApiError());
                });
}

} // namespace qarn::network
