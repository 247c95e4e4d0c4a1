// The lobby shop against the stand-in: its state is asked for once however often the shop is
// tapped, the shop opens when the answer arrives, a failed answer shows its reason; and the HUD's
// icons reach the launchers through the catalogue the stand-in sends.
#include "../../client/lobby/FakeFeatureDialogs.h"
#include "../../client/scenes/creation/CreationFixture.h"

#include "AdminControl.h"
#include "FaultTable.h"
#include "GameServer.h"
#include "StandInServer.h"
#include "lobby/LobbyScene.h"
#include "lobby/hud/HudFeatures.h"
#include "lobby/hud/LobbyHud.h"
#include "network/realtime/GameRealtimeService.h"

#include <memory>

namespace {

using creationtest::CreationTest;
using lobbytest::FakeFeatures;
namespace feature = qarn::lobby::feature;

class LobbyShop : public CreationTest {
protected:
    void SetUp() override
    {
        CreationTest::SetUp();
        fakes = std::make_unique<FakeFeatures>(
            std::vector<std::string>{feature::kShop, feature::kLeaderboard, feature::kPetFormation});
    }

    void TearDown() override
    {
        admin().clearFaults();
        admin().releaseHeld();
        fakes.reset();
        qarn::network::GameRealtimeService::instance().leaveZone();
        CreationTest::TearDown();
    }

    static qarn::server::AdminControl& admin() { return hometest::HomeEnvironment::server()->admin(); }

    LobbyScene* enterLobby(const std::string& user)
    {
        const int64_t id = loggedIn(user);
        EXPECT_TRUE(
            hometest::HomeEnvironment::server()->server().accounts().createCharacter(id, "Nv" + user, "male").ok);
        bool done = false;
        qarn::network::CharacterProfile profile;
        client().login(user, "matkhau!9",
                       [&](bool ok, const qarn::network::LoginResult& result, const qarn::network::ApiError&) {
                           done = true;
                           EXPECT_TRUE(ok);
                           profile = result.profile;
                       });
        EXPECT_TRUE(pump([&] { return done; }));
        LobbyScene* lobby = LobbyScene::createScene(profile);
        EXPECT_NE(lobby, nullptr);
        if (!lobby)
            return nullptr;
        harness->runScene(lobby);
        harness->step();
        current = lobby;
        return lobby;
    }

