#pragma once
// The profile hub's fixture: a running headless scene on the stepped clock standing in for the
// lobby, an application package (the shipped fonts, the test CA and a "core.dat" of the whole
// development content pointing at one stand-in server of this process), a headless click sound and
// a gateway client whose requests are counted. The package and the server are made once per
// process; everything else is set up and torn down by each test. The hub gets the lobby's side
// through callbacks that record what they were asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <unistd.h>

#include "2d/CCFontAtlas.h"
#include "2d/CCFontFreeType.h"
#include "2d/CCLabel.h"
#include "2d/CCScene.h"
#include "ClickOnlySounds.h"
#include "CountingTransport.h"
#include "GameServer.h"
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
#include "db/Database.h"
#include "lobby/dialogs/ProfileDialog.h"
#include "network/GameApiClient.h"
#include "network/GatewayTransport.h"
#include "records/CharacterProfile.h"
#include "platform/CCFileUtils.h"
#include "testing/EngineHarness.h"
#include "testing/OffscreenGL.h"
#include "testing/PostedWork.h"
#include "ui/BaseDialog.h"
#include "ui/GameNotification.h"

namespace profiletest {

namespace fs = std::filesystem;

using ProfilePackage = qarn::test::StandInPackage;

inline ProfilePackage& profilePackage() { return qarn::test::standInPackage(); }

using CountingTransport = qarn::test::CountingTransport;

// A stand-in for an appearance or VIP dialog: named as the real one is, empty inside.
class NamedDialog : public qarn::ui::BaseDialog {
public:
    static NamedDialog* create(const std::string& name)
    {
        auto* dialog = new NamedDialog();
        if (!dialog->init()) {
            delete dialog;
            return nullptr;
        }
        dialog->setName(name);
        dialog->autorelease();
        return dialog;
    }
    void setupUi() override { }
};

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qarn::threading::CocosThread::bindCurrentThread();
        // A rig is measured once per process, by drawing it when there is a context: every test has
        // one, so the hub's preview stands the same whichever test measured the rig first.
        std::string glError;
        if (!cocos2d::testing::ensureOffscreenGLContext(64, 64, &glError))
            GTEST_FAIL() << "no GL context: " << glError;
        _environment.begin(profilePackage(), "qarn-profile-data");
        dataRoot = _environment.dataRoot;
        backend = _environment.backend;

        scene = cocos2d::Scene::create();
        harness.runScene(scene);
        harness.step();

