#pragma once
// The stand-in game server: gateway, realtime lobby, asset files, release check and the admin
// endpoint on one loopback port, over TLS or plain HTTP. No networking headers leak from here.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace qarn::server {

class AccountStore;
class AdminControl;
class Gateway;
class ServerClock;
namespace db {
class Database;
}

struct ServerConfig {
    std::string bindAddress = "127.0.0.1";
    uint16_t port = 0; // 0: an ephemeral port, see GameServer::port()
    bool tls = true;
    std::string certificateFile; // PEM chain, for TLS
    std::string privateKeyFile; // PEM key, for TLS
    std::string dataDir; // the database (state.db) and the admin token file live here
    std::string gameDataDir; // the game data set (content/gamedata)
    std::string contentDir; // served files and the manifest envelope; empty: none
    std::string manifestFile = "manifest.signed.json"; // envelope, relative to contentDir
    std::string minClientVersion; // empty: every client version is served
    std::string releaseVersion = "0.2.5";
    unsigned passwordIterations = 120000;
    int64_t tokenLifetimeSeconds = 24 * 3600;
    unsigned threads = 2; // network threads
    unsigned workerThreads = 4; // gateway requests
    unsigned hashThreads = 2; // password hashing
    uint64_t seed = 1; // server seed of the random outcomes; the admin endpoint can change it
    std::string adminToken; // empty: a fresh random one, written to <dataDir>/admin-token
    // Links served at once (HTTP and WebSocket); a link past them is closed on arrival. 0: as
    // many as the descriptor limit holds, see GameServer::connectionCapFor.
    size_t maxConnections = 0;
    // One line per gateway request (address, status, code when refused, account, milliseconds)
    // goes here; nullptr: none.
    std::FILE* requestLog = stderr;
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
    // "https://127.0.0.1:<port>", "https://[::1]:<port>", ...; an unspecified bind address gives its
    // loopback form.
    std::string baseUrl() const;
    // The secret the "/admin/" endpoint wants in the "X-Qarn-Admin-Token" header.
    const std::string& adminToken() const;
    std::string adminTokenPath() const;
    const ServerConfig& config() const { return _config; }
    // The links served at once: the setting, or what the descriptor limit holds when it is 0.
    size_t maxConnections() const;
    // What a descriptor limit (RLIMIT_NOFILE's soft limit) holds in links, the descriptors the
    // database, the logs and the served files take set aside.
    static size_t connectionCapFor(uint64_t descriptorLimit);
    static constexpr uint64_t kReservedDescriptors = 64;

    // Valid while running.
    AdminControl& admin();
    AccountStore& accounts();
    Gateway& gateway();
    db::Database& database();
    ServerClock& clock();

    static constexpr const char* kAdminTokenHeader = "x-qarn-admin-token";
    static constexpr const char* kDatabaseFile = "state.db";
    static constexpr const char* kAdminTokenFile = "admin-token";

private:
    struct Impl;
    ServerConfig _config;
    std::unique_ptr<Impl> _impl;
};

} // namespace qarn::server
