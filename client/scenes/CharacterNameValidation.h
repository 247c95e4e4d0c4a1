#pragma once
// The client's check of a character name before creation or a rename sends it. Pure functions over
// UTF-8 byte strings; the server still has the last word.
#include <cstddef>
#include <cstdint>
#include <string>

namespace qarn::validation {

enum CharacterNameCheck : int {
    Valid = 0,
    Empty = 1,
    InvalidCharacter = 2,
    TooLong = 3,
};

inline constexpr size_t kMaxCharacterNameCodePoints = 14;

// Strict UTF-8: false at the end, on a malformed, overlong or surrogate sequence. `position`
// advances past what was read.
bool readNameCodePoint(const std::string& text, size_t& position, uint32_t& codePoint);
// The White_Space property.
bool isNameWhitespace(uint32_t codePoint);
bool isSupportedNameCodePoint(uint32_t codePoint);
// Without leading and trailing whitespace; malformed input comes back unchanged.
std::string normalizeCharacterName(const std::string& name);
// Normalises first, so raw field text may be passed.
int validateCharacterName(const std::string& name);
// The text-table entry a refused check is shown with; -1 for `Valid`.
int characterNameCheckTextEntry(int check);

} // namespace qarn::validation
