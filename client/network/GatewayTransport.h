// The HTTP side of the gateway: the engine's HTTP client in the game, a scripted one in tests.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "network/GatewayReply.h"

namespace qarn::network {

struct GatewayHttpRequest {
    std::string url;
    std::vector<std::string> headers; // "Name: value" lines, in sending order
    std::string body;
};

class GatewayTransport {
public:
    using ResponseHandler = std::function<void(const GatewayHttpResponse& response)>;

    virtual ~GatewayTransport() = default;

    // Certificate file the server is verified against.
    virtual void setSSLVerification(const std::string& caFile) = 0;
    virtual void setTimeouts(int connectSeconds, int readSeconds) = 0;
    // POSTs the request; the handler runs exactly once, later, on the game thread.
    virtual void post(const GatewayHttpRequest& request, ResponseHandler handler) = 0;

    // The process-wide transport (the engine's HTTP client unless a test installed another).
    static std::shared_ptr<GatewayTransport> current();
    // Returns the one it replaces; null puts the engine's back.
    static std::shared_ptr<GatewayTransport> install(std::shared_ptr<GatewayTransport> transport);
};

} // namespace qarn::network
