#pragma once
// The adventure dialogs' fixture: a running headless scene on the stepped clock, the stand-in's
// client package (one stand-in server per process), a headless click sound, and the process's
// gateway client behind a transport that keeps every request's address and payload. Each test
// makes a fresh account with a character and tears everything down again.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <unistd.h>

#include "2d/CCLabel.h"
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
#include "network/GameApiClient.h"
#include "network/GatewayTransport.h"
#include "testing/EngineHarness.h"
#include "testing/OffscreenGL.h"
#include "testing/PostedWork.h"

namespace adventuretest {

// Item and pet templates whose icons the development content holds, so that slots draw them.
inline int32_t itemWithIcon(int i)
{
    constexpr int32_t ids[] = {1012, 1013, 1016, 1019, 1020, 1021, 1030, 1031};
    return ids[i % 8];
}
inline int32_t petWithIcon(int i)
{
    constexpr int32_t ids[] = {11102, 11201, 11303, 11401};
    return ids[i % 4];
}
// A stage reward of a type; an item's when it names a template.
inline qarn::network::AdventureStageReward reward(const std::string& type, int64_t quantity, int32_t templateId = 0)
{
    qarn::network::AdventureStageReward r;
    r.rewardType = type;
    r.quantity = quantity;
    r.templateId = templateId;
    r.itemType = templateId > 0 ? 3 : 0;
    return r;
}

// Passes every request on and keeps what went out.
class KeepingTransport : public qarn::network::GatewayTransport {
public:
    explicit KeepingTransport(std::shared_ptr<GatewayTransport> inner)
        : inner(std::move(inner))
    {
    }
    void setSSLVerification(const std::string& caFile) override { inner->setSSLVerification(caFile); }
    void setTimeouts(int connectSeconds, int readSeconds) override { inner->setTimeouts(connectSeconds, readSeconds); }
    void post(const qarn::network::GatewayHttpRequest& request, ResponseHandler handler) override
    {
        rapidjson::Document d;
        d.Parse(request.body.c_str());
        const bool named = d.IsObject() && d.HasMember("address") && d["address"].IsString();
        addresses.push_back(named ? d["address"].GetString() : "?");
        bodies.push_back(request.body);
        if (beforeSending)
            beforeSending(addresses.back());
        inner->post(request, std::move(handler));
    }
    size_t count(const std::string& address) const
    {
        return std::count(addresses.begin(), addresses.end(), address);
    }
    // The payload of the last request to the address (an empty object when none went).
    rapidjson::Document lastPayload(const std::string& address) const
    {
        rapidjson::Document out(rapidjson::kObjectType);
        for (size_t i = 0; i < addresses.size(); ++i) {
            if (addresses[i] != address)
                continue;
            rapidjson::Document d;
            d.Parse(bodies[i].c_str());
            out.SetObject();
            if (d.HasMember("payload"))
                out.CopyFrom(d["payload"], out.GetAllocator());
        }
        return out;
    }

