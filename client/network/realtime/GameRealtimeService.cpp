/*
 * Keeps one WebSocket link alive for the gateway session: startSession() opens it, a repeating
 * tick pings and reconnects, and a link that stays lost too long ends in the login scene. Socket
 * callbacks, the tick and the session calls share their state under _mutex. They decide under the
 * lock and call close() or send() after releasing it, because close() may run onClose() at once
 * and that takes the same lock. _generation rises with each session or connection change, so a
 * received message still queued from before is dropped.
 */
#include "network/realtime/GameRealtimeService.h"

#include "base/CCConsole.h"
#include "localization/LocalizedText.h"
#include "network/realtime/RealtimeFrames.h"

#include <algorithm>
#include <utility>

namespace qarn::network {

GameRealtimeService::GameRealtimeService(Environment environment)
    : _env(std::move(environment))
{
    // Without a source computeBackoffDelay() would draw 0 each time, and clients dropped together
    // would retry together.
    if (!_env.random)
        _env.random = seededRandomSource();
}

GameRealtimeService::~GameRealtimeService()
{
    // The tick captures a raw `this`, so it must be gone before the object is. An inactive service
    // has no tick: stopSession() has removed it.
    if (_env.scheduler && _active)
        _env.scheduler->unschedule(kTickKey);
    // Deleting a socket drops its undelivered events: no callback reaches this object again.
    delete _socket;
    _socket = nullptr;
}

// The caller holds _mutex. A stored socket may still be connecting or already closing, so a
// non-null pointer is not enough for sending.
bool GameRealtimeService::socketOpenLocked() const
{
    return _socket != nullptr && _socket->readyState() == RealtimeSocket::State::Open;
}

// The caller holds _mutex and raises _reconnectAttempts afterwards, so the first retry uses
// exponent 0: 1.1 to 2.499 seconds.
double GameRealtimeService::backoffLocked() { return computeBackoffDelay(_reconnectAttempts, _env.random); }

void GameRealtimeService::sendOn(RealtimeSocket* socket, const std::string& frame)
{
    if (socket != nullptr)
        socket->send(frame);
}

// One lock covers all the copies, so the fields agree with each other. The socket is reported only
// as present or absent and its pointer stays inside.
GameRealtimeService::Snapshot GameRealtimeService::snapshot() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    Snapshot s;
    s.hasSocket = _socket != nullptr;
    s.accountId = _accountId;
    s.moveSequence = _moveSequence;
    s.generation = _generation;
    s.nextReconnectAt = _nextReconnectAt;
    s.disconnectedSince = _disconnectedSince;
    s.pingElapsed = _pingElapsed;
    s.reconnectAttempts = _reconnectAttempts;
    s.active = _active;
    s.suspended = _suspended;
    s.authenticated = _authenticated;
    s.zoneRequested = _zoneRequested;
    s.closingDeliberately = _closingDeliberately;
    s.linkEstablished = _linkEstablished;
    return s;
}

// Does nothing without an account and a token. A running session with the same two is kept; a
// changed account or token restarts the link, which also forgets the zone listener.
void GameRealtimeService::startSession()
{
    const RealtimeSessionInfo info = _env.session->session();
    if (info.accountId <= 0 || info.accessToken.empty())
        return;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_active && _accountId == info.accountId && _accessToken == info.accessToken)
            return;
    }
    // Called without the lock, which stopSession() takes itself. It also clears the chat history,
    // so the new history has to begin after it.
    stopSession();
    _env.session->beginChatHistory(info.accountId, info.characterId > 0 ? info.characterId : 0);
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _accountId = info.accountId;
        _accessToken = info.accessToken;
        _moveSequence = 0;
        _reconnectAttempts = 0;
        _nextReconnectAt = 0.0;
        _disconnectedSince = 0.0;
        _pingElapsed = 0.0f;
        _active = true;
        _suspended = false;
        _closingDeliberately = false;
        _linkEstablished = false;
        ++_generation;
    }
    // Scheduled before connect(), since the tick is what retries when the first attempt cannot
    // start.
    _env.scheduler->scheduleRepeating(kTickKey, kTickInterval, [this](float dt) { tick(dt); });
    // If the old socket has not reported its close yet, connect() returns because _socket is still
    // set. onClose() then finds an active session and sets the time of the next attempt.
    connect();
}

