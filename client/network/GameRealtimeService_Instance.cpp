// The process-wide service over the engine, the scenes and the gateway client, and its place in
// the session operations: login starts it and clearSession stops it.
#include "network/GameRealtimeService.h"

#include "network/RealtimeSessionHooks.h"
#include "network/realtime/EngineRealtimeScheduler.h"
#include "network/realtime/GatewayRealtimeSession.h"
#include "network/realtime/SceneRealtimePresenter.h"
#include "network/realtime/WebSocketRealtimeSocket.h"

namespace qarn::network {
namespace {

GameRealtimeService::Environment engineEnvironment()
{
    GameRealtimeService::Environment env;
    env.scheduler = std::make_shared<EngineRealtimeScheduler>();
    env.presenter = std::make_shared<SceneRealtimePresenter>();
    env.session = std::make_shared<GatewayRealtimeSession>();
    env.socketFactory = WebSocketRealtimeSocket::factory();
    env.random = seededRandomSource();
    return env;
}

// Login and clearSession reach the process-wide link through these from its creation on.
GameRealtimeService& installSessionHooks(GameRealtimeService& service)
{
    RealtimeSessionHooks& hooks = RealtimeSessionHooks::instance();
    hooks.startSession = [&service]() { service.startSession(); };
    hooks.stopSession = [&service]() { service.stopSession(); };
    return service;
}

} // namespace

GameRealtimeService& GameRealtimeService::instance()
{
    static GameRealtimeService s_service(engineEnvironment());
    static GameRealtimeService& s_hooked = installSessionHooks(s_service);
    return s_hooked;
}

} // namespace qarn::network
