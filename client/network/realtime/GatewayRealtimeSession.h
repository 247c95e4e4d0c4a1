// The realtime service's session port over GameApiClient and the chat history.
#pragma once

#include "network/realtime/RealtimePorts.h"

#include <functional>

namespace qarn::network {

class GameApiClient;

class GatewayRealtimeSession : public RealtimeSessionPort {
public:
    // The process-wide client unless another is given (tests run their own). It is looked up at
    // each use, so the process client may create its realtime service while being created.
    GatewayRealtimeSession();
    explicit GatewayRealtimeSession(GameApiClient& client);

    // The friends feature's notice texts; until it sets this, friend events show no toast.
    using FriendNotice = std::function<std::string(const std::string& code, const std::string& actorName)>;
    static FriendNotice& friendNoticeHook();

    RealtimeSessionInfo session() override;
    std::string lobbyRealtimeUrl() override;
    bool configureTlsTrust() override;
    std::string tlsCaBundlePath() override;
    void clearSession() override;
    void refreshCharacterProfile(int64_t accountId) override;
    void beginChatHistory(int64_t accountId, int64_t characterId) override;
    void clearChatHistory() override;
    bool appendChatMessage(const std::string& frame) override;
    std::string friendNotice(const std::string& code, const std::string& actorName) override;

private:
    GameApiClient& client();

    GameApiClient* _client = nullptr;
};

} // namespace qarn::network
