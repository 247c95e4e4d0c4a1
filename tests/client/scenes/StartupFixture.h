#pragma once
// The start-up tests' fixture: the application package built once per process from the
// development content (fonts, the CA bundle, a "core.dat" of the shipped assets), two stand-in
// stores (the shipped assets only, and the whole content, whose extra assets are an update), a
// stand-in server per test, a fresh writable path, the headless engine on the stepped clock, a
// detached asset service and the headless audio backend.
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
#include "2d/CCScene.h"
#include "2d/CCTransition.h"
#include "ContentStore.h"
#include "GameThread.h"
#include "HeadlessAudioBackend.h"
#include "KeyFile.h"
#include "StandInServer.h"
#include "TempDir.h"
#include "TestPaths.h"
#include "assets/CocosThread.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "core/ConfigStorage.h"
#include "core/audio/AudioService.h"
#include "core/audio/InMemoryAudio.h"
#include "core/updates/NativeUpdateService.h"
#include "platform/CCFileUtils.h"
#include "scenes/BootLoadingScene.h"
#include "scenes/SceneHandOver.h"
#include "testing/EngineHarness.h"

namespace startuptest {

namespace fs = std::filesystem;

inline std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Built once per process: the file lookups and the bootstrap archive are process-wide.
struct StartupContent {
    std::string root;
    std::string package; // fonts/, security/, assets/core.dat
    std::string shippedStore; // the stand-in store of the shipped assets: nothing to download
    std::string updateStore; // the shipped assets and the home sounds, the update
    // The network configuration inside core.dat; tests give the boot scene their own.
    std::string packagedConfig = R"({"serverBaseUrl": "https://127.0.0.1:9", "debugLifecycleLog": "true"})";

    StartupContent()
    {
        root = makeTempDir("qarn-startup");
        package = root + "package/";
        const std::string build = qarn::test::binaryDir();
        fs::create_directories(package + "assets");
        fs::create_directories(package + "security");
        qarn::test::linkPackageFonts(package + "fonts");
        fs::copy_file(qarn::test::StandInServer::caPath(), package + "security/cacert-20260925.pem");

        // The shipped assets on their own, for the store that has nothing new.
        const std::string shippedContent = root + "shipped-content/";
        for (const auto& folder : fs::directory_iterator(build + "/content")) {
            if (!folder.is_directory())
                continue;
            for (const auto& asset : fs::directory_iterator(folder.path())) {
                if (readText((asset.path() / "asset.json").string()).find("\"shipped\": true") == std::string::npos)
                    continue;
                const fs::path target = fs::path(shippedContent) / folder.path().filename() / asset.path().filename();
                fs::create_directories(target);
                fs::copy(asset.path(), target, fs::copy_options::recursive);
            }
        }
        // The home sounds beside them are the update; a fixed set, so that other content does not move
        // the progress the tests see.
        const std::string updateContent = root + "update-content/";
        fs::copy(shippedContent, updateContent, fs::copy_options::recursive);
        for (const char* clip : {"10001", "603"}) {
            fs::create_directories(updateContent + "audio/" + clip);
            fs::copy(build + "/content/audio/" + clip, updateContent + "audio/" + clip,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing); // 603 may be shipped
        }
        qarn::tools::KeyFile keys;
        std::string error;
        qarn::tools::ManifestSpec manifest;
        shippedStore = root + "store-shipped";
        updateStore = root + "store-update";
        qarn::tools::DownloadStoreOptions update;
        update.version = "dev-2";
        update.sequence = 2;
        std::ofstream(root + "network_config.json") << packagedConfig;
        qarn::tools::BootstrapStoreOptions shipped;
        shipped.shippedOnly = true;
        shipped.fromStore = shippedStore;
        shipped.extraEntries = {
            {"network_config.json", root + "network_config.json"},
            {"config/load_txt.txt", qarn::test::sourceDir() + "/content/config/load_txt.txt"},
            {"config/player_malename.txt", qarn::test::sourceDir() + "/content/config/player_malename.txt"},
            {"config/player_femalename.txt", qarn::test::sourceDir() + "/content/config/player_femalename.txt"}};
        if (!qarn::tools::KeyFile::load(qarn::test::keyFilePath(), &keys, &error) ||
            !qarn::tools::buildDownloadStore(shippedContent, shippedStore, keys, qarn::tools::DownloadStoreOptions(),
                                             &manifest, &error) ||
            !qarn::tools::buildDownloadStore(updateContent, updateStore, keys, update, &manifest, &error) ||
            !qarn::tools::buildBootstrapStore(build + "/content", package + "assets/core.dat", keys, shipped, &manifest,
                                              &error))
            ADD_FAILURE() << "cannot build the start-up content: " << error;
    }
    ~StartupContent()
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

inline const StartupContent& startupContent()
{
    static const StartupContent content;
    return content;
}

class StartupTest : public ::testing::Test {
protected:
    // Which store the stand-in serves, and its minimum client version.
    virtual std::string storeDir() const { return startupContent().shippedStore; }
    virtual std::string minClientVersion() const { return ""; }

