// The guardian: one upgrade step, tied to the committed profile, and the personality panel's
// reads and changes with their pending request ids.
#include "network/GameApiClient.h"

#include <cstdio>
#include <utility>

#include <rapidjson/document.h>

#include "assets/JsonText.h"
#include "localization/LocalizedText.h"
#include "network/PayloadBuilder.h"
#include "records/CharacterProfileReader.h"

namespace qarn::network {

namespace {

namespace vi = localization::vi;

// Maps stage 1..5 to its localized name; any other number gives an empty string.
std::string stageName(int32_t stage)
{
    // Holds indices into localVi, not texts, in stage order. Stages count from 1, so stage 1 is
    // entry 0 and stage 5 is entry 4; reordering the table would rename the stages.
    static const size_t kStages[] = {vi::kGuardianStageIncubating, vi::kGuardianStageNewborn, vi::kGuardianStageChild,
                                     vi::kGuardianStageGrown, vi::kGuardianStageMolted};
    if (stage < 1 || stage > 5)
        return std::string();
    return localization::localVi[kStages[stage - 1]];
}

// The pattern must take its arguments in exactly this order and type: string, int, int, string,
// int. snprintf cuts the text at 511 bytes plus the terminator instead of overrunning the buffer.
std::string format(const char* pattern, const std::string& a, int b, int c, const std::string& d, int e)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, pattern, a.c_str(), b, c, d.c_str(), e);
    return buffer;
}

// Leaves `out` untouched when the member is not found as a 32-bit integer, so the caller can tell
// a missing number from a real 0.
bool int32Member(const JsonValue& object, const char* key, int32_t* out)
{
    const JsonValue* member = findInt32(object, key);
    if (member == nullptr)
        return false;
    *out = member->GetInt();
    return true;
}

// The player text of a stage refusal, rebuilt from its "requirement" when that reads; empty when
// the gateway's text stays.
std::string stageMessage(const std::string& body)
{
    rapidjson::Document document;
    if (!json::parseText(body, &document) || !document.IsObject())
        return std::string();
    const JsonValue* requirement = findObject(document, "requirement");
    if (requirement == nullptr)
        return std::string();
    int32_t requiredStage = 0, requiredMaturity = 0, currentStage = 0, currentMaturity = 0, targetLevel = 0,
            levelCap = 0;
    // All six numbers are required even though each of the two messages uses only some of them; a
    // single missing one keeps the gateway's text.
    if (!int32Member(*requirement, "requiredStage", &requiredStage) ||
        !int32Member(*requirement, "requiredMaturity", &requiredMaturity) ||
        !int32Member(*requirement, "currentStage", &currentStage) ||
        !int32Member(*requirement, "currentMaturity", &currentMaturity) ||
        !int32Member(*requirement, "targetLevel", &targetLevel) || !int32Member(*requirement, "levelCap", &levelCap))
        return std::string();
    // requiredStage may be 0, which selects the cap message below, while currentStage must be 1..5
    // because both messages name it. requiredMaturity is left out here because the cap message
    // does not use it.
    if (requiredStage < 0 || requiredStage > 5 || currentStage < 1 || currentStage > 5 || currentMaturity < 1 ||
        currentMaturity > 170 || targetLevel < 1 || targetLevel > 25 || levelCap < 0 || levelCap > 25)
        return std::string();
    // The refusal names a stage to reach. With required stage 3 at maturity 60, target level 12
    // and current stage 2 at maturity 40, the arguments are the name of stage 3, 60, 12, the name
    // of stage 2, 40.
    if (requiredStage > 0 && requiredMaturity >= 1 && requiredMaturity <= 170) {
        const char* pattern = localization::errorTextForCode("GUARDIAN_PERSONALITY_STAGE_DETAIL");
        return pattern ? format(pattern, stageName(requiredStage), requiredMaturity, targetLevel,
                                stageName(currentStage), currentMaturity)
                       : std::string();
    }
    // No stage is required, so the text gives the level cap instead. This pattern has its own
    // argument order, int, string, int, and cannot go through format().
    if (requiredStage == 0) {
        const char* pattern = localization::errorTextForCode("GUARDIAN_PERSONALITY_STAGE_CAP");
        if (pattern == nullptr)
            return std::string();
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, pattern, levelCap, stageName(currentStage).c_str(), currentMaturity);
        return buffer;
    }
    // Reached when a stage is required but its maturity lies outside 1..170.
    return std::string();
}

// The member when it is a JSON integer in the signed 64-bit range, else 0.
int64_t integerOrZero(const JsonValue& object, const char* key)
{
    int64_t value = 0;
    return readInt64(object, key, &value) ? value : 0;
}

