/*
 * Relays JSON frames between the players of one zone, keeping a Link for each open peer. onOpen
 * enters a peer, authenticate opens the other frame types to it, and between joinZone and
 * leaveZone it takes part in the relays. One mutex guards the links, the shutdown flag and the
 * chat times: the public methods take it, while the private helpers that touch this state expect
 * it to be held and must not lock it again. Positions and chat warnings go to the store, so they
 * carry over from one link to the next.
 */
#include "RealtimeHub.h"

#include "AccountStore.h"
#include "GameData.h"
#include "JsonUtil.h"
#include "game/ServerClock.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace qarn::server {
namespace {

// The type goes in unescaped, so it must be plain text; the callers pass literals.
std::string typeOnly(const char* type) { return std::string("{\"type\":\"") + type + "\"}"; }

std::string chatRejected(const std::string& code, int64_t retryAfterSeconds = 0, int64_t violationCount = 0)
{
    rapidjson::Document out;
    out.SetObject();
    auto& a = out.GetAllocator();
    out.AddMember("type", "chatRejected", a);
    out.AddMember("code", rapidjson::Value(code.c_str(), a), a);
    out.AddMember("retryAfterSeconds", retryAfterSeconds, a);
    out.AddMember("violationCount", violationCount, a);
    return json::write(out);
}

// Rounds up, so a wait that still runs is never reported as 0: 1 ms left gives (1 + 999) / 1000 =
// 1, and 1001 ms gives 2.
int64_t secondsLeft(int64_t nowMs, int64_t endMs) { return (endMs - nowMs + 999) / 1000; }

// Bytes from 0x80 up belong to multi-byte UTF-8 characters and count as part of a word. The
// parameter is unsigned because std::isalnum is undefined for negative values other than EOF.
bool isWordByte(unsigned char c) { return std::isalnum(c) || c >= 0x80; }

// Whether a listed word stands in the line as a word of its own (ASCII letters folded).
bool containsProfanity(const std::string& text, const std::vector<std::string>& words)
{
    // Only a copy of the line is folded; the listed words are compared as they are and have to be
    // lower case.
    std::string folded = text;
    for (char& c : folded)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const std::string& word : words) {
        // A hit inside a longer word does not end the search. With "bad" in "badge bad", the hit
        // at 0 fails on the "g" after it; the search goes on from 1 and finds 6, where the space
        // before and the end of the line make it count.
        for (size_t at = folded.find(word); at != std::string::npos; at = folded.find(word, at + 1)) {
            const size_t end = at + word.size();
            const bool startsWord = at == 0 || !isWordByte(static_cast<unsigned char>(folded[at - 1]));
            const bool endsWord = end == folded.size() || !isWordByte(static_cast<unsigned char>(folded[end]));
            if (startsWord && endsWord)
                return true;
        }
    }
    return false;
}

} // namespace

// The store, rules, clock and faults are borrowed and must outlive the hub; the pointers may be
// null.
RealtimeHub::RealtimeHub(AccountStore& store, const gamedata::ChatRules* chat, const ServerClock* clock,
                         FaultMap<GatewayFault>* faults)
    : _store(store)
    , _chat(chat)
    , _clock(clock)
    , _faults(faults)
{
}

