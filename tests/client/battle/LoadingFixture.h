#pragma once
// The loading scene's tests: a player logged in through the client with the stand-in's starting
// team, rooms started at the stand-in or made from its named battles, a caller scene under the
// loading scene, and a recording asset source.
#include "BattleFixture.h"

#include <rapidjson/document.h>

#include "GameData.h"
#include "assets/BootstrapAssetManager.h"
#include "assets/JsonText.h"
#include "battle/BattleLoadingScene.h"
#include "battle/BattleScene.h"
#include "game/BattleScenarios.h"
#include "records/BattleRoom.h"

namespace battletest {

// What the loading scene asked of its asset source, in order: "touch", "materialize", "decode",
// "texture" or "sound", with the path ("decode" carries the path last materialized).
struct AssetCall {
    std::string kind;
    std::string path;
    bool operator==(const AssetCall& other) const { return kind == other.kind && path == other.path; }
};

class LoadingTest : public BattleTest {
protected:
    static constexpr int32_t kMap = 101;
    static constexpr int32_t kStage = 10101;
    static constexpr int32_t kStageMode = 101011;

    void SetUp() override
    {
        BattleTest::SetUp();
        caller = cocos2d::Scene::create();
        caller->setName("caller");
        harness->runScene(caller);
        harness->step();
    }

    void TearDown() override
    {
        qarn::battle::setBattleLoadingAssets({});
        BattleTest::TearDown();
    }

    static const qarn::gamedata::GameData& gameData()
    {
        static const auto s_data = qarn::gamedata::loadGameData(qarn::test::StandInServer::gameDataDir());
        return s_data;
    }

    // A completed room of one of the stand-in's named battles.
    static qarn::network::BattleRoom scenarioRoom(const std::string& name, uint64_t seed = 1, bool specials = false)
    {
        const std::string text = qarn::server::battle::scenarioRoomText(gameData(), name, seed, specials);
        rapidjson::Document document;
        qarn::network::BattleRoom room;
        EXPECT_TRUE(qarn::json::parseText(text, &document));
        EXPECT_TRUE(qarn::network::parseBattleRoom(document, &room)) << text.substr(0, 200);
        return room;
    }

    // A player with a character, logged in through the client; its committed profile.
    qarn::network::CharacterProfile loggedIn()
    {
        const std::string user = uniqueName("bl");
        int64_t id = 0;
        auto& accounts = BattleEnvironment::server()->server().accounts();
        EXPECT_TRUE(accounts.registerAccount(user, "matkhau!9", user + "@mail.vn", "0912345678", &id).ok);
        EXPECT_TRUE(accounts.createCharacter(id, "Nv" + std::to_string(id), "male").ok);
        bool done = false;
        client().login(user, "matkhau!9",
                       [&](bool ok, const qarn::network::LoginResult&, const qarn::network::ApiError& error) {
                           EXPECT_TRUE(ok) << error.code;
                           done = true;
                       });
        EXPECT_TRUE(pump([&] { return done; }));
        return client().session().profile;
    }

    // A stage battle started at the stand-in, as the stage dialog receives it.
    qarn::network::BattleRoom startedStage(const qarn::network::CharacterProfile& profile)
    {
        bool done = false;
        qarn::network::BattleRoom room;
        client().startAdventureBattle(
            profile.accountId, kMap, kStage, kStageMode,
            [&](bool ok, const qarn::network::BattleRoom& r, const qarn::network::ApiError& error) {
                EXPECT_TRUE(ok) << error.code << " " << error.message;
                room = r;
                done = true;
            });
        EXPECT_TRUE(pump([&] { return done; }));
        // The start also refreshes the profile; let that finish first.
        EXPECT_TRUE(pump([&] { return !client().requestQueue().inFlight(); }));
        return room;
    }

    // Pushes the loading scene over the caller and lets its transition end.
    qarn::battle::BattleLoadingScene* show(qarn::battle::BattleLoadingScene* loading)
    {
        EXPECT_NE(loading, nullptr);
        if (!loading)
            return nullptr;
        cocos2d::Director::getInstance()->pushScene(loading);
        harness->step();
        harness->step();
        return loading;
    }

    static cocos2d::Scene* shownScene()
    {
        cocos2d::Scene* running = cocos2d::Director::getInstance()->getRunningScene();
        if (auto* transition = dynamic_cast<cocos2d::TransitionScene*>(running))
            return transition->getInScene();
        return running;
    }

    // One frame of dt; answers of requests in flight arrive before the next frame.
    void frame(float dt = 1.0f / 60.0f)
    {
        harness->step(dt);
        pump([] { return !client().requestQueue().inFlight(); });
    }
    // Frames until done, at most `seconds` of virtual time.
    bool framesUntil(const std::function<bool()>& done, float seconds, float dt = 1.0f / 60.0f)
    {
        for (float t = 0; t < seconds; t += dt) {
            if (done())
                return true;
            frame(dt);
        }
        return done();
    }

    static std::string status(qarn::battle::BattleLoadingScene* loading)
    {
        return loading->loadingView().statusLabel ? loading->loadingView().statusLabel->getString() : std::string();
    }

    // Records every asset request and answers it from the real stores.
    void recordAssets(const std::function<bool(const std::string&)>& missing = nullptr)
    {
        qarn::battle::BattleLoadingAssets hooks;
        hooks.touchAnimation = [this](const std::string& path) {
            assetCalls.push_back({"touch", path});
            return false;
        };
        hooks.materialize = [this, missing](const std::string& path, qarn::assets::MaterializedAsset* out,
                                            std::string* error) {
            assetCalls.push_back({"materialize", path});
            if (missing && missing(path)) {
                *error = "left out by the test";
                return false;
            }
            std::string remote;
            return qarn::assets::RemoteAssetManager::instance().materializeByLogicalPath(path, out, &remote) ||
                qarn::assets::BootstrapAssetManager::instance().materializeByLogicalPath(path, out, error);
        };
        hooks.decodeAnimation = [this](const qarn::assets::MaterializedAsset&, std::string*) {
            assetCalls.push_back({"decode", assetCalls.empty() ? "" : assetCalls.back().path});
            return true;
        };
        hooks.preloadTexture = [this](const std::string& path) { assetCalls.push_back({"texture", path}); };
        hooks.preloadSound = [this](const std::string& path) { assetCalls.push_back({"sound", path}); };
        qarn::battle::setBattleLoadingAssets(hooks);
    }

    std::vector<std::string> callsOf(const std::string& kind) const
    {
        std::vector<std::string> out;
        for (const AssetCall& call : assetCalls)
            if (call.kind == kind)
                out.push_back(call.path);
        return out;
    }

    cocos2d::Scene* caller = nullptr;
    std::vector<AssetCall> assetCalls;
};

} // namespace battletest
