#pragma once
// The client's side of the shared character name rule: the text a refused check is shown with.
#include "names/CharacterNameValidation.h"

namespace qarn::validation {

// The text-table entry a refused check is shown with; -1 for `Valid`.
int characterNameCheckTextEntry(int check);

} // namespace qarn::validation
