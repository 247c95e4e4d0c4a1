// The forge's reward overlay: the sizes it takes, the continuation before and after the waiting
// animation's end, the cells by rank, the confirm, and the plain button without its images (in a
// child process whose content lacks them).
#include "ForgeTestFixture.h"

#include <cstdlib>

#include "2d/CCSprite.h"
#include "ContentWithoutAsset.h"
#include "renderer/CCTexture2D.h"
#include "ui/CollectionSlotVisual.h"
#include "ui/DialogTextures.h"
#include "ui/UIButton.h"

namespace inventorytest {
namespace {

using qarn::forge::EquipmentForgeRewardItem;

// The launcher at the end of the suite passes this name on, and the plain-button test runs its
// body when the variable is set and skips itself otherwise.
constexpr const char* kForgeOmittedVariable = "QARN_FORGE_OMITTED_ASSET";

// The pieces are equal copies; a test that needs other ranks or a missing template overwrites
// single entries afterwards.
std::vector<EquipmentForgeRewardItem> pieces(size_t n, int32_t rank = 3)
{
    return std::vector<EquipmentForgeRewardItem>(n, EquipmentForgeRewardItem(1101, rank, 1101));
}

class ForgeReward : public ForgeTest {
protected:
    void TearDown() override
    {
        // The reference taken in make() keeps the pointer valid even when the overlay has already
        // left the scene by itself, so removing and releasing it here works in both cases.
        if (overlay) {
            overlay->removeFromParent();
            overlay->release();
        }
        overlay = nullptr;
        ForgeTest::TearDown();
    }
    // Overwrites the overlay pointer without releasing the old one, so a test that calls this
    // twice must first remove and release the earlier overlay itself.
    EquipmentForgeRewardDialog* make(const std::vector<EquipmentForgeRewardItem>& rewards = {})
    {
        overlay = EquipmentForgeRewardDialog::create(rewards, [this] { ++closed; });
        if (overlay) {
            // Needed because dismissing takes the overlay off the scene, and the tests still read
            // its parent and dismiss it again afterwards.
            overlay->retain();
            scene->addChild(overlay, 30);
        }
        return overlay;
    }
    bool revealed()
    {
        return stepUntil([this] { return overlay->rewardsShown(); });
    }
    // The halo textures of the cells, in cell order.
    std::vector<cocos2d::Texture2D*> halos() const
    {
        // A halo is recognised as a sprite directly under the cell with local z-order 0. Another
        // sprite at that order would add an entry and shift the indexes that the rank checks use.
        std::vector<cocos2d::Texture2D*> out;
        for (cocos2d::Node* cell : cells())
            for (cocos2d::Node* child : cell->getChildren())
                if (auto* sprite = dynamic_cast<cocos2d::Sprite*>(child); sprite && child->getLocalZOrder() == 0)
                    out.push_back(sprite->getTexture());
        return out;
    }
    // The content's children that hold a piece's slot.
    std::vector<cocos2d::Node*> cells() const
    {
        std::vector<cocos2d::Node*> out;
        for (cocos2d::Node* node : overlay->content()->getChildren())
            for (cocos2d::Node* child : node->getChildren())
                if (dynamic_cast<qarn::ui::CollectionSlotVisual*>(child)) {
                    // One entry per cell, however many slots it holds; the break stops the inner
                    // loop at the first.
                    out.push_back(node);
                    break;
                }
        return out;
    }

