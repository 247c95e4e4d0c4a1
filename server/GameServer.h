#pragma once
// The stand-in game server: gateway, realtime lobby, asset files, release check and the admin
// endpoint on one loopback port, over TLS or plain HTTP. No networking headers leak from here.
#include <cstdint>
#include <memory>
#include <string>

namespace qarn::server {

class AccountStore;
class AdminControl;
class Gateway;

struct ServerConfig {
    std::string bindAddress = "127.0.0.1";
    uint16_t port = 0; // 0: an ephemeral port, see GameServer::port()
    bool tls = true;
    std::string certificateFile; // PEM chain, for TLS
    std::string privateKeyFile; // PEM key, for TLS
    std::string dataDir; // accounts.json lives here
    std::string contentDir; // served files and the manifest envelope; empty: none
    std::string manifestFile = "manifest.signed.json"; // envelope, relative to contentDir
    std::string minClientVersion; // empty: every client version is served
    std::string releaseVersion = "0.2.5";
    unsigned passwordIterations = 120000;
    int64_t tokenLifetimeSeconds = 24 * 3600;
    unsigned threads = 2;
    size_t maxConnections = 256;
};

class GameServer {
public:
    explicit GameServer(ServerConfig config);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    bool start(std::string* error = nullptr);
    // Closes the port and every link, and joins the worker threads. Safe to call twice.
    void stop();

    bool running() const;
    uint16_t port() const;
    std::string baseUrl() const; // "https://127.0.0.1:<port>" or "http://..."
    const ServerConfig& config() const { return config_; }

    // Valid while running.
    AdminControl& admin();
    AccountStore& accounts();
    Gateway& gateway();

private:
    struct Impl;
    ServerConfig config_;
    std::unique_ptr<Impl> impl_;
};

} // namespace qarn::server
