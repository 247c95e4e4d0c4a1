/*
 * Turns names into byte strings that compare by base letter, and template and slot numbers into
 * small ranks. A name goes through appendVietnameseSortKey, which lowers ASCII itself and hands
 * every other sequence to writeFoldedSequence; that one decodes it, looks up the fold and encodes
 * the code point again when there is none. The decoder moves the shared position by at least one
 * byte per call, which is what ends the loop. The fold tables are constant, so no call affects
 * another.
 */
#include "items/BagSortOrder.h"

namespace qarn::inventory {
namespace {

struct FoldRange {
    uint32_t first;
    uint32_t last;
    char letter;
};

// Both cases of a letter map to the same lower-case base. Code points between the ranges, such as
// 196, have no fold and keep their own encoding.
constexpr FoldRange kFolds[] = {
    {192, 195, 'a'},   {224, 227, 'a'},   {258, 259, 'a'},   {7840, 7863, 'a'}, {200, 202, 'e'},
    {232, 234, 'e'},   {7864, 7879, 'e'}, {204, 205, 'i'},   {236, 237, 'i'},   {296, 297, 'i'},
    {7880, 7883, 'i'}, {210, 213, 'o'},   {242, 245, 'o'},   {416, 417, 'o'},   {7884, 7907, 'o'},
    {217, 218, 'u'},   {249, 250, 'u'},   {360, 361, 'u'},   {431, 432, 'u'},   {7908, 7921, 'u'},
    {221, 221, 'y'},   {253, 253, 'y'},   {7922, 7929, 'y'}, {272, 273, 'd'},
};

} // namespace

// The position must lie inside the text on entry. Example: E1 BA A3 gives 1, then 1 * 64 + 58 =
// 122, then 122 * 64 + 35 = 7843, and the position moves by 3.
uint32_t readUtf8CodePoint(const std::string& text, std::size_t& position)
{
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(position);
    std::size_t length = 0;
    uint32_t value = 0;
    if (lead < 0x80) {
        ++position;
        return lead;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    } else {
        ++position;
        return lead;
    }
    // Tested before the continuation bytes are read, so a sequence cut off by the end of the text
    // never leads to a read past it.
    if (position + length > text.size()) {
        ++position;
        return lead;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(position + i);
        // Only the lead byte is consumed here, so the byte that broke the sequence is read again
        // as a possible start of its own.
        if ((next & 0xC0) != 0x80) {
            ++position;
            return lead;
        }
        value = (value << 6) | (next & 0x3F);
    }
    position += length;
    return value;
}

namespace {

// The folds as two direct tables: Latin-1 to Latin Extended-B, and Latin Extended Additional.
constexpr uint32_t kLowFirst = 192, kLowLast = 432, kHighFirst = 7840, kHighLast = 7929;

template <uint32_t First, uint32_t Last>
struct FoldTable {
    // Zero means "no fold", so entries that no range fills need no further mark.
    char letters[Last - First + 1] = {};
    constexpr FoldTable()
    {
        // Code points outside First..Last are skipped silently. A new range in kFolds beyond both
        // tables has no effect until the bounds are widened too.
        for (const FoldRange& range : kFolds)
            for (uint32_t c = range.first; c <= range.last; ++c)
                if (c >= First && c <= Last)
                    letters[c - First] = range.letter;
    }
};

constexpr FoldTable<kLowFirst, kLowLast> kLowFolds;
constexpr FoldTable<kHighFirst, kHighLast> kHighFolds;

} // namespace

char foldVietnameseCodePoint(uint32_t codePoint)
{
    // The bounds test guards the index: 7843 misses this table and reads entry 3 of the high one,
    // which is 'a'.
    if (codePoint >= kLowFirst && codePoint <= kLowLast)
        return kLowFolds.letters[codePoint - kLowFirst];
    if (codePoint >= kHighFirst && codePoint <= kHighLast)
        return kHighFolds.letters[codePoint - kHighFirst];
    return 0;
}

namespace {

// The UTF-8 bytes (at most 4) of a code point, written at `out`; returns their end.
char* writeUtf8(char* out, uint32_t codePoint)
{
    if (codePoint < 0x80) {
        *out++ = static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        *out++ = static_cast<char>(0xC0 | (codePoint >> 6));
        *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint <= 0xFFFF) {
        *out++ = static_cast<char>(0xE0 | (codePoint >> 12));
        *out++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | ((codePoint >> 18) & 0x07));
        *out++ = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return out;
}

} // namespace

void appendUtf8(std::string& text, uint32_t codePoint)
{
    // Four bytes are the longest encoding, and append takes the end pointer, so no terminator is
    // needed.
    char bytes[4];
    text.append(bytes, writeUtf8(bytes, codePoint));
}

std::string vietnameseSortKey(const std::string& text)
{
    std::string key;
    // A key is never longer than its text, so this one reservation is enough.
    key.reserve(text.size());
    appendVietnameseSortKey(key, text);
    return key;
}

void appendVietnameseSortKey(std::string& key, const std::string& text)
{
    std::size_t position = 0;
    while (position < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[position]);
        if (lead < 0x80) {
            // No folded letter is ASCII: the common case skips the table.
            key.push_back(lead >= 'A' && lead <= 'Z' ? static_cast<char>(lead - 'A' + 'a') : static_cast<char>(lead));
            ++position;
            continue;
        }
        char bytes[4];
        key.append(bytes, writeFoldedSequence(bytes, text, position));
    }
}

char* writeFoldedSequence(char* out, const std::string& text, std::size_t& position)
{
    const std::size_t start = position;
    // An overlong pair such as C1 81 decodes to 65, so the capital-letter branch below can be
    // reached although the lead byte is not ASCII.
    const uint32_t c = readUtf8CodePoint(text, position);
    // A value from 0x80 up that used one byte can only be a failed decode. Without this test a
    // stray C0 would pass for code point 192 and turn into 'a'.
    if (c >= 0x80 && position - start == 1) {
        // A stray byte of a broken sequence is no letter: it stays exactly as it was.
        *out++ = text[start];
    } else if (const char letter = foldVietnameseCodePoint(c)) {
        *out++ = letter;
    } else if (c >= 'A' && c <= 'Z') {
        *out++ = static_cast<char>(c - 'A' + 'a');
    } else {
        out = writeUtf8(out, c);
    }
    return out;
}

// Pieces of one set share a key: 3102 and 3302 both have series 3 and member 2, giving 302. 3202
// has kind 2 and gets 1003202.
int32_t equipmentSetKey(int32_t templateId)
{
    const int32_t series = templateId / 1000;
    const int32_t member = templateId % 100;
    const int32_t kind = (templateId / 100) % 10;
    int32_t allowance = 0;
    switch (series) {
    case 1:
    case 2: allowance = 1; break;
    case 3: allowance = 3; break;
    case 4: allowance = 5; break;
    case 5: allowance = 8; break;
    default: allowance = 0; break;
    }
    // The offset puts pieces without a set behind all sets, whose largest key is 508, and keeps
    // each template apart from the others.
    if (member <= 0 || member > allowance)
        return templateId + 1000000;
    if (kind == 1 || kind == 3 || kind == 4 || kind == 6)
        return series * 100 + member;
    return templateId + 1000000;
}

int32_t equipmentTypeOrder(int32_t equipSlot)
{
    // The result is a sort rank, not a slot: 3 comes first, then 1, 2 and 4, and unknown slots
    // share the last rank.
    switch (equipSlot) {
    case 3: return 0;
    case 1: return 1;
    case 2: return 2;
    case 4: return 3;
    default: return 4;
    }
}

} // namespace qarn::inventory
