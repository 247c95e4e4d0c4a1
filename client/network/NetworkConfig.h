// The client's network settings as read from "network_config.json" in the bootstrap archive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qarn::network {

struct NetworkConfig {
    std::string serverBaseUrl;
    std::string gatewayPath = "/api/gateway";
    std::string lobbyRealtimePath = "/ws/lobby";
    int32_t loadingMinDurationMs = 650;
    int32_t apiConnectTimeoutSeconds = 10;
    int32_t apiReadTimeoutSeconds = 20;
    bool debugLifecycleLog = false;
    // Hosts besides the server's own that may serve a top-up order's QR image ("qrImageHosts";
    // entries that are not non-empty strings are left out).
    std::vector<std::string> qrImageHosts;
};

// Keys of the wrong type keep their defaults, timeouts are clamped to 1..120 and the minimum
// loading time raised to 0; only a missing "serverBaseUrl" or a text that is not an object fails.
// `out` is replaced only on success.
bool parseNetworkConfig(const std::string& text, NetworkConfig* out, std::string* error);

// "https://" becomes "wss://" and "http://" "ws://" (case-sensitive), then the path is appended.
std::string lobbyRealtimeUrlFor(const std::string& serverBaseUrl, const std::string& path);

// The CA bundle shipped in the application package, and pointing the HTTP client at it.
std::string tlsCaBundlePath();
bool configureTlsTrust();

} // namespace qarn::network
