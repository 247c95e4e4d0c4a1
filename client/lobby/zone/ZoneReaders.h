#pragma once
// Tolerant readers of zone frame values: none fails, every wrong kind or missing key gives the
// default. A real number such as 3.0 is not an integer; a string such as "1" is not a number.
#include <cstdint>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "records/CharacterProfile.h"

namespace qarn::lobby::zone {

std::string realtimeString(const rapidjson::Value& object, const char* key);
int64_t realtimeInt64(const rapidjson::Value& object, const char* key, int64_t fallback);
float realtimeFloat(const rapidjson::Value& object, const char* key, float fallback);
bool realtimeBool(const rapidjson::Value& object, const char* key, bool fallback);
std::vector<network::CharacterTitle> realtimeTitles(const rapidjson::Value& object);

// The low 32 bits of the value, read as a signed 32-bit integer.
inline int32_t wrapToInt32(int64_t value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// A negative value faces left (-1), any other right (1).
inline int32_t facingFrom(int64_t direction) { return direction < 0 ? -1 : 1; }

// One player of the zone, in the order the remote-player store takes its values.
struct ZonePlayer {
    int64_t accountId = 0;
    std::string name;
    std::string armatureName;
    std::string armatureAssetUrl;
    std::vector<network::CharacterTitle> titles;
    float armatureAnimationSpeed = 1.25f;
    float position = 0.5f;
    int32_t direction = 1;
    bool moving = false;
    int64_t petId = 0;
    int32_t petTemplateId = 0;
    std::string petName;
    int32_t petClassId = 0;
    int32_t petAscensionLevel = 0;
    int32_t petStarLevel = 0;
    std::string petAssetUrl;
    float petAnimationSpeed = 1.25f;
};

// The zone player object of "playerJoined", "playerUpdated" and "zoneJoined"; the position is
// clamped to 0..1.
ZonePlayer readZonePlayer(const rapidjson::Value& object);

} // namespace qarn::lobby::zone
