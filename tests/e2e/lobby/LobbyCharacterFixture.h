#pragma once
// The lobby tests against the stand-in: a fresh account's character at a given level, logged in on
// the process client, and its lobby run as the current scene.
#include "../../client/scenes/creation/CreationFixture.h"

#include <string>

#include "GameServer.h"
#include "StandInServer.h"
#include "db/Database.h"
#include "lobby/LobbyScene.h"

namespace lobbye2e {

class LobbyCharacterTest : public creationtest::CreationTest {
protected:
    // A logged-in character of that level.
    qarn::network::CharacterProfile character(const char* stem, int level)
    {
        const std::string user = uniqueName(stem);
        const int64_t id = registerAccount(user, "matkhau!9");
        EXPECT_TRUE(
            hometest::HomeEnvironment::server()->server().accounts().createCharacter(id, "Nv" + std::to_string(id), "male").ok);
        hometest::HomeEnvironment::server()->server().database().write([&](qarn::server::db::Transaction& tx) {
            tx.exec("UPDATE characters SET level = ?2 WHERE account_id = ?1", id, level);
            return 0;
        });
        const qarn::network::CharacterProfile profile = loginProfile(user);
        EXPECT_EQ(profile.level, level);
        return profile;
    }

    LobbyScene* showLobby(const qarn::network::CharacterProfile& profile)
    {
        LobbyScene* lobby = LobbyScene::createScene(profile);
        EXPECT_NE(lobby, nullptr);
        if (!lobby)
            return nullptr;
        harness->runScene(lobby);
        harness->step();
        current = lobby;
        return lobby;
    }
};

} // namespace lobbye2e