// May be called again on a stopped service. Clearing _zoneRequested and the listener means that a
// later session joins no zone until joinZone() is called.
void GameRealtimeService::stopSession()
{
    _env.scheduler->unschedule(kTickKey);
    RealtimeSocket* socket = nullptr;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _active = false;
        _suspended = false;
        _authenticated = false;
        _zoneRequested = false;
        _linkEstablished = false;
        // Set before close(), so that onClose() does not plan a reconnection.
        _closingDeliberately = true;
        _disconnectedSince = 0.0;
        _zoneListener = nullptr;
        _accountId = 0;
        _accessToken.clear();
        ++_generation;
        socket = _socket;
    }
    // The socket stays stored until its close is reported (possibly inside close()).
    if (socket != nullptr)
        socket->close();
    _env.session->clearChatHistory();
    hideReconnectOverlay();
}

void GameRealtimeService::connect()
{
    // Held throughout: the socket never calls back from inside open().
    std::lock_guard<std::mutex> lock(_mutex);
    // A socket that is still stored, even a closing one, blocks a new one: there is at most one at
    // a time.
    if (!_active || _suspended || _socket != nullptr || _accountId <= 0 || _accessToken.empty())
        return;
    _closingDeliberately = false;
    const std::string url = _env.session->lobbyRealtimeUrl();
    // _nextReconnectAt is left as it is, so the next tick asks for the URL again without a longer
    // delay.
    if (url.empty())
        return;
    std::unique_ptr<RealtimeSocket> socket = _env.socketFactory ? _env.socketFactory() : nullptr;
    bool started = false;
    if (socket && _env.session->configureTlsTrust())
        started = socket->open(*this, url, _env.session->tlsCaBundlePath());
    if (!started) {
        // A socket that did not start never reports onClose(), where sockets are otherwise
        // deleted, so it is freed here.
        socket.reset();
        // The delay is computed before the count goes up: attempts 0, 1 and 2 wait at least 1.1,
        // 2.1 and 4.1 seconds.
        _nextReconnectAt = _env.scheduler->monotonicSeconds() + backoffLocked();
        ++_reconnectAttempts;
        return;
    }
    // From here on onClose() or the destructor deletes the socket.
    _socket = socket.release();
    ++_generation;
}

// Takes all its decisions in one locked block and acts on them afterwards, as the presenter,
// connect() and the socket are used without the lock held here.
void GameRealtimeService::tick(float dt)
{
    bool reconnectDue = false;
    bool pingDue = false;
    bool lost = false;
    bool timedOut = false;
    RealtimeSocket* socket = nullptr;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_active || _suspended)
            return;
        const double now = _env.scheduler->monotonicSeconds();
        _pingElapsed += std::max(0.0f, dt);
        reconnectDue = _socket == nullptr && now >= _nextReconnectAt;
        pingDue = _authenticated && socketOpenLocked() && _pingElapsed >= kPingInterval;
        if (pingDue)
            _pingElapsed = 0.0f;
        // Only a link that was authenticated once in this session can be lost. A first connection
        // that keeps failing is retried without overlay or timeout.
        lost = _linkEstablished && !_authenticated && _disconnectedSince > 0.0;
        // Counted from the first loss: failed retries do not move _disconnectedSince, only a new
        // authentication, a suend or resume, or a session change clears it.
        timedOut = lost && now - _disconnectedSince >= kLostLinkTimeout;
        socket = _socket;
    }
    // Ends the pass, because stopping the session may already have deleted the socket copied
    // above.
    if (timedOut) {
        handleReconnectTimeout();
        return;
    }
    if (lost)
        showReconnectOverlay();
    else
        hideReconnectOverlay();
    if (reconnectDue)
        connect();
    // A reconnection needs a null socket and a ping an open one, so a single pass never does both.
    if (pingDue)
        sendOn(socket, realtime::typeFrame("ping"));
}

// Needs an open socket but no authentication; otherwise the frame is dropped, not queued.
void GameRealtimeService::sendType(const char* type)
{
    RealtimeSocket* socket = nullptr;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!socketOpenLocked())
            return;
        socket = _socket;
    }
    sendOn(socket, realtime::typeFrame(type));
}

void GameRealtimeService::showReconnectOverlay() { _env.presenter->showReconnectOverlay(); }

void GameRealtimeService::hideReconnectOverlay() { _env.presenter->hideReconnectOverlay(); }

