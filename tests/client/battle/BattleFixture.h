/*
 * Prepares state at two levels: an environment set up once for the process, and a fixture set up
 * and undone around each test. The environment starts the server, packs and mounts the package and
 * runs the download through a temporary harness; the fixture then builds its own harness, data
 * directory and audio backend on top. Server and package path live in function-local statics that
 * both levels reach, and the fixture checks for an absent server before using it. Work that waits
 * for replies goes through pumpUntil, which runs frames of zero length against a real-time limit.
 * Teardown follows an order: pending requests first, then the engine, then the global hooks that
 * point into the fixture.
 */
#pragma once
// The battle tests' fixture: one stand-in server for the program serving the whole development
// store, an application package whose "core.dat" holds the shipped assets and a network
// configuration pointing at that server, the store downloaded once as a first start would, and per
// test the headless engine on the stepped clock, fresh local state and the headless audio backend.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "2d/CCFontAtlas.h"
#include "2d/CCFontFreeType.h"
#include "2d/CCLabel.h"
#include "2d/CCScene.h"
#include "2d/CCTransition.h"
#include "ContentStore.h"
#include "GameServer.h"
#include "GameThread.h"
#include "HeadlessAudioBackend.h"
#include "KeyFile.h"
#include "ReferenceImage.h"
#include "StandInServer.h"
#include "TempDir.h"
#include "TestPaths.h"
#include "assets/CocosThread.h"
#include "assets/MaterializedAsset.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "core/ConfigStorage.h"
#include "core/PlayerDataStore.h"
#include "core/audio/AudioService.h"
#include "core/audio/InMemoryAudio.h"
#include "network/GameApiClient.h"
#include "platform/CCFileUtils.h"
#include "testing/EngineHarness.h"
#include "testing/OffscreenGL.h"
#include "ui/GameNotification.h"
#include "ui/UiClock.h"
#include "ui/UiLayoutDocument.h"

namespace battletest {

namespace fs = std::filesystem;

// The step of the tests that time the stage and the feedback to a hundredth of a second.
constexpr float kFrame = 0.01f;

// Replies arrive on the game thread as frames run; the virtual clock does not move.
inline bool pumpUntil(cocos2d::testing::EngineHarness& harness, const std::function<bool()>& done,
                      std::chrono::seconds limit = std::chrono::seconds(60))
{
    // Measured in real time, since the virtual clock stands still here and could not end the wait.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the deadline and before any frame, so one that already holds
    // returns true at once.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        harness.step(0.0f);
        awaitDelivery(std::chrono::milliseconds(2));
    }
    return true;
}

