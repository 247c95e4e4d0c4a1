#pragma once
// Bare clients for the server tests: libcurl for HTTP, a Beast WebSocket client for the lobby.
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qarn::test {

struct HttpResult {
    int curlCode = 0; // CURLcode; 0 when the transfer completed
    long status = 0;
    std::string body;
    std::map<std::string, std::string> headers; // lower-case names
};

struct HttpOptions {
    std::string method = "GET";
    std::string body;
    std::vector<std::string> headers; // "Name: value"
    std::string caFile;
    long timeoutMs = 10000;
    bool followRedirects = false;
};

HttpResult httpRequest(const std::string& url, const HttpOptions& options);

// Gateway call with the stand-in's CA: POST {"address","payload"} with an optional bearer token.
HttpResult gatewayCall(const std::string& baseUrl, const std::string& address, const std::string& payloadJson,
                       const std::string& token = {});

class LobbyClient {
public:
    LobbyClient(const std::string& url, const std::string& caFile);
    ~LobbyClient();
    bool connected() const;
    void send(const std::string& text);
    // The next text frame, or nothing when none arrives in time or the link is closed.
    std::optional<std::string> next(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // The next frame whose "type" is the given one; frames of other types are skipped.
    std::optional<std::string> nextOfType(const std::string& type,
                                          std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // True when the server closes the link within the time.
    bool waitClosed(std::chrono::milliseconds timeout = std::chrono::seconds(5));

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace qarn::test
