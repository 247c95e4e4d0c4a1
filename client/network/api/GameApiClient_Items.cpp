// Using and selling stackable bag items. A use is done once the server says so, even when its
// character had to be fetched again; a sale that no longer matches the bag refreshes first.
#include "network/GameApiClient.h"

#include <utility>

#include <rapidjson/document.h>

#include "assets/JsonText.h"
#include "network/PayloadBuilder.h"
#include "network/api/ProfileMutation.h"
#include "records/JsonReaders.h"

namespace qarn::network {
namespace {

// Tests for an empty callback in one place, so the paths of useInventoryItem can answer without
// checking.
void answerUse(const GameApiClient::ItemUseCallback& callback, bool ok, const ItemUseResult& result,
               const ApiError& error)
{
    if (callback)
        callback(ok, result, error);
}

} // namespace

// Sends one use and answers true as soon as the reply is a JSON object, because the item is spent
// by then. The profile comes from the reply or from a refresh, and result.hasProfile says whether
// there is one.
void GameApiClient::useInventoryItem(int64_t accountId, int32_t itemTemplateId, int32_t quantity,
                                     int32_t choiceTemplateId, int32_t expectedQuantity, ItemUseCallback callback)
{
    PayloadBuilder payload;
    payload.integer("accountId", accountId)
        .integer("itemTemplateId", itemTemplateId)
        .integer("quantity", quantity)
        .integer("expectedQuantity", expectedQuantity)
        .text("mode", "use")
        .text("accessToken", _session.accessToken);
    // The choice is optional: 0 or a negative id leaves the member out instead of sending a choice
    // of 0.
    if (choiceTemplateId > 0)
        payload.integer("choiceTemplateId", choiceTemplateId);
    callGateway(
        "item.use", payload.finish(),
        [this, accountId, callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
            if (!ok) {
                answerUse(callback, false, ItemUseResult(), error);
                return;
            }
            rapidjson::Document document;
            if (!json::parseText(body, &document) || !document.IsObject()) {
                answerUse(callback, false, ItemUseResult(), ApiError::withCode("INVALID_PAYLOAD"));
                return;
            }
            ItemUseResult result;
            // A missing "usedItems" reads as 0 and missing rewards leave the list as constructed;
            // neither turns the use into a failure.
            result.usedItems = static_cast<int32_t>(getInt64(document, "usedItems", 0));
            if (const JsonValue* rewards = findMember(document, "rewards"))
                result.rewards = battleRewards(*rewards);
            CharacterProfile profile;
            // The profile is moved into the result first, so the commit must take result.profile;
            // the local one is no longer usable at that point. Committing before answering lets
            // the callback see the new bag in the session.
            if (parseMutationProfile(body, &profile, nullptr)) {
                result.hasProfile = true;
                result.profile = std::move(profile);
                commitCharacterProfile(result.profile);
                answerUse(callback, true, result, ApiError());
                return;
            }
            // The use succeeded but its reply held no usable profile. The callback still gets
            // true; a failed refresh shows up as hasProfile false together with the refresh's
            // error. Answering false here would suggest that the item was not used and invite a
            // second use.
            refreshCharacterProfile(accountId,
                                    [callback, result](bool refreshed, const CharacterProfile& fresh,
                                                       const ApiError& refreshError) mutable {
                                        result.hasProfile = refreshed;
                                        if (refreshed)
                                            result.profile = fresh;
                                        answerUse(callback, true, result, refreshError);
                                    });
        });
}

// Sells from one bag entry. expectedQuantity tells the server what the player saw, and a shortage
// answer leads to a refresh before the failure is reported.
void GameApiClient::sellInventoryItem(int64_t accountId, const std::string& bagType, int32_t itemTemplateId,
                                      int64_t itemId, int32_t quantity, int64_t expectedQuantity,
                                      ProfileCallback callback)
{
    // When the sale is deferred, nothing is sent from here. The callback is passed without a move
    // because it is still needed for the request below when the answer is false.
    if (deferMutationForProfileSync(accountId, callback))
        return;
    const std::string payload = PayloadBuilder()
                                    .integer("accountId", accountId)
                                    .text("accessToken", _session.accessToken)
                                    .text("bagType", bagType)
                                    .integer("itemTemplateId", itemTemplateId)
                                    .integer("itemId", itemId)
                                    .integer("quantity", quantity)
                                    .integer("expectedQuantity", expectedQuantity)
                                    .finish();
    callGateway(
        "item.sell", payload,
        [this, accountId, callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
            if (ok) {
                settleProfileMutation(*this, accountId, body, MutationPolicy::CommitOrReconcile, callback);
                return;
            }
            // Other refusals say nothing about the bag being out of date, so they are answered at
            // once with an empty profile and no extra call.
            if (error.code != "ITEM_QUANTITY_NOT_ENOUGH") {
                answerProfile(callback, false, CharacterProfile(), error);
                return;
            }
            // The bag holds fewer than the player saw: answer with the bag as it is now.
            refreshCharacterProfile(accountId,
                                    [callback, error](bool refreshed, const CharacterProfile& fresh, const ApiError&) {
                                        // The answer stays false with the original sale error even
                                        // when the refresh works, since nothing was sold. The
                                        // caller gets the fresh profile to redraw from, or an
                                        // empty one if the refresh failed too.
                                        answerProfile(callback, false, refreshed ? fresh : CharacterProfile(), error);
                                    });
        });
}

} // namespace qarn::network
