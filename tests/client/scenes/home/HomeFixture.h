#pragma once
// The home scene's tests: the stand-in server started once for the program, an application
// package whose "core.dat" holds the development content and a network configuration pointing
// at that server, the engine stepped by hand, and helpers to find, tap and type into the scene.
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
#include "ContentStore.h"
#include "GameServer.h"
#include "GameThread.h"
#include "HeadlessAudioBackend.h"
#include "KeyFile.h"
#include "StandInServer.h"
#include "TempDir.h"
#include "TestPaths.h"
#include "assets/CocosThread.h"
#include "assets/MaterializedAsset.h"
#include "assets/RemoteAssetManager.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "core/AccountStorage.h"
#include "core/ConfigStorage.h"
#include "core/PlayerDataStore.h"
#include "core/ServerCatalogStorage.h"
#include "core/audio/AudioService.h"
#include "core/audio/InMemoryAudio.h"
#include "localization/LocalizedText.h"
#include "network/GameApiClient.h"
#include "platform/CCFileUtils.h"
#include "scenes/HomeScene.h"
#include "scenes/LoginHandOver.h"
#include "testing/EngineHarness.h"
#include "ui/UITextField.h"
#include "ui/UiClock.h"
#include "ui/UiLayoutDocument.h"

namespace hometest {

namespace fs = std::filesystem;

// One stand-in server and one application package for the program: the shipped archive and the
// network configuration are read once per process.
class HomeEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Makes this thread the game thread, the one on which replies are delivered.
        qarn::threading::CocosThread::bindCurrentThread();
        server() = std::make_unique<qarn::test::StandInServer>();
        std::string error;
        // A failed assertion leaves SetUp at once. The steps below need the server's address and
        // would build a useless package without it.
        ASSERT_TRUE(server()->start(&error)) << error;

        root() = makeTempDir("qarn-home-package");
        fs::create_directories(root() + "assets/security");
        fs::create_directories(root() + "writable");
        qarn::test::linkPackageFonts(root() + "assets/fonts");
        fs::copy_file(qarn::test::StandInServer::caPath(), root() + "assets/security/cacert-20260925.pem");
        const std::string configPath = root() + "network_config.json";
        // The stream is a temporary, closed at the end of this statement. The file is therefore
        // complete on disk when the content store is built from it below.
        std::ofstream(configPath) << "{\"serverBaseUrl\":\"" << server()->baseUrl()
                                  << "\",\"apiReadTimeoutSeconds\":10}";

        qarn::tools::KeyFile keys;
        qarn::tools::ManifestSpec manifest;
        qarn::tools::BootstrapStoreOptions options;
        // The configuration lies outside the assets folder and reaches the client as an entry of
        // core.dat.
        options.extraEntries.emplace_back("network_config.json", configPath);
        ASSERT_TRUE(qarn::tools::KeyFile::load(qarn::test::keyFilePath(), &keys, &error)) << error;
        ASSERT_TRUE(qarn::tools::buildBootstrapStore(qarn::test::binaryDir() + "/content",
                                                     root() + "assets/core.dat", keys, options, &manifest, &error))
            << error;

        auto* files = cocos2d::FileUtils::getInstance();
        // The root must be set before the search path is added, because a relative path such as
        // "assets/" is joined to it.
        files->setDefaultResourceRootPath(root());
        files->setWritablePath(root() + "writable/");
        files->setSearchPaths({});
        files->addSearchPath("assets/", true);
        // As at launch, the asset manager takes its data root first; each test points the local
        // state files at a folder of its own.
        ASSERT_TRUE(qarn::assets::RemoteAssetManager::instance().initialize(&error)) << error;
    }

    void TearDown() override
    {
        server().reset();
        // With an error code a folder that cannot be removed is ignored; the other form of
        // remove_all would throw.
        std::error_code ignored;
        fs::remove_all(root(), ignored);
    }

    // A static inside the function gives all test files one server without a definition outside
    // the header. It is null before SetUp and after TearDown, and it is returned by reference so
    // that both can change it.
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

