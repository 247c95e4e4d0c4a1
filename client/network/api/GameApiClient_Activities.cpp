// The activities: the whole state, and the claims of check-in days, memberships, activities and the
// seven-day event. Every claim sends back the configuration the player was shown and a request id.
#include "network/GameApiClient.h"

#include <utility>

#include "assets/JsonText.h"
#include "network/RequestConventions.h"
#include "network/PayloadBuilder.h"
#include "records/CharacterProfileReader.h"
#include "records/PetRecords.h"

namespace qarn::network {
namespace {

constexpr const char* kUnreadableActivities = "Dữ liệu hoạt động không hợp lệ.";

// The reply's own "character" when it is this account's readable character.
bool readOwnCharacter(const JsonValue& root, int64_t accountId, CharacterProfile* out)
{
    const JsonValue* character = findObject(root, "character");
    if (character == nullptr)
        return false;
    // Reads into a local profile, so the caller's one is untouched on every failure. The reader's
    // text is dropped because callers treat an unreadable character like a missing one and refresh
    // instead.
    CharacterProfile profile;
    std::string readerText;
    if (!parseCharacterProfile(*character, serializeJsonValue(*character), &profile, &readerText, false, false))
        return false;
    // A readable character of another account, or one without a positive id, counts as absent;
    // otherwise it would be committed as this player's profile.
    if (profile.accountId != accountId || profile.id <= 0)
        return false;
    *out = std::move(profile);
    return true;
}

// Reads one element of a claim's "rewards" list. Numbers that are missing become 0, so an
// incomplete element still yields a reward record instead of failing the whole claim.
AdventureBattleReward readClaimReward(const JsonValue& value)
{
    AdventureBattleReward reward;
    reward.rewardType = getString(value, "rewardType");
    reward.name = getString(value, "name");
    reward.templateId = getInt32(value, "templateId", 0);
    reward.quantity = getInt64(value, "quantity", 0);
    // The item type is worked out from the element as a whole, which has to be an object for that;
    // any other element gets type 0.
    reward.itemType = value.IsObject() ? parseRewardItemType(value) : 0;
    reward.petId = getInt32(value, "petId", 0);
    reward.rankId = getInt32(value, "rankId", 0);
    reward.iconPath = getString(value, "iconPath");
    return reward;
}

} // namespace

// On false, the error text tells two cases apart: empty means the text was not a JSON object or
// there was nowhere to write, while a non-empty one is the code set by readDailyActivityState.
// getActivities relies on this to choose between a code and the general message.
bool GameApiClient::parseDailyActivityStateJson(const std::string& text, DailyActivityState* out, std::string* errorOut)
{
    // Cleared before the first return, so text left over from an earlier call cannot pass for this
    // call's error code.
    if (errorOut != nullptr)
        errorOut->clear();
    if (out == nullptr)
        return false;
    rapidjson::Document document;
    if (!json::parseText(text, &document) || !document.IsObject())
        return false;
    return readDailyActivityState(document, out, errorOut);
}

void GameApiClient::getActivities(int64_t accountId, ActivitiesCallback callback)
{
    // The token is copied because the session may change before the reply; the callback compares
    // both account and token, so a new login to the same account is noticed too.
    const std::string token = _session.accessToken;
    callGateway("activities.state", PayloadBuilder::signedIn(accountId, token).finish(),
                [this, accountId, token, callback = std::move(callback)](bool ok, const std::string& body,
                                                                         const ApiError& error) {
                    // The reply is handed to the callback and stored nowhere else, so without a
                    // callback there is nothing left to do.
                    if (!callback)
                        return;
                    // Another login's reply is not this player's state, whatever the gateway said.
                    if (_session.accountId != accountId || _session.accessToken != token) {
                        callback(false, DailyActivityState(), ApiError::withCode("SESSION_EXPIRED"));
                        return;
                    }
                    // Comes after the session check, so an error meant for an earlier login is
                    // reported as "SESSION_EXPIRED" and not under its own code.
                    if (!ok) {
                        callback(false, DailyActivityState(), error);
                        return;
                    }
                    DailyActivityState state;
                    // Stays empty when the body is unreadable; a filled code is passed on as the
                    // error code, so the caller can react to it.
                    std::string code;
                    if (parseDailyActivityStateJson(body, &state, &code))
                        callback(true, state, ApiError());
                    else if (!code.empty())
                        callback(false, DailyActivityState(), ApiError::withCode(code));
                    else
                        callback(false, DailyActivityState(), ApiError::withMessage(kUnreadableActivities));
                });
}

// Claims one check-in day. The request id is sent as given and is not entered in the pending ids,
// so a caller that wants to repeat the same claim has to pass the same id again.
void GameApiClient::claimCheckIn(int64_t accountId, const DailyActivityState::CheckInDay& day,
                                 const std::string& businessDate, const std::string& requestId, StatusCallback callback)
{
    const std::string payload = PayloadBuilder::signedIn(accountId, _session.accessToken)
                                    .integer("day", day.day)
                                    .text("businessDate", businessDate)
                                    .text("configurationToken", day.configurationToken)
                                    .text("requestId", requestId)
                                    .finish();
    callGateway("activities.check-in.claim", payload,
                [this, accountId, callback = std::move(callback)](bool ok, const std::string&, const ApiError& error) {
                    // A refused claim skips the refresh and the gateway's error goes to the caller
                    // unchanged.
                    if (!ok) {
                        if (callback)
                            callback(false, error);
                        return;
                    }
                    // The reply body is not read, so the profile comes from a refresh, and the
                    // caller is told after it has ended. Success here speaks for the claim: it is
                    // reported even when the refresh failed and the old profile is still held.
                    refreshProfileThen(*this, accountId, [callback] {
                        if (callback)
                            callback(true, ApiError());
                    });
                });
}

// Buys or claims for either membership, as the two flags select, and then brings the profile up to
// date from the reply or, failing that, by a refresh. The callback can get success together with
// an error code, so callers have to look at both arguments.
void GameApiClient::mutateMembership(int64_t accountId, bool monthlyCard, bool purchase,
                                     const DailyActivityState::Membership& membership, const std::string& businessDate,
                                     const std::string& milestoneKey, const std::string& requestId,
                                     StatusCallback callback)
{
    const std::string token = _session.accessToken;
    // The two flags pick one of four addresses: monthlyCard true with purchase false gives
    // "activities.monthly-card.claim", and false with true gives
    // "activities.growth-plan.purchase".
    const std::string address = std::string(monthlyCard ? "activities.monthly-card." : "activities.growth-plan.") +
        (purchase ? "purchase" : "claim");
    // Token and revision are taken from the same membership record, so they describe one reading
    // of the state; mixing values from two readings would break that pairing.
    const std::string payload = PayloadBuilder::signedIn(accountId, token)
                                    .text("configurationToken", membership.configurationToken)
                                    .integer("expectedRevision", membership.revision)
                                    .text("businessDate", businessDate)
                                    .text("milestoneKey", milestoneKey)
                                    .text("requestId", requestId)
                                    .finish();
    callGateway(address, payload,
                [this, accountId, token, callback = std::move(callback)](bool ok, const std::string& body,
                                                                         const ApiError& error) {
                    // Holds the callback by reference and is therefore good for this call alone.
                    // The refresh below may answer later, so its lambda copies the callback
                    // instead of using this helper.
                    auto answer = [&callback](bool success, const ApiError& e) {
                        if (callback)
                            callback(success, e);
                    };
                    // Stands before any use of the body: a reply that belongs to an earlier login
                    // must not commit its character over the profile of the player now signed in.
                    if (_session.accountId != accountId || _session.accessToken != token) {
                        answer(false, ApiError::withCode("INVALID_SESSION"));
                        return;
                    }
                    if (!ok) {
                        answer(false, error);
                        return;
                    }
                    rapidjson::Document document;
                    CharacterProfile profile;
                    if (json::parseText(body, &document) && document.IsObject() &&
                        readOwnCharacter(document, accountId, &profile)) {
                        // Committed before the caller is told, so that code run by the callback
                        // already finds the new profile in the client.
                        commitCharacterProfile(profile);
                        answer(true, ApiError());
                        return;
                    }
                    // The server applied the change; only the shown character may lag behind it.
                    refreshCharacterProfile(
                        accountId,
                        [this, accountId, token, callback](bool refreshed, const CharacterProfile&, const ApiError&) {
                            if (!callback)
                                return;
                            // The login can also change while the refresh is running, so the check
                            // is made a second time. With the session intact the answer is success
                            // either way, and a failed refresh is marked by
                            // "MEMBERSHIP_PROFILE_PENDING".
                            if (_session.accountId != accountId || _session.accessToken != token)
                                callback(false, ApiError::withCode("INVALID_SESSION"));
                            else
                                callback(true,
                                         refreshed ? ApiError() : ApiError::withCode("MEMBERSHIP_PROFILE_PENDING"));
                        });
                });
}

// Claims one activity under a UUID kept in the pending ids, so a claim whose outcome stayed
// unknown goes out again under the same id.
void GameApiClient::claimActivity(int64_t accountId, const DailyActivity& activity, const std::string& requestId,
                                  StatusCallback callback)
{
    // Account, activity and business date make up the key, so the same activity on another date
    // gets its own id. Account 7, activity "a" and date "d" give "activity-guid:7:a:d".
    const std::string key =
        "activity-guid:" + std::to_string(accountId) + ":" + activity.activityId + ":" + activity.businessDate;
    const std::string id = guidMutationRequestId(_pendingRequestIds, key, requestId);
    // Empty means the caller passed an id that is not a UUID; nothing is sent and the stored id
    // stays as it was.
    if (id.empty()) {
        if (callback)
            callback(false, ApiError::withCode("INVALID_PAYLOAD"));
        return;
    }
    const std::string payload = PayloadBuilder::signedIn(accountId, _session.accessToken)
                                    .text("activityId", activity.activityId)
                                    .text("businessDate", activity.businessDate)
                                    .text("configurationToken", activity.configurationToken)
                                    .text("requestId", id)
                                    .finish();
    callGateway("activities.claim", payload,
                [this, accountId, key, callback = std::move(callback)](bool ok, const std::string& body,
                                                                       const ApiError& error) {
                    // Runs before the failure branch because a 4xx refusal settles the id too.
                    // After a 500 the id stays, and the next claim with an empty requestId picks
                    // it up again.
                    if (keptUuidSettled(ok, error))
                        clearPendingRequestId(key);
                    if (!ok) {
                        if (callback)
                            callback(false, error);
                        return;
                    }
                    // The reconciliation knows whether the claim went through ("success") and
                    // whether the profile caught up; the caller hears both.
                    reconcileCommittedProfile(accountId, body,
                                              [callback](bool reconciled, const CharacterProfile&, const ApiError& e) {
                                                  if (callback)
                                                      callback(reconciled, e);
                                              });
                });
}

// Claims one day of the seven-day event. The answer is built in steps: the event state is
// required, pet and rewards are optional, and the character comes from the reply or else from a
// refresh.
void GameApiClient::claimSevenDayEvent(int64_t accountId, const DailyActivityState::SevenDayEvent& event, int32_t day,
                                       int32_t petTemplateId, const std::string& requestId,
                                       SevenDayEventClaimCallback callback)
{
    const std::string token = _session.accessToken;
    // Date, token and revision come from the event the caller passes in, so that has to be the one
    // the player was looking at.
    const std::string payload = PayloadBuilder::signedIn(accountId, token)
                                    .integer("day", day)
                                    .integer("petTemplateId", petTemplateId)
                                    .text("businessDate", event.businessDate)
                                    .text("configurationToken", event.configurationToken)
                                    .integer("expectedRevision", event.revision)
                                    .text("requestId", requestId)
                                    .finish();
    callGateway("activities.seven-day-event.claim", payload,
                [this, accountId, token, callback = std::move(callback)](bool ok, const std::string& body,
                                                                         const ApiError& error) {
                    auto answer = [&callback](bool success, const SevenDayEventClaimResult& result, const ApiError& e) {
                        if (callback)
                            callback(success, result, e);
                    };
                    // Checked before the failure branch and before the commit below, so an earlier
                    // login's reply neither shows its error nor changes the current profile.
                    if (_session.accountId != accountId || _session.accessToken != token) {
                        answer(false, SevenDayEventClaimResult(), ApiError::withCode("INVALID_SESSION"));
                        return;
                    }
                    if (!ok) {
                        answer(false, SevenDayEventClaimResult(), error);
                        return;
                    }
                    SevenDayEventClaimResult result;
                    rapidjson::Document document;
                    // Stays null for an unreadable body, for a "success" that is false or absent,
                    // and for a missing "state", so one test below covers all three.
                    const JsonValue* state = nullptr;
                    if (json::parseText(body, &document) && document.IsObject() && getBool(document, "success", false))
                        state = findMember(document, "state");
                    // Not applied against the event the dialog showed: it reloads the event.
                    if (state == nullptr || !parseSevenDayEvent(*state, &result.state)) {
                        answer(false, SevenDayEventClaimResult(), ApiError::withCode("ACTIVITY_STATE_CHANGED"));
                        return;
                    }
                    // Informs the caller and changes nothing here: a replayed answer is read,
                    // committed and reported in the same way as a first one.
                    result.replayed = getBool(document, "replayed", false);
                    // A pet that is present but cannot be read leaves hasPet false, so result.pet
                    // is meaningful just when that flag is set.
                    if (const JsonValue* pet = findObject(document, "pet"))
                        result.hasPet = parsePetAcquisitionReward(*pet, &result.pet);
                    if (const JsonValue* rewards = findArray(document, "rewards")) {
                        for (const auto& element : rewards->GetArray())
                            result.rewards.push_back(readClaimReward(element));
                    }
                    CharacterProfile profile;
                    if (readOwnCharacter(document, accountId, &profile)) {
                        // Flag and copy are set before the answer, and the same profile is
                        // committed, so result and client agree.
                        result.hasCharacter = true;
                        result.character = profile;
                        commitCharacterProfile(profile);
                        answer(true, result, ApiError());
                        return;
                    }
                    // The result is captured by value because this function's locals are gone if
                    // the refresh answers later; the lambda is mutable so that it can add the
                    // character to its copy.
                    refreshCharacterProfile(accountId,
                                            [this, accountId, token, result, callback](bool refreshed,
                                                                                       const CharacterProfile& fresh,
                                                                                       const ApiError&) mutable {
                                                if (!callback)
                                                    return;
                                                if (_session.accountId != accountId || _session.accessToken != token) {
                                                    callback(false, result, ApiError::withCode("INVALID_SESSION"));
                                                    return;
                                                }
                                                // A failed refresh does not turn the claim into a
                                                // failure: the caller hears success with
                                                // hasCharacter false and must not read
                                                // result.character then.
                                                if (refreshed) {
                                                    result.hasCharacter = true;
                                                    result.character = fresh;
                                                }
                                                callback(true, result, ApiError());
                                            });
                });
}

} // namespace qarn::network
