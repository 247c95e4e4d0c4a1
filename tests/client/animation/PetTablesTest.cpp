/*
 * Checks fixed pet data against values written out by hand: the handbook list is walked for order,
 * ranges and uniqueness, and the functions for scales and nameplate offsets are called with chosen
 * screens, ranks and template ids. Nothing is set up beforehand, because the functions take plain
 * arguments and the list is handed out by reference to one lasting object. The tests share no
 * state of their own and may run in any order. An intended change to a tested value has to be made
 * here as well.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "animation/PetHandbook.h"
#include "animation/PetRigScreen.h"

using namespace qarn::pet;

namespace {

TEST(PetHandbook, TheListHoldsEveryPetInItsStoredOrder)
{
    const auto& pets = allHandbookPets();
    ASSERT_EQ(pets.size(), 142u);
    // Two calls give the same object, so a pointer into the list, such as the one the next test
    // keeps, stays usable after the call.
    EXPECT_EQ(&pets, &allHandbookPets());
    EXPECT_EQ(pets.front().templateId, 52129);
    EXPECT_EQ(pets.back().templateId, 11403);
    // Indexed by rank. Ranks start at 1, so slot 0 is a filler, and the range checks on rankId
    // below have to be ASSERTs placed before the lookup: rank 8 would read past the end.
    const char* letters[] = {"", "D", "C", "B", "A", "S", "SS", "SSS"};
    std::map<int, int> perRank;
    std::set<int> ids;
    std::set<std::string> rigs;
    for (size_t i = 0; i < pets.size(); ++i) {
        const PetHandbookEntry& e = pets[i];
        ASSERT_GE(e.rankId, 1) << e.templateId;
        ASSERT_LE(e.rankId, 7) << e.templateId;
        EXPECT_STREQ(e.rankLetter, letters[e.rankId]) << e.templateId;
        EXPECT_GE(e.element, 1);
        EXPECT_LE(e.element, 4);
        // 13 is the length of "/assets/pets/".
        EXPECT_EQ(std::strncmp(e.rigPath, "/assets/pets/", 13), 0) << e.rigPath;
        // 21 is the prefix of 13 characters plus the suffix of 8, so a longer path has at least
        // one character of name between them. The size test comes first because strlen - 8 would
        // wrap around for a shorter text.
        EXPECT_TRUE(std::string(e.rigPath).size() > 21 &&
                    std::string(e.rigPath).compare(std::strlen(e.rigPath) - 8, 8, ".pet.bin") == 0)
            << e.rigPath;
        EXPECT_GT(e.scale, 0.0f);
        ids.insert(e.templateId);
        rigs.insert(e.rigPath);
        ++perRank[e.rankId];
        if (i > 0) {
            // Rank 7 down to 1, then element, then template id.
            const PetHandbookEntry& p = pets[i - 1];
            // The comparison of template ids is strict, so two neighbours alike in rank, element
            // and id fail too.
            const bool ordered = p.rankId > e.rankId ||
                (p.rankId == e.rankId &&
                 (p.element < e.element || (p.element == e.element && p.templateId < e.templateId)));
            EXPECT_TRUE(ordered) << p.templateId << " before " << e.templateId;
        }
    }
    // Sets as large as the list mean that no template id and no rig path occurs twice.
    EXPECT_EQ(ids.size(), 142u);
    EXPECT_EQ(rigs.size(), 142u);
    // The counts add up to the 142 rows, so moving a pet to another rank changes two of them.
    EXPECT_EQ(perRank, (std::map<int, int>{{7, 22}, {6, 13}, {5, 31}, {4, 27}, {3, 22}, {2, 15}, {1, 12}}));
}

TEST(PetHandbook, RowsKeepTheirTextsExactly)
{
    struct Row {
        int id;
        const char* title;
        const char* name;
        const char* rig;
        float scale;
    };
    // Texts are compared byte for byte: the double space in the first title and the mix of
    // "T.linh" and "T.Linh" belong to the data and must not be tidied up.
    const Row rows[] = {
        {52425, "T.linh Bóng  tối", "Barlow", "/assets/pets/balu.pet.bin", 0.7f},
        {52332, "T.Linh Thần Nữ", "Odin", "/assets/pets/Valkyrie.pet.bin", 0.9f},
        {51229, "T.linh Kiếm khí", "Sona", "/assets/pets/suona.pet.bin", 0.49f},
        {41319, "T.linh Kiếm khí", "Benetton", "/assets/pets/nidun.pet.bin", 0.644f},
        {52132, "T.Linh Lễ Hội", "Ông già Noel", "/assets/pets/shengdanlaoren.pet.bin", 0.8f},
        {11403, "T.linh Phong thạch", "Kuka", "/assets/pets/kuka.pet.bin", 0.63f},
    };
    for (const Row& r : rows) {
        const PetHandbookEntry* found = nullptr;
        for (const auto& e : allHandbookPets())
            if (e.templateId == r.id)
                found = &e;
        ASSERT_NE(found, nullptr) << r.id;
        EXPECT_STREQ(found->title, r.title);
        EXPECT_STREQ(found->name, r.name);
        EXPECT_STREQ(found->rigPath, r.rig);
        EXPECT_FLOAT_EQ(found->scale, r.scale);
    }
    // A default entry has empty texts rather than null ones, and a scale of 1, which changes
    // nothing when multiplied.
    const PetHandbookEntry empty;
    EXPECT_EQ(empty.templateId, 0);
    EXPECT_STREQ(empty.title, "");
    EXPECT_FLOAT_EQ(empty.scale, 1.0f);
}

TEST(PetRigScreen, MultipliersBonusesAndOverrides)
{
    // Screens are plain numbers here so that a value such as -1 can be passed through the cast.
    struct Case {
        int screen, rank;
        float multiplier;
    };
    // Screen and rank act together: screen 0 gives 1 at rank 4 but 0.8 at rank 7. Ranks 0 and 8
    // lie outside the handbook's 1 to 7, and on screen 3 both give 0.85.
    const Case cases[] = {
        {0, 4, 1.0f},  {0, 7, 0.8f},  {13, 7, 0.9f}, {3, 6, 1.05f}, {5, 1, 1.0f},  {5, 7, 1.0f},
        {4, 6, 1.65f}, {12, 5, 0.5f}, {3, 0, 0.85f}, {3, 8, 0.85f}, {15, 4, 1.0f}, {-1, 4, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(petScreenMultiplier(static_cast<PetRigScreen>(c.screen), c.rank), c.multiplier, 1e-6)
            << c.screen << "/" << c.rank;
    EXPECT_FLOAT_EQ(petScreenRankScaleBonus(PetRigScreen::TransformationPreview, 6), 0.3f);
    // An override belongs to a pair of screen and template. 52336 shrinks to 0.8 on the profile
    // hub while 52225 keeps 1 there, and 51230 keeps 1 on these two screens.
    EXPECT_FLOAT_EQ(petScreenTemplateScaleMultiplier(PetRigScreen::ArenaMonument, 51230), 1.0f);
    EXPECT_FLOAT_EQ(petScreenTemplateScaleMultiplier(PetRigScreen::Battle, 51230), 1.0f);
    EXPECT_FLOAT_EQ(petScreenTemplateScaleMultiplier(PetRigScreen::ProfileHub, 52336), 0.8f);
    EXPECT_FLOAT_EQ(petScreenTemplateScaleMultiplier(PetRigScreen::ProfileHub, 52225), 1.0f);
}

TEST(PetRigScreen, NameplateOffsetsAndMonumentScales)
{
    // One pet has separate offsets for its two uses, as 51230 shows with -70 and -97. Ids without
    // an offset, such as 0 and 52129, give 0.
    const std::tuple<int, float, float> offsets[] = {
        {51230, -70, -97}, {52225, -50, -70}, {52336, -40, -30}, {51429, -40, -40}, {0, 0, 0}, {52129, 0, 0},
    };
    for (const auto& [id, transformed, follower] : offsets) {
        EXPECT_FLOAT_EQ(lobbyTransformationNameplateOffsetY(id), transformed) << id;
        EXPECT_FLOAT_EQ(lobbyFollowerPetNameplateOffsetY(id), follower) << id;
    }
    EXPECT_FLOAT_EQ(arenaMonumentCharacterScale("nvzhujue"), 0.8f);
    EXPECT_FLOAT_EQ(arenaMonumentCharacterScale("nanzhujue"), 0.8f);
    EXPECT_FLOAT_EQ(arenaMonumentCharacterScale("someone"), 0.8f);
}

} // namespace
