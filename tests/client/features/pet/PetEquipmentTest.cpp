// The pet's worn pieces: what counts as wearing something.
#include <gtest/gtest.h>

#include "features/pet/PetDialog.h"
#include "records/CharacterProfile.h"

namespace {

using qarn::network::CharacterPet;
using qarn::network::CharacterPetEquipmentSlot;
using qarn::pet::PetDialog;

TEST(PetEquipmentRules, HasEquippedItemWhenAnEntryNamesATemplateOrAnItem)
{
    const struct {
        const char* what;
        std::vector<CharacterPetEquipmentSlot> body;
        bool expected;
    } cases[] = {
        {"nothing worn", {}, false},
        {"only empty entries", {{0, 1, 0}, {0, 5, 0}}, false},
        {"negative ids are no piece", {{-1, 2, -7}}, false},
        {"a template without an item id", {{1101, 1, 0}}, true},
        {"an item id without a template", {{0, 3, 42}}, true},
        {"a piece after empty entries", {{0, 1, 0}, {0, 2, 0}, {1201, 6, 9}}, true},
    };
    for (const auto& c : cases) {
        CharacterPet pet;
        pet.itemBody = c.body;
        EXPECT_EQ(PetDialog::hasEquippedItem(pet), c.expected) << c.what;
    }
}

} // namespace