// Reads one row and checks its ranges. The row is filled before the final test, so its content
// counts only when the answer is true.
bool readPersonalityRow(const JsonValue& value, GuardianPersonalityRow* row)
{
    if (!value.IsObject())
        return false;
    // These five must be present as 32-bit integers. Without this check integerOrZero would turn a
    // missing "level" into 0, which the range test accepts. It also means the casts below lose
    // nothing.
    for (const char* key : {"level", "levelCap", "successRate", "addPointsMin", "addPointsMax"}) {
        if (findInt32(value, key) == nullptr)
            return false;
    }
    row->level = static_cast<int32_t>(integerOrZero(value, "level"));
    row->levelCap = static_cast<int32_t>(integerOrZero(value, "levelCap"));
    row->successRate = static_cast<int32_t>(integerOrZero(value, "successRate"));
    row->addPointsMin = static_cast<int32_t>(integerOrZero(value, "addPointsMin"));
    row->addPointsMax = static_cast<int32_t>(integerOrZero(value, "addPointsMax"));
    // The remaining members may be absent and then read as 0. That passes for points and costs,
    // but a missing "limit" still refuses the row because limit must be above 0. The bonus has no
    // range test, so a negative one is accepted.
    row->points = integerOrZero(value, "points");
    row->limit = integerOrZero(value, "limit");
    row->bonus = integerOrZero(value, "bonus");
    row->addCoin = integerOrZero(value, "addCoin");
    row->addStarStones = integerOrZero(value, "addStarStones");
    row->addHeartGems = integerOrZero(value, "addHeartGems");
    row->breakCoin = integerOrZero(value, "breakCoin");
    row->breakStarStones = integerOrZero(value, "breakStarStones");
    row->breakHeartGems = integerOrZero(value, "breakHeartGems");
    return row->level >= 0 && row->level <= 25 && row->levelCap >= 0 && row->levelCap <= 25 && row->successRate >= 0 &&
        row->successRate <= 100 && row->addPointsMin > 0 && row->addPointsMax >= row->addPointsMin &&
        row->addPointsMax <= 1000000 && row->points >= 0 && row->limit > 0 && row->addCoin >= 0 &&
        row->addStarStones >= 0 && row->addHeartGems >= 0 && row->breakCoin >= 0 && row->breakStarStones >= 0 &&
        row->breakHeartGems >= 0;
}

// Fills the state from a successful reply or returns false at the first thing that does not fit.
// On false the state may already hold a version, balances and some rows.
bool readPersonalityState(const std::string& body, GuardianPersonalityState* state)
{
    rapidjson::Document document;
    if (!json::parseText(body, &document) || !document.IsObject() || !getBool(document, "success", false))
        return false;
    const JsonValue* value = findObject(document, "state");
    if (value == nullptr)
        return false;
    state->configVersion = getString(*value, "configVersion");
    // The version must be exactly 64 bytes long; a missing or shortened one refuses the whole
    // state.
    if (state->configVersion.size() != 64)
        return false;
    const JsonValue* rows = findArray(*value, "rows");
    // Exactly five rows are accepted, and they are kept in the order of the reply.
    if (rows == nullptr || rows->Size() != 5)
        return false;
    // Revision, balances and template ids do not refuse the state: a missing or non-integer one
    // becomes 0.
    state->revision = integerOrZero(*value, "revision");
    state->coins = integerOrZero(*value, "coins");
    state->starStones = integerOrZero(*value, "starStones");
    state->heartGems = integerOrZero(*value, "heartGems");
    state->starStoneTemplateId = static_cast<int32_t>(integerOrZero(*value, "starStoneTemplateId"));
    state->heartGemTemplateId = static_cast<int32_t>(integerOrZero(*value, "heartGemTemplateId"));
    state->breakthroughSucceeded = getBool(*value, "breakthroughSucceeded", false);
    for (const auto& entry : rows->GetArray()) {
        GuardianPersonalityRow row;
        if (!readPersonalityRow(entry, &row))
            return false;
        state->rows.push_back(row);
    }
    return true;
}

} // namespace

// Accepts a profile as proof of an upgrade only if it belongs to the account, has a guardian and
// is not behind the reply. With a reply at level 12, a profile at 11 is stale and refused, while
// 12 or 13 passes. `out` is written only on true.
bool resolveGuardianProfile(const CharacterProfile& profile, int64_t accountId, const GuardianState& replyGuardian,
                            GuardianState* out)
{
    if (out == nullptr || profile.id <= 0 || profile.accountId != accountId || !profile.hasGuardian ||
        profile.guardian.level < replyGuardian.level)
        return false;
    *out = profile.guardian;
    return true;
}

