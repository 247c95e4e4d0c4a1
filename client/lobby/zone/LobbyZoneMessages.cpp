/*
 * Applies incoming zone messages to the remote players and the host, and reports the own walk
 * back. handle parses one JSON frame and branches on its type; players already built are changed
 * in place, while others wait in a queue. A zone join resets the player list and forces a movement
 * report, and sendMovement otherwise limits reports by change and by the time that advance
 * accumulates.
 */
#include "lobby/zone/LobbyZoneMessages.h"

#include <algorithm>
#include <cmath>

#include <rapidjson/document.h>

#include "assets/JsonMembers.h"
#include "assets/JsonText.h"
#include "lobby/zone/RemotePlayers.h"
#include "lobby/zone/ZoneReaders.h"

namespace qarn::lobby::zone {

LobbyZoneMessages::LobbyZoneMessages(LobbyZoneHost& host, RemotePlayers& players, MovementSender send)
    : _host(host)
    , _players(players)
    , _send(std::move(send))
{
}

// Negative frame time counts as zero, so the send interval never runs backwards.
void LobbyZoneMessages::advance(float dt) { _sinceSent += std::max(0.0f, dt); }

void LobbyZoneMessages::handle(const std::string& frameText)
{
    rapidjson::Document root;
    // A frame that does not parse or is not an object is dropped without any effect.
    if (!json::parseText(frameText, &root) || !root.IsObject())
        return;
    const std::string type = realtimeString(root, "type");
    const int64_t own = _host.ownAccountId();

    // A player object: the own account only restores the own position (when asked), never more.
    auto apply = [&](const rapidjson::Value& object, bool update, bool restore) {
        const ZonePlayer player = readZonePlayer(object);
        if (player.accountId == own) {
            if (restore)
                _host.restoreOwnPosition(player.position);
            return;
        }
        if (update)
            _players.upsert(player);
        else
            _players.queue(player);
    };

    if (type == "worldAnnouncement") {
        _host.enqueueWorldAnnouncement(realtimeString(root, "text"), realtimeString(root, "playerName"));
    } else if (type == "chatRejected") {
        // Without a chat dialog there is nowhere to show the rejection, so it is dropped.
        if (_host.hasChatDialog())
            _host.showChatRejected(realtimeString(root, "code"),
                                   wrapToInt32(realtimeInt64(root, "retryAfterSeconds", 0)),
                                   wrapToInt32(realtimeInt64(root, "violationCount", 0)));
    } else if (type == "chatMessage") {
        _host.chatHistoryChanged();
    } else if (type == "playerLeft") {
        _players.remove(realtimeInt64(root, "accountId", 0));
    } else if (type == "zoneJoined") {
        _zoneId = wrapToInt32(realtimeInt64(root, "zoneId", 0));
        // Players of the former zone go before the new list is read; afterwards they would take
        // the new ones with them.
        _players.clear();
        if (const auto* list = json::findArray(root, "players")) {
            // The stored position is taken only on the first join, and only if the player has not
            // steered yet. Later joins must not pull the character back.
            const bool restore = !_joinedOnce && !_host.ownWalk().steeredByPlayer;
            for (const auto& element : list->GetArray())
                apply(element, false, restore);
        }
        _joinedOnce = true;
        // Forced, so the new zone learns the position even if it has not changed. It runs after
        // the list, so a restored position can already be included.
        sendMovement(true);
    } else if (type == "playersMoved") {
        const auto* list = json::findArray(root, "players");
        if (!list)
            return;
        for (const auto& element : list->GetArray()) {
            const int64_t accountId = realtimeInt64(element, "accountId", 0);
            if (accountId == own)
                continue;
            // A built figure gets a new target to move towards, while a waiting one simply has its
            // stored position replaced. Missing position or direction keeps the current value, but
            // a missing moving flag means standing. An account in neither place is ignored.
            if (RemotePlayer* p = _players.built(accountId)) {
                p->targetPosition = std::clamp(realtimeFloat(element, "position", p->targetPosition), 0.0f, 1.0f);
                p->sinceUpdate = 0;
                p->direction = facingFrom(wrapToInt32(realtimeInt64(element, "direction", p->direction)));
                p->moving = realtimeBool(element, "moving", false);
            } else if (PendingRemotePlayer* q = _players.waiting(accountId)) {
                q->position = std::clamp(realtimeFloat(element, "position", q->position), 0.0f, 1.0f);
                q->direction = facingFrom(wrapToInt32(realtimeInt64(element, "direction", q->direction)));
                q->moving = realtimeBool(element, "moving", false);
            }
        }
    } else if (type == "playerJoined" || type == "playerUpdated") {
        const auto* player = json::findObject(root, "player");
        if (!player)
            return;
        if (type == "playerJoined") {
            apply(*player, false, false);
            return;
        }
        const int64_t accountId = realtimeInt64(*player, "accountId", 0);
        if (accountId == own)
            return;
        // An update for a player not built yet goes to the queue instead of building the figure at
        // once.
        apply(*player, _players.built(accountId) != nullptr, false);
    }
}

void LobbyZoneMessages::sendMovement(bool force)
{
    if (_zoneId <= 0)
        return;
    const LobbyZoneHost::OwnWalk walk = _host.ownWalk();
    // Compares with the last values sent, not with the last frame, so steps smaller than the
    // epsilon add up until they count as a change.
    const bool changed = std::fabs(walk.position - _lastPosition) > kMovementEpsilon || walk.moving != _lastMoving ||
        walk.direction != _lastDirection;
    // A change held back by the interval is not lost: the last sent values stay as they are, so a
    // later call still sees the difference.
    if (!force && (!changed || _sinceSent < kMovementInterval))
        return;
    _sinceSent = 0;
    _lastPosition = walk.position;
    _lastMoving = walk.moving;
    _lastDirection = walk.direction;
    if (_send)
        _send(walk.position, walk.direction, walk.moving);
}

} // namespace qarn::lobby::zone
