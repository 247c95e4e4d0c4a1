/*
 * Decodes UTF-8 strictly, one code point at a time, and builds the character name rules on that.
 * Validation trims the name first, then decodes the rest again and tests each code point against
 * whitespace and the table of supported ranges. Trimming hands malformed text back untouched, so
 * the second pass meets the bad bytes and reports them. The account name rule is separate and
 * works on plain bytes.
 */
#include "names/CharacterNameValidation.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <array>
#include <utility>

namespace qarn::validation {

bool readNameCodePoint(const std::string& text, size_t& position, uint32_t& codePoint)
{
    if (position >= text.size())
        return false;
    const auto lead = static_cast<unsigned char>(text[position++]);
    uint32_t value = 0;
    size_t continuation = 0;
    uint32_t minimum = 0;
    // C0 and C1 could only start overlong forms, and F5 and above would pass U+10FFFF, so they are
    // refused as leads, as are stray continuation bytes.
    if (lead <= 0x7F) {
        value = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        value = lead & 0x1Fu;
        continuation = 1;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        value = lead & 0x0Fu;
        continuation = 2;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        value = lead & 0x07u;
        continuation = 3;
        minimum = 0x10000;
    } else {
        return false;
    }
    if (text.size() - position < continuation)
        return false;
    for (size_t i = 0; i < continuation; ++i) {
        const auto byte = static_cast<unsigned char>(text[position++]);
        if ((byte & 0xC0u) != 0x80u)
            return false;
        // For "đ", bytes C4 91, the lead leaves 4, and 4 << 6 | 0x11 gives 0x111.
        value = (value << 6) | (byte & 0x3Fu);
    }
    // Catches what the lead alone cannot: E0 80 80 decodes to 0, below 0x800, and F4 90 80 80 to
    // 0x110000.
    if (value < minimum || value >= 0x110000 || (value >= 0xD800 && value <= 0xDFFF))
        return false;
    codePoint = value;
    return true;
}

bool isNameWhitespace(uint32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
        (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool isSupportedNameCodePoint(uint32_t codePoint)
{
    // The binary search needs the pairs in ascending order and without overlap; both ends of a
    // pair belong to it.
    static constexpr std::pair<uint32_t, uint32_t> ranges[] = {
#include "names/CharacterNameRanges.inc"
    };
    size_t lo = 0;
    size_t hi = std::size(ranges);
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (codePoint < ranges[mid].first)
            hi = mid;
        else if (codePoint <= ranges[mid].second)
            return true;
        else
            lo = mid + 1;
    }
    return false;
}

std::string normalizeCharacterName(const std::string& name)
{
    size_t position = 0;
    size_t begin = std::string::npos;
    size_t end = 0;
    while (position < name.size()) {
        const size_t start = position;
        uint32_t codePoint = 0;
        if (!readNameCodePoint(name, position, codePoint))
            return name;
        if (isNameWhitespace(codePoint))
            continue;
        if (begin == std::string::npos)
            begin = start;
        // Moves only after a non-whitespace code point, so inner spaces stay: " An B " gives begin
        // 1, end 5 and the result "An B".
        end = position;
    }
    if (begin == std::string::npos)
        return {};
    return name.substr(begin, end - begin);
}

int validateCharacterName(const std::string& name)
{
    const std::string normalized = normalizeCharacterName(name);
    if (normalized.empty())
        return Empty;
    size_t position = 0;
    size_t count = 0;
    while (position < normalized.size()) {
        uint32_t codePoint = 0;
        if (!readNameCodePoint(normalized, position, codePoint) || isNameWhitespace(codePoint) ||
            !isSupportedNameCodePoint(codePoint))
            return InvalidCharacter;
        ++count;
    }
    // The limit is in code points, not bytes: fourteen two-byte letters take 28 bytes and still
    // fit. An unsupported character returns earlier, so it wins over TooLong.
    return count > kMaxCharacterNameCodePoints ? TooLong : Valid;
}

std::string nameKey(const std::string& name)
{
    // Full case folding (not lower-casing): "Đức", "ĐỨC" and "đức" share a key, as do "STRASSE"
    // and "straße". The input is well-formed UTF-8 here, after the checks above.
    std::string key;
    icu::UnicodeString::fromUTF8(name).foldCase(U_FOLD_CASE_DEFAULT).toUTF8String(key);
    return key;
}

bool isValidAccountName(const std::string& name)
{
    if (name.size() < kMinAccountNameBytes || name.size() > kMaxAccountNameBytes)
        return false;
    for (const char c : name) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(c >= '0' && c <= '9') && c != '_')
            return false;
    }
    return true;
}

} // namespace qarn::validation
