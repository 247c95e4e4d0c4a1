// Battle rooms: starting, reading, settling and finishing the server-simulated battles of adventure
// stages, trial tower floors and mysteries, arena battles and friend duels, and the two requests a
// running replay may make (skip, special-skill result).
#include "network/GameApiClient.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include <rapidjson/document.h>

#include "assets/JsonText.h"
#include "localization/LocalizedText.h"
#include "network/PayloadBuilder.h"
#include "records/BattleTeamReadiness.h"
#include "records/CharacterProfileReader.h"
#include "records/JsonReaders.h"

namespace qarn::network {
namespace {

namespace vi = localization::vi;

// Reads the monotonic clock, so the number does not step back when the system time is changed. It
// is no calendar time: its only use here is as the changing tail of the tower request ids.
int64_t steadyNanoseconds()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

// Common body of the get, finish and settle requests of adventure and tower battles. These
// requests differ in their address alone, so a key added here reaches all six of them.
std::string battleIdPayload(int64_t accountId, const std::string& battleId, const std::string& token)
{
    return PayloadBuilder()
        .integer("accountId", accountId)
        .text("battleId", battleId)
        .text("accessToken", token)
        .finish();
}

// A room reply: true when the body reads as a room.
bool readRoomReply(const std::string& body, BattleRoom* room)
{
    // The body is handed to parseBattleRoom only after it has parsed as JSON. On false the room
    // may not be used; the callers answer with a fresh BattleRoom instead.
    rapidjson::Document document;
    return json::parseText(body, &document) && parseBattleRoom(document, room);
}

// Answers a room reply; true when it read a room.
bool answerRoom(const BattleRoomCallback& callback, bool ok, const std::string& body, const ApiError& error,
                const ApiError& unreadable)
{
    // A failed call passes its own error on unchanged, and the body is not looked at. The
    // unreadable error is kept for a call that succeeded but whose body is no room.
    if (!ok) {
        if (callback)
            callback(false, BattleRoom(), error);
        return false;
    }
    BattleRoom room;
    if (!readRoomReply(body, &room)) {
        if (callback)
            callback(false, BattleRoom(), unreadable);
        return false;
    }
    // An empty callback is allowed on every path. The return value depends on the reply alone, so
    // a caller can act on a readable room even when nobody is listening.
    if (callback)
        callback(true, room, ApiError());
    return true;
}

// One granted reward of a battle result; the other readers of granted rewards use the same step.
AdventureBattleReward readBattleReward(const JsonValue& value)
{
    AdventureBattleReward reward;
    reward.rewardType = getString(value, "rewardType");
    reward.quantity = getInt64(value, "quantity", 0);
    reward.templateId = getInt32(value, "templateId", 0);
    const int64_t itemType = getInt64(value, "itemType", 0);
    // A positive "itemType" wins, and otherwise the older of the two reads is replaced by "type".
    // With itemType 7 and type 4 the result is 7; with itemType missing or 0 and type 4 it is 4.
    reward.itemType = itemType > 0 ? static_cast<int32_t>(itemType) : getInt32(value, "type", 0);
    reward.petId = getInt32(value, "petId", 0);
    reward.isStackable = getBool(value, "isStackable", false);
    reward.rankId = getInt32(value, "rankId", 0);
    reward.iconId = getInt32(value, "iconId", 0);
    reward.name = getString(value, "name");
    reward.iconPath = getString(value, "iconPath");
    return reward;
}

// The reply's "character" when it reads as this account's character.
bool readArenaCharacter(const JsonValue& root, int64_t accountId, CharacterProfile* out)
{
    // Reads into a local profile and moves it out only when it parsed and carries the expected
    // account id. On false, out is therefore untouched, and another account's character can't
    // reach the commit.
    const JsonValue* character = findObject(root, "character");
    if (character == nullptr)
        return false;
    std::string readerText;
    CharacterProfile profile;
    if (!parseCharacterProfile(*character, serializeJsonValue(*character), &profile, &readerText, false, false) ||
        profile.accountId != accountId)
        return false;
    *out = std::move(profile);
    return true;
}

// The starts refuse at once, sending nothing, without a committed team of this account.
bool readyTeamRefuses(const GameSession& session, int64_t accountId, const BattleRoomCallback& callback)
{
    // Both conditions must hold: the session's profile has to belong to the account that starts
    // the battle, and that profile has to hold a ready team. A profile of another account refuses
    // even if its team is full.
    if (session.profile.accountId == accountId && battle::hasReadyBattleTeam(session.profile))
        return false;
    // The refusal is built locally but carries a code and HTTP status 409, so callers handle it
    // like an error reply. The callback runs before the start method returns, and a true result
    // means it has been answered: the caller must return without answering again.
    ApiError error = ApiError::withCode("PET_TEAM_EMPTY");
    error.httpStatus = 409;
    if (callback)
        callback(false, BattleRoom(), error);
    return true;
}

// Gives every failed battle result the same shape: no victory, 0 stars and no rewards, with only
// the error to tell the cases apart.
void failResult(const BattleResultCallback& callback, const ApiError& error)
{
    if (callback)
        callback(false, false, 0, std::vector<AdventureBattleReward>(), error);
}

} // namespace

// --- adventure stages ------------------------------------------------------------------------

void GameApiClient::startAdventureBattle(int64_t accountId, int32_t mapId, int32_t stageId, int32_t stageModeId,
                                         BattleRoomCallback callback)
{
    // This check has to come before the callback is moved into the reply handler below, because a
    // refusal still needs to call it.
    if (readyTeamRefuses(_session, accountId, callback))
        return;
    // Every start of one stage mode carries the same id: the server keeps one open room per mode.
    const std::string requestId = "stage-" + std::to_string(stageModeId) + "-" + std::to_string(accountId);
    // For stageModeId 12 and account 7 the id above is "stage-12-7". Unlike the tower ids it has
    // no clock part, so repeating the start repeats the id. The map and the stage travel only as
    // their own keys.
    const std::string payload = PayloadBuilder()
                                    .integer("accountId", accountId)
                                    .integer("mapId", mapId)
                                    .integer("stageId", stageId)
                                    .integer("stageModeId", stageModeId)
                                    .text("clientRequestId", requestId)
                                    .text("accessToken", _session.accessToken)
                                    .finish();
    // The handler keeps this for the later profile refresh, so the client must still exist when
    // the reply arrives.
    callGateway(
        "adventure.battle.start", payload,
        [this, accountId, callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
            // False for a failed call and for a body that is no room; in both cases the error has
            // already been delivered and no refresh is sent.
            const bool readable = answerRoom(callback, ok, body, error,
                                             ApiError::withMessage(localization::localVi[vi::kBattleRoomMalformed]));
            // Sent after the answer, so a poll the caller starts goes ahead of it in the queue.
            if (readable)
                refreshCharacterProfile(accountId, nullptr);
        });
}

void GameApiClient::getAdventureBattle(int64_t accountId, const std::string& battleId, BattleRoomCallback callback)
{
    // A plain read: it needs no ready team and leaves the profile alone, so it can be repeated
    // while a room is still being simulated.
    callGateway("adventure.battle.get", battleIdPayload(accountId, battleId, _session.accessToken),
                [callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
                    answerRoom(callback, ok, body, error,
                               ApiError::withMessage(localization::localVi[vi::kBattleRoomMalformed]));
                });
}

// Finish and settle send the same payload and read the same reply; only the address tells the
// server which of the two is meant.
void GameApiClient::finishAdventureBattle(int64_t accountId, const std::string& battleId, BattleResultCallback callback)
{
    submitAdventureBattleResult("adventure.battle.finish", accountId, battleId, std::move(callback));
}

void GameApiClient::settleAdventureBattle(int64_t accountId, const std::string& battleId, BattleResultCallback callback)
{
    submitAdventureBattleResult("adventure.battle.settle", accountId, battleId, std::move(callback));
}

// Shared by finish and settle of both adventure and tower battles, with the address choosing among
// the four. A change to how the reply is read therefore affects the tower as well.
void GameApiClient::submitAdventureBattleResult(const std::string& address, int64_t accountId,
                                                const std::string& battleId, BattleResultCallback callback)
{
    callGateway(
        address, battleIdPayload(accountId, battleId, _session.accessToken),
        [this, accountId, callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
            if (!ok) {
                failResult(callback, error);
                return;
            }
            rapidjson::Document document;
            // Valid JSON is not enough: the reads below look up members, so the root has to be an
            // object. An array or a bare number is answered as malformed.
            if (!json::parseText(body, &document) || !document.IsObject()) {
                failResult(callback, ApiError::withMessage(localization::localVi[vi::kBattleFinishMalformed]));
                return;
            }
            // A missing "victory" reads as a defeat and not as an error, unlike in skipBattle,
            // where the flag is required.
            const bool victory = getBool(document, "victory", false);
            // Keeps the stars within 0 to 3 whatever the reply says: 5 becomes 3, and -1 or a
            // missing key becomes 0.
            const int32_t stars = std::clamp(getInt32(document, "starsEarned", 0), 0, 3);
            std::vector<AdventureBattleReward> rewards;
            // Rewards are optional. Without an array the list stays empty and the result still
            // counts.
            if (const JsonValue* list = findArray(document, "rewards")) {
                for (const auto& element : list->GetArray()) {
                    // Elements that are not objects are skipped, so the list handed on can be
                    // shorter than the array in the reply.
                    if (element.IsObject())
                        rewards.push_back(readBattleReward(element));
                }
            }
            // Stays false when the character is missing, does not parse, or arrives after the
            // session has moved to another account. Each of these leads to the refresh below
            // instead of a commit.
            bool committed = false;
            if (const JsonValue* character = findObject(document, "character")) {
                CharacterProfile profile;
                std::string readerText;
                // The session is compared with the account that sent the request, because the
                // player may have changed accounts while the reply was under way.
                if (parseCharacterProfile(*character, serializeJsonValue(*character), &profile, &readerText, false,
                                          false) &&
                    _session.accountId == accountId) {
                    commitCharacterProfile(profile);
                    committed = true;
                }
            }
            // The result stands without the character; the profile catches up in the background.
            if (!committed)
                refreshCharacterProfile(accountId, nullptr);
            // The answer comes last, after the commit or after the refresh was requested;
            // startAdventureBattle has the opposite order. Success is reported even if no
            // character was committed, so the profile may still be behind when the callback runs.
            if (callback)
                callback(true, victory, stars, rewards, ApiError());
        });
}

// --- trial tower -----------------------------------------------------------------------------

void GameApiClient::startTrialTowerBattle(int64_t accountId, int32_t floor, BattleRoomCallback callback)
{
    if (readyTeamRefuses(_session, accountId, callback))
        return;
    // Floor 15 and account 7 with a clock reading of 123456 give "tower-15-7-123456". The clock
    // part gives a later start of the same floor an id of its own, where an adventure stage reuses
    // one id.
    const std::string requestId =
        "tower-" + std::to_string(floor) + "-" + std::to_string(accountId) + "-" + std::to_string(steadyNanoseconds());
    const std::string payload = PayloadBuilder()
                                    .integer("accountId", accountId)
                                    .text("accessToken", _session.accessToken)
                                    .integer("floor", floor)
                                    .text("clientRequestId", requestId)
                                    .finish();
    callGateway("trial-tower.battle.start", payload,
                [callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
                    // Only the answer is needed here: the tower start does not refresh the profile
                    // after a readable room, as the adventure start does, and so the handler does
                    // not hold the client.
                    answerRoom(callback, ok, body, error,
                               ApiError::withMessage(localization::localVi[vi::kTrialTowerBattleInvalid]));
                });
}

void GameApiClient::startTrialTowerMysteryBattle(int64_t accountId, const std::string& mysteryInstanceId,
                                                 BattleRoomCallback callback)
{
    // Mystery battles need a committed team too, although they are not tied to a floor.
    if (readyTeamRefuses(_session, accountId, callback))
        return;
    const std::string requestId =
        "tower-mystery-" + std::to_string(accountId) + "-" + std::to_string(steadyNanoseconds());
    PayloadBuilder payload;
    // The floor is always 0 here, so it can't tell mysteries apart; that is left to
    // "mysteryInstanceId".
    payload.integer("accountId", accountId).text("accessToken", _session.accessToken).integer("floor", 0);
    // Without an instance id the key is left out altogether and not sent as empty text. This
    // optional key is why the builder is kept in a variable and not written as one chain.
    if (!mysteryInstanceId.empty())
        payload.text("mysteryInstanceId", mysteryInstanceId);
    payload.text("clientRequestId", requestId);
    callGateway("trial-tower.mystery.battle.start", payload.finish(),
                [callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
                    answerRoom(callback, ok, body, error,
                               ApiError::withMessage(localization::localVi[vi::kMysteryBattleInvalid]));
                });
}

void GameApiClient::getTrialTowerBattle(int64_t accountId, const std::string& battleId, BattleRoomCallback callback)
{
    // Same payload as the adventure read, but with the tower's address and the tower's error text
    // for an unreadable room.
    callGateway("trial-tower.battle.get", battleIdPayload(accountId, battleId, _session.accessToken),
                [callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
                    answerRoom(callback, ok, body, error,
                               ApiError::withMessage(localization::localVi[vi::kTrialTowerBattleInvalid]));
                });
}

void GameApiClient::finishTrialTowerBattle(int64_t accountId, const std::string& battleId,
                                           BattleResultCallback callback)
{
    // The reply is read by the adventure code, so stars, rewards, the character commit and the
    // error text for a malformed reply are the same for a tower battle.
    submitAdventureBattleResult("trial-tower.battle.finish", accountId, battleId, std::move(callback));
}

void GameApiClient::settleTrialTowerBattle(int64_t accountId, const std::string& battleId,
                                           BattleResultCallback callback)
{
    submitAdventureBattleResult("trial-tower.battle.settle", accountId, battleId, std::move(callback));
}

// --- requests of a running replay --------------------------------------------------------------

void GameApiClient::skipBattle(int64_t accountId, const std::string& battleId, int64_t treasureRunId,
                               BattleSkipCallback callback)
{
    // The run id is sent in every case, also when it is 0; no check here ties it to the battle.
    const std::string payload = PayloadBuilder()
                                    .integer("accountId", accountId)
                                    .text("battleId", battleId)
                                    .text("accessToken", _session.accessToken)
                                    .integer("treasureRunId", treasureRunId)
                                    .finish();
    callGateway("battle.skip", payload,
                [callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
                    // The reply changes nothing on the client, so without a callback there is no
                    // reason to parse it.
                    if (!callback)
                        return;
                    if (!ok) {
                        callback(false, false, error);
                        return;
                    }
                    rapidjson::Document document;
                    // The pointer refers into the document, which must stay alive until the flag
                    // has been read below. It is null when the body does not parse or has no
                    // "victory".
                    const JsonValue* victory =
                        json::parseText(body, &document) ? findMember(document, "victory") : nullptr;
                    // Only a real boolean counts. A "victory" of false is a successful answer with
                    // a defeat, while a missing key or the number 1 is a failure; defaulting to
                    // false would show a lost battle for a broken reply.
                    if (victory == nullptr || !victory->IsBool()) {
                        callback(false, false,
                                 ApiError::withMessage(localization::localVi[vi::kBattleFinishMalformed]));
                        return;
                    }
                    callback(true, victory->GetBool(), ApiError());
                });
}

void GameApiClient::resolveBattleSpecial(int64_t accountId, const std::string& battleId, int32_t simulationTurn,
                                         int32_t stars, BattleRoomCallback callback)
{
    // Turn and stars are passed on as the caller gives them, without any limit applied here; the 0
    // to 3 limit in this code is for stars read from a result.
    const std::string payload = PayloadBuilder()
                                    .integer("accountId", accountId)
                                    .text("battleId", battleId)
                                    .text("accessToken", _session.accessToken)
                                    .integer("simulationTurn", simulationTurn)
                                    .integer("stars", stars)
                                    .finish();
    callGateway("battle.special.resolve", payload,
                [callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
                    if (!callback)
                        return;
                    if (!ok) {
                        callback(false, BattleRoom(), error);
                        return;
                    }
                    // The re-simulated battle must be whole: a room still simulating is no answer.
                    BattleRoom room;
                    // The status is looked at only once the room has been read, and it must match
                    // "completed" exactly. That is why answerRoom is not used here: it would
                    // accept a room in any status.
                    if (!readRoomReply(body, &room) || room.status != "completed") {
                        callback(false, BattleRoom(),
                                 ApiError::withMessage(localization::localVi[vi::kBattleFinishMalformed]));
                        return;
                    }
                    callback(true, room, ApiError());
                });
}

// --- friend duels ----------------------------------------------------------------------------

void GameApiClient::friendBattle(const std::string& action, int64_t targetId, int64_t revision,
                                 const std::string& query, BattleRoomCallback callback)
{
    // The action decides what the friends request does, and the two fixed numbers are the same for
    // every duel call. The reply is treated as a battle room whatever the action was.
    friendsExecute(action, targetId, revision, query, 0, 1,
                   [callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
                       answerRoom(callback, ok, body, error, ApiError::withCode("INVALID_PAYLOAD"));
                   });
}

// --- arena battles ---------------------------------------------------------------------------

void GameApiClient::startArenaBattle(int64_t accountId, int64_t opponentId, const std::string& offerId,
                                     BattleRoomCallback callback)
{
    // Opponent and offer identify the battle to start, so the battle id stays empty. The closing
    // -1 stands where chooseArenaReward passes its card index and means that no card is chosen. No
    // team check is made on this side, unlike for stages and the tower.
    callArena(
        "arena.battle.start", accountId, opponentId, offerId, std::string(), 0,
        [callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
            answerRoom(callback, ok, body, error, ApiError::withCode("INVALID_PAYLOAD"));
        },
        -1);
}

void GameApiClient::getArenaBattle(int64_t accountId, const std::string& battleId, BattleRoomCallback callback)
{
    // An existing battle is named by its id alone, so the opponent is 0 and the offer is empty.
    callArena(
        "arena.battle.get", accountId, 0, std::string(), battleId, 0,
        [callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
            answerRoom(callback, ok, body, error, ApiError::withCode("INVALID_PAYLOAD"));
        },
        -1);
}

void GameApiClient::finishArenaBattle(int64_t accountId, const std::string& battleId, BattleResultCallback callback)
{
    callArena(
        "arena.battle.finish", accountId, 0, std::string(), battleId, 0,
        [this, accountId, callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
            if (!ok) {
                failResult(callback, error);
                return;
            }
            rapidjson::Document document;
            CharacterProfile profile;
            // Here the character is required: a reply without a readable one for this account
            // fails as a whole, and its outcome and rewards are not reported. The adventure result
            // accepts such a reply and refreshes the profile instead.
            if (!json::parseText(body, &document) || !readArenaCharacter(document, accountId, &profile)) {
                failResult(callback, ApiError::withCode("INVALID_PAYLOAD"));
                return;
            }
            // Committed before the callback runs, and only after the account check, so the caller
            // is told of the result once the character has been handed on.
            commitCharacterProfile(profile);
            // Arena replies give the outcome as text. Only the exact word "Win" is a victory; any
            // other value, or none, is passed on as no victory.
            const bool victory = getString(document, "outcome") == "Win";
            std::vector<AdventureBattleReward> rewards;
            if (const JsonValue* list = findMember(document, "rewards"))
                rewards = treasureRewards(*list);
            // The callback type is shared with stage battles, so it has a place for stars; for an
            // arena battle this is always 0.
            if (callback)
                callback(true, victory, 0, rewards, ApiError());
        },
        -1);
}

void GameApiClient::chooseArenaReward(int64_t accountId, const std::string& battleId, int32_t choiceIndex,
                                      TreasureChoiceCallback callback)
{
    // The one arena call in this group that fills the last argument: the chosen card's index goes
    // where the others pass -1.
    callArena(
        "arena.battle.choose", accountId, 0, std::string(), battleId, 0,
        [this, accountId, callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
            if (!callback)
                return;
            if (!ok) {
                callback(false, TreasureChoiceResult(), error);
                return;
            }
            rapidjson::Document document;
            CharacterProfile profile;
            // The character is read first but only held in a local variable; whether it is
            // committed depends on the checks of the choice further down.
            if (!json::parseText(body, &document) || !readArenaCharacter(document, accountId, &profile)) {
                callback(false, TreasureChoiceResult(), ApiError::withCode("INVALID_PAYLOAD"));
                return;
            }
            TreasureChoiceResult result;
            // A missing index becomes -1, which the range check below rejects, so it can't be
            // mistaken for the first card, index 0.
            result.selectedIndex = getInt32(document, "selectedIndex", -1);
            if (const JsonValue* list = findMember(document, "rewards"))
                result.rewards = treasureRewards(*list);
            // A choice outside the three cards commits nothing, though the character was readable.
            if (result.selectedIndex < 0 || result.selectedIndex > 2 || result.rewards.size() != 3) {
                // Index 2 with three rewards passes; index 3, or index 0 with only two rewards,
                // ends here. The result read so far goes along with the error, while the earlier
                // failures hand over an empty one.
                callback(false, result, ApiError::withCode("INVALID_PAYLOAD"));
                return;
            }
            commitCharacterProfile(profile);
            callback(true, result, ApiError());
        },
        choiceIndex);
}

} // namespace qarn::network
