/*
 * Compares strings so that embedded numbers order by value, builds byte keys with that same order,
 * and colours single letters of an announcement label. naturalCompare walks two texts directly,
 * while the key functions encode one text through writeNaturalDigitRun. The two routes have to
 * agree, so a changed tie rule in one needs the same change in the other. The colouring part works
 * on UTF-8 byte positions and translates them to letter indices before it touches the label.
 */
#include "ui/TextFormat.h"

#include <cstdint>
#include <vector>

#include "2d/CCLabel.h"
#include "2d/CCSprite.h"

namespace qarn::ui {

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

const cocos2d::Color3B kLevelGold(255, 190, 35);
const cocos2d::Color3B kHighlightBlue(45, 145, 240);
const std::string kLevelPrefix = "c\xE1\xBA\xA5p "; // "cấp "

// Takes a byte range because the callers find their matches with byte searches. An end beyond the
// text is cut off, and a letter without a sprite is skipped.
void colorByteRange(cocos2d::Label* label, const std::vector<int>& letterOfByte, size_t begin, size_t end,
                    const cocos2d::Color3B& color)
{
    for (size_t i = begin; i < end && i < letterOfByte.size(); ++i) {
        if (letterOfByte[i] < 0)
            continue; // a continuation byte: its letter starts earlier
        if (cocos2d::Sprite* letter = label->getLetter(letterOfByte[i]))
            letter->setColor(color);
    }
}
} // namespace

int naturalCompare(const std::string& a, const std::string& b)
{
    size_t i = 0, j = 0;
    for (;;) {
        const bool endA = i >= a.size(), endB = j >= b.size();
        if (endA || endB)
            return endA && endB ? 0 : (endA ? -1 : 1);
        if (isDigit(a[i]) && isDigit(b[j])) {
            size_t ea = i, eb = j;
            while (ea < a.size() && isDigit(a[ea]))
                ++ea;
            while (eb < b.size() && isDigit(b[eb]))
                ++eb;
            // Leading zeros carry no value, so they are stepped over here and count again only as
            // the last tie-break.
            size_t za = i, zb = j;
            while (za < ea && a[za] == '0')
                ++za;
            while (zb < eb && b[zb] == '0')
                ++zb;
            // More significant digits mean a larger number, so "10" follows "9" (2 digits against
            // 1) without converting either, and long runs cannot overflow.
            const size_t digitsA = ea - za, digitsB = eb - zb;
            if (digitsA != digitsB)
                return digitsA < digitsB ? -1 : 1;
            for (size_t k = 0; k < digitsA; ++k)
                if (a[za + k] != b[zb + k])
                    return a[za + k] < b[zb + k] ? -1 : 1;
            // Equal values of different length: "a7" comes before "a07" (run 1 against 2), which
            // settles the order before the rest of the text is read.
            const size_t runA = ea - i, runB = eb - j;
            if (runA != runB)
                return runA < runB ? -1 : 1;
            i = ea;
            j = eb;
            continue;
        }
        // Compared as unsigned, since UTF-8 bytes from 0x80 up would be negative where char is
        // signed.
        const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
        if (ca != cb)
            return sign(static_cast<int>(ca) - static_cast<int>(cb));
        ++i;
        ++j;
    }
}

std::string naturalSortKey(const std::string& text)
{
    std::string key;
    key.reserve(text.size() + 8);
    appendNaturalSortKey(key, text);
    return key;
}

void appendNaturalSortKey(std::string& key, std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        if (!isDigit(text[i])) {
            key.push_back(text[i++]);
            continue;
        }
        size_t end = i;
        while (end < text.size() && isDigit(text[end]))
            ++end;
        const size_t at = key.size();
        // Grown to the largest possible size first, then cut to the end the writer returns. "007"
        // gets 3 + 19 bytes and keeps 4: the digit byte, count 1, '7' and run length 3.
        key.resize(at + kDigitRunKeyExtra + (end - i));
        key.resize(static_cast<size_t>(writeNaturalDigitRun(key.data() + at, text.substr(i, end - i)) - key.data()));
        i = end;
    }
}

void colorAnnouncement(cocos2d::Label* label, const std::string& highlight, const cocos2d::Color3B& color)
{
    if (!label)
        return;
    label->setTextColor(cocos2d::Color4B(255, 255, 255, 255));
    const std::string text = label->getString();
    // Maps a byte offset to its letter: "cấp" takes five bytes and gives 0, 1, -1, -1, 2.
    std::vector<int> letterOfByte(text.size(), -1);
    int letters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80 && c <= 0xBF)
            continue;
        letterOfByte[i] = letters++;
    }
    for (int k = 0; k < letters; ++k)
        if (cocos2d::Sprite* letter = label->getLetter(k))
            letter->setColor(color);

    // The end is searched behind the prefix because the prefix itself ends in a space, one of the
    // stop characters. In "cấp 12, " the gold covers "cấp 12".
    for (size_t at = text.find(kLevelPrefix); at != std::string::npos; at = text.find(kLevelPrefix, at + 1)) {
        size_t end = text.find_first_of(" ,.!;", at + kLevelPrefix.size());
        if (end == std::string::npos)
            end = text.size();
        colorByteRange(label, letterOfByte, at, end, kLevelGold);
    }
    // Painted last, so blue wins where the highlight overlaps a gold run.
    if (!highlight.empty()) {
        const size_t at = text.find(highlight);
        if (at != std::string::npos)
            colorByteRange(label, letterOfByte, at, at + highlight.size(), kHighlightBlue);
    }
}

} // namespace qarn::ui
