// The pet card's rules as tables: badges, the rig name, the icon path, the fitting scale, the skill
// rows and the worn-item pick; and the handbook lookup with the entry that keeps its own texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WornItem.h"
#include "animation/PetHandbook.h"
#include "animation/PetRigName.h"
#include "features/pet-details/PetDetailsDrawing.h"
#include "features/pet-details/PetHandbookPreviewDialog.h"
#include "features/pet-details/PetInfoDialog.h"

namespace qarn::pet {
namespace {

// Checks the card's static rules and the handbook lookup directly, with no scene or dialog. Mostly
// each test is a table of inputs and expected results, streaming the input into the failure
// message. The skill rows are the one place where calls depend on each other, as the passive row
// is computed from the active row's result. The last tests cover lookup by template id and an
// entry that has to own the texts its pointers refer to.
TEST(PetCardRules, BadgesByRankLetterAndElement)
{
    const struct {
        const char* letter;
        const char* badge;
    } ranks[] = {{"C", "img2076"},   {"B", "img2077"}, {"A", "img2078"}, {"S", "img2079"},  {"SS", "img2080"},
                 {"SSS", "img2081"}, {"D", "img2075"}, {"", "img2075"},  {"sss", "img2075"}};
    for (const auto& row : ranks)
        EXPECT_EQ(PetInfoDialog::rankBadge(row.letter), row.badge) << row.letter;
    const struct {
        int classId;
        const char* badge;
    } elements[] = {{1, "img7347"}, {2, "img7348"}, {3, "img7349"}, {4, "img7350"}, {0, "img7348"}, {9, "img7348"}};
    for (const auto& row : elements)
        EXPECT_EQ(PetInfoDialog::elementBadge(row.classId), row.badge) << row.classId;
}

TEST(PetCardRules, RigNameFromTheAssetPath)
{
    // A suffix is cut only if something remains: ".pet.bin" loses just ".bin", and ".bin" stays
    // whole. Backslashes separate folders as well as slashes, and a path ending in a separator has
    // an empty name.
    const struct {
        const char* url;
        const char* name;
    } rows[] = {{"/assets/pets/fenghuang.pet.bin", "fenghuang"},
                {"/assets/pets/wendi.bin", "wendi"},
                {"/assets/pets/.pet.bin", ".pet"},
                {"/assets/pets/.bin", ".bin"},
                {"", ""},
                {"/assets/pets/", ""},
                {"C:\\pets\\kapa.pet.bin", "kapa"}};
    for (const auto& row : rows)
        EXPECT_EQ(animation::petRigName(row.url), row.name) << row.url;
    // The preview cuts the 8-character suffix, and falls back to the card's rule for shorter names.
    EXPECT_EQ(PetHandbookPreviewDialog::armatureName("/assets/pets/Blue.pet.bin"), "Blue");
    // "ab.bin" has 6 characters, too few for the 8-character cut.
    EXPECT_EQ(PetHandbookPreviewDialog::armatureName("/assets/pets/ab.bin"), "ab");
    // Exactly 8 characters: cutting them would leave nothing, so the card's rule applies and gives
    // ".pet".
    EXPECT_EQ(PetHandbookPreviewDialog::armatureName("/assets/pets/.pet.bin"), ".pet");
}

TEST(PetCardRules, IconPathOfThePet)
{
    network::CharacterPet pet;
    // With no icon set, the template id names the file.
    pet.petTemplateId = 51230;
    EXPECT_EQ(PetInfoDialog::iconPath(pet), "/assets/icons/51230.bin");
    // A set icon wins over the template id; a bare name is wrapped in the folder and extension, a
    // full path is used as it stands.
    pet.iconPet = "7";
    EXPECT_EQ(PetInfoDialog::iconPath(pet), "/assets/icons/7.bin");
    pet.iconPet = "/assets/icons/pets/zz.bin";
    EXPECT_EQ(PetInfoDialog::iconPath(pet), "/assets/icons/pets/zz.bin");
}

TEST(PetCardRules, FittingScale)
{
    // The height decides here: 600 less a margin of 20 leaves 580 for a card 650 high, about 0.89.
    EXPECT_NEAR(PetInfoDialog::fittingScale(cocos2d::Size(1000, 600), cocos2d::Size(1000, 650)), 580.f / 650.f, 1e-5);
    // There is room to spare, but the card is never enlarged beyond its own size.
    EXPECT_FLOAT_EQ(PetInfoDialog::fittingScale(cocos2d::Size(1200, 660), cocos2d::Size(800, 500)), 1.f);
    // The height alone would give 20 / 720, about 0.03; the scale stops at 0.1.
    EXPECT_FLOAT_EQ(PetInfoDialog::fittingScale(cocos2d::Size(50, 40), cocos2d::Size(1246, 720)), 0.1f);
}

// Only the id and category matter to the row rules: category 1 goes to the active row, category 4
// to the passive one.
network::CharacterPetSkill skill(int32_t id, int32_t category)
{
    network::CharacterPetSkill s;
    s.skillId = id;
    s.categoryId = category;
    return s;
}

TEST(PetCardRules, SkillRows)
{
    // In the first row 30 has no details and is dropped. In the second, three ids become active,
    // the next five passive, and 9 no longer fits. In the third, 6 is already active and 5 is
    // listed once. The unlocked list in the fourth only loses the active 7, so 8 stays twice.
    const struct {
        const char* what;
        std::vector<int32_t> active;
        std::vector<network::CharacterPetSkill> details;
        std::vector<int32_t> skillIds;
        std::vector<int32_t> passiveIds;
        std::vector<int32_t> expectActive;
        std::vector<int32_t> expectPassive;
    } rows[] = {
        {"details pick both rows", {}, {skill(10, 1), skill(20, 4)}, {10, 20, 30}, {}, {10}, {20}},
        {"no details: first three, then the rest", {}, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {}, {1, 2, 3}, {4, 5, 6, 7, 8}},
        {"repeats are shown once", {6}, {}, {5, 5, 6}, {}, {6}, {5}},
        {"unlocked list when nothing else", {7}, {}, {}, {8, 7, 8}, {7}, {8, 8}},
        {"only three actives", {1, 2, 3, 4}, {}, {}, {}, {1, 2, 3}, {}},
    };
    for (const auto& row : rows) {
        network::CharacterPet pet;
        pet.info.activeSkillIds = row.active;
        pet.skillDetails = row.details;
        pet.skillIds = row.skillIds;
        pet.info.passiveSkillIds = row.passiveIds;
        // Must come first: the passive row leaves out what the active row already shows.
        const std::vector<int32_t> active = PetInfoDialog::activeSkillIds(pet);
        EXPECT_EQ(active, row.expectActive) << row.what;
        EXPECT_EQ(PetInfoDialog::passiveSkillIds(pet, active), row.expectPassive) << row.what;
    }
}

TEST(PetCardRules, WornItemPick)
{
    // Slot 1 has to pass over 100 (second argument 6), 101 (another pet) and 102 (last argument 0)
    // before it takes 103, ahead of the equal 104. Slot 5 skips 105, whose second argument is 1,
    // for 106.
    PetInfoViewData data;
    data.pet.id = 41;
    data.items = {wornItem(100, 6, 41, 1),    wornItem(101, 1, 42, 1), wornItem(102, 1, 41, 1, 0),
                  wornItem(103, 1, 41, 1),    wornItem(104, 1, 41, 1), wornItem(105, 1, 41, 5),
                  wornItem(106, 6, 41, 5, 2), wornItem(107, 6, 41, 6)};
    const struct {
        int slot;
        int32_t templateId; // 0: empty
    } rows[] = {{1, 103}, {2, 0}, {5, 106}, {6, 107}, {0, 0}, {7, 0}};
    for (const auto& row : rows) {
        const network::CharacterInventoryItem* worn = PetInfoDialog::wornItem(data, row.slot);
        EXPECT_EQ(worn ? worn->templateId : 0, row.templateId) << "slot " << row.slot;
    }
}

TEST(PetHandbookLookup, FindsRowsByTemplateIdOnly)
{
    ASSERT_NE(findHandbookPet(52129), nullptr);
    EXPECT_STREQ(findHandbookPet(52129)->name, "Demon");
    EXPECT_EQ(findHandbookPet(0), nullptr);
    EXPECT_EQ(findHandbookPet(99999), nullptr);
    // "Kuka" names two rows; the id tells them apart.
    EXPECT_EQ(findHandbookPet(11403)->element, 4);
    EXPECT_EQ(findHandbookPet(52430)->rankId, 5);
}

TEST(PetHandbookLookup, OwnedEntryKeepsItsTexts)
{
    OwnedHandbookEntry fallback;
    {
        // The source string is overwritten and then destroyed, so an entry that merely pointed at
        // it would not keep the text.
        std::string name = "Rồng mới";
        fallback = OwnedHandbookEntry::forPet(70001, name, 5);
        name.assign("overwritten");
    }
    const OwnedHandbookEntry copy = fallback;
    // Reassigning the original shows whether the copy's pointers lead to its own strings; pointers
    // copied as they were would still refer to the original's. For a listed pet the passed name
    // gives way to the row's.
    fallback = OwnedHandbookEntry::forPet(52129, "ignored", 1);
    EXPECT_EQ(copy.entry().templateId, 70001);
    EXPECT_STREQ(copy.entry().title, "Rồng mới");
    EXPECT_STREQ(copy.entry().name, "Rồng mới");
    EXPECT_EQ(copy.entry().rankId, 5);
    EXPECT_STREQ(copy.entry().rankLetter, "");
    EXPECT_EQ(copy.entry().element, 0);
    EXPECT_STREQ(copy.entry().rigPath, "");
    EXPECT_FLOAT_EQ(copy.entry().scale, 1.f);
    // A pet of the list takes its row, with texts of its own.
    EXPECT_STREQ(fallback.entry().name, "Demon");
    // Compares addresses, not characters: the text is equal, but it must be the entry's own.
    EXPECT_NE(fallback.entry().name, findHandbookPet(52129)->name);
    EXPECT_STREQ(fallback.entry().rigPath, "/assets/pets/sikula.pet.bin");
}

} // namespace
} // namespace qarn::pet
