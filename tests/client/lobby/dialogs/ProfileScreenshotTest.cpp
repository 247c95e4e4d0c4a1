// The profile hub, its rename panel and the logout confirmation drawn offscreen from the
// development content on the reference profile, each compared at half size with a reference image
// that was checked by eye.
#include "ProfileFixture.h"

#include "2d/CCLayer.h"
#include "ReferenceImage.h"
#include "ui/UITextField.h"

namespace qarn::lobby {
namespace {

// Puts a fixed profile behind an open, settled hub, so each test only opens what it wants drawn
// and compares the frame.
class ProfileScreenshot : public profiletest::ProfileTest {
protected:
    void SetUp() override
    {
        // Has to come first: it creates the scene and gives the profile its basic values, which
        // are then replaced.
        ProfileTest::SetUp();
        // The lobby would be behind.
        scene->addChild(cocos2d::LayerColor::create(cocos2d::Color4B(40, 110, 80, 255)), -1);
        profile.id = 70;
        profile.accountId = 7;
        profile.name = "Mây";
        profile.armatureAssetUrl = "/assets/characters/nvzhujue.character.bin";
        profile.armatureName = "nvzhujue";
        profile.level = 14;
        profile.exp = 1234;
        profile.expMax = 5000;
        profile.vipLevel = 10;
        profile.arenaRank = 27;
        // Below its maximum, so both recovery times are drawn, 00:00:42 and 00:40:00, while will
        // is full and shows zeros.
        profile.staminaCurrent = 80;
        profile.staminaMax = 120;
        profile.staminaRecoverSeconds = 42;
        profile.staminaFullRecoverSeconds = 2400;
        profile.willCurrent = 60;
        profile.willMax = 60;
        profile.petCollections = {11102, 11201, 11303};
        profile.totalPetCount = 150;
        // Two rename cards in a bag give the rename panel a stock to show.
        network::CharacterInventoryBag bag;
        network::CharacterInventoryItem card;
        card.templateId = ProfileDialog::kRenameCardTemplateId;
        card.quantity = 2;
        bag.items.push_back(card);
        profile.inventories.push_back(bag);
        makeDialog();
        dialog->openProfileDialog();
        // Runs past the entrance, so the panel is drawn at its final scale and not somewhere on
        // the way.
        harness.advance(0.3f);
    }
    void expectMatches(const std::string& reference)
    {
        // The drawn frame's path lies in the build directory, which keeps it apart from the
        // reference in the source tree.
        rendertest::expectFrameMatchesReference(scene,
                                                qarn::test::sourceDir() + "/tests/client/lobby/dialogs/" + reference,
                                                qarn::test::binaryDir() + "/actual-" + reference, true);
    }
};

TEST_F(ProfileScreenshot, TheHub)
{
    cocos2d::Node* preview = find(scene, ProfileDialog::kPreviewName);
    ASSERT_NE(preview, nullptr);
    // Checked before the picture, so a character that failed to load is reported by name and not
    // just as differing pixels.
    EXPECT_EQ(preview->getChildrenCount(), 1u) << "the character stands in the preview";
    expectMatches("profile-hub-reference.png");
}

TEST_F(ProfileScreenshot, TheRenamePanel)
{
    dialog->openRenameDialog();
    harness.advance(0.2f);
    dialog->renameField()->setString("Hoa");
    // One more frame after the text is set, so the field is drawn with it.
    harness.step();
    expectMatches("profile-rename-reference.png");
}

TEST_F(ProfileScreenshot, TheLogoutConfirmation)
{
    dialog->openLogoutConfirm();
    harness.advance(0.2f);
    expectMatches("profile-logout-reference.png");
}

} // namespace
} // namespace qarn::lobby
