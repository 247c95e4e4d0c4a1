/*
 * Checks the text helpers of the client by tables of inputs and expected strings, plus a label
 * test that reads colours back letter by letter. Ordering is tested twice over: naturalCompare
 * must give the listed sign, and comparing the two naturalSortKey results as plain bytes must give
 * the same one. Fixed tables hold the edge cases, and a seeded random set then checks that the two
 * ways agree on every pair. The time helpers are held to their limits, including the ends of the
 * 64-bit range. The colour test needs the UI fixture, the others run without it.
 */
#include "UiFixture.h"

#include <random>

#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "ui/GameLabel.h"
#include "ui/TextFormat.h"
#include "ui/TimeFormat.h"

using qarn::ui::countdownClock;
using qarn::ui::naturalCompare;
using qarn::ui::naturalSortKey;
using qarn::ui::vietnamScheduleTime;

namespace {
// std::string::compare promises only the sign of its result, so it is folded to -1, 0 or 1 before
// it meets the expected value.
int sign(int v) { return (v > 0) - (v < 0); }
} // namespace

TEST(NaturalCompare, NumbersCompareByValue)
{
    // Thirty digits exceed any 64-bit integer, so these cases fail for a comparison that parses
    // the run into a number.
    const std::string thirty = "n" + std::string(30, '9');
    const std::string twentyNine = "n" + std::string(29, '9');
    struct Case {
        std::string a, b;
        int expected;
    };
    const Case cases[] = {
        {"item2", "item10", -1},
        {"item10", "item2", 1},
        {"a07", "a7", 1},
        {"a7", "a07", -1},
        {"a7", "a7", 0},
        {"a", "ab", -1},
        {"ab", "a", 1},
        {"", "", 0},
        {"", "0", -1},
        {"B", "a", -1}, // bytes, upper case first
        {"x000", "x0", 1},
        {"7", "007", -1},
        {"x0", "x", 1},
        {"a10b2", "a10b10", -1},
        {"a010b", "a10a", 1}, // equal values, longer run: decided there
        {thirty, twentyNine, 1},
        {twentyNine + "1", twentyNine + "2", -1},
        {"n" + std::string(40, '0') + "5", "n6", -1}, // leading zeros of any length
        {"-5", "+5", 1}, // signs are plain bytes
        {"\xC3\xA1", "b", 1}, // unsigned bytes
        {"pet 9", "pet 10", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " | " + c.b);
        EXPECT_EQ(naturalCompare(c.a, c.b), c.expected);
        EXPECT_EQ(sign(naturalSortKey(c.a).compare(naturalSortKey(c.b))), c.expected);
    }
}

TEST(NaturalCompare, SortKeysKeepTheOrderOfManyTexts)
{
    // Texts of digits, zeros and letters around them, and runs long enough for the wide count.
    std::mt19937 random(20261219);
    // Zero stands twice to make leading zeros likelier. The last two bytes are drawn one by one,
    // so broken UTF-8 occurs as well.
    const std::string alphabet = "00123456789aZ -/:\xC3\xA1"; // "/" and ":" border the digits
    // Runs above 255 digits have a length that no longer fits one byte. The first two differ in
    // their last digit only.
    std::vector<std::string> texts = {std::string(300, '7'), std::string(299, '7') + "8", "a" + std::string(260, '0')};
    for (int n = 0; n < 400; ++n) {
        std::string text;
        // Lengths run from 0 to 8, so empty and repeated texts turn up, and equal texts must
        // compare as 0.
        const int length = static_cast<int>(random() % 9);
        for (int k = 0; k < length; ++k)
            text.push_back(alphabet[random() % alphabet.size()]);
        texts.push_back(text);
    }
    // Both orders of a pair and each text against itself are covered: 403 texts give 162,409
    // comparisons. The first mismatch ends the test.
    for (const std::string& a : texts)
        for (const std::string& b : texts)
            ASSERT_EQ(sign(naturalSortKey(a).compare(naturalSortKey(b))), naturalCompare(a, b)) << a << " | " << b;
}