        profile.id = 70;
        profile.accountId = 7;
        profile.name = "Mây";
        profile.level = 10;
    }

    void TearDown() override
    {
        dialog.reset();
        if (client) {
            EXPECT_TRUE(pump([&] { return !client->requestQueue().inFlight(); }));
            client.reset();
            qarn::network::GatewayTransport::install(transport->inner);
        }
        harness.endDirector();
        _environment.end();
        qarn::store::PlayerDataStore::instance().clear();
    }

    static qarn::audio::AudioService& audio() { return qarn::audio::AudioService::instance(); }

    size_t clicks() const { return _environment.clicks(); }

    // The lobby's side, as plain members the callbacks read and write.
    qarn::lobby::ProfileDialog::Options lobbyOptions()
    {
        qarn::lobby::ProfileDialog::Options o;
        o.scene = scene;
        o.profile = [this] { return &profile; };
        o.otherDialogOpen = [this] { return otherDialogOpen; };
        o.closeSocialPopup = [this] { ++socialPopupCloses; };
        o.api = client.get();
        o.otherPlayersHidden = [this] { return othersHidden; };
        o.setOtherPlayersHidden = [this](bool hidden, bool notify) {
            othersHidden = hidden;
            hideNotices += notify;
        };
        o.openSettingDialog = [this](std::function<void()> onChanged) { settingChanged = std::move(onChanged); };
        o.closeSettingDialog = [this] { ++settingCloses; };
        o.openPetHandbook = [this] { ++handbookOpens; };
        o.createAppearanceDialog = [this] {
            ++appearanceCreates;
            return NamedDialog::create(qarn::lobby::ProfileDialog::kAppearanceDialogName);
        };
        o.createVipDialog = [this] {
            ++vipCreates;
            return NamedDialog::create(qarn::lobby::ProfileDialog::kVipDialogName);
        };
        o.renamed = [this](const qarn::network::CharacterProfile& p) {
            profile = p;
            renamedNames.push_back(p.name);
        };
        return o;
    }

    qarn::lobby::ProfileDialog& makeDialog()
    {
        dialog = std::make_unique<qarn::lobby::ProfileDialog>(lobbyOptions());
        return *dialog;
    }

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
    qarn::network::CharacterProfile enterWithCharacter(const std::string& characterName = "")
    {
        const int serial = qarn::test::standInPackage().nextSerial();
        const std::string user = "pf" + std::to_string(::getpid()) + "x" + std::to_string(serial);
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
        const std::string name = characterName.empty()
            ? "Nv" + std::to_string(::getpid() % 1000) + "x" + std::to_string(serial)
            : characterName;
        client->createCharacter(client->session().accountId, name, "female", [&](bool ok, const auto&, const auto& e) {
            EXPECT_TRUE(ok) << e.code;
            done = true;
        });
        EXPECT_TRUE(pump([&] { return done; }));
        return client->session().profile;
    }

    // A character name no other test of this process (and its one stand-in) took.
    static std::string uniqueName(const std::string& prefix)
    {
        static int s_names = 0;
        return prefix + "x" + std::to_string(++s_names);
    }

    // Puts items into the character's bag on the server, then reads the profile back.
    void giveItems(int32_t templateId, int32_t quantity)
    {
        const int64_t account = client->session().accountId;
        auto& admin = server().admin();
        const auto granted = admin.grantItems(admin.characterOfAccount(account), templateId, quantity);
        EXPECT_TRUE(granted.ok()) << granted.code;
        bool done = false;
        client->refreshCharacterProfile(account, [&](bool ok, const auto& p, const auto& e) {
            EXPECT_TRUE(ok) << e.code;
            profile = p;
            done = true;
        });
        EXPECT_TRUE(pump([&] { return done; }));
    }

    std::string serverName()
    {
        const int64_t account = client->session().accountId;
        std::string name;
        server().server().database().read([&](qarn::server::db::Transaction& tx) {
            auto row = tx.query("SELECT name FROM characters WHERE account_id = ?1", account);
            if (row.next())
                name = row.text(0);
            return 0;
        });
        return name;
    }

    // The text of the toast on the scene, or empty.
    std::string toastText() const { return qarn::test::toastText(scene); }
    static std::string labelText(cocos2d::Node* node) { return qarn::test::firstLabelText(node); }
    static cocos2d::Node* find(cocos2d::Node* node, const std::string& name)
    {
        if (!node)
            return nullptr;
        for (cocos2d::Node* child : node->getChildren()) {
            if (child->getName() == name)
                return child;
            if (cocos2d::Node* found = find(child, name))
                return found;
        }
        return nullptr;
    }
    std::string labelNamed(const std::string& name) const
    {
        auto* label = dynamic_cast<cocos2d::Label*>(find(scene, name));
        return label ? label->getString() : "<missing " + name + ">";
    }

    qarn::test::StandInServer& server() { return *profilePackage().server; }

    cocos2d::testing::EngineHarness harness;
    cocos2d::AutoreleasePool pool;
    cocos2d::Scene* scene = nullptr;
    std::string dataRoot;
    std::shared_ptr<qarn::audio::HeadlessAudioBackend> backend;
    std::shared_ptr<CountingTransport> transport;
    std::unique_ptr<qarn::network::GameApiClient> client;
    std::unique_ptr<qarn::lobby::ProfileDialog> dialog;

    // The lobby's state as the callbacks see it.
    qarn::network::CharacterProfile profile;
    bool otherDialogOpen = false;
    bool othersHidden = false;
    int socialPopupCloses = 0;
    int hideNotices = 0;
    int settingCloses = 0;
    int handbookOpens = 0;
    int appearanceCreates = 0;
    int vipCreates = 0;
    std::function<void()> settingChanged;
    std::vector<std::string> renamedNames;

private:
    qarn::test::PackageEnvironment _environment;
};

} // namespace profiletest