    std::unique_ptr<FakeFeatures> fakes;
};

TEST_F(LobbyShop, DoubleTapsBeforeTheStateIsKnownSendOneRequestAndOpenTheShopOnce)
{
    qarn::server::GatewayFault hold;
    hold.hold = true;
    admin().setGatewayFault("shop.state", hold);
    LobbyScene* lobby = enterLobby("shopdouble");
    ASSERT_NE(lobby, nullptr);
    // The lobby warms the cache as it starts; that request is the one the taps wait for.
    ASSERT_TRUE(stepUntil([] { return admin().heldCount("shop.state") == 1; }));
    EXPECT_TRUE(lobby->lobbyShopLoading());
    lobby->openShopDialog();
    EXPECT_NE(lobby->getChildByName(LobbyScene::kShopLoadingName), nullptr);
    lobby->openShopDialog();
    lobby->launchFeature("shop", "Tiệm", 1, true);
    for (int i = 0; i < 10; ++i)
        harness->step(1.0f / 60.0f);
    EXPECT_EQ(admin().heldCount("shop.state"), 1u);
    EXPECT_EQ(fakes->last(feature::kShop), nullptr);

    admin().clearFaults();
    EXPECT_EQ(admin().releaseHeld("shop.state"), 1);
    ASSERT_TRUE(stepUntil([&] { return lobby->keptDialogOpen(LobbyScene::Kept::Shop); }));
    EXPECT_FALSE(lobby->lobbyShopLoading());
    EXPECT_FALSE(lobby->openShopWhenLoaded());
    EXPECT_EQ(lobby->getChildByName(LobbyScene::kShopLoadingName), nullptr);
    EXPECT_EQ(fakes->made[feature::kShop].size(), 1u);
    EXPECT_EQ(fakes->last(feature::kShop)->presents, 1);
    EXPECT_TRUE(fakes->last(feature::kShop)->hadShopState);
    EXPECT_EQ(fakes->last(feature::kShop)->getLocalZOrder(), 116);
    EXPECT_TRUE(client().session().hasLobbyShop);
    EXPECT_EQ(toastText(), "");
}

TEST_F(LobbyShop, AFailedAnswerShowsItsReasonOnlyToTheOneWhoAskedToOpen)
{
    qarn::server::GatewayFault broken;
    broken.status = 503;
    broken.code = "SERVICE_UNAVAILABLE";
    admin().setGatewayFault("shop.state", broken);
    LobbyScene* lobby = enterLobby("shopbroken");
    ASSERT_NE(lobby, nullptr);
    // The warming request fails with nobody waiting: nothing shows.
    ASSERT_TRUE(stepUntil([&] { return !lobby->lobbyShopLoading(); }));
    EXPECT_EQ(toastText(), "");

    lobby->openShopDialog();
    EXPECT_NE(lobby->getChildByName(LobbyScene::kShopLoadingName), nullptr);
    ASSERT_TRUE(stepUntil([&] { return !lobby->lobbyShopLoading(); }));
    EXPECT_EQ(lobby->getChildByName(LobbyScene::kShopLoadingName), nullptr);
    EXPECT_FALSE(lobby->openShopWhenLoaded());
    EXPECT_FALSE(toastText().empty());
    EXPECT_EQ(fakes->last(feature::kShop), nullptr);

    // The next tap tries again and, the stand-in mended, opens the shop.
    admin().clearFaults();
    lobby->openShopDialog();
    ASSERT_TRUE(stepUntil([&] { return lobby->keptDialogOpen(LobbyScene::Kept::Shop); }));
}

TEST_F(LobbyShop, AnAnswerThatArrivesUnderACoveringSceneWaitsForTheLobbyToShowAgain)
{
    qarn::server::GatewayFault hold;
    hold.hold = true;
    admin().setGatewayFault("shop.state", hold);
    LobbyScene* lobby = enterLobby("shopcovered");
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(stepUntil([] { return admin().heldCount("shop.state") == 1; }));
    lobby->openShopDialog();
    harness->director()->pushScene(cocos2d::Scene::create());
    ASSERT_TRUE(stepUntil([&] { return !lobby->isRunning(); }));
    admin().clearFaults();
    admin().releaseHeld("shop.state");
    ASSERT_TRUE(stepUntil([&] { return !lobby->lobbyShopLoading(); }));
    EXPECT_FALSE(lobby->keptDialogOpen(LobbyScene::Kept::Shop));
    EXPECT_TRUE(lobby->openShopWhenLoaded()) << "kept for a later load or tap";
    EXPECT_EQ(lobby->getChildByName(LobbyScene::kShopLoadingName), nullptr);

    harness->director()->popScene();
    ASSERT_TRUE(stepUntil([&] { return lobby->isRunning(); }));
    lobby->loadLobbyShop(false);
    EXPECT_TRUE(lobby->keptDialogOpen(LobbyScene::Kept::Shop));
    EXPECT_FALSE(lobby->openShopWhenLoaded());
}

TEST_F(LobbyShop, HudIconsOpenWhatTheStandInsCatalogueListsAndNothingElse)
{
    LobbyScene* lobby = enterLobby("hudicons");
    ASSERT_NE(lobby, nullptr);
    ASSERT_NE(lobby->hud(), nullptr);
    const qarn::lobby::HudFeatureSlot* leaderboard = qarn::lobby::findHudFeatureSlot("leaderboard");
    const qarn::lobby::HudFeatureSlot* formation = qarn::lobby::findHudFeatureSlot("pet_formation");
    ASSERT_NE(leaderboard, nullptr);
    ASSERT_NE(formation, nullptr);

    lobby->hud()->tapFeature(*formation);
    EXPECT_EQ(toastText(), "Tính năng đang hoàn thiện.") << "the catalogue does not list it";
    EXPECT_EQ(fakes->last(feature::kPetFormation), nullptr);

    lobby->hud()->tapFeature(*leaderboard);
    ASSERT_NE(fakes->last(feature::kLeaderboard), nullptr);
    EXPECT_EQ(fakes->last(feature::kLeaderboard)->getParent(), lobby);
    EXPECT_EQ(fakes->last(feature::kLeaderboard)->getName(), "leaderboard-dialog");
    EXPECT_EQ(fakes->last(feature::kLeaderboard)->presents, 1);
}

} // namespace