// GoogleTest runs an environment's SetUp before the first test and its TearDown after the last. A
// failed ASSERT leaves SetUp at once, so a step can rely on those above it having succeeded.
class BattleEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        qarn::threading::CocosThread::bindCurrentThread();
        // A rig is measured once a process, from its pixels when a GL context exists: with one from
        // the start every case measures and poses it alike, whatever ran before.
        std::string glError;
        ASSERT_TRUE(cocos2d::testing::ensureOffscreenGLContext(64, 64, &glError)) << glError;
        qarn::test::StandInServer::Options options;
        // The same directory feeds the package below through fromStore, so shipped and downloaded
        // files come from one store.
        options.contentDir = qarn::test::binaryDir() + "/stand-in/store";
        server() = std::make_unique<qarn::test::StandInServer>(options);
        std::string error;
        ASSERT_TRUE(server()->start(&error)) << error;

        // The paths below are appended without a separator, so this code relies on the directory
        // string ending in one.
        root() = makeTempDir("qarn-battle-package");
        // copy_file and the output stream do not create parent directories, so these have to exist
        // first.
        fs::create_directories(root() + "assets/security");
        fs::create_directories(root() + "writable");
        qarn::test::linkPackageFonts(root() + "assets/fonts");
        fs::copy_file(qarn::test::StandInServer::caPath(), root() + "assets/security/cacert-20260925.pem");
        const std::string configPath = root() + "network_config.json";
        // The server must be running by now, as its address goes into the file. The stream is a
        // temporary that closes at the end of the statement, so the file is complete when the
        // package is built from it.
        std::ofstream(configPath) << "{\"serverBaseUrl\":\"" << server()->baseUrl()
                                  << "\",\"apiReadTimeoutSeconds\":10}";
        const std::string config = qarn::test::sourceDir() + "/content/config/";
        qarn::tools::KeyFile keys;
        qarn::tools::ManifestSpec manifest;
        qarn::tools::BootstrapStoreOptions shipped;
        shipped.shippedOnly = true;
        shipped.fromStore = options.contentDir;
        shipped.extraEntries = {{"network_config.json", configPath}, {"config/load_txt.txt", config + "load_txt.txt"}};
        for (const auto& extra : extraArchiveEntries())
            shipped.extraEntries.push_back(extra);
        ASSERT_TRUE(qarn::tools::KeyFile::load(qarn::test::keyFilePath(), &keys, &error)) << error;
        ASSERT_TRUE(qarn::tools::buildBootstrapStore(qarn::test::binaryDir() + "/content", root() + "assets/core.dat",
                                                     keys, shipped, &manifest, &error))
            << error;

        auto* files = cocos2d::FileUtils::getInstance();
        // The root path comes first because FileUtils resolves a relative search path such as
        // "assets/" against it when the path is added. Clearing the list before that drops earlier
        // entries.
        files->setDefaultResourceRootPath(root());
        files->setWritablePath(root() + "writable/");
        files->setSearchPaths({});
        files->addSearchPath("assets/", true);
        auto& assets = qarn::assets::RemoteAssetManager::instance();
        ASSERT_TRUE(assets.initialize(&error)) << error;

        // The first start's update: everything the package does not ship.
        cocos2d::testing::EngineHarness harness;
        // Written by the callbacks through references; the waits below run frames until the
        // matching flag is set, and only then is the result read.
        bool checked = false, checkOk = false, downloaded = false, downloadOk = false;
        assets.checkForUpdates(server()->baseUrl() + "/api/assets/manifest?clientVersion=0.2.5", "",
                               [&](bool ok, const qarn::assets::AssetUpdateInfo&, const std::string& text) {
                                   checked = true;
                                   checkOk = ok;
                                   error = text;
                               });
        ASSERT_TRUE(pumpUntil(
            harness, [&] { return checked; }, std::chrono::seconds(120)))
            << "no manifest answer";
        ASSERT_TRUE(checkOk) << error;
        assets.downloadPending({}, [&](bool ok, const std::string& text) {
            downloaded = true;
            downloadOk = ok;
            error = text;
        });
        ASSERT_TRUE(pumpUntil(
            harness, [&] { return downloaded; }, std::chrono::seconds(120)))
            << "no download";
        ASSERT_TRUE(downloadOk) << error;
        // This harness served the download alone; each test creates its own.
        harness.endDirector();
    }

    void TearDown() override
    {
        // The server stops before the package directory is deleted. The error-code overload keeps
        // a failed clean-up from throwing.
        server().reset();
        std::error_code ignored;
        fs::remove_all(root(), ignored);
    }

    // Bootstrap files the battle reads besides the network configuration, by archive name.
    static std::vector<std::pair<std::string, std::string>> extraArchiveEntries();

    // Returned by reference so that SetUp can fill it and TearDown empty it; null outside that
    // span, which is why the fixture tests it before calling admin().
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
};

