// Per pet template and skill key: which effect animations play, where, when, and when the skill's
// damage lands. Read once per process from two documents of the bootstrap archive: the default
// effect ids ("config/pet_effects_default.json") and the full effect configuration
// ("config/pet_skill_ani_effect.json").
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace qarn::assets {
class BootstrapResources;
}

namespace qarn::pet {

// Placement of one effect animation ("/assets/ani/<effectId>.bin"; 0 or less means none).
struct PetSubEffectItem {
    int32_t effectId = 0;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float rotation = 0.0f;
    int32_t zOrder = 25;
    bool hasLayer = false; // "layer" was given
    std::string layer = "above";
    bool hasTiming = false; // "timingMode" or "timeOffset" was given
    std::string timingMode = "parallel";
    float timeOffset = 0.0f;
    bool mirrorWithPet = true;
    bool followPet = false;
    float animSpeed = 1.0f;
    bool configured = false; // read from the configuration file
};

// The main effect of one (template, skill) pair, with the skill's sound and damage timing.
struct PetSkillEffectItem : PetSubEffectItem {
    float petOffsetX = 0.0f;
    float petOffsetY = 0.0f;
    float audioDelaySeconds = 0.0f; // never negative
    bool hasAudioDelay = false;
    float damageDelaySeconds = 0.0f; // 0..30
    bool hasDamageDelay = false;
    int32_t damageHitCount = 1; // 1..8
    float damageHitIntervalSeconds = 0.2f; // 0.05..2
    std::vector<float> damageHitTimesSeconds; // empty or damageHitCount non-decreasing values in 0..30
    PetSubEffectItem subEffect1;
    PetSubEffectItem subEffect2;

    // Seconds from the start of the action's damage timing to hit number hitIndex.
    float damageHitTime(int hitIndex) const;
};

class PetSkillAniEffectConfig {
public:
    static PetSkillAniEffectConfig& instance();
    // An empty configuration of its own (tests, tools); the battle uses instance().
    PetSkillAniEffectConfig() = default;

    // Loads both documents the first time; every later call returns at once. Always true.
    bool loadFromBootstrap();
    // The same from the given archive reader.
    bool loadFrom(assets::BootstrapResources& bootstrap);

    // Reads one effect configuration document into the items; false with the error text.
    bool parseJson(const std::string& text, std::string* error);
    // Reads one default effect table; false, leaving the defaults, when it is not a JSON object.
    bool parseDefaultsJson(const std::string& text);

    static std::string makeKey(int32_t templateId, const std::string& skillKey);
    bool hasConfig(int32_t templateId, const std::string& skillKey) const;
    PetSkillEffectItem getConfig(int32_t templateId, const std::string& skillKey, int32_t fallbackEffectId) const;

    bool loaded() const { return _loaded; }

private:
    std::unordered_map<std::string, PetSkillEffectItem> _items;
    std::unordered_map<std::string, int32_t> _defaultEffectIds;
    std::unordered_map<std::string, int32_t> _defaultSubEffect1Ids;
    std::unordered_map<std::string, int32_t> _defaultSubEffect2Ids;
    bool _loaded = false;
};

// Clamps a hit timing in place: count to 1..8, interval to 0.05..2 (0.2 when not finite), and the
// hit times emptied unless they are exactly count sorted finite values in 0..30.
void normalizeDamageHitTiming(int32_t& hitCount, float& intervalSeconds, std::vector<float>& hitTimes);

struct ResolvedEffectIds {
    int32_t main = 0;
    int32_t subEffect1 = 0;
    int32_t subEffect2 = 0;
};
// The effects to play for an item and an event's presentation ids: a configured entry without sub
// effects suppresses the event's sub effects, a default item lets them through.
ResolvedEffectIds resolvedPetSkillEffectIds(const PetSkillEffectItem& item, int32_t mainEffectId, int32_t effectId,
                                            int32_t subEffect1Id, int32_t subEffect2Id);

// Hit time: times[index] inside the list; otherwise base + interval x index for an empty list, else
// the last time + interval x (index - size + 1). The index is clamped to at least 0.
float damageHitTime(int hitIndex, float baseSeconds, float intervalSeconds, const std::vector<float>& hitTimes);

} // namespace qarn::pet