// What the fake next scenes were asked for.
struct HandOverCall {
    std::string kind; // "loading" or "creation"
    // Set for "creation" and left at 0 for "loading". The fakes in HomeTest fill this struct by
    // position, so a change in the order of the fields has to be made there too.
    int64_t accountId = 0;
    std::string name;
    // Set for "loading", from the profile handed over, and 0 for "creation".
    int64_t profileAccountId = 0;
    std::vector<std::string> savedAtThatMoment; // the saved logins when the scene was asked for
};

// Owns what the client's singletons are pointed at during one test: the data folder, the clock,
// the sound backend and the record of hand-overs. A derived fixture that overrides SetUp or
// TearDown has to call these as well.
class HomeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qarn::threading::CocosThread::bindCurrentThread();
        cocos2d::FontFreeType::shutdownFreeType();
        harness = std::make_unique<cocos2d::testing::EngineHarness>();
        // Interface time is read from the member clock. Running frames does not move it; a test
        // changes the member when it wants time to pass.
        qarn::ui::setUiClockSource([this] { return clock; });
        qarn::ui::setUiLayoutAssets(noLayout());

        // A new folder for the three stores, so logins, settings and the server list saved by one
        // test are not seen by the next.
        dataRoot = makeTempDir("qarn-home-data");
        qarn::config::ConfigStorage::instance().setDataRoot(dataRoot);
        qarn::account::AccountStorage::instance().setDataRoot(dataRoot);
        qarn::server::ServerCatalogStorage::instance().setDataRoot(dataRoot);
        qarn::store::PlayerDataStore::instance().clear();

        // The fixture keeps its own pointer to the backend, because clicks() reads the started
        // voices from it.
        backend = std::make_shared<qarn::audio::HeadlessAudioBackend>();
        qarn::audio::ios::setBackend(backend);
        qarn::audio::AudioService::AssetSource sounds;
        sounds.dataRoot = [this] { return dataRoot; };
        sounds.initializeAssets = [](std::string*) { return true; };
        const auto none = [](const std::string& path, qarn::assets::MaterializedAsset*, std::string* error) {
            *error = "no " + path;
            return false;
        };
        sounds.downloaded = [](const std::string& path, qarn::assets::MaterializedAsset* out, std::string* error) {
            // The click is the one sound that exists. Its content is the plain text "click", which
            // clicks() looks for, so the two must be changed together.
            if (path != qarn::audio::AudioService::kUiClickPath) {
                *error = "no " + path;
                return false;
            }
            out->files["main.wav"] =
                qarn::assets::AssetBinFile{"main.wav", "main", "audio/wav", {'c', 'l', 'i', 'c', 'k'}};
            out->roles["main"] = "main.wav";
            return true;
        };
        sounds.bootstrap = none;
        // The source has to be in place before the service is initialized, otherwise it would
        // start with the one set before.
        audio().setAssetSource(sounds);
        audio().initialize();

        auto& handOver = qarn::home::LoginHandOver::instance();
        // The call is recorded before the scene is made, so it is there even when
        // nextSceneAvailable is false and null is returned. The saved logins are read at this
        // moment to show whether the login was stored before the hand-over.
        handOver.loadingScene = [this](const qarn::network::CharacterProfile& profile) {
            HandOverCall call{"loading", 0, "", profile.accountId, savedUsernames()};
            calls.push_back(call);
            return nextSceneAvailable ? cocos2d::Scene::create() : nullptr;
        };
        handOver.characterCreation = [this](int64_t accountId, const std::string& name) {
            HandOverCall call{"creation", accountId, name, 0, savedUsernames()};
            calls.push_back(call);
            return nextSceneAvailable ? cocos2d::Scene::create() : nullptr;
        };
        HomeScene::setInitialNoticeClaimedForTesting(true);
        // Faults and the login gate live in the server, which outlasts the test, so they are
        // cleared both before and after it.
        admin().clearFaults();
        admin().setLoginGate({});
    }

    void TearDown() override
    {
        // Nothing may be left in flight for the next test.
        EXPECT_TRUE(pump([] { return !client().requestQueue().inFlight(); }));
        admin().releaseHeld();
        admin().clearFaults();
        admin().setLoginGate({});
        client().clearSession();
        // The engine and its scenes go first, while the hand-over, sound, layout and clock they
        // may still use are in place.
        harness.reset();
        // The callbacks set in SetUp capture this fixture. Left in the singleton they would point
        // to a destroyed object.
        qarn::home::LoginHandOver::instance() = {};
        HomeScene::setInitialNoticeClaimedForTesting(true);
        audio().shutdown();
        audio().setAssetSource(qarn::audio::AudioService::defaultAssetSource());
        qarn::audio::ios::setBackend(nullptr);
        qarn::ui::setUiLayoutAssets({});
        qarn::ui::setUiClockSource({});
        // The stores are pointed back at the asset manager's folder before the test's own folder
        // is deleted below.
        qarn::config::ConfigStorage::instance().setDataRootSource(qarn::core::DataRootSource::assetManager());
        qarn::account::AccountStorage::instance().setDataRootSource(qarn::core::DataRootSource::assetManager());
        qarn::server::ServerCatalogStorage::instance().setDataRootSource(qarn::core::DataRootSource::assetManager());
        // The cached atlases hold FreeType fonts, so they have to be dropped before the library is
        // shut down.
        cocos2d::FontAtlasCache::purgeCachedData();
        cocos2d::FontFreeType::shutdownFreeType();
        std::error_code ignored;
        fs::remove_all(dataRoot, ignored);
    }

    static qarn::audio::AudioService& audio() { return qarn::audio::AudioService::instance(); }
    static qarn::network::GameApiClient& client() { return qarn::network::GameApiClient::instance(); }
    static qarn::server::AdminControl& admin() { return HomeEnvironment::server()->admin(); }

    // No layout document: no overrides.
    static qarn::ui::UiLayoutAssets noLayout()
    {
        qarn::ui::UiLayoutAssets source;
        source.manifestSequence = [] { return uint64_t(1); };
        // Answers that no asset exists, whatever the path, so scenes keep the positions built into
        // them.
        source.materialize = [](const std::string&, qarn::assets::MaterializedAsset*) { return false; };
        source.assetType = [](const std::string&) { return std::string(); };
        return source;
    }

    static std::vector<std::string> savedUsernames()
    {
        std::vector<qarn::account::SavedAccount> saved;
        // The result of load is not looked at: if nothing is read, the list is empty.
        qarn::account::AccountStorage::instance().load(&saved);
        std::vector<std::string> names;
        for (const auto& account : saved)
            names.push_back(account.username);
        return names;
    }

    // Runs the scene and lets it enter.
    HomeScene* show(HomeScene* home)
    {
        // A null scene is reported and returned, and the caller has to check for it. The member
        // scene then keeps its former value.
        EXPECT_NE(home, nullptr);
        if (!home)
            return nullptr;
        harness->runScene(home);
        harness->step();
        scene = home;
        return home;
    }

    // Replies arrive on the game thread as frames run; the virtual clock stays where it is.
    template <typename Predicate>
    bool pump(Predicate done, std::chrono::seconds limit = std::chrono::seconds(20))
    {
        // The limit is real time, because the server answers in real time whatever the engine's
        // clock says.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // The condition is tested before the first frame, so one that already holds runs no frame
        // at all.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            // A step of zero runs a frame without passing engine time. Timers and fades stand
            // still, so a condition that depends on them is not reached here. The short wait after
            // it keeps the loop from spinning.
            harness->step(0.0f);
            awaitDelivery(std::chrono::milliseconds(2));
        }
        return true;
    }

    static std::string uniqueName(const char* stem)
    {
        static int s_serial = 0;
        // Process number and counter keep names apart within a run and mostly between runs. With
        // stem "lod" and process 123456 the first name is "lod23456x1".
        return std::string(stem) + std::to_string(::getpid() % 100000) + "x" + std::to_string(++s_serial);
    }

    // An account registered straight at the server; the id, or 0.
    int64_t registerAccount(const std::string& user, const std::string& password)
    {
        int64_t id = 0;
        // Goes past the client, so no session is opened and no login is saved. The id stays 0
        // unless the server fills it in.
        const auto result = HomeEnvironment::server()->server().accounts().registerAccount(
            user, password, user + "@mail.vn", "0912345678", &id);
        EXPECT_TRUE(result.ok) << result.code;
        return id;
    }
    // With a character too.
    int64_t registerWithCharacter(const std::string& user, const std::string& password)
    {
        const int64_t id = registerAccount(user, password);
        const auto made =
            HomeEnvironment::server()->server().accounts().createCharacter(id, "Nv" + std::to_string(id), "male");
        EXPECT_TRUE(made.ok) << made.code;
        return id;
    }

    static cocos2d::Vec2 worldCentre(cocos2d::Node* node)
    {
        const cocos2d::Size size = node->getContentSize();
        // The point is given from the node's lower left corner, so it is the centre whatever the
        // anchor point, and the scale of the node and its parents is included.
        return node->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2));
    }
    void tap(cocos2d::Node* node)
    {
        // A failed assertion leaves only this helper. The test goes on after it, so a node that
        // may be missing is better checked in the test itself.
        ASSERT_NE(node, nullptr);
        harness->tap(worldCentre(node));
    }
    // Taps the field (it takes the keyboard) and types into it.
    void type(cocos2d::ui::TextField* field, const std::string& text)
    {
        ASSERT_NE(field, nullptr);
        tap(field);
        harness->step();
        // Without the keyboard the inserted text would not reach this field, and the test would
        // fail later with a less clear reason.
        ASSERT_TRUE(field->getAttachWithIME());
        harness->insertText(text);
        harness->step();
    }
    void typeReplacing(cocos2d::ui::TextField* field, const std::string& text)
    {
        ASSERT_NE(field, nullptr);
        // Typing adds to what the field holds, so the old text is cleared first.
        field->setString("");
        type(field, text);
    }

    // Every label text under the node.
    static std::vector<std::string> labelTexts(cocos2d::Node* node)
    {
        std::vector<std::string> out;
        if (!node)
            return out;
        // The node comes before its children, in child order. Visibility is not checked, so hidden
        // labels are listed too. A widget's protected children are not among getChildren, so their
        // text is left out.
        if (auto* label = dynamic_cast<cocos2d::Label*>(node))
            out.push_back(label->getString());
        for (cocos2d::Node* child : node->getChildren()) {
            const auto more = labelTexts(child);
            out.insert(out.end(), more.begin(), more.end());
        }
        return out;
    }
    static bool showsText(cocos2d::Node* node, const std::string& text)
    {
        const auto texts = labelTexts(node);
        // The whole text has to match: "Login" is not found in a label that says "Login failed".
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    static cocos2d::Node* find(cocos2d::Node* root, const std::string& name)
    {
        if (!root)
            return nullptr;
        if (root->getName() == name)
            return root;
        // Goes depth first and stops at the first match, so of two nodes with the same name the
        // one earlier in the tree is returned.
        for (cocos2d::Node* child : root->getChildren())
            if (cocos2d::Node* found = find(child, name))
                return found;
        return nullptr;
    }

    // Interface clicks started so far.
    size_t clicks() const
    {
        size_t n = 0;
        // The comparison adds 1 or 0 for a voice, so other sounds do not count. Tests compare two
        // readings of this number around an action.
        for (int id : backend->voices())
            n += backend->voice(id)->bytes == "click";
        return n;
    }

    std::unique_ptr<cocos2d::testing::EngineHarness> harness;
    // Becomes the current pool when the fixture is constructed, so nodes created during the test
    // are put into it.
    cocos2d::AutoreleasePool pool;
    // Not owned: the engine keeps the scene alive, and the pointer is no longer valid once the
    // scene has been replaced and released.
    HomeScene* scene = nullptr;
    double clock = 1000.0;
    std::string dataRoot;
    std::shared_ptr<qarn::audio::HeadlessAudioBackend> backend;
    std::vector<HandOverCall> calls;
    // Set to false to make both hand-over fakes return no scene, as when the next scene cannot be
    // built.
    bool nextSceneAvailable = true;
};

} // namespace hometest
