#pragma once
// The HUD's feature icons (one slot per icon, in display order per region) and the one gate every
// icon tap goes through: the server catalogue's feature access, with the slot's values when no
// catalogue is cached.
#include <cstdint>
#include <string>
#include <vector>

namespace qarn::lobby {

enum class HudRegion { Top, Left, Right, Bottom };

struct HudFeatureSlot {
    std::string key; // also the catalogue's key
    std::string icon; // "/assets/imgs/" + icon + ".bin"
    std::string title;
    int32_t fallbackUnlockLevel = 1;
    bool implemented = true; // fallback for both implemented and enabled
    float iconSize = 96.f;

    std::string iconPath() const { return "/assets/imgs/" + icon + ".bin"; }
};

const std::vector<HudFeatureSlot>& hudFeatureSlots(HudRegion region);
// The slot of a key in any region (the first), or null.
const HudFeatureSlot* findHudFeatureSlot(const std::string& key);

// "lobby-top-action-", "lobby-left-action-", ... + key.
std::string hudIconName(HudRegion region, const std::string& key);

// What a tap on a feature icon leads to: the feature's launcher, or a notice.
struct FeatureTapAnswer {
    bool launch = false;
    std::string notice; // shown when not launching
};

// The gate: "shop" and "clan" (its launcher has its own gate) always launch; otherwise the catalogue (or the slot's values)
// decides at the character's level.
FeatureTapAnswer answerFeatureTap(const HudFeatureSlot& slot, int32_t level);

// Whether the feature is open for the character now (badge targets are kept only for those).
bool hudFeatureOpen(const HudFeatureSlot& slot, int32_t level);

// "Tính năng đang hoàn thiện."
const char* featurePendingText();

} // namespace qarn::lobby
