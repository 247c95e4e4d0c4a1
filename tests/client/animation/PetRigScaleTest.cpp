/*
 * Checks how PetRigScale turns a path or name into a key, finds the rig entry by that key or by
 * template id, and works out the size of a pet on a given screen. The key rules come first because
 * findRig depends on them.
 */
#include <gtest/gtest.h>

#include "animation/PetRigScale.h"

using qarn::animation::PetRigScale;
using qarn::pet::PetRigScreen;

namespace {

TEST(PetRigScale, RigKeysCutThePathAndThePetSuffixThenLowerCase)
{
    // The suffix is compared before lower-casing and in exact case, so ".PET.BIN" survives as
    // ".pet.bin". A name that is nothing but the suffix is kept, and letters outside ASCII, such
    // as "Ä", are not lowered.
    const std::pair<const char*, const char*> cases[] = {
        {"/assets/pets/Valkyrie.pet.bin", "valkyrie"},
        {"Valkyrie", "valkyrie"},
        {"assets\\pets\\Blue.pet.bin", "blue"},
        {"/assets/pets/sikula.PET.BIN", "sikula.pet.bin"},
        {".pet.bin", ".pet.bin"},
        {"x.pet.bin", "x"},
        {"/assets/pets/", ""},
        {"/assets/characters/nvzhujue.character.bin", "nvzhujue.character.bin"},
        {"ÄSikula", "Äsikula"},
    };
    for (const auto& [text, key] : cases)
        EXPECT_EQ(PetRigScale::rigKey(text), key) << text;
}

TEST(PetRigScale, RigsAreFoundByPathStemOrUpperCaseStem)
{
    const auto* byPath = PetRigScale::findRig("/assets/pets/fenghuang.pet.bin");
    ASSERT_NE(byPath, nullptr);
    EXPECT_EQ(byPath->templateId, 51230);
    // Comparing pointers shows that each spelling leads to the same entry, not just to an equal
    // one.
    EXPECT_EQ(PetRigScale::findRig("fenghuang"), byPath);
    EXPECT_EQ(PetRigScale::findRig("FENGHUANG"), byPath);
    EXPECT_EQ(PetRigScale::findRig("/assets/pets/Valkyrie.pet.bin")->templateId, 52332);
    EXPECT_EQ(PetRigScale::findRig("/assets/pets/fenghuang.PET.BIN"), nullptr) << "capital suffix stays in the key";
    EXPECT_EQ(PetRigScale::findRig("nanzhujue"), nullptr);
    EXPECT_EQ(PetRigScale::find(0), nullptr);
    EXPECT_EQ(PetRigScale::find(51230), byPath);
}

TEST(PetRigScale, ScalesMultiplyBaseScreenAndTemplate)
{
    struct Case {
        int templateId;
        PetRigScreen screen;
        float scale;
    };
    // The scale is base * (screen factor + rank bonus) * template override. For 42119 on the
    // roster that is 0.609 * (1.35 + 0.3) = 1.00485. Template 99999 is left with the screen factor
    // alone.
    const Case cases[] = {
        {51230, PetRigScreen::ProfileHub, 0.72f * 0.85f * 0.8f}, // rank 7: no bonus; template override
        {51230, PetRigScreen::ArenaMonument, 0.72f * (0.8f + 0.1f)},
        {42119, PetRigScreen::PetRoster, 0.609f * (1.35f + 0.3f)}, // rank 6
        {31110, PetRigScreen::LobbyFollower, 0.7f * (0.8f + 0.2f)}, // rank 4
        {11102, PetRigScreen::Battle, 0.56f * 1.1f}, // rank 1
        {99999, PetRigScreen::PetRoster, 1.35f},
        {99999, PetRigScreen::ProfileHub, 0.85f},
        {0, PetRigScreen::Reserved, 0.8f},
        {52336, static_cast<PetRigScreen>(15), 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(PetRigScale::scale(c.templateId, c.screen), c.scale, 1e-6)
            << c.templateId << " on " << static_cast<int>(c.screen);
    EXPECT_FLOAT_EQ(PetRigScale::baseScale(52225), 1.0f);
    EXPECT_FLOAT_EQ(PetRigScale::baseScale(42119), 0.609f);
    // An id that cannot be a template falls back to a base of 1, which leaves a product unchanged.
    EXPECT_FLOAT_EQ(PetRigScale::baseScale(-4), 1.0f);
}

} // namespace
