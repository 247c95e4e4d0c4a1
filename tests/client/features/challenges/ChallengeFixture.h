/*
 * Runs each challenge test on an engine whose clock moves only when the test steps it, against a
 * server that the whole process shares. SetUp brings up the GL context, the package environment
 * and an empty running scene. Waiting for replies (pump, settle) is bounded in real time and
 * passes zero-length steps, while advance and stepUntil move the clock. TearDown works in a fixed
 * order: unblock the server, drain the requests, drop the kept nodes, then close the session
 * before the director ends.
 */
#pragma once
// The challenges on the stepped clock: the offscreen GL, the stand-in's client package (the
// development content, one server per process), a headless click sound and the process-wide game
// API client, signed in where a test needs a character. Catalogues are saved into the test's own
// data root; every node a test adds is released again.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "2d/CCLabel.h"
#include "2d/CCMenuItem.h"
#include "2d/CCScene.h"
#include "GameServer.h"
#include "PackageEnvironment.h"
#include "SignedInCharacter.h"
#include "StandInPackage.h"
#include "StandInServer.h"
#include "ToastText.h"
#include "base/CCAutoreleasePool.h"
#include "base/CCDirector.h"
#include "core/PlayerDataStore.h"
#include "core/ServerCatalogStorage.h"
#include "db/Database.h"
#include "network/GameApiClient.h"
#include "testing/EngineHarness.h"
#include "testing/OffscreenGL.h"
#include "testing/PostedWork.h"