// The checks run in order: mute, send interval, fault, words. Only the last adds a violation, so
// lines sent during a mute or too early do not bring a mute closer. With warningsBeforeMute at 3,
// violations 1 to 3 draw a warning and the fourth starts the mute.
std::string RealtimeHub::moderateChat(int64_t accountId, const std::string& text)
{
    if (!_chat || !_clock)
        return {};
    const int64_t now = _clock->nowMs();
    AccountStore::ChatModeration state = _store.chatModeration(accountId);
    if (state.mutedUntilMs > now)
        return chatRejected("CHAT_MUTED", secondsLeft(now, state.mutedUntilMs));
    // A running mute has returned above, so a non-zero time here is one that has run out.
    if (state.mutedUntilMs != 0) {
        // A mute served wipes the warnings that led to it.
        state = {};
        _store.saveChatModeration(accountId, state);
    }
    // Kept by account, so reconnecting does not shorten the wait. With an interval of 3 s and a
    // last line at 10000, a line at 11500 is refused with 2 seconds left, and one at 13000 passes.
    auto last = _lastChatMs.find(accountId);
    const int64_t intervalMs = int64_t(_chat->sendIntervalSeconds) * 1000;
    if (last != _lastChatMs.end() && now < last->second + intervalMs)
        return chatRejected("CHAT_COOLDOWN", secondsLeft(now, last->second + intervalMs));
    if (_faults) {
        if (auto fault = _faults->take(kChatFaultKey))
            return chatRejected(fault->code.empty() ? "CHAT_MODERATION_UNAVAILABLE" : fault->code);
    }
    if (containsProfanity(text, _chat->profanity)) {
        ++state.violations;
        // Both branches save the count, or warnings would not add up from one line to the next.
        if (state.violations > _chat->warningsBeforeMute) {
            state.mutedUntilMs = now + int64_t(_chat->muteSeconds) * 1000;
            _store.saveChatModeration(accountId, state);
            return chatRejected("CHAT_MUTED", _chat->muteSeconds, state.violations);
        }
        _store.saveChatModeration(accountId, state);
        return chatRejected("CHAT_PROFANITY_WARNING", 0, state.violations);
    }
    // Only accepted lines get here, so a refused one does not start a new wait.
    _lastChatMs[accountId] = now;
    return {};
}

// The hub holds peers weakly, so a frame for a peer already destroyed is silently dropped.
void RealtimeHub::send(const Link& link, std::string frame)
{
    if (auto peer = link.peer.lock())
        peer->sendText(std::move(frame));
}

// A peer that opens after shutdown gets no link, so onMessage ignores its frames.
void RealtimeHub::onOpen(const std::shared_ptr<RealtimePeer>& peer)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (_shutdown)
        return;
    Link fresh;
    fresh.peer = peer;
    _links[peer.get()] = fresh;
}

// Unlike onClose, this neither saves the position nor announces playerLeft, but it still wakes
// waiters.
void RealtimeHub::detach(RealtimePeer* peer)
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _links.erase(peer);
    }
    _linkClosed.notify_all();
}

// Frames go only to peers found in _links, so clearing it silences the hub, and the flag keeps
// onOpen from filling it again.
void RealtimeHub::shutdown()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _shutdown = true;
        _links.clear();
    }
    _linkClosed.notify_all();
}

void RealtimeHub::onClose(RealtimePeer* peer)
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        auto it = _links.find(peer);
        if (it == _links.end())
            return;
        // leaveZone reads the account and position from the link, so it has to run before the
        // erase.
        if (it->second.inZone)
            leaveZone(peer, it->second);
        _links.erase(it);
    }
    _linkClosed.notify_all();
}

