/*
 * Adapts the engine's HttpClient to GatewayTransport and holds the one process-wide transport.
 * post copies what the engine reports into a GatewayHttpResponse, so callers never touch engine
 * types. The installed pointer is read and swapped under a mutex, and created on first demand.
 */
#include "network/GatewayTransport.h"

#include <mutex>
#include <utility>

#include "network/HttpClient.h"

namespace qarn::network {

namespace {

// The engine's HTTP client: one network thread, every response delivered once on the game thread.
class EngineGatewayTransport : public GatewayTransport {
public:
    void setSSLVerification(const std::string& caFile) override
    {
        cocos2d::network::HttpClient::getInstance()->setSSLVerification(caFile);
    }

    void setTimeouts(int connectSeconds, int readSeconds) override
    {
        cocos2d::network::HttpClient* client = cocos2d::network::HttpClient::getInstance();
        client->setTimeoutForConnect(connectSeconds);
        client->setTimeoutForRead(readSeconds);
    }

    void post(const GatewayHttpRequest& request, ResponseHandler handler) override
    {
        using cocos2d::network::HttpRequest;
        auto* http = new HttpRequest();
        http->setRequestType(HttpRequest::Type::POST);
        http->setUrl(request.url);
        http->setHeaders(request.headers);
        http->setRequestData(request.body.data(), request.body.size());
        http->setResponseCallback(
            [handler = std::move(handler)](cocos2d::network::HttpClient*, cocos2d::network::HttpResponse* response) {
                // Starts with present false, so a null response still reaches the handler and is
                // told apart from a failed one.
                GatewayHttpResponse seen;
                if (response != nullptr) {
                    seen.present = true;
                    seen.succeeded = response->isSucceed();
                    seen.status = response->getResponseCode();
                    seen.body = response->getResponseDataString();
                    seen.errorText = response->getErrorBuffer();
                }
                handler(seen);
            });
        cocos2d::network::HttpClient::getInstance()->send(http);
        // Drops the reference that new created; send has retained the request for as long as the
        // client needs it.
        http->release();
    }
};


std::mutex s_mutex;
std::shared_ptr<GatewayTransport> s_installed;

} // namespace

// The returned shared_ptr keeps the transport alive for its caller even if install replaces it
// meanwhile.
std::shared_ptr<GatewayTransport> GatewayTransport::current()
{
    std::lock_guard<std::mutex> lock(s_mutex);
    if (!s_installed)
        s_installed = std::make_shared<EngineGatewayTransport>();
    return s_installed;
}

std::shared_ptr<GatewayTransport> GatewayTransport::install(std::shared_ptr<GatewayTransport> transport)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    // Null when current() has not yet created a transport; passing that null back to install makes
    // the next current() create the engine's.
    std::shared_ptr<GatewayTransport> previous = std::move(s_installed);
    s_installed = std::move(transport);
    return previous;
}

} // namespace qarn::network
