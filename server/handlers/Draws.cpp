/*
 * Picks a weighted index from a pool, looks up the collection table, builds the grant object for a
 * pet and rounds a timer to whole seconds.
 */
#include "handlers/Draws.h"

#include "game/Random.h"

namespace qarn::server {

int drawEntry(Random& random, const std::vector<gamedata::DrawEntry>& pool, int32_t minRankId)
{
    std::vector<int64_t> weights;
    weights.reserve(pool.size());
    // Entries below the rank keep their place with weight 0, so the index picked from the weights
    // is also an index into the pool.
    for (const gamedata::DrawEntry& entry : pool)
        weights.push_back(entry.rankId >= minRankId ? entry.weight : 0);
    return random.pick(weights);
}

bool petCollected(Call& call, int32_t templateId)
{
    return call.tx()
               .integer("SELECT COUNT(*) FROM pet_collection WHERE character_id = ?1 AND template_id = ?2",
                        call.characterId(), templateId)
               .value_or(0) > 0;
}

void addTextMember(JsonValue& object, const char* key, const std::string& value, JsonAllocator& allocator)
{
    // The key is referenced, not copied, so it must outlive the document, as a string literal
    // does. The value is copied with its explicit length.
    object.AddMember(rapidjson::StringRef(key),
                     JsonValue(value.c_str(), static_cast<rapidjson::SizeType>(value.size()), allocator), allocator);
}

void writePetGrant(Call& call, int64_t petId, int32_t templateId, bool isNew, JsonValue& out, JsonAllocator& allocator)
{
    // An unknown template still yields the full set of members, with empty texts and zero ids, so
    // the object keeps one shape.
    const gamedata::PetTemplate* pet = call.data().pet(templateId);
    out.SetObject();
    out.AddMember("instanceId", petId, allocator);
    out.AddMember("petTemplateId", templateId, allocator);
    addTextMember(out, "name", pet ? pet->name : std::string(), allocator);
    addTextMember(out, "rank", pet ? call.data().rankLetter(pet->rankId) : std::string(), allocator);
    out.AddMember("rankId", pet ? pet->rankId : 0, allocator);
    out.AddMember("classId", pet ? pet->classId : 0, allocator);
    addTextMember(out, "assetUrl", pet ? pet->assetUrl() : std::string(), allocator);
    addTextMember(out, "iconAsset", pet ? pet->iconPath() : std::string(), allocator);
    addTextMember(out, "quote", pet ? pet->quote : std::string(), allocator);
    out.AddMember("isNew", isNew, allocator);
}

// Adding 999 before the division rounds up: 1 ms left gives 1, 1000 gives 1 and 1001 gives 2.
int64_t secondsUntil(int64_t untilMs, int64_t nowMs) { return untilMs <= nowMs ? 0 : (untilMs - nowMs + 999) / 1000; }

} // namespace qarn::server
