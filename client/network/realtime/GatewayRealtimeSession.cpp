/*
 * Answers the realtime service's session requests by passing them on to a GameApiClient, the TLS
 * functions and the chat history singleton. It keeps no session data of its own, so each call sees
 * the client's current state. Friend notice texts come from a hook shared by all instances.
 */
#include "network/realtime/GatewayRealtimeSession.h"

#include "features/social/ChatHistory.h"
#include "network/GameApiClient.h"
#include "network/NetworkConfig.h"

namespace qarn::network {

GatewayRealtimeSession::GatewayRealtimeSession() = default;

GatewayRealtimeSession::GatewayRealtimeSession(GameApiClient& client)
    : _client(&client)
{
}

GameApiClient& GatewayRealtimeSession::client() { return _client != nullptr ? *_client : GameApiClient::instance(); }

// Returns a reference, so that callers can assign the hook. The static is created at the first
// call, whichever code asks first.
GatewayRealtimeSession::FriendNotice& GatewayRealtimeSession::friendNoticeHook()
{
    static FriendNotice s_hook;
    return s_hook;
}

RealtimeSessionInfo GatewayRealtimeSession::session()
{
    const GameSession& s = client().session();
    RealtimeSessionInfo info;
    info.accountId = s.accountId;
    info.accessToken = s.accessToken;
    // A profile id counts only when the session has a character and the id is positive; everything
    // else becomes 0.
    info.characterId = s.hasCharacter && s.profile.id > 0 ? s.profile.id : 0;
    return info;
}

std::string GatewayRealtimeSession::lobbyRealtimeUrl() { return client().lobbyRealtimeUrl(); }

// The namespace qualifier is needed: the bare name would call this method again without end.
bool GatewayRealtimeSession::configureTlsTrust() { return network::configureTlsTrust(); }

std::string GatewayRealtimeSession::tlsCaBundlePath() { return network::tlsCaBundlePath(); }

void GatewayRealtimeSession::clearSession() { client().clearSession(); }

void GatewayRealtimeSession::refreshCharacterProfile(int64_t accountId)
{
    client().refreshCharacterProfile(accountId, nullptr);
}

void GatewayRealtimeSession::beginChatHistory(int64_t accountId, int64_t characterId)
{
    chat::ChatHistory::instance().beginCharacter(accountId, characterId);
}

void GatewayRealtimeSession::clearChatHistory() { chat::ChatHistory::instance().clear(); }

bool GatewayRealtimeSession::appendChatMessage(const std::string& frame)
{
    return chat::ChatHistory::instance().appendRealtimeMessage(frame);
}

std::string GatewayRealtimeSession::friendNotice(const std::string& code, const std::string& actorName)
{
    const FriendNotice& hook = friendNoticeHook();
    // Calling an empty std::function would throw, so an unset hook gives an empty text.
    return hook ? hook(code, actorName) : std::string();
}

} // namespace qarn::network
