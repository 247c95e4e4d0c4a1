// The treasure hunt (state, composition, immunity) and treasure robbery (opponents, robbery, the
// end of a replayed robbery battle, the reward choice), all mutations through one wrapper.
#include "network/GameApiClient.h"

#include <utility>

#include "assets/CocosThread.h"
#include "assets/JsonText.h"
#include "base/CCConsole.h"
#include "records/CharacterProfileReader.h"

namespace qarn::network {

namespace {

using threading::CocosThread;

// The text carried by treasureInvalid, shared by the composition, opponents, robbery, finish and
// reward choice when a reply cannot be read.
constexpr const char* kTreasureInvalid = "Dữ liệu Đoạt bảo không hợp lệ.";
// Used by getTreasureHuntState alone; a composition whose state cannot be read reports the general
// text above.
constexpr const char* kHuntStateInvalid = "Dữ liệu kho mảnh bùa/cánh không hợp lệ.";
constexpr int32_t kImmunityItemTemplateId = 1009;
// Needed in three places: to send the request, to exempt it from waiting for a profile sync, and
// to skip the reconcile. One constant keeps these in step.
constexpr const char* kOpponentsAddress = "treasure-robbery.opponents";

// StringRef stores the pointer without copying the text, so the key must outlive the document. The
// callers here pass string literals, which do; a key built at run time would need a copy through
// the allocator.
void addInt(rapidjson::Document& document, const char* key, int64_t value)
{
    document.AddMember(rapidjson::StringRef(key), rapidjson::Value(value), document.GetAllocator());
}

std::string compact(const rapidjson::Document& document) { return serializeJsonValue(document); }

// The reply's "state" read by the hunt reader; false without one.
bool readHuntState(const std::string& body, TreasureHuntState* state)
{
    // Shared by composeTreasure and getTreasureHuntState, whose replies both carry the hunt under
    // "state".
    rapidjson::Document document;
    if (!json::parseText(body, &document) || !document.IsObject())
        return false;
    const JsonValue* value = findMember(document, "state");
    return value != nullptr && parseTreasureHuntState(*value, state);
}

// Accepts a list only when it is complete: the right fragment, exactly five opponents, and one to
// five pets for each of them.
bool readOpponents(const std::string& body, int32_t fragmentId, TreasureOpponentList* out)
{
    rapidjson::Document document;
    if (!json::parseText(body, &document) || !document.IsObject())
        return false;
    const JsonValue* data = findObject(document, "data");
    if (data == nullptr)
        return false;
    out->fragmentId = getInt32(*data, "fragmentId", 0);
    out->artifactId = getInt32(*data, "artifactId", 0);
    out->willCurrent = getInt32(*data, "willCurrent", 0);
    out->willMax = getInt32(*data, "willMax", 0);
    out->willCost = getInt32(*data, "willCost", 0);
    const JsonValue* opponents = findArray(*data, "opponents");
    // A missing fragmentId reads as 0 and so fails against a request for fragment 12. The check
    // keeps a list for one fragment from being shown for another.
    if (out->fragmentId != fragmentId || opponents == nullptr || opponents->Size() != 5)
        return false;
    for (const auto& element : opponents->GetArray()) {
        TreasureOpponent opponent;
        opponent.opponentId = getInt64(element, "opponentId", 0);
        opponent.name = getString(element, "name");
        opponent.level = getInt32(element, "level", 0);
        opponent.chance = getString(element, "chance");
        const JsonValue* pets = findArray(element, "pets");
        // One bad opponent rejects the list. If the third has six pets, the two already added are
        // dropped with the will figures, so the caller gets an empty list and not a shorter one.
        if (!element.IsObject() || opponent.opponentId <= 0 || pets == nullptr || pets->Empty() || pets->Size() > 5) {
            *out = TreasureOpponentList();
            return false;
        }
        for (const auto& p : pets->GetArray()) {
            // Fields missing from a pet fall back to 0 or the reader's empty text; unlike the
            // opponent, a pet is not rejected for its contents.
            TreasureOpponentPet pet;
            pet.templateId = getInt32(p, "templateId", 0);
            pet.iconPath = getString(p, "iconPath");
            pet.rankId = getInt32(p, "rankId", 0);
            pet.level = getInt32(p, "level", 0);
            pet.ascensionLevel = getInt32(p, "ascensionLevel", 0);
            pet.starLevel = getInt32(p, "starLevel", 0);
            pet.classId = getInt32(p, "classId", 0);
            pet.titleLevel = getInt32(p, "titleLevel", 0);
            opponent.pets.push_back(std::move(pet));
        }
        out->opponents.push_back(std::move(opponent));
    }
    return true;
}

// Holds the part that robbery and finish replies have in common. willChange is not read here;
// readRob adds it for its own attempts.
TreasureRobAttempt readAttempt(const JsonValue& value)
{
    TreasureRobAttempt attempt;
    attempt.victory = getBool(value, "victory", false);
    attempt.fragmentObtained = getBool(value, "fragmentObtained", false);
    attempt.experience = getInt64(value, "experience", 0);
    attempt.coins = getInt64(value, "coins", 0);
    return attempt;
}

// Reads a robbery of one or more attempts. With a count of 1 the reply must also contain a battle
// that can be replayed, or the whole reading fails. On false the target may be partly filled.
bool readRob(const std::string& body, int32_t fragmentId, int32_t count, TreasureRobResult* out)
{
    rapidjson::Document document;
    if (!json::parseText(body, &document) || !document.IsObject())
        return false;
    const JsonValue* result = findObject(document, "result");
    if (result == nullptr)
        return false;
    out->runId = getInt64(*result, "runId", 0);
    out->fragmentId = getInt32(*result, "fragmentId", 0);
    out->stopCode = getString(*result, "stopCode");
    const JsonValue* attempts = findArray(*result, "attempts");
    // There may be fewer attempts than asked for, but not more and not none. A negative count is
    // taken as 0 before the cast, because -1 as an unsigned size would be 4294967295 and let
    // through a list of nearly any length.
    if (out->runId <= 0 || out->fragmentId != fragmentId || attempts == nullptr || attempts->Empty() ||
        attempts->Size() > static_cast<rapidjson::SizeType>(count < 0 ? 0 : count))
        return false;
    for (const auto& element : attempts->GetArray()) {
        if (!element.IsObject())
            return false;
        TreasureRobAttempt attempt = readAttempt(element);
        attempt.willChange = getInt32(element, "willChange", 0);
        out->attempts.push_back(attempt);
    }
    // Rewards are optional, and a reply without them is still a valid robbery.
    if (const JsonValue* rewards = findMember(*result, "rewards"))
        out->rewards = treasureRewards(*rewards);
    // An attempt earns at most its experience, its coins and the fragment.
    const size_t rewardsKept = 3 * out->attempts.size();
    if (out->rewards.size() > rewardsKept) {
        cocos2d::log("Treasure robbery reply: %zu rewards past the %zu of its %zu attempts left out",
                     out->rewards.size() - rewardsKept, rewardsKept, out->attempts.size());
        out->rewards.resize(rewardsKept);
    }
    if (count == 1) {
        // The battle of a single robbery rides in the result: read as a finished room.
        rapidjson::Document room;
        // A deep copy with its own allocator, because the members changed below must not alter the
        // reply.
        room.CopyFrom(*result, room.GetAllocator());
        // The run id doubles as the room id, as text: run 42 becomes room "42". The string is
        // local, so it is copied into the room's allocator when added.
        const std::string roomId = std::to_string(out->runId);
        // AddMember does not replace an existing member, it appends a second one with the same
        // name. Removing both first makes sure that the values set here are the ones found.
        room.RemoveMember("roomId");
        room.RemoveMember("status");
        room.AddMember("roomId", rapidjson::Value(roomId.c_str(), room.GetAllocator()), room.GetAllocator());
        room.AddMember("status", "completed", room.GetAllocator());
        // A room without a battle id has nothing to replay, so it fails even when the room itself
        // reads well.
        if (!parseBattleRoom(room, &out->room) || out->room.battle.battleId.empty())
            return false;
    }
    return true;
}

// Reads the outcome of a battle that was played back. Its run id must match the one that was
// finished, and since such a battle belongs to a single robbery, exactly one attempt is expected.
bool readFinish(const std::string& body, int64_t runId, TreasureRobResult* out)
{
    rapidjson::Document document;
    if (!json::parseText(body, &document) || !document.IsObject())
        return false;
    const JsonValue* result = findObject(document, "result");
    if (result == nullptr || getInt64(*result, "runId", 0) != runId)
        return false;
    const JsonValue* attempts = findArray(*result, "attempts");
    // The order matters: the size is confirmed before element 0 is accessed, which RapidJSON
    // requires.
    if (attempts == nullptr || attempts->Size() != 1 || !(*attempts)[0].IsObject())
        return false;
    out->runId = runId;
    // Taken from the reply without a comparison, because the caller of a finish passes only the
    // run id. A missing value becomes 0.
    out->fragmentId = getInt32(*result, "fragmentId", 0);
    out->attempts.push_back(readAttempt((*attempts)[0]));
    return true;
}

} // namespace

// Starts the payload of each treasure request with the account and its token; the methods below
// add their own fields. The document is returned by move, and its allocator goes with it.
rapidjson::Document treasureIntent(int64_t accountId, const std::string& accessToken)
{
    rapidjson::Document document(rapidjson::kObjectType);
    addInt(document, "accountId", accountId);
    // The token is copied into the document's allocator, so the payload does not depend on the
    // caller's string.
    document.AddMember("accessToken", rapidjson::Value(accessToken.c_str(), document.GetAllocator()),
                       document.GetAllocator());
    return document;
}

// Sets a code for the program and a text for the player. It stands for a reply that arrived but
// could not be read, as opposed to a request that failed.
ApiError treasureInvalid()
{
    ApiError error = ApiError::withCode("INVALID_RESPONSE");
    error.message = kTreasureInvalid;
    return error;
}

// Carries the treasure requests other than the hunt state. It may hold a request back for a
// profile sync, drops replies from another session, and brings the session's profile up to date
// before the caller's handler sees the body.
void GameApiClient::callTreasureGateway(const std::string& address, const std::string& payload,
                                        GatewayCallback callback)
{
    if (!CocosThread::require("GameApiClient::callTreasureGateway"))
        return;
    const int64_t accountId = _session.accountId;
    const std::string token = _session.accessToken;
    // Opponents, finish and choose go out even while a sync is due. The other addresses, compose,
    // use and rob among those below, are subject to the check that follows.
    const bool heldBySync =
        address != kOpponentsAddress && address != "treasure-robbery.finish" && address != "treasure-robbery.choose";
    // When this returns true the request is not sent from here. The handler given to it reports
    // failure with an empty body, so the player has to start the action again. The callback is
    // copied, not moved, because the normal path still needs it.
    if (heldBySync &&
        deferMutationForProfileSync(accountId, [callback](bool, const CharacterProfile&, const ApiError& error) {
            if (callback)
                callback(false, std::string(), error);
        }))
        return;
    callGateway(address, payload,
                [this, address, accountId, token, callback = std::move(callback)](bool ok, const std::string& body,
                                                                                  const ApiError& error) {
                    // The methods below pass a lambda, so this holds for them even if their own
                    // caller gave no callback. The profile is then still committed, and they check
                    // their callback afterwards.
                    if (!callback)
                        return;
                    // Compared before the body is looked at, so a character from an earlier
                    // session cannot be committed to the present one.
                    if (_session.accountId != accountId || _session.accessToken != token) {
                        callback(false, std::string(), ApiError::withCode("INVALID_SESSION"));
                        return;
                    }
                    if (!ok) {
                        // The body is passed along with the error here, unlike in the session case
                        // above, where it is withheld.
                        callback(false, body, error);
                        return;
                    }
                    // Stays false when the reply has no character, or has one that cannot be read
                    // or belongs elsewhere. None of these is an error by itself; they lead to the
                    // reconcile below.
                    bool committed = false;
                    rapidjson::Document document;
                    if (json::parseText(body, &document) && document.IsObject()) {
                        if (const JsonValue* character = findObject(document, "character")) {
                            CharacterProfile profile;
                            std::string readerText;
                            // Reading well is not enough: the profile must belong to the account
                            // that sent the request and have a positive id before it may replace
                            // the one in the session.
                            if (parseCharacterProfile(*character, serializeJsonValue(*character), &profile, &readerText,
                                                      false, false) &&
                                profile.accountId == accountId && profile.id > 0) {
                                commitCharacterProfile(profile);
                                committed = true;
                            }
                        }
                    }
                    // The opponents request is a lookup, so it succeeds without a character. The
                    // others must have committed one to take this short way.
                    if (committed || address == kOpponentsAddress) {
                        callback(true, body, error);
                        return;
                    }
                    // The server has accepted the action but the session has no new profile yet.
                    // The caller's success then depends on the reconcile, although the body of the
                    // action is still passed on.
                    reconcileCommittedProfile(
                        accountId, body,
                        [callback, body](bool reconciled, const CharacterProfile&, const ApiError& reconcileError) {
                            callback(reconciled, body, reconcileError);
                        });
                });
}

// Sends the fragments the caller believes it has along with the treasure to compose, in the order
// given. An empty vector is sent as an empty array.
void GameApiClient::composeTreasure(int64_t accountId, int32_t treasureTemplateId,
                                    const std::vector<TreasureHuntFragment>& fragments,
                                    TreasureHuntStateCallback callback)
{
    rapidjson::Document payload = treasureIntent(accountId, _session.accessToken);
    auto& a = payload.GetAllocator();
    addInt(payload, "treasureTemplateId", treasureTemplateId);
    rapidjson::Value expected(rapidjson::kArrayType);
    for (const TreasureHuntFragment& fragment : fragments) {
        rapidjson::Value entry(rapidjson::kObjectType);
        entry.AddMember("templateId", fragment.templateId, a);
        entry.AddMember("quantity", fragment.quantity, a);
        // The name is copied into the payload's allocator, so the document does not refer to the
        // caller's fragments.
        entry.AddMember("name", rapidjson::Value(fragment.name.c_str(), a), a);
        // RapidJSON moves the value into the array and leaves entry null, which is why a new
        // object is made in each round. The same happens to expected when it is added below.
        expected.PushBack(entry, a);
    }
    payload.AddMember("expectedFragments", expected, a);
    callTreasureGateway("treasure-fragment.compose", compact(payload),
                        [callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
                            if (!callback)
                                return;
                            if (!ok) {
                                callback(false, TreasureHuntState(), error);
                                return;
                            }
                            TreasureHuntState state;
                            // A failure here concerns only the reading of the reply: the gateway
                            // step has succeeded and the profile is already handled, so the caller
                            // should load the hunt state anew.
                            if (!readHuntState(body, &state)) {
                                callback(false, state, treasureInvalid());
                                return;
                            }
                            callback(true, state, error);
                        });
}

// Goes through the general "item.use" address with one fixed item template. The reply body is
// ignored, since the profile the caller wants is the one callTreasureGateway has put in the
// session.
void GameApiClient::useTreasureImmunity(int64_t accountId, int32_t quantity, ProfileCallback callback)
{
    rapidjson::Document payload = treasureIntent(accountId, _session.accessToken);
    addInt(payload, "itemTemplateId", kImmunityItemTemplateId);
    addInt(payload, "quantity", quantity);
    payload.AddMember("mode", "use", payload.GetAllocator());
    callTreasureGateway(
        "item.use", compact(payload),
        [this, accountId, callback = std::move(callback)](bool ok, const std::string&, const ApiError& error) {
            if (!callback)
                return;
            // The session's profile is handed out only if no sync is pending and it still belongs
            // to the account that asked. Otherwise it could be outdated or someone else's.
            if (ok && !_profileSyncPending && _session.accountId == accountId && _session.hasCharacter) {
                // A copy, so that the profile the callback works with stays the same even if the
                // callback causes a new one to be committed.
                const CharacterProfile committed = _session.profile;
                callback(true, committed, error);
                return;
            }
            // The flag can be true here with a blank profile: the item was used, but the session
            // has no profile fit to hand out. A caller must not display this one as the character.
            callback(ok, CharacterProfile(), error);
        });
}

// A plain query that calls the gateway directly, with no waiting for a sync and no reconcile, so
// it makes the session check itself.
void GameApiClient::getTreasureHuntState(int64_t accountId, TreasureHuntStateCallback callback)
{
    const std::string token = _session.accessToken;
    callGateway("treasure-hunt.state", compact(treasureIntent(accountId, token)),
                [this, accountId, token, callback = std::move(callback)](bool ok, const std::string& body,
                                                                         const ApiError& error) {
                    if (!callback)
                        return;
                    // Tested before the success flag, so a late failure from an earlier login is
                    // reported as INVALID_SESSION and not with its own error.
                    if (_session.accountId != accountId || _session.accessToken != token) {
                        callback(false, TreasureHuntState(), ApiError::withCode("INVALID_SESSION"));
                        return;
                    }
                    if (!ok) {
                        callback(false, TreasureHuntState(), error);
                        return;
                    }
                    TreasureHuntState state;
                    if (!readHuntState(body, &state)) {
                        callback(false, state, ApiError::withMessage(kHuntStateInvalid));
                        return;
                    }
                    callback(true, state, ApiError());
                });
}

// Uses the wrapper for its session check; the address exempts it from both the sync and the
// reconcile.
void GameApiClient::getTreasureOpponents(int64_t accountId, int32_t fragmentId, TreasureOpponentsCallback callback)
{
    rapidjson::Document payload = treasureIntent(accountId, _session.accessToken);
    addInt(payload, "fragmentId", fragmentId);
    callTreasureGateway(
        kOpponentsAddress, compact(payload),
        [fragmentId, callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
            if (!callback)
                return;
            if (!ok) {
                callback(false, TreasureOpponentList(), error);
                return;
            }
            TreasureOpponentList list;
            // The fragment id is passed to the reader because the list is valid only for the
            // fragment that was asked for.
            if (!readOpponents(body, fragmentId, &list)) {
                callback(false, list, treasureInvalid());
                return;
            }
            callback(true, list, ApiError());
        });
}

// Sends one robbery or a series against one opponent. The request id comes from the caller and is
// sent unchanged; to repeat the same robbery the caller must pass the same id again.
void GameApiClient::robTreasure(int64_t accountId, int32_t fragmentId, int64_t opponentId, int32_t count,
                                const std::string& requestId, TreasureRobCallback callback)
{
    rapidjson::Document payload = treasureIntent(accountId, _session.accessToken);
    auto& a = payload.GetAllocator();
    addInt(payload, "fragmentId", fragmentId);
    addInt(payload, "opponentId", opponentId);
    addInt(payload, "count", count);
    payload.AddMember("requestId", rapidjson::Value(requestId.c_str(), a), a);
    // True for a single robbery only, which matches readRob: with a count of 1 it insists on a
    // battle, with a higher count it does not look for one. Change both together.
    payload.AddMember("interactive", count == 1, a);
    callTreasureGateway(
        "treasure-robbery.rob", compact(payload),
        [fragmentId, count, callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
            if (!callback)
                return;
            if (!ok) {
                callback(false, TreasureRobResult(), error);
                return;
            }
            TreasureRobResult result;
            // The profile has already been handled by this point, so an unreadable result does not
            // mean that the robbery did not take place.
            if (!readRob(body, fragmentId, count, &result)) {
                callback(false, result, treasureInvalid());
                return;
            }
            callback(true, result, error);
        });
}

// Reports the end of a robbery battle by its run id. The result holds the run, the fragment and
// one attempt; rewards and room are not filled by this reply.
void GameApiClient::finishTreasureBattle(int64_t accountId, int64_t runId, TreasureRobCallback callback)
{
    rapidjson::Document payload = treasureIntent(accountId, _session.accessToken);
    addInt(payload, "runId", runId);
    callTreasureGateway(
        "treasure-robbery.finish", compact(payload),
        [runId, callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
            if (!callback)
                return;
            if (!ok) {
                callback(false, TreasureRobResult(), error);
                return;
            }
            TreasureRobResult result;
            if (!readFinish(body, runId, &result)) {
                callback(false, result, treasureInvalid());
                return;
            }
            callback(true, result, error);
        });
}

// Sends the chosen position for a run and returns the three rewards with the selected one marked
// by its index.
void GameApiClient::chooseTreasureReward(int64_t accountId, int64_t runId, int32_t index,
                                         TreasureChoiceCallback callback)
{
    rapidjson::Document payload = treasureIntent(accountId, _session.accessToken);
    addInt(payload, "runId", runId);
    addInt(payload, "index", index);
    callTreasureGateway("treasure-robbery.choose", compact(payload),
                        [callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
                            if (!callback)
                                return;
                            if (!ok) {
                                callback(false, TreasureChoiceResult(), error);
                                return;
                            }
                            TreasureChoiceResult result;
                            rapidjson::Document document;
                            if (json::parseText(body, &document) && document.IsObject()) {
                                if (const JsonValue* value = findObject(document, "result")) {
                                    // The default of -1 lies outside the accepted range, so a
                                    // reply without an index is rejected and not taken as the
                                    // first reward.
                                    result.selectedIndex = getInt32(*value, "selectedIndex", -1);
                                    if (const JsonValue* rewards = findMember(*value, "rewards"))
                                        result.rewards = treasureRewards(*rewards);
                                }
                            }
                            // The one check for all failures above: bad JSON or a missing "result"
                            // leaves the rewards empty, which fails the size test. An index from 0
                            // to 2 with exactly three rewards means that the index can be used on
                            // the list.
                            if (result.selectedIndex < 0 || result.selectedIndex > 2 || result.rewards.size() != 3) {
                                callback(false, result, treasureInvalid());
                                return;
                            }
                            callback(true, result, error);
                        });
}

} // namespace qarn::network
