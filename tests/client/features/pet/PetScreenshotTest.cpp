// The screen's main states drawn offscreen from the development content and compared at half size
// with reference images that were checked by eye. QARN_WRITE_REFERENCE=1 rewrites them; on a
// mismatch the frame drawn is left in the build folder as pet-<state>-actual.png.
#include "PetFixture.h"

#include <string>
#include <vector>

#include "ReferenceImage.h"
#include "TestPaths.h"
#include "testing/LogCapture.h"

namespace pettest {
namespace {

class PetScreens : public PetTest {
protected:
    // Every picture the state loads comes with the development content (the test package ships
    // no sound but the click).
    void expectMatches(const std::string& state, float settle = 0.5f,
                       const std::vector<rendertest::LegibilityExcuse>& excuses = {})
    {
        advance(settle);
        for (const std::string& line : log.lines())
            EXPECT_EQ(line.find("Pet dialog asset unavailable ("), std::string::npos) << state << ": " << line;
        rendertest::expectFrameMatchesReference(
            scene, qarn::test::sourceDir() + "/tests/client/features/pet/pet-" + state + "-reference.png",
            qarn::test::binaryDir() + "/pet-" + state + "-actual.png", false, {}, excuses);
    }
    static CharacterProfile roster()
    {
        CharacterProfile profile = makeProfile(4);
        profile.pets[0].assetUrl = "/assets/pets/fenghuang.pet.bin";
        profile.pets[0].petTemplateId = 51230;
        profile.pets[0].rank = "SSS";
        profile.pets[0].rankId = 7;
        profile.pets[0].info.ascensionLevel = 3;
        profile.pets[1].info.thangTuoc = 1;
        profile.formation.battlePetIds = {1, 2};
        return profile;
    }

    cocos2d::testing::LogCapture log;
};

// The attribute tab's locked passive slot: its caption at size 21 is wider than the 72-wide lock.
const rendertest::LegibilityExcuse kPetPassiveLockExcuse{"pet-passive-lock", rendertest::LegibilityKind::OutsidePanel,
                                                         "a slot caption of size 21 under a 72-wide lock"};

TEST_F(PetScreens, AttributeTabWithRig)
{
    ASSERT_NE(open(roster()), nullptr);
    ASSERT_NE(dialog->header()->getChildByName("pet-rig-1"), nullptr);
    expectMatches("attribute-rig", 0.5f, {kPetPassiveLockExcuse});
}

TEST_F(PetScreens, AttributeTabWithCard)
{
    CharacterProfile profile = roster();
    profile.pets[0].assetUrl.clear();
    ASSERT_NE(open(profile), nullptr);
    ASSERT_NE(dialog->header()->getChildByName("pet-header-card"), nullptr);
    expectMatches("attribute-card", 0.5f, {kPetPassiveLockExcuse});
}

TEST_F(PetScreens, EmptyRoster)
{
    ASSERT_NE(open(makeProfile(0)), nullptr);
    expectMatches("empty");
}

TEST_F(PetScreens, StorageConfirmation)
{
    CharacterProfile profile = roster();
    profile.maxPet = 60;
    ASSERT_NE(open(profile), nullptr);
    dialog->showStorageExpansionConfirmation();
    ASSERT_NE(confirmation(), nullptr);
    expectMatches("storage-confirm");
}

} // namespace
} // namespace pettest
