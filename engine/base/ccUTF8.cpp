/*
 * Converts text between UTF-8, UTF-16 and UTF-32, classifies and trims characters, and builds
 * printf-style strings. UTF-32 is the hub: both UTF-16 conversions go through a UTF-32 string, so
 * UTF-8 itself is read and written only by decodeOne and encodeOne. Each conversion fills a local
 * string and swaps it into the caller's on success, which is how a failed call leaves the output
 * alone. The functions share no state.
 */
#include "base/ccUTF8.h"

#include <cstdarg>
#include <cstdio>

namespace cocos2d {
namespace StringUtils {

std::string format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    va_list copy;
    // vsnprintf consumes the va_list it is given, so the measuring pass runs on a copy and args
    // stays fresh for the writing pass.
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out;
    // A negative count means a formatting error and 0 an empty text; both return an empty string.
    if (needed > 0) {
        out.resize(static_cast<size_t>(needed));
        // The size includes the terminator, which lands in the string's own null slot; without the
        // + 1 the last character would be cut.
        std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    }
    va_end(args);
    return out;
}

namespace {

// Decodes one code point at s[i]; rejects overlong forms, surrogates and values past U+10FFFF.
bool decodeOne(const std::string& s, size_t& i, char32_t& out)
{
    const auto c0 = static_cast<unsigned char>(s[i]);
    if (c0 < 0x80) {
        out = c0;
        ++i;
        return true;
    }
    size_t extra;
    char32_t cp;
    char32_t min;
    // The lead byte gives the sequence length, the first payload bits and the smallest value that
    // needs that length. For E2 82 AC, extra is 2, cp starts as 0x2 and the trailing bytes bring
    // it to 0x20AC.
    if ((c0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = c0 & 0x1F;
        min = 0x80;
    } else if ((c0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = c0 & 0x0F;
        min = 0x800;
    } else if ((c0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = c0 & 0x07;
        min = 0x10000;
    } else
        return false;
    // The last byte needed is s[i + extra], so a sequence cut off by the end of the string fails
    // before it is read.
    if (i + extra >= s.size())
        return false;
    for (size_t k = 1; k <= extra; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80)
            return false;
        cp = (cp << 6) | (c & 0x3F);
    }
    // A value below min was spelled with too many bytes: C0 80 decodes to 0, under the 0x80
    // minimum.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    out = cp;
    i += extra + 1;
    return true;
}

// Refuses a bad code point before appending anything, so out never gains part of a sequence.
bool encodeOne(char32_t cp, std::string& out)
{
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    return true;
}

} // namespace

bool UTF8ToUTF32(const std::string& in, std::u32string& out)
{
    std::u32string result;
    // Each code point takes at least one byte, so this is an upper bound on the result's length.
    result.reserve(in.size());
    for (size_t i = 0; i < in.size();) {
        char32_t cp;
        if (!decodeOne(in, i, cp))
            return false;
        result.push_back(cp);
    }
    out.swap(result);
    return true;
}

bool UTF32ToUTF8(const std::u32string& in, std::string& out)
{
    std::string result;
    result.reserve(in.size());
    for (char32_t cp : in)
        if (!encodeOne(cp, result))
            return false;
    out.swap(result);
    return true;
}

bool UTF8ToUTF16(const std::string& in, std::u16string& out)
{
    std::u32string wide;
    if (!UTF8ToUTF32(in, wide))
        return false;
    std::u16string result;
    result.reserve(wide.size());
    for (char32_t cp : wide) {
        if (cp >= 0x10000) {
            // The remaining 20 bits are split over a surrogate pair: U+1F600 leaves 0xF600, giving
            // 0xD83D and 0xDE00.
            cp -= 0x10000;
            result.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            result.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            result.push_back(static_cast<char16_t>(cp));
        }
    }
    out.swap(result);
    return true;
}

bool UTF16ToUTF8(const std::u16string& in, std::string& out)
{
    std::u32string wide;
    for (size_t i = 0; i < in.size(); ++i) {
        const char16_t c = in[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            // A high surrogate needs a low one right after it; the size test comes first so the
            // last unit does not look past the end.
            if (i + 1 >= in.size() || in[i + 1] < 0xDC00 || in[i + 1] > 0xDFFF)
                return false;
            wide.push_back(0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (in[i + 1] - 0xDC00));
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        } else {
            wide.push_back(c);
        }
    }
    return UTF32ToUTF8(wide, out);
}

long getCharacterCountInUTF8String(const std::string& utf8)
{
    long count = 0;
    // decodeOne moves i by one to four bytes, so the loop header only counts.
    for (size_t i = 0; i < utf8.size(); ++count) {
        char32_t cp;
        if (!decodeOne(utf8, i, cp))
            return -1;
    }
    return count;
}

bool isUnicodeSpace(char32_t ch)
{
    return (ch >= 0x0009 && ch <= 0x000D) || ch == 0x0020 || ch == 0x0085 || ch == 0x00A0 || ch == 0x1680 ||
        (ch >= 0x2000 && ch <= 0x200A) || ch == 0x2028 || ch == 0x2029 || ch == 0x202F || ch == 0x205F || ch == 0x3000;
}

bool isCJKUnicode(char32_t ch)
{
    return (ch >= 0x4E00 && ch <= 0x9FBF) || (ch >= 0x2E80 && ch <= 0x2FDF) || (ch >= 0x2FF0 && ch <= 0x30FF) ||
        (ch >= 0x3100 && ch <= 0x31BF) || (ch >= 0x3200 && ch <= 0x9FFF) || (ch >= 0xAC00 && ch <= 0xD7AF) ||
        (ch >= 0xF900 && ch <= 0xFAFF) || (ch >= 0xFE30 && ch <= 0xFE4F) || (ch >= 0x1F000 && ch <= 0x1FFFF);
}

// Only trailing spaces go, leading ones stay. No surrogate counts as a space, so a pair is never
// split.
void trimUTF16Vector(std::vector<char16_t>& str)
{
    while (!str.empty() && isUnicodeSpace(str.back()))
        str.pop_back();
}

void trimUTF32Vector(std::vector<char32_t>& str)
{
    while (!str.empty() && isUnicodeSpace(str.back()))
        str.pop_back();
}

bool hasNonAsciiUTF8(const char* str, size_t len)
{
    for (size_t i = 0; i < len; ++i)
        if (static_cast<unsigned char>(str[i]) >= 0x80)
            return true;
    return false;
}

// The explicit length keeps embedded nulls in the check, and empty text counts as legal.
bool isLegalUTF8String(const char* str, size_t len)
{
    return getCharacterCountInUTF8String(std::string(str, len)) >= 0;
}

} // namespace StringUtils
} // namespace cocos2d
