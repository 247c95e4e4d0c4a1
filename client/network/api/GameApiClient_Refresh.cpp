// Resetting a pet, a piece of equipment or a treasure to its base state: a preview of price and
// returns with a token, then the reset that sends the token back.
#include "network/GameApiClient.h"

#include <utility>

#include <rapidjson/document.h>

#include "assets/JsonText.h"
#include "localization/LocalizedText.h"
#include "network/PayloadBuilder.h"
#include "network/api/ProfileMutation.h"

namespace qarn::network {
namespace {

void writeTarget(PayloadBuilder& payload, int64_t accountId, const std::string& accessToken, const std::string& kind,
                 int64_t instanceId, int32_t templateId)
{
    payload.integer("accountId", accountId)
        .text("accessToken", accessToken)
        .text("kind", kind)
        .integer("instanceId", instanceId)
        .integer("templateId", templateId);
}

} // namespace

void GameApiClient::previewRefresh(int64_t accountId, const std::string& kind, int64_t instanceId, int32_t templateId,
                                   RefreshPreviewCallback callback)
{
    PayloadBuilder payload;
    writeTarget(payload, accountId, _session.accessToken, kind, instanceId, templateId);
    callGateway("refresh.preview", payload.finish(),
                [callback = std::move(callback)](bool ok, const std::string& body, const ApiError& gatewayError) {
                    if (!callback)
                        return;
                    ApiError error = gatewayError;
                    if (!ok) {
                        callback(false, RefreshPreview(), error);
                        return;
                    }
                    RefreshPreview preview;
                    rapidjson::Document document;
                    const bool valid = json::parseText(body, &document) && parseRefreshPreview(document, &preview);
                    // A preview that does not read is a failed operation, not a broken character.
                    if (!valid)
                        error.message = qarn::localization::localVi[qarn::localization::vi::kActionFailed];
                    callback(valid, preview, error);
                });
}

void GameApiClient::executeRefresh(int64_t accountId, const std::string& kind, int64_t instanceId, int32_t templateId,
                                   const std::string& previewToken, ProfileCallback callback)
{
    PayloadBuilder payload;
    writeTarget(payload, accountId, _session.accessToken, kind, instanceId, templateId);
    payload.text("previewToken", previewToken);
    callGateway(
        "refresh.execute", payload.finish(),
        [this, accountId, callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
            if (ok) {
                settleProfileMutation(*this, accountId, body, MutationPolicy::CommitOrRefresh, callback);
                return;
            }
            if (error.code != "REFRESH_ALREADY_BASE" && error.code != "REFRESH_PREVIEW_CHANGED") {
                answerProfile(callback, false, CharacterProfile(), error);
                return;
            }
            // The thing changed since the preview: the caller gets it as the server has it now.
            refreshCharacterProfile(accountId,
                                    [callback, error](bool refreshed, const CharacterProfile& fresh, const ApiError&) {
                                        answerProfile(callback, false, refreshed ? fresh : CharacterProfile(), error);
                                    });
        });
}

} // namespace qarn::network
