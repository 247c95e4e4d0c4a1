#pragma once
// The duck incubator on the stepped clock against the stand-in: the offscreen GL, the stand-in's
// client package (the development content, one server per process), a headless click sound and the
// process-wide game API client, signed in to a fresh account with a character where a test needs
// one. The dialog is added to a running scene and released again.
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
#include "StandInServer.h"
#include "SignedInCharacter.h"
#include "ToastText.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "core/PlayerDataStore.h"
#include "db/Database.h"
#include "features/duck-incubator/DuckIncubatorDialog.h"
#include "ui/UILayout.h"
#include "network/GameApiClient.h"
#include "testing/EngineHarness.h"
#include "testing/OffscreenGL.h"
#include "testing/PostedWork.h"

namespace ducktest {

using qarn::duck_incubator::DuckIncubatorDialog;
using qarn::network::CharacterProfile;
using Tab = DuckIncubatorDialog::Tab;

class DuckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string glError;
        if (!cocos2d::testing::ensureOffscreenGLContext(64, 64, &glError))
            GTEST_FAIL() << "no GL context: " << glError;
        _environment.begin(qarn::test::standInPackage(), "qarn-duck-data");
        scene = cocos2d::Scene::create();
        harness.runScene(scene);
        harness.step();
        qarn::store::PlayerDataStore::instance().clear();
    }

    void TearDown() override
    {
        server().admin().clearFaults();
        server().admin().resetDuckIncubatorPrices();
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
        return qarn::test::enterWithCharacter("dk", [this](const std::function<bool()>& done) { return pump(done); });
    }
    void onServer(const std::function<void(qarn::server::db::Transaction&, int64_t character)>& change)
    {
        qarn::test::changeSignedInCharacter(change);
    }
    void giveItem(int32_t templateId, int64_t quantity)
    {
        qarn::test::grantSignedInCharacter(
            [&](auto& admin, int64_t character) { return admin.grantItems(character, templateId, quantity); });
    }
    CharacterProfile refreshProfile()
    {
        bool done = false;
        api().refreshCharacterProfile(api().session().accountId, [&](bool, const auto&, const auto&) { done = true; });
        EXPECT_TRUE(pump([&] { return done; }));
        return api().session().profile;
    }

    // A pet of that template outside the formation, granted as the game makes one; its id.
    int64_t addBenchPet(int32_t templateId)
    {
        qarn::test::grantSignedInCharacter(
            [&](auto& admin, int64_t character) { return admin.grantPets(character, templateId, 1); });
        int64_t id = 0;
        onServer([&](auto& tx, int64_t character) {
            id = tx.integer("SELECT MAX(id) FROM pets WHERE character_id = ?1", character).value_or(0);
        });
        return id;
    }
    void setCoins(int64_t coins)
    {
        qarn::test::grantSignedInCharacter(
            [&](auto& admin, int64_t character) { return admin.grantCurrency(character, "coins", coins, true); });
    }
    void setVip(int level)
    {
        qarn::test::grantSignedInCharacter(
            [&](auto& admin, int64_t character) { return admin.grantVipLevel(character, level); });
    }
    template <typename Query>
    int64_t readServer(const Query& query)
    {
        const int64_t account = api().session().accountId;
        return server().server().database().read([&](qarn::server::db::Transaction& tx) {
            const int64_t character = tx.integer("SELECT id FROM characters WHERE account_id = ?1", account).value_or(0);
            return query(tx, character);
        });
    }
    int64_t serverCoins()
    {
        return readServer([](auto& tx, int64_t c) {
            return tx.integer("SELECT coins FROM characters WHERE id = ?1", c).value_or(0);
        });
    }
    int64_t serverCards(int32_t templateId)
    {
        return readServer([templateId](auto& tx, int64_t c) {
            return tx.integer("SELECT COALESCE(SUM(quantity), 0) FROM items WHERE character_id = ?1 AND template_id = ?2",
                              c, templateId)
                .value_or(0);
        });
    }
    int64_t serverPets()
    {
        return readServer([](auto& tx, int64_t c) {
            return tx.integer("SELECT COUNT(*) FROM pets WHERE character_id = ?1", c).value_or(0);
        });
    }

    // The dialog made with that profile, added to the scene, presented; with `waitForRules` its
    // rules reply delivered.
    DuckIncubatorDialog* open(const CharacterProfile& profile, bool waitForRules = true)
    {
        dialog = DuckIncubatorDialog::create(profile);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return nullptr;
        dialog->retain();
        dialog->setProfileUpdateCallback([this](const CharacterProfile& p) {
            ++profileUpdates;
            lastProfile = p;
        });
        scene->addChild(dialog, 114);
        dialog->present([this] { ++closedCount; });
        if (waitForRules) {
            EXPECT_TRUE(pump([&] { return dialog->areRulesLoaded(); }));
        }
        return dialog;
    }
    // Steps the clock until `done` or the limit of stepped seconds; before each frame the replies
    // of the requests out are awaited in real time, so a busy machine gives the same frames.
    bool stepUntil(const std::function<bool()>& done, float limit = 10.f)
    {
        for (float t = 0; t < limit; t += 1.f / 30) {
            if (done())
                return true;
            pump([] { return !api().requestQueue().inFlight(); }, std::chrono::seconds(5));
            harness.step(1.f / 30);
        }
        return done();
    }
    static cocos2d::Node* findNamed(cocos2d::Node* node, const std::string& name)
    {
        if (!node)
            return nullptr;
        if (node->getName() == name)
            return node;
        for (cocos2d::Node* child : node->getChildren()) {
            if (cocos2d::Node* found = findNamed(child, name))
                return found;
        }
        return nullptr;
    }
    // Taps the confirmation's confirm button; false without one.
    bool confirm()
    {
        auto* ok = dynamic_cast<cocos2d::MenuItem*>(findNamed(dialog->confirmationLayer(), "duck-confirm-ok"));
        if (!ok)
            return false;
        ok->activate();
        return true;
    }
    std::string confirmationText() const
    {
        auto* label = dynamic_cast<cocos2d::Label*>(findNamed(dialog->confirmationLayer(), "duck-confirm-text"));
        return label ? label->getString() : std::string("<none>");
    }

    std::string toastText() const { return qarn::test::toastText(scene); }
    qarn::test::StandInServer& server() { return *qarn::test::standInPackage().server; }

    cocos2d::testing::EngineHarness harness;
    cocos2d::AutoreleasePool pool;
    cocos2d::Scene* scene = nullptr;
    DuckIncubatorDialog* dialog = nullptr;
    int closedCount = 0;
    int profileUpdates = 0;
    CharacterProfile lastProfile;

private:
    qarn::test::PackageEnvironment _environment;
};

} // namespace ducktest
