// The frames the link carries: the dispatcher of received frames and the zone operations.
#include "network/realtime/GameRealtimeService.h"

#include "localization/LocalizedText.h"
#include "network/realtime/RealtimeFrames.h"

#include <utility>

namespace qarn::network {

// Runs in the task queued by onMessage(). Frames about the link, friends, arena or maintenance end
// here; accepted chat messages and zone frames leave the switch and reach the zone listener as
// their original text.
void GameRealtimeService::handleMessageOnMainThread(const std::string& text)
{
    realtime::IncomingFrame frame;
    if (!realtime::readIncomingFrame(text, &frame))
        return;
    switch (frame.kind) {
    case realtime::FrameKind::Authenticated: {
        bool rejoin = false;
        RealtimeSocket* socket = nullptr;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (!_active)
                return;
            _authenticated = true;
            _reconnectAttempts = 0;
            // From now on a loss shows the overlay and starts the timeout.
            _linkEstablished = true;
            _disconnectedSince = 0.0;
            // Also covers the first join: a joinZone() made before authentication only stored its
            // request, and its frame goes out here.
            rejoin = _zoneRequested && socketOpenLocked();
            socket = _socket;
        }
        hideReconnectOverlay();
        // The zone is rejoined after every reconnection without the lobby's help.
        if (rejoin)
            sendOn(socket, realtime::typeFrame("joinZone"));
        return;
    }
    case realtime::FrameKind::Pong:
    case realtime::FrameKind::SessionEnded: return;
    case realtime::FrameKind::SessionKicked: handleSessionKicked(frame.code); return;
    case realtime::FrameKind::FriendsChanged: {
        // An empty notice only skips the toast; the event is dispatched in either case.
        const std::string notice = _env.session->friendNotice(frame.code, frame.actorName);
        if (!notice.empty())
            _env.presenter->showToast(notice);
        _env.presenter->dispatchCustomEvent("friends-changed");
        return;
    }
    case realtime::FrameKind::ArenaChanged:
        _env.session->refreshCharacterProfile(_env.session->session().accountId);
        _env.presenter->dispatchCustomEvent("arena-changed");
        return;
    case realtime::FrameKind::MaintenanceNotice: handleMaintenance(false, frame.seconds, frame.message); return;
    case realtime::FrameKind::MaintenanceCanceled: handleMaintenance(true, 0, {}); return;
    case realtime::FrameKind::ChatMessage:
        // A chat message that the history refuses is not shown to the listener either.
        if (!_env.session->appendChatMessage(text))
            return;
        break;
    case realtime::FrameKind::Zone: break;
    }
    ZoneListener listener;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // A copy, so that leaveZone() or stopSession() called from inside the listener can clear
        // _zoneListener without destroying the function being run.
        listener = _zoneListener;
    }
    // Called outside the lock: the lobby may move, chat or leave from inside.
    if (listener)
        listener(text);
}

// The earlier notice is removed in both cases, so a cancellation needs nothing more and a new
// announcement replaces the old one.
void GameRealtimeService::handleMaintenance(bool canceled, int32_t seconds, const std::string& message)
{
    _env.presenter->removeMaintenanceNotice();
    if (canceled)
        return;
    _env.presenter->showMaintenanceNotice(seconds < 0 ? 0 : seconds, message);
}

// Title and message are chosen separately: "SERVER_FULL" alone gets the notice title, while the
// message comes from the code's own text, or from the session-replaced text when the code has
// none.
void GameRealtimeService::handleSessionKicked(const std::string& code)
{
    stopSession();
    _env.session->clearSession();
    const char* title = code == "SERVER_FULL" ? localization::localVi[localization::vi::kNoticeTitle]
                                              : localization::localVi[localization::vi::kLoginFailedTitle];
    const char* known = localization::errorTextForCode(code);
    const char* message = known != nullptr ? known : localization::localVi[localization::vi::kSessionReplacedMessage];
    _env.presenter->openLoginScene(title, message);
}

// Call it after startSession(), which forgets earlier requests when it restarts the link. Listener
// and request are stored even while offline, and the "authenticated" handler sends the frame
// later. A second call replaces the listener.
void GameRealtimeService::joinZone(ZoneListener listener)
{
    RealtimeSocket* socket = nullptr;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _zoneListener = std::move(listener);
        _zoneRequested = true;
        if (!_active || !_authenticated || !socketOpenLocked())
            return;
        socket = _socket;
    }
    sendOn(socket, realtime::typeFrame("joinZone"));
}

// The request is cleared before the link is tested, so leaving while offline also prevents the
// rejoin after the next authentication.
void GameRealtimeService::leaveZone()
{
    RealtimeSocket* socket = nullptr;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _zoneRequested = false;
        _zoneListener = nullptr;
        if (!_authenticated || !socketOpenLocked())
            return;
        socket = _socket;
    }
    sendOn(socket, realtime::typeFrame("leaveZone"));
}

void GameRealtimeService::sendMovement(float position, int direction, bool moving)
{
    RealtimeSocket* socket = nullptr;
    uint64_t sequence = 0;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // _active and _suspended need no test here: stopping or suspending clears _authenticated.
        if (!_authenticated || !_zoneRequested || !socketOpenLocked())
            return;
        // Raised only for moves that pass the test, so dropped ones leave no gap. The first move
        // of a session is 1, and the count goes on across reconnections.
        sequence = ++_moveSequence;
        socket = _socket;
    }
    sendOn(socket, realtime::moveFrame(position, direction, moving, sequence));
}

// True means handed to the socket. Nothing is added to the chat history here; that happens when a
// "chatMessage" frame is received.
bool GameRealtimeService::sendChatMessage(const std::string& text)
{
    if (text.empty())
        return false;
    RealtimeSocket* socket = nullptr;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_active || _suspended || !_authenticated || !_zoneRequested || !socketOpenLocked())
            return false;
        socket = _socket;
    }
    sendOn(socket, realtime::chatFrame(text));
    return true;
}

} // namespace qarn::network
