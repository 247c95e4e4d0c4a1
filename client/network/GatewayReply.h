// The reply side of a gateway call: the request envelope, how an HTTP answer becomes
// (ok, body, ApiError), and which failures ask for a profile resynchronisation.
#pragma once

#include <cstdint>
#include <string>

#include "records/ApiError.h"

namespace qarn::network {

// {"address":..,"payload":..}; a payload text that is not JSON goes out as {}.
std::string serializeGatewayRequest(const std::string& address, const std::string& payload);

// Reads an error body into an ApiError; the engine's error text is not used, nor the body's "message".
ApiError parseApiError(int64_t httpStatus, const std::string& body, const std::string& errorText);

// What the transport saw of one HTTP exchange.
struct GatewayHttpResponse {
    bool present = false; // false: the engine delivered no response object
    bool succeeded = false; // the engine's own success flag
    int64_t status = 0;
    std::string body;
    std::string errorText;
};

struct GatewayOutcome {
    bool ok = false;
    std::string body;
    ApiError error;
};

// The response handler's rule, with its lifecycle log lines.
GatewayOutcome classifyGatewayResponse(const std::string& address, const GatewayHttpResponse& response);

// A failed reply the server answered with 410 or one of the resynchronisation codes.
bool requiresProfileResync(bool ok, const ApiError& error);

} // namespace qarn::network
