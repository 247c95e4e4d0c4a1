#pragma once
// What the forge, the ball machine and the fragment summon share: a weighted draw with a rank floor,
// the pet grant object the client reads for a granted pet, and the seconds left on a timer.
#include "GameData.h"
#include "handlers/Handler.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qarn::server {

// An index of `pool` drawn by weight among the entries of rank `minRankId` or above; -1 when their
// weights add up to nothing.
int drawEntry(Random& random, const std::vector<gamedata::DrawEntry>& pool, int32_t minRankId);

// Whether the character has ever owned a pet of the template.
bool petCollected(Call& call, int32_t templateId);

// {"instanceId","petTemplateId","name","rank","rankId","classId","assetUrl","iconAsset","quote","isNew"}.
void writePetGrant(Call& call, int64_t petId, int32_t templateId, bool isNew, JsonValue& out, JsonAllocator& allocator);

// Whole seconds until `untilMs` (rounded up), 0 once it has passed.
int64_t secondsUntil(int64_t untilMs, int64_t nowMs);

void addTextMember(JsonValue& object, const char* key, const std::string& value, JsonAllocator& allocator);

} // namespace qarn::server
