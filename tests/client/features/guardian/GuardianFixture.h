#pragma once
// The guardian's fixture: a running headless scene on the stepped clock, the stand-in's client
// package (the whole development content, one stand-in server per process), a headless click sound
// and a gateway client of the test's own whose requests are counted. Each test makes a fresh
// account with a character and tears everything down again.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <unistd.h>

#include "2d/CCLabel.h"
#include "2d/CCScene.h"
#include "CountingTransport.h"
#include "GameServer.h"
#include "HeadlessAudioBackend.h"
#include "PackageEnvironment.h"
#include "StandInPackage.h"
#include "SignedInCharacter.h"
#include "StandInServer.h"
#include "ToastText.h"
#include "base/CCAutoreleasePool.h"
#include "core/PlayerDataStore.h"
#include "db/Database.h"
#include "network/GameApiClient.h"
#include "network/GatewayTransport.h"
#include "testing/EngineHarness.h"
#include "testing/OffscreenGL.h"
#include "testing/PostedWork.h"

namespace guardiantest {

using CountingTransport = qarn::test::CountingTransport;

class GuardianTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string glError;
        if (!cocos2d::testing::ensureOffscreenGLContext(64, 64, &glError))
            GTEST_FAIL() << "no GL context: " << glError;
        _environment.begin(qarn::test::standInPackage(), "qarn-guardian-data");
        scene = cocos2d::Scene::create();
        harness.runScene(scene);
        harness.step();
        qarn::network::GatewayTransport::install(nullptr);
        transport = std::make_shared<CountingTransport>(qarn::network::GatewayTransport::current());
        qarn::network::GatewayTransport::install(transport);
        client = std::make_unique<qarn::network::GameApiClient>();
        qarn::store::PlayerDataStore::instance().clear();
    }

    void TearDown() override
    {
        server().admin().clearFaults();
        if (client) {
            EXPECT_TRUE(pump([&] { return !client->requestQueue().inFlight(); }));
            client.reset();
            qarn::network::GatewayTransport::install(transport->inner);
        }
        harness.endDirector();
        _environment.end();
        qarn::store::PlayerDataStore::instance().clear();
    }

    // Delivers replies without moving the virtual clock, until `done` or a real-time limit.
    template <typename Predicate>
    bool pump(Predicate done, std::chrono::seconds limit = std::chrono::seconds(15))
    {
        return cocos2d::testing::PostedWork::runUntil(
            done, [this] { harness.step(0.0f); }, limit);
    }
    bool settle()
    {
        return pump([&] { return !client->requestQueue().inFlight(); });
    }
    // Moves the stepped clock by `seconds` in frames of 1/60 s, delivering replies on the way.
    void advance(float seconds)
    {
        for (float t = 0; t < seconds; t += 1.f / 60)
            harness.step(1.f / 60);
    }

    // A fresh account, logged in, with a character; its committed profile.
    qarn::network::CharacterProfile enterWithCharacter()
    {
        return qarn::test::enterWithCharacter(
            "gd", [this](const std::function<bool()>& done) { return pump(done); }, *client);
    }

    // Writes the character's row on the server (coins, guardian maturity, clears).
    void onServer(const std::function<void(qarn::server::db::Transaction&, int64_t character)>& change)
    {
        qarn::test::changeSignedInCharacter(change, *client);
    }
    void setMaturity(int maturity)
    {
        onServer([&](auto& tx, int64_t character) {
            tx.exec("INSERT INTO guardians (character_id, maturity) VALUES (?1, ?2)"
                    " ON CONFLICT (character_id) DO UPDATE SET maturity = excluded.maturity",
                    character, maturity);
        });
    }
    void refreshProfile()
    {
        bool done = false;
        client->refreshCharacterProfile(client->session().accountId,
                                        [&](bool, const auto&, const auto&) { done = true; });
        EXPECT_TRUE(pump([&] { return done; }));
    }

    // The next upgrade is refused and the profile read after it fails: the dialog ends unsynced.
    void refuseNextUpgradeAndRefresh()
    {
        qarn::server::GatewayFault refused;
        refused.status = 409;
        refused.code = "GUARDIAN_BUSY";
        refused.times = 1;
        server().admin().setGatewayFault("guardian.upgrade", refused);
        qarn::server::GatewayFault down;
        down.status = 500;
        down.code = "INTERNAL";
        down.times = 1;
        server().admin().setGatewayFault("character.profile", down);
    }

    std::string toastText() const { return qarn::test::toastText(scene); }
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
    std::string labelNamed(cocos2d::Node* root, const std::string& name) const
    {
        auto* label = dynamic_cast<cocos2d::Label*>(find(root, name));
        return label ? label->getString() : "<missing " + name + ">";
    }
    size_t clicks() const { return _environment.clicks(); }

    qarn::test::StandInServer& server() { return *qarn::test::standInPackage().server; }

    cocos2d::testing::EngineHarness harness;
    cocos2d::AutoreleasePool pool;
    cocos2d::Scene* scene = nullptr;
    std::shared_ptr<CountingTransport> transport;
    std::unique_ptr<qarn::network::GameApiClient> client;

private:
    qarn::test::PackageEnvironment _environment;
};

} // namespace guardiantest
