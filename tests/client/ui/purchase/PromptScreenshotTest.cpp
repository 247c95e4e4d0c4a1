// The prompt of each resource drawn offscreen from the development content, compared at half
// size with a reference image that was checked by eye.
#include "PurchaseFixture.h"

#include "2d/CCLayer.h"
#include "ReferenceImage.h"
#include "TestPaths.h"
#include "testing/OffscreenGL.h"

namespace {

// Draws the prompt on the purchase tests' scene, over a plain backdrop that is put at z -1 to stay
// behind it.
class PromptScreenshot : public purchasetest::PurchaseTest {
protected:
    void SetUp() override
    {
        PurchaseTest::SetUp();
        std::string error;
        if (!cocos2d::testing::ensureOffscreenGLContext(64, 64, &error))
            GTEST_FAIL() << "no GL context: " << error;
        scene->addChild(cocos2d::LayerColor::create(cocos2d::Color4B(40, 110, 80, 255)), -1);
    }
    void expectMatches(const std::string& name)
    {
        rendertest::expectFrameMatchesReference(
            scene, qarn::test::sourceDir() + "/tests/client/ui/purchase/" + name + "-reference.png",
            qarn::test::binaryDir() + "/" + name + "-actual.png", true);
    }
};

} // namespace

TEST_F(PromptScreenshot, StaminaOnThePotionRow)
{
    enterFresh();
    ASSERT_TRUE(qarn::ui::showResourcePurchasePrompt(scene, qarn::ui::RecoverableResource::Stamina, nullptr));
    // Selecting a potion asks the server for its use limit. Until settle has seen the answer the
    // quantity allowed is 0, and the press on plus below would fail, because press insists on an
    // enabled button.
    press("resource-method-1012");
    ASSERT_TRUE(settle());
    press("resource-quantity-plus");
    expectMatches("stamina-prompt");
}

TEST_F(PromptScreenshot, WillOnTheDiamondRow)
{
    enterFresh();
    ASSERT_TRUE(qarn::ui::showResourcePurchasePrompt(scene, qarn::ui::RecoverableResource::Will, nullptr));
    // No button is pressed in this test, so the frame that press would have run is stepped by
    // hand.
    harness.step(0.0f);
    expectMatches("will-prompt");
}
