// What the special skill's cinematic reads from a pet template.
#pragma once

#include <cstdint>

namespace qarn::battle {

struct BattlePetTemplate;

// The first positive skill id of category 1 (the special skill) in the template's skills; 0 when
// there is none or no template.
int32_t categoryOneSkillId(const BattlePetTemplate* entry);

} // namespace qarn::battle
