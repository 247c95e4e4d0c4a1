#pragma once
// The stand-in game server started in-process for a test: an ephemeral 127.0.0.1 port, a
// temporary data folder, TLS from the build's test CA (or plain HTTP), stopped on destruction.
// Faults and realtime pushes go through admin() (the same control the "/admin/" endpoint uses).
#include "AdminControl.h"
#include "FaultTable.h"
#include "ReleaseService.h"

#include <cstdint>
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
        std::string contentDir; // empty: no asset files
        std::string dataDir; // empty: a fresh temporary folder, removed afterwards
        std::string minClientVersion;
        std::string releaseVersion = "0.2.5";
        unsigned passwordIterations = 1000; // low for speed; the program's default is higher
        unsigned threads = 2;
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
    const std::string& dataDir() const { return dataDir_; }

    static std::string caPath(); // the CA that signed the server's certificate
    static std::string otherCaPath(); // a CA that signed nothing of ours

    qarn::server::AdminControl& admin();
    qarn::server::GameServer& server();

private:
    Options options_;
    std::string dataDir_;
    bool ownsDataDir_ = false;
    std::unique_ptr<qarn::server::GameServer> server_;
};

} // namespace qarn::test
