#pragma once
// The character object as the client's profile reader takes it, built from the rows and the data
// set: identity, level, currencies, stamina and will, pets with their stats, skills and worn
// pieces, the formation, the bags, the adventure maps and the default trial tower state. Areas
// replace or add keys through Registry::profileSection. Keys come out in a fixed order, so the same
// rows always give the same text (the client skips a profile whose text has not changed).
#include "GameData.h"
#include "handlers/Handler.h"

#include <map>

namespace qarn::server {

// The character object of a character id.
void writeCharacterObject(ProfileContext& context, const Registry& registry, JsonValue& out, JsonAllocator& allocator);

// One pet object (the profile's "pets" entries), for any reply that shows a pet.
void writePetObject(ProfileContext& context, int64_t petId, JsonValue& out, JsonAllocator& allocator);
// One bag item object, for any reply that shows an owned item.
void writeItemObject(ProfileContext& context, int64_t itemId, JsonValue& out, JsonAllocator& allocator);
// One "mapTemplates" entry: the map as the data set has it, with the stars the character holds on it.
void writeMapTemplate(const gamedata::AdventureMap& map, int32_t currentStars, JsonValue& out,
                      JsonAllocator& allocator);
// A reward in the client's reward shape ({"rewardType","quantity","templateId","itemType",...}).
void writeRewardObject(const gamedata::GameData& data, const gamedata::Reward& reward, JsonValue& out,
                       JsonAllocator& allocator);

// The stars the character holds on each map (by map id), read once per character object.
const std::map<int32_t, int32_t>& heldMapStars(ProfileContext& context);

// A pet's stats at its level, worn pieces included, and its power with the client's weights.
gamedata::Stats petStats(ProfileContext& context, int64_t petId);
int64_t powerOf(const gamedata::Stats& stats);
// "statId,value;..." of the non-zero stats, ids 1..5 (hp, attack, physical and magic defence, speed).
std::string flatOptions(const gamedata::Stats& stats);

} // namespace qarn::server
