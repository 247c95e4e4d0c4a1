/*
 * Gives each lobby test a fresh engine and process-wide singletons that carry nothing over from
 * the test before. SetUp binds the thread and creates the harness before it points both storages
 * at a temporary folder, clears the player store and installs a headless audio backend. A test
 * then calls enterLobby, which fills the store before the scene is made, and may cover and uncover
 * that lobby with pushOver and pop. TearDown leaves the zone, destroys the harness and only then
 * restores the singletons.
 */
#pragma once
// The lobby scene on the stepped clock without a server: the local state in a folder of the test's
// own, the player data store emptied, and helpers to run the lobby, push a scene over it and pop it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "2d/CCScene.h"
#include "HeadlessAudioBackend.h"
#include "assets/CocosThread.h"
#include "base/CCDirector.h"
#include "core/ConfigStorage.h"
#include "core/DataRootSource.h"
#include "core/PlayerDataStore.h"
#include "core/ServerCatalogStorage.h"
#include "core/audio/AudioService.h"
#include "core/audio/InMemoryAudio.h"
#include "lobby/LobbyScene.h"
#include "network/realtime/GameRealtimeService.h"
#include "testing/EngineHarness.h"

namespace lobbytest {

// The character id is ten times the account id, so account 101 gets character 1010 and a mix-up of
// the two shows. The profile has no pets; tests that need one add it.
inline qarn::network::CharacterProfile profileOf(int64_t accountId, const std::string& name = "Lan")
{
    qarn::network::CharacterProfile p;
    p.id = accountId * 10;
    p.accountId = accountId;
    p.name = name;
    p.gender = "male";
    p.level = 7;
    p.power = 1000;
    p.armatureId = 3;
    p.armatureAssetUrl = "/assets/characters/hero.character.bin";
    p.iconUrl = "/assets/imgs/icon1.bin";
    return p;
}

class LobbyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qarn::threading::CocosThread::bindCurrentThread();
        harness = std::make_unique<cocos2d::testing::EngineHarness>();
        // mkdtemp replaces the XXXXXX in place, so it needs this writable string, which afterwards
        // holds the real folder name.
        std::string pattern = (std::filesystem::temp_directory_path() / "qarn-lobby-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dataRoot = pattern + "/";
        qarn::config::ConfigStorage::instance().setDataRoot(dataRoot);
        qarn::server::ServerCatalogStorage::instance().setDataRoot(dataRoot);
        qarn::store::PlayerDataStore::instance().clear();
        backend = std::make_shared<qarn::audio::HeadlessAudioBackend>();
        qarn::audio::ios::setBackend(backend);
    }

    void TearDown() override
    {
        qarn::network::GameRealtimeService::instance().leaveZone();
        harness.reset();
        qarn::audio::ios::setBackend(nullptr);
        qarn::store::PlayerDataStore::instance().clear();
        qarn::config::ConfigStorage::instance().setDataRootSource(qarn::core::DataRootSource::assetManager());
        qarn::server::ServerCatalogStorage::instance().setDataRootSource(qarn::core::DataRootSource::assetManager());
        // The error_code overload keeps a failed clean-up from throwing out of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(dataRoot, ignored);
    }

    // The lobby made, run and entered.
    LobbyScene* enterLobby(const qarn::network::CharacterProfile& profile)
    {
        qarn::store::PlayerDataStore::instance().setProfile(profile);
        LobbyScene* lobby = LobbyScene::createScene(profile);
        EXPECT_NE(lobby, nullptr);
        if (!lobby)
            return nullptr;
        harness->runScene(lobby);
        harness->step();
        harness->step();
        return lobby;
    }

    void pushOver()
    {
        // The director swaps scenes while it runs a frame, not inside pushScene or popScene, so
        // the steps are needed before a test looks at the result.
        harness->director()->pushScene(cocos2d::Scene::create());
        harness->step();
        harness->step();
    }

    void pop()
    {
        harness->director()->popScene();
        harness->step();
        harness->step();
    }

    static bool zoneRequested() { return qarn::network::GameRealtimeService::instance().snapshot().zoneRequested; }

    std::unique_ptr<cocos2d::testing::EngineHarness> harness;
    std::string dataRoot;
    std::shared_ptr<qarn::audio::HeadlessAudioBackend> backend;
};

} // namespace lobbytest
