// Reading the configuration documents of the battle: pet template ids written as member names.
#pragma once

#include <cstdint>

#include <rapidjson/document.h>

namespace qarn::battle {

// The decimal integer at the start of a member name: optional blanks and sign, then digits ("12abc"
// is 12); 0 without digits or outside the 32-bit range.
int32_t configTemplateId(const rapidjson::Value& name);

} // namespace qarn::battle
