#pragma once
// The ball machine dialog on the stepped clock against the stand-in: the offscreen GL, the stand-in's
// client package (the development content, one server per process), a headless click sound and the
// process-wide game API client, signed in to a fresh account with a character for each test. The
// dialog is added to a running scene and released again.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCScene.h"
#include "GameServer.h"
#include "PackageEnvironment.h"
#include "StandInPackage.h"
#include "SignedInCharacter.h"
#include "StandInServer.h"
#include "ToastText.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "core/PlayerDataStore.h"
#include "db/Database.h"
#include "features/ball-machine/BallMachineDialog.h"
#include "network/GameApiClient.h"
#include "testing/EngineHarness.h"
#include "testing/OffscreenGL.h"
#include "testing/PostedWork.h"

namespace ballmachinetest {

using qarn::ballmachine::BallMachineDialog;
using qarn::network::CharacterProfile;

class BallMachineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string glError;
        if (!cocos2d::testing::ensureOffscreenGLContext(64, 64, &glError))
            GTEST_FAIL() << "no GL context: " << glError;
        _environment.begin(qarn::test::standInPackage(), "qarn-ball-machine-data");
        scene = cocos2d::Scene::create();
        harness.runScene(scene);
        harness.step();
        qarn::store::PlayerDataStore::instance().clear();
    }

    void TearDown() override
    {
        server().admin().clearFaults();
        server().admin().setClock(server().admin().clockMs(), false); // a frozen clock runs again
        EXPECT_TRUE(settle());
        if (dialog) {
            dialog->removeFromParent();
            dialog->release();
            dialog = nullptr;
        }
        api().setWallClock({});
        api().clearSession(); // closes the realtime link a lobby opened before the engine goes
        harness.endDirector();
        _environment.end();
        qarn::store::PlayerDataStore::instance().clear();
    }

    static qarn::network::GameApiClient& api() { return qarn::network::GameApiClient::instance(); }

    // Delivers replies without moving the stepped clock, until `done` or a real-time limit.
    bool pump(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(15))
    {
        return cocos2d::testing::PostedWork::runUntil(done, [this] { harness.step(0.0f); }, limit);
    }
    bool settle()
    {
        return pump([] { return !api().requestQueue().inFlight(); });
    }
    void advance(float seconds, float frame = 1.f / 60)
    {
        for (float t = 0; t < seconds; t += frame)
            harness.step(frame);
    }

    // A fresh account, signed in, with a character; its committed profile.
    CharacterProfile enterWithCharacter()
    {
        return qarn::test::enterWithCharacter("bm", [this](const std::function<bool()>& done) { return pump(done); });
    }

    // Changes the character's rows on the server.
    void onServer(const std::function<void(qarn::server::db::Transaction&, int64_t character)>& change)
    {
        qarn::test::changeSignedInCharacter(change);
    }
    void giveItem(int32_t templateId, int64_t quantity)
    {
        qarn::test::grantSignedInCharacter(
            [&](auto& admin, int64_t character) { return admin.grantItems(character, templateId, quantity); });
    }
    void setDiamonds(int64_t diamonds)
    {
        qarn::test::grantSignedInCharacter(
            [&](auto& admin, int64_t character) { return admin.grantCurrency(character, "diamonds", diamonds, true); });
    }
    CharacterProfile refreshProfile()
    {
        bool done = false;
        api().refreshCharacterProfile(api().session().accountId, [&](bool, const auto&, const auto&) { done = true; });
        EXPECT_TRUE(pump([&] { return done; }));
        return api().session().profile;
    }

    // The dialog made with the session's profile, added to the scene and presented; its first state
    // reply delivered.
    BallMachineDialog* open()
    {
        dialog = BallMachineDialog::create(api().session().profile, [this] { ++closedCount; },
                                           [this](const CharacterProfile& p) {
                                               ++profileUpdates;
                                               lastProfile = p;
                                           });
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return nullptr;
        dialog->retain();
        dialog->setFreeRemainingCallback([this](int64_t s) { freeSeconds.push_back(s); });
        scene->addChild(dialog, 112);
        dialog->present([this] { ++closedCount; }, [this](const CharacterProfile& p) {
            ++profileUpdates;
            lastProfile = p;
        });
        EXPECT_TRUE(pump([&] { return dialog->isStateLoaded(); }));
        return dialog;
    }

    const BallMachineDialog::MachineView& machine(size_t index) const { return dialog->machineViews().at(index); }
    std::string count(size_t index, size_t label = 0) const
    {
        const auto& labels = machine(index).countLabels;
        return label < labels.size() ? labels[label]->getString() : "<none>";
    }
    std::string status() const { return machine(1).statusLabel ? machine(1).statusLabel->getString() : "<none>"; }
    // The guarantee line's texts, joined.
    std::string guarantee(size_t index) const
    {
        std::string line;
        if (cocos2d::Node* node = machine(index).guaranteeText)
            for (cocos2d::Node* child : node->getChildren())
                if (auto* label = dynamic_cast<cocos2d::Label*>(child))
                    line += label->getString();
        return line;
    }
    bool buttonsEnabled() const
    {
        for (const auto& view : dialog->machineViews())
            for (cocos2d::MenuItemSprite* button : view.spinButtons)
                if (!button->isEnabled())
                    return false;
        return true;
    }

    std::string toastText() const { return qarn::test::toastText(scene); }
    size_t clicks() const { return _environment.clicks(); }
    qarn::test::StandInServer& server() { return *qarn::test::standInPackage().server; }

    cocos2d::testing::EngineHarness harness;
    cocos2d::AutoreleasePool pool;
    cocos2d::Scene* scene = nullptr;
    BallMachineDialog* dialog = nullptr;
    int closedCount = 0;
    int profileUpdates = 0;
    CharacterProfile lastProfile;
    std::vector<int64_t> freeSeconds;

private:
    qarn::test::PackageEnvironment _environment;
};

} // namespace ballmachinetest
