/*
 * Replaces time, threads, screens, session and network with in-memory objects, so scheduled and
 * posted work runs only when the test calls advance or drain. SocketScript's factory makes the
 * sockets and keeps a shared SocketRecord for each one. The test acts on that record, whose
 * delegate pointer carries open, message, error and close events back to the service. Callbacks
 * run on the thread of the caller, before the driving call returns.
 */
#pragma once
// Scripted stand-ins for everything around the realtime service: a virtual clock and scheduler, a
// presenter that records what the player would see, the gateway session, and sockets whose server
// side the test plays.
#include "network/realtime/GameRealtimeService.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qarn::test {

class FakeScheduler : public network::RealtimeScheduler {
public:
    double now = 1000.0;
    std::map<std::string, std::function<void(float)>> repeating;
    std::deque<std::function<void()>> posted;

    double monotonicSeconds() override { return now; }
    void scheduleRepeating(const std::string& key, float, std::function<void(float)> tick) override
    {
        // The interval is ignored: a key ticks once per advanced second whatever it asked for.
        // Scheduling a key again replaces its callback.
        repeating[key] = std::move(tick);
    }
    void unschedule(const std::string& key) override { repeating.erase(key); }
    void postToGameThread(std::function<void()> task) override { posted.push_back(std::move(task)); }

    bool scheduled(const std::string& key) const { return repeating.count(key) != 0; }
    // Runs what was posted before this pass; what those post waits for the next one.
    void drain()
    {
        // Swapped out first because a task may post another, and a push_back would invalidate the
        // iterators of a loop over posted itself.
        std::deque<std::function<void()>> batch;
        batch.swap(posted);
        for (auto& task : batch)
            task();
    }
    // One-second ticks, each followed by a pass over the posted tasks.
    void advance(int seconds)
    {
        for (int i = 0; i < seconds; ++i) {
            // The clock moves before the ticks, so they already see the new time.
            now += 1.0;
            // A tick may schedule or unschedule keys, so the loop walks a copy, which also keeps a
            // callback alive while it removes itself. The check against the live map skips a key
            // removed earlier in the same second; a key added now first ticks in the next one.
            auto copy = repeating;
            for (auto& [key, tick] : copy) {
                if (repeating.count(key))
                    tick(1.0f);
            }
            // Tasks posted by the ticks run within the same second. With zero seconds nothing
            // runs, not even tasks already waiting.
            drain();
        }
    }
};

class FakePresenter : public network::RealtimePresenter {
public:
    bool overlay = false;
    int overlayShown = 0;
    struct Login {
        std::string title;
        std::string message;
    };
    std::vector<Login> logins;
    std::vector<std::string> toasts;
    std::vector<std::string> events;
    bool maintenanceOpen = false;
    int maintenanceRemoved = 0;
    std::vector<std::pair<int32_t, std::string>> maintenanceShown;

    void showReconnectOverlay() override
    {
        // Counts changes from hidden to shown, not calls: show, show, hide, show gives 2.
        if (!overlay)
            ++overlayShown;
        overlay = true;
    }
    void hideReconnectOverlay() override { overlay = false; }
    void openLoginScene(const std::string& title, const std::string& message) override
    {
        logins.push_back({title, message});
    }
    void showToast(const std::string& text) override { toasts.push_back(text); }
    void showMaintenanceNotice(int32_t seconds, const std::string& message) override
    {
        maintenanceOpen = true;
        // Recorded on every call, so a second notice while one is open adds another entry.
        maintenanceShown.emplace_back(seconds, message);
    }
    void removeMaintenanceNotice() override
    {
        // A removal with no notice open is not counted.
        if (maintenanceOpen)
            ++maintenanceRemoved;
        maintenanceOpen = false;
    }
    void dispatchCustomEvent(const std::string& name) override { events.push_back(name); }
};

class FakeSession : public network::RealtimeSessionPort {
public:
    network::RealtimeSessionInfo info{42, "token-a", 7};
    std::string url = "wss://127.0.0.1:1/ws/lobby";
    std::string caFile = "/bundle/security/cacert-20260925.pem";
    bool tlsOk = true;
    int clearSessions = 0;
    std::vector<int64_t> refreshes;
    std::vector<std::pair<int64_t, int64_t>> chatBinds;
    int chatClears = 0;
    bool acceptChat = true;
    std::vector<std::string> chatStored;

