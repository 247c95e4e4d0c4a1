#pragma once
// The settings and appearance dialog tests' fixture: a running headless scene on the stepped clock,
// an application package (the shipped fonts, the test CA and a "core.dat" of the whole development
// content pointing at one stand-in server of this process), a headless click sound, a local
// settings folder, and a gateway client against the stand-in on demand. The package and the server
// are made once per process; everything else is set up and torn down by each test.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "2d/CCFontAtlas.h"
#include "2d/CCFontFreeType.h"
#include "2d/CCLabel.h"
#include "2d/CCScene.h"
#include "ClickOnlySounds.h"
#include "HeadlessAudioBackend.h"
#include "PackageEnvironment.h"
#include "StandInPackage.h"
#include "StandInServer.h"
#include "TempDir.h"
#include "TestPaths.h"
#include "ToastText.h"
#include "assets/CocosThread.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "core/ConfigStorage.h"
#include "core/PlayerDataStore.h"
#include "core/ServerCatalogStorage.h"
#include "core/audio/AudioService.h"
#include "core/audio/InMemoryAudio.h"
#include "network/GameApiClient.h"
#include "platform/CCFileUtils.h"
#include "testing/EngineHarness.h"
#include "testing/PostedWork.h"
#include "ui/GameNotification.h"

namespace settingtest {

namespace fs = std::filesystem;

using DialogPackage = qarn::test::StandInPackage;

inline DialogPackage& dialogPackage() { return qarn::test::standInPackage(); }

// The text of the scene's toast, or empty without one.
inline std::string toastText(cocos2d::Node* scene) { return qarn::test::toastText(scene); }

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        _environment.begin(dialogPackage(), "qarn-setting-data");
        dataRoot = _environment.dataRoot;
        backend = _environment.backend;

        scene = cocos2d::Scene::create();
        harness.runScene(scene);
        harness.step();
    }

    void TearDown() override
    {
        if (connected) {
            auto& client = qarn::network::GameApiClient::instance();
            EXPECT_TRUE(pump([&] { return !client.requestQueue().inFlight(); }));
            client.clearSession();
            qarn::store::PlayerDataStore::instance().clear();
        }
        harness.endDirector();
        _environment.end();
    }

    static qarn::audio::AudioService& audio() { return qarn::audio::AudioService::instance(); }

    size_t clicks() const { return _environment.clicks(); }

    // Delivers replies without moving the virtual clock, until `done` or a real-time limit.
    template <typename Predicate>
    bool pump(Predicate done, std::chrono::seconds limit = std::chrono::seconds(15))
    {
        return cocos2d::testing::PostedWork::runUntil(
            done, [this] { harness.step(0.0f); }, limit);
    }

    // A fresh account on the process-wide gateway client, logged in, with a character.
    qarn::network::CharacterProfile enterWithCharacter()
    {
        auto& client = qarn::network::GameApiClient::instance();
        connected = true;
        const int serial = qarn::test::standInPackage().nextSerial();
        const std::string user = "look" + std::to_string(::getpid()) + "x" + std::to_string(serial);
        bool done = false;
        client.registerAccount(user, "mat-khau-1", user + "@x.vn", "0900", [&](bool ok, const auto& e) {
            EXPECT_TRUE(ok) << e.code;
            done = true;
        });
        EXPECT_TRUE(pump([&] { return done; }));
        done = false;
        client.login(user, "mat-khau-1", [&](bool ok, const auto&, const auto& e) {
            EXPECT_TRUE(ok) << e.code;
            done = true;
        });
        EXPECT_TRUE(pump([&] { return done; }));
        done = false;
        client.createCharacter(client.session().accountId, "Nv" + std::to_string(serial), "female",
                               [&](bool ok, const auto&, const auto& e) {
                                   EXPECT_TRUE(ok) << e.code;
                                   done = true;
                               });
        EXPECT_TRUE(pump([&] { return done; }));
        return client.session().profile;
    }

    qarn::test::StandInServer& server() { return *dialogPackage().server; }

    cocos2d::testing::EngineHarness harness;
    cocos2d::AutoreleasePool pool;
    cocos2d::Scene* scene = nullptr;
    std::string dataRoot;
    std::shared_ptr<qarn::audio::HeadlessAudioBackend> backend;
    bool connected = false;

private:
    qarn::test::PackageEnvironment _environment;
};

} // namespace settingtest
