// The process-wide realtime link to the lobby endpoint: authentication with the session's token,
// a ping every 15 s, reconnection with a jittered back-off, the reconnect overlay and the return
// to the login scene after 15 s without an authenticated link; and the frames it carries (zone,
// chat, kicks, friend, arena and maintenance notices).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "network/realtime/RealtimeBackoff.h"
#include "network/realtime/RealtimePorts.h"
#include "network/realtime/RealtimeSocket.h"

namespace qarn::network {

class GameRealtimeService : public RealtimeSocketDelegate {
public:
    using ZoneListener = std::function<void(const std::string& frameText)>;

    struct Environment {
        std::shared_ptr<RealtimeScheduler> scheduler;
        std::shared_ptr<RealtimePresenter> presenter;
        std::shared_ptr<RealtimeSessionPort> session;
        RealtimeSocketFactory socketFactory;
        RandomSource random; // empty: a freshly seeded generator
    };

    static constexpr const char* kTickKey = "qarn.game-realtime.tick";
    static constexpr float kTickInterval = 1.0f;
    static constexpr float kPingInterval = 15.0f;
    static constexpr double kLostLinkTimeout = 15.0;
    static constexpr const char* kOverlayName = "global-reconnect-overlay";
    static constexpr const char* kTimeoutMessage =
        "Mất kết nối quá 15 giây. Dữ liệu đã được máy chủ lưu; vui lòng đăng nhập lại.";

    // Built on first use over the engine, the scenes and GameApiClient (whose process-wide
    // instance creates it); from then on login starts it and clearSession stops it.
    static GameRealtimeService& instance();

    explicit GameRealtimeService(Environment environment);
    ~GameRealtimeService() override;
    GameRealtimeService(const GameRealtimeService&) = delete;
    GameRealtimeService& operator=(const GameRealtimeService&) = delete;

    void startSession();
    void stopSession();
    void suspendForBackground();
    void resumeFromBackground();
    // Sends "clientExit" when the link is authenticated and open; whether it sent.
    bool notifyAppExit();

    void joinZone(ZoneListener listener);
    void leaveZone();
    void sendMovement(float position, int direction, bool moving);
    bool sendChatMessage(const std::string& text);

    void connect();
    void tick(float dt);
    void sendType(const char* type);
    void showReconnectOverlay();
    void hideReconnectOverlay();
    void handleReconnectTimeout();
    void handleMessageOnMainThread(const std::string& text);
    void handleSessionKicked(const std::string& code);

    void onOpen(RealtimeSocket* socket) override;
    void onMessage(RealtimeSocket* socket, const RealtimeSocketData& data) override;
    void onClose(RealtimeSocket* socket) override;
    void onError(RealtimeSocket* socket, int errorCode) override;

    // A copy of the fields, for diagnostics and tests.
    struct Snapshot {
        bool hasSocket = false;
        int64_t accountId = 0;
        uint64_t moveSequence = 0;
        uint64_t generation = 0;
        double nextReconnectAt = 0.0;
        double disconnectedSince = 0.0;
        float pingElapsed = 0.0f;
        int32_t reconnectAttempts = 0;
        bool active = false;
        bool suspended = false;
        bool authenticated = false;
        bool zoneRequested = false;
        bool closingDeliberately = false;
        bool linkEstablished = false;
    };
    Snapshot snapshot() const;

private:
    bool socketOpenLocked() const;
    double backoffLocked();
    void sendOn(RealtimeSocket* socket, const std::string& frame);
    void handleMaintenance(bool canceled, int32_t seconds, const std::string& message);

    Environment _env;
    // Posted tasks hold it weakly, so one that runs after the service is gone does nothing.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);

    mutable std::mutex _mutex;
    RealtimeSocket* _socket = nullptr; // owned; deleted when its close is reported
    ZoneListener _zoneListener;
    std::string _accessToken;
    int64_t _accountId = 0;
    uint64_t _moveSequence = 0;
    uint64_t _generation = 0;
    double _nextReconnectAt = 0.0;
    double _disconnectedSince = 0.0;
    float _pingElapsed = 0.0f;
    int32_t _reconnectAttempts = 0;
    bool _active = false;
    bool _suspended = false;
    bool _authenticated = false;
    bool _zoneRequested = false;
    bool _closingDeliberately = false;
    bool _linkEstablished = false;
};

} // namespace qarn::network
