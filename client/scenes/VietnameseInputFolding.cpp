/*
 * normalizeVietnameseInput() decodes the text to code points, drops combining marks, maps what
 * remains through vietnameseBaseLetter() and encodes the result again. Working on whole code
 * points keeps multi-byte letters from being cut.
 */
#include "scenes/VietnameseInputFolding.h"

#include "base/ccUTF8.h"

namespace qarn::home {

char32_t vietnameseBaseLetter(char32_t c)
{
    // The letters with tone marks: U+1EA0-U+1EF9, upper case on even code points.
    if (c >= 0x1EA0 && c <= 0x1EF9) {
        // Odd code points are lower case. U+1EBF is odd and lies above 0x1EB7 but within 0x1EC7,
        // so it becomes E and then e. The upper bounds must stay in ascending order, since the
        // first match wins.
        const bool lower = (c & 1) != 0;
        char32_t upper;
        if (c <= 0x1EB7)
            upper = U'A';
        else if (c <= 0x1EC7)
            upper = U'E';
        else if (c <= 0x1ECB)
            upper = U'I';
        else if (c <= 0x1EE3)
            upper = U'O';
        else if (c <= 0x1EF1)
            upper = U'U';
        else
            upper = U'Y';
        return lower ? upper + (U'a' - U'A') : upper;
    }
    // Vietnamese letters outside that block are listed one by one, because their cases follow no
    // single parity rule across these ranges.
    switch (c) {
    case 0x00C0:
    case 0x00C1:
    case 0x00C2:
    case 0x00C3:
    case 0x0102: return U'A';
    case 0x00E0:
    case 0x00E1:
    case 0x00E2:
    case 0x00E3:
    case 0x0103: return U'a';
    case 0x00C8:
    case 0x00C9:
    case 0x00CA: return U'E';
    case 0x00E8:
    case 0x00E9:
    case 0x00EA: return U'e';
    case 0x00CC:
    case 0x00CD:
    case 0x0128: return U'I';
    case 0x00EC:
    case 0x00ED:
    case 0x0129: return U'i';
    case 0x00D2:
    case 0x00D3:
    case 0x00D4:
    case 0x00D5:
    case 0x01A0: return U'O';
    case 0x00F2:
    case 0x00F3:
    case 0x00F4:
    case 0x00F5:
    case 0x01A1: return U'o';
    case 0x00D9:
    case 0x00DA:
    case 0x0168:
    case 0x01AF: return U'U';
    case 0x00F9:
    case 0x00FA:
    case 0x0169:
    case 0x01B0: return U'u';
    case 0x00DD: return U'Y';
    case 0x00FD: return U'y';
    case 0x0110: return U'D';
    case 0x0111: return U'd';
    default: return c;
    }
}

std::string normalizeVietnameseInput(const std::string& text)
{
    std::u32string codePoints;
    if (!cocos2d::StringUtils::UTF8ToUTF32(text, codePoints))
        return text;
    std::u32string folded;
    folded.reserve(codePoints.size());
    for (char32_t c : codePoints) {
        // A letter typed as e followed by U+0301 keeps its e and loses the mark. Text made of
        // marks alone folds to an empty string.
        if (c >= 0x0300 && c <= 0x036F)
            continue;
        folded.push_back(vietnameseBaseLetter(c));
    }
    std::string out;
    if (!cocos2d::StringUtils::UTF32ToUTF8(folded, out))
        return text;
    return out;
}

} // namespace qarn::home
