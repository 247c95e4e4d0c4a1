/*
 * Finds handbook entries by rig name or template id and works out the drawn scale of a pet. Two
 * hash indexes, each built on its first use, point into the shared handbook vector and own no
 * entries. Rig lookups pass both the stored paths and the query through rigKey, so the two sides
 * always compare in the same form.
 */
#include "animation/PetRigScale.h"

#include <unordered_map>

namespace qarn::animation {

namespace {

constexpr char kPetSuffix[] = ".pet.bin";
// sizeof also counts the terminating zero, so 9 - 1 gives the 8 characters to cut.
constexpr size_t kPetSuffixLength = sizeof kPetSuffix - 1;

// Built on first use from the table in order, so the first entry wins a shared key; function-local
// statics make the construction thread-safe.
const std::unordered_map<std::string, const pet::PetHandbookEntry*>& byRig()
{
    // Storing entry addresses is sound because the handbook vector never changes and, being
    // completed first, is destroyed after this map.
    static const auto index = [] {
        std::unordered_map<std::string, const pet::PetHandbookEntry*> map;
        for (const pet::PetHandbookEntry& entry : pet::allHandbookPets())
            map.emplace(PetRigScale::rigKey(entry.rigPath), &entry);
        return map;
    }();
    return index;
}

const std::unordered_map<int, const pet::PetHandbookEntry*>& byId()
{
    static const auto index = [] {
        std::unordered_map<int, const pet::PetHandbookEntry*> map;
        for (const pet::PetHandbookEntry& entry : pet::allHandbookPets())
            map.emplace(entry.templateId, &entry);
        return map;
    }();
    return index;
}

} // namespace

std::string PetRigScale::rigKey(const std::string& text)
{
    const size_t slash = text.find_last_of("/\\");
    std::string key = slash == std::string::npos ? text : text.substr(slash + 1);
    if (key.size() > kPetSuffixLength && key.compare(key.size() - kPetSuffixLength, kPetSuffixLength, kPetSuffix) == 0)
        key.resize(key.size() - kPetSuffixLength);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return key;
}

const pet::PetHandbookEntry* PetRigScale::findRig(const std::string& rigNameOrPath)
{
    // "/assets/pets/Blue.pet.bin" and "blue" both reduce to "blue" and find the same entry.
    const auto& index = byRig();
    const auto it = index.find(rigKey(rigNameOrPath));
    return it == index.end() ? nullptr : it->second;
}

const pet::PetHandbookEntry* PetRigScale::find(int templateId)
{
    const auto& index = byId();
    const auto it = index.find(templateId);
    return it == index.end() ? nullptr : it->second;
}

float PetRigScale::baseScale(int templateId)
{
    const pet::PetHandbookEntry* entry = find(templateId);
    return entry ? entry->scale : 1.0f;
}

float PetRigScale::scale(int templateId, pet::PetRigScreen screen)
{
    const pet::PetHandbookEntry* entry = find(templateId);
    const float base = entry ? entry->scale : 1.0f;
    // An unknown template passes rank 0, which earns no bonus. For 51230 on ProfileHub: 0.72 *
    // (0.85 + 0) * 0.8 = 0.4896.
    return base * pet::petScreenMultiplier(screen, entry ? entry->rankId : 0) *
        pet::petScreenTemplateScaleMultiplier(screen, templateId);
}

} // namespace qarn::animation
