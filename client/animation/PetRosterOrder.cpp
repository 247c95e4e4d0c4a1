/*
 * Derives a single order for a profile's pets and answers the other questions from it: the first
 * pet's id, whether two profiles look alike, and which rigs to load. sortedRosterPets turns the
 * formation's id lists into slot maps, then sorts pointers into profile.pets. Nothing is cached,
 * so each call sorts again, and the profile must outlive the pointers a caller keeps.
 */
#include "animation/PetRosterOrder.h"

#include <algorithm>
#include <map>

#include "animation/PetRigName.h"
#include "records/CharacterProfile.h"

namespace qarn::pet {

std::string normalizedPetName(const network::CharacterPet& pet)
{
    std::string name = pet.nameEnglish.empty() ? pet.name : pet.nameEnglish;
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

std::vector<const network::CharacterPet*> sortedRosterPets(const network::CharacterProfile& profile)
{
    // Pet id to formation slot. emplace keeps the first slot of a repeated id: battle ids {7, 9,
    // 7} leave pet 7 at slot 0. An id already in battle is not entered in support, so the battle
    // slot alone places that pet.
    std::map<int64_t, size_t> battle, support;
    const auto& battleIds = profile.formation.battlePetIds;
    for (size_t i = 0; i < battleIds.size(); ++i)
        battle.emplace(battleIds[i], i);
    const auto& supportIds = profile.formation.supportPetIds;
    for (size_t i = 0; i < supportIds.size(); ++i) {
        if (!battle.count(supportIds[i]))
            support.emplace(supportIds[i], i);
    }
    std::vector<const network::CharacterPet*> pets;
    pets.reserve(profile.pets.size());
    for (const network::CharacterPet& pet : profile.pets)
        pets.push_back(&pet);
    // Names are computed once per pet rather than at every comparison.
    std::map<const network::CharacterPet*, std::string> names;
    for (const network::CharacterPet* pet : pets)
        names.emplace(pet, normalizedPetName(*pet));
    // Slots count from 0, so -1 is free to mean that the pet is not in this list.
    const auto position = [](const std::map<int64_t, size_t>& positions, int64_t id) {
        const auto found = positions.find(id);
        return found == positions.end() ? -1 : static_cast<int64_t>(found->second);
    };
    std::stable_sort(pets.begin(), pets.end(), [&](const network::CharacterPet* a, const network::CharacterPet* b) {
        // Battle is checked before support. A pet with a slot goes ahead of one without, and of
        // two slots the lower wins. When neither pet has a slot, the next list and then the
        // progress keys decide.
        for (const auto* positions : {&battle, &support}) {
            const int64_t pa = position(*positions, a->id), pb = position(*positions, b->id);
            if (pa >= 0 || pb >= 0) {
                if (pa < 0 || pb < 0)
                    return pb < 0 && pa >= 0;
                if (pa != pb)
                    return pa < pb;
                // Equal slots mean both records carry the same id, so the keys below order them.
                break;
            }
        }
        const auto& x = a->info;
        const auto& y = b->info;
        if (x.thangTuoc != y.thangTuoc)
            return x.thangTuoc > y.thangTuoc;
        if (x.level != y.level)
            return x.level > y.level;
        if (x.ascensionLevel != y.ascensionLevel)
            return x.ascensionLevel > y.ascensionLevel;
        if (x.starLevel != y.starLevel)
            return x.starLevel > y.starLevel;
        if (a->rankId != b->rankId)
            return a->rankId > b->rankId;
        const int order = names[a].compare(names[b]);
        if (order != 0)
            return order < 0;
        return a->id < b->id;
    });
    return pets;
}

int64_t firstRosterPetId(const network::CharacterProfile& profile)
{
    const auto pets = sortedRosterPets(profile);
    return pets.empty() ? 0 : pets.front()->id;
}

bool sameRosterPresentation(const network::CharacterProfile& a, const network::CharacterProfile& b)
{
    if (a.level != b.level || a.maxPet != b.maxPet || a.pets.size() != b.pets.size())
        return false;
    // The sizes are equal here, so right[i] exists for each left[i]. Pairing cards in roster order
    // means a formation change that moves a card counts as a difference.
    const auto left = sortedRosterPets(a);
    const auto right = sortedRosterPets(b);
    for (size_t i = 0; i < left.size(); ++i) {
        const network::CharacterPet& x = *left[i];
        const network::CharacterPet& y = *right[i];
        if (x.id != y.id || x.petTemplateId != y.petTemplateId || x.iconPet != y.iconPet || x.rank != y.rank ||
            x.rankId != y.rankId || x.isActive != y.isActive || x.isSupport != y.isSupport ||
            x.info.level != y.info.level || x.info.ascensionLevel != y.info.ascensionLevel ||
            x.info.starLevel != y.info.starLevel || x.info.thangTuoc != y.info.thangTuoc)
            return false;
    }
    return true;
}

std::vector<const network::CharacterPet*> featuredRigPets(const network::CharacterProfile& profile, uint64_t limit)
{
    std::vector<const network::CharacterPet*> taken;
    std::vector<std::string> names;
    for (const network::CharacterPet* pet : sortedRosterPets(profile)) {
        if (taken.size() >= limit)
            break;
        const std::string name = animation::petRigName(pet->assetUrl);
        // Skipped pets do not use up the limit. Of several pets sharing a rig name, the one
        // highest in roster order is taken.
        if (pet->assetUrl.empty() || name.empty() || std::find(names.begin(), names.end(), name) != names.end())
            continue;
        names.push_back(name);
        taken.push_back(pet);
    }
    return taken;
}

} // namespace qarn::pet
