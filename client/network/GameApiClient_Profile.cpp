// The single write path of the committed character and its resynchronisation with the server.
#include "network/GameApiClient.h"

#include <utility>

#include <rapidjson/document.h>

#include "assets/CocosThread.h"
#include "assets/JsonText.h"
#include "core/PlayerDataStore.h"
#include "core/ResourceRecovery.h"
#include "localization/LocalizedText.h"
#include "network/ChatHistoryHooks.h"
#include "network/LevelUpNoticeHooks.h"
#include "network/PayloadBuilder.h"
#include "records/CharacterProfileReader.h"
#include "records/JsonReaders.h"

namespace qarn::network {

using qarn::threading::CocosThread;

namespace {

const char* unreadableProfileText() { return qarn::localization::localVi[qarn::localization::vi::kUnreadableProfile]; }

} // namespace

std::string serializeAccountPayload(int64_t accountId) { return PayloadBuilder().integer("accountId", accountId).finish(); }

// Reads the character a mutation reply carries under "character". A body that does not parse, or
// one without that object, leaves readerText empty, so the error falls back to the general
// unreadable text; when the reader itself gives a reason, that reason wins. error may be null.
bool parseMutationProfile(const std::string& body, CharacterProfile* profile, ApiError* error)
{
    std::string readerText;
    rapidjson::Document document;
    const JsonValue* character = json::parseText(body, &document) ? findObject(document, "character") : nullptr;
    // The reader gets the text of the nested object alone, not the whole body.
    // refreshCharacterProfile passes its full body instead, because there the root of the document
    // is the character.
    if (character != nullptr &&
        parseCharacterProfile(*character, serializeJsonValue(*character), profile, &readerText, false, false))
        return true;
    if (error != nullptr)
        error->message = readerText.empty() ? std::string(unreadableProfileText()) : readerText;
    return false;
}

void GameApiClient::commitCharacterProfile(const CharacterProfile& incoming)
{
    if (!CocosThread::require("GameApiClient::commitCharacterProfile"))
        return;
    // This is a reference into the session, so it shows the new values as soon as _session.profile
    // is assigned below. For the same character, with a committed guardian at level 12, an
    // incoming guardian at 11 or no guardian at all is dropped, while 12 or 13 passes. A different
    // character id skips that comparison.
    const CharacterProfile& committed = _session.profile;
    // The same character's guardian never moves backwards: such a profile is older than ours.
    const bool accepted = incoming.accountId == _session.accountId && incoming.id > 0 &&
        (!_session.hasCharacter || committed.id != incoming.id || !committed.hasGuardian ||
         (incoming.hasGuardian && incoming.guardian.level >= committed.guardian.level));
    // A dropped profile changes nothing, not even the pending flag or the reconciliation timer, so
    // retries already under way go on.
    if (!accepted)
        return;

    // An accepted profile settles an outstanding sync whichever path delivered it.
    _profileSyncPending = false;
    _timers->unschedule(kReconciliationTimerKey);

    // These must be copied before the assignment to _session.profile; read afterwards through
    // committed, the old level would equal the new one and no level change could be seen.
    const int64_t previousAccountId = committed.accountId;
    const int64_t previousId = committed.id;
    const int32_t previousLevel = committed.level;
    const bool sameCharacter = previousAccountId == incoming.accountId && previousId == incoming.id && incoming.id > 0;
    LevelUpNoticeHooks& levelUps = LevelUpNoticeHooks::instance();
    if (!sameCharacter && levelUps.clear)
        levelUps.clear();

    _session.profile = incoming;
    // Resources are brought up to the present before the store receives the profile, so it is not
    // first handed the values as they stood in the reply.
    qarn::resources::advance(_session.profile, std::chrono::steady_clock::now());
    _session.hasCharacter = true;
    ChatHistoryHooks::instance().beginCharacter(_session.profile.accountId, _session.profile.id);
    store::PlayerDataStore::instance().setProfile(_session.profile);
    _timers->schedule(
        kRecoveryTimerKey, [this] { updateCharacterResources(std::chrono::steady_clock::now()); }, 1.0f,
        GatewayTimers::kRepeatForever, 0.0f);

    // Runs last, when session and store already hold the new profile. Going from level 7 to 9 is
    // reported once as 7 and 9; an unchanged level is reported too, as an equal pair. The first
    // commit after a character switch reports nothing, as there is no earlier level to compare.
    if (sameCharacter && levelUps.onProfileCommitted)
        levelUps.onProfileCommitted(incoming.accountId, incoming.id, previousLevel, incoming.level,
                                    incoming.battleSlotCount);
}

void GameApiClient::updateCharacterResources(std::chrono::steady_clock::time_point now)
{
    if (!_session.hasCharacter || _session.profile.accountId != _session.accountId)
        return;
    // The store is updated only when advance returns true, which spares it a write on the other
    // timer ticks.
    if (qarn::resources::advance(_session.profile, now))
        store::PlayerDataStore::instance().updateResources(_session.profile);
}

// Takes absolute balances, not differences: with 500 coins held, a call with 300 leaves 300.
void GameApiClient::commitCharacterCurrencies(int64_t accountId, int64_t coins, int64_t diamonds)
{
    if (!CocosThread::require("GameApiClient::commitCharacterCurrencies"))
        return;
    // One bad argument rejects the pair, so a negative diamond count leaves coins untouched as
    // well.
    if (accountId != _session.accountId || accountId != _session.profile.accountId || !_session.hasCharacter ||
        coins < 0 || diamonds < 0)
        return;
    _session.profile.coins = coins;
    _session.profile.diamonds = diamonds;
    store::PlayerDataStore::instance().updateCurrencies(coins, diamonds);
}

void GameApiClient::commitTrialTowerState(int64_t accountId, const TrialTowerState& state)
{
    if (!CocosThread::require("GameApiClient::commitTrialTowerState"))
        return;
    if (accountId != _session.accountId || accountId != _session.profile.accountId || !_session.hasCharacter)
        return;
    _session.profile.trialTower = state;
    store::PlayerDataStore::instance().setProfile(_session.profile);
}

void GameApiClient::refreshCharacterProfile(int64_t accountId, ProfileCallback callback)
{
    // The token is kept from the moment of sending so the reply can be matched to the login that
    // asked for it.
    const std::string token = _session.accessToken;
    callGateway("character.profile", serializeAccountPayload(accountId),
                [this, accountId, token, callback = std::move(callback)](bool ok, const std::string& body,
                                                                         const ApiError& error) {
                    auto answer = [&callback](bool success, const CharacterProfile& profile, const ApiError& e) {
                        if (callback)
                            callback(success, profile, e);
                    };
                    if (!ok) {
                        answer(false, CharacterProfile(), error);
                        return;
                    }
                    rapidjson::Document document;
                    if (!json::parseText(body, &document)) {
                        answer(false, CharacterProfile(), ApiError::withMessage(unreadableProfileText()));
                        return;
                    }
                    CharacterProfile profile;
                    std::string readerText;
                    if (!parseCharacterProfile(document, body, &profile, &readerText, false, false)) {
                        answer(false, CharacterProfile(),
                               ApiError::withMessage(readerText.empty() ? unreadableProfileText() : readerText));
                        return;
                    }
                    // commitCharacterProfile would drop such a profile silently; checking here
                    // lets the caller hear of the failure.
                    if (profile.accountId != accountId || profile.id <= 0) {
                        answer(false, profile, ApiError::withCode("INVALID_PAYLOAD"));
                        return;
                    }
                    // The account alone is not enough: logging in again to the same account can
                    // bring a new token, and a reply to the earlier login must not be committed.
                    if (_session.accountId != accountId || _session.accessToken != token) {
                        answer(false, profile, ApiError::withMessage("Character session changed while refreshing"));
                        return;
                    }
                    commitCharacterProfile(profile);
                    // When the commit dropped an older profile, the one that stayed is the answer.
                    answer(true, _session.profile, ApiError());
                });
}

void GameApiClient::reconcileCommittedProfile(int64_t accountId, const std::string& replyBody, ProfileCallback callback)
{
    rapidjson::Document document;
    const bool success = json::parseText(replyBody, &document) && getBool(document, "success", false);
    // Set before the request goes out, so deferMutationForProfileSync holds back mutations tried
    // while the refresh is in flight.
    _profileSyncPending = true;
    const GatewaySessionStamp stamp = sessionStamp();
    refreshCharacterProfile(accountId,
                            [this, stamp, callback = std::move(callback),
                             success](bool refreshOk, const CharacterProfile& profile, const ApiError&) {
                                completeCommittedProfileRefresh(stamp, refreshOk, profile, callback, success);
                            });
}

void GameApiClient::completeCommittedProfileRefresh(const GatewaySessionStamp& stamp, bool refreshOk,
                                                    const CharacterProfile& profile, const ProfileCallback& callback,
                                                    bool success)
{
    if (!stampMatches(stamp)) {
        if (callback)
            callback(false, CharacterProfile(), ApiError::withCode("INVALID_SESSION"));
        return;
    }
    if (refreshOk && profile.id > 0 && profile.accountId == stamp.accountId) {
        // An accepted commit has already cleared the flag; this covers the refresh whose profile
        // was dropped in favour of the committed one.
        _profileSyncPending = false;
        if (callback)
            callback(success, profile, success ? ApiError() : ApiError::withCode("MUTATION_RESULT_UNKNOWN"));
        return;
    }
    _timers->schedule(
        kReconciliationTimerKey, [this, stamp] { runReconciliation(stamp); }, 3.0f, 2, 2.0f);
    // With success true the caller gets an empty profile together with PROFILE_SYNC_PENDING, so
    // success here speaks for the mutation and not for the profile.
    if (callback)
        callback(success, CharacterProfile(),
                 ApiError::withCode(success ? "PROFILE_SYNC_PENDING" : "MUTATION_RESULT_UNKNOWN"));
}

void GameApiClient::runReconciliation(const GatewaySessionStamp& stamp)
{
    if (!_profileSyncPending)
        return;
    // No callback is passed because the original caller was answered when the retries were
    // scheduled. A commit that is accepted ends them.
    if (stampMatches(stamp))
        refreshCharacterProfile(stamp.accountId, nullptr);
}

// True means the mutation must not be sent now and the callback will be answered through the
// refresh; false means nothing was pending and the callback was not used.
bool GameApiClient::deferMutationForProfileSync(int64_t accountId, ProfileCallback callback)
{
    if (!_profileSyncPending)
        return false;
    refreshCharacterProfile(
        accountId, [callback = std::move(callback)](bool, const CharacterProfile& profile, const ApiError& error) {
            if (!callback)
                return;
            // Even a successful refresh answers with failure, since the mutation itself never ran.
            // The fresh profile is still handed over, and an invalid session keeps its own code.
            if (error.code == "INVALID_SESSION")
                callback(false, CharacterProfile(), error);
            else
                callback(false, profile, ApiError::withCode("PROFILE_SYNC_PENDING"));
        });
    return true;
}

} // namespace qarn::network
