// The fixed descriptions of pets and items that the player may not own, as "pet-template.info" and
// "item-template.info" answer them.
#pragma once

#include <cstdint>

#include "records/InventoryRecords.h"
#include "records/JsonReaders.h"
#include "records/PetRecords.h"

namespace qarn::network {

// Bounds of a pet template the reader accepts.
constexpr int32_t kMaxTemplateActiveSkills = 3;
constexpr int32_t kMaxTemplatePassiveSkills = 5;
constexpr int32_t kMaxTemplateSkillDetails = 32;
constexpr int32_t kMaxTemplateFates = 32;

// Reads the reply's "pet" object into a pet in template form (level 1, no owner's values). True,
// with `out` replaced, only when the template passes every check: a positive id, a name, rank 1 to
// 7, class 1 to 4, an "info" object, at most 32 skill details and 32 fates, at most 3 active and 5
// passive skill ids, and a named skill detail for each of those ids.
bool parsePetTemplate(const JsonValue& pet, CharacterPet* out);

// Reads the reply's "item" object. True, with `out` replaced, when it describes the requested
// template: the same id, a positive type and icon, and a name.
bool parseItemTemplateInfo(const JsonValue& item, int32_t requestedTemplateId, ItemTemplateInfo* out);

} // namespace qarn::network