// Process-wide singletons and hooks are pointed at this object in SetUp and released in TearDown,
// so a hook added to one needs its counterpart in the other.
class BattleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qarn::threading::CocosThread::bindCurrentThread();
        cocos2d::FontFreeType::shutdownFreeType();
        harness = std::make_unique<cocos2d::testing::EngineHarness>();
        // UI time is this fixture's clock field, so it moves when a test changes the field. The
        // lambda holds this and must be cleared before the fixture goes.
        qarn::ui::setUiClockSource([this] { return clock; });
        qarn::ui::setUiLayoutAssets(noLayout());
        dataRoot = makeTempDir("qarn-battle-data");
        qarn::config::ConfigStorage::instance().setDataRoot(dataRoot);
        qarn::store::PlayerDataStore::instance().clear();

        // Installed before the audio service is initialised. The fixture keeps a pointer as well,
        // so tests can count the voices played.
        backend = std::make_shared<qarn::audio::HeadlessAudioBackend>();
        qarn::audio::ios::setBackend(backend);
        audio().setAssetSource(qarn::audio::AudioService::defaultAssetSource());
        audio().initialize();
        if (BattleEnvironment::server()) {
            admin().clearFaults();
            admin().resetClock();
        }
    }

    void TearDown() override
    {
        // Nothing may be left in flight for the next test.
        EXPECT_TRUE(pumpUntil(*harness, [] { return !client().requestQueue().inFlight(); }));
        if (BattleEnvironment::server()) {
            admin().releaseHeld();
            admin().clearFaults();
        }
        client().clearSession();
        // The engine goes while the audio service, the UI clock and the layout source are still in
        // place, so nodes destroyed with it can still reach them.
        harness.reset();
        audio().shutdown();
        qarn::audio::ios::setBackend(nullptr);
        qarn::ui::setUiLayoutAssets({});
        qarn::ui::setUiClockSource({});
        // The temporary directory is deleted below, so the storage is first pointed back at the
        // asset manager's root.
        qarn::config::ConfigStorage::instance().setDataRootSource(qarn::core::DataRootSource::assetManager());
        qarn::store::PlayerDataStore::instance().clear();
        // Cached atlases hold fonts whose FreeType faces belong to the library, so they have to go
        // before the library is shut down.
        cocos2d::FontAtlasCache::purgeCachedData();
        cocos2d::FontFreeType::shutdownFreeType();
        std::error_code ignored;
        fs::remove_all(dataRoot, ignored);
    }

    static qarn::audio::AudioService& audio() { return qarn::audio::AudioService::instance(); }
    static qarn::network::GameApiClient& client() { return qarn::network::GameApiClient::instance(); }
    static qarn::server::AdminControl& admin() { return BattleEnvironment::server()->admin(); }

    // A layout source that finds nothing: each request to materialize fails, and the constant
    // sequence reports no new manifest.
    static qarn::ui::UiLayoutAssets noLayout()
    {
        qarn::ui::UiLayoutAssets source;
        source.manifestSequence = [] { return uint64_t(1); };
        source.materialize = [](const std::string&, qarn::assets::MaterializedAsset*) { return false; };
        source.assetType = [](const std::string&) { return std::string(); };
        return source;
    }

    bool pump(const std::function<bool()>& done) { return pumpUntil(*harness, done); }

    // Runs a plain scene for tests that only need one to show things on.
    cocos2d::Scene* showPlainScene()
    {
        cocos2d::Scene* scene = cocos2d::Scene::create();
        harness->runScene(scene);
        // The Director switches scenes at a frame, so one frame is run before the scene is handed
        // out.
        harness->step();
        return scene;
    }

    // Process number and a serial: process 123456 with stem "nv" gives "nv23456x1", then
    // "nv23456x2". The "x" keeps the two numbers from running together.
    static std::string uniqueName(const char* stem)
    {
        static int s_serial = 0;
        return std::string(stem) + std::to_string(::getpid() % 100000) + "x" + std::to_string(++s_serial);
    }

    // Texts of the node and everything below it, a parent before its children. A null node gives
    // an empty list, which toastText relies on when there is no toast.
    static std::vector<std::string> labelTexts(cocos2d::Node* node)
    {
        std::vector<std::string> out;
        if (!node)
            return out;
        if (auto* label = dynamic_cast<cocos2d::Label*>(node))
            out.push_back(label->getString());
        for (cocos2d::Node* child : node->getChildren()) {
            const auto more = labelTexts(child);
            out.insert(out.end(), more.begin(), more.end());
        }
        return out;
    }
    // The first label with any text in the notification directly under the scene, or an empty
    // string when there is none.
    static std::string toastText(cocos2d::Node* scene)
    {
        cocos2d::Node* toast = scene ? scene->getChildByName(qarn::ui::GameNotification::kNodeName) : nullptr;
        for (const std::string& text : labelTexts(toast))
            if (!text.empty())
                return text;
        return {};
    }

    std::unique_ptr<cocos2d::testing::EngineHarness> harness;
    // Becomes the current autorelease pool when the test object is constructed, and releases what
    // is left in it when that object is destroyed, after TearDown.
    cocos2d::AutoreleasePool pool;
    double clock = 1000.0;
    std::string dataRoot;
    std::shared_ptr<qarn::audio::HeadlessAudioBackend> backend;
};

} // namespace battletest
