#pragma once
#include <sstream>
#include <string>
#include <vector>

#include "base/CCPlatformMacros.h"

namespace cocos2d {
namespace StringUtils {

template <typename T>
std::string toString(T arg)
{
    std::stringstream ss;
    ss << arg;
    return ss.str();
}

std::string format(const char* format, ...) CC_FORMAT_PRINTF(1, 2);

// The conversions fail (false, output untouched) on malformed input rather than guessing.
bool UTF8ToUTF16(const std::string& inUtf8, std::u16string& outUtf16);
bool UTF8ToUTF32(const std::string& inUtf8, std::u32string& outUtf32);
bool UTF16ToUTF8(const std::u16string& inUtf16, std::string& outUtf8);
bool UTF32ToUTF8(const std::u32string& inUtf32, std::string& outUtf8);

// Code points in the text; -1 when it is not valid UTF-8.
long getCharacterCountInUTF8String(const std::string& utf8);
bool isUnicodeSpace(char32_t ch);
bool isCJKUnicode(char32_t ch);
void trimUTF16Vector(std::vector<char16_t>& str);
void trimUTF32Vector(std::vector<char32_t>& str);
bool hasNonAsciiUTF8(const char* str, size_t len);
bool isLegalUTF8String(const char* str, size_t len);

} // namespace StringUtils
} // namespace cocos2d
