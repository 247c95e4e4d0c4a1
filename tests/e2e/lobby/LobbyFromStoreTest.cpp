// The lobby built from the development content as the client downloads it from the stand-in: the
// map atlases and document, the walk zones, the clouds; the loading scene handing over to it; and
// the lobby's reference picture.
#include "../../client/scenes/creation/CreationFixture.h"
#include "lobby/ArenaMonumentGroup.h"
#include "lobby/LobbyScene.h"
#include "network/realtime/GameRealtimeService.h"

namespace {

using creationtest::CreationTest;

// 2026-12-29 11:30 UTC, 18:30 at the server.
constexpr int64_t kLobbyShotMs = 1798543800000;

class LobbyFromStore : public CreationTest {
protected:
    void SetUp() override
    {
        CreationTest::SetUp();
        qarn::loading::LobbyHandOver::instance().lobbyScene = [](const qarn::network::CharacterProfile& p) {
            return static_cast<cocos2d::Scene*>(LobbyScene::createScene(p));
        };
    }

    void TearDown() override
    {
        qarn::network::GameRealtimeService::instance().leaveZone();
        hometest::HomeEnvironment::server()->admin().resetClock();
        CreationTest::TearDown();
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

TEST_F(LobbyFromStore, BuildsTheDownloadedMapWithItsZonesAndClouds)
{
    LobbyScene* lobby = showLobby(loggedInWithCharacter(uniqueName("lbm"), "LanMap"));
    ASSERT_NE(lobby, nullptr);
    ASSERT_NE(lobby->mapLayer(), nullptr);
    ASSERT_NE(lobby->mapForegroundLayer(), nullptr);
    EXPECT_EQ(lobby->mapBounds(), cocos2d::Rect(0, 0, 4000, 1300));
    EXPECT_NEAR(lobby->mapScale(), 660 * 1.12f / 1300 * 1.06f, 1e-5);
    // Sixteen ground tiles, the stage, the houses, trees and the portal behind, the arena podium and
    // the four portals of the lobby; the bushes in front.
    EXPECT_EQ(lobby->mapLayer()->getChildrenCount(), 32u);
    EXPECT_EQ(lobby->mapForegroundLayer()->getChildrenCount(), 4u);
    EXPECT_EQ(lobby->walkZones().size(), 2u);
    EXPECT_EQ(lobby->clouds().size(), 4u);
    EXPECT_TRUE(qarn::network::GameRealtimeService::instance().snapshot().zoneRequested);
}

TEST_F(LobbyFromStore, TheLoadingSceneHandsOverToTheLobby)
{
    const auto profile = loggedInWithCharacter(uniqueName("lbh"), "LanHand");
    LoadingScene* loading = LoadingScene::createScene(profile);
    ASSERT_NE(loading, nullptr);
    harness->runScene(loading);
    harness->step();
    current = loading;
    ASSERT_TRUE(stepUntil([&] { return dynamic_cast<LobbyScene*>(shownScene()) != nullptr; }));
    auto* lobby = dynamic_cast<LobbyScene*>(shownScene());
    EXPECT_EQ(lobby->profile().accountId, profile.accountId);
    EXPECT_EQ(lobby->playerDisplayName(), profile.name);
    EXPECT_EQ(profile.name, "LanHand");
    ASSERT_TRUE(stepUntil([&] { return lobby->enteredOnce(); }));
    EXPECT_TRUE(lobby->isScheduled(LobbyScene::kMailBadgeRefresh));
}

TEST_F(LobbyFromStore, Screenshot)
{
    // The activity badge counts the meal windows open at the server's time of day: 18:30 there,
    // the dinner window open.
    hometest::HomeEnvironment::server()->admin().setClock(kLobbyShotMs, true);
    LobbyScene* lobby = showLobby(loggedInWithCharacter(uniqueName("lbs"), "LanAnh"));
    ASSERT_NE(lobby, nullptr);
    // The clouds drift: the picture is taken at their start, once the arena leaders are shown. A
    // zone answer that came meanwhile may have moved the character: it stands where it entered.
    ASSERT_NE(lobby->arenaMonuments(), nullptr);
    const float entered = lobby->walkPosition();
    ASSERT_TRUE(pump([&] { return !lobby->arenaMonuments()->loading(); }));
    lobby->restoreOwnPosition(entered);
    rendertest::expectFrameMatchesReference(lobby, qarn::test::sourceDir() + "/tests/e2e/lobby/lobby-reference.png",
                                            qarn::test::binaryDir() + "/lobby-actual.png");
}

} // namespace
