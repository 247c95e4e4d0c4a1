// The guardian from a running lobby against the stand-in: its launcher opens the registered dialog,
// an upgrade goes to the server, and the maturity rises once the presentation is over; a dialog
// that cannot be made leaves the lobby's toast.
#include "../../client/lobby/FakeFeatureDialogs.h"
#include "../../client/scenes/creation/CreationFixture.h"

#include "2d/CCMenuItem.h"
#include "GameServer.h"
#include "StandInServer.h"
#include "features/guardian/GuardianDialog.h"
#include "lobby/FeatureDialogRegistry.h"
#include "lobby/LobbyScene.h"
#include "network/realtime/GameRealtimeService.h"

namespace qarn::features {
void registerGuardian();
}

namespace {

using creationtest::CreationTest;
using qarn::guardian::GuardianDialog;

class GuardianFromLobby : public CreationTest {
protected:
    void TearDown() override
    {
        qarn::lobby::FeatureDialogRegistry::instance().clear();
        qarn::network::GameRealtimeService::instance().leaveZone();
        CreationTest::TearDown();
    }

    // A lobby for a fresh character of level 13, the guardian's opening level.
    LobbyScene* enterLobby(const std::string& user)
    {
        const int64_t id = loggedIn(user);
        EXPECT_TRUE(
            hometest::HomeEnvironment::server()->server().accounts().createCharacter(id, "Nv" + std::to_string(id), "female").ok);
        auto& admin = hometest::HomeEnvironment::server()->admin();
        EXPECT_TRUE(admin.grantLevel(admin.characterOfAccount(id), 13).ok());
        const qarn::network::CharacterProfile profile = loginProfile(user);
        EXPECT_EQ(profile.level, 13);
        LobbyScene* lobby = LobbyScene::createScene(profile);
        if (!lobby)
            return nullptr;
        harness->runScene(lobby);
        harness->step();
        current = lobby;
        return lobby;
    }
};

TEST_F(GuardianFromLobby, OpensAndUpgradesOnce)
{
    qarn::features::registerGuardian();
    LobbyScene* lobby = enterLobby(uniqueName("gw"));
    ASSERT_NE(lobby, nullptr);
    lobby->featureLauncher("guardian")();
    auto* dialog = dynamic_cast<GuardianDialog*>(lobby->getChildByName(LobbyScene::kGuardianDialogName));
    ASSERT_NE(dialog, nullptr) << toastText();
    ASSERT_TRUE(stepUntil([&] { return dialog->isSynced(); }));
    EXPECT_EQ(dialog->statusLabel()->getString(), "Độ Thành Thục: 1/170");
    dialog->orbButton(1)->activate();
    EXPECT_EQ(dialog->statusLabel()->getString(), "Đang đồng bộ Thú bảo hộ...");
    // The server's answer is in; the old maturity shows while the presentation plays.
    ASSERT_TRUE(stepUntil([&] { return dialog->isBusy() && !client().requestQueue().inFlight(); }));
    EXPECT_EQ(dialog->statusLabel()->getString(), "Độ Thành Thục: 1/170");
    ASSERT_TRUE(stepUntil([&] { return !dialog->isBusy(); }));
    EXPECT_EQ(dialog->statusLabel()->getString(), "Độ Thành Thục: 2/170");
    EXPECT_EQ(client().session().profile.guardian.level, 2);
}

TEST_F(GuardianFromLobby, ADialogThatCannotBeMadeLeavesTheToast)
{
    lobbytest::FakeFeatures fakes;
    fakes.add(qarn::lobby::feature::kGuardian, true);
    LobbyScene* lobby = enterLobby(uniqueName("gm"));
    ASSERT_NE(lobby, nullptr);
    lobby->featureLauncher("guardian")();
    EXPECT_EQ(lobby->getChildByName(LobbyScene::kGuardianDialogName), nullptr);
    EXPECT_EQ(toastText(), "Chưa tải đủ hiệu ứng Thú bảo hộ.");
}

} // namespace