namespace challengetest {

using qarn::network::CharacterProfile;

class ChallengeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_FAIL returns from SetUp, and gtest then skips the test body.
        std::string glError;
        if (!cocos2d::testing::ensureOffscreenGLContext(64, 64, &glError))
            GTEST_FAIL() << "no GL context: " << glError;
        _environment.begin(qarn::test::standInPackage(), "qarn-challenge-data");
        scene = cocos2d::Scene::create();
        harness.runScene(scene);
        harness.step();
        // The store is one instance per process, so it is emptied here and again in the tear-down
        // to keep tests apart.
        qarn::store::PlayerDataStore::instance().clear();
    }

    void TearDown() override
    {
        // Faults and held replies go first: a request still held would stay in flight, and settle
        // would run into its 15 second limit.
        server().admin().clearFaults();
        server().admin().releaseHeld();
        EXPECT_TRUE(settle());
        // A node that already closed has no parent, and removeFromParent then does nothing. The
        // reference taken by keep makes it valid to ask.
        for (cocos2d::Node* node : kept) {
            node->removeFromParent();
            node->release();
        }
        kept.clear();
        api().clearSession(); // closes the realtime link a login opened before the engine goes
        harness.endDirector();
        _environment.end();
        qarn::store::PlayerDataStore::instance().clear();
    }

    static qarn::network::GameApiClient& api() { return qarn::network::GameApiClient::instance(); }

    // Holds the node until the tear-down, so a test may look at it after it closed.
    template <typename T>
    T* keep(T* node)
    {
        // Null passes through, so the caller can still assert on what create() returned. Each call
        // adds one retain and one entry, which the tear-down pays back with one release.
        if (node) {
            node->retain();
            kept.push_back(node);
        }
        return node;
    }

    // Delivers replies without moving the stepped clock, until `done` or a real-time limit.
    bool pump(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(15))
    {
        return cocos2d::testing::PostedWork::runUntil(done, [this] { harness.step(0.0f); }, limit);
    }
    bool settle()
    {
        // True once no request is in flight.
        return pump([] { return !api().requestQueue().inFlight(); });
    }
    void advance(float seconds, float frame = 1.f / 60)
    {
        // Runs whole frames: advance(3.0f, 1.0f) steps at t = 0, 1 and 2. It does not wait for
        // replies, so call settle or pump first where a reply matters.
        for (float t = 0; t < seconds; t += frame)
            harness.step(frame);
    }
    // Steps the clock until `done` or the stepped limit, the replies of each frame awaited first.
    bool stepUntil(const std::function<bool()>& done, float limit = 10.f)
    {
        for (float t = 0; t < limit; t += 1.f / 30) {
            if (done())
                return true;
            // The result is ignored: after 5 real seconds the clock moves on anyway, and the
            // stepped limit still ends the loop.
            pump([] { return !api().requestQueue().inFlight(); }, std::chrono::seconds(5));
            harness.step(1.f / 30);
        }
        // Asked once more, because the last step may have met the condition.
        return done();
    }

    CharacterProfile enterWithCharacter()
    {
        return qarn::test::enterWithCharacter("ch", [this](const std::function<bool()>& done) { return pump(done); });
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
    int64_t serverCount(int32_t templateId)
    {
        const int64_t account = api().session().accountId;
        return server().server().database().read([&](qarn::server::db::Transaction& tx) {
            // SUM over no rows is NULL, which COALESCE turns into 0, so a missing item and an
            // empty stack read the same.
            return tx
                .integer("SELECT COALESCE(SUM(quantity), 0) FROM items WHERE template_id = ?1 AND character_id ="
                         " (SELECT id FROM characters WHERE account_id = ?2)",
                         templateId, account)
                .value_or(0);
        });
    }
    CharacterProfile refreshProfile()
    {
        bool done = false;
        // The success flag is dropped: any reply ends the wait, and the session's profile is
        // returned as it then stands.
        api().refreshCharacterProfile(api().session().accountId, [&](bool, const auto&, const auto&) { done = true; });
        EXPECT_TRUE(pump([&] { return done; }));
        return api().session().profile;
    }
    // A catalogue of feature rows ({"legacyFunctionId":..,"key":..,...}, comma separated).
    static void saveCatalogue(const std::string& rows)
    {
        qarn::server::ServerCatalogCache cache;
        cache.schemaVersion = 3;
        cache.catalogVersion = 11;
        cache.hash = "h-11";
        cache.serverBaseUrl = "https://game.example";
        cache.catalogJson = "{\"features\":[" + rows + "]}";
        // A failed ASSERT leaves this helper but not the calling test.
        ASSERT_TRUE(qarn::server::ServerCatalogStorage::instance().save(cache));
    }
    static std::string feature(int id, const std::string& key, int level, bool implemented = true,
                               bool enabled = true, const std::string& message = "")
    {
        // Texts are spliced in unescaped, so a quote or backslash in key or message would break
        // the JSON.
        return "{\"legacyFunctionId\":" + std::to_string(id) + ",\"key\":\"" + key +
            "\",\"unlockLevel\":" + std::to_string(level) + ",\"implemented\":" + (implemented ? "true" : "false") +
            ",\"enabled\":" + (enabled ? "true" : "false") + ",\"message\":\"" + message + "\"}";
    }

    static cocos2d::Node* findNamed(cocos2d::Node* node, const std::string& name)
    {
        // Null is accepted so that lookups can be nested. The search is depth first, the node
        // itself before its children, and the first match wins.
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
    static int countNamed(cocos2d::Node* node, const std::string& name)
    {
        if (!node)
            return 0;
        // Counts the node itself and its whole subtree, hidden nodes included.
        int n = node->getName() == name ? 1 : 0;
        for (cocos2d::Node* child : node->getChildren())
            n += countNamed(child, name);
        return n;
    }
    static std::string labelText(cocos2d::Node* node)
    {
        auto* label = dynamic_cast<cocos2d::Label*>(node);
        return label ? label->getString() : std::string("<none>");
    }
    // The world centre of a node's content.
    static cocos2d::Vec2 centreOf(cocos2d::Node* node)
    {
        // Node space starts at the lower left corner of the content whatever the anchor, so half
        // the size is the centre.
        const cocos2d::Size size = node->getContentSize();
        return node->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2));
    }

    std::string toastText() const { return qarn::test::toastText(scene); }
    qarn::test::StandInServer& server() { return *qarn::test::standInPackage().server; }

    cocos2d::testing::EngineHarness harness;
    // Becomes the current cocos2d pool while the fixture lives and takes the nodes that create()
    // autoreleases.
    cocos2d::AutoreleasePool pool;
    // Not retained here, so it must not be used after endDirector.
    cocos2d::Scene* scene = nullptr;
    std::vector<cocos2d::Node*> kept;

private:
    qarn::test::PackageEnvironment _environment;
};

} // namespace challengetest
