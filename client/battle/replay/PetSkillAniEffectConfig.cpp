/*
 * Turns two JSON documents into tables keyed by template id and skill key, and answers which
 * effects a skill plays and when its hits land. loadFrom fills the default ids and then the full
 * items, once; until a document is read, getConfig knows only the caller's fallback id. getConfig
 * prefers a full item to a default id and lets a special skill borrow from the same pet's normal
 * skill. resolvedPetSkillEffectIds merges such an item with an event's ids, and damageHitTime
 * turns its timing fields into seconds.
 */
#include "battle/replay/PetSkillAniEffectConfig.h"

#include <algorithm>
#include <cmath>

#include <rapidjson/document.h>

#include "assets/BootstrapResources.h"
#include "assets/JsonMembers.h"
#include "assets/JsonText.h"
#include "battle/replay/ConfigText.h"
#include "localization/LocalizedText.h"
#include "platform/CCFileUtils.h"

namespace qarn::pet {
namespace {

using Json = rapidjson::Value;

constexpr const char* kDefaultsName = "config/pet_effects_default.json";
constexpr const char* kEffectsName = "config/pet_skill_ani_effect.json";
constexpr float kMaxHitTime = 30.0f;

// The read helpers write to out only on success, so a missing member or one of the wrong type
// leaves the field at its struct default.
bool readInt(const Json& object, const char* name, int32_t& out)
{
    const Json* value = json::findInt32(object, name);
    if (!value)
        return false;
    out = value->GetInt();
    return true;
}

bool readFloat(const Json& object, const char* name, float& out)
{
    double value = 0.0;
    if (!json::readDouble(object, name, &value))
        return false;
    // A double beyond the float range, such as 1e39, turns infinite here and is refused, so no
    // infinity reaches the offsets or delays.
    const float number = static_cast<float>(value);
    if (!std::isfinite(number))
        return false;
    out = number;
    return true;
}

bool readBool(const Json& object, const char* name, bool& out)
{
    const Json* value = json::findMember(object, name);
    if (!value || !value->IsBool())
        return false;
    out = value->GetBool();
    return true;
}

// The members a main item and a sub effect share, in file order.
void readPlacement(const Json& object, PetSubEffectItem& item)
{
    readInt(object, "effectId", item.effectId);
    readFloat(object, "offsetX", item.offsetX);
    readFloat(object, "offsetY", item.offsetY);
    readFloat(object, "scaleX", item.scaleX);
    readFloat(object, "scaleY", item.scaleY);
    readFloat(object, "rotation", item.rotation);
    readInt(object, "zOrder", item.zOrder);
    const Json* layer = json::findString(object, "layer");
    item.hasLayer = layer != nullptr;
    // Without a "layer" the depth decides: zOrder 1 to 9 is "below", anything else, including 0,
    // negatives and the default 25, is "above". zOrder must therefore be read first.
    if (item.hasLayer)
        item.layer = json::textOf(*layer);
    else
        item.layer = item.zOrder >= 1 && item.zOrder <= 9 ? "below" : "above";
    const Json* mode = json::findString(object, "timingMode");
    const bool hasMode = mode != nullptr;
    item.timingMode = hasMode ? json::textOf(*mode) : "parallel";
    item.timeOffset = 0.0f;
    const bool hasOffset = readFloat(object, "timeOffset", item.timeOffset);
    item.hasTiming = hasMode || hasOffset;
    readBool(object, "mirrorWithPet", item.mirrorWithPet);
    readBool(object, "followPet", item.followPet);
    readFloat(object, "animSpeed", item.animSpeed);
    // Set for any object read from the file, even an empty one; on a main item it makes
    // resolvedPetSkillEffectIds ignore the event's sub effect ids.
    item.configured = true;
}

void readSubEffect(const Json& object, PetSubEffectItem& item)
{
    readPlacement(object, item);
    // Read last, so a uniform "scale" overrides the separate factors: scaleX 2 with scale 0.5 ends
    // as 0.5 on both axes. Main items do not read this member.
    float scale = 0.0f;
    if (readFloat(object, "scale", scale)) {
        item.scaleX = scale;
        item.scaleY = scale;
    }
}

// One bad entry rejects the whole list, since dropping it alone would shift the later hits to
// other indices: [0.2, 0.5, 0.4] gives an empty list, while [0.2, 0.2] is kept.
std::vector<float> readHitTimes(const Json& array)
{
    std::vector<float> times;
    for (const Json& element : array.GetArray()) {
        const float time = element.IsNumber() ? static_cast<float>(element.GetDouble()) : NAN;
        if (!std::isfinite(time) || time < 0.0f || time > kMaxHitTime || (!times.empty() && time < times.back()))
            return {};
        times.push_back(time);
    }
    return times;
}

PetSkillEffectItem readItem(const Json& object)
{
    PetSkillEffectItem item;
    readPlacement(object, item);
    readFloat(object, "petOffsetX", item.petOffsetX);
    readFloat(object, "petOffsetY", item.petOffsetY);
    // The flag records presence, not value: a delay of -1 is clamped to 0 but still counts as
    // given, which keeps getConfig from taking the normal skill's delay.
    item.hasAudioDelay = readFloat(object, "audioDelaySeconds", item.audioDelaySeconds);
    item.audioDelaySeconds = std::max(0.0f, item.audioDelaySeconds);
    item.hasDamageDelay = readFloat(object, "damageDelaySeconds", item.damageDelaySeconds);
    item.damageDelaySeconds = std::min(kMaxHitTime, std::max(0.0f, item.damageDelaySeconds));
    readInt(object, "damageHitCount", item.damageHitCount);
    // Clamped before the list is compared with it. A list needs a matching count: three times
    // without "damageHitCount" meet the default 1 and are dropped.
    item.damageHitCount = std::min(8, std::max(1, item.damageHitCount));
    if (const Json* times = json::findArray(object, "damageHitTimesSeconds")) {
        item.damageHitTimesSeconds = readHitTimes(*times);
        if (item.damageHitTimesSeconds.size() != static_cast<size_t>(item.damageHitCount))
            item.damageHitTimesSeconds.clear();
    }
    readFloat(object, "damageHitIntervalSeconds", item.damageHitIntervalSeconds);
    normalizeDamageHitTiming(item.damageHitCount, item.damageHitIntervalSeconds, item.damageHitTimesSeconds);
    if (const Json* sub = json::findObject(object, "subEffect1"))
        readSubEffect(*sub, item.subEffect1);
    if (const Json* sub = json::findObject(object, "subEffect2"))
        readSubEffect(*sub, item.subEffect2);
    return item;
}

// A positive 32-bit integer member, else nothing stored.
void readDefaultId(const Json& object, const char* name, const std::string& key,
                   std::unordered_map<std::string, int32_t>& ids)
{
    int32_t id = 0;
    // Ids of 0 or below are not stored, so a lookup treats them as absent and can go on to the
    // normal skill.
    if (readInt(object, name, id) && id > 0)
        ids[key] = id;
}

bool readText(assets::BootstrapResources& bootstrap, const std::string& name, std::string* text)
{
    std::string error;
    return bootstrap.readString(name, text, &error);
}

// The first of the engine's file lookups that holds the file.
bool readLooseFile(const std::string& name, std::string* text)
{
    auto* files = cocos2d::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(name);
    if (path.empty() || !files->isFileExist(path))
        return false;
    *text = files->getStringFromFile(path);
    return true;
}

} // namespace

PetSkillAniEffectConfig& PetSkillAniEffectConfig::instance()
{
    static PetSkillAniEffectConfig config;
    return config;
}

bool PetSkillAniEffectConfig::loadFromBootstrap()
{
    if (_loaded)
        return true;
    return loadFrom(assets::BootstrapResources::instance());
}

bool PetSkillAniEffectConfig::loadFrom(assets::BootstrapResources& bootstrap)
{
    if (_loaded)
        return true;
    std::string text;
    if (readText(bootstrap, kDefaultsName, &text))
        parseDefaultsJson(text);
    text.clear();
    // The first source that reports success ends the search, even if its text is empty or does not
    // parse; the loose files are tried only when the archive read fails.
    const bool found = readText(bootstrap, kEffectsName, &text) || readLooseFile(kEffectsName, &text) ||
        readLooseFile(std::string("bootstrap/") + kEffectsName, &text);
    if (found && !text.empty()) {
        std::string error;
        parseJson(text, &error); // a broken document leaves the defaults; the battle still plays
    }
    // Set whatever was found, so a failed load is not repeated; getConfig then works with the
    // tables as they are, down to the fallback id.
    _loaded = true;
    return true;
}

bool PetSkillAniEffectConfig::parseDefaultsJson(const std::string& text)
{
    rapidjson::Document document;
    if (!json::parseText(text, &document) || !document.IsObject())
        return false;
    for (const auto& pet : document.GetObject()) {
        const int32_t templateId = battle::configTemplateId(pet.name);
        if (templateId <= 0 || !pet.value.IsObject())
            continue;
        for (const auto& skill : pet.value.GetObject()) {
            if (!skill.value.IsObject())
                continue;
            const std::string key =
                makeKey(templateId, std::string(skill.name.GetString(), skill.name.GetStringLength()));
            readDefaultId(skill.value, "effectId", key, _defaultEffectIds);
            readDefaultId(skill.value, "subEffect1Id", key, _defaultSubEffect1Ids);
            readDefaultId(skill.value, "subEffect2Id", key, _defaultSubEffect2Ids);
        }
    }
    return true;
}

bool PetSkillAniEffectConfig::parseJson(const std::string& text, std::string* error)
{
    rapidjson::Document document;
    if (!json::parseText(text, &document) || !document.IsObject()) {
        if (error)
            *error = localization::localVi[localization::vi::kPetEffectsJsonParseError];
        return false;
    }
    const Json* pets = json::findObject(document, "pets");
    if (!pets) {
        if (error)
            *error = localization::localVi[localization::vi::kPetEffectsMissingPets];
        return false;
    }
    for (const auto& pet : pets->GetObject()) {
        const int32_t templateId = battle::configTemplateId(pet.name);
        if (templateId <= 0 || !pet.value.IsObject())
            continue;
        for (const auto& skill : pet.value.GetObject()) {
            if (!skill.value.IsObject())
                continue;
            const std::string skillKey(skill.name.GetString(), skill.name.GetStringLength());
            _items[makeKey(templateId, skillKey)] = readItem(skill.value);
        }
    }
    return true;
}

std::string PetSkillAniEffectConfig::makeKey(int32_t templateId, const std::string& skillKey)
{
    // Template 12 and "special_skill" give "12:special_skill". The id contains no colon, so two
    // different pairs never share a key.
    return std::to_string(templateId) + ":" + skillKey;
}

bool PetSkillAniEffectConfig::hasConfig(int32_t templateId, const std::string& skillKey) const
{
    const std::string key = makeKey(templateId, skillKey);
    if (_items.count(key) != 0 || _defaultEffectIds.count(key) != 0)
        return true;
    // The second call asks for "normal_skill", so it goes no deeper. The sub effect tables are not
    // consulted: a default sub effect alone does not count as configuration.
    return skillKey == "special_skill" && hasConfig(templateId, "normal_skill");
}

PetSkillEffectItem PetSkillAniEffectConfig::getConfig(int32_t templateId, const std::string& skillKey,
                                                      int32_t fallbackEffectId) const
{
    const bool special = skillKey == "special_skill";
    const std::string normalKey = makeKey(templateId, "normal_skill");
    auto found = _items.find(makeKey(templateId, skillKey));
    // The normal skill's full item comes before any default id, even one stored for the special
    // skill itself.
    if (found == _items.end() && special)
        found = _items.find(normalKey);
    if (found != _items.end()) {
        PetSkillEffectItem item = found->second;
        // A special item without its own sound delay takes that of the normal one; if found
        // already is the normal item, this changes nothing. hasAudioDelay stays false.
        if (special && !item.hasAudioDelay) {
            if (const auto normal = _items.find(normalKey); normal != _items.end())
                item.audioDelaySeconds = normal->second.audioDelaySeconds;
        }
        if (item.effectId < 1)
            item.effectId = fallbackEffectId;
        return item;
    }
    // A default id of the key, for a special skill without one that of its normal skill.
    const auto defaultId = [&](const std::unordered_map<std::string, int32_t>& ids) -> int32_t {
        // Runs separately for each table, so a special skill may combine its own main id with a
        // sub effect of the normal skill.
        auto id = ids.find(makeKey(templateId, skillKey));
        if (id == ids.end() && special)
            id = ids.find(normalKey);
        return id != ids.end() && id->second > 0 ? id->second : 0;
    };
    PetSkillEffectItem item;
    const int32_t main = defaultId(_defaultEffectIds);
    item.effectId = main > 0 ? main : fallbackEffectId;
    item.subEffect1.effectId = defaultId(_defaultSubEffect1Ids);
    item.subEffect2.effectId = defaultId(_defaultSubEffect2Ids);
    // Lets the event's sub effect ids through in resolvedPetSkillEffectIds where this item has
    // none.
    item.configured = false;
    return item;
}

float PetSkillEffectItem::damageHitTime(int hitIndex) const
{
    return pet::damageHitTime(hitIndex, hasDamageDelay ? damageDelaySeconds : 0.0f, damageHitIntervalSeconds,
                              damageHitTimesSeconds);
}

void normalizeDamageHitTiming(int32_t& hitCount, float& intervalSeconds, std::vector<float>& hitTimes)
{
    hitCount = std::min(8, std::max(1, hitCount));
    // Finiteness is tested first: the clamp alone would turn NaN into 0.05 and positive infinity
    // into 2 instead of 0.2.
    intervalSeconds = std::isfinite(intervalSeconds) ? std::min(2.0f, std::max(0.05f, intervalSeconds)) : 0.2f;
    bool keep = hitTimes.size() == static_cast<size_t>(hitCount);
    for (size_t i = 0; keep && i < hitTimes.size(); ++i) {
        const float t = hitTimes[i];
        keep = std::isfinite(t) && t >= 0.0f && t <= kMaxHitTime && (i == 0 || t >= hitTimes[i - 1]);
    }
    if (!keep)
        hitTimes.clear();
}

ResolvedEffectIds resolvedPetSkillEffectIds(const PetSkillEffectItem& item, int32_t mainEffectId, int32_t effectId,
                                            int32_t subEffect1Id, int32_t subEffect2Id)
{
    ResolvedEffectIds ids;
    ids.main = item.effectId > 0 ? item.effectId : (mainEffectId > 0 ? mainEffectId : effectId);
    // With an event id of 77 and no sub effect in the item, a configured item gives 0 and a
    // default item gives 77.
    ids.subEffect1 = item.configured || item.subEffect1.effectId > 0 ? item.subEffect1.effectId : subEffect1Id;
    ids.subEffect2 = item.configured || item.subEffect2.effectId > 0 ? item.subEffect2.effectId : subEffect2Id;
    return ids;
}

float damageHitTime(int hitIndex, float baseSeconds, float intervalSeconds, const std::vector<float>& hitTimes)
{
    // Clamped before the cast, as -1 would become a huge unsigned index.
    const size_t index = static_cast<size_t>(std::max(0, hitIndex));
    if (index < hitTimes.size())
        return hitTimes[index];
    if (hitTimes.empty())
        return baseSeconds + intervalSeconds * static_cast<float>(index);
    // With times {0.3, 0.6} and interval 0.2, hit 2 lands at 0.8 and hit 3 at 1.0; baseSeconds
    // plays no part. An empty list with base 0.5 puts hit 2 at 0.9.
    return hitTimes.back() + intervalSeconds * static_cast<float>(index - hitTimes.size() + 1);
}

} // namespace qarn::pet
