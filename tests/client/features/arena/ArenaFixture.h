#pragma once
// The arena tests' fixture: a running headless scene on the stepped clock standing in for the
// lobby, the stand-in's client package and server (made once per process), the dialog's requests
// going through the process gateway client, counted by address. Each test starts with an arena that
// holds only the bots and leaves no fault, held reply, moved clock or session behind.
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
#include "db/Database.h"
#include "features/arena/ArenaDialog.h"
#include "network/GameApiClient.h"
#include "network/GatewayTransport.h"
#include "testing/EngineHarness.h"
#include "testing/OffscreenGL.h"
#include "testing/PostedWork.h"
#include "ui/UIScrollView.h"
#include "ui/UiClock.h"

namespace arenatest {

using qarn::test::CountingTransport;

class ArenaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string glError;
        if (!cocos2d::testing::ensureOffscreenGLContext(64, 64, &glError))
            GTEST_FAIL() << "no GL context: " << glError;
        _environment.begin(qarn::test::standInPackage(), "qarn-arena-data");
        // Click guards run on the stepped clock.
        qarn::ui::setUiClockSource([this] { return harness.now(); });
        scene = cocos2d::Scene::create();
        harness.runScene(scene);
        harness.step();
        qarn::network::GatewayTransport::install(nullptr);
        transport = std::make_shared<CountingTransport>(qarn::network::GatewayTransport::current());
        qarn::network::GatewayTransport::install(transport);
        qarn::store::PlayerDataStore::instance().clear();
        server().admin().clearFaults();
        // The ranking starts again from the bots alone (seeded anew at the first visit), so ranks do
        // not depend on the fights of the tests before.
        write([](qarn::server::db::Transaction& tx) {
            tx.exec("DELETE FROM arena_ranking");
            tx.exec("DELETE FROM arena_reports");
            // A fight an earlier test left open keeps its bot busy.
            tx.exec("UPDATE battle_rooms SET finished = 1 WHERE kind = 'arena'");
            return 0;
        });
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

    template <typename Work>
    void write(Work work)
    {
        server().server().database().write(work);
    }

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

    // A fresh account with a character raised to `level`, logged in on the process client.
    qarn::network::CharacterProfile enter(int level = 12)
    {
        const int serial = qarn::test::standInPackage().nextSerial();
        const std::string user = "ar" + std::to_string(::getpid() % 100000) + "x" + std::to_string(serial);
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
        api().createCharacter(api().session().accountId, "Dt" + std::to_string(serial), "female",
                              [&](bool ok, const auto&, const auto& e) {
                                  EXPECT_TRUE(ok) << e.code;
                                  done = true;
                              });
        EXPECT_TRUE(pump([&] { return done; }));
        const int64_t account = api().session().accountId;
        qarn::test::grantSignedInCharacter(
            [&](auto& admin, int64_t character) { return admin.grantLevel(character, level); }, api());
        done = false;
        api().refreshCharacterProfile(account, [&](bool ok, const auto&, const auto& e) {
            EXPECT_TRUE(ok) << e.code;
            done = true;
        });
        EXPECT_TRUE(pump([&] { return done; }));
        return api().session().profile;
    }

    // The dialog made as the lobby does (profile, then onto the scene), its first state read.
    qarn::arena::ArenaDialog* open(const qarn::network::CharacterProfile& profile, bool waitForState = true)
    {
        auto* dialog = qarn::arena::ArenaDialog::create(profile.gender);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return nullptr;
        dialog->setProfile(profile);
        dialog->show(scene, 118);
        harness.advance(0.3f);
        if (waitForState) {
            EXPECT_TRUE(pump([&] { return !dialog->stateLoading(); }));
        }
        return dialog;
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

    static void changed() { cocos2d::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("arena-changed"); }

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
    static size_t rows(qarn::arena::ArenaDialog* dialog)
    {
        size_t n = 0;
        if (auto* list = dialog->opponentList()) {
            for (cocos2d::Node* child : list->getInnerContainer()->getChildren())
                n += child->getName().rfind("arena-opponent-", 0) == 0;
        }
        return n;
    }

    cocos2d::testing::EngineHarness harness;
    cocos2d::AutoreleasePool pool;
    cocos2d::Scene* scene = nullptr;
    std::shared_ptr<CountingTransport> transport;

private:
    qarn::test::PackageEnvironment _environment;
};

// An "arena.state" reply: opponents ranked from `firstRank` down by one, the given honor.
inline std::string stateBody(int opponents, int honor = 0, int64_t remaining = 600, int honorCap = 5000,
                             const std::string& leaders = "", int64_t firstPower = 5000)
{
    std::string list;
    for (int i = 0; i < opponents; ++i) {
        list += (i ? "," : "");
        list += "{\"characterId\":" + std::to_string(-(i + 1)) + ",\"name\":\"Đối thủ " + std::to_string(i + 1) +
            "\",\"gender\":\"" + (i % 2 ? "male" : "female") + "\",\"iconUrl\":\"\",\"level\":" +
            std::to_string(30 + i) + ",\"rank\":" + std::to_string(20 - i) +
            ",\"power\":" + std::to_string(i == 0 ? firstPower : 4000 - 100 * i) + "}";
    }
    const std::string podium = leaders.empty()
        ? "{\"characterId\":-1,\"name\":\"Hắc Long\",\"gender\":\"male\",\"rank\":1,\"level\":60,\"power\":90000},"
          "{\"characterId\":-2,\"name\":\"Bạch Hổ\",\"gender\":\"female\",\"rank\":2,\"level\":58,\"power\":80000},"
          "{\"characterId\":-3,\"name\":\"Thanh Xà\",\"gender\":\"male\",\"rank\":3,\"level\":55,\"power\":70000}"
        : leaders;
    return "{\"ownPlayer\":{\"characterId\":99,\"name\":\"Mây\",\"gender\":\"female\",\"rank\":21,\"level\":12,"
           "\"power\":1200},\"opponents\":[" +
        list + "],\"leaders\":[" + podium + "],\"honor\":" + std::to_string(honor) +
        ",\"honorCap\":" + std::to_string(honorCap) + ",\"honorPerPeriod\":10,\"remainingSeconds\":" +
        std::to_string(remaining) + ",\"revision\":4,\"offerId\":\"offer-test\"}";
}

} // namespace arenatest
