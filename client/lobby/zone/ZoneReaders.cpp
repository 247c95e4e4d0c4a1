#include "lobby/zone/ZoneReaders.h"

#include <algorithm>

namespace qarn::lobby::zone {
namespace {

const rapidjson::Value* member(const rapidjson::Value& object, const char* key)
{
    if (!object.IsObject())
        return nullptr;
    const auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

} // namespace

std::string realtimeString(const rapidjson::Value& object, const char* key)
{
    const auto* value = member(object, key);
    if (!value || !value->IsString())
        return {};
    return std::string(value->GetString(), value->GetStringLength());
}

int64_t realtimeInt64(const rapidjson::Value& object, const char* key, int64_t fallback)
{
    const auto* value = member(object, key);
    if (!value || !value->IsNumber() || value->IsDouble())
        return fallback;
    if (value->IsInt64())
        return value->GetInt64();
    if (value->IsUint64())
        return static_cast<int64_t>(value->GetUint64());
    if (value->IsInt())
        return value->GetInt();
    if (value->IsUint())
        return value->GetUint();
    return fallback;
}

float realtimeFloat(const rapidjson::Value& object, const char* key, float fallback)
{
    const auto* value = member(object, key);
    if (!value || !value->IsNumber())
        return fallback;
    return static_cast<float>(value->GetDouble());
}

bool realtimeBool(const rapidjson::Value& object, const char* key, bool fallback)
{
    const auto* value = member(object, key);
    if (!value || !value->IsBool())
        return fallback;
    return value->GetBool();
}

std::vector<network::CharacterTitle> realtimeTitles(const rapidjson::Value& object)
{
    std::vector<network::CharacterTitle> titles;
    const auto* list = member(object, "selectedTitles");
    if (!list || !list->IsArray())
        return titles;
    for (const auto& element : list->GetArray()) {
        if (!element.IsObject())
            continue;
        network::CharacterTitle title;
        title.id = realtimeInt64(element, "id", 0);
        title.name = realtimeString(element, "name");
        title.assetUrl = realtimeString(element, "assetUrl");
        if (title.id > 0 || !title.name.empty() || !title.assetUrl.empty())
            titles.push_back(std::move(title));
    }
    return titles;
}

ZonePlayer readZonePlayer(const rapidjson::Value& object)
{
    ZonePlayer p;
    p.accountId = realtimeInt64(object, "accountId", 0);
    p.position = std::clamp(realtimeFloat(object, "position", 0.0f), 0.0f, 1.0f);
    p.name = realtimeString(object, "name");
    p.armatureName = realtimeString(object, "armatureName");
    p.armatureAssetUrl = realtimeString(object, "armatureAssetUrl");
    p.titles = realtimeTitles(object);
    p.armatureAnimationSpeed = realtimeFloat(object, "armatureAnimationSpeed", 1.25f);
    p.direction = facingFrom(wrapToInt32(realtimeInt64(object, "direction", 1)));
    p.moving = realtimeBool(object, "moving", false);
    static const rapidjson::Value kNoPet;
    const auto* petValue = member(object, "pet");
    const rapidjson::Value& pet = petValue && petValue->IsObject() ? *petValue : kNoPet;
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
