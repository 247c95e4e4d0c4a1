// The bloodline tab, the equipment picker (with candidates and empty), the transfer confirmation,
// the fate popup and the handbook's fate preview drawn offscreen from the development content and
// compared at half size with references checked by eye. QARN_WRITE_REFERENCE=1 rewrites them.
#include "PetWornFixture.h"

#include "ReferenceImage.h"
#include "TestPaths.h"
#include "testing/LogCapture.h"

namespace pettest {
namespace {

class PetWornScreens : public PetWornTest {
protected:
    void expectMatches(const std::string& state)
    {
        advance(0.5f);
        for (const std::string& line : log.lines())
            EXPECT_EQ(line.find("Pet dialog asset unavailable (/assets/imgs/"), std::string::npos)
                << state << ": " << line;
        rendertest::expectFrameMatchesReference(
            scene, qarn::test::sourceDir() + "/tests/client/features/pet/pet-" + state + "-reference.png",
            qarn::test::binaryDir() + "/pet-" + state + "-actual.png");
    }
    // Two pets; the first wears a sword and a charm, the second a sword; a bag of spare pieces; the
    // first pet's fates: one met and cheap enough, one active, one needing a pet not collected.
    static CharacterProfile dressed()
    {
        CharacterProfile profile = makeProfile(2);
        profile.coins = 6000;
        profile.formation.battlePetIds = {1, 2};
        profile.petCollections = {11201};
        profile.pets[1].rank = "S";
        profile.pets[1].rankId = 4;
        profile.pets[0].itemBody = {{1101, 1, 1}, {3708, 5, 4}};
        addPieces(profile,
                  {piece(1, 1101, 1, 1), piece(2, 1102, 1, 2, 1, 3), piece(3, 1103, 1, 0, 1, 5), piece(4, 3708, 5, 1),
                   piece(5, 1201, 2)});
        CharacterPetFate met = fate(1, {requirement(2, {11201}), requirement(4, {3708})}, "Đồng Hành", "HP");
        CharacterPetFate active = fate(2, {requirement(2, {11201})}, "Bùa Hộ Mệnh", "Cong");
        active.active = true;
        CharacterPetFate missing = fate(3, {requirement(2, {11303, 11401})}, "Gió Và Đá", "VatThu");
        profile.pets[0].fates = {met, active, missing};
        return profile;
    }

    cocos2d::testing::LogCapture log;
};

TEST_F(PetWornScreens, BloodlineTab)
{
    ASSERT_NE(open(dressed()), nullptr);
    dialog->selectTab(Tab::Bloodline);
    ASSERT_NE(findNamed(dialog->detail(), "pet-bloodline-list"), nullptr);
    expectMatches("bloodline");
}

TEST_F(PetWornScreens, PickerWithCandidates)
{
    ASSERT_NE(open(dressed()), nullptr);
    PetFatesTestAccess::showPicker(dialog, 1);
    ASSERT_NE(picker(), nullptr);
    expectMatches("picker");
}

TEST_F(PetWornScreens, EmptyPicker)
{
    ASSERT_NE(open(dressed()), nullptr);
    PetFatesTestAccess::showPicker(dialog, 6);
    ASSERT_NE(findNamed(picker(), "equipment-picker-empty"), nullptr);
    expectMatches("picker-empty");
}

TEST_F(PetWornScreens, TransferConfirmation)
{
    ASSERT_NE(open(dressed()), nullptr);
    PetFatesTestAccess::showPicker(dialog, 1);
    // The sword the second pet wears.
    cocos2d::Node* card = candidateOf(dialog->currentProfile(), 1, 2);
    ASSERT_TRUE(tap(card, "equipment-wear"));
    ASSERT_NE(picker(), nullptr);
    ASSERT_NE(picker()->getChildByName(PetDialog::kTransferConfirmationName), nullptr);
    expectMatches("transfer-confirm");
}

TEST_F(PetWornScreens, FatePopup)
{
    ASSERT_NE(open(dressed()), nullptr);
    dialog->selectTab(Tab::Bloodline);
    dialog->showFateDialog(1);
    ASSERT_NE(fatePopup(), nullptr);
    expectMatches("fate-popup");
}

TEST_F(PetWornScreens, FatePreview)
{
    CharacterPet shown = dressed().pets[0];
    shown.petTemplateId = 11102;
    PetDialog* preview = PetDialog::createFatePreview(shown, dressed(), 3);
    ASSERT_NE(preview, nullptr);
    scene->addChild(preview, 300);
    expectMatches("fate-preview");
}

} // namespace
} // namespace pettest