    EquipmentForgeRewardDialog* overlay = nullptr;
    int closed = 0;
};

TEST_F(ForgeReward, SizesOtherThanNoneOneOrTenAreRefused)
{
    for (size_t n : {0u, 1u, 10u}) {
        EquipmentForgeRewardDialog* made = EquipmentForgeRewardDialog::create(pieces(n), nullptr);
        EXPECT_NE(made, nullptr) << n;
    }
    for (size_t n : {2u, 9u, 11u})
        EXPECT_EQ(EquipmentForgeRewardDialog::create(pieces(n), nullptr), nullptr) << n;

    ASSERT_NE(make(), nullptr);
    // A valid size, so it is the missing waiting phase that gets it refused.
    overlay->setRewardsAndReveal(pieces(1));
    EXPECT_TRUE(overlay->rewards().empty()) << "not before the waiting";
    overlay->presentWaiting();
    // A refused size must not use up the single accepted call: the ten pieces that follow are
    // still taken, and the valid single piece after them is not.
    overlay->setRewardsAndReveal(pieces(2));
    EXPECT_TRUE(overlay->rewards().empty());
    overlay->setRewardsAndReveal(pieces(10));
    EXPECT_EQ(overlay->rewards().size(), 10u);
    overlay->setRewardsAndReveal(pieces(1));
    EXPECT_EQ(overlay->rewards().size(), 10u) << "once";
}

TEST_F(ForgeReward, TheContinuationRunsAtTheLaterOfAnswerAndAnimationEnd)
{
    // Before the end: it waits for the animation.
    ASSERT_NE(make(), nullptr);
    overlay->presentWaiting();
    int runs = 0;
    overlay->finishWaiting([&] { ++runs; });
    // The different increments tell which continuation ran: 1 is the first alone, 10 the second
    // alone, 11 both.
    overlay->finishWaiting([&] { runs += 10; });
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(overlay->waitingAnimationEnded());
    ASSERT_TRUE(stepUntil([&] { return overlay->waitingAnimationEnded(); }));
    EXPECT_EQ(runs, 1) << "the first continuation, once";
    advance(1.f);
    EXPECT_EQ(runs, 1);

    // After the end: it runs at once.
    overlay->removeFromParent();
    // Gives back the reference from the first make(); TearDown releases just the overlay made
    // last.
    overlay->release();
    ASSERT_NE(make(), nullptr);
    // Adds 100, so a continuation wrongly kept from before the waiting would show as 101 instead
    // of 1.
    overlay->finishWaiting([&] { runs += 100; });
    overlay->presentWaiting();
    ASSERT_TRUE(stepUntil([&] { return overlay->waitingAnimationEnded(); }));
    EXPECT_EQ(runs, 1) << "a continuation before the waiting is not kept";
    // The animation is over, so the call happens inside finishWaiting and no frame is stepped
    // before the count is read.
    overlay->finishWaiting([&] { ++runs; });
    EXPECT_EQ(runs, 2);
}

TEST_F(ForgeReward, CellsHaloByRankAndTheConfirmClosesOnce)
{
    ASSERT_NE(make(), nullptr);
    overlay->presentWaiting();
    overlay->dismiss();
    EXPECT_EQ(overlay->getParent(), scene) << "nothing to confirm yet";
    std::vector<EquipmentForgeRewardItem> ten = pieces(10);
    // Ranks 0 and 9 lie outside the range that is drawn and are clamped, rank 4 lies inside it,
    // and the untouched entries keep rank 3.
    ten[0].rankId = 0;
    ten[1].rankId = 4;
    ten[2].rankId = 9;
    ten[3].itemTemplateId = 0;
    overlay->setRewardsAndReveal(ten);
    ASSERT_TRUE(revealed());
    const std::vector<cocos2d::Texture2D*> rings = halos();
    ASSERT_EQ(rings.size(), 10u);
    auto texture = [](const char* name) {
        // Textures are compared by pointer, which relies on the loader returning the same object
        // for the same path as the cells got.
        return qarn::ui::loadStoreTexture(std::string("/assets/imgs/") + name + ".bin", nullptr);
    };
    EXPECT_EQ(rings[0], texture("img6928")) << "rank 0 is drawn as rank 1";
    EXPECT_EQ(rings[1], texture("img6929"));
    EXPECT_EQ(rings[2], texture("img6930")) << "rank 9 is drawn as rank 7";
    EXPECT_NE(find(overlay, "forge-reward-confirm"), nullptr);
    int infoTaps = 0;
    for (cocos2d::Node* cell : cells())
        infoTaps += cell->getChildByName("reward-info-hit") ? 1 : 0;
    // Ten cells less ten[3], whose template was set to 0.
    EXPECT_EQ(infoTaps, 9) << "no information for a piece without a template";
    overlay->dismiss();
    // The second call must not run the close callback again; closed would then be 2.
    overlay->dismiss();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(overlay->getParent(), nullptr);
}

using ForgeRewardWithoutAsset = ForgeReward;

// The alias reuses the fixture under a second suite name, since the test's full name is built from
// the name written in the macro. The launcher below selects the case by that name.
TEST_F(ForgeRewardWithoutAsset, PlainConfirmButtonCloses)
{
    if (!std::getenv(kForgeOmittedVariable))
        GTEST_SKIP() << "run by ForgeRewardMissingAssets";
    ASSERT_NE(make(), nullptr);
    overlay->presentWaiting();
    overlay->setRewardsAndReveal(pieces(1));
    ASSERT_TRUE(revealed());
    auto* button = dynamic_cast<cocos2d::ui::Button*>(find(overlay, "forge-reward-confirm"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTitleText(), "Xác nhận");
    EXPECT_EQ(button->getContentSize(), cocos2d::Size(135, 50));
    const cocos2d::Size size = button->getContentSize();
    // The tap takes world coordinates, so the button's centre, (67.5, 25) in its own space, is
    // converted first.
    harness.tap(button->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
    harness.step();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(overlay->getParent(), nullptr);
}

TEST(ForgeRewardMissingAssets, WithoutTheConfirmPictureAPlainButtonCloses)
{
    // The test is named by a plain string, so renaming the alias or the case above means changing
    // it here too.
    qarn::test::expectCasePassesWithout("imgs/img7328", "ForgeRewardWithoutAsset.PlainConfirmButtonCloses",
                                        kForgeOmittedVariable);
}

} // namespace
} // namespace inventorytest
