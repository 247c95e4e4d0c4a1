/*
 * Looks up pets and templates in a battle payload by linear search and sums a pet's element
 * bonuses. Results point into the caller's vectors, so adding or removing entries there can
 * invalidate them. The non-const overloads delegate to the const ones.
 */
#include "battle/BattleRecords.h"

#include <algorithm>

namespace qarn::battle {

const BattlePetState* activePetState(const BattleTeamData& team)
{
    if (team.pets.empty())
        return nullptr;
    // The early return matters: size() - 1 would wrap round on an empty vector. Index 7 with three
    // pets gives the third.
    return &team.pets[std::min(team.activeIndex, team.pets.size() - 1)];
}

BattlePetState* activePetState(BattleTeamData& team)
{
    return const_cast<BattlePetState*>(activePetState(static_cast<const BattleTeamData&>(team)));
}

const BattlePetTemplate* findPetTemplate(const BattlePayload& payload, int32_t templateId)
{
    for (const BattlePetTemplate& entry : payload.templates) {
        if (entry.templateId == templateId)
            return &entry;
    }
    return nullptr;
}

const BattlePetState* findPet(const BattleTeamData& team, int64_t petId)
{
    for (const BattlePetState& pet : team.pets) {
        if (pet.petId == petId)
            return &pet;
    }
    return nullptr;
}

BattlePetState* findPet(BattleTeamData& team, int64_t petId)
{
    return const_cast<BattlePetState*>(findPet(static_cast<const BattleTeamData&>(team), petId));
}

int32_t elementAdvantage(const BattlePetState* pet, const BattlePetTemplate* opposing)
{
    if (pet == nullptr || opposing == nullptr)
        return 0;
    int32_t sum = 0;
    for (const network::BattleElementBonus& bonus : pet->elementDamageBonuses) {
        // Matching entries add up: bonuses of 10 and 5 against class 2 give 15.
        if (bonus.targetClassId == opposing->classId)
            sum += bonus.damageBonusPercent;
    }
    return sum;
}

} // namespace qarn::battle
