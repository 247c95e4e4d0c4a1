/*
 * Collects the profile's pet ids above 0 in a set and stops at the first battle formation id found
 * there; support pets do not count.
 */
#include "records/BattleTeamReadiness.h"

#include <unordered_set>

namespace qarn::battle {

bool hasReadyBattleTeam(const network::CharacterProfile& profile)
{
    std::unordered_set<int64_t> owned;
    for (const network::CharacterPet& pet : profile.pets) {
        if (pet.id > 0)
            owned.insert(pet.id);
    }
    for (int64_t id : profile.formation.battlePetIds) {
        if (id > 0 && owned.count(id) != 0)
            return true;
    }
    return false;
}

} // namespace qarn::battle
