#pragma once
// Character creation and the loading scene against the stand-in server: the home tests' package
// and helpers, with the server serving the whole development store, downloaded once per program
// as a first start would, so that the scenes find their downloaded pictures and rigs.
#include "../home/HomeFixture.h"

#include <cstdlib>

#include "2d/CCTransition.h"
#include "GameThread.h"
#include "ReferenceImage.h"
#include "TestPaths.h"
#include "core/updates/NativeUpdateRules.h"
#include "platform/CCImage.h"
#include "scenes/BootLoadingScene.h"
#include "scenes/CharacterNameValidation.h"
#include "scenes/LoadingScene.h"
#include "scenes/SelectCharacterScene.h"
#include "testing/OffscreenGL.h"
#include "ui/GameNotification.h"

namespace creationtest {

namespace fs = std::filesystem;
using hometest::HomeEnvironment;

class CreationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        qarn::threading::CocosThread::bindCurrentThread();
        qarn::test::StandInServer::Options options;
        options.contentDir = qarn::test::binaryDir() + "/stand-in/store";
        HomeEnvironment::server() = std::make_unique<qarn::test::StandInServer>(options);
        std::string error;
        ASSERT_TRUE(HomeEnvironment::server()->start(&error)) << error;

        std::string& root = HomeEnvironment::root();
        root = makeTempDir("qarn-creation-package");
        fs::create_directories(root + "assets/security");
        fs::create_directories(root + "writable");
        qarn::test::linkPackageFonts(root + "assets/fonts");
        fs::copy_file(qarn::test::StandInServer::caPath(), root + "assets/security/cacert-20260925.pem");
        const std::string configPath = root + "network_config.json";
        std::ofstream(configPath) << "{\"serverBaseUrl\":\"" << HomeEnvironment::server()->baseUrl()
                                  << "\",\"apiReadTimeoutSeconds\":10}";
        const std::string config = qarn::test::sourceDir() + "/content/config/";
        qarn::tools::KeyFile keys;
        qarn::tools::ManifestSpec manifest;
        qarn::tools::BootstrapStoreOptions shipped;
        shipped.shippedOnly = true;
        shipped.fromStore = options.contentDir;
        shipped.extraEntries = {{"network_config.json", configPath},
                                {"config/load_txt.txt", config + "load_txt.txt"},
                                {"config/player_malename.txt", config + "player_malename.txt"},
                                {"config/player_femalename.txt", config + "player_femalename.txt"},
                                {"config/lobby-monuments.json", config + "lobby-monuments.json"},
                                {"config/map-portals.json", config + "map-portals.json"}};
        ASSERT_TRUE(qarn::tools::KeyFile::load(qarn::test::keyFilePath(), &keys, &error)) << error;
        ASSERT_TRUE(qarn::tools::buildBootstrapStore(qarn::test::binaryDir() + "/content",
                                                     root + "assets/core.dat", keys, shipped, &manifest, &error))
            << error;

        auto* files = cocos2d::FileUtils::getInstance();
        files->setDefaultResourceRootPath(root);
        files->setWritablePath(root + "writable/");
        files->setSearchPaths({});
        files->addSearchPath("assets/", true);
        auto& assets = qarn::assets::RemoteAssetManager::instance();
        ASSERT_TRUE(assets.initialize(&error)) << error;

        // The first start's update: everything the package does not ship.
        cocos2d::testing::EngineHarness harness;
        bool checked = false, checkOk = false, downloaded = false, downloadOk = false;
        assets.checkForUpdates(
            BootLoadingScene::buildManifestUrl(HomeEnvironment::server()->baseUrl(), qarn::updates::kClientVersion), "",
            [&](bool ok, const qarn::assets::AssetUpdateInfo&, const std::string& text) {
                checked = true;
                checkOk = ok;
                error = text;
            });
        ASSERT_TRUE(pollFramesUntil([&] { return checked; }, std::chrono::seconds(120)))
            << "no answer to the manifest check";
        ASSERT_TRUE(checkOk) << error;
        assets.downloadPending({}, [&](bool ok, const std::string& text) {
            downloaded = true;
            downloadOk = ok;
            error = text;
        });
        ASSERT_TRUE(pollFramesUntil([&] { return downloaded; }, std::chrono::seconds(120)))
            << "the download did not finish";
        ASSERT_TRUE(downloadOk) << error;
        harness.endDirector();
    }

    void TearDown() override
    {
        HomeEnvironment::server().reset();
        std::error_code ignored;
        fs::remove_all(HomeEnvironment::root(), ignored);
    }
};

// What the lobby hand-over was asked for.
struct LobbyCall {
    std::string name;
    int64_t accountId = 0;
};

