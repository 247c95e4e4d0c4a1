#pragma once
// The VIP tier table the privilege screen shows: per level the recharged diamonds it requires, its
// privilege text as coloured display lines and its three built-in gifts. Read once per process from
// "config/vip.txt" (bootstrap archive, else the engine's search paths), else the 18 built-in tiers.
// The server stays the authority on levels and gifts; this only supplies what the screen displays.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/ccTypes.h"

namespace qarn::vip {

inline constexpr int32_t MinSampleVip = 1;
inline constexpr int32_t FallbackMaxSampleVip = 18;
inline constexpr int32_t DefaultPreviewVip = 10;
inline const cocos2d::Color4B VipBodyBrownColor(106, 55, 19, 255);
inline const cocos2d::Color4B VipHighlightRedColor(194, 42, 22, 255);
inline constexpr const char* kVipConfigPath = "config/vip.txt";

struct VipStyledRun {
    std::string text;
    cocos2d::Color4B color = VipBodyBrownColor;
};

struct VipFormattedLine {
    std::vector<VipStyledRun> runs;
};

struct SampleGiftItem {
    int32_t templateId = 0;
    int32_t itemType = 0;
    int32_t rankId = 0;
    std::string iconPath;
    int32_t quantity = 1;
    std::string name;
    bool isPet = false;
    int32_t petId = 0;
};

struct SampleVipTier {
    int32_t level = 1;
    int32_t diamonds = 0;
    std::vector<VipFormattedLine> lines;
    std::array<SampleGiftItem, 3> gifts;
};

// The diamond thresholds of the built-in tiers 1..18.
extern const std::array<int32_t, FallbackMaxSampleVip> FallbackDiamonds;

const std::vector<SampleVipTier>& sampleVipTiers();
int32_t maxSampleVipLevel();
const SampleVipTier& sampleTierForLevel(int32_t level);
std::array<SampleGiftItem, 3> sampleGiftsForLevel(int32_t level);

// Reads the tier file through the given sources; the process table calls it once.
std::vector<SampleVipTier> loadVipTiersFromConfig();
// The tiers of a tier file's text; empty when no line is usable.
std::vector<SampleVipTier> parseVipTierText(const std::string& text);
// The 18 built-in tiers.
std::vector<SampleVipTier> builtInVipTiers();
// The first tier whose level matches, else the last (level above the first) or the first.
const SampleVipTier& tierForLevel(const std::vector<SampleVipTier>& tiers, int32_t level);

std::vector<VipFormattedLine> parseVipDescriptionLines(const std::string& text);
std::string normalizeVipSegmentWhitespace(const std::string& text);
cocos2d::Color4B colorForVipCode(int32_t code);
// Like C atoi (leading whitespace, a sign, digits up to the first other byte, none gives 0), but
// clamped to the 32-bit range instead of undefined on overflow.
int32_t parseVipInteger(const std::string& text);

} // namespace qarn::vip
