// The character's look: the pets whose rig it may take, and the change to one of them.
#include "network/GameApiClient.h"

#include <utility>

#include <rapidjson/document.h>

#include "assets/JsonText.h"
#include "localization/LocalizedText.h"
#include "network/PayloadBuilder.h"

namespace qarn::network {

namespace {

namespace vi = localization::vi;

// Every failure made in this file gets the same localized "check the connection and retry" text,
// so the player can't tell INVALID_SESSION from INVALID_PAYLOAD; only the code separates them.
// Errors handed over by callGateway are passed on unchanged and don't go through here.
ApiError appearanceError(const char* code)
{
    ApiError error = ApiError::withCode(code);
    error.message = localization::localVi[vi::kCheckConnectionAndRetry];
    return error;
}

// Fails only when the body is not a JSON object or has no "options" array; a bad entry costs just
// that entry. An empty array is therefore a success with no options. The out object is written to
// directly, so callers pass a fresh one.
bool readOptions(const std::string& body, CharacterAppearanceOptions* out)
{
    rapidjson::Document document;
    if (!json::parseText(body, &document) || !document.IsObject())
        return false;
    const JsonValue* options = findArray(document, "options");
    if (options == nullptr)
        return false;
    out->originalArmatureId = getInt32(document, "originalArmatureId", 0);
    out->currentArmatureId = getInt32(document, "currentArmatureId", 0);
    for (const auto& element : options->GetArray()) {
        if (!element.IsObject())
            continue;
        CharacterAppearanceOption option;
        option.petTemplateId = getInt32(element, "petTemplateId", 0);
        option.armatureId = getInt32(element, "armatureId", 0);
        option.rankId = getInt32(element, "rankId", 0);
        option.name = getString(element, "name");
        option.armatureName = getString(element, "armatureName");
        option.assetUrl = getString(element, "assetUrl");
        option.iconUrl = getString(element, "iconUrl");
        option.animationSpeed = static_cast<float>(getDouble(element, "animationSpeed", 1.25));
        // An entry without a positive armature id or without an asset address is dropped silently.
        // Of three entries where the second has armatureId 0 and the third an empty assetUrl, only
        // the first reaches the list. petTemplateId and rankId are not checked.
        if (option.armatureId > 0 && !option.assetUrl.empty())
            out->options.push_back(std::move(option));
    }
    return true;
}

} // namespace

void GameApiClient::getCharacterAppearanceOptions(int64_t accountId, AppearanceOptionsCallback callback)
{
    // Refused before anything is sent, and the callback then runs inside this call, before it
    // returns. Callers must be ready for an answer that arrives synchronously.
    if (accountId <= 0 || accountId != _session.accountId || _session.accessToken.empty()) {
        if (callback)
            callback(false, CharacterAppearanceOptions(), appearanceError("INVALID_SESSION"));
        return;
    }
    // The token is copied so that the reply can be compared with whatever session is current when
    // it arrives.
    const std::string token = _session.accessToken;
    PayloadBuilder payload;
    payload.integer("accountId", accountId).text("accessToken", token);
    callGateway("character.appearance.options", payload.finish(),
                [this, token, callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
                    // A reply for an earlier login is nobody's answer.
                    if (_session.accessToken != token || !callback)
                        return;
                    if (!ok) {
                        callback(false, CharacterAppearanceOptions(), error);
                        return;
                    }
                    CharacterAppearanceOptions options;
                    if (!readOptions(body, &options)) {
                        callback(false, CharacterAppearanceOptions(), appearanceError("INVALID_PAYLOAD"));
                        return;
                    }
                    callback(true, options, ApiError());
                });
}

// Sends the chosen pet template and makes the returned character the current one. Zero is an
// accepted petTemplateId; only negative values are turned away, under the same code as a bad
// session.
void GameApiClient::changeCharacterAppearance(int64_t accountId, int32_t petTemplateId, ProfileCallback callback)
{
    if (accountId <= 0 || accountId != _session.accountId || _session.accessToken.empty() || petTemplateId < 0) {
        if (callback)
            callback(false, CharacterProfile(), appearanceError("INVALID_SESSION"));
        return;
    }
    // When this returns true the change is not sent from here. The callback is passed without a
    // move because the request below still needs it when the answer is false.
    if (deferMutationForProfileSync(accountId, callback))
        return;
    const std::string token = _session.accessToken;
    PayloadBuilder payload;
    payload.integer("accountId", accountId).integer("petTemplateId", petTemplateId).text("accessToken", token);
    callGateway("character.appearance.change", payload.finish(),
                [this, accountId, token, callback = std::move(callback)](bool ok, const std::string& body,
                                                                         const ApiError& error) {
                    // After a logout or an account switch the reply is dropped without calling
                    // back, which also keeps an old character from being committed into the new
                    // session.
                    if (_session.accessToken != token || _session.accountId != accountId)
                        return;
                    if (!ok) {
                        if (callback)
                            callback(false, CharacterProfile(), error);
                        return;
                    }
                    CharacterProfile profile;
                    if (parseMutationProfile(body, &profile, nullptr)) {
                        // Commit comes before the callback, so a caller that reads the client's
                        // profile from its callback finds the new look.
                        commitCharacterProfile(profile);
                        if (callback)
                            callback(true, profile, ApiError());
                        return;
                    }
                    // The server reported success but its body gave no usable profile. Reporting a
                    // plain failure could invite a second change, so the reconciliation settles
                    // the result and takes over the callback.
                    reconcileCommittedProfile(accountId, body, callback);
                });
}

} // namespace qarn::network
