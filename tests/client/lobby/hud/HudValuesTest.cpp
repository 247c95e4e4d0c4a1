// The HUD's value formats and its geometry over viewports.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "lobby/hud/HudFormat.h"
#include "lobby/hud/HudLayout.h"

namespace qarn::lobby {
namespace {

// One row of a number formatting table: the input and its exact expected text. Both whole-number
// tests below share it, so its value is 64 bits wide to reach the extremes of int64_t.
struct CompactCase {
    int64_t value;
    const char* text;
};

// The text has at most one decimal, and the rest is cut, not rounded: 99999 is "99.9K", where
// rounding would give "100.0K". From 100 of a unit up the decimal goes, so 999999 is "999K", and a
// zero decimal is dropped, so 1000 is "1K". Negative values cut towards zero too: -1999999 is
// "-1.9M". T is the last unit; a million of them turns to exponent form, as in "1e+06T".
TEST(HudFormat, CompactNumbersCutTowardsZeroAndPickTheLargestUnit)
{
    const CompactCase cases[] = {
        {0, "0"},
        {999, "999"},
        {-999, "-999"},
        {1000, "1K"},
        {1999, "1.9K"},
        {12345, "12.3K"},
        {99999, "99.9K"},
        {100000, "100K"},
        {999999, "999K"},
        {1234567, "1.2M"},
        {1250000, "1.2M"},
        {123456789, "123M"},
        {2500000000LL, "2.5B"},
        {123000000000000LL, "123T"},
        {-1500, "-1.5K"},
        {-1999999, "-1.9M"},
        {1000000000000000000LL, "1e+06T"},
        {std::numeric_limits<int64_t>::min(), "-9.22337e+06T"},
    };
    for (const CompactCase& c : cases)
        EXPECT_EQ(formatCompactNumber(c.value), c.text) << c.value;
}

// The sign takes no part in the grouping, so -123 gets no comma after its minus. The smallest
// int64_t is in the table because its magnitude does not fit in int64_t: a formatter that simply
// negates the value would overflow there.
TEST(HudFormat, IntegersGroupByThreesWithoutALeadingSeparator)
{
    const CompactCase cases[] = {
        {0, "0"},
        {123, "123"},
        {1234, "1,234"},
        {123456, "123,456"},
        {1234567, "1,234,567"},
        {-1234, "-1,234"},
        {-123, "-123"},
        {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
    };
    for (const CompactCase& c : cases)
        EXPECT_EQ(formatInteger(c.value), c.text) << c.value;
}

// Hours run past two digits instead of wrapping into days: 360000 / 3600 gives "100:00:00".
// Negative seconds show as zero.
TEST(HudFormat, RecoveryTimesDoNotCapTheHoursAndShowNothingNegative)
{
    const struct {
        int seconds;
        const char* text;
    } cases[] = {{0, "00:00:00"}, {59, "00:00:59"}, {3661, "01:01:01"}, {360000, "100:00:00"}, {-30, "00:00:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(formatRecoveryTime(c.seconds), c.text) << c.seconds;
}

// The two functions are tested as a pair, the ratio and then its text. 1234 / 5000 is 24.68 %,
// which rounds to "24.7%", unlike the compact numbers, which cut. A maximum of zero or less gives
// 0 and is never a divisor, and results outside 0 to 100 are held at the ends.
TEST(HudFormat, ExperiencePercentIsEmptyWithoutANeedAndFullPastIt)
{
    const struct {
        int64_t exp, max;
        const char* text;
    } cases[] = {{1234, 5000, "24.7%"}, {5, 0, "0.0%"}, {5, -3, "0.0%"}, {9000, 5000, "100.0%"}, {-10, 100, "0.0%"}};
    for (const auto& c : cases)
        EXPECT_EQ(formatExperiencePercent(experiencePercent(c.exp, c.max)), c.text) << c.exp << "/" << c.max;
}

TEST(HudFormat, ClampKeepsTheLowEndForANaN)
{
    // Every comparison with a NaN is false, so the result depends on how the clamp orders its
    // comparisons. This row pins the low bound as the answer.
    EXPECT_EQ(clampValue(std::nanf(""), 2.f, 5.f), 2.f);
    EXPECT_EQ(clampValue(7.f, 2.f, 5.f), 5.f);
    EXPECT_EQ(clampValue(-1.f, 2.f, 5.f), 2.f);
    EXPECT_EQ(clampValue(3.f, 2.f, 5.f), 3.f);
}

// One viewport: the safe rect and widest pill text that go in, then the geometry expected from
// them.
struct LayoutCase {
    const char* name;
    cocos2d::Rect safe;
    float widestText;
    // expected
    float left, right, pillWidth, firstPillX, topStep, firstTopX;
    int leftCount;
    float railBackground, scrollHeight, marqueeWidth, chatWidth;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LayoutCase. Failures then print the case's name instead of its raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class HudLayoutTable : public ::testing::TestWithParam<LayoutCase> { };

TEST_P(HudLayoutTable, PlacesEveryPartInTheSafeRect)
{
    const LayoutCase& c = GetParam();
    const HudLayout layout = HudLayout::forSafeRect(c.safe);
    EXPECT_NEAR(layout.left, c.left, 0.01f);
    EXPECT_NEAR(layout.right, c.right, 0.01f);
    // The pill width depends on the text, so it is computed once and handed back to pillCenter. In
    // the narrow case the band is 816 - 265.6 = 550.4 wide; less three gaps of 54 and shared by
    // four pills, that leaves 97.1 each.
    const float pill = layout.pillWidth(c.widestText);
    EXPECT_NEAR(pill, c.pillWidth, 0.01f);
    EXPECT_NEAR(layout.pillCenter(0, pill).x, c.firstPillX, 0.01f);
    EXPECT_NEAR(layout.pillCenter(0, pill).y, c.safe.getMaxY() - 38.f, 0.01f);
    EXPECT_NEAR(layout.pillCenter(3, pill).x - layout.pillCenter(0, pill).x, 3.f * (pill + 54.f), 0.01f);
    EXPECT_NEAR(layout.topStep(), c.topStep, 0.01f);
    // The row of seven is centred between left and right. At the design size the middle is 660.8,
    // and three steps of 100 back from it give 360.8.
    EXPECT_NEAR(layout.topIcon(0).x, c.firstTopX, 0.01f);
    EXPECT_NEAR(layout.topIcon(6).x, c.firstTopX + 6.f * layout.topStep(), 0.01f);
    EXPECT_NEAR(layout.topIcon(0).y, c.safe.getMaxY() - 106.f, 0.01f);
    EXPECT_EQ(layout.leftCount(), c.leftCount);
    EXPECT_NEAR(layout.railBackgroundHeight(), c.railBackground, 0.01f);
    EXPECT_NEAR(layout.railScrollFrame().size.height, c.scrollHeight, 0.01f);
    EXPECT_NEAR(layout.railScrollFrame().origin.x, c.safe.getMaxX() - 132.f, 0.01f);
    EXPECT_NEAR(layout.marqueeWidth(), c.marqueeWidth, 0.01f);
    EXPECT_NEAR(layout.chatWidth(), c.chatWidth, 0.01f);
    EXPECT_NEAR(layout.bottomIcon(3).x, c.safe.getMaxX() - 74.f, 0.01f);
    EXPECT_NEAR(layout.bottomIcon(0).x, c.safe.getMaxX() - 74.f - 312.f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Viewports, HudLayoutTable,
    ::testing::Values(
        // The design size: seven top icons 100 apart, three left icons (the garden joins the rail).
        LayoutCase{"design_1200x660", cocos2d::Rect(0, 0, 1200, 660), 42.f, 265.6f, 1056.f, 120.f, 399.8f, 100.f,
                   360.8f, 3, 534.f, 430.f, 540.f, 516.f},
        // Narrow: the top icons close up below 100, the pills shrink to their slot, the marquee to 320.
        LayoutCase{"narrow_960x640", cocos2d::Rect(0, 0, 960, 640), 60.f, 265.6f, 816.f, 97.1f, 314.15f, 77.07f, 309.6f,
                   3, 514.f, 410.f, 532.4f, 480.f},
        // A notched phone: the safe rect starts 44 in and 21 up; everything shifts with it, and the
        // shorter height leaves two left icons.
        LayoutCase{"notched_safe_area", cocos2d::Rect(44, 21, 1246, 560), 30.f, 309.6f, 1146.f, 120.f, 466.8f, 100.f,
                   427.8f, 2, 434.f, 330.f, 540.f, 535.78f},
        // Too narrow for the band: the slots keep their floor of 84 and the marquee its 320.
        LayoutCase{"tiny_400x300", cocos2d::Rect(0, 0, 400, 300), 42.f, 265.6f, 256.f, 84.f, 53.8f, -14.67f, 304.8f, 0,
                   174.f, 96.f, 320.f, 480.f}),
    [](const auto& info) { return std::string(info.param.name); });

// The expected heights are 102 per entry plus 10, or the view height when that is larger: 7
// entries need 724 in a view of 430, while 6 entries need 622 and leave a view of 700 as it is.
// With no entries the max() keeps the index at 0 instead of -1.
TEST(HudLayout, RailInnerHeightGrowsOnlyWhenTheEntriesDoNotFit)
{
    const struct {
        float view;
        int entries;
        float inner, lastEntry;
    } cases[] = {{430.f, 7, 724.f, 60.f}, {430.f, 6, 622.f, 60.f}, {700.f, 6, 700.f, 138.f}, {200.f, 0, 200.f, 148.f}};
    for (const auto& c : cases) {
        const float inner = HudLayout::railInnerHeight(c.view, c.entries);
        EXPECT_FLOAT_EQ(inner, c.inner) << c.view << " " << c.entries;
        EXPECT_FLOAT_EQ(HudLayout::railEntryY(inner, std::max(0, c.entries - 1)), c.lastEntry);
    }
}

} // namespace
} // namespace qarn::lobby
