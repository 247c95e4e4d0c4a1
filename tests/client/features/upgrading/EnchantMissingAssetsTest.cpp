// The dialog with a picture or the waiting animation missing. The shipped store is read once per
// process, so each case runs in a child process whose build tree holds a copy of the content
// without that asset.
#include "EnchantTestProfiles.h"

#include <cstdlib>
#include <filesystem>

#include "ContentWithoutAsset.h"
#include "ui/UIButton.h"

namespace inventorytest {
namespace {


constexpr const char* kOmittedVariable = "QARN_ENCHANT_OMITTED_ASSET";

// Runs the case in a child whose content lacks the asset (a path under the content folder).
void expectPassesWithout(const std::string& asset, const std::string& testCase)
{
    qarn::test::expectCasePassesWithout(asset, testCase, kOmittedVariable);
}

using EnchantWithoutAsset = EnchantDialogTest;

TEST_F(EnchantWithoutAsset, PlainButtonCloses)
{
    if (!std::getenv(kOmittedVariable))
        GTEST_SKIP() << "run by EnchantMissingAssets";
    const CharacterProfile profile = builtProfile();
    ASSERT_NE(openEnchant(profile, profile.inventories[0].items[0]), nullptr);
    auto* button = dynamic_cast<cocos2d::ui::Button*>(dialog->closeControl());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getTitleText(), "Đóng");
    EXPECT_EQ(button->getParent(), dialog->panelRoot());
    EXPECT_EQ(button->getPosition(), cocos2d::Vec2(604 - 307.5f, 202.5f - 26));
    dialog->retain();
    const cocos2d::Size size = button->getContentSize();
    harness.tap(button->convertToWorldSpace(cocos2d::Vec2(size.width / 2, size.height / 2)));
    advance(0.3f);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(closedCount, 1);
    dialog->release();
    dialog = nullptr;
}

TEST_F(EnchantWithoutAsset, ReplyAppliesAsSoonAsItArrives)
{
    if (!std::getenv(kOmittedVariable))
        GTEST_SKIP() << "run by EnchantMissingAssets";
    ASSERT_NE(openOnFreshPiece(2), nullptr);
    dialog->adjustMaterialQuantity(0, 1);
    confirm("enchant");
    EXPECT_NE(find(dialog, "equipment-enchant-server-waiting"), nullptr);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(dialog->busy());
    EXPECT_EQ(find(dialog, "equipment-enchant-server-waiting"), nullptr);
    EXPECT_EQ(updated.size(), 1u);
}

TEST_F(EnchantDialogTest, ClosePictureGivesAnImageButton)
{
    const CharacterProfile profile = builtProfile();
    ASSERT_NE(openEnchant(profile, profile.inventories[0].items[0]), nullptr);
    EXPECT_EQ(dynamic_cast<cocos2d::ui::Button*>(dialog->closeControl()), nullptr);
    EXPECT_NE(dialog->closeControl(), nullptr);
}

TEST(EnchantMissingAssets, WithoutTheClosePictureAPlainButtonCloses)
{
    expectPassesWithout("imgs/img1356", "EnchantWithoutAsset.PlainButtonCloses");
}

TEST(EnchantMissingAssets, WithoutTheWaitingAnimationTheReplyIsNotHeldBack)
{
    expectPassesWithout("ani/5801", "EnchantWithoutAsset.ReplyAppliesAsSoonAsItArrives");
}

} // namespace
} // namespace inventorytest