    network::RealtimeSessionInfo session() override { return info; }
    std::string lobbyRealtimeUrl() override { return url; }
    bool configureTlsTrust() override { return tlsOk; }
    std::string tlsCaBundlePath() override { return caFile; }
    void clearSession() override
    {
        ++clearSessions;
        // Later calls to session() return the emptied info, so the test sees the effect of the
        // clearing as well as its count.
        info = {};
    }
    void refreshCharacterProfile(int64_t accountId) override { refreshes.push_back(accountId); }
    void beginChatHistory(int64_t accountId, int64_t characterId) override
    {
        chatBinds.emplace_back(accountId, characterId);
    }
    void clearChatHistory() override { ++chatClears; }
    bool appendChatMessage(const std::string& frame) override
    {
        // With acceptChat off the frame is refused and leaves no trace in chatStored.
        if (acceptChat)
            chatStored.push_back(frame);
        return acceptChat;
    }
    std::string friendNotice(const std::string& code, const std::string& actorName) override
    {
        return code == "accepted" ? actorName + " accepted" : std::string();
    }
};

// What a socket saw; outlives the socket, which the service deletes on close.
struct SocketRecord {
    std::string url;
    std::string caFile;
    std::vector<std::string> sent;
    bool closeCalled = false;
    bool deleted = false;
    network::RealtimeSocket::State state = network::RealtimeSocket::State::Connecting;
    network::RealtimeSocketDelegate* delegate = nullptr;
    network::RealtimeSocket* socket = nullptr; // null once deleted
};

class FakeSocket : public network::RealtimeSocket {
public:
    explicit FakeSocket(std::shared_ptr<SocketRecord> record, bool failOpen)
        : _record(std::move(record))
        , _failOpen(failOpen)
    {
        _record->socket = this;
    }
    ~FakeSocket() override
    {
        _record->deleted = true;
        _record->socket = nullptr;
    }
    bool open(network::RealtimeSocketDelegate& delegate, const std::string& url, const std::string& caFile) override
    {
        _record->url = url;
        _record->caFile = caFile;
        // The delegate is kept by address and must outlive the events the test plays. The state
        // stays Connecting even on success, until SocketScript::open changes it.
        _record->delegate = &delegate;
        return !_failOpen;
    }
    State readyState() const override { return _record->state; }
    void send(const std::string& text) override
    {
        // Text sent before the socket is open or after it has closed is dropped, so sent holds
        // only what an open socket took.
        if (_record->state == State::Open)
            _record->sent.push_back(text);
    }
    // Like the engine's: synchronous, onClose before returning.
    void close() override
    {
        // Also returns early after SocketScript::drop, so the delegate is not told of the same
        // close twice.
        if (_record->closeCalled)
            return;
        _record->closeCalled = true;
        _record->state = State::Closed;
        // The delegate may delete this socket inside onClose. The local copy keeps the record
        // alive through that call, and no member may be touched after it.
        auto record = _record;
        record->delegate->onClose(this);
    }

private:
    std::shared_ptr<SocketRecord> _record;
    bool _failOpen;
};

// The server side of the sockets the service made, newest last.
class SocketScript {
public:
    std::vector<std::shared_ptr<SocketRecord>> sockets;
    bool factoryFails = false;
    bool openFails = false;

    network::RealtimeSocketFactory factory()
    {
        // Captures this, so the SocketScript must stay in place while the factory is in use. The
        // fail flags are read at each call, so a test can fail one attempt and let the next
        // succeed.
        return [this]() -> std::unique_ptr<network::RealtimeSocket> {
            if (factoryFails)
                return nullptr;
            auto record = std::make_shared<SocketRecord>();
            // Recorded before open is tried, so a socket that fails to open is listed too; a
            // failing factory leaves no record.
            sockets.push_back(record);
            return std::make_unique<FakeSocket>(record, openFails);
        };
    }
    // Needs at least one socket made. The record stays valid while sockets holds it, even as the
    // vector grows.
    SocketRecord& last() { return *sockets.back(); }

    static void open(SocketRecord& s)
    {
        // Set before the callback, as a send from inside onOpen would otherwise be dropped.
        s.state = network::RealtimeSocket::State::Open;
        s.delegate->onOpen(s.socket);
    }
    static void receive(SocketRecord& s, const std::string& text)
    {
        // Hands over the caller's own buffer, so a receiver that needs the bytes after the call
        // must copy them.
        network::RealtimeSocketData data{text.data(), text.size(), false};
        s.delegate->onMessage(s.socket, data);
    }
    // The server went away: the engine reports the close.
    static void drop(SocketRecord& s)
    {
        s.state = network::RealtimeSocket::State::Closed;
        // Marks the close as already reported, so a close() made by the service in response stays
        // silent.
        s.closeCalled = true;
        s.delegate->onClose(s.socket);
    }
    // Changes no state: a test that wants the connection gone as well follows this with drop.
    static void error(SocketRecord& s, int code) { s.delegate->onError(s.socket, code); }
};

} // namespace qarn::test
