// The treasure dialogs drawn offscreen from the development content, each main state compared at
// half size with a reference image that was checked by eye.
#include "TreasureTestFixture.h"

#include "ReferenceImage.h"
#include "TestPaths.h"
#include "testing/LogCapture.h"

namespace inventorytest {
namespace {

// Each case builds a profile, opens a dialog on the fixture's scene, brings it to one state
// through the dialog's own methods and hands the scene to expectMatches. That helper first
// searches the captured log for pictures that failed to load, then compares the frame. The ASSERTs
// ahead of it stop a case whose dialog did not reach its state, so a half-built scene is not
// compared.
class TreasureScreenshot : public TreasureDialogTest {
protected:
    // Every picture the state loads comes with the development content.
    void expectMatches(const std::string& name)
    {
        for (const std::string& line : log.lines())
            EXPECT_EQ(line.find("asset unavailable"), std::string::npos) << name << ": " << line;
        // A toast still showing from the setup would become part of the picture.
        clearToast();
        advance(0.5f);
        rendertest::expectFrameMatchesReference(
            scene, qarn::test::sourceDir() + "/tests/client/features/upgrading/" + name + "-reference.png",
            qarn::test::binaryDir() + "/" + name + "-actual.png", true);
    }
    static CharacterProfile pickerProfile()
    {
        std::vector<CharacterInventoryItem> materials = {treasure(10, 3708, 50, 2), treasure(11, 5708, 80),
                                                         treasure(12, 2705, 100)};
        // Ids 20 to 39 with 30 to 49 exp; with the three above and the target that treasureProfile
        // puts first, the bag holds 24 entries.
        for (int i = 0; i < 20; ++i)
            materials.push_back(treasure(20 + i, 4705, 30 + i));
        return treasureProfile(materials);
    }

    cocos2d::testing::LogCapture log;
};

TEST_F(TreasureScreenshot, EnhancementWithFourSlotsFilled)
{
    ASSERT_NE(openEnhance(pickerProfile(), target()), nullptr);
    enhance->autoSelectMaterials();
    // Index 3 is the fourth slot, so this holds only if the automatic choice reached it.
    ASSERT_FALSE(enhance->selections()[3].empty());
    expectMatches("treasure-enhance-filled");
}

TEST_F(TreasureScreenshot, MaterialPicker)
{
    ASSERT_NE(openEnhance(pickerProfile(), target()), nullptr);
    // Id and template of the second material in pickerProfile, chosen before the picker opens so
    // that slot 0 already has a selection.
    enhance->setSelection(0, {11, 5708});
    enhance->openMaterialSelector(0);
    ASSERT_NE(enhance->selectorOverlay(), nullptr);
    expectMatches("treasure-material-picker");
}

TEST_F(TreasureScreenshot, TrainingWithAFullBar)
{
    CharacterInventoryItem charm = item(1, 2705, 6, 1, "Bùa Đồng");
    charm.level = 1;
    charm.equipSlot = 5;
    charm.enchantLevel = 2;
    charm.exp = 300;
    charm.expMax = 300;
    charm.equipmentStats = "HP: 420\nCông: 35";
    charm.upgradeStats = "HP: 460\nCông: 38";
    charm.treasureTrainingMaxLevel = 5;
    charm.treasureTrainingMaterialTemplateId = 1085;
    charm.treasureTrainingMaterialPerAttempt = 1;
    charm.treasureTrainingCoinPerAttempt = 1000;
    charm.treasureTrainingExpPerAttempt = 20;
    charm.treasureTrainingActivationRequired = true;
    // The level-up needs a second item of the same template: the copy differs only in its id and
    // its progress.
    CharacterInventoryItem copy = charm;
    copy.id = 2;
    copy.enchantLevel = 0;
    copy.exp = 0;
    CharacterProfile profile;
    profile.accountId = 7;
    profile.coins = 50000;
    profile.inventories = {bag("treasure", 60, {charm, copy}), bag("props", 50, {item(50, 1085, 2, 7)})};
    ASSERT_NE(openTraining(profile, charm), nullptr);
    ASSERT_NE(training->levelUpButton(), nullptr);
    expectMatches("treasure-training-full");
}

} // namespace
} // namespace inventorytest
