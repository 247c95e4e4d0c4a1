// What the realtime service needs of the engine, of the scenes and of the gateway session. The
// service talks only to these, so its state machine runs the same under the engine and in tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace qarn::network {

// The game thread's clock and scheduler.
class RealtimeScheduler {
public:
    virtual ~RealtimeScheduler() = default;
    virtual double monotonicSeconds() = 0;
    // Repeats `tick` every `interval` seconds under `key`; scheduling a key again replaces it.
    virtual void scheduleRepeating(const std::string& key, float interval, std::function<void(float)> tick) = 0;
    virtual void unschedule(const std::string& key) = 0;
    // Runs `task` on a later pass of the game thread, in order.
    virtual void postToGameThread(std::function<void()> task) = 0;
};

// The link's effects on the screen; each is skipped when no scene is running.
class RealtimePresenter {
public:
    virtual ~RealtimePresenter() = default;
    virtual void showReconnectOverlay() = 0;
    virtual void hideReconnectOverlay() = 0;
    // Replaces the running scene with the login scene opening on this error.
    virtual void openLoginScene(const std::string& title, const std::string& message) = 0;
    virtual void showToast(const std::string& text) = 0;
    // Replaces the dialog of an earlier notice with one counting down from `seconds`.
    virtual void showMaintenanceNotice(int32_t seconds, const std::string& message) = 0;
    virtual void removeMaintenanceNotice() = 0;
    // An engine custom event without data.
    virtual void dispatchCustomEvent(const std::string& name) = 0;
};

struct RealtimeSessionInfo {
    int64_t accountId = 0;
    std::string accessToken;
    int64_t characterId = 0; // 0 when the session has no character
};

// The gateway client's session, TLS trust and chat history, as the link uses them.
class RealtimeSessionPort {
public:
    virtual ~RealtimeSessionPort() = default;
    virtual RealtimeSessionInfo session() = 0;
    virtual std::string lobbyRealtimeUrl() = 0;
    virtual bool configureTlsTrust() = 0;
    virtual std::string tlsCaBundlePath() = 0;
    // Ends the gateway session (which stops the link again; stopping twice is harmless).
    virtual void clearSession() = 0;
    virtual void refreshCharacterProfile(int64_t accountId) = 0;
    virtual void beginChatHistory(int64_t accountId, int64_t characterId) = 0;
    virtual void clearChatHistory() = 0;
    // False when the history refuses the "chatMessage" frame.
    virtual bool appendChatMessage(const std::string& frame) = 0;
    // The toast text of a friends event; empty for codes without one.
    virtual std::string friendNotice(const std::string& code, const std::string& actorName) = 0;
};

} // namespace qarn::network
