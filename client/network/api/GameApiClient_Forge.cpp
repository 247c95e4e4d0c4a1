// The equipment forge (state and crafts) and the composition of a piece of equipment from its
// fragments, with the machine payload the ball machine shares.
#include "network/GameApiClient.h"

#include <utility>

#include <rapidjson/document.h>

#include "assets/JsonText.h"
#include "localization/LocalizedText.h"
#include "network/RequestConventions.h"
#include "network/PayloadBuilder.h"
#include "records/CharacterProfileReader.h"

namespace qarn::network {

namespace {

namespace vi = localization::vi;

// Handed to resyncExpiredMutation when prepareMutationRequestId refuses a craft. It tells the
// player that the earlier craft was never confirmed in time and that bag and balance should be
// checked before crafting again.
constexpr const char* kCraftExpired =
    "Giao dịch chế tạo trước đã hết thời gian chờ xác nhận. Dữ liệu nhân vật đã được đồng bộ lại từ máy chủ. "
    "Vui lòng kiểm tra lại túi đồ/số dư trước khi chế tạo tiếp.";

// A forged or composed item: a template and an icon above 0 and a rank 1..7.
bool readEquipmentReward(const JsonValue& value, EquipmentForgeEquipmentReward* reward)
{
    // A missing member reads as 0, which the range test below rejects, so absent and out-of-range
    // values fail alike. The fields are written even when the answer is false.
    reward->itemTemplateId = getInt32(value, "itemTemplateId", 0);
    reward->iconId = getInt32(value, "iconId", 0);
    reward->rankId = getInt32(value, "rankId", 0);
    return reward->itemTemplateId > 0 && reward->iconId > 0 && reward->rankId >= 1 && reward->rankId <= 7;
}

// A "character" object of the reply, read but not committed.
void readReplyCharacter(const rapidjson::Document& document, CharacterProfile* character, bool* hasCharacter)
{
    // Without a "character" object neither output is written, so the caller's own starting value
    // of hasCharacter stands. An object that does not parse sets hasCharacter to false instead of
    // failing the whole reply.
    if (const JsonValue* value = findObject(document, "character")) {
        std::string readerText;
        *hasCharacter = parseCharacterProfile(*value, serializeJsonValue(*value), character, &readerText, false, false);
    }
}

// Reads a craft reply into `result`; false at the first thing that does not match the request.
bool readCraftReply(const rapidjson::Document& document, int32_t count, EquipmentForgeCraftResult* result)
{
    if (!document.IsObject() || !getBool(document, "success", false))
        return false;
    const JsonValue* state = findMember(document, "state");
    // The state goes straight into `result`, so a later mismatch returns false with the result
    // partly filled. Callers must go by the return value, not by what the result holds.
    if (state == nullptr || !parseEquipmentForgeState(*state, &result->state))
        return false;
    const JsonValue* rewards = findArray(document, "rewards");
    // The declared count and the array length must both equal the requested count: a craft of 10
    // needs "count" 10 and 10 rewards, and 9 rewards refuse the reply. A missing "count" reads as
    // 0 and does not match a request of 1 or more.
    if (rewards == nullptr || getInt64(document, "count", 0) != count ||
        rewards->Size() != static_cast<rapidjson::SizeType>(count))
        return false;
    result->count = count;
    result->usedFreeCraft = getBool(document, "usedFreeCraft", false);
    for (const auto& element : rewards->GetArray()) {
        EquipmentForgeEquipmentReward reward;
        // One bad reward refuses the whole reply, since skipping it would leave fewer rewards than
        // result->count says.
        if (!element.IsObject() || !readEquipmentReward(element, &reward))
            return false;
        result->rewards.push_back(reward);
    }
    return true;
}

} // namespace

// Builds the payload for both the forge state and a craft. The optional parts decide which: no
// machine id and an empty request id leave just the signed-in members, which is what
// getEquipmentForgeState sends.
std::string serializeBallMachinePayload(int64_t accountId, const std::string& accessToken,
                                        const std::optional<std::string>& machineId, int32_t count,
                                        const std::string& requestId)
{
    PayloadBuilder payload = PayloadBuilder::signedIn(accountId, accessToken);
    // The count travels only with a machine id, so the 0 passed for a state read never reaches the
    // payload. The test is on the optional, not on its text: an empty machine id that is present
    // is still sent.
    if (machineId)
        payload.text("machineId", *machineId).integer("count", count);
    if (!requestId.empty())
        payload.text("requestId", requestId);
    return payload.finish();
}

// Carries no request id, unlike the craft payload, so a composition has no pending key to settle
// or clear.
std::string serializeEquipmentFragmentComposePayload(int64_t accountId, const std::string& accessToken,
                                                     int32_t fragmentTemplateId)
{
    return PayloadBuilder::signedIn(accountId, accessToken).integer("fragmentTemplateId", fragmentTemplateId).finish();
}

// A plain read: the state goes to the callback and no character profile is committed or refreshed.
void GameApiClient::getEquipmentForgeState(int64_t accountId, EquipmentForgeStateCallback callback)
{
    callGateway("equipment-forge.state",
                serializeBallMachinePayload(accountId, _session.accessToken, std::nullopt, 0, std::string()),
                [callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
                    if (!callback)
                        return;
                    if (!ok) {
                        callback(false, EquipmentForgeState(), error);
                        return;
                    }
                    rapidjson::Document document;
                    EquipmentForgeState state;
                    // Stays null when the body does not parse, is not an object or has no "state",
                    // so one test below covers those cases along with a state that does not read.
                    const JsonValue* value = nullptr;
                    if (json::parseText(body, &document) && document.IsObject())
                        value = findMember(document, "state");
                    if (value == nullptr || !parseEquipmentForgeState(*value, &state)) {
                        callback(false, EquipmentForgeState(),
                                 ApiError::withMessage(localization::localVi[vi::kForgeStateInvalid]));
                        return;
                    }
                    callback(true, state, ApiError());
                });
}

// Sends one craft under a pending request id, checks the reply against `count`, then brings the
// character up to date before answering. Once the reply has been accepted the callback gets true,
// whether or not the character could be obtained.
void GameApiClient::craftEquipment(int64_t accountId, const std::string& machineId, int32_t count,
                                   EquipmentForgeCraftCallback callback, const std::string& explicitRequestId)
{
    // One pending id is tracked per account, machine and count: account 7 with machine "a" and
    // count 10 gives "craft-7-a-10". A craft with another count is a separate request with its own
    // id.
    const std::string key = "craft-" + std::to_string(accountId) + "-" + machineId + "-" + std::to_string(count);
    std::string requestId;
    // On refusal no craft is sent. The callback moves into the resync, which is why this branch
    // must return before the callback is moved again below.
    if (!prepareMutationRequestId(key, explicitRequestId, &requestId)) {
        resyncExpiredMutation(*this, accountId, key, kCraftExpired,
                              [callback = std::move(callback)](const ApiError& error) {
                                  if (callback)
                                      callback(false, EquipmentForgeCraftResult(), error);
                              });
        return;
    }
    callGateway("equipment-forge.craft",
                serializeBallMachinePayload(accountId, _session.accessToken, machineId, count, requestId),
                [this, accountId, key, count, callback = std::move(callback)](bool ok, const std::string& body,
                                                                              const ApiError& error) {
                    // Decided from `ok` and `error` alone, before the body is read, so a reply
                    // that turns out invalid does not change whether the key is released.
                    if (timedRequestIdSettled(ok, error))
                        clearPendingRequestId(key);
                    if (!ok) {
                        if (callback)
                            callback(false, EquipmentForgeCraftResult(), error);
                        return;
                    }
                    rapidjson::Document document;
                    EquipmentForgeCraftResult result;
                    if (!json::parseText(body, &document) || !readCraftReply(document, count, &result)) {
                        if (callback)
                            callback(false, result,
                                     ApiError::withMessage(localization::localVi[vi::kForgeCraftInvalid]));
                        return;
                    }
                    readReplyCharacter(document, &result.character, &result.hasCharacter);
                    // The reply's own character saves a second call. It is committed before the
                    // callback runs, so a callback that looks at the session already finds the
                    // crafted state there.
                    if (result.hasCharacter) {
                        commitCharacterProfile(result.character);
                        if (callback)
                            callback(true, result, ApiError());
                        return;
                    }
                    // Reached when the craft succeeded but brought no readable character. The
                    // refresh's error is dropped: if it fails, the callback still gets true with
                    // the rewards and hasCharacter false.
                    refreshCharacterProfile(
                        accountId,
                        [result, callback](bool refreshed, const CharacterProfile& profile, const ApiError&) mutable {
                            if (refreshed) {
                                result.hasCharacter = true;
                                result.character = profile;
                            }
                            if (callback)
                                callback(true, result, ApiError());
                        });
                });
}

// Composes fragments into one item. The reply must name the requested fragment and a positive
// number consumed; afterwards the profile is refreshed in every successful case, even when the
// reply carries a character.
void GameApiClient::composeEquipmentFragment(int64_t accountId, int32_t fragmentTemplateId,
                                             EquipmentFragmentComposeCallback callback)
{
    callGateway("equipment-fragment.compose",
                serializeEquipmentFragmentComposePayload(accountId, _session.accessToken, fragmentTemplateId),
                [this, accountId, fragmentTemplateId, callback = std::move(callback)](bool ok, const std::string& body,
                                                                                      const ApiError& error) {
                    if (!ok) {
                        if (callback)
                            callback(false, EquipmentFragmentComposeResult(), error);
                        return;
                    }
                    rapidjson::Document document;
                    EquipmentFragmentComposeResult result;
                    const JsonValue* equipment = nullptr;
                    if (json::parseText(body, &document) && document.IsObject() && getBool(document, "success", false))
                        equipment = findObject(document, "equipment");
                    // Remains false for an unparsable body, a missing or false "success" and a
                    // missing "equipment" object, so the members below are read only from a parsed
                    // object.
                    bool valid = equipment != nullptr;
                    if (valid) {
                        result.fragmentTemplateId = getInt32(document, "fragmentTemplateId", 0);
                        result.fragmentsConsumed = getInt32(document, "fragmentsConsumed", 0);
                        // The echoed template id ties the reply to this request: asking for 301
                        // and getting 302 back is refused, as is a consumed count of 0 or an item
                        // that readEquipmentReward rejects.
                        valid = readEquipmentReward(*equipment, &result.equipment) &&
                            result.fragmentTemplateId == fragmentTemplateId && result.fragmentsConsumed > 0;
                    }
                    if (!valid) {
                        if (callback)
                            callback(false, result,
                                     ApiError::withMessage(localization::localVi[vi::kForgeCraftInvalid]));
                        return;
                    }
                    readReplyCharacter(document, &result.character, &result.hasCharacter);
                    // The composition's own character is not committed: the refresh decides what is.
                    refreshCharacterProfile(
                        accountId,
                        [result, callback](bool refreshed, const CharacterProfile& profile, const ApiError&) mutable {
                            // A fresh profile replaces the character from the reply. If the
                            // refresh fails, the reply's character stays in the result when it was
                            // readable, and the callback still gets true because the composition
                            // itself went through.
                            if (refreshed) {
                                result.hasCharacter = true;
                                result.character = profile;
                            }
                            if (callback)
                                callback(true, result, ApiError());
                        });
                });
}

} // namespace qarn::network
