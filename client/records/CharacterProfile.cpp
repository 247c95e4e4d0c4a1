/*
 * Derives gender and pet collection answers from the stored profile fields alone, without changing
 * them.
 */
#include "records/CharacterProfile.h"

#include <algorithm>
#include <cctype>

namespace qarn::network {

bool CharacterProfile::female() const
{
    // An original armature id of 1 or 2 outranks the gender text: id 1 with gender "female" still
    // gives false.
    if (originalArmatureId == 1 || originalArmatureId == 2)
        return originalArmatureId == 2;
    std::string word = gender;
    for (char& c : word)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (word.empty())
        return armatureId == 2;
    return word == "female" || word == "nu";
}

bool CharacterProfile::hasCollectedPet(int32_t templateId) const
{
    if (templateId <= 0)
        return false;
    if (std::find(petCollections.begin(), petCollections.end(), templateId) != petCollections.end())
        return true;
    // A pet owned now counts even when petCollections lacks its template.
    return std::any_of(pets.begin(), pets.end(),
                       [templateId](const CharacterPet& pet) { return pet.petTemplateId == templateId; });
}

} // namespace qarn::network
