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
#include "ContentStore.h"
#include "HeadlessAudioBackend.h"
#include "KeyFile.h"
#include "StandInServer.h"
#include "TempDir.h"
#include "TestPaths.h"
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

struct DialogPackage {
    std::unique_ptr<qarn::test::StandInServer> server;
    std::string root;
    std::string package; // fonts/, security/, assets/core.dat

    DialogPackage()
    {
        qarn::threading::CocosThread::bindCurrentThread();
        server = std::make_unique<qarn::test::StandInServer>();
        std::string error;
        if (!server->start(&error))
            ADD_FAILURE() << "cannot start the stand-in: " << error;
        root = makeTempDir("qarn-setting-dialogs");
        package = root + "package/";
        const std::string build = qarn::test::binaryDir();
        fs::create_directories(package + "assets");
        fs::create_directories(package + "security");
        fs::copy(build + "/package/fonts", package + "fonts", fs::copy_options::recursive);
        fs::copy_file(qarn::test::StandInServer::caPath(), package + "security/cacert-20260925.pem");
        std::ofstream(root + "network_config.json")
            << R"({"serverBaseUrl": ")" << server->baseUrl() << R"(/", "apiReadTimeoutSeconds": 10})";
        qarn::tools::KeyFile keys;
        qarn::tools::ManifestSpec manifest;
        qarn::tools::BootstrapStoreOptions options;
        options.extraEntries = {{"network_config.json", root + "network_config.json"}};
        if (!qarn::tools::KeyFile::load(qarn::test::keyFilePath(), &keys, &error) ||
            !qarn::tools::buildBootstrapStore(build + "/content", package + "assets/core.dat", keys, options, &manifest,
                                              &error))
            ADD_FAILURE() << "cannot build the shipped store: " << error;
    }
    ~DialogPackage()
    {
        server.reset();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

inline DialogPackage& dialogPackage()
{
    static DialogPackage package;
    return package;
}

// The text of the scene's toast, or empty without one.
inline std::string toastText(cocos2d::Node* scene)
{
    cocos2d::Node* toast = scene->getChildByName(qarn::ui::GameNotification::kNodeName);
    std::function<std::string(cocos2d::Node*)> find = [&](cocos2d::Node* node) -> std::string {
        if (auto* label = dynamic_cast<cocos2d::Label*>(node))
            return label->getString();
        for (auto* child : node->getChildren())
            if (std::string text = find(child); !text.empty())
                return text;
        return {};
    };
    return toast != nullptr ? find(toast) : std::string();
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DialogPackage& package = dialogPackage();
        qarn::threading::CocosThread::bindCurrentThread();
        cocos2d::FontFreeType::shutdownFreeType();
        auto* files = cocos2d::FileUtils::getInstance();
        _previousRoot = files->getDefaultResourceRootPath();
        _previousPaths = files->getOriginalSearchPaths();
        _previousWritable = files->getWritablePath();
        files->setDefaultResourceRootPath(package.package);
        files->setSearchPaths({"assets/"});
        dataRoot = makeTempDir("qarn-setting-data");
        files->setWritablePath(dataRoot);
        qarn::config::ConfigStorage::instance().setDataRoot(dataRoot);
        qarn::server::ServerCatalogStorage::instance().setDataRoot(dataRoot);

        backend = std::make_shared<qarn::audio::HeadlessAudioBackend>();
        qarn::audio::ios::setBackend(backend);
        audio().setAssetSource(clickOnlySounds([this] { return dataRoot; }));
        audio().initialize();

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
        audio().shutdown();
        audio().setAssetSource(qarn::audio::AudioService::defaultAssetSource());
        qarn::audio::ios::setBackend(nullptr);
        qarn::server::ServerCatalogStorage::instance().setDataRoot("");
        cocos2d::FontAtlasCache::purgeCachedData();
        cocos2d::FontFreeType::shutdownFreeType();
        auto* files = cocos2d::FileUtils::getInstance();
        files->setDefaultResourceRootPath(_previousRoot);
        files->setSearchPaths(_previousPaths);
        files->setWritablePath(_previousWritable);
        std::error_code ignored;
        fs::remove_all(dataRoot, ignored);
    }

    static qarn::audio::AudioService& audio() { return qarn::audio::AudioService::instance(); }

    size_t clicks() const
    {
        size_t n = 0;
        for (int id : backend->voices())
            n += backend->voice(id)->bytes == "click";
        return n;
    }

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
        static int s_serial = 0;
        const std::string user = "look" + std::to_string(::getpid()) + "x" + std::to_string(++s_serial);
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
        client.createCharacter(client.session().accountId, "Nv" + std::to_string(s_serial), "female",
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
    std::string _previousRoot;
    std::vector<std::string> _previousPaths;
    std::string _previousWritable;
};

} // namespace settingtest
