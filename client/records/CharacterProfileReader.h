// Reads the character object of the gateway replies into a CharacterProfile.
#pragma once

#include <string>

#include "records/CharacterProfile.h"
#include "records/JsonReaders.h"

namespace qarn::network {

// `text` is the JSON text the object came from, used only for the content stamp. The caller's
// profile is replaced only when the object passes the final check.
bool parseCharacterProfile(const JsonValue& value, const std::string& text, CharacterProfile* profile,
                           std::string* errorText, bool inspection, bool arenaInspection);

CharacterPetPowerWeights parsePetPowerWeights(const JsonValue& value);

} // namespace qarn::network