    std::shared_ptr<GatewayTransport> inner;
    // Runs before each request goes out, with its address (a change of server state between two).
    std::function<void(const std::string&)> beforeSending;
    std::vector<std::string> addresses;
    std::vector<std::string> bodies;
};

class AdventureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string glError;
        if (!cocos2d::testing::ensureOffscreenGLContext(64, 64, &glError))
            GTEST_FAIL() << "no GL context: " << glError;
        _environment.begin(qarn::test::standInPackage(), "qarn-adventure-data");
        scene = cocos2d::Scene::create();
        harness.runScene(scene);
        harness.step();
        qarn::network::GatewayTransport::install(nullptr);
        transport = std::make_shared<KeepingTransport>(qarn::network::GatewayTransport::current());
        qarn::network::GatewayTransport::install(transport);
        qarn::store::PlayerDataStore::instance().clear();
    }

    void TearDown() override
    {
        server().admin().clearFaults();
        server().admin().releaseHeld();
        EXPECT_TRUE(settle());
        client().clearSession();
        qarn::network::GatewayTransport::install(transport->inner);
        harness.endDirector();
        _environment.end();
        qarn::store::PlayerDataStore::instance().clear();
    }

    static qarn::network::GameApiClient& client() { return qarn::network::GameApiClient::instance(); }
    qarn::test::StandInServer& server() { return *qarn::test::standInPackage().server; }

    template <typename Predicate>
    bool pump(Predicate done, std::chrono::seconds limit = std::chrono::seconds(15))
    {
        return cocos2d::testing::PostedWork::runUntil(
            done, [this] { harness.step(0.0f); }, limit);
    }
    bool settle()
    {
        return pump([&] { return !client().requestQueue().inFlight(); });
    }
    // Moves the stepped clock in frames of 1/60 s, delivering replies on the way.
    void advance(float seconds)
    {
        for (float t = 0; t < seconds; t += 1.f / 60)
            harness.step(1.f / 60);
    }

    // A fresh account, logged in, with a character; its committed profile.
    qarn::network::CharacterProfile enterWithCharacter()
    {
        return qarn::test::enterWithCharacter("av", [this](const std::function<bool()>& done) { return pump(done); });
    }

    // Writes the character's rows on the server.
    void onServer(const std::function<void(qarn::server::db::Transaction&, int64_t character)>& change)
    {
        qarn::test::changeSignedInCharacter(change);
    }
    // The character has cleared a mode with the stars.
    void clearMode(int32_t mapId, int32_t stageId, int32_t modeId, int32_t stars)
    {
        onServer([&](auto& tx, int64_t character) {
            tx.exec("INSERT OR REPLACE INTO adventure_clears (character_id, stage_mode_id, stage_id, map_id,"
                    " best_stars, clears, first_cleared_at) VALUES (?1, ?2, ?3, ?4, ?5, 1, 0)",
                    character, modeId, stageId, mapId, stars);
        });
    }
    // The map's first `count` regular stages cleared with three stars, at a level that opens it.
    void clearRegularStages(int32_t mapId, int32_t count, int32_t level)
    {
        qarn::test::grantSignedInCharacter(
            [&](auto& admin, int64_t character) { return admin.grantLevel(character, level); });
        for (int32_t n = 1; n <= count; ++n)
            clearMode(mapId, 100 * mapId + n, (100 * mapId + n) * 10 + 1, 3);
    }
    void refreshProfile()
    {
        bool done = false;
        client().refreshCharacterProfile(client().session().accountId,
                                         [&](bool, const auto&, const auto&) { done = true; });
        EXPECT_TRUE(pump([&] { return done; }));
    }
    // The stand-in's map detail.
    qarn::network::AdventureMapDetail loadMap(int32_t mapId)
    {
        qarn::network::AdventureMapDetail out;
        bool done = false;
        client().getAdventureMap(client().session().accountId, mapId,
                                 [&](bool ok, const qarn::network::AdventureMapDetail& detail, const auto& e) {
                                     EXPECT_TRUE(ok) << e.code;
                                     out = detail;
                                     done = true;
                                 });
        EXPECT_TRUE(pump([&] { return done; }));
        return out;
    }
    static qarn::network::AdventureMapStage stageOf(const qarn::network::AdventureMapDetail& map, int32_t stageId)
    {
        for (const auto& stage : map.stages)
            if (stage.stageId == stageId)
                return stage;
        ADD_FAILURE() << "no stage " << stageId;
        return {};
    }
    static qarn::server::GatewayFault fault(int status, const std::string& code)
    {
        qarn::server::GatewayFault f;
        f.status = status;
        f.code = code;
        f.times = 1;
        return f;
    }

    std::string toastText() const { return qarn::test::toastText(scene); }
    qarn::test::ShownToast shownToast() const { return qarn::test::shownToast(scene); }
    void clearToast() { scene->removeChildByName(qarn::ui::GameNotification::kNodeName); }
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
    static std::string labelNamed(cocos2d::Node* root, const std::string& name)
    {
        auto* label = dynamic_cast<cocos2d::Label*>(find(root, name));
        return label ? label->getString() : "<missing " + name + ">";
    }

    cocos2d::testing::EngineHarness harness;
    cocos2d::AutoreleasePool pool;
    cocos2d::Scene* scene = nullptr;
    std::shared_ptr<KeepingTransport> transport;

private:
    qarn::test::PackageEnvironment _environment;
};

} // namespace adventuretest
