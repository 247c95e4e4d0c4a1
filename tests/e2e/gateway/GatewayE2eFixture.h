#pragma once
// The client against the stand-in server over loopback TLS: one server for the program, a
// package root whose core.dat points at it and whose CA bundle is the build's test CA, and the
// engine stepped by hand so HTTP replies and timers arrive on this thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <rapidjson/document.h>

#include "SecureArchiveWriter.h"
#include "StandInServer.h"
#include "assets/BootstrapResources.h"
#include "assets/CocosThread.h"
#include "core/PlayerDataStore.h"
#include "core/ServerCatalogStorage.h"
#include "network/ChatHistory.h"
#include "network/GameApiClient.h"
#include "network/GatewayTransport.h"
#include "platform/CCFileUtils.h"
#include "testing/EngineHarness.h"
#include "testing/PostedWork.h"

namespace gwe2e {

using namespace qarn::network;

// The adventure map of the development content the tests play on.
constexpr int32_t kAdventureMap = 101;

class E2eEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        qarn::threading::CocosThread::bindCurrentThread();
        server() = std::make_unique<qarn::test::StandInServer>(serverOptions());
        std::string error;
        ASSERT_TRUE(server()->start(&error)) << error;

        char pattern[] = "/tmp/qarn-gateway-e2e-XXXXXX";
        root() = std::string(::mkdtemp(pattern)) + "/";
        auto* files = cocos2d::FileUtils::getInstance();
        files->createDirectory(root() + "assets/security/");
        files->createDirectory(root() + "writable/");
        files->setDefaultResourceRootPath(root());
        files->setWritablePath(root() + "writable/");
        files->addSearchPath("assets/", true);
        std::filesystem::copy_file(qarn::test::StandInServer::caPath(), caFile());

        qarn::tools::SecureArchiveWriter writer;
        const std::string config = "{\"serverBaseUrl\":\"" + server()->baseUrl() + "/\",\"apiReadTimeoutSeconds\":10}";
        ASSERT_TRUE(
            writer.add("network_config.json", std::vector<uint8_t>(config.begin(), config.end()), true, &error));
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(writer.write(qarn::assets::compiledResourceMasterKey(), &bytes, &error)) << error;
        std::ofstream(root() + "assets/core.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        qarn::server::ServerCatalogStorage::instance().setDataRoot(root() + "writable/");
    }
    void TearDown() override
    {
        server().reset();
        cocos2d::FileUtils::getInstance()->removeDirectory(root());
    }

    // What the server is started with; a test program may change it before its environment runs.
    static qarn::test::StandInServer::Options& serverOptions()
    {
        static qarn::test::StandInServer::Options s_options;
        return s_options;
    }
    static std::unique_ptr<qarn::test::StandInServer>& server()
    {
        static std::unique_ptr<qarn::test::StandInServer> s_server;
        return s_server;
    }
    static std::string& root()
    {
        static std::string s_root;
        return s_root;
    }
    static std::string caFile() { return root() + "assets/security/cacert-20260925.pem"; }
};

// Passes every request to the engine's HTTP client and notes which addresses went out.
class CountingTransport : public GatewayTransport {
public:
    explicit CountingTransport(std::shared_ptr<GatewayTransport> inner)
        : inner(std::move(inner))
    {
    }
    void setSSLVerification(const std::string& caFile) override { inner->setSSLVerification(caFile); }
    void setTimeouts(int connectSeconds, int readSeconds) override { inner->setTimeouts(connectSeconds, readSeconds); }
    void post(const GatewayHttpRequest& request, ResponseHandler handler) override
    {
        rapidjson::Document d;
        d.Parse(request.body.c_str());
        sent.push_back(d.IsObject() && d.HasMember("address") ? d["address"].GetString() : "?");
        inner->post(request, std::move(handler));
    }
    size_t count(const std::string& address) const { return std::count(sent.begin(), sent.end(), address); }

    std::shared_ptr<GatewayTransport> inner;
    std::vector<std::string> sent;
};

class E2eTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness = std::make_unique<cocos2d::testing::EngineHarness>();
        GatewayTransport::install(nullptr);
        transport = std::make_shared<CountingTransport>(GatewayTransport::current());
        GatewayTransport::install(transport);
        client = std::make_unique<GameApiClient>();
        qarn::store::PlayerDataStore::instance().clear();
        qarn::chat::ChatHistory::instance().clear();
        admin().clearFaults();
    }
    void TearDown() override
    {
        // Nothing may be left in flight for the next test's director.
        EXPECT_TRUE(pump([&] { return !client->requestQueue().inFlight(); }));
        client.reset();
        GatewayTransport::install(transport->inner);
        harness.reset();
    }

    qarn::server::AdminControl& admin() { return E2eEnvironment::server()->admin(); }
    // Gives the account's character what `grant` asks of the admin control; the grant must be taken.
    template <typename Grant>
    void grantCharacterOf(int64_t account, Grant grant)
    {
        const qarn::server::AdminControl::GrantOutcome outcome = grant(admin(), admin().characterOfAccount(account));
        EXPECT_TRUE(outcome.ok()) << outcome.status << " " << outcome.code;
    }

    // Delivers replies without moving the virtual clock, until `done` or a real-time deadline: the
    // game thread sleeps until the network thread posts a reply.
    template <typename Predicate>
    bool pump(Predicate done, std::chrono::seconds limit = std::chrono::seconds(15))
    {
        return cocos2d::testing::PostedWork::runUntil(
            done, [this] { harness->step(0.0f); }, limit);
    }

    static std::string uniqueName(const char* stem)
    {
        static int s_serial = 0;
        return std::string(stem) + std::to_string(::getpid()) + "x" + std::to_string(++s_serial);
    }

    // A fresh account, logged in, with a character.
    int64_t enterWithCharacter(const std::function<void()>& beforeCreate = nullptr)
    {
        const std::string user = uniqueName("u");
        bool done = false, ok = false;
        client->registerAccount(user, "mat-khau-1", user + "@x.vn", "0900", [&](bool r, const ApiError& e) {
            ok = r;
            done = true;
            EXPECT_TRUE(r) << e.displayMessage() << e.code;
        });
        EXPECT_TRUE(pump([&] { return done; }));
        done = false;
        client->login(user, "mat-khau-1", [&](bool r, const LoginResult&, const ApiError& e) {
            ok = r;
            done = true;
            EXPECT_TRUE(r) << e.code << e.message;
        });
        EXPECT_TRUE(pump([&] { return done; }));
        const int64_t account = client->session().accountId;
        if (beforeCreate)
            beforeCreate();
        done = false;
        client->createCharacter(account, "Nv" + std::to_string(account), "female",
                                [&](bool r, const CharacterProfile&, const ApiError& e) {
                                    ok = r;
                                    done = true;
                                    EXPECT_TRUE(r) << e.code << e.message;
                                });
        EXPECT_TRUE(pump([&] { return done; }));
        return ok ? account : 0;
    }

    std::unique_ptr<cocos2d::testing::EngineHarness> harness;
    std::shared_ptr<CountingTransport> transport;
    std::unique_ptr<GameApiClient> client;
};

} // namespace gwe2e
