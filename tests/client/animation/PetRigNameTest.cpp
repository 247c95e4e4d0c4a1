/*
 * Checks that petRigName keeps what follows the last slash or backslash and removes one rig suffix
 * from it.
 */
#include <gtest/gtest.h>

#include <string>

#include "animation/PetRigName.h"

namespace {

TEST(PetRigName, TakesTheFileNameAndCutsOneRigSuffix)
{
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"/assets/pets/1203.pet.bin", "1203"},
        {"/assets/pets/fox.pet.bin", "fox"},
        {"C:\\rigs\\fox.bin", "fox"},
        {"mixed/dir\\b.bin", "b"},
        {"back\\slash/fox.pet.bin", "fox"},
        {"fox.pet.bin", "fox"},
        {"/assets/pets/fox", "fox"},
        {"/assets/pets/fox.png", "fox.png"},
        {"fox.bin.pet", "fox.bin.pet"},
        {".pet.bin", ".pet"}, // not longer than ".pet.bin", so only ".bin" goes
        {".bin", ".bin"},
        {"/assets/pets/", ""},
        {"", ""},
    };
    // The longer ".pet.bin" goes before ".bin" is tried, and a suffix is cut only if some name
    // remains, so ".bin" stays whole. Other endings, such as ".png", are kept.
    for (const auto& c : cases)
        EXPECT_EQ(qarn::animation::petRigName(c.path), c.name) << c.path;
}

} // namespace