// Parsing needs no shared state and is done before the lock. The lock is then held to the end,
// which keeps the reference to the link valid.
void RealtimeHub::onMessage(RealtimePeer* peer, const std::string& text)
{
    rapidjson::Document frame;
    if (!json::parse(text, frame) || !frame.IsObject())
        return;
    const std::string type = json::getString(frame, "type").value_or("");
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _links.find(peer);
    if (it == _links.end())
        return;
    Link& link = it->second;

    if (type == "authenticate") {
        authenticate(peer, link, json::getInt64(frame, "accountId").value_or(0),
                     json::getString(frame, "accessToken").value_or(""));
        return;
    }
    if (type == "ping") {
        send(link, typeOnly("pong"));
        return;
    }
    if (!link.authenticated)
        return; // nothing else is accepted before authentication
    if (type == "joinZone") {
        joinZone(peer, link);
    } else if (type == "leaveZone") {
        if (link.inZone)
            leaveZone(peer, link);
    } else if (type == "clientExit") {
        if (link.inZone)
            leaveZone(peer, link);
        if (auto p = link.peer.lock())
            p->close();
    } else if (type == "move") {
        if (!link.inZone)
            return;
        const auto now = std::chrono::steady_clock::now();
        // A missing direction keeps the current one; otherwise only the sign counts, and 0 becomes
        // 1. A missing moving is taken as a stop.
        const int direction = json::getInt64(frame, "direction").value_or(link.direction) < 0 ? -1 : 1;
        const bool moving = json::getBool(frame, "moving").value_or(false);
        // Position updates faster than the client's own pace are dropped; a stop or a turn never
        // is, or the others would see the player walk on.
        const bool sameState = direction == link.direction && moving == link.moving;
        // A zero lastMove marks a link that has not moved yet, whose first frame passes. During a
        // walk, a repeat 60 ms after the last accepted frame is dropped, while a turn after the
        // same 60 ms goes out.
        if (sameState && link.lastMove.time_since_epoch().count() != 0 && now - link.lastMove < kMinMoveInterval)
            return;
        link.lastMove = now;
        double position = link.position;
        // A missing or non-finite position keeps the last one; 1.7 is clamped to 1.0.
        auto p = frame.FindMember("position");
        if (p != frame.MemberEnd() && p->value.IsNumber() && std::isfinite(p->value.GetDouble()))
            position = std::clamp(p->value.GetDouble(), 0.0, 1.0);
        link.position = position;
        link.direction = direction;
        link.moving = moving;
        // Where a walk ends is kept for the character's next link (leaving the zone keeps it too).
        if (!moving)
            _store.saveZonePosition(link.accountId, link.position);
        auto s = frame.FindMember("sequence");
        if (s != frame.MemberEnd() && s->value.IsUint64())
            link.sequence = s->value.GetUint64();
        rapidjson::Document out;
        out.SetObject();
        auto& a = out.GetAllocator();
        out.AddMember("type", "playersMoved", a);
        rapidjson::Value players(rapidjson::kArrayType);
        rapidjson::Value entry(rapidjson::kObjectType);
        entry.AddMember("accountId", link.accountId, a);
        entry.AddMember("position", link.position, a);
        entry.AddMember("direction", link.direction, a);
        entry.AddMember("moving", link.moving, a);
        players.PushBack(entry, a);
        out.AddMember("players", players, a);
        broadcast(json::write(out), peer);
    } else if (type == "chat") {
        if (!link.inZone) {
            send(link, chatRejected("CHAT_INVALID"));
            return;
        }
        const std::string text = AccountStore::trim(json::getString(frame, "text").value_or(""));
        if (text.empty() || text.size() > kMaxChatBytes) {
            send(link, chatRejected("CHAT_INVALID"));
            return;
        }
        // An accepted line already counts towards the send interval here, so this must run once
        // per line and after the checks that can still refuse it.
        if (std::string refused = moderateChat(link.accountId, text); !refused.empty()) {
            send(link, std::move(refused));
            return;
        }
        rapidjson::Document character;
        json::parse(_store.characterJson(link.accountId).value_or("{}"), character);
        const std::string sender =
            json::getString(character, "name").value_or(_store.displayName(link.accountId).value_or(""));
        rapidjson::Document out;
        out.SetObject();
        auto& a = out.GetAllocator();
        out.AddMember("type", "chatMessage", a);
        out.AddMember("characterId", json::getInt64(character, "id").value_or(0), a);
        out.AddMember("sender", rapidjson::Value(sender.c_str(), a), a);
        out.AddMember("text", rapidjson::Value(text.c_str(), a), a);
        out.AddMember("playerName", rapidjson::Value(sender.c_str(), a), a);
        out.AddMember("level", json::getInt64(character, "level").value_or(1), a);
        out.AddMember("system", false, a);
        // The sender gets its own line back: the chat history marks it as its own.
        broadcast(json::write(out), nullptr);
    }
}

// An absent accountId arrives as 0 and is refused. On success, this link may still be in the zone
// under another account, and another link may hold this account; both cases are settled before the
// new state is set.
void RealtimeHub::authenticate(RealtimePeer* peer, Link& link, int64_t accountId, const std::string& token)
{
    const auto owner = _store.accountForToken(token);
    if (accountId <= 0 || !owner || *owner != accountId) {
        send(link, "{\"type\":\"sessionKicked\",\"code\":\"INVALID_SESSION\"}");
        if (auto p = link.peer.lock())
            p->close();
        return;
    }
    // Has to come before link.accountId changes, since the position is saved and playerLeft sent
    // under the old account.
    if (link.inZone && link.accountId != accountId)
        leaveZone(peer, link);
    // One link per account: an older link of the same account is replaced.
    for (auto& [other, state] : _links) {
        // The older entry stays in _links until its own onClose. Leaving the zone now saves its
        // position for the new link's joinZone and keeps onClose from announcing the departure
        // twice. With authenticated cleared, its later frames are ignored, apart from ping and a
        // new authenticate.
        if (other != peer && state.authenticated && state.accountId == accountId) {
            if (state.inZone)
                leaveZone(other, state);
            state.authenticated = false;
            send(state, "{\"type\":\"sessionKicked\",\"code\":\"SESSION_REPLACED\"}");
            if (auto p = state.peer.lock())
                p->close();
        }
    }
    link.accountId = accountId;
    link.authenticated = true;
    send(link, typeOnly("authenticated"));
}

