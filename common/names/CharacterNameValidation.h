#pragma once
// The name rules the client and the stand-in share: the check of a character name before creation
// or a rename sends it (and when the server receives it), the key two names are the same under, and
// the account name rule of registration. Pure functions over UTF-8 byte strings.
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

// The key under which two names are one (Unicode full case folding); for valid UTF-8.
std::string nameKey(const std::string& name);

inline constexpr size_t kMinAccountNameBytes = 4;
inline constexpr size_t kMaxAccountNameBytes = 32;
// 4 to 32 ASCII letters, digits or "_".
bool isValidAccountName(const std::string& name);

} // namespace qarn::validation
