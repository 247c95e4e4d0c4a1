// The adventure map's requests that are not battles: a map with its stages and star track, the
// stages where an item drops, star reward claims, sweeps of cleared stages and attempt purchases.
#include "network/GameApiClient.h"

#include <algorithm>
#include <utility>

#include <rapidjson/document.h>

#include "assets/JsonText.h"
#include "localization/LocalizedText.h"
#include "network/RequestConventions.h"
#include "network/PayloadBuilder.h"
#include "records/CharacterProfileReader.h"
#include "records/JsonReaders.h"

namespace qarn::network {
namespace {

namespace vi = localization::vi;

// Shown when a sweep was accepted by the gateway but its body is not a JSON object.
constexpr const char* kSweepMalformed = "Adventure sweep response is malformed.";
constexpr const char* kItemSourcesInvalid = "Dữ liệu nguồn vật phẩm không hợp lệ.";
constexpr const char* kSweepExpired =
    "Giao dịch càn quét trước đã hết thời gian chờ xác nhận. Dữ liệu nhân vật đã được đồng bộ lại từ máy chủ. "
    "Vui lòng kiểm tra lại trước khi quét tiếp.";

// Reads one mark of the star track. "rewardsJson" is a string that itself holds JSON, so it is
// kept as text and parsed a second time into the reward list.
AdventureMapStarReward readStarReward(const JsonValue& value)
{
    AdventureMapStarReward reward;
    reward.id = getInt32(value, "id", 0);
    reward.starsRequired = getInt32(value, "starsRequired", 0);
    reward.rewardsJson = getString(value, "rewardsJson");
    reward.sortOrder = getInt32(value, "sortOrder", 0);
    reward.isClaimed = getBool(value, "isClaimed", false);
    reward.rewards = parseAdventureStageRewards(reward.rewardsJson);
    return reward;
}

} // namespace

// Turns a map reply into a detail record. It is filled locally and moved out at the end, so the
// caller's record is unchanged on false. Missing members are no failure: the body "{}" gives map 0
// with empty lists and returns true.
bool GameApiClient::parseAdventureMapReply(const std::string& body, AdventureMapDetail* detail)
{
    rapidjson::Document document;
    if (detail == nullptr || !json::parseText(body, &document) || !document.IsObject())
        return false;
    AdventureMapDetail read;
    read.mapId = getInt32(document, "mapId", 0);
    read.mapName = getString(document, "mapName");
    read.mapStarMax = getInt32(document, "mapStarMax", 0);
    read.totalStars = getInt32(document, "totalStars", 0);
    // An absent stage list leaves the vector empty. The boss list below is read whatever
    // bossStagesUnlocked says, so a caller has to look at that flag and not at the list's size.
    if (const JsonValue* stages = findArray(document, "stages"))
        read.stages = parseAdventureMapStages(*stages);
    read.bossStagesUnlocked = getBool(document, "bossStagesUnlocked", false);
    if (const JsonValue* stages = findArray(document, "bossStages"))
        read.bossStages = parseAdventureMapStages(*stages);
    if (const JsonValue* rewards = findArray(document, "starRewards")) {
        // Elements that are not objects are skipped; read as rewards they would add entries with
        // id 0 and no stars required.
        for (const auto& element : rewards->GetArray()) {
            if (element.IsObject())
                read.starRewards.push_back(readStarReward(element));
        }
    }
    *detail = std::move(read);
    return true;
}

// Requests one map and hands the parsed detail to the callback. The reply changes nothing in the
// client, so the lambda does not capture it. claimAdventureStarReward also ends in this call.
void GameApiClient::getAdventureMap(int64_t accountId, int32_t mapId, AdventureMapCallback callback)
{
    const std::string payload = PayloadBuilder()
                                    .integer("accountId", accountId)
                                    .integer("mapId", mapId)
                                    .text("accessToken", _session.accessToken)
                                    .finish();
    callGateway("adventure.map", payload,
                [callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
                    if (!callback)
                        return;
                    if (!ok) {
                        callback(false, AdventureMapDetail(), error);
                        return;
                    }
                    AdventureMapDetail detail;
                    // A body that fails to parse is reported with a localized message and no code,
                    // unlike the item sources below, which set both.
                    if (!parseAdventureMapReply(body, &detail)) {
                        callback(false, AdventureMapDetail(),
                                 ApiError::withMessage(localization::localVi[vi::kAdventureMapMalformed]));
                        return;
                    }
                    callback(true, detail, ApiError());
                });
}

// Lists the stages where an item drops. A reply without a "sources" array is an error, while an
// empty array is a success with an empty list, so callers can tell a bad reply from an item that
// has no source.
void GameApiClient::getAdventureItemSources(int64_t accountId, int32_t itemTemplateId,
                                            AdventureItemSourcesCallback callback)
{
    const std::string payload = PayloadBuilder()
                                    .integer("accountId", accountId)
                                    .integer("itemTemplateId", itemTemplateId)
                                    .text("accessToken", _session.accessToken)
                                    .finish();
    callGateway("adventure.item-sources", payload,
                [callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
                    if (!callback)
                        return;
                    if (!ok) {
                        callback(false, {}, error);
                        return;
                    }
                    rapidjson::Document document;
                    // Stays null when the text is unreadable, is not an object or has no such
                    // array; the three cases share one error.
                    const JsonValue* sources = nullptr;
                    if (json::parseText(body, &document) && document.IsObject())
                        sources = findArray(document, "sources");
                    if (sources == nullptr) {
                        // The code is for callers that branch on it and the message is the text to
                        // show, so both are filled.
                        ApiError invalid = ApiError::withCode("INVALID_PAYLOAD");
                        invalid.message = kItemSourcesInvalid;
                        callback(false, {}, invalid);
                        return;
                    }
                    std::vector<AdventureItemSource> list;
                    for (const auto& element : sources->GetArray()) {
                        // An entry without a stage object is left out and the rest of the list is
                        // kept, so one bad entry does not cost the player the others.
                        const JsonValue* stage = element.IsObject() ? findObject(element, "stage") : nullptr;
                        if (stage == nullptr)
                            continue;
                        AdventureItemSource source;
                        source.mapId = getInt32(element, "mapId", 0);
                        source.mapName = getString(element, "mapName");
                        source.isMapUnlocked = getBool(element, "isMapUnlocked", false);
                        // The map id has to be positive and the stage readable before the entry is
                        // kept. The id is tested first, so a stage under map 0 is not even parsed.
                        if (source.mapId > 0 && parseAdventureMapStage(*stage, &source.stage))
                            list.push_back(std::move(source));
                    }
                    callback(true, list, ApiError());
                });
}

// Claims one star reward, then refreshes the profile and loads the map again, in that order, so
// the profile refresh has ended by the time the caller receives the new map.
void GameApiClient::claimAdventureStarReward(int64_t accountId, int32_t mapId, int32_t rewardId,
                                             AdventureMapCallback callback)
{
    const std::string payload = PayloadBuilder()
                                    .integer("accountId", accountId)
                                    .integer("mapId", mapId)
                                    .integer("rewardId", rewardId)
                                    .text("accessToken", _session.accessToken)
                                    .finish();
    callGateway("adventure.star-reward.claim", payload,
                [this, accountId, mapId, callback = std::move(callback)](bool ok, const std::string&,
                                                                         const ApiError& error) mutable {
                    // A refused claim ends here with the gateway's error; neither the profile nor
                    // the map is requested.
                    if (!ok) {
                        if (callback)
                            callback(false, AdventureMapDetail(), error);
                        return;
                    }
                    // The claim's own reply is not read. The caller hears the outcome of the map
                    // request that follows, and the map is requested even if the profile refresh
                    // failed.
                    refreshProfileThen(*this, accountId, [this, accountId, mapId, callback = std::move(callback)] {
                        getAdventureMap(accountId, mapId, callback);
                    });
                });
}

// Sweeps a cleared stage a number of times under a timed request id. On success the callback gets
// victory, stars and rewards, after the profile was committed from the reply or a refresh was
// tried.
void GameApiClient::sweepAdventureStage(int64_t accountId, int32_t mapId, int32_t stageId, int32_t stageModeId,
                                        int32_t count, BattleResultCallback callback,
                                        const std::string& clientRequestId)
{
    // Everything that makes a sweep distinct goes into the key, so a repeat finds the stored id
    // and a different count does not. Account 7, map 2, stage 3, mode 1 and count 5 give
    // "sweep-7-2-3-1-5".
    const std::string key = "sweep-" + std::to_string(accountId) + "-" + std::to_string(mapId) + "-" +
        std::to_string(stageId) + "-" + std::to_string(stageModeId) + "-" + std::to_string(count);
    std::string requestId;
    // False means the stored id is too old to reuse. The sweep is then not sent, and the caller
    // gets an error even if the resynchronisation succeeds.
    if (!prepareMutationRequestId(key, clientRequestId, &requestId)) {
        resyncExpiredMutation(*this, accountId, key, kSweepExpired,
                              [callback = std::move(callback)](const ApiError& error) {
                                  if (callback)
                                      callback(false, false, 0, {}, error);
                              });
        return;
    }
    // The builder is a named object because the request id is added conditionally. It must be
    // added before finish, which closes the JSON object.
    PayloadBuilder builder;
    // At least one sweep is requested: a count of 0 or -2 is sent as 1.
    builder.integer("accountId", accountId)
        .integer("mapId", mapId)
        .integer("stageId", stageId)
        .integer("stageModeId", stageModeId)
        .integer("count", std::max(1, count))
        .text("accessToken", _session.accessToken);
    if (!requestId.empty())
        builder.text("clientRequestId", requestId);
    callGateway("adventure.stage.sweep", builder.finish(),
                [this, accountId, key, callback = std::move(callback)](bool ok, const std::string& body,
                                                                       const ApiError& error) {
                    // Comes before the failure branch, since a refusal with a definite code
                    // settles the id as well. After a time-out the id stays, so a repeat within
                    // the window sends the same one.
                    if (timedRequestIdSettled(ok, error))
                        clearPendingRequestId(key);
                    // Refers to the callback by reference and serves the answers given during this
                    // call; the refresh at the end copies the callback instead.
                    auto answer = [&callback](bool success, bool victory, int32_t stars,
                                              const std::vector<AdventureBattleReward>& rewards, const ApiError& e) {
                        if (callback)
                            callback(success, victory, stars, rewards, e);
                    };
                    if (!ok) {
                        answer(false, false, 0, {}, error);
                        return;
                    }
                    rapidjson::Document document;
                    if (!json::parseText(body, &document) || !document.IsObject()) {
                        answer(false, false, 0, {}, ApiError::withMessage(kSweepMalformed));
                        return;
                    }
                    const bool victory = getBool(document, "victory", false);
                    // Stars are held to the range 0 to 3: a value of 5 becomes 3 and -1 becomes 0,
                    // so callers can use the number without checking it.
                    const int32_t stars = std::clamp(getInt32(document, "starsEarned", 0), 0, 3);
                    std::vector<AdventureBattleReward> rewards;
                    if (const JsonValue* list = findArray(document, "rewards"))
                        rewards = battleRewards(*list);
                    if (const JsonValue* character = findObject(document, "character")) {
                        CharacterProfile profile;
                        std::string readerText;
                        if (parseCharacterProfile(*character, serializeJsonValue(*character), &profile, &readerText,
                                                  false, false)) {
                            // The commit comes before the answer, so a callback that reads the
                            // client's profile sees the character after the sweep.
                            commitCharacterProfile(profile);
                            answer(true, victory, stars, rewards, ApiError());
                            return;
                        }
                    }
                    // Reached when the character is missing or unreadable. Victory, stars and
                    // rewards are captured by value because the locals may be gone by then, and
                    // the sweep is reported as successful whatever the refresh brings.
                    refreshProfileThen(*this, accountId, [callback, victory, stars, rewards] {
                        if (callback)
                            callback(true, victory, stars, rewards, ApiError());
                    });
                });
}

// Buys further attempts for a stage. The callback receives the profile after the purchase, taken
// from the reply when that can be read and from a refresh otherwise.
void GameApiClient::purchaseAdventureAttempts(int64_t accountId, int32_t mapId, int32_t stageId,
                                              ProfileCallback callback)
{
    const std::string payload = PayloadBuilder()
                                    .integer("accountId", accountId)
                                    .integer("mapId", mapId)
                                    .integer("stageId", stageId)
                                    .text("accessToken", _session.accessToken)
                                    .finish();
    callGateway(
        "adventure.attempts.purchase", payload,
        [this, accountId, callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
            if (!ok) {
                if (callback)
                    callback(false, CharacterProfile(), error);
                return;
            }
            CharacterProfile profile;
            // Filled by the reader and not passed on: an unreadable reply leads to the refresh,
            // which reports its own outcome.
            ApiError unreadable;
            if (parseMutationProfile(body, &profile, &unreadable)) {
                commitCharacterProfile(profile);
                if (callback)
                    callback(true, profile, ApiError());
                return;
            }
            // The caller's callback goes straight to the refresh, so a false from here on means
            // that the refresh failed and not that the purchase was refused.
            refreshCharacterProfile(accountId, callback);
        });
}

} // namespace qarn::network
