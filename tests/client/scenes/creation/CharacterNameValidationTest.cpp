// The character name check: the UTF-8 reader, trimming, the verdicts and the table of supported
// code points, which is held against the Unicode character database installed on the machine.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "scenes/CharacterNameValidation.h"

namespace v = qarn::validation;

namespace {

// Inclusive first and last code points, one pair per run, spliced in as initialisers. The range
// tests check this table for order and also draw from it the edge values they pass to
// isSupportedNameCodePoint.
constexpr std::pair<uint32_t, uint32_t> kRanges[] = {
#include "names/CharacterNameRanges.inc"
};

// Encodes one code point by its size class, with the lead byte holding the top bits and each later
// byte six more: 0x1F600 gives F0 9F 98 80. It refuses nothing, so a surrogate or a value above
// 0x10FFFF would come out as malformed bytes; callers pass encodable values only.
std::string utf8(uint32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// The unit is appended whole, so with a four-byte character the count is still in code points, not
// bytes. Zero or fewer times gives an empty string.
std::string repeat(const std::string& unit, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += unit;
    return out;
}

TEST(NameCodePointReader, AcceptsExactlyWellFormedSequences)
{
    struct Case {
        std::string bytes;
        bool ok;
        uint32_t value;
    };
    // The accepted rows after the first two are the smallest and largest values of the two-,
    // three- and four-byte forms. The NUL row needs the length constructor, because the plain
    // literal would convert to an empty string and become the last case.
    const std::vector<Case> cases = {
        {"A", true, 0x41},
        {std::string(1, '\0'), true, 0},
        {"\xC2\x80", true, 0x80},
        {"\xDF\xBF", true, 0x7FF},
        {"\xE0\xA0\x80", true, 0x800},
        {"\xEF\xBF\xBF", true, 0xFFFF},
        {"\xF0\x90\x80\x80", true, 0x10000},
        {"\xF4\x8F\xBF\xBF", true, 0x10FFFF},
        {"\x80", false, 0},
        {"\xC0\xAF", false, 0},
        {"\xC1\xBF", false, 0},
        {"\xE0\x80\xAF", false, 0}, // overlong
        {"\xED\xA0\x80", false, 0}, // encoded surrogate
        {"\xF0\x80\x80\xAF", false, 0}, // overlong
        {"\xF4\x90\x80\x80", false, 0}, // above U+10FFFF
        {"\xF5\x80\x80\x80", false, 0},
        {"\xFF", false, 0},
        {"\xE1\x80", false, 0}, // truncated
        {"\xE1\x41\x80", false, 0}, // bad continuation
        {"", false, 0},
    };
    for (const Case& c : cases) {
        size_t position = 0;
        // A start value that no case expects, so a reader that returns true without storing its
        // result is caught, even for the NUL row whose answer is 0.
        uint32_t value = 0xDEAD;
        EXPECT_EQ(v::readNameCodePoint(c.bytes, position, value), c.ok) << testing::PrintToString(c.bytes);
        // After a refusal only the return value is checked; what is left in position and value is
        // not pinned here.
        if (c.ok) {
            EXPECT_EQ(value, c.value);
            // Each accepted string holds one code point, so the reader has to stop exactly at its
            // end.
            EXPECT_EQ(position, c.bytes.size());
        }
    }
}

TEST(NameWhitespace, IsExactlyTheWhiteSpaceProperty)
{
    const std::vector<uint32_t> white = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,  0x1680,
                                         0x2000, 0x2005, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    for (uint32_t c : white)
        EXPECT_TRUE(v::isNameWhitespace(c)) << std::hex << c;
    // The list above names 17 code points, skipping eight between U+2000 and U+200A. Counting over
    // the whole code space covers those and rules out extras: 5 controls from 0x09 to 0x0D, 11
    // from U+2000 to U+200A and 9 single ones make 25.
    int count = 0;
    for (uint32_t c = 0; c < 0x110000; ++c)
        count += v::isNameWhitespace(c) ? 1 : 0;
    EXPECT_EQ(count, 25);
    // Near misses: the neighbours of the 0x09 to 0x0D run, and characters that draw nothing or
    // look blank without having the property.
    for (uint32_t c : {0x08u, 0x0Eu, 0x200Bu, 0x200Du, 0x2060u, 0xFEFFu, 0x180Eu})
        EXPECT_FALSE(v::isNameWhitespace(c)) << std::hex << c;
}

TEST(NameNormalisation, TrimsWhitespaceAndLeavesMalformedInputAlone)
{
    // One malformed sequence anywhere keeps the whole string as it is, outer spaces included.
    // Well-formed input loses whitespace at both ends only, so inner spaces and the control 0x01
    // stay. Literals are split where a letter such as A follows a hex escape, since the escape
    // would otherwise swallow it as another digit.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"   ", ""},
        {" \t\xC2\xA0\xE3\x80\x80 ", ""},
        {"  ab  ", "ab"},
        {"\xE3\x80\x80"
         "An\xC2\xA0",
         "An"},
        {" a b ", "a b"},
        {" \x80 ", " \x80 "},
        {" ab\xC0\xAF ", " ab\xC0\xAF "},
        {" ab\xED\xA0\x80", " ab\xED\xA0\x80"},
        {"ab \xE1\x80", "ab \xE1\x80"},
        {"\x01x\x01", "\x01x\x01"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(v::normalizeCharacterName(in), out) << testing::PrintToString(in);
}

TEST(NameCheck, GivesTheVerdictOfEachKindOfName)
{
    const std::string viet = "Vi\xE1\xBB\x87t"; // precomposed: 4 code points
    // Length is counted without composing marks: two of these plus "ab" are 6 + 6 + 2 = 14 and
    // pass, and one more letter makes 15 and TooLong.
    const std::string vietMarks = "Vie\xCC\x82\xCC\xA3t"; // e + circumflex + dot below: 6
    // The rows also fix the order of the checks. Trimming comes first, so outer spaces do no harm
    // and blanks alone are Empty. A bad character outranks length: ten letters, a space and ten
    // letters are 21 code points yet give InvalidCharacter. The limit is 14 code points whatever
    // their size, so 14 four-byte characters, 56 bytes, are Valid.
    const std::vector<std::pair<std::string, int>> cases = {
        {"", v::Empty},
        {"    ", v::Empty},
        {"\t\t", v::Empty},
        {"\xC2\xA0", v::Empty},
        {"\xE3\x80\x80", v::Empty},
        {"  An  ", v::Valid},
        {"An Binh", v::InvalidCharacter},
        {"An\xC2\xA0"
         "Binh",
         v::InvalidCharacter},
        {"An\xE3\x80\x80"
         "Binh",
         v::InvalidCharacter},
        {"An\xE2\x80\x8B"
         "B",
         v::InvalidCharacter}, // U+200B
        {"An\xE2\x80\x8D"
         "B",
         v::InvalidCharacter}, // U+200D
        {"An\xC2\xAD"
         "B",
         v::InvalidCharacter}, // U+00AD
        {"An\xEF\xBB\xBF"
         "B",
         v::InvalidCharacter}, // U+FEFF
        {"An\xEF\xB8\x8F", v::InvalidCharacter}, // U+FE0F
        {"An\xEF\xBF\xBD", v::InvalidCharacter}, // U+FFFD
        {"A\xCD\x8F", v::InvalidCharacter}, // U+034F
        {utf8(0x1F600), v::Valid},
        {repeat("a", 14), v::Valid},
        {repeat("a", 15), v::TooLong},
        {repeat("a", 10) + " " + repeat("a", 10), v::InvalidCharacter},
        {repeat("a", 20) + "\x80", v::InvalidCharacter},
        {repeat(utf8(0x1F600), 14), v::Valid},
        {repeat(utf8(0x1F600), 15), v::TooLong},
        {repeat(utf8(0x20000), 14), v::Valid},
        {viet, v::Valid},
        {vietMarks, v::Valid},
        {viet + viet + "ab" + "cd", v::Valid}, // 12
        {vietMarks + vietMarks + "ab", v::Valid}, // 14
        {vietMarks + vietMarks + "abc", v::TooLong}, // 15
        {"a\xCC\x80\xCC\x81\xCC\x83\xCC\x89\xCC\xA3", v::Valid},
        {" \x80 ", v::InvalidCharacter},
        {"\xC0\xAF", v::InvalidCharacter},
        {"\xC1\x81", v::InvalidCharacter},
        {"ab\xED\xA0\x80", v::InvalidCharacter},
        {"ab\xF0\x9F\x98", v::InvalidCharacter},
        {"a\x01"
         "b",
         v::InvalidCharacter},
        {utf8(0x12000), v::InvalidCharacter}, // cuneiform
        {utf8(0x13000), v::InvalidCharacter}, // Egyptian hieroglyph
        {utf8(0x1342E), v::InvalidCharacter},
        {utf8(0x14400), v::InvalidCharacter}, // Anatolian
        {utf8(0x16800), v::InvalidCharacter}, // Bamum Supplement
        {utf8(0x17000), v::InvalidCharacter}, // Tangut
        {utf8(0x18800), v::InvalidCharacter}, // Tangut Components
        {utf8(0x18B00), v::Valid}, // Khitan Small Script
        {utf8(0x12F90), v::Valid}, // Cypro-Minoan
        {utf8(0xE000), v::InvalidCharacter}, // private use
        {utf8(0xE0041), v::InvalidCharacter}, // tag
        {utf8(0x34000), v::InvalidCharacter},
    };
    for (const auto& [name, verdict] : cases)
        EXPECT_EQ(v::validateCharacterName(name), verdict) << testing::PrintToString(name);
}

TEST(NameCheck, RefusalsMapToTheirTexts)
{
    // -1 means there is no refusal text to show, so a caller has to test for it before looking up
    // an entry.
    EXPECT_EQ(v::characterNameCheckTextEntry(v::Valid), -1);
    EXPECT_EQ(v::characterNameCheckTextEntry(v::Empty), 948);
    EXPECT_EQ(v::characterNameCheckTextEntry(v::InvalidCharacter), 947);
    EXPECT_EQ(v::characterNameCheckTextEntry(v::TooLong), 949);
}

TEST(NameRangeTable, IsSortedDisjointNonAdjacentAndSearchedAtEveryEdge)
{
    for (size_t i = 0; i < std::size(kRanges); ++i) {
        const auto [first, last] = kRanges[i];
        ASSERT_LE(first, last);
        if (i > 0) {
            // A gap of at least one code point is required: after an entry ending at 0x207FF the
            // next may start at 0x20801 but not 0x20800. The probes just outside each entry below
            // rely on this, as touching entries would make them land in a neighbour.
            ASSERT_GT(first, kRanges[i - 1].second + 1) << "entry " << i;
        }
        EXPECT_TRUE(v::isSupportedNameCodePoint(first)) << std::hex << first;
        EXPECT_TRUE(v::isSupportedNameCodePoint(last)) << std::hex << last;
        // For an entry of a single code point the three probes coincide.
        EXPECT_TRUE(v::isSupportedNameCodePoint(first + (last - first) / 2)) << std::hex << first;
        EXPECT_FALSE(v::isSupportedNameCodePoint(first - 1)) << std::hex << first - 1;
        EXPECT_FALSE(v::isSupportedNameCodePoint(last + 1)) << std::hex << last + 1;
    }
    EXPECT_FALSE(v::isSupportedNameCodePoint(0));
    EXPECT_FALSE(v::isSupportedNameCodePoint(0xFFFFFFFFu));
}

// Expected figures for one plane: entries counts the runs in the table, codePoints adds up their
// lengths.
struct PlaneShape {
    uint32_t plane;
    size_t entries;
    uint64_t codePoints;
    std::pair<uint32_t, uint32_t> firstEntry;
    std::pair<uint32_t, uint32_t> lastEntry;
};

TEST(NameRangeTable, IdeographPlanesHoldTheirRunsAndCounts)
{
    // Pinned figures, to be changed together with the table. They agree with the block list below,
    // whose counts add up to 5781 for plane 2 and 1110 for plane 3.
    const std::vector<PlaneShape> shapes = {
        {2, 1132, 5781, {0x20000, 0x207FF}, {0x2F8B6, 0x2F8B6}},
        {3, 297, 1110, {0x30000, 0x301FF}, {0x33410, 0x33410}},
    };
    for (const PlaneShape& shape : shapes) {
        std::vector<std::pair<uint32_t, uint32_t>> entries;
        uint64_t count = 0;
        // An entry belongs to the plane of its first code point, found by dropping the low 16
        // bits: 0x2F8B6 falls in plane 2.
        for (const auto& range : kRanges)
            if (range.first >> 16 == shape.plane) {
                entries.push_back(range);
                count += range.second - range.first + 1;
            }
        // Has to stop the test here, because front() and back() are undefined on an empty vector.
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries.size(), shape.entries) << "plane " << shape.plane;
        EXPECT_EQ(count, shape.codePoints) << "plane " << shape.plane;
        EXPECT_EQ(entries.front(), shape.firstEntry);
        EXPECT_EQ(entries.back(), shape.lastEntry);
    }
    // Per block: whole runs and the counts picked from each extension.
    struct Block {
        uint32_t first;
        uint32_t last;
        uint64_t codePoints;
    };
    const std::vector<Block> blocks = {
        {0x20000, 0x2A6DF, 2048 + 2536}, {0x2A700, 0x2B73F, 111},       {0x2B740, 0x2B81D, 222},
        {0x2B820, 0x2CEAF, 193},         {0x2CEB0, 0x2EBEF, 47},        {0x2EBF0, 0x2EE5D, 622},
        {0x2F800, 0x2FA1F, 2},           {0x30000, 0x3134F, 512 + 130}, {0x31350, 0x323AF, 22},
        {0x323B0, 0x3347F, 446},
    };
    // This count goes through the lookup instead of the table, so a search that disagrees with its
    // entries shows up here.
    for (const Block& block : blocks) {
        uint64_t count = 0;
        for (uint32_t c = block.first; c <= block.last; ++c)
            count += v::isSupportedNameCodePoint(c) ? 1 : 0;
        EXPECT_EQ(count, block.codePoints) << std::hex << block.first;
    }
    for (uint32_t c : {0x2B740u, 0x2B81Du, 0x2EBF0u, 0x2EE5Du, 0x2F884u, 0x2F8B6u, 0x301FFu})
        EXPECT_TRUE(v::isSupportedNameCodePoint(c)) << std::hex << c;
    // 0x33410 is the last supported code point, so the rest up to U+10FFFF must be refused. ASSERT
    // ends at the first wrong one instead of reporting up to a million.
    for (uint32_t c = 0x33411; c < 0x110000; ++c)
        ASSERT_FALSE(v::isSupportedNameCodePoint(c)) << std::hex << c;
}

// Planes 0 and 1 hold the graphic characters of the installed database (Debian's unicode-data),
// without default-ignorables, U+FFFD and the undrawn historic scripts.
TEST(NameRangeTable, LowPlanesMatchTheInstalledCharacterDatabase)
{
    std::ifstream file("/usr/share/unicode/UnicodeData.txt");
    ASSERT_TRUE(file) << "install the unicode-data package (scripts/packages.txt)";
    // Indexed by code point for planes 0 and 1. Code points the database does not list stay false,
    // so unassigned ones must be unsupported.
    std::vector<bool> graphic(0x20000, false);
    std::string line;
    uint32_t rangeFirst = 0;
    while (std::getline(file, line)) {
        std::istringstream in(line);
        std::string code, name, category;
        std::getline(in, code, ';');
        std::getline(in, name, ';');
        std::getline(in, category, ';');
        const auto cp = static_cast<uint32_t>(std::stoul(code, nullptr, 16));
        // Large blocks are listed as two lines, First and Last, without the code points between.
        // The First line only stores the start: AC00 is remembered, and the D7A3 line then marks
        // all Hangul syllables.
        if (name.size() > 8 && name.compare(name.size() - 8, 8, ", First>") == 0) {
            rangeFirst = cp;
            continue;
        }
        const bool isLast = name.size() > 7 && name.compare(name.size() - 7, 7, ", Last>") == 0;
        const uint32_t lo = isLast ? rangeFirst : cp;
        // The bound keeps the writes below inside the vector. The first letter of the category
        // decides: letters, marks, numbers, punctuation and symbols count as graphic, while the C
        // and Z groups do not.
        if (cp >= 0x20000 || category.empty() || std::string("LMNPS").find(category[0]) == std::string::npos)
            continue;
        for (uint32_t c = lo; c <= cp; ++c)
            graphic[c] = true;
    }
    // These can pass the category test but are still refused as names, so they are cleared after
    // the file has been read. The gap between 0x18AFF and 0x18D00 leaves Khitan Small Script
    // supported, as the verdict cases expect.
    const std::vector<std::pair<uint32_t, uint32_t>> excluded = {
        {0x034F, 0x034F},   {0x115F, 0x1160},   {0x17B4, 0x17B5},   {0x180B, 0x180D},
        {0x180F, 0x180F},   {0x3164, 0x3164},   {0xFE00, 0xFE0F},   {0xFFA0, 0xFFA0},
        {0xFFFD, 0xFFFD},   {0x12000, 0x1254F}, {0x13000, 0x1342E}, {0x13460, 0x143FF},
        {0x14400, 0x1467F}, {0x16800, 0x16A3F}, {0x17000, 0x18AFF}, {0x18D00, 0x18DFF},
    };
    for (const auto& [first, last] : excluded)
        for (uint32_t c = first; c <= last; ++c)
            graphic[c] = false;
    size_t mismatches = 0;
    // The counter is raised only when the two sides differ, and the first ten differences are
    // printed; the check after the loop gives the full number.
    for (uint32_t c = 0; c < 0x20000; ++c)
        if (v::isSupportedNameCodePoint(c) != graphic[c] && ++mismatches <= 10)
            ADD_FAILURE() << "U+" << std::hex << c << " supported=" << v::isSupportedNameCodePoint(c);
    EXPECT_EQ(mismatches, 0u);
    // Controls, formats, separators, surrogates and private use among them are never supported.
    for (uint32_t c : {0x00u, 0x1Fu, 0x7Fu, 0x9Fu, 0x00ADu, 0x200Bu, 0x200Fu, 0x2028u, 0x2060u, 0xD800u, 0xDFFFu,
                       0xE000u, 0xF8FFu, 0xFEFFu})
        EXPECT_FALSE(v::isSupportedNameCodePoint(c)) << std::hex << c;
    // Combining marks must pass for names typed in decomposed form. 0x21 and 0x7E are the ends of
    // visible ASCII; the space at 0x20 is a separator, which is why "An Binh" is refused.
    for (uint32_t c : {0x0300u, 0x0301u, 0x0303u, 0x0309u, 0x0323u, 0x21u, 0x7Eu, 0xFFFCu, 0x1F600u, 0x10000u})
        EXPECT_TRUE(v::isSupportedNameCodePoint(c)) << std::hex << c;
}

} // namespace
