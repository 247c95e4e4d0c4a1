#pragma once
// The stand-in game server started in-process for a test: an ephemeral 127.0.0.1 port, a
// temporary data folder, the development game data set, TLS from the build's test CA (or plain
// HTTP), stopped on destruction. Faults, held answers, the clock and the seed go through admin()
// (the same control the "/admin/" endpoint uses); adminHeader() is what an HTTP call to that
// endpoint must send.
#include "AdminControl.h"
#include "FaultTable.h"
#include "ReleaseService.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace qarn::server {
class GameServer;
}

namespace qarn::test {

class StandInServer {
public:
    struct Options {
        bool tls = true;
        std::string bindAddress = "127.0.0.1"; // "0.0.0.0": reachable off the loopback too
        std::string contentDir; // empty: no asset files
        std::string dataDir; // empty: a fresh temporary folder, removed afterwards
        std::string minClientVersion;
        std::string releaseVersion = "0.2.5";
        std::string gameDataDir; // empty: the development data set (content/gamedata)
        unsigned passwordIterations = 1000; // low for speed; the program's default is higher
        unsigned threads = 2;
        unsigned workerThreads = 4;
        uint64_t seed = 1;
        size_t maxConnections = 0; // 0: what the descriptor limit holds
        // The line per gateway request: none unless a test reads them.
        std::FILE* requestLog = nullptr;
    };

    StandInServer();
    explicit StandInServer(Options options);
    ~StandInServer();
    StandInServer(const StandInServer&) = delete;
    StandInServer& operator=(const StandInServer&) = delete;

    bool start(std::string* error = nullptr);
    void stop();
    // Stops and starts again on a new port with the same data folder.
    bool restart(std::string* error = nullptr);
    bool running() const;

    std::string baseUrl() const; // "https://127.0.0.1:<port>"
    std::string realtimeUrl() const; // "wss://127.0.0.1:<port>/ws/lobby"
    uint16_t port() const;
    const std::string& dataDir() const { return _dataDir; }
    // "X-Qarn-Admin-Token: <token>" for HTTP calls to "/admin/...".
    std::string adminHeader() const;
    static std::string gameDataDir(); // the development data set

    static std::string caPath(); // the CA that signed the server's certificate
    static std::string otherCaPath(); // a CA that signed nothing of ours

    qarn::server::AdminControl& admin();
    qarn::server::GameServer& server();

private:
    Options _options;
    std::string _dataDir;
    bool _ownsDataDir = false;
    std::unique_ptr<qarn::server::GameServer> _server;
};

} // namespace qarn::test
