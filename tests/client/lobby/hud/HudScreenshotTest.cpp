// The HUD drawn offscreen from the development content on the reference profile, compared at half
// size with a reference image that was checked by eye.
#include "HudFixture.h"

#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "ReferenceImage.h"
#include "TestPaths.h"
#include "lobby/hud/LobbyHud.h"
#include "records/CharacterProfile.h"
#include "testing/OffscreenGL.h"

namespace qarn::lobby {
namespace {

class HudScreenshot : public hudtest::HudTest {
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        std::string error;
        if (!cocos2d::testing::ensureOffscreenGLContext(64, 64, &error))
            GTEST_FAIL() << "no GL context: " << error;
        // The map would be behind.
        scene->addChild(cocos2d::LayerColor::create(cocos2d::Color4B(40, 110, 80, 255)), -1);
        profile.id = 70;
        profile.accountId = 7;
        profile.name = "Mây";
        profile.gender = "female";
        profile.level = 10;
        profile.exp = 1234;
        profile.expMax = 5000;
        profile.power = 123456;
        profile.vipLevel = 3;
        profile.staminaCurrent = 80;
        profile.staminaMax = 120;
        profile.willCurrent = 30;
        profile.willMax = 60;
        profile.diamonds = 1250000;
        profile.coins = 98765;
    }
    void TearDown() override
    {
        hud.reset();
        HudTest::TearDown();
    }

    network::CharacterProfile profile;
    std::unique_ptr<LobbyHud> hud;
};

TEST_F(HudScreenshot, TheReferenceProfile)
{
    LobbyHud::Options options;
    options.parent = scene;
    options.profile = [this] { return &profile; };
    options.safeRect = [] { return cocos2d::Rect(0, 0, 1200, 660); };
    hud = std::make_unique<LobbyHud>(std::move(options));
    hud->build();
    // Counts on a few icons, and the announcement bar shown with a line in it.
    hud->badges().setActivityBadgeCount(3);
    hud->badges().setMailBadgeCount(12);
    network::QuestState quests;
    quests.characterId = profile.id;
    quests.quests.resize(2);
    for (auto& q : quests.quests) {
        q.status = "ready";
        q.rewards.resize(1);
    }
    hud->badges().applyQuestStateFromDialog(quests);
    hud->badges().setBallFreeSecondsRemaining(0);
    hud->marqueeRoot()->setVisible(true);
    hud->marqueeLabel()->setString("Chào mừng bạn đến với Mirelune!");
    harness.step();
    rendertest::expectFrameMatchesReference(scene,
                                            qarn::test::sourceDir() + "/tests/client/lobby/hud/hud-reference.png",
                                            qarn::test::binaryDir() + "/hud-actual.png", true);
}

} // namespace
} // namespace qarn::lobby
