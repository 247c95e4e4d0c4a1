#pragma once
// Vietnamese keyboards type account names and passwords with diacritics, as precomposed letters
// or as a base letter followed by combining marks. The login fields take plain ASCII, so each
// insertion is folded at once: combining marks go, and each Vietnamese letter becomes its base
// Latin letter in the same case. Letters of other languages are left alone.
#include <string>

namespace qarn::home {

// The base letter of a precomposed Vietnamese letter, or the code point itself.
char32_t vietnameseBaseLetter(char32_t codePoint);

// The folded UTF-8 text; a text that is not valid UTF-8 comes back unchanged.
std::string normalizeVietnameseInput(const std::string& text);

} // namespace qarn::home
