#pragma once
// The lobby's zone listener: reads every zone frame the realtime link hands over (tolerantly;
// bad frames are dropped without trace), keeps the zone id, feeds the remote-player store, the
// announcements and the chat, restores the own position from the first snapshot only, and reports
// the own character's movement at most ten times a second. Game thread only.
#include <cstdint>
#include <functional>
#include <string>

namespace qarn::lobby::zone {

class RemotePlayers;

// The own character as the zone sees it, and what the zone frames reach in the lobby.
class LobbyZoneHost {
public:
    struct OwnWalk {
        float position = 0.5f; // path parameter
        bool moving = false;
        int32_t direction = 1;
        bool steeredByPlayer = false;
    };

    virtual ~LobbyZoneHost() = default;
    virtual int64_t ownAccountId() const = 0;
    virtual OwnWalk ownWalk() const = 0;
    // Puts the own character (and its pet) at t without walking, the camera following at once.
    virtual void restoreOwnPosition(float t) = 0;
    virtual void enqueueWorldAnnouncement(const std::string& text, const std::string& playerName) = 0;
    virtual bool hasChatDialog() const = 0;
    virtual void showChatRejected(const std::string& code, int32_t retryAfterSeconds, int32_t violationCount) = 0;
    // A chat line reached the history: the hidden chat dialog is made when missing and re-reads it.
    virtual void chatHistoryChanged() = 0;
};

class LobbyZoneMessages {
public:
    using MovementSender = std::function<void(float position, int direction, bool moving)>;
    static constexpr float kMovementInterval = 0.1f;
    static constexpr float kMovementEpsilon = 0.0005f;

    LobbyZoneMessages(LobbyZoneHost& host, RemotePlayers& players, MovementSender send);

    void handle(const std::string& frameText);
    void sendMovement(bool force);
    // The frame's time (never negative) towards the next report.
    void advance(float dt);
    // Leaving the zone: no reports until the next snapshot brings a zone id.
    void leftZone() { _zoneId = 0; }

    int32_t zoneId() const { return _zoneId; }
    bool joinedOnce() const { return _joinedOnce; }

private:
    LobbyZoneHost& _host;
    RemotePlayers& _players;
    MovementSender _send;
    int32_t _zoneId = 0;
    bool _joinedOnce = false;
    float _sinceSent = 0.0f;
    float _lastPosition = -1.0f;
    bool _lastMoving = false;
    int32_t _lastDirection = 1;
};

} // namespace qarn::lobby::zone