TEST(VietnamScheduleTime, ShowsUtcPlusSevenInsideTheRange)
{
    struct Case {
        int64_t t;
        const char* text;
    };
    // Both ends of the range are inclusive: 946684800 and 4102444800 give a text, one second
    // beyond gives an empty one. Adding seven hours to INT64_MAX would overflow, so that case
    // needs the range checked first.
    const Case cases[] = {
        {1704067200, "07:00:00 01/01/2024"},
        {946684800, "07:00:00 01/01/2000"},
        {4102444800, "07:00:00 01/01/2100"},
        {946684799, ""},
        {4102444801, ""},
        {0, ""},
        {-1, ""},
        {INT64_MAX, ""},
        {INT64_MIN, ""},
        {1709251199, "06:59:59 01/03/2024"}, // the last second of February in a leap year, UTC
        {1719766800, "00:00:00 01/07/2024"}, // 17:00 UTC the day before
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(vietnamScheduleTime(c.t), c.text);
    }
}

TEST(CountdownClock, HoursDoNotWrap)
{
    struct Case {
        int64_t s;
        const char* text;
    };
    // Hours take at least two digits and grow as needed: 90061 = 25 * 3600 + 60 + 1 gives
    // 25:01:01. Anything below zero shows as zero.
    const Case cases[] = {
        {-5, "00:00:00"},    {0, "00:00:00"},       {59, "00:00:59"},        {3725, "01:02:05"},
        {90061, "25:01:01"}, {360000, "100:00:00"}, {INT64_MIN, "00:00:00"}, {INT64_MAX, "2562047788015215:30:07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        EXPECT_EQ(countdownClock(c.s), c.text);
    }
}

namespace {
class Announcements : public uitest::UiTest { };

// A letter without a sprite gives a colour that no expectation uses, so it fails as a mismatch and
// not as a null access.
cocos2d::Color3B letterColor(cocos2d::Label* label, int index)
{
    cocos2d::Sprite* letter = label->getLetter(index);
    return letter ? letter->getColor() : cocos2d::Color3B(1, 2, 3);
}
} // namespace

TEST_F(Announcements, LettersGetTheColourLevelsGoldAndTheFirstNameBlue)
{
    // "Mèo đạt cấp 30! Mèo" : letters by code point.
    const std::string text = "M\xC3\xA8o \xC4\x91\xE1\xBA\xA1t c\xE1\xBA\xA5p 30! M\xC3\xA8o";
    cocos2d::Label* label = qarn::ui::createGameLabel(text, 20);
    ASSERT_NE(label, nullptr);
    // Starts away from white, so the white expected below can only come from colorAnnouncement.
    label->setTextColor(cocos2d::Color4B(10, 20, 30, 255));
    const cocos2d::Color3B base(205, 72, 42), gold(255, 190, 35), blue(45, 145, 240);
    qarn::ui::colorAnnouncement(label, "M\xC3\xA8o", base);
    EXPECT_EQ(label->getTextColor(), cocos2d::Color4B(255, 255, 255, 255));
    //                 M     è     o    ' '  đ     ạ     t    ' '  c     ấ     p     ' '  3     0     !     ' '  M     è     o
    const bool hasSprite[] = {1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1};
    // The empty entries belong to spaces and are not read. Gold covers the word before the number
    // and its digits but not the "!", and the second name stays in the base colour.
    const cocos2d::Color3B expected[] = {blue, blue, blue, {},   base, base, base, {},   gold, gold,
                                         gold, {},   gold, gold, base, {},   base, base, base};
    // Counts code points, not bytes, and stops the test before the loop could index past the
    // label.
    ASSERT_EQ(label->getStringLength(), 19);
    for (int i = 0; i < 19; ++i) {
        SCOPED_TRACE(i);
        if (hasSprite[i])
            EXPECT_EQ(letterColor(label, i), expected[i]);
        else
            EXPECT_EQ(label->getLetter(i), nullptr);
    }

    // An empty name is found at position 0 by a plain string search, yet it must not turn the
    // first letter blue.
    cocos2d::Label* plain = qarn::ui::createGameLabel("no name here", 20);
    qarn::ui::colorAnnouncement(plain, "", base);
    EXPECT_EQ(letterColor(plain, 0), base);
    qarn::ui::colorAnnouncement(plain, "absent", base);
    EXPECT_EQ(letterColor(plain, 0), base);
    qarn::ui::colorAnnouncement(nullptr, "x", base);
}