    void SetUp() override
    {
        qarn::threading::CocosThread::bindCurrentThread();
        cocos2d::FontFreeType::shutdownFreeType();
        auto* files = cocos2d::FileUtils::getInstance();
        _previousRoot = files->getDefaultResourceRootPath();
        _previousPaths = files->getOriginalSearchPaths();
        _previousWritable = files->getWritablePath();
        files->setDefaultResourceRootPath(startupContent().package);
        files->setSearchPaths({"assets/"});
        base = makeTempDir("qarn-startup-run");
        fs::create_directories(base + "writable");
        files->setWritablePath(base + "writable/");
        qarn::config::ConfigStorage::instance().setDataRoot(base + "writable/");

        qarn::test::StandInServer::Options options;
        options.contentDir = storeDir();
        options.minClientVersion = minClientVersion();
        server = std::make_unique<qarn::test::StandInServer>(options);
        ASSERT_TRUE(server->start());
        config = R"({"serverBaseUrl": ")" + server->baseUrl() + R"("})";

        manager = qarn::assets::RemoteAssetManager::createDetached();
        std::string error;
        ASSERT_TRUE(manager->initialize(&error)) << error;
        auto& services = BootLoadingScene::services();
        services.assetManager = [this]() -> qarn::assets::RemoteAssetManager& { return *manager; };
        services.readBootstrapText = [this](const std::string& name, std::string* out, std::string* error) {
            if (name != "network_config.json" || !configReadable) {
                *error = "no entry " + name;
                return false;
            }
            *out = config;
            return true;
        };

        backend = std::make_shared<qarn::audio::HeadlessAudioBackend>();
        qarn::audio::ios::setBackend(backend);
        qarn::audio::AudioService::AssetSource sounds;
        sounds.dataRoot = [this] { return base + "writable/"; };
        sounds.initializeAssets = [](std::string*) { return true; };
        sounds.downloaded = [this](const std::string& path, qarn::assets::MaterializedAsset* out, std::string* e) {
            return manager->materializeByLogicalPath(path, out, e);
        };
        sounds.bootstrap = [](const std::string& path, qarn::assets::MaterializedAsset*, std::string* e) {
            *e = "not shipped: " + path;
            return false;
        };
        audio().setAssetSource(sounds);
        audio().initialize();
    }

    void TearDown() override
    {
        harness.endDirector();
        qarn::updates::NativeUpdateService::instance().shutdown();
        audio().shutdown();
        audio().setAssetSource(qarn::audio::AudioService::defaultAssetSource());
        qarn::audio::ios::setBackend(nullptr);
        BootLoadingScene::services() = BootLoadingScene::Services();
        qarn::scenes::SceneHandOver::instance() = qarn::scenes::SceneHandOver();
        manager.reset();
        server.reset();
        cocos2d::FontAtlasCache::purgeCachedData();
        cocos2d::FontFreeType::shutdownFreeType();
        auto* files = cocos2d::FileUtils::getInstance();
        files->setDefaultResourceRootPath(_previousRoot);
        files->setSearchPaths(_previousPaths);
        files->setWritablePath(_previousWritable);
        std::error_code ignored;
        fs::remove_all(base, ignored);
    }

    static qarn::audio::AudioService& audio() { return qarn::audio::AudioService::instance(); }

    // The scene the director shows, looking through a transition.
    cocos2d::Scene* shownScene() const
    {
        cocos2d::Scene* scene = harness.director()->getRunningScene();
        if (auto* transition = dynamic_cast<cocos2d::TransitionScene*>(scene))
            return transition->getInScene();
        return scene;
    }

    // Frames of 1/60 s until `done` holds; the wall-clock limit only catches a hang. While the release
    // check or the asset service is out on the network, the game thread sleeps on its answer between
    // frames, so the stepped clock does not run ahead of the real one.
    bool stepUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(60))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            harness.step();
            if (networkBusy())
                awaitDelivery();
        }
        return true;
    }

    static bool networkBusy()
    {
        return qarn::updates::NativeUpdateService::instance().snapshot().state ==
            qarn::updates::NativeUpdateService::Checking ||
            BootLoadingScene::activeAssetManager().isBusy();
    }

    // A boot scene running on its own, entered and built.
    BootLoadingScene* startBoot()
    {
        BootLoadingScene* boot = BootLoadingScene::create();
        EXPECT_NE(boot, nullptr);
        harness.runScene(boot);
        for (int i = 0; i < 6; ++i)
            harness.step();
        return boot;
    }

    cocos2d::testing::EngineHarness harness;
    cocos2d::AutoreleasePool pool;
    std::string base;
    std::unique_ptr<qarn::test::StandInServer> server;
    std::string config;
    bool configReadable = true;
    std::unique_ptr<qarn::assets::RemoteAssetManager> manager;
    std::shared_ptr<qarn::audio::HeadlessAudioBackend> backend;

private:
    std::string _previousRoot;
    std::vector<std::string> _previousPaths;
    std::string _previousWritable;
};

} // namespace startuptest
