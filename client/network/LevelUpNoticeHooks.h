// What the profile commit tells the character level-up notices. The notifier installs these
// when it is created; until then commits report to nobody.
#pragma once

#include <cstdint>
#include <functional>

namespace qarn::network {

struct LevelUpNoticeHooks {
    std::function<void(int64_t accountId, int64_t characterId, int32_t previousLevel, int32_t newLevel,
                       int32_t battleSlotCount)>
        onProfileCommitted;
    std::function<void()> clear;

    static LevelUpNoticeHooks& instance()
    {
        static LevelUpNoticeHooks s_hooks;
        return s_hooks;
    }
};

} // namespace qarn::network
