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
    : options_(std::move(options))
{
    if (options_.dataDir.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "qarn-standin-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary data folder");
        dataDir_ = pattern;
        ownsDataDir_ = true;
    } else {
        dataDir_ = options_.dataDir;
    }
}

StandInServer::~StandInServer()
{
    stop();
    if (ownsDataDir_) {
        std::error_code ignored;
        std::filesystem::remove_all(dataDir_, ignored);
    }
}

bool StandInServer::start(std::string* error)
{
    if (server_)
        return true;
    qarn::server::ServerConfig config;
    config.tls = options_.tls;
    config.certificateFile = qarn::test::devServerCert();
    config.privateKeyFile = qarn::test::devServerKey();
    config.dataDir = dataDir_;
    config.contentDir = options_.contentDir;
    config.minClientVersion = options_.minClientVersion;
    config.releaseVersion = options_.releaseVersion;
    config.passwordIterations = options_.passwordIterations;
    config.threads = options_.threads;
    auto server = std::make_unique<qarn::server::GameServer>(config);
    if (!server->start(error))
        return false;
    server_ = std::move(server);
    return true;
}

void StandInServer::stop()
{
    if (server_) {
        server_->stop();
        server_.reset();
    }
}

bool StandInServer::restart(std::string* error)
{
    stop();
    return start(error);
}

bool StandInServer::running() const { return server_ != nullptr; }

std::string StandInServer::baseUrl() const { return server_ ? server_->baseUrl() : std::string(); }

std::string StandInServer::realtimeUrl() const
{
    if (!server_)
        return {};
    return std::string(options_.tls ? "wss://" : "ws://") + "127.0.0.1:" + std::to_string(server_->port()) +
        "/ws/lobby";
}

uint16_t StandInServer::port() const { return server_ ? server_->port() : 0; }

std::string StandInServer::caPath() { return qarn::test::devCaPem(); }

std::string StandInServer::otherCaPath() { return qarn::test::devOtherCaPem(); }

qarn::server::AdminControl& StandInServer::admin()
{
    if (!server_)
        throw std::logic_error("the stand-in server is not running");
    return server_->admin();
}

qarn::server::GameServer& StandInServer::server()
{
    if (!server_)
        throw std::logic_error("the stand-in server is not running");
    return *server_;
}

} // namespace qarn::test
