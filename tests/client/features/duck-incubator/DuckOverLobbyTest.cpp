// The incubator as the lobby hosts it: registered under its key, opened from the lobby, a hatch
// whose committed profile reaches the lobby, and the ball machine button that closes it and has the
// lobby open the ball machine.
#include "DuckFixture.h"

#include "features/ball-machine/BallMachineDialog.h"
#include "lobby/FeatureDialogRegistry.h"
#include "lobby/LobbyScene.h"
#include "network/realtime/GameRealtimeService.h"

namespace qarn::features {
// Declared here by hand; SetUp calls both registration functions itself to fill the registry it
// has just emptied.
void registerBallMachine();
void registerDuckIncubator();
} // namespace qarn::features

namespace ducktest {
namespace {

// Hosts the incubator in a real LobbyScene. The feature registry and the realtime service are
// process-wide singletons, so SetUp and TearDown reset what a test leaves in them.
class DuckOverLobby : public DuckTest {
protected:
    void SetUp() override
    {
        DuckTest::SetUp();
        // Cleared before registering, so that the registry holds just the two dialogs this test
        // opens, whatever ran earlier in the process.
        qarn::lobby::FeatureDialogRegistry::instance().clear();
        qarn::features::registerDuckIncubator();
        qarn::features::registerBallMachine();
    }
    void TearDown() override
    {
        // The zone is left and the registry emptied before the base fixture tears down what the
        // lobby ran on.
        qarn::network::GameRealtimeService::instance().leaveZone();
        qarn::lobby::FeatureDialogRegistry::instance().clear();
        DuckTest::TearDown();
    }
};

TEST_F(DuckOverLobby, AHatchFromTheLobbyReachesItsProfileAndTheBallMachineButtonHandsOver)
{
    enterWithCharacter();
    addBenchPet(11102);
    addBenchPet(11201);
    const CharacterProfile profile = refreshProfile();
    // The store and the lobby start from the same profile, whose coin count is the baseline for
    // the check after the hatch.
    qarn::store::PlayerDataStore::instance().setProfile(profile);
    LobbyScene* lobby = LobbyScene::createScene(profile);
    ASSERT_NE(lobby, nullptr);
    harness.runScene(lobby);
    harness.step();
    harness.step();

    lobby->openDuckIncubatorDialog();
    qarn::lobby::FeatureDialog* hosted = lobby->keptDialog(LobbyScene::Kept::DuckIncubator);
    ASSERT_NE(hosted, nullptr);
    auto* duck = dynamic_cast<DuckIncubatorDialog*>(hosted->dialogNode());
    ASSERT_NE(duck, nullptr);
    EXPECT_EQ(duck->getParent(), lobby);
    EXPECT_EQ(duck->getLocalZOrder(), 114);
    ASSERT_TRUE(pump([&] { return duck->areRulesLoaded(); }));

    duck->handleAutoSelect();
    duck->handleHatchOrFuse();
    auto* ok = dynamic_cast<cocos2d::MenuItem*>(findNamed(duck->confirmationLayer(), "duck-confirm-ok"));
    ASSERT_NE(ok, nullptr);
    ok->activate();
    // Each round delivers replies and then moves the clock by one frame. The limit is 300 frames
    // of 1/30 s, ten seconds of stepped time, so a hatch that never ends fails the assertion below
    // instead of hanging.
    for (int i = 0; i < 300 && duck->isRequestInFlight(); ++i) {
        pump([] { return true; }, std::chrono::seconds(1));
        harness.step(1.f / 30);
    }
    ASSERT_FALSE(duck->isRequestInFlight());
    // Reads the lobby's own copy, not the dialog's: with 5000 coins before, it must now hold 4000.
    EXPECT_EQ(lobby->profile().coins, profile.coins - 1000) << "the committed profile reached the lobby";

    duck->clearHatchPreview();
    duck->handleBallMachine();
    // Half a second of stepped time for the incubator to close and the lobby to open the next
    // dialog.
    advance(0.5f);
    EXPECT_FALSE(lobby->keptDialogOpen(LobbyScene::Kept::DuckIncubator));
    EXPECT_TRUE(lobby->keptDialogOpen(LobbyScene::Kept::BallMachine)) << "the lobby opened the ball machine";
    EXPECT_TRUE(lobby->duckIncubatorAfterBallMachine());
}

} // namespace
} // namespace ducktest
