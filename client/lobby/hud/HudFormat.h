#pragma once
// The value formats and small drawing helpers of the lobby HUD, also used by the profile dialog.
#include <cstdint>
#include <string>

#include "math/CCGeometry.h"

namespace cocos2d {
class Node;
class ProgressTimer;
class Sprite;
} // namespace cocos2d

namespace qarn::network {
struct CharacterProfile;
}

namespace qarn::lobby {

// min(high, max(low, value)); a NaN value yields low.
float clampValue(float value, float low, float high);

// Digits of |n| grouped by "," every three from the right, "-" in front when negative.
std::string formatInteger(int64_t n);

// From a thousand up: the value in T, B, M or K, cut (not rounded) to one decimal below 100 of the
// unit and to a whole number above; below a thousand formatInteger.
std::string formatCompactNumber(int64_t n);

// "HH:MM:SS" of max(0, seconds); the hours are not capped.
std::string formatRecoveryTime(int seconds);

// 0 without a positive need, else exp × 100 / expMax kept within 0..100.
float experiencePercent(int64_t exp, int64_t expMax);

// "%.1f%%" of the percent.
std::string formatExperiencePercent(float percent);

// Resets the node's scale and shrinks a text longer than six characters into 114 points.
void fitHudPowerValue(cocos2d::Node* node, const std::string& text);

// A left-to-right bar over the fill sprite, stretched to exactly `size`, showing the percent.
// Null without a parent or a fill.
cocos2d::ProgressTimer* addExactProgressFill(cocos2d::Node* parent, cocos2d::Sprite* fill, const cocos2d::Size& size,
                                             const cocos2d::Vec2& position, float percent, int z);

// Rewrites the stamina, will and collection labels under the profile dialog's
// "profile-dialog-root" panel; labels that are missing are skipped. Nothing without the panel.
void refreshProfileRecoveryValues(cocos2d::Node* profileDialog, const network::CharacterProfile& profile);

} // namespace qarn::lobby