// Asks for one upgrade step, then looks for a profile that shows it: first the character in the
// reply, then a refreshed one. The callback can get true together with an error code, so callers
// must look at the error as well as the flag.
void GameApiClient::upgradeGuardian(int64_t accountId, int32_t expectedMaturity, GuardianCallback callback)
{
    PayloadBuilder payload;
    payload.integer("accountId", accountId)
        .text("accessToken", _session.accessToken)
        .integer("expectedMaturity", expectedMaturity);
    callGateway(
        "guardian.upgrade", payload.finish(),
        [this, accountId, callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
            if (!ok) {
                if (callback)
                    callback(false, GuardianState(), error);
                return;
            }
            rapidjson::Document document;
            GuardianState replyGuardian;
            const JsonValue* guardian = nullptr;
            if (json::parseText(body, &document) && document.IsObject() && getBool(document, "success", false))
                guardian = findMember(document, "guardian");
            if (guardian == nullptr || !parseGuardian(*guardian, &replyGuardian)) {
                if (callback)
                    callback(false, replyGuardian, ApiError::withCode("INVALID_PAYLOAD"));
                return;
            }
            if (const JsonValue* character = findMember(document, "character")) {
                CharacterProfile profile;
                std::string readerText;
                GuardianState resolved;
                // Both tests must pass before the commit, otherwise a stale or foreign character
                // from the reply would replace the session's profile. If either fails, control
                // falls through to the refresh.
                if (parseCharacterProfile(*character, serializeJsonValue(*character), &profile, &readerText, false,
                                          false) &&
                    resolveGuardianProfile(profile, accountId, replyGuardian, &resolved)) {
                    commitCharacterProfile(profile);
                    // Reads the guardian back from the session, so this has to come after the
                    // commit.
                    if (callback)
                        callback(true, _session.profile.guardian, ApiError());
                    return;
                }
            }
            refreshCharacterProfile(
                accountId,
                [callback, replyGuardian, accountId](bool refreshed, const CharacterProfile& profile,
                                                     const ApiError& refreshError) {
                    if (!callback)
                        return;
                    GuardianState resolved;
                    // A refresh can succeed and still return a profile older than the step, so the
                    // level is compared here too.
                    if (refreshed && resolveGuardianProfile(profile, accountId, replyGuardian, &resolved)) {
                        callback(true, resolved, ApiError());
                        return;
                    }
                    // The server made the step; the committed profile does not show it yet.
                    ApiError sync = refreshError;
                    // Set over whatever code the refresh left, including none, when it worked but
                    // its profile lagged behind. The guardian passed along is the one from the
                    // upgrade reply.
                    sync.code = "GUARDIAN_SYNC_REQUIRED";
                    callback(true, replyGuardian, sync);
                });
        });
}

// Serves the panel's reads and changes through one gateway call. Changes carry a pending request
// id, which survives unclear outcomes and is dropped once the server has given a definite answer.
void GameApiClient::guardianPersonality(int64_t accountId, const std::string& action, int32_t stat, int32_t count,
                                        int64_t expectedRevision, const std::string& configVersion,
                                        GuardianPersonalityCallback callback)
{
    // The closing colon matters for the prefix sweep below: "guardian-personality:12:" does not
    // match keys of account 123.
    const std::string prefix = "guardian-personality:" + std::to_string(accountId) + ":";
    // The expected revision is part of the key, so the same change against a newer revision is a
    // new request with its own id.
    const std::string key = prefix + action + ":" + std::to_string(stat) + ":" + std::to_string(count) + ":" +
        std::to_string(expectedRevision);
    PayloadBuilder payload;
    payload.integer("accountId", accountId)
        .text("accessToken", _session.accessToken)
        .text("action", action)
        .integer("stat", stat)
        .integer("count", count)
        .integer("expectedRevision", expectedRevision)
        .text("configVersion", configVersion);
    // The two reads change nothing that would need a request id, so they register none.
    if (action != "state" && action != "requirement")
        payload.text("requestId", getOrCreatePendingRequestId(key, std::string()));
    callGateway("guardian.personality", payload.finish(),
                [this, action, key, prefix, callback = std::move(callback)](bool ok, const std::string& body,
                                                                            const ApiError& error) {
                    if (!ok) {
                        // A status of 1 to 499, such as 409, counts as a definite refusal and
                        // releases the id. Status 0 or 500 and above leaves open whether the
                        // change was made, so the id stays pending under this key.
                        if (error.httpStatus > 0 && error.httpStatus < 500)
                            clearPendingRequestId(key);
                        // The error is const, so the rebuilt stage text goes into a copy; the code
                        // and the other fields stay as the gateway gave them.
                        ApiError copy = error;
                        if (copy.code == "GUARDIAN_PERSONALITY_STAGE") {
                            const std::string rebuilt = stageMessage(body);
                            if (!rebuilt.empty())
                                copy.message = rebuilt;
                        }
                        if (callback)
                            callback(false, GuardianPersonalityState(), copy);
                        return;
                    }
                    GuardianPersonalityState state;
                    // Returns before clearPendingRequestId, so the id of a change whose reply
                    // cannot be read stays pending.
                    if (!readPersonalityState(body, &state)) {
                        if (callback)
                            callback(false, state, ApiError::withCode("INVALID_PAYLOAD"));
                        return;
                    }
                    // A state that has been read supersedes the account's outstanding changes, so
                    // their ids are dropped whatever the action, stat, count or revision.
                    if (action == "state") {
                        for (auto it = _pendingRequestIds.begin(); it != _pendingRequestIds.end();) {
                            if (it->first.compare(0, prefix.size(), prefix) == 0)
                                it = _pendingRequestIds.erase(it);
                            else
                                ++it;
                        }
                    }
                    clearPendingRequestId(key);
                    if (callback)
                        callback(true, state, ApiError());
                });
}

} // namespace qarn::network
