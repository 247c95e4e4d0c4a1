#pragma once
// The HUD tests' fixture: a running headless scene on the stepped clock, an application package
// (the shipped fonts, the test CA and a "core.dat" of the whole development content whose network
// configuration points at one stand-in server of this process), a headless click sound and a
// counting gateway transport. The package and the server are made once per process (the bootstrap
// archive is opened once); everything else is set up and torn down by each test.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <unistd.h>

#include "2d/CCFontAtlas.h"
#include "2d/CCFontFreeType.h"
#include "2d/CCScene.h"
#include "ClickOnlySounds.h"
#include "CountingTransport.h"
#include "HeadlessAudioBackend.h"
#include "PackageEnvironment.h"
#include "StandInPackage.h"
#include "StandInServer.h"
#include "TempDir.h"
#include "TestPaths.h"
#include "assets/CocosThread.h"
#include "assets/MaterializedAsset.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "core/ConfigStorage.h"
#include "core/PlayerDataStore.h"
#include "core/ServerCatalogStorage.h"
#include "core/audio/AudioService.h"
#include "core/audio/InMemoryAudio.h"
#include "network/GameApiClient.h"
#include "network/GatewayTransport.h"
#include "platform/CCFileUtils.h"
#include "testing/EngineHarness.h"
#include "testing/PostedWork.h"

namespace hudtest {

namespace fs = std::filesystem;

using HudPackage = qarn::test::StandInPackage;

inline HudPackage& hudPackage() { return qarn::test::standInPackage(); }

using CountingTransport = qarn::test::CountingTransport;

class HudTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        _environment.begin(hudPackage(), "qarn-hud-data");
        dataRoot = _environment.dataRoot;
        backend = _environment.backend;

        scene = cocos2d::Scene::create();
        harness.runScene(scene);
        harness.step();
    }

    void TearDown() override
    {
        if (client) {
            EXPECT_TRUE(pump([&] { return !client->requestQueue().inFlight(); }));
            client.reset();
            qarn::network::GatewayTransport::install(transport->inner);
        }
        harness.endDirector();
        _environment.end();
    }

    static qarn::audio::AudioService& audio() { return qarn::audio::AudioService::instance(); }

    size_t clicks() const { return _environment.clicks(); }

    // A gateway client against the stand-in, with its requests counted.
    void connect()
    {
        qarn::network::GatewayTransport::install(nullptr);
        transport = std::make_shared<CountingTransport>(qarn::network::GatewayTransport::current());
        qarn::network::GatewayTransport::install(transport);
        client = std::make_unique<qarn::network::GameApiClient>();
        qarn::store::PlayerDataStore::instance().clear();
    }

    // Delivers replies without moving the virtual clock, until `done` or a real-time limit.
    template <typename Predicate>
    bool pump(Predicate done, std::chrono::seconds limit = std::chrono::seconds(15))
    {
        return cocos2d::testing::PostedWork::runUntil(
            done, [this] { harness.step(0.0f); }, limit);
    }

    // A fresh account, logged in, with a character; its committed profile.
    qarn::network::CharacterProfile enterWithCharacter()
    {
        const int serial = qarn::test::standInPackage().nextSerial();
        const std::string user = "hud" + std::to_string(::getpid()) + "x" + std::to_string(serial);
        bool done = false;
        client->registerAccount(user, "mat-khau-1", user + "@x.vn", "0900", [&](bool ok, const auto& e) {
            EXPECT_TRUE(ok) << e.code;
            done = true;
        });
        EXPECT_TRUE(pump([&] { return done; }));
        done = false;
        client->login(user, "mat-khau-1", [&](bool ok, const auto&, const auto& e) {
            EXPECT_TRUE(ok) << e.code;
            done = true;
        });
        EXPECT_TRUE(pump([&] { return done; }));
        done = false;
        client->createCharacter(client->session().accountId, "Nv" + std::to_string(serial), "female",
                                [&](bool ok, const auto&, const auto& e) {
                                    EXPECT_TRUE(ok) << e.code;
                                    done = true;
                                });
        EXPECT_TRUE(pump([&] { return done; }));
        return client->session().profile;
    }

    qarn::test::StandInServer& server() { return *hudPackage().server; }

    cocos2d::testing::EngineHarness harness;
    cocos2d::AutoreleasePool pool;
    cocos2d::Scene* scene = nullptr;
    std::string dataRoot;
    std::shared_ptr<qarn::audio::HeadlessAudioBackend> backend;
    std::shared_ptr<CountingTransport> transport;
    std::unique_ptr<qarn::network::GameApiClient> client;

private:
    qarn::test::PackageEnvironment _environment;
};

} // namespace hudtest
