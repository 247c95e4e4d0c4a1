/*
 * Maps a speed index to a playback rate or duration factor, progress to the highest usable index,
 * and a view width to the sides' distances.
 */
#include "battle/BattleSpeed.h"

#include <algorithm>
#include <cmath>

namespace qarn::battle {

int normalizedBattleSpeedIndex(int index) { return std::clamp(index, 0, 2); }

float battleSpeedMultiplier(int index) { return BattleSpeedMultipliers[normalizedBattleSpeedIndex(index)]; }

float battleTimeScale(int index) { return 1.0f / battleSpeedMultiplier(index); }

int maximumUnlockedSpeedIndex(int32_t level, int32_t vipLevel)
{
    const int32_t lv = std::max(1, level);
    const int32_t vip = std::max(0, vipLevel);
    if (lv > 29 || vip > 4)
        return 2;
    if (lv > 14 || vip > 2)
        return 1;
    return 0;
}

float battleSlotDistance(float width) { return std::max(1.0f, width) * 0.5f * 0.535f + 100.0f; }

float battleSideHorizontalDistance(float width) { return battleSlotDistance(width); }

float battleTravelOffsetX(float offset, float width)
{
    if (!std::isfinite(offset) || !std::isfinite(width))
        return 0.0f;
    // At width 1200 the divisor is 600 * 0.535 + 100 = 421, so offsets pass unchanged; at 800 an
    // offset of 100 becomes 100 * 314 / 421, about 74.6.
    return offset * battleSlotDistance(width) / battleSlotDistance(1200.0f);
}

} // namespace qarn::battle
