// The rules behind the battle's intro, heads-up display and skill notices that hold without a
// scene: which side is stronger, which pictures stand for an element or an HP layer, how much of
// a layer is filled, how a side's pet is named, where the notices go.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "battle/BattleRecords.h"
#include "math/Vec2.h"

namespace qarn::battle {

// 0 the player is clearly stronger, 1 the opponent is, 2 the two are within a tenth of the larger
// power (or neither has any).
int compareBattleIntroPower(int64_t player, int64_t opponent);

// The icon of the team's first pet by position; empty without pets or without its template.
std::string firstPetIconUrl(const BattlePayload& payload, const BattleTeamData& team);

// The intro's avatar of a side: the player's own (or the built-in one of its gender); the
// opponent's own only in a battle against a player ("pvp", "arena"), else its first pet's icon.
std::string introAvatarPath(const BattlePayload& payload, bool opponent);

// The pet's name with its owner's beside it when the two differ ("(owner) pet" when ownerFirst).
std::string activePetDisplayName(const BattleTeamData& team, const BattlePetTemplate* petTemplate,
                                 const std::string& fallback, bool ownerFirst);

// Image names (without folder and suffix).
std::string elementAssetForClass(int32_t classId);
std::string hpAssetForLayer(int layer);
// Empty for a class without a badge.
std::string battleEffectElementAssetForClass(int32_t classId);

// The share of HP layer k that is filled: clamp(hp / base - k, 0, 1).
double hpLayerFill(int64_t hp, int64_t base, int layer);

// What the HUD panel of a pet is named after: its id and whether it is down.
std::string hudPanelKey(const BattlePetState& pet);

inline constexpr int kSkillNoticeSlots = 5;
inline constexpr int kSkillNoticeTagBase = 75847168;
// Slot positions of the player's side, relative to its side node; the opponent's x is negated.
const std::array<cocos2d::Vec2, kSkillNoticeSlots>& skillNoticeOffsets();
inline int skillNoticeTag(bool opponent, int slot) { return kSkillNoticeTagBase + (opponent ? 16 : 0) + slot; }

} // namespace qarn::battle

