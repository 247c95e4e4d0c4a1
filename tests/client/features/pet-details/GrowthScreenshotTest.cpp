// The growth screens drawn offscreen with the downloaded pictures (run in a child process by
// EnhancementFromTheDownload): both dialogs, the overlay's cast, and its result for a star-up and
// an ascension, each compared at half size with a reference checked by eye.
#include "EnhancementFixture.h"
#include "GrowthFixture.h"

#include "ReferenceImage.h"
#include "features/pet-details/PetBreakthroughDialog.h"
#include "features/pet-details/PetTitleAscensionDialog.h"

namespace qarn::pet {
namespace {

using Mode = PetEnhancementPreview::Mode;

// The dialogs are made from fixed profile and pet values, and the overlay tests build their before
// and after pets in place. Each test advances the harness by a set time before the comparison, so
// that time belongs to its reference: another value draws another moment of the animation.
class EnhancementScreens : public petgrowthtest::EnhancementTest {
protected:
    void SetUp() override
    {
        EnhancementTest::SetUp();
        // An opaque backdrop at order -1 lies under whatever a test adds, so see-through parts of
        // a screen blend with the same colour in each run.
        scene->addChild(cocos2d::LayerColor::create(cocos2d::Color4B(40, 110, 80, 255)), -1);
    }

    void expectMatches(const std::string& reference, const std::vector<rendertest::LegibilityExcuse>& excuses = {})
    {
        rendertest::expectFrameMatchesReference(
            scene, qarn::test::sourceDir() + "/tests/client/features/pet-details/" + reference,
            qarn::test::binaryDir() + "/actual-" + reference, true, {}, excuses);
    }

    // One profile serves both dialogs: 1083 is the material the title ascension takes and 1082 the
    // breakthrough's.
    static network::CharacterProfile owning() { return petdetailstest::profileWith(120000, {{1083, 3}, {1082, 4}}); }
};

TEST_F(EnhancementScreens, TitleAscensionDialog)
{
    auto* dialog = PetTitleAscensionDialog::create(owning(), petdetailstest::readyPet(), nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    scene->addChild(dialog, 100);
    dialog->present();
    harness.advance(0.4f);
    // The design's orange next values on the card's white reach 3:1 and no more.
    std::vector<rendertest::LegibilityExcuse> orange;
    // The excuses name the five labels title-stat-next-0 to title-stat-next-4 and cover low
    // contrast alone.
    for (int i = 0; i < 5; ++i)
        orange.push_back({"title-stat-next-" + std::to_string(i), rendertest::LegibilityKind::LowContrast,
                          "the design's orange (218, 126, 43) on white is 3:1 at best"});
    expectMatches("title-ascension-reference.png", orange);
}

TEST_F(EnhancementScreens, BreakthroughDialog)
{
    auto* dialog = PetBreakthroughDialog::create(owning(), petdetailstest::readyPet(), nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    scene->addChild(dialog, 100);
    dialog->present();
    harness.advance(0.4f);
    expectMatches("breakthrough-reference.png");
}

TEST_F(EnhancementScreens, StarCast)
{
    ASSERT_NE(show(petgrowthtest::petAt(98000, 5), petgrowthtest::petAt(112500, 6), Mode::Star), nullptr);
    // The cast is not skipped here, so half a second in the frame still belongs to it.
    harness.advance(0.5f);
    expectMatches("preview-cast-reference.png");
}

TEST_F(EnhancementScreens, StarResult)
{
    PetEnhancementPreview* overlay = show(petgrowthtest::petAt(98000, 5), petgrowthtest::petAt(112500, 6), Mode::Star);
    ASSERT_NE(overlay, nullptr);
    // Skipping the cast leads straight to the result, and the 1.2 s that follow are counted from
    // there.
    overlay->skipCastAnimation();
    harness.advance(1.2f);
    expectMatches("preview-star-reference.png");
}

TEST_F(EnhancementScreens, AscensionResultWithItsNewSkill)
{
    network::CharacterPet before = petgrowthtest::petAt(98000, 5);
    network::CharacterPet after = petgrowthtest::petAt(112500, 6);
    // Only the pet after the ascension has 3003, which makes it the new skill; the details below
    // give that id its name and rank.
    after.info.passiveSkillIds = {3003};
    network::CharacterPetSkill skill;
    skill.skillId = 3003;
    skill.categoryId = 4;
    skill.rank = "SS";
    skill.name = "Cuồng Phong";
    after.skillDetails = {skill};
    PetEnhancementPreview* overlay = show(before, after, Mode::Ascension);
    ASSERT_NE(overlay, nullptr);
    overlay->skipCastAnimation();
    harness.advance(2.5f);
    expectMatches("preview-ascension-reference.png");
}

} // namespace
} // namespace qarn::pet
