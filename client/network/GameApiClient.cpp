/*
 * Carries gateway calls from the caller to the transport and back. callGateway stamps the session
 * and queues the call, dispatchGateway wraps the callback in a reply guard, and sendGateway loads
 * the configuration if needed and posts. The guard checks the stamp again, runs the callback and
 * then releases the queue for the next call. The file also holds request ids and the replaceable
 * timers and clock.
 */
#include "network/GameApiClient.h"

#include <utility>

#include <rapidjson/document.h>

#include "assets/BootstrapResources.h"
#include "assets/CocosThread.h"
#include "diagnostics/DebugLifecycleLog.h"
#include "network/GatewayReply.h"
#include "network/GatewayTransport.h"
#include "network/NetworkConfig.h"

namespace qarn::network {

using qarn::threading::CocosThread;

// Declared by hand; its definition is in EngineGatewayTimers.cpp, and the two signatures must
// agree or the link fails.
std::shared_ptr<GatewayTimers> makeEngineGatewayTimers(void* target);

namespace {

// Releases the queue on every way out of a reply, after the caller's callback has returned.
class CompletionGuard {
public:
    // A copy: the callback may drop the closure that holds the original.
    explicit CompletionGuard(GatewayRequestQueue::Completion completion)
        : _completion(std::move(completion))
    {
    }
    ~CompletionGuard()
    {
        if (_completion)
            _completion();
    }
    CompletionGuard(const CompletionGuard&) = delete;
    CompletionGuard& operator=(const CompletionGuard&) = delete;

private:
    GatewayRequestQueue::Completion _completion;
};

} // namespace

namespace {
// Stays null until instance() is first called, so the destructor can tell the process client from
// others.
const GameApiClient* s_processClient = nullptr;
}

GameApiClient& GameApiClient::instance()
{
    static GameApiClient s_client;
    s_processClient = &s_client;
    return s_client;
}

GameApiClient::GameApiClient()
    : _timers(makeEngineGatewayTimers(this))
{
}

GameApiClient::~GameApiClient()
{
    // The process client ends at exit, after the engine; only clients made for a while unschedule.
    if (_timers && this != s_processClient) {
        _timers->unschedule(kRecoveryTimerKey);
        _timers->unschedule(kReconciliationTimerKey);
    }
}

bool GameApiClient::initialize(std::string* error)
{
    // Only a full success sets the flag, so after a failure the next send tries the whole setup
    // again.
    if (_initialized)
        return true;
    // Trust has to be in place before a request goes out, so nothing is read or sent without it.
    if (!configureTlsTrust()) {
        if (error != nullptr)
            *error = "Thiếu dữ liệu chứng chỉ HTTPS. Vui lòng cài lại game.";
        return false;
    }
    std::string text;
    if (!qarn::assets::BootstrapResources::instance().readString("network_config.json", &text, error))
        return false;
    NetworkConfig config;
    if (!parseNetworkConfig(text, &config, error)) {
        _serverBaseUrl.clear();
        return false;
    }
    _serverBaseUrl = config.serverBaseUrl;
    _gatewayPath = config.gatewayPath;
    _lobbyRealtimePath = config.lobbyRealtimePath;
    _loadingMinDurationMs = config.loadingMinDurationMs;
    _apiConnectTimeoutSeconds = config.apiConnectTimeoutSeconds;
    _apiReadTimeoutSeconds = config.apiReadTimeoutSeconds;
    qarn::diagnostics::DebugLifecycleLog::configure(config.debugLifecycleLog);
    GatewayTransport::current()->setTimeouts(_apiConnectTimeoutSeconds, _apiReadTimeoutSeconds);
    _initialized = true;
    return true;
}

std::string GameApiClient::lobbyRealtimeUrl() const { return lobbyRealtimeUrlFor(_serverBaseUrl, _lobbyRealtimePath); }

GatewaySessionStamp GameApiClient::sessionStamp() const
{
    return GatewaySessionStamp{_sessionGeneration, _session.accountId, _session.accessToken};
}

bool GameApiClient::stampMatches(const GatewaySessionStamp& stamp) const
{
    return stamp.matches(_sessionGeneration, _session.accountId, _session.accessToken);
}

void GameApiClient::callGateway(const std::string& address, const std::string& payload, GatewayCallback callback)
{
    if (!CocosThread::require("GameApiClient::callGateway"))
        return;
    // Taken when the call is made, not when it is sent, so a login change during the wait is
    // noticed.
    GatewaySessionStamp stamp = sessionStamp();
    _requestQueue.enqueue([this, address, payload, callback = std::move(callback),
                           stamp = std::move(stamp)](const GatewayRequestQueue::Completion& completion) {
        dispatchGateway(address, payload, callback, stamp, completion);
    });
}

void GameApiClient::dispatchGateway(const std::string& address, const std::string& payload,
                                    const GatewayCallback& callback, const GatewaySessionStamp& stamp,
                                    const GatewayRequestQueue::Completion& completion)
{
    // The guard is built even for a stale call: its own stamp check turns the blank error below
    // into INVALID_SESSION and its completion frees the queue.
    GatewayCallback guard = makeReplyGuard(callback, stamp, completion);
    // A call whose session ended while it waited is failed without touching the network.
    if (stampMatches(stamp))
        sendGateway(address, payload, std::move(guard));
    else
        guard(false, std::string(), ApiError());
}

GatewayCallback GameApiClient::makeReplyGuard(GatewayCallback callback, GatewaySessionStamp stamp,
                                              GatewayRequestQueue::Completion completion)
{
    return [this, callback = std::move(callback), stamp = std::move(stamp),
            completion = std::move(completion)](bool ok, const std::string& body, const ApiError& error) {
        // Declared before the checks, so the early returns release the queue too.
        CompletionGuard guard(completion);
        if (!CocosThread::require("GameApiClient::gatewayResponse"))
            return;
        // The session can also change while the request is on the wire; such a reply is withheld
        // from the caller, successful or not.
        if (!stampMatches(stamp)) {
            if (callback)
                callback(false, std::string(), ApiError::withCode("INVALID_SESSION"));
            return;
        }
        // The refresh is started before the callback runs, and only for a signed-in account that
        // has a character. It passes no callback of its own.
        if (requiresProfileResync(ok, error) && _session.accountId > 0 && _session.hasCharacter)
            refreshCharacterProfile(_session.accountId, nullptr);
        if (callback)
            callback(ok, body, error);
    };
}

void GameApiClient::sendGateway(const std::string& address, const std::string& payload, GatewayCallback callback)
{
    std::string failure;
    // The first call loads the configuration; later ones return at once. A failure reaches the
    // caller as a message, not as a code.
    if (!initialize(&failure)) {
        if (callback)
            callback(false, std::string(), ApiError::withMessage(failure));
        return;
    }
    GatewayHttpRequest request;
    request.url = _serverBaseUrl + _gatewayPath;
    request.headers.emplace_back("Content-Type: application/json");
    request.headers.emplace_back("Accept: application/json");
    // Calls made before login, with no token yet, go out without this header.
    if (!_session.accessToken.empty())
        request.headers.push_back("Authorization: Bearer " + _session.accessToken);
    request.body = serializeGatewayRequest(address, payload);

    std::shared_ptr<GatewayTransport> transport = GatewayTransport::current();
    // Set again for each post, because current() may return another transport than the one
    // initialize configured.
    transport->setTimeouts(_apiConnectTimeoutSeconds, _apiReadTimeoutSeconds);
    // The closure holds copies of the address and callback, since the reply can arrive after this
    // method has returned.
    transport->post(request, [address, callback = std::move(callback)](const GatewayHttpResponse& response) {
        GatewayOutcome outcome = classifyGatewayResponse(address, response);
        if (callback)
            callback(outcome.ok, outcome.body, outcome.error);
    });
}

bool GameApiClient::prepareMutationRequestId(const std::string& key, const std::string& explicitId, std::string* out)
{
    return prepareTimedRequestId(_pendingRequestIds, key, explicitId, wallClockMs(), out);
}

std::string GameApiClient::getOrCreatePendingRequestId(const std::string& key, const std::string& explicitId)
{
    std::string id;
    // An empty result means that no id could be prepared.
    if (!prepareMutationRequestId(key, explicitId, &id))
        return std::string();
    return id;
}

void GameApiClient::clearPendingRequestId(const std::string& key) { _pendingRequestIds.erase(key); }

void GameApiClient::setTimers(std::shared_ptr<GatewayTimers> timers)
{
    // The old timers must let go of both keys before they are replaced, or their ticks could still
    // reach this client.
    if (_timers) {
        _timers->unschedule(kRecoveryTimerKey);
        _timers->unschedule(kReconciliationTimerKey);
    }
    // A null argument brings the engine timers back, so _timers is not left empty.
    _timers = timers ? std::move(timers) : makeEngineGatewayTimers(this);
}

void GameApiClient::setWallClock(std::function<int64_t()> nowMs) { _wallClockMs = std::move(nowMs); }

int64_t GameApiClient::wallClockMs() const
{
    // A clock set through setWallClock wins; otherwise the system clock gives the milliseconds.
    if (_wallClockMs)
        return _wallClockMs();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace qarn::network