// Joins the link's live state with the stored character. When there is no character, "{}" keeps
// the document an object, so lookups find nothing and the defaults apply.
std::string RealtimeHub::playerJson(const Link& link) const
{
    rapidjson::Document character;
    json::parse(_store.characterJson(link.accountId).value_or("{}"), character);
    rapidjson::Document out;
    out.SetObject();
    auto& a = out.GetAllocator();
    out.AddMember("accountId", link.accountId, a);
    out.AddMember("position", link.position, a);
    const std::string name =
        json::getString(character, "name").value_or(_store.displayName(link.accountId).value_or(""));
    out.AddMember("name", rapidjson::Value(name.c_str(), a), a);
    // Strings are copied through the allocator, because the temporaries they come from are gone
    // before the document is written.
    out.AddMember("armatureName", rapidjson::Value(json::getString(character, "armatureName").value_or("").c_str(), a),
                  a);
    out.AddMember("armatureAssetUrl",
                  rapidjson::Value(json::getString(character, "armatureAssetUrl").value_or("").c_str(), a), a);
    // The titles are copied deeply, as they belong to the character document's allocator. The
    // member is an array even without titles.
    if (character.HasMember("selectedTitles") && character["selectedTitles"].IsArray())
        out.AddMember("selectedTitles", rapidjson::Value(character["selectedTitles"], a), a);
    else
        out.AddMember("selectedTitles", rapidjson::Value(rapidjson::kArrayType), a);
    out.AddMember("armatureAnimationSpeed", 1.25, a);
    out.AddMember("direction", link.direction, a);
    out.AddMember("moving", link.moving, a);
    // The follower: the first pet of the battle formation, as the profile describes it.
    const rapidjson::Value* formation = nullptr;
    // formation points into character, which must stay alive and unchanged while it is used. If a
    // step of the path is missing it stays null, and the result has no pet member.
    if (auto active = character.FindMember("activePetId"); active != character.MemberEnd() && active->value.IsObject())
        if (auto battle = active->value.FindMember("DanhSachPetBattle");
            battle != active->value.MemberEnd() && battle->value.IsArray() && !battle->value.Empty())
            formation = &battle->value[0];
    auto pets = character.FindMember("pets");
    if (formation && formation->IsInt64() && pets != character.MemberEnd() && pets->value.IsArray()) {
        for (const auto& pet : pets->value.GetArray()) {
            if (!pet.IsObject() || json::getInt64(pet, "id").value_or(0) != formation->GetInt64())
                continue;
            const auto info = pet.FindMember("info");
            const bool hasInfo = info != pet.MemberEnd() && info->value.IsObject();
            rapidjson::Value follower(rapidjson::kObjectType);
            follower.AddMember("id", formation->GetInt64(), a);
            follower.AddMember("petTemplateId", json::getInt64(pet, "petTemplateId").value_or(0), a);
            follower.AddMember("name", rapidjson::Value(json::getString(pet, "name").value_or("").c_str(), a), a);
            follower.AddMember("classId", json::getInt64(pet, "classId").value_or(0), a);
            follower.AddMember("ascensionLevel",
                               hasInfo ? json::getInt64(info->value, "ascensionLevel").value_or(0) : 0, a);
            follower.AddMember("starLevel", hasInfo ? json::getInt64(info->value, "starLevel").value_or(0) : 0, a);
            follower.AddMember("assetUrl", rapidjson::Value(json::getString(pet, "assetUrl").value_or("").c_str(), a),
                               a);
            follower.AddMember("animationSpeed", json::getDouble(pet, "armatureAnimationSpeed").value_or(1.25), a);
            out.AddMember("pet", follower, a);
            break;
        }
    }
    return json::write(out);
}

