// The rewrite of the server's event list into the list a battle replays: merged attacks, damage and
// dodges split into animation hits, and per-hit timings from the acting pet's effect entry.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "battle/replay/PetSkillAniEffectConfig.h"
#include "battle/replay/ReplayAnalysis.h"

namespace qarn::battle::replay {

// One pet as the preparation follows it: its hit points before the first event.
struct ReplayPet {
    int64_t petId = 0;
    int32_t templateId = 0;
    int64_t hp = 0;
};

// The effect entry of a template and skill key (the battle asks PetSkillAniEffectConfig with
// fallback 0).
using EffectEntryLookup = std::function<pet::PetSkillEffectItem(int32_t templateId, const std::string& skillKey)>;

// Side 0 the attacker's pets, side 1 the defender's.
EventList prepareReplayList(const EventList& events, const std::vector<ReplayPet>& attacker,
                            const std::vector<ReplayPet>& defender, const EffectEntryLookup& effectEntry);

} // namespace qarn::battle::replay
