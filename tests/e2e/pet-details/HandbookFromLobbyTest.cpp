// The handbook from the lobby against the stand-in, as a player meets it after the first start's
// download: the lobby builds it through the feature's registration, a tapped card opens the
// preview with the stand-in's stats, and collect closes the handbook before the lobby's hand-over.
#include "../../client/scenes/creation/CreationFixture.h"

#include "GameServer.h"
#include "StandInServer.h"
#include "base/ccUtils.h"
#include "features/pet-details/PetHandbookDialog.h"
#include "features/pet-details/PetHandbookPreviewDialog.h"
#include "lobby/FeatureDialogRegistry.h"
#include "lobby/LobbyScene.h"
#include "network/realtime/GameRealtimeService.h"

namespace qarn::features {
void registerPetDetails();
}

namespace {

using creationtest::CreationTest;

class HandbookFromLobby : public CreationTest {
protected:
    void SetUp() override
    {
        CreationTest::SetUp();
        qarn::features::registerPetDetails();
    }

    void TearDown() override
    {
        qarn::lobby::FeatureDialogRegistry::instance().unregister(qarn::lobby::feature::kPetHandbook);
        qarn::network::GameRealtimeService::instance().leaveZone();
        CreationTest::TearDown();
    }

    LobbyScene* enterLobby(const std::string& user)
    {
        const int64_t id = loggedIn(user);
        EXPECT_TRUE(
            hometest::HomeEnvironment::server()->server().accounts().createCharacter(id, "Nv" + std::to_string(id), "male").ok);
        const qarn::network::CharacterProfile profile = loginProfile(user);
        LobbyScene* lobby = LobbyScene::createScene(profile);
        EXPECT_NE(lobby, nullptr);
        if (!lobby)
            return nullptr;
        harness->runScene(lobby);
        harness->step();
        current = lobby;
        return lobby;
    }

    static cocos2d::Node* find(cocos2d::Node* node, const std::string& name)
    {
        return node && node->getName() == name ? node : cocos2d::utils::findChild(node, name);
    }

    void tap(cocos2d::Node* node)
    {
        ASSERT_NE(node, nullptr);
        const cocos2d::Size size = node->getContentSize();
        harness->tap(node->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
        harness->step(1.0f / 60.0f);
    }
};

TEST_F(HandbookFromLobby, ACardOpensThePreviewWithTheStandInsStats)
{
    LobbyScene* lobby = enterLobby("handbookwalk");
    ASSERT_NE(lobby, nullptr);
    lobby->openPetHandbookDialog();
    ASSERT_TRUE(lobby->keptDialogOpen(LobbyScene::Kept::PetHandbook));
    auto* browser = dynamic_cast<qarn::pet::PetHandbookDialog*>(find(lobby, "pet-handbook-host")->getChildren().at(0));
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->getParent()->getLocalZOrder(), 115);
    for (int i = 0; i < 30; ++i)
        harness->step(1.0f / 60.0f);
    EXPECT_TRUE(browser->isVisible());

    // Zizerav is on the first page of the element tab of fire.
    browser->selectTab(2);
    tap(find(browser, "handbook-pet-open-51230"));
    auto* preview = dynamic_cast<qarn::pet::PetHandbookPreviewDialog*>(
        browser->getChildByName(qarn::pet::PetHandbookDialog::kPreviewName));
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(stepUntil([&] { return preview->isLoaded() || !preview->errorText().empty(); }));
    ASSERT_TRUE(preview->isLoaded()) << preview->errorText();
    auto* hp = dynamic_cast<cocos2d::Label*>(find(preview, "handbook-preview-stat-0"));
    ASSERT_NE(hp, nullptr);
    EXPECT_EQ(hp->getString(), "2400");
    EXPECT_NE(find(preview, "handbook-preview-rig"), nullptr) << "the downloaded rig stands on the pedestal";

    // Collect: the handbook closes, and the lobby hears of it before the ball machine is asked for.
    tap(find(preview, "handbook-preview-collect"));
    for (int i = 0; i < 30; ++i)
        harness->step(1.0f / 60.0f);
    EXPECT_FALSE(lobby->keptDialogOpen(LobbyScene::Kept::PetHandbook));
    EXPECT_FALSE(browser->isVisible());
}

} // namespace
