// The main states of the pet detail screens drawn offscreen from the development content, each
// compared at half size with a reference image that was checked by eye. QARN_WRITE_REFERENCE=1
// rewrites them; on a mismatch the frame drawn is left in the build folder.
#include "PetDetailsFixture.h"

#include "2d/CCLayer.h"
#include "ReferenceImage.h"
#include "features/pet-details/PetSkillInfoDialog.h"

namespace qarn::pet {
namespace {

class PetDetailsScreenshot : public petdetailstest::PetDetailsTest {
protected:
    void SetUp() override
    {
        PetDetailsTest::SetUp();
        // What the screens would cover.
        scene->addChild(cocos2d::LayerColor::create(cocos2d::Color4B(40, 110, 80, 255)), -1);
    }

    void expectMatches(const std::string& reference)
    {
        rendertest::expectFrameMatchesReference(
            scene, qarn::test::sourceDir() + "/tests/client/features/pet-details/" + reference,
            qarn::test::binaryDir() + "/actual-" + reference, true);
    }
};

TEST_F(PetDetailsScreenshot, SkillPopup)
{
    network::CharacterPetSkill skill;
    skill.skillId = 1101;
    skill.rank = "SSS";
    skill.name = "Phượng Hoàng Liệt Diễm";
    skill.detail = "Tuyệt kỹ của Zizerav, gây 260% công lên toàn đội địch.";
    ASSERT_NE(PetSkillInfoDialog::show(scene, skill, 10), nullptr);
    harness.advance(0.3f);
    expectMatches("skill-popup-reference.png");
}

} // namespace
} // namespace qarn::pet
