#pragma once
// The friends tests' fixture: a running headless scene on the stepped clock, the stand-in's
// client package and server (made once per process), the requests going through the process
// gateway client, counted by address. Each test starts with no friends rows and leaves no fault,
// held reply, moved clock or session behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "2d/CCLabel.h"
#include "2d/CCScene.h"
#include "CountingTransport.h"
#include "GameThread.h"
#include "GatewayFaults.h"
#include "PackageEnvironment.h"
#include "SignedInCharacter.h"
#include "StandInPackage.h"
#include "StandInServer.h"
#include "TestPaths.h"
#include "ToastText.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "base/CCEventDispatcher.h"
#include "core/PlayerDataStore.h"
#include "network/GameApiClient.h"
#include "network/GatewayTransport.h"
#include "testing/EngineHarness.h"
#include "testing/OffscreenGL.h"
#include "testing/PostedWork.h"
#include "ui/UIScrollView.h"
#include "ui/UiClock.h"

namespace socialtest {

class SocialTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string glError;
        if (!cocos2d::testing::ensureOffscreenGLContext(64, 64, &glError))
            GTEST_FAIL() << "no GL context: " << glError;
        _environment.begin(qarn::test::standInPackage(), "qarn-social-data");
        // Click guards run on the stepped clock.
        qarn::ui::setUiClockSource([this] { return harness.now(); });
        scene = cocos2d::Scene::create();
        harness.runScene(scene);
        harness.step();
        qarn::network::GatewayTransport::install(nullptr);
        transport = std::make_shared<qarn::test::CountingTransport>(qarn::network::GatewayTransport::current());
        qarn::network::GatewayTransport::install(transport);
        qarn::store::PlayerDataStore::instance().clear();
        server().admin().clearFaults();
    }

    void TearDown() override
    {
        server().admin().releaseHeld();
        EXPECT_TRUE(pump([] { return !api().requestQueue().inFlight(); }));
        server().admin().clearFaults();
        server().admin().resetClock();
        api().clearSession();
        harness.endDirector();
        qarn::ui::setUiClockSource(nullptr);
        qarn::network::GatewayTransport::install(transport->inner);
        _environment.end();
        qarn::store::PlayerDataStore::instance().clear();
    }

    static qarn::network::GameApiClient& api() { return qarn::network::GameApiClient::instance(); }
    qarn::test::StandInServer& server() { return *qarn::test::standInPackage().server; }

    // Frames that do not move the clock until `done`: replies are read in a frame after the one
    // that delivered them.
    template <typename Predicate>
    bool pump(Predicate done, std::chrono::seconds limit = std::chrono::seconds(20))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            harness.step(0.0f);
            awaitDelivery(std::chrono::milliseconds(2));
        }
        return true;
    }
    bool idle()
    {
        return pump([] { return !api().requestQueue().inFlight(); });
    }

    // A fresh account with its character, signed in on the process client.
    qarn::network::CharacterProfile enter()
    {
        return qarn::test::enterWithCharacter("fr", [this](const std::function<bool()>& done) { return pump(done); });
    }

    // The next answers of an address, instead of the handler's.
    void answer(const std::string& address, int status, const std::string& body, int times = 1, bool hold = false)
    {
        server().admin().setGatewayFault(address, qarn::test::answerFault(status, body, times, hold));
    }
    void fail(const std::string& address, int status, const std::string& code, int times = 1)
    {
        server().admin().setGatewayFault(address, qarn::test::refusalFault(status, code, times));
    }
    void hold(const std::string& address, int times = 1)
    {
        server().admin().setGatewayFault(address, qarn::test::heldFault(times));
    }


    static void dispatchChanged()
    {
        cocos2d::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("friends-changed");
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
    static std::string labelOf(cocos2d::Node* root, const std::string& name)
    {
        auto* label = dynamic_cast<cocos2d::Label*>(find(root, name));
        return label ? label->getString() : "<missing " + name + ">";
    }

    cocos2d::testing::EngineHarness harness;
    cocos2d::AutoreleasePool pool;
    cocos2d::Scene* scene = nullptr;
    std::shared_ptr<qarn::test::CountingTransport> transport;

private:
    qarn::test::PackageEnvironment _environment;
};

} // namespace socialtest
