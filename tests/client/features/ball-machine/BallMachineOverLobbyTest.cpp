// The ball machine as the lobby hosts it: registered under its key, opened from the lobby, a premium
// free draw up to the reveal scene and back, with the HUD's free-draw badge fed by the dialog.
#include "BallMachineFixture.h"

#include "core/DataRootSource.h"
#include "core/ServerCatalogStorage.h"
#include "lobby/FeatureDialogRegistry.h"
#include "lobby/LobbyScene.h"
#include "lobby/hud/HudBadges.h"
#include "lobby/hud/LobbyHud.h"
#include "network/realtime/GameRealtimeService.h"

namespace qarn::features {
// Declared by hand so that SetUp can call it. The name, the namespace and the empty parameter list
// must match the definition, or the test does not link.
void registerBallMachine();
}

namespace ballmachinetest {
namespace {

using qarn::ballmachine::BallMachineRewardDialog;

// The dialog registry and the realtime service are singletons shared by the whole process, so the
// fixture empties the registry on both sides of a case and leaves the zone afterwards. Otherwise
// one case's state would reach the next.
class BallMachineOverLobby : public BallMachineTest {
protected:
    void SetUp() override
    {
        BallMachineTest::SetUp();
        // Clearing comes before registering, so the ball machine's entry is the one this call
        // made.
        qarn::lobby::FeatureDialogRegistry::instance().clear();
        qarn::features::registerBallMachine();
    }
    void TearDown() override
    {
        qarn::network::GameRealtimeService::instance().leaveZone();
        qarn::lobby::FeatureDialogRegistry::instance().clear();
        BallMachineTest::TearDown();
    }
};

TEST_F(BallMachineOverLobby, AFreeDrawFromTheLobbyShowsTheRevealAndReturnsToTheDialog)
{
    EXPECT_TRUE(qarn::lobby::FeatureDialogRegistry::instance().hasDialog(qarn::lobby::feature::kBallMachine));
    CharacterProfile profile = enterWithCharacter();
    qarn::store::PlayerDataStore::instance().setProfile(profile);
    LobbyScene* lobby = LobbyScene::createScene(profile);
    ASSERT_NE(lobby, nullptr);
    harness.runScene(lobby);
    // The director swaps scenes while frames are stepped, so the lobby is not yet the running
    // scene right after runScene.
    harness.step();
    harness.step();
    ASSERT_EQ(harness.director()->getRunningScene(), lobby);

    lobby->openBallMachineDialog(false);
    qarn::lobby::FeatureDialog* hosted = lobby->keptDialog(LobbyScene::Kept::BallMachine);
    ASSERT_NE(hosted, nullptr);
    auto* machine = dynamic_cast<BallMachineDialog*>(hosted->dialogNode());
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->getParent(), lobby);
    EXPECT_EQ(machine->getLocalZOrder(), 112);
    EXPECT_TRUE(machine->isVisible());
    // The badge learns the free time from the loaded state, so its checks have to wait for this.
    ASSERT_TRUE(pump([&] { return machine->isStateLoaded(); }));
    EXPECT_TRUE(lobby->hud()->badges().ballFreeKnown()) << "the state's free seconds reached the badge";
    EXPECT_LE(lobby->hud()->badges().ballFreeAt(), qarn::lobby::HudBadges::Clock::now()) << "free now";

    machine->performSpin("premium", 1);
    ASSERT_TRUE(settle());
    // The new wait is 24 hours; asking for more than 23 leaves room for the time that passes
    // between the draw and this line.
    EXPECT_GT(lobby->hud()->badges().ballFreeAt(), qarn::lobby::HudBadges::Clock::now() + std::chrono::hours(23))
        << "the draw restarted the badge's timer";
    BallMachineRewardDialog* shown = nullptr;
    // Waits at most 600 frames, ten seconds at 60 a second. The cast gives null as long as the
    // lobby is the running scene.
    for (int i = 0; i < 600 && !shown; ++i) {
        shown = dynamic_cast<BallMachineRewardDialog*>(harness.director()->getRunningScene());
        harness.step(1.f / 60);
    }
    ASSERT_NE(shown, nullptr) << "the reveal scene was pushed over the lobby";
    ASSERT_EQ(shown->currentOptions().rewards.size(), 1u);
    // Read before the dismissal, because the reveal scene may be freed once it leaves the stage
    // and the pointer must not be used after that.
    const int32_t drawn = shown->currentOptions().primaryReward.petTemplateId;

    shown->dismiss();
    for (int i = 0; i < 120 && harness.director()->getRunningScene() != lobby; ++i)
        harness.step(1.f / 60);
    ASSERT_EQ(harness.director()->getRunningScene(), lobby);
    EXPECT_TRUE(machine->isVisible()) << "back to the dialog";
    EXPECT_FALSE(machine->isSpinInFlight());
    EXPECT_EQ(machine->machineState().premiumTotalSpins, 1);
    // View 1 is the premium machine. A full day of 86400 seconds is written as 24:00:00, not as
    // 00:00:00.
    EXPECT_EQ(machine->machineViews()[1].statusLabel->getString(), "24:00:00 Miễn phí");
    bool owned = false;
    for (const auto& pet : machine->currentProfile().pets)
        owned = owned || pet.petTemplateId == drawn;
    EXPECT_TRUE(owned) << "the dialog holds the committed profile";

    hosted->dismiss();
    // The dialog is given 0.3 seconds to close before the lobby is asked whether it is still open.
    advance(0.3f);
    EXPECT_FALSE(lobby->keptDialogOpen(LobbyScene::Kept::BallMachine));
}

} // namespace
} // namespace ballmachinetest