// A join while already in the zone only sends the snapshot again: the live position is kept and no
// second playerJoined goes out.
void RealtimeHub::joinZone(RealtimePeer* peer, Link& link)
{
    const bool wasIn = link.inZone;
    if (!wasIn)
        link.position = _store.zonePosition(link.accountId).value_or(link.position);
    // Set before the loop so that the snapshot includes the joining player too.
    link.inZone = true;
    std::string players = "[";
    bool first = true;
    for (const auto& [other, state] : _links) {
        if (!state.inZone)
            continue;
        if (!first)
            players += ",";
        first = false;
        players += playerJson(state);
    }
    players += "]";
    send(link, "{\"type\":\"zoneJoined\",\"zoneId\":" + std::to_string(kZoneId) + ",\"players\":" + players + "}");
    if (!wasIn)
        broadcast("{\"type\":\"playerJoined\",\"player\":" + playerJson(link) + "}", peer);
}

// Callers check inZone first. The position is saved here because a move stores it only at a stop,
// and a walk cut short would otherwise be lost.
void RealtimeHub::leaveZone(RealtimePeer* peer, Link& link)
{
    link.inZone = false;
    _store.saveZonePosition(link.accountId, link.position);
    broadcast("{\"type\":\"playerLeft\",\"accountId\":" + std::to_string(link.accountId) + "}", peer);
}

void RealtimeHub::broadcast(const std::string& frame, RealtimePeer* except)
{
    for (const auto& [other, state] : _links) {
        if (other != except && state.inZone)
            send(state, frame);
    }
}

int RealtimeHub::push(int64_t accountId, const std::string& frame)
{
    std::lock_guard<std::mutex> lock(_mutex);
    int reached = 0;
    for (const auto& [peer, state] : _links) {
        if (state.authenticated && state.accountId == accountId) {
            send(state, frame);
            ++reached;
        }
    }
    return reached;
}

int RealtimeHub::announce(const std::string& text, const std::string& playerName)
{
    rapidjson::Document out;
    out.SetObject();
    auto& a = out.GetAllocator();
    out.AddMember("type", "worldAnnouncement", a);
    // With the length given, a NUL byte inside the text does not cut it short.
    out.AddMember("text", rapidjson::Value(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), a), a);
    out.AddMember("playerName",
                  rapidjson::Value(playerName.c_str(), static_cast<rapidjson::SizeType>(playerName.size()), a), a);
    const std::string frame = json::write(out);
    std::lock_guard<std::mutex> lock(_mutex);
    int reached = 0;
    for (const auto& [peer, state] : _links) {
        if (state.inZone) {
            send(state, frame);
            ++reached;
        }
    }
    return reached;
}

int RealtimeHub::drop(int64_t accountId)
{
    std::lock_guard<std::mutex> lock(_mutex);
    int reached = 0;
    for (const auto& [peer, state] : _links) {
        // Links that have not authenticated carry account 0, so requiring a positive id keeps
        // drop(0) from cutting them all.
        if (state.accountId == accountId && accountId > 0) {
            if (auto p = state.peer.lock())
                p->drop();
            ++reached;
        }
    }
    return reached;
}

std::vector<int64_t> RealtimeHub::connectedAccounts() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<int64_t> out;
    for (const auto& [peer, state] : _links)
        if (state.authenticated)
            out.push_back(state.accountId);
    // The map is ordered by peer address, so sorting is what gives callers a predictable order.
    std::sort(out.begin(), out.end());
    return out;
}

bool RealtimeHub::waitUntilDisconnected(int64_t accountId, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(_mutex);
    // The condition is tested before the first wait, and waiting releases the mutex, so onClose,
    // detach and shutdown can remove links and wake it.
    return _linkClosed.wait_for(lock, timeout, [&] {
        return std::none_of(_links.begin(), _links.end(), [&](const auto& entry) {
            return entry.second.authenticated && entry.second.accountId == accountId;
        });
    });
}

std::vector<int64_t> RealtimeHub::zoneMembers() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<int64_t> out;
    for (const auto& [peer, state] : _links)
        if (state.inZone)
            out.push_back(state.accountId);
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace qarn::server