class CreationTest : public hometest::HomeTest {
protected:
    void SetUp() override
    {
        hometest::HomeTest::SetUp();
        // Rigs are measured by drawing them when a GL context exists, and the measure is kept for
        // the process: every test has one, so that pictures do not depend on the test order.
        requireGL();
        // The real next scenes from the home scene; a plain lobby stand-in after loading.
        qarn::home::LoginHandOver::instance() = {};
        qarn::loading::LobbyHandOver::instance().lobbyScene = [this](const qarn::network::CharacterProfile& p) {
            lobbyCalls.push_back({p.name, p.accountId});
            if (!lobbyAvailable)
                return static_cast<cocos2d::Scene*>(nullptr);
            cocos2d::Scene* lobby = cocos2d::Scene::create();
            lobby->setName("lobby-stand-in");
            return lobby;
        };
    }

    void TearDown() override
    {
        qarn::loading::LobbyHandOver::instance() = {};
        hometest::HomeTest::TearDown();
    }

    // A registered account logged in through the client; its id.
    int64_t loggedIn(const std::string& user, const std::string& password = "matkhau!9")
    {
        const int64_t id = registerAccount(user, password);
        bool done = false, ok = false;
        client().login(user, password,
                       [&](bool success, const qarn::network::LoginResult&, const qarn::network::ApiError&) {
                           done = true;
                           ok = success;
                       });
        EXPECT_TRUE(pump([&] { return done; }));
        EXPECT_TRUE(ok);
        return id;
    }

    // The profile of a login through the client, which has to succeed.
    qarn::network::CharacterProfile loginProfile(const std::string& user, const std::string& password = "matkhau!9")
    {
        bool done = false;
        qarn::network::CharacterProfile profile;
        client().login(user, password,
                       [&](bool ok, const qarn::network::LoginResult& result, const qarn::network::ApiError&) {
                           done = true;
                           EXPECT_TRUE(ok);
                           profile = result.profile;
                       });
        EXPECT_TRUE(pump([&] { return done; }));
        return profile;
    }

    // A registered account with a character of that name (character names are the server's to keep
    // unique: each test gives its own), logged in through the client; the login's profile.
    qarn::network::CharacterProfile loggedInWithCharacter(const std::string& user, const std::string& name,
                                                          const std::string& gender = "male")
    {
        const int64_t id = loggedIn(user);
        EXPECT_TRUE(hometest::HomeEnvironment::server()->server().accounts().createCharacter(id, name, gender).ok);
        const qarn::network::CharacterProfile profile = loginProfile(user);
        return profile;
    }

    // The scene the director shows, looking through a transition.
    static cocos2d::Scene* shownScene()
    {
        cocos2d::Scene* running = cocos2d::Director::getInstance()->getRunningScene();
        if (auto* transition = dynamic_cast<cocos2d::TransitionScene*>(running))
            return transition->getInScene();
        return running;
    }

    // Frames of 1/60 s until `done` holds. While a request is out, the game thread sleeps on its
    // answer between frames, so the stepped clock does not run ahead of the real one.
    bool stepUntil(const std::function<bool()>& done, int maxFrames = 60 * 60)
    {
        for (int frame = 0; frame < maxFrames; ++frame) {
            if (done())
                return true;
            harness->step(1.0f / 60.0f);
            if (client().requestQueue().inFlight())
                awaitDelivery();
        }
        return done();
    }

    std::string toastText() const
    {
        cocos2d::Node* toast = current ? current->getChildByName(qarn::ui::GameNotification::kNodeName) : nullptr;
        for (const std::string& text : labelTexts(toast))
            if (!text.empty())
                return text;
        return {};
    }

    SelectCharacterScene* showCreation(int64_t accountId)
    {
        SelectCharacterScene* creation = SelectCharacterScene::createScene(accountId, "ten");
        EXPECT_NE(creation, nullptr);
        if (!creation)
            return nullptr;
        harness->runScene(creation);
        harness->step();
        current = creation;
        return creation;
    }

    // Half size, compared with a reference checked by eye; QARN_WRITE_REFERENCE=1 rewrites it.
    static void requireGL()
    {
        std::string error;
        ASSERT_TRUE(cocos2d::testing::ensureOffscreenGLContext(64, 64, &error)) << error;
    }

    static void expectMatchesReference(cocos2d::Node* drawn, const std::string& name)
    {
        rendertest::expectFrameMatchesReference(
            drawn, qarn::test::sourceDir() + "/tests/client/scenes/creation/" + name + "-reference.png",
            qarn::test::binaryDir() + "/creation-" + name + "-actual.png");
    }

    cocos2d::Scene* current = nullptr;
    std::vector<LobbyCall> lobbyCalls;
    bool lobbyAvailable = true;
};

} // namespace creationtest
