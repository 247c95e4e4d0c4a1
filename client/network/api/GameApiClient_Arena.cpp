// The arena: the envelope every "arena." address goes through, and the state, podium leaders,
// monument chests, honor claim, battle reports and replays.
#include "network/GameApiClient.h"

#include <random>
#include <set>
#include <utility>

#include <rapidjson/document.h>

#include "assets/CocosThread.h"
#include "assets/JsonText.h"
#include "network/PayloadBuilder.h"
#include "records/CharacterProfileReader.h"
#include "records/JsonReaders.h"

namespace qarn::network {

using qarn::threading::CocosThread;

namespace {

// Upper limits on what a reply may hold. A reply over its limit is rejected whole rather than cut
// short: 30 reports are accepted, 31 give INVALID_PAYLOAD.
constexpr std::size_t kMaxOpponents = 8;
constexpr std::size_t kMaxLeaders = 3;
constexpr std::size_t kMaxReports = 30;
constexpr std::size_t kChestRanks = 3;

// 32 lower-case hexadecimal digits, each from one draw of the system's random device.
std::string newBotSessionId()
{
    static const char kDigits[] = "0123456789abcdef";
    std::random_device device("/dev/urandom");
    std::string id;
    id.reserve(32);
    // The low four bits of a draw pick the digit, so the index stays within 0 to 15: a draw ending
    // in hexadecimal b has index 11 and gives the letter b. Thirty-two digits make 128 bits.
    for (int i = 0; i < 32; ++i)
        id.push_back(kDigits[device() & 0xF]);
    return id;
}

// The chest state of a chests or claim reply; false for a body that breaks any rule.
bool readChests(const std::string& body, ArenaMonumentChests* out)
{
    rapidjson::Document document;
    const JsonValue* chests = json::parseText(body, &document) ? findObject(document, "chests") : nullptr;
    if (chests == nullptr)
        return false;
    // Everything is gathered in a local object and moved to the out parameter at the very end, so
    // a body rejected halfway leaves the caller's object as it was.
    ArenaMonumentChests read;
    read.revision = getInt64(*chests, "revision", 0);
    read.ownRank = getInt32(*chests, "ownRank", 0);
    // A missing revision reads as 0 and is refused along with negative ones, so chests that pass
    // always carry a positive revision.
    if (read.revision <= 0)
        return false;
    const JsonValue* ranks = findArray(*chests, "ranks");
    // Exactly three entries are required. Together with the range and duplicate checks below, this
    // guarantees ranks 1, 2 and 3 once each, in whatever order the server lists them.
    if (ranks == nullptr || ranks->Size() != kChestRanks)
        return false;
    std::set<int32_t> seen;
    for (const auto& element : ranks->GetArray()) {
        if (!element.IsObject())
            return false;
        ArenaMonumentChestRank rank;
        rank.rank = getInt32(element, "rank", 0);
        rank.count = getInt32(element, "count", 0);
        // The insert into the set reports a repeated rank: for ranks 1, 2, 2 the third entry is in
        // range but its insert fails, and the whole body is refused. A count may run from 0 to 3.
        if (rank.rank < 1 || rank.rank > 3 || rank.count < 0 || rank.count > 3 || !seen.insert(rank.rank).second)
            return false;
        // Rewards are read leniently, unlike the ranks: a missing list leaves the rank without
        // rewards, and an element that is not an object is skipped.
        if (const JsonValue* rewards = findArray(element, "rewards")) {
            for (const auto& value : rewards->GetArray()) {
                if (!value.IsObject())
                    continue;
                TrialTowerReward reward;
                reward.rewardType = getString(value, "rewardType");
                reward.quantity = getInt64(value, "quantity", 0);
                reward.templateId = getInt32(value, "templateId", 0);
                reward.itemType = parseRewardItemType(value);
                reward.rankId = getInt32(value, "rankId", 0);
                reward.iconPath = getString(value, "iconPath");
                reward.name = getString(value, "name");
                rank.rewards.push_back(std::move(reward));
            }
        }
        read.ranks.push_back(std::move(rank));
    }
    *out = std::move(read);
    return true;
}

// No HTTP answer, a time-out or a server failure: the claim may have been applied.
bool uncertainClaimFailure(const ApiError& error)
{
    // Status 0, 408 and 503 count as uncertain, while 409 is a definite refusal. INVALID_SESSION
    // is left out by its code, because callArena raises it by itself, without any server answer
    // behind it, and a claim must not start a reconciliation for a session that is gone.
    return (error.httpStatus == 0 || error.httpStatus == 408 || error.httpStatus >= 500) &&
        error.code != "INVALID_SESSION";
}

} // namespace

// Shared sender for all arena requests in this file. It checks the session, fills one common
// payload in which unused ids are 0 or empty, and hands back the raw body for the caller to parse.
// Its callbacks can rely on a successful body belonging to the session that asked.
void GameApiClient::callArena(const std::string& address, int64_t accountId, int64_t opponentId,
                              const std::string& offerId, const std::string& battleId, int64_t expectedRevision,
                              GatewayCallback callback, int32_t choiceIndex)
{
    // Off the required thread the call ends here without an answer; the callback is not run. The
    // session fields and the bot session id below are read and written without a lock.
    if (!CocosThread::require("GameApiClient::callArena"))
        return;
    if (accountId <= 0 || accountId != _session.accountId || _session.accessToken.empty()) {
        if (callback)
            callback(false, std::string(), ApiError::withCode("INVALID_SESSION"));
        return;
    }
    // Taken before sending and compared when the reply arrives. It is a copy on purpose: reading
    // the member inside the lambda alone would compare it with itself.
    const uint64_t generation = _sessionGeneration;
    // One bot session id per login and account: made on the first arena request of a session.
    if (_botSessionId.empty() || _botSessionAccountId != accountId) {
        _botSessionId = newBotSessionId();
        _botSessionAccountId = accountId;
    }
    PayloadBuilder payload;
    payload.integer("accountId", accountId)
        .text("botSessionId", _botSessionId)
        .text("accessToken", _session.accessToken)
        .integer("opponentId", opponentId)
        .integer("expectedRevision", expectedRevision);
    // A negative index means the request has no choice, and the field is then left out rather than
    // sent as -1. Zero would be sent.
    if (choiceIndex >= 0)
        payload.integer("choiceIndex", choiceIndex);
    payload.text("offerId", offerId).text("battleId", battleId);
    callGateway(
        address, payload.finish(),
        [this, generation, callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
            if (!callback)
                return;
            // A reply that outlived its session is turned into INVALID_SESSION, even if the server
            // said yes, so the caller is told something but never gets the old session's data.
            if (generation != _sessionGeneration) {
                callback(false, std::string(), ApiError::withCode("INVALID_SESSION"));
                return;
            }
            callback(ok, body, error);
        });
}

void GameApiClient::getArenaState(int64_t accountId, ArenaStateCallback callback)
{
    callArena("arena.state", accountId, 0, std::string(), std::string(), 0,
              [callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
                  if (!callback)
                      return;
                  if (!ok) {
                      callback(false, ArenaState(), error);
                      return;
                  }
                  rapidjson::Document document;
                  // The three pointers below point into the document, so it has to stay alive
                  // until the last of them has been read. A failed parse leaves them all null and
                  // falls into the same rejection as a missing member.
                  const bool parsed = json::parseText(body, &document);
                  const JsonValue* own = parsed ? findObject(document, "ownPlayer") : nullptr;
                  const JsonValue* opponents = parsed ? findArray(document, "opponents") : nullptr;
                  const JsonValue* leaders = parsed ? findArray(document, "leaders") : nullptr;
                  if (own == nullptr || opponents == nullptr || leaders == nullptr) {
                      callback(false, ArenaState(), ApiError::withCode("INVALID_PAYLOAD"));
                      return;
                  }
                  ArenaState state;
                  state.ownPlayer = parseArenaPlayer(*own);
                  for (const auto& element : opponents->GetArray()) {
                      if (element.IsObject())
                          state.opponents.push_back(parseArenaPlayer(element));
                  }
                  for (const auto& element : leaders->GetArray()) {
                      if (element.IsObject())
                          state.leaders.push_back(parseArenaPlayer(element));
                  }
                  state.honor = getInt32(document, "honor", 0);
                  // The cap of 5000 and the 10 per period are fallbacks for a reply that omits
                  // these fields; values sent by the server win.
                  state.honorCap = getInt32(document, "honorCap", 5000);
                  state.honorPerPeriod = getInt32(document, "honorPerPeriod", 10);
                  state.remainingSeconds = getInt64(document, "remainingSeconds", 0);
                  state.revision = getInt64(document, "revision", 0);
                  state.offerId = getString(document, "offerId");
                  // The state is unusable without a valid own player and an offer id. Opponents
                  // are counted after non-objects were skipped, so nine elements of which one is
                  // null still pass with eight.
                  if (state.ownPlayer.characterId <= 0 || state.ownPlayer.rank <= 0 || state.offerId.empty() ||
                      state.opponents.size() > kMaxOpponents) {
                      callback(false, ArenaState(), ApiError::withCode("INVALID_PAYLOAD"));
                      return;
                  }
                  callback(true, state, ApiError());
              });
}

void GameApiClient::getArenaMonuments(int64_t accountId, ArenaStateCallback callback)
{
    const std::string token = _session.accessToken;
    callArena(
        "arena.monuments", accountId, 0, std::string(), std::string(), 0,
        [this, accountId, token, callback = std::move(callback)](bool ok, const std::string& body,
                                                                 const ApiError& error) {
            // The lobby that asked belongs to a session that has ended: nobody to answer.
            if (_session.accessToken != token || _session.accountId != accountId || !callback)
                return;
            if (!ok) {
                callback(false, ArenaState(), error);
                return;
            }
            rapidjson::Document document;
            const JsonValue* leaders = json::parseText(body, &document) ? findArray(document, "leaders") : nullptr;
            // An empty list is a valid answer with no leaders, and fewer than three are fine too.
            if (leaders == nullptr || leaders->Size() > kMaxLeaders) {
                callback(false, ArenaState(), ApiError::withCode("INVALID_PAYLOAD"));
                return;
            }
            ArenaState state;
            std::set<int32_t> ranks;
            for (const auto& element : leaders->GetArray()) {
                // Stricter than getArenaState: one bad leader rejects the whole list instead of
                // being skipped. Two leaders both at rank 1 fail on the second insert, so each
                // rank has at most one name.
                if (!element.IsObject()) {
                    callback(false, ArenaState(), ApiError::withCode("INVALID_PAYLOAD"));
                    return;
                }
                ArenaPlayer leader = parseArenaPlayer(element);
                if (leader.rank < 1 || leader.rank > 3 || leader.name.empty() || !ranks.insert(leader.rank).second) {
                    callback(false, ArenaState(), ApiError::withCode("INVALID_PAYLOAD"));
                    return;
                }
                state.leaders.push_back(std::move(leader));
            }
            // Only the leaders are filled in; the other fields of the state keep their defaults
            // and must not be read as the player's arena state.
            callback(true, state, ApiError());
        });
}

// Serves both looking at the chests and claiming one. Only a claim can change the character, so
// only a claim is deferred, reconciled or committed; a look ends with the parsed chests or an
// error. The rank is sent for a claim alone and ignored otherwise.
void GameApiClient::arenaMonumentChests(int64_t accountId, int32_t rank, int64_t expectedRevision, bool claim,
                                        ArenaChestsCallback callback)
{
    // The deferral expects a profile callback, so a small adapter drops the profile and passes on
    // the error. It captures a copy of the callback, because the original is still moved into the
    // request below when nothing was deferred. If it is ever run, it reports failure whatever flag
    // it is given.
    if (claim && deferMutationForProfileSync(accountId, [callback](bool, const CharacterProfile&, const ApiError& e) {
            if (callback)
                callback(false, ArenaMonumentChests(), e);
        }))
        return;
    callArena(
        claim ? "arena.monument.claim" : "arena.monument.chests", accountId, 0, std::string(), std::string(),
        expectedRevision,
        [this, accountId, claim, callback = std::move(callback)](bool ok, const std::string& body,
                                                                 const ApiError& error) {
            // Captures its own copy of the callback, not a reference, since the reconciliation can
            // keep it after this reply handler has returned.
            auto answer = [callback](bool success, const ArenaMonumentChests& chests, const ApiError& e) {
                if (callback)
                    callback(success, chests, e);
            };
            // The reconciliation finds out what the server did; its answer goes on with `chests`.
            auto reconcile = [this, accountId, answer](const std::string& replyBody, const ArenaMonumentChests& chests,
                                                       bool forceFailure) {
                reconcileCommittedProfile(
                    accountId, replyBody,
                    [answer, chests, forceFailure](bool reconciled, const CharacterProfile&, const ApiError& e) {
                        // With forceFailure set, the caller hears failure even when the
                        // reconciliation worked: the character may be up to date again, but no
                        // chest reply exists to show.
                        answer(reconciled && !forceFailure, chests, e);
                    });
            };
            if (!ok) {
                // An uncertain claim is reconciled instead of reported at once. After a time-out
                // the reward may already be in the character, and a bare error would leave the
                // client on the old one. A refusal such as 409 goes straight to the caller.
                if (claim && uncertainClaimFailure(error))
                    reconcile(std::string(), ArenaMonumentChests(), true);
                else
                    answer(false, ArenaMonumentChests(), error);
                return;
            }
            ArenaMonumentChests chests;
            const bool usable = readChests(body, &chests);
            if (!claim) {
                if (usable)
                    answer(true, chests, ApiError());
                else
                    answer(false, ArenaMonumentChests(), ApiError::withCode("INVALID_PAYLOAD"));
                return;
            }
            // The claim itself succeeded, so an unreadable chest part is no reason to report
            // failure. If the reconciliation succeeds, the caller gets success with empty chests
            // and must cope with a list without ranks.
            if (!usable) {
                reconcile(body, ArenaMonumentChests(), false);
                return;
            }
            CharacterProfile profile;
            // A profile for another account is treated like an unreadable one and must not be
            // committed.
            if (parseMutationProfile(body, &profile, nullptr) && profile.accountId == accountId) {
                commitCharacterProfile(profile);
                answer(true, chests, ApiError());
                return;
            }
            // The chests were readable but the character was not, so the parsed chests travel
            // through the reconciliation and reach the caller with its result.
            reconcile(body, chests, false);
        },
        claim ? rank : -1);
}

void GameApiClient::claimArenaHonor(int64_t accountId, int64_t expectedRevision, ProfileCallback callback)
{
    callArena(
        "arena.honor.claim", accountId, 0, std::string(), std::string(), expectedRevision,
        [this, accountId, callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
            if (!ok) {
                if (callback)
                    callback(false, CharacterProfile(), error);
                return;
            }
            // The whole reply is the character, not a "character" member of it.
            rapidjson::Document document;
            CharacterProfile profile;
            std::string readerText;
            // The body is parsed here because parseMutationProfile, used for the chest claim, does
            // not fit this reply shape. The document must outlive the read, as the reader works
            // from it.
            const bool read = json::parseText(body, &document) &&
                parseCharacterProfile(document, body, &profile, &readerText, false, false);
            // The account is compared before the commit, so a character of another account never
            // replaces the current one.
            if (!read || profile.accountId != accountId) {
                if (callback)
                    callback(false, profile, ApiError::withCode("INVALID_PAYLOAD"));
                return;
            }
            commitCharacterProfile(profile);
            if (callback)
                callback(true, profile, ApiError());
        });
}

void GameApiClient::getArenaReports(int64_t accountId, ArenaReportsCallback callback)
{
    callArena("arena.reports", accountId, 0, std::string(), std::string(), 0,
              [callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
                  if (!callback)
                      return;
                  std::vector<ArenaReport> reports;
                  if (!ok) {
                      callback(false, reports, error);
                      return;
                  }
                  rapidjson::Document document;
                  // The reply is a bare array, not an object with a list inside. The limit looks
                  // at the raw size, before non-object elements are skipped, so 31 elements fail
                  // even if one of them is null.
                  if (!json::parseText(body, &document) || !document.IsArray() || document.Size() > kMaxReports) {
                      callback(false, reports, ApiError::withCode("INVALID_PAYLOAD"));
                      return;
                  }
                  for (const auto& element : document.GetArray()) {
                      if (element.IsObject())
                          reports.push_back(parseArenaReport(element));
                  }
                  callback(true, reports, ApiError());
              });
}

// Rebuilds a battle for playback by wrapping it in a room object and passing that to
// parseBattleRoom, so a replay is read by a room reader and needs none of its own here.
void GameApiClient::getArenaReplay(int64_t accountId, const std::string& battleId, ArenaReplayCallback callback)
{
    callArena("arena.replay", accountId, 0, std::string(), battleId, 0,
              [callback = std::move(callback)](bool ok, const std::string& body, const ApiError& error) {
                  if (!callback)
                      return;
                  if (!ok) {
                      callback(false, ArenaReplay(), error);
                      return;
                  }
                  rapidjson::Document document;
                  const bool parsed = json::parseText(body, &document);
                  const JsonValue* report = parsed ? findObject(document, "report") : nullptr;
                  const JsonValue* battle = parsed ? findObject(document, "battle") : nullptr;
                  if (report == nullptr || battle == nullptr) {
                      callback(false, ArenaReplay(), ApiError::withCode("INVALID_PAYLOAD"));
                      return;
                  }
                  ArenaReplay replay;
                  replay.report = parseArenaReport(*report);
                  // A finished battle read as a completed room named after its report.
                  rapidjson::Document room;
                  room.SetObject();
                  auto& allocator = room.GetAllocator();
                  // The id is copied with its length into the room's allocator, so the JSON value
                  // does not depend on the report's string.
                  room.AddMember("roomId",
                                 JsonValue(replay.report.battleId.data(),
                                           static_cast<rapidjson::SizeType>(replay.report.battleId.size()), allocator),
                                 allocator);
                  room.AddMember("status", "completed", allocator);
                  // A deep copy: RapidJSON values belong to their document's allocator, and the
                  // battle is reachable only through a const pointer into the reply, so it can't
                  // be moved across.
                  room.AddMember("battle", JsonValue(*battle, allocator), allocator);
                  if (!parseBattleRoom(room, &replay.room)) {
                      callback(false, replay, ApiError::withCode("INVALID_PAYLOAD"));
                      return;
                  }
                  // A replay never offers the special-skill minigame.
                  replay.room.battle.acceptsSpecialInput = false;
                  callback(true, replay, ApiError());
              });
}

} // namespace qarn::network
