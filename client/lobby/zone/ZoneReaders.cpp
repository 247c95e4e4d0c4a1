/*
 * Reads zone values out of parsed JSON by way of the shared member helpers, with a fallback for
 * each field. readZonePlayer() fills one flat record, taking the pet's fields from a nested object
 * and the titles from an array.
 */
#include "lobby/zone/ZoneReaders.h"

#include <algorithm>

#include "assets/JsonMembers.h"

namespace qarn::lobby::zone {

std::string realtimeString(const rapidjson::Value& object, const char* key) { return json::getString(object, key); }

int64_t realtimeInt64(const rapidjson::Value& object, const char* key, int64_t fallback)
{
    return json::getInt64(object, key, fallback);
}

float realtimeFloat(const rapidjson::Value& object, const char* key, float fallback)
{
    return static_cast<float>(json::getDouble(object, key, fallback));
}

bool realtimeBool(const rapidjson::Value& object, const char* key, bool fallback)
{
    return json::getBool(object, key, fallback);
}

std::vector<network::CharacterTitle> realtimeTitles(const rapidjson::Value& object)
{
    std::vector<network::CharacterTitle> titles;
    const auto* list = json::findArray(object, "selectedTitles");
    if (!list)
        return titles;
    for (const auto& element : list->GetArray()) {
        if (!element.IsObject())
            continue;
        network::CharacterTitle title;
        title.id = realtimeInt64(element, "id", 0);
        title.name = realtimeString(element, "name");
        title.assetUrl = realtimeString(element, "assetUrl");
        // A title needs at least one usable part: an id of 0 with a name is kept, while an element
        // with none of the three is dropped.
        if (title.id > 0 || !title.name.empty() || !title.assetUrl.empty())
            titles.push_back(std::move(title));
    }
    return titles;
}

ZonePlayer readZonePlayer(const rapidjson::Value& object)
{
    ZonePlayer p;
    p.accountId = realtimeInt64(object, "accountId", 0);
    // A missing position becomes 0, not the 0.5 that a default-constructed ZonePlayer holds.
    p.position = std::clamp(realtimeFloat(object, "position", 0.0f), 0.0f, 1.0f);
    p.name = realtimeString(object, "name");
    p.armatureName = realtimeString(object, "armatureName");
    p.armatureAssetUrl = realtimeString(object, "armatureAssetUrl");
    p.titles = realtimeTitles(object);
    p.armatureAnimationSpeed = realtimeFloat(object, "armatureAnimationSpeed", 1.25f);
    // Wrapping happens before the sign test, so 4294967295 becomes -1 and faces left; a missing
    // direction faces right.
    p.direction = facingFrom(wrapToInt32(realtimeInt64(object, "direction", 1)));
    p.moving = realtimeBool(object, "moving", false);
    static const rapidjson::Value kNoPet;
    const auto* petValue = json::findObject(object, "pet");
    const rapidjson::Value& pet = petValue ? *petValue : kNoPet;
    p.petId = realtimeInt64(pet, "id", 0);
    p.petTemplateId = wrapToInt32(realtimeInt64(pet, "petTemplateId", 0));
    p.petName = realtimeString(pet, "name");
    p.petClassId = wrapToInt32(realtimeInt64(pet, "classId", 0));
    p.petAscensionLevel = wrapToInt32(realtimeInt64(pet, "ascensionLevel", 0));
    p.petStarLevel = wrapToInt32(realtimeInt64(pet, "starLevel", 0));
    p.petAssetUrl = realtimeString(pet, "assetUrl");
    p.petAnimationSpeed = realtimeFloat(pet, "animationSpeed", 1.25f);
    return p;
}

} // namespace qarn::lobby::zone
