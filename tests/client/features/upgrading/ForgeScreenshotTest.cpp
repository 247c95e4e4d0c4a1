// The forge and its ten-piece reveal drawn offscreen from the development content, compared at
// half size with reference images that were checked by eye.
#include "ForgeTestFixture.h"

#include "ReferenceImage.h"
#include "TestPaths.h"

namespace inventorytest {
namespace {

class ForgeScreenshot : public ForgeTest {
protected:
    void expectMatches(const std::string& name)
    {
        // A toast left on the scene would be drawn into the frame and spoil the comparison.
        clearToast();
        advance(0.5f);
        rendertest::expectFrameMatchesReference(
            scene, qarn::test::sourceDir() + "/tests/client/features/upgrading/" + name + "-reference.png",
            qarn::test::binaryDir() + "/" + name + "-actual.png", true);
    }
};

TEST_F(ForgeScreenshot, Forge)
{
    // The free craft is 5400 s, or an hour and a half, away. The fixture freezes the server's
    // clock, so the countdown starts from the same value on each run.
    CharacterProfile profile = freshForge(5400, 3, 12);
    profile.diamonds = 12345;
    profile.coins = 2500000;
    ASSERT_NE(openForge(profile), nullptr);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(forge->stateLoaded());
    expectMatches("forge");
}

TEST_F(ForgeScreenshot, TenPieceReveal)
{
    auto* overlay = EquipmentForgeRewardDialog::create({}, nullptr);
    ASSERT_NE(overlay, nullptr);
    scene->addChild(overlay, 30);
    overlay->presentWaiting();
    std::vector<qarn::forge::EquipmentForgeRewardItem> ten;
    const int32_t templates[10] = {2101, 2201, 1101, 1201, 2301, 2401, 3101, 3201, 4101, 5101};
    // The ranks run 1 to 7 and then 1 to 3, so the picture covers all seven; i = 7 gives 1 + 0 =
    // 1.
    for (int i = 0; i < 10; ++i)
        ten.emplace_back(templates[i], 1 + i % 7, templates[i]);
    overlay->setRewardsAndReveal(ten);
    // The frame is compared once the rewards are shown, not during the waiting animation.
    ASSERT_TRUE(stepUntil([&] { return overlay->rewardsShown(); }));
    expectMatches("forge-ten-reveal");
    overlay->removeFromParent();
}

} // namespace
} // namespace inventorytest
