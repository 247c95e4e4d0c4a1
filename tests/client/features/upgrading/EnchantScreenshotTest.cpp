// The enchant dialog drawn offscreen from the development content, each main state compared at half
// size with a reference image that was checked by eye.
#include "EnchantTestProfiles.h"

#include "ReferenceImage.h"
#include "TestPaths.h"

namespace inventorytest {
namespace {

// Compares one dialog state per test with a stored picture. Each test builds a profile, opens the
// dialog through the base fixture, brings it into the state wanted and calls expectMatches last,
// because that call steps the clock before the frame is taken.
class EnchantScreenshot : public EnchantDialogTest {
protected:
    void expectMatches(const std::string& name)
    {
        // The toast is cleared and the clock stepped by half a second before drawing, so a message
        // left by an earlier step does not end up in the compared frame.
        clearToast();
        advance(0.5f);
        rendertest::expectFrameMatchesReference(
            scene, qarn::test::sourceDir() + "/tests/client/features/upgrading/" + name + "-reference.png",
            qarn::test::binaryDir() + "/" + name + "-actual.png", true);
    }

    // A piece with a two-level enchant table and materials enough for both levels.
    static CharacterProfile previewProfile()
    {
        CharacterProfile profile = builtProfile();
        CharacterInventoryItem& sword = profile.inventories[0].items[0];
        sword.name = "Kiếm Tân Thủ";
        sword.enchantLevel = 4;
        sword.exp = 20;
        sword.equipmentStats = "Công:30\nThủ:12";
        sword.equipmentBaseStats = "Công:25";
        // Level 5 gets Công 36 and Thủ 13, level 6 gets Công 42 and Thủ 14, so each row differs
        // from the current 30 and 12.
        for (int32_t level : {5, 6}) {
            qarn::network::EquipmentEnchantPreview row;
            row.level = level;
            row.expMax = 60;
            row.stats = "Công:" + std::to_string(30 + 6 * (level - 4)) + "\nThủ:" + std::to_string(12 + level - 4);
            sword.enchantPreviews.push_back(row);
        }
        return profile;
    }
};

TEST_F(EnchantScreenshot, MaterialsSelectedRaiseThePreview)
{
    const CharacterProfile profile = previewProfile();
    ASSERT_NE(openEnchant(profile, profile.inventories[0].items[0]), nullptr);
    // Slot 0 is the spare piece worth 50 and slot 2 the stack worth 30. With the 20 already on the
    // sword that makes exactly 100, its expMax, so the preview reaches level 5.
    dialog->adjustMaterialQuantity(0, 1);
    dialog->adjustMaterialQuantity(2, 1);
    ASSERT_EQ(dialog->calculatePreviewState().level, 5);
    expectMatches("enchant-preview");
}

TEST_F(EnchantScreenshot, Chooser)
{
    CharacterProfile profile = previewProfile();
    // The third piece is added before items[0] is passed on, since push_back may move the items
    // and leave an earlier reference dangling.
    profile.inventories[0].items.push_back(piece(12, 1101, 3));
    ASSERT_NE(openEnchant(profile, profile.inventories[0].items[0]), nullptr);
    dialog->showEquipmentChooser();
    expectMatches("enchant-chooser");
}

TEST_F(EnchantScreenshot, Confirmation)
{
    const CharacterProfile profile = previewProfile();
    ASSERT_NE(openEnchant(profile, profile.inventories[0].items[0]), nullptr);
    // One piece worth 50 at 10 coins a point is selected, as the question is refused without
    // material.
    dialog->adjustMaterialQuantity(0, 1);
    dialog->showConfirmation("enchant");
    ASSERT_NE(dialog->confirmationOverlay(), nullptr);
    expectMatches("enchant-confirmation");
}

TEST_F(EnchantScreenshot, ComparisonAfterASuccess)
{
    ASSERT_NE(openOnFreshPiece(3), nullptr);
    dialog->adjustMaterialQuantity(0, 1);
    dialog->adjustMaterialQuantity(1, 1);
    confirm("enchant");
    // The comparison is asked for only after both the reply and the waiting animation are over.
    ASSERT_TRUE(finish());
    ASSERT_TRUE(dialog->showComparison());
    expectMatches("enchant-comparison");
}

} // namespace
} // namespace inventorytest