// stopSession() comes first, so the tick and the overlay are gone before the login scene opens.
void GameRealtimeService::handleReconnectTimeout()
{
    stopSession();
    _env.session->clearSession();
    _env.presenter->openLoginScene(localization::localVi[localization::vi::kCannotConnectTitle], kTimeoutMessage);
}

// An open socket is not yet a usable link: _authenticated stays false until the server's
// "authenticated" frame is handled. Events of a replaced socket, or of a stopped or suspended
// session, are ignored.
void GameRealtimeService::onOpen(RealtimeSocket* socket)
{
    int64_t accountId = 0;
    std::string token;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (socket != _socket || !_active || _suspended)
            return;
        _reconnectAttempts = 0;
        _pingElapsed = 0.0f;
        accountId = _accountId;
        token = _accessToken;
    }
    sendOn(socket, realtime::authenticateFrame(accountId, token));
}

void GameRealtimeService::onMessage(RealtimeSocket* socket, const RealtimeSocketData& data)
{
    if (data.isBinary || data.bytes == nullptr || data.len == 0)
        return;
    uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (socket != _socket || !_active || _suspended)
            return;
        generation = _generation;
    }
    // The bytes are copied because the task runs after this callback has returned.
    std::string text(data.bytes, data.len);
    // Handled on a later pass, and only if neither the connection nor the session changed.
    std::weak_ptr<int> alive = _alive;
    _env.scheduler->postToGameThread([this, alive, generation, text = std::move(text)]() {
        // Tested before any member is touched, since the service may have been destroyed while the
        // task waited.
        if (alive.expired())
            return;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (!_active || _suspended || _generation != generation)
                return;
        }
        handleMessageOnMainThread(text);
    });
}

// The end of every started socket, whether closed on purpose, by an error or by the other side. A
// socket that is no longer the stored one is deleted without changing any state.
void GameRealtimeService::onClose(RealtimeSocket* socket)
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (socket == _socket) {
            _socket = nullptr;
            _authenticated = false;
            if (_active && !_closingDeliberately) {
                const double now = _env.scheduler->monotonicSeconds();
                // onError() may have noted the loss already, and a failed retry also ends here;
                // the earliest time is kept for the timeout.
                if (_linkEstablished && _disconnectedSince <= 0.0)
                    _disconnectedSince = now;
                _nextReconnectAt = now + backoffLocked();
                ++_reconnectAttempts;
            }
        }
    }
    delete socket;
}

void GameRealtimeService::onError(RealtimeSocket* socket, int errorCode)
{
    bool closeIt = false;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (socket != _socket)
            return;
        cocos2d::log("Game realtime error: %d", errorCode);
        _authenticated = false;
        if (_linkEstablished && _disconnectedSince <= 0.0)
            _disconnectedSince = _env.scheduler->monotonicSeconds();
        // During a deliberate close the socket has already been told to close, so it is not closed
        // a second time.
        closeIt = _active && !_suspended && !_closingDeliberately;
    }
    if (closeIt)
        socket->close(); // its onClose schedules the reconnection
}

// Closes the link but keeps the session, the zone request and the listener, so the zone is
// rejoined after resuming. The tick stays scheduled and returns at once while suspended.
void GameRealtimeService::suspendForBackground()
{
    RealtimeSocket* socket = nullptr;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_active || _suspended)
            return;
        _suspended = true;
        _closingDeliberately = true;
        _authenticated = false;
        _disconnectedSince = 0.0;
        _pingElapsed = 0.0f;
        ++_generation;
        socket = _socket;
    }
    if (socket != nullptr)
        socket->close();
    hideReconnectOverlay();
}

void GameRealtimeService::resumeFromBackground()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_active || !_suspended)
            return;
        _suspended = false;
        _closingDeliberately = false;
        // The time in the background does not count as failures or as a lost link: the next
        // attempt is due at once.
        _reconnectAttempts = 0;
        _nextReconnectAt = 0.0;
        _disconnectedSince = 0.0;
        _pingElapsed = 0.0f;
        ++_generation;
    }
    // If the socket closed on suspending is still stored, this does nothing and its onClose()
    // plans the attempt instead.
    connect();
}

// True means that the frame was handed to an open, authenticated socket, not that it arrived. The
// link itself stays open.
bool GameRealtimeService::notifyAppExit()
{
    RealtimeSocket* socket = nullptr;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_authenticated || !socketOpenLocked())
            return false;
        socket = _socket;
    }
    sendOn(socket, realtime::typeFrame("clientExit"));
    return true;
}

} // namespace qarn::network
