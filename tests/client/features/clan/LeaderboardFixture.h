#pragma once
// The leaderboard tests' fixture: a running headless scene on the stepped clock standing in for the
// lobby, the stand-in's client package and server (made once per process), the requests counted by
// address on their way to it. Each test leaves no fault, reply cache, session or clock behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <unistd.h>

#include "2d/CCLabel.h"
#include "2d/CCScene.h"
#include "CountingTransport.h"
#include "GameServer.h"
#include "GameThread.h"
#include "GatewayFaults.h"
#include "PackageEnvironment.h"
#include "StandInPackage.h"
#include "StandInServer.h"
#include "TestPaths.h"
#include "ToastText.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"
#include "core/PlayerDataStore.h"
#include "network/GameApiClient.h"
#include "network/GatewayTransport.h"
#include "testing/EngineHarness.h"
#include "testing/OffscreenGL.h"
#include "testing/PostedWork.h"
#include "ui/PopupPresenters.h"
#include "ui/UiClock.h"

namespace leaderboardtest {

using CountingTransport = qarn::test::CountingTransport;

class LeaderboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string glError;
        if (!cocos2d::testing::ensureOffscreenGLContext(64, 64, &glError))
            GTEST_FAIL() << "no GL context: " << glError;
        _environment.begin(qarn::test::standInPackage(), "qarn-leaderboard-data");
        qarn::ui::setUiClockSource([this] { return harness.now(); });
        scene = cocos2d::Scene::create();
        harness.runScene(scene);
        harness.step();
        qarn::network::GatewayTransport::install(nullptr);
        transport = std::make_shared<CountingTransport>(qarn::network::GatewayTransport::current());
        qarn::network::GatewayTransport::install(transport);
        qarn::store::PlayerDataStore::instance().clear();
        server().admin().clearFaults();
        // The inventory's equipment overlay is another feature's: a stand-in that notes what the
        // item card hands it.
        qarn::ui::popupPresenters().equipmentInfo = [this](const qarn::network::CharacterProfile&,
                                                           const qarn::network::CharacterInventoryItem&,
                                                           std::function<void()>, std::function<void()> onClose) {
            qarn::ui::EquipmentInfoPopup popup;
            popup.node = cocos2d::Node::create();
            popup.node->setName("equipment-overlay-stand-in");
            popup.present = [] {};
            cocos2d::Node* node = popup.node;
            // Like the real overlay's animation, the close is reported on a later frame.
            popup.dismiss = [node, onClose] {
                node->removeFromParent();
                cocos2d::Director::getInstance()->getScheduler()->performFunctionInCocosThread(onClose);
            };
            popup.setEquipment = [this](const qarn::network::CharacterProfile& profile,
                                        const qarn::network::CharacterInventoryItem&) { overlayProfile = profile; };
            return popup;
        };
    }

    void TearDown() override
    {
        for (cocos2d::Ref* held : _held)
            held->release();
        _held.clear();
        qarn::ui::popupPresenters().equipmentInfo = nullptr;
        server().admin().releaseHeld();
        EXPECT_TRUE(pump([] { return !api().requestQueue().inFlight(); }));
        server().admin().clearFaults();
        // Also forgets the leaderboard replies the client cached for the session.
        api().clearSession();
        harness.endDirector();
        qarn::ui::setUiClockSource(nullptr);
        qarn::network::GatewayTransport::install(transport->inner);
        _environment.end();
        qarn::store::PlayerDataStore::instance().clear();
    }

    static qarn::network::GameApiClient& api() { return qarn::network::GameApiClient::instance(); }
    static qarn::test::StandInServer& server() { return *qarn::test::standInPackage().server; }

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

    // A fresh account with a character, logged in on the process client; its profile.
    qarn::network::CharacterProfile enter()
    {
        const int serial = qarn::test::standInPackage().nextSerial();
        const std::string user = "lb" + std::to_string(::getpid() % 100000) + "x" + std::to_string(serial);
        bool done = false;
        api().registerAccount(user, "mat-khau-1", user + "@x.vn", "0900", [&](bool ok, const auto& e) {
            EXPECT_TRUE(ok) << e.code;
            done = true;
        });
        EXPECT_TRUE(pump([&] { return done; }));
        done = false;
        api().login(user, "mat-khau-1", [&](bool ok, const auto&, const auto& e) {
            EXPECT_TRUE(ok) << e.code;
            done = true;
        });
        EXPECT_TRUE(pump([&] { return done; }));
        done = false;
        api().createCharacter(api().session().accountId, "Bxh" + std::to_string(serial), "male",
                              [&](bool ok, const auto&, const auto& e) {
                                  EXPECT_TRUE(ok) << e.code;
                                  done = true;
                              });
        EXPECT_TRUE(pump([&] { return done; }));
        return api().session().profile;
    }

    // The next answers of an address, instead of the handler's.
    void answer(const std::string& address, int status, const std::string& body, bool hold = false)
    {
        server().admin().setGatewayFault(address, qarn::test::answerFault(status, body, 1, hold));
    }
    void hold(const std::string& address) { server().admin().setGatewayFault(address, qarn::test::heldFault()); }

    // Kept alive past a node's own removal, so the test can still look at it.
    template <typename T>
    T* keep(T* node)
    {
        node->retain();
        _held.push_back(node);
        return node;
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
    std::shared_ptr<CountingTransport> transport;
    // The profile the item card last handed the equipment overlay.
    qarn::network::CharacterProfile overlayProfile;

private:
    qarn::test::PackageEnvironment _environment;
    std::vector<cocos2d::Ref*> _held;
};

} // namespace leaderboardtest
