// The ball machine: its state and a draw, whose caller hears at once while a missing character is
// refreshed behind it.
#include "network/GameApiClient.h"

#include <utility>

#include <rapidjson/document.h>

#include "assets/JsonText.h"
#include "localization/LocalizedText.h"
#include "network/RequestConventions.h"

namespace qarn::network {

namespace {

// Shown when an earlier spin can no longer be confirmed; it tells the player that the character
// was synchronized again and to check bag and balance before another spin.
constexpr const char* kSpinExpired =
    "Giao dịch quay bóng trước đã hết thời gian chờ xác nhận. Dữ liệu nhân vật đã được đồng bộ lại từ máy chủ. "
    "Vui lòng kiểm tra lại túi đồ/số dư trước khi quay tiếp.";

} // namespace

void GameApiClient::getBallMachineState(int64_t accountId, BallMachineStateCallback callback)
{
    // Asking for the state uses the same payload as a spin, with no machine, a count of 0 and an
    // empty request id.
    callGateway("ball-machine.state",
                serializeBallMachinePayload(accountId, _session.accessToken, std::nullopt, 0, std::string()),
                [callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
                    if (!callback)
                        return;
                    if (!ok) {
                        callback(false, BallMachineState(), error);
                        return;
                    }
                    rapidjson::Document document;
                    BallMachineState state;
                    const JsonValue* value = nullptr;
                    if (json::parseText(body, &document) && document.IsObject())
                        value = findMember(document, "state");
                    // A reply without a "state" member and one whose state can't be parsed end in
                    // the same localized error. The partly filled state is not handed out; the
                    // caller gets a default one.
                    if (value == nullptr || !parseBallMachineState(*value, &state)) {
                        callback(
                            false, BallMachineState(),
                            ApiError::withMessage(localization::localVi[localization::vi::kBallMachineStateInvalid]));
                        return;
                    }
                    callback(true, state, ApiError());
                });
}

void GameApiClient::spinBallMachine(int64_t accountId, const std::string& machineId, int32_t count,
                                    BallMachineSpinCallback callback, const std::string& explicitRequestId)
{
    // The key names the spin by its content: account 7, machine m1 and count 10 give
    // "spin-7-m1-10". Repeating the same spin finds the same key, while another count or machine
    // has its own. The format must stay the same here and in the clearing below, which reuses this
    // string.
    const std::string key = "spin-" + std::to_string(accountId) + "-" + machineId + "-" + std::to_string(count);
    std::string requestId;
    // False means no usable request id, so no spin is sent. The character is synchronized first
    // and the caller then hears a failure with the expiry text. The callback may be moved here
    // because this branch returns.
    if (!prepareMutationRequestId(key, explicitRequestId, &requestId)) {
        resyncExpiredMutation(*this, accountId, key, kSpinExpired,
                              [callback = std::move(callback)](const ApiError& error) {
                                  if (callback)
                                      callback(false, BallMachineSpinResult(), error);
                              });
        return;
    }
    callGateway("ball-machine.spin",
                serializeBallMachinePayload(accountId, _session.accessToken, machineId, count, requestId),
                [this, accountId, key, callback = std::move(callback)](bool ok, const std::string& body,
                                                                       const ApiError& error) {
                    // Decided from the outcome alone, before the body is looked at. While the
                    // outcome is not settled the id stays under its key, so a repeat can be
                    // recognized as the same spin instead of counting as a new one.
                    if (timedRequestIdSettled(ok, error))
                        clearPendingRequestId(key);
                    if (!ok) {
                        if (callback)
                            callback(false, BallMachineSpinResult(), error);
                        return;
                    }
                    BallMachineSpinResult result;
                    ApiError unreadable;
                    // An unreadable result is reported as failure and stops here, so neither the
                    // commit nor the refresh below takes place.
                    if (!parseBallMachineSpinResult(body, &result, &unreadable)) {
                        if (callback)
                            callback(false, result, unreadable);
                        return;
                    }
                    // A character in the reply is committed before the callback runs, so the
                    // caller already sees the new profile. Without one, the caller may still see
                    // the old profile when it is told of the success, and must take the prizes
                    // from the result itself.
                    if (result.hasCharacter)
                        commitCharacterProfile(result.character);
                    else
                        refreshCharacterProfile(accountId, nullptr); // commits on its own; not awaited
                    if (callback)
                        callback(true, result, ApiError());
                });
}

} // namespace qarn::network
