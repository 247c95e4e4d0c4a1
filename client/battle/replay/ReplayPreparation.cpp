/*
 * Runs the merged event list through the hit splitting, one action group at a time, and sets hit
 * timings from the acting pet's effect entry. HP per side and pet is carried from group to group,
 * because splitting a damage needs the target's HP just before it. Groups must therefore be
 * handled in list order.
 */
#include "battle/replay/ReplayPreparation.h"

#include <algorithm>
#include <unordered_map>

namespace qarn::battle::replay {
namespace {

int sideOf(const std::string& team) { return team == "defender" ? 1 : 0; }

using HpTracker = std::unordered_map<int64_t, int64_t>;

} // namespace

EventList prepareReplayList(const EventList& events, const std::vector<ReplayPet>& attacker,
                            const std::vector<ReplayPet>& defender, const EffectEntryLookup& effectEntry)
{
    const EventList list = compactAttackPresentation(events);
    const std::vector<ReplayPet>* teams[2] = {&attacker, &defender};
    HpTracker hp[2];
    for (int side = 0; side < 2; ++side) {
        for (const ReplayPet& pet : *teams[side])
            hp[side][pet.petId] = pet.hp;
    }
    EventList result;
    result.reserve(list.size() + list.size() / 2);
    size_t i = 0;
    while (i < list.size()) {
        size_t end = i + 1;
        // An event that is no action forms a group of its own.
        if (list[i].type == "action") {
            while (end < list.size() && list[end].type != "action" && list[end].round == list[i].round)
                ++end;
        }
        EventList group(list.begin() + static_cast<std::ptrdiff_t>(i), list.begin() + static_cast<std::ptrdiff_t>(end));
        const BattleEvent& first = list[i];
        int32_t templateId = 0;
        for (const ReplayPet& pet : *teams[sideOf(first.sourceTeam)]) {
            if (pet.petId == first.sourcePetId) {
                templateId = pet.templateId;
                break;
            }
        }
        const pet::PetSkillEffectItem item = effectEntry(templateId, skillEffectKey(first.actionType));
        // Compacted actions already carry folded totals, so they are not split again.
        if (first.type == "action" && !first.compactedAction) {
            const int hits = std::min(3, item.damageHitCount);
            const int64_t targetHp = hp[sideOf(first.targetTeam)][first.targetPetId]; // an unknown pet starts at 0
            group = splitAnimationDamage(group, hits, item.damageHitIntervalSeconds, targetHp);
            group = splitAnimationDodge(group, hits, item.damageHitIntervalSeconds);
        }
        for (BattleEvent& e : group) {
            // The last copy has no next hit and keeps its value. The floor stops equal or reversed
            // hit times from giving a zero or negative wait.
            if (e.hitCount > 1 && e.hitIndex + 1 < e.hitCount)
                e.nextHitIntervalSeconds =
                    std::max(0.05f, item.damageHitTime(e.hitIndex + 1) - item.damageHitTime(e.hitIndex));
            // Replaces the uniform interval with the real gap between two hit times. A delay of 0
            // stays 0, so on critical hits it remains on the mark alone.
            if (e.hitDelaySeconds > 0.0f && e.hitIndex > 0)
                e.hitDelaySeconds = item.damageHitTime(e.hitIndex) - item.damageHitTime(e.hitIndex - 1);
            // Negative HP means no reading and leaves the tracked value as it was.
            if (e.type != "action") {
                if (e.sourceHpAfter >= 0)
                    hp[sideOf(e.sourceTeam)][e.sourcePetId] = e.sourceHpAfter;
                if (e.targetHpAfter >= 0)
                    hp[sideOf(e.targetTeam)][e.targetPetId] = e.targetHpAfter;
            }
            result.push_back(std::move(e));
        }
        i = end;
    }
    return result;
}

} // namespace qarn::battle::replay
