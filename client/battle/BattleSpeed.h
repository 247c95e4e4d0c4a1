// The battle's three replay speeds, what unlocks them, and the stage geometry that places the two
// sides. Every fixed duration of the replay is multiplied by the time scale of the current speed;
// animation playback speeds by the multiplier itself.
#pragma once

#include <array>
#include <cstdint>

namespace qarn::battle {

inline constexpr std::array<float, 3> BattleSpeedMultipliers = {1.0f, 1.25f, 1.5f};

int normalizedBattleSpeedIndex(int index);
float battleSpeedMultiplier(int index);
float battleTimeScale(int index);
// 1.25 needs level 15 or VIP 3, 1.5 level 30 or VIP 5 (level counted as at least 1, VIP as at least 0).
int maximumUnlockedSpeedIndex(int32_t level, int32_t vipLevel);

// Horizontal distance of each side from the screen centre; the width counts as at least 1.
float battleSlotDistance(float width);
float battleSideHorizontalDistance(float width);
// Travel offsets are authored for a 1200-wide view; 0 when either value is not finite.
float battleTravelOffsetX(float offset, float width);

} // namespace qarn::battle
