/*
 * Runs a GameServer inside the test process and looks after its data folder. The constructor
 * settles the folder, start() turns the options into a ServerConfig, and the destructor stops the
 * server before any folder goes. Whether it is running is just whether the server pointer is set:
 * while it is null, the URL, port and header getters answer empty or 0, but admin() and server()
 * throw.
 */
#include "StandInServer.h"

#include "GameServer.h"
#include "TestPaths.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace qarn::test {

StandInServer::StandInServer()
    : StandInServer(Options{})
{
}

StandInServer::StandInServer(Options options)
    : _options(std::move(options))
{
    // mkdtemp fills in the XXXXXX in place, so the pattern ends up as the real path. Only a folder
    // made here is marked as owned; one named in the options outlives this object.
    if (_options.dataDir.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "qarn-standin-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary data folder");
        _dataDir = pattern;
        _ownsDataDir = true;
    } else {
        _dataDir = _options.dataDir;
    }
}

StandInServer::~StandInServer()
{
    // The server goes first, so its files are not removed under it while it runs.
    stop();
    if (_ownsDataDir) {
        std::error_code ignored;
        std::filesystem::remove_all(_dataDir, ignored);
    }
}

bool StandInServer::start(std::string* error)
{
    if (_server)
        return true;
    qarn::server::ServerConfig config;
    config.tls = _options.tls;
    config.bindAddress = _options.bindAddress;
    config.certificateFile = qarn::test::devServerCert();
    config.privateKeyFile = qarn::test::devServerKey();
    config.dataDir = _dataDir;
    config.contentDir = _options.contentDir;
    config.minClientVersion = _options.minClientVersion;
    config.releaseVersion = _options.releaseVersion;
    config.gameDataDir = _options.gameDataDir.empty() ? gameDataDir() : _options.gameDataDir;
    config.passwordIterations = _options.passwordIterations;
    config.threads = _options.threads;
    config.workerThreads = _options.workerThreads;
    config.seed = _options.seed;
    config.maxConnections = _options.maxConnections;
    config.requestLog = _options.requestLog;
    // Held locally until it has started, so a failed start leaves the pointer null and start() can
    // be called again.
    auto server = std::make_unique<qarn::server::GameServer>(config);
    if (!server->start(error))
        return false;
    _server = std::move(server);
    return true;
}

void StandInServer::stop()
{
    if (_server) {
        _server->stop();
        _server.reset();
    }
}

bool StandInServer::restart(std::string* error)
{
    stop();
    return start(error);
}

bool StandInServer::running() const { return _server != nullptr; }

std::string StandInServer::baseUrl() const { return _server ? _server->baseUrl() : std::string(); }

std::string StandInServer::realtimeUrl() const
{
    if (!_server)
        return {};
    return std::string(_options.tls ? "wss://" : "ws://") + "127.0.0.1:" + std::to_string(_server->port()) +
        "/ws/lobby";
}

uint16_t StandInServer::port() const { return _server ? _server->port() : 0; }

std::string StandInServer::adminHeader() const
{
    return _server ? std::string("X-Qarn-Admin-Token: ") + _server->adminToken() : std::string();
}

// The source tree the test run names, wherever the build folder is.
std::string StandInServer::gameDataDir() { return sourceDir() + "/content/gamedata"; }

std::string StandInServer::caPath() { return qarn::test::devCaPem(); }

std::string StandInServer::otherCaPath() { return qarn::test::devOtherCaPem(); }

qarn::server::AdminControl& StandInServer::admin()
{
    if (!_server)
        throw std::logic_error("the stand-in server is not running");
    return _server->admin();
}

// The reference dies with stop() or restart(), so fetch it again afterwards.
qarn::server::GameServer& StandInServer::server()
{
    if (!_server)
        throw std::logic_error("the stand-in server is not running");
    return *_server;
}

} // namespace qarn::test
