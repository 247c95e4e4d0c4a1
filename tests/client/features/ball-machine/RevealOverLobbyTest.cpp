// The reveal pushed over a running lobby with the openers' fade, and closed back to it.
#include "RevealFixture.h"

#include "core/DataRootSource.h"
#include "core/PlayerDataStore.h"
#include "core/ServerCatalogStorage.h"
#include "lobby/LobbyScene.h"
#include "network/realtime/GameRealtimeService.h"

namespace revealtest {
namespace {

// Adds the lobby's singletons to the fixture, which outlive a test and need their own reset.
class RevealOverLobby : public RevealTest {
protected:
    void TearDown() override
    {
        // Done before the base class ends the director and removes the data folder.
        qarn::network::GameRealtimeService::instance().leaveZone();
        RevealTest::TearDown();
        qarn::store::PlayerDataStore::instance().clear();
        // The test points the catalog at the temporary folder, which is gone by now, so the
        // default source is put back.
        qarn::server::ServerCatalogStorage::instance().setDataRootSource(qarn::core::DataRootSource::assetManager());
    }
};

TEST_F(RevealOverLobby, ClosingReturnsToTheLobbyThatPushedIt)
{
    qarn::server::ServerCatalogStorage::instance().setDataRoot(dataRoot);
    qarn::network::CharacterProfile profile;
    profile.id = 70;
    profile.accountId = 7;
    profile.name = "Lan";
    profile.gender = "male";
    profile.level = 7;
    profile.armatureAssetUrl = "/assets/characters/nanzhujue.character.bin";
    // The store gets the same profile that the lobby is created with, and gets it first.
    qarn::store::PlayerDataStore::instance().setProfile(profile);
    LobbyScene* lobby = LobbyScene::createScene(profile);
    ASSERT_NE(lobby, nullptr);
    // The lobby takes the place of the fixture's host, so it is the scene push covers.
    harness.runScene(lobby);
    harness.step();
    harness.step();
    ASSERT_EQ(harness.director()->getRunningScene(), lobby);

    int closed = 0;
    // One fresh pet means one spotlight, so a single continue leads to the grid.
    BallMachineRewardDialog* scene = push(tenDraw({1}), [&] { ++closed; });
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(lobby->isRunning()) << "the lobby waits under the reveal";
    ASSERT_TRUE(stepUntil([&] { return scene->isRevealStarted(); }));
    scene->onSpotlightContinue();
    ASSERT_TRUE(stepUntil([&] { return scene->getRoster()->isVisible(); }));
    scene->onCloseClicked();
    // Long enough for the closing fade of 0.16 s and for the pop, which takes effect a frame
    // later.
    harness.advance(0.3f);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(harness.director()->getRunningScene(), lobby);
    EXPECT_TRUE(lobby->isRunning());
    // More frames show that nothing pops the lobby as well.
    harness.advance(0.5f);
    EXPECT_EQ(harness.director()->getRunningScene(), lobby);
}

} // namespace
} // namespace revealtest
