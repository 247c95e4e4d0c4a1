#pragma once
// The pet detail screens' fixture: a running headless scene on the stepped clock, the application
// package of one stand-in server of this process (the shipped fonts and a "core.dat" of the whole
// development content), a headless click sound, and helpers to find nodes, tap them and sign in
// to the stand-in with the process-wide gateway client. Everything but the package and the server
// is set up and torn down by each test.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include <unistd.h>

#include "2d/CCLabel.h"
#include "2d/CCScene.h"
#include "PackageEnvironment.h"
#include "StandInPackage.h"
#include "TestPaths.h"
#include "assets/CocosThread.h"
#include "base/CCDirector.h"
#include "base/ccUtils.h"
#include "core/PlayerDataStore.h"
#include "network/GameApiClient.h"
#include "records/CharacterProfile.h"
#include "testing/EngineHarness.h"
#include "testing/OffscreenGL.h"
#include "testing/PostedWork.h"
#include "ui/UIWidget.h"

namespace petdetailstest {

class PetDetailsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qarn::threading::CocosThread::bindCurrentThread();
        // Rigs are measured by drawing them once per process, so every test has a context.
        std::string glError;
        if (!cocos2d::testing::ensureOffscreenGLContext(64, 64, &glError))
            GTEST_FAIL() << "no GL context: " << glError;
        _environment.begin(qarn::test::standInPackage(), "qarn-pet-details-data");
        scene = cocos2d::Scene::create();
        harness.runScene(scene);
        harness.step();
    }

    void TearDown() override
    {
        auto& client = qarn::network::GameApiClient::instance();
        EXPECT_TRUE(pump([&] { return !client.requestQueue().inFlight(); }));
        harness.endDirector();
        _environment.end();
        qarn::store::PlayerDataStore::instance().clear();
    }

    size_t clicks() const { return _environment.clicks(); }

    static cocos2d::Node* find(cocos2d::Node* node, const std::string& name)
    {
        return node && node->getName() == name ? node : cocos2d::utils::findChild(node, name);
    }

    static std::string labelText(cocos2d::Node* root, const std::string& name)
    {
        auto* label = dynamic_cast<cocos2d::Label*>(find(root, name));
        return label ? label->getString() : std::string("<none: ") + name + ">";
    }

    // The screen point at the middle of a node.
    static cocos2d::Vec2 centreOf(cocos2d::Node* node)
    {
        const cocos2d::Size size = node->getContentSize();
        return node->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2));
    }

    void tapNode(cocos2d::Node* node)
    {
        ASSERT_NE(node, nullptr);
        harness.tap(centreOf(node));
        harness.step();
    }

    // Delivers replies without moving the virtual clock, until `done` or a real-time limit.
    template <typename Predicate>
    bool pump(Predicate done, std::chrono::seconds limit = std::chrono::seconds(15))
    {
        return cocos2d::testing::PostedWork::runUntil(
            done, [this] { harness.step(0.0f); }, limit);
    }

    // A fresh account of the stand-in, logged in with a character, through the process-wide client.
    qarn::network::CharacterProfile signIn()
    {
        auto& client = qarn::network::GameApiClient::instance();
        const int serial = qarn::test::standInPackage().nextSerial();
        const std::string user = "pd" + std::to_string(::getpid()) + "x" + std::to_string(serial);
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
        client.createCharacter(client.session().accountId,
                               "Pd" + std::to_string(::getpid() % 1000) + "x" + std::to_string(serial), "female",
                               [&](bool ok, const auto&, const auto& e) {
                                   EXPECT_TRUE(ok) << e.code;
                                   done = true;
                               });
        EXPECT_TRUE(pump([&] { return done; }));
        return client.session().profile;
    }

    cocos2d::testing::EngineHarness harness;
    cocos2d::Scene* scene = nullptr;

private:
    qarn::test::PackageEnvironment _environment;
};

} // namespace petdetailstest
