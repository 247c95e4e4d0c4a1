// The VIP tier table: the tier file's lines, the privilege markup, the built-in tiers and gifts and
// the level lookups.
#include <gtest/gtest.h>

#include <climits>

#include "ShopFixture.h"
#include "features/shop/VipTiers.h"

namespace {

using namespace qarn::vip;

// The part of a styled run that the markup test compares: its text and its colour. The expected
// tables below can be written as plain braces because of it.
struct RunSpec {
    std::string text;
    cocos2d::Color4B color;
};

// Adds one inner vector for each parsed line before looking at its runs, so a line without runs
// still counts and shows up in the size check of the caller.
std::vector<std::vector<RunSpec>> flatten(const std::vector<VipFormattedLine>& lines)
{
    std::vector<std::vector<RunSpec>> out;
    for (const VipFormattedLine& line : lines) {
        out.emplace_back();
        for (const VipStyledRun& run : line.runs)
            out.back().push_back({run.text, run.color});
    }
    return out;
}

// Taken from the header, so the expectations follow a change of these two colours; the other four
// colours in the markup table are written out as numbers and do not.
const cocos2d::Color4B kBrown = VipBodyBrownColor;
const cocos2d::Color4B kRed = VipHighlightRedColor;

TEST(VipTiers, DescriptionMarkup)
{
    struct Case {
        const char* text;
        std::vector<std::vector<RunSpec>> lines;
    };
    // An underscore ends a line and pieces with nothing but blanks give none, so "a__b_   _"
    // yields two lines. A star with two digits sets the colour and vanishes, even when the result
    // is the default brown, as with *12; "*1x" lacks the second digit and stays as text. Runs of
    // white space shrink to one space, and the full-width colon becomes a plain one.
    const Case cases[] = {
        {"*07 A_*11 B", {{{"A", kBrown}}, {{"B", kRed}}}},
        {"*11   Hello    world  ", {{{"Hello world", kRed}}}},
        {"Giờ\xEF\xBC\x9A 5", {{{"Giờ: 5", kBrown}}}},
        {"*1x tiếp", {{{"*1x tiếp", kBrown}}}},
        {"*12 nâu", {{{"nâu", kBrown}}}},
        {"a__b_   _", {{{"a", kBrown}}, {{"b", kBrown}}}},
        {"*05xanh*06lam *08tím*09cam", {{{"xanh", {42, 132, 46, 255}}, {"lam", {38, 108, 186, 255}},
                                          {"tím", {148, 52, 168, 255}}, {"cam", {205, 102, 20, 255}}}}},
        // The colour of one piece does not carry into the next; a code at the piece's end is cut off.
        {"*11 đỏ_nâu*1", {{{"đỏ", kRed}}, {{"nâu*1", kBrown}}}},
        {"x\t\r\n y", {{{"x y", kBrown}}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        const auto got = flatten(parseVipDescriptionLines(c.text));
        // The sizes are asserted, not just expected, because the loops below index the expected
        // table with the positions of the parsed result.
        ASSERT_EQ(got.size(), c.lines.size()) << c.text;
        for (size_t l = 0; l < got.size(); ++l) {
            ASSERT_EQ(got[l].size(), c.lines[l].size()) << c.text << " line " << l;
            for (size_t r = 0; r < got[l].size(); ++r) {
                EXPECT_EQ(got[l][r].text, c.lines[l][r].text) << c.text;
                EXPECT_EQ(got[l][r].color, c.lines[l][r].color) << c.text << " " << got[l][r].text;
            }
        }
    }
}

TEST(VipTiers, TierFileLines)
{
    struct Case {
        const char* text;
        std::vector<std::pair<int32_t, int32_t>> tiers; // level, diamonds
        // Counts the lines of the tier that comes first after sorting, not of the first row in the
        // text. It is not looked at when no tier is expected.
        size_t firstTierLines;
    };
    // Fields lie between bars: the first is ignored, then come level, diamonds and text. A row is
    // dropped when its level is below 1 or unreadable, or when it has no text field. Diamonds
    // never drop a row: -20 and "xyz" both become 0. Numbers too large for 32 bits stop at the
    // limit, so -99999999999 is still negative and gives 0 diamonds, or as a level loses the row.
    const Case cases[] = {
        {"x|3|1000|*07 A_*11 B", {{3, 1000}}, 2},
        {"x|3|1000|*07 A_*11 B\r", {{3, 1000}}, 2},
        {"|2|-20|A", {{2, 0}}, 1},
        {"|0|50|A\n|abc|50|A\n|4|50\n", {}, 0},
        {"|5|50|A|B_C", {{5, 50}}, 1},
        {"|2|500|A\n\n|1|200|B", {{1, 200}, {2, 500}}, 1},
        {"| +7 |xyz|A", {{7, 0}}, 1},
        {"|99999999999|99999999999|A", {{INT32_MAX, INT32_MAX}}, 1},
        {"|1|-99999999999|A", {{1, 0}}, 1},
        {"|-99999999999|1|A", {}, 0},
    };
    for (const Case& c : cases) {
        const auto tiers = parseVipTierText(c.text);
        ASSERT_EQ(tiers.size(), c.tiers.size()) << c.text;
        for (size_t i = 0; i < tiers.size(); ++i) {
            EXPECT_EQ(tiers[i].level, c.tiers[i].first) << c.text;
            EXPECT_EQ(tiers[i].diamonds, c.tiers[i].second) << c.text;
        }
        if (!tiers.empty()) {
            EXPECT_EQ(tiers[0].lines.size(), c.firstTierLines) << c.text;
        }
    }
    // The text ends at a fourth bar; a level above the gift table carries the last gift row.
    const auto cut = parseVipTierText("|30|5|A|B_C");
    ASSERT_EQ(cut.size(), 1u);
    ASSERT_EQ(cut[0].lines.size(), 1u);
    EXPECT_EQ(cut[0].lines[0].runs[0].text, "A");
    // Level 30 has no gift row of its own; 8 and 200 are the first two quantities of row 18.
    EXPECT_EQ(cut[0].gifts[0].quantity, 8);
    EXPECT_EQ(cut[0].gifts[1].quantity, 200);
}

TEST(VipTiers, IntegerConversion)
{
    // Leading blanks and one sign are accepted, and reading stops at the first character that is
    // no digit, so "  -7x" gives -7. In "- 5" the blank follows the sign and no digit is read,
    // hence 0. Clamping goes by value and not by length: a long row of leading zeros before 12
    // still gives 12.
    const std::pair<const char*, int32_t> cases[] = {
        {"42", 42},           {"  -7x", -7},         {"+3", 3},           {"abc", 0}, {"", 0},
        {"2147483647", INT32_MAX}, {"2147483648", INT32_MAX}, {"-2147483648", INT32_MIN},
        {"-2147483649", INT32_MIN}, {"000000000000000000012", 12}, {"- 5", 0},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(parseVipInteger(text), value) << text;
}

TEST(VipTiers, LevelLookups)
{
    // Out of order on purpose: after parsing the levels stand as 1, 3, 4, 4, 5, with a gap at 2
    // and a double at 4.
    const auto tiers = parseVipTierText("|5|30|E\n|1|10|A\n|3|20|C\n|4|1|first\n|4|2|second");
    ASSERT_EQ(tiers.size(), 5u);
    // Pairs of asked level and returned tier. A level below 1 gets the first tier; a level without
    // a tier gets the last one, even inside a gap: 2 leads to 5, not to its neighbours 1 or 3.
    const std::pair<int32_t, int32_t> cases[] = {{2, 5}, {9, 5}, {0, 1}, {-3, 1}, {1, 1}, {3, 3}, {5, 5}};
    for (const auto& [level, tier] : cases)
        EXPECT_EQ(tierForLevel(tiers, level).level, tier) << level;
    // Two tiers of one level: the one that sorts first (the file's order is kept).
    EXPECT_EQ(tierForLevel(tiers, 4).diamonds, 1);

    struct GiftCase {
        int32_t level;
        int32_t row;
    };
    // Gift rows are clamped to 1 through 18, unlike the tier lookup: 0 and -5 read row 1, 25 reads
    // row 18.
    for (const GiftCase& c : {GiftCase{0, 1}, GiftCase{-5, 1}, GiftCase{25, 18}, GiftCase{18, 18}, GiftCase{7, 7}}) {
        const auto got = sampleGiftsForLevel(c.level);
        const auto want = sampleGiftsForLevel(c.row);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(got[i].templateId, want[i].templateId) << c.level;
            EXPECT_EQ(got[i].quantity, want[i].quantity) << c.level;
        }
    }
}

TEST(VipTiers, BuiltInGifts)
{
    struct Case {
        int32_t level;
        int32_t templateIds[3];
        int32_t quantities[3];
        // The rank belongs to the row and not to the item: 540101 has rank 6 at level 12 and rank
        // 7 at level 18.
        int32_t fragmentRank;
        const char* fragmentName;
    };
    const Case cases[] = {
        {1, {510101, 1015, 1018}, {1, 10, 10}, 2, "Mảnh trang bị C"},
        {4, {530101, 1805, 2}, {1, 10, 1}, 3, "Mảnh trang bị B"},
        {9, {540301, 1016, 1019}, {1, 50, 50}, 5, "Mảnh trang bị S"},
        {12, {540101, 1017, 1020}, {2, 50, 50}, 6, "Mảnh trang bị SS"},
        {14, {540301, 1806, 1017}, {3, 30, 80}, 6, "Mảnh trang bị SS"},
        {18, {540101, 1017, 1020}, {8, 200, 200}, 7, "Mảnh trang bị SSS"},
    };
    for (const Case& c : cases) {
        const auto gifts = sampleGiftsForLevel(c.level);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(gifts[i].templateId, c.templateIds[i]) << c.level;
            EXPECT_EQ(gifts[i].quantity, c.quantities[i]) << c.level;
            EXPECT_FALSE(gifts[i].isPet);
            // The fragment in slot 0 drops the last two digits of its id for the icon, so 510101
            // uses 5101.bin; the other slots use the whole id, such as 1015.bin.
            EXPECT_EQ(gifts[i].iconPath, "/assets/icons/" + std::to_string(i == 0 ? c.templateIds[0] / 100
                                                                                   : c.templateIds[i]) + ".bin");
        }
        EXPECT_EQ(gifts[0].itemType, 8);
        EXPECT_EQ(gifts[0].rankId, c.fragmentRank);
        EXPECT_EQ(gifts[0].name, c.fragmentName);
    }
    EXPECT_EQ(sampleGiftsForLevel(4)[2].name, "Túi Xu");
    EXPECT_EQ(sampleGiftsForLevel(1)[2].itemType, 3);
    EXPECT_EQ(sampleGiftsForLevel(11)[2].name, "Chìa Bạch Kim");
}

TEST(VipTiers, BuiltInTiers)
{
    const auto tiers = builtInVipTiers();
    ASSERT_EQ(tiers.size(), 18u);
    for (size_t i = 0; i < tiers.size(); ++i) {
        const SampleVipTier& tier = tiers[i];
        const int32_t level = static_cast<int32_t>(i) + 1;
        EXPECT_EQ(tier.level, level);
        EXPECT_EQ(tier.diamonds, FallbackDiamonds[i]);
        // Level 3 and the levels from 10 up have one more line, placed right after the heading and
        // drawn in red. It makes seven lines instead of six and moves the following ones down by
        // one.
        const size_t optional = (level == 3 || level >= 10) ? 1 : 0;
        ASSERT_EQ(tier.lines.size(), 6u + optional) << level;
        EXPECT_EQ(tier.lines[0].runs[0].text, "Nạp tích lũy " + std::to_string(FallbackDiamonds[i]) +
                                                  " Kim Cương nhận quyền,quà VIP" + std::to_string(level) + ":");
        for (size_t l = 0; l < tier.lines.size(); ++l) {
            ASSERT_EQ(tier.lines[l].runs.size(), 1u);
            EXPECT_EQ(tier.lines[l].runs[0].color, (optional && l == 1) ? kRed : kBrown) << level << " " << l;
        }
        EXPECT_EQ(tier.lines.back().runs[0].text, "Nhận quà VIP" + std::to_string(level));
        EXPECT_EQ(tier.gifts[0].templateId, sampleGiftsForLevel(level)[0].templateId);
    }
    // Index 2 is level 3 and index 9 is level 10, the first two levels with the extra line.
    EXPECT_EQ(tiers[2].lines[1].runs[0].text, "Mở công năng Bỏ qua chiến đấu");
    EXPECT_EQ(tiers[9].lines[1].runs[0].text, "Mỗi ngày Làm mới Đạo quán thêm 1 lần");
    // The tower count is not derived from the level by one formula: level 8 gives 7, but level 9
    // gives 10.
    const std::pair<int, const char*> tower[] = {{1, "1"}, {2, "1"}, {8, "7"}, {9, "10"}, {18, "19"}};
    for (const auto& [level, count] : tower) {
        const SampleVipTier& tier = tiers[static_cast<size_t>(level - 1)];
        const size_t line = (level == 3 || level >= 10) ? 2 : 1;
        EXPECT_EQ(tier.lines[line].runs[0].text,
                  std::string("Mỗi ngày làm mới Tháp Thử Luyện thêm ") + count + " lần") << level;
    }
    EXPECT_EQ(tiers[17].lines[3].runs[0].text, "Mỗi ngày Luyện kim 90 lần");
    // Levels 16 and 17 share one threshold, so code that picks a level by diamonds cannot rely on
    // strictly rising values.
    EXPECT_EQ(tiers[15].diamonds, tiers[16].diamonds);
}

TEST(VipTiers, ProcessTableIsSortedAndNeverEmpty)
{
    const auto& tiers = sampleVipTiers();
    ASSERT_FALSE(tiers.empty());
    // Equal neighbours are allowed, since the parser keeps several tiers of one level.
    for (size_t i = 1; i < tiers.size(); ++i)
        EXPECT_LE(tiers[i - 1].level, tiers[i].level);
    EXPECT_EQ(maxSampleVipLevel(), tiers.back().level);
    // Compares addresses: repeated calls must hand out the same table, so a reference to it can be
    // kept.
    EXPECT_EQ(&sampleVipTiers(), &tiers);
}

} // namespace

namespace shoptest {
namespace {

// The stand-in's VIP gifts ("vip_1" .. "vip_18") are the built-in gift rows: each gift the same
// item in the same quantity and slot order, of the kind the built-in row gives (keys are item type
// 3, chests 2, fragments 8), named as the item table names it. The ranks of fragments are the data
// set's one rank per item, not the rows' (540101 is SS in one row and SSS in another).
TEST_F(ShopTest, TheStandInsVipGiftsAreTheBuiltInRows)
{
    enterWithCharacter();
    qarn::network::DailyActivityState state;
    bool done = false;
    // The answer arrives through a callback that writes to these locals, so the test pumps until
    // done is set before it reads the state.
    api().getActivities(api().session().accountId, [&](bool ok, const auto& s, const auto& e) {
        EXPECT_TRUE(ok) << e.code;
        state = s;
        done = true;
    });
    ASSERT_TRUE(pump([&] { return done; }));
    for (int32_t level = 1; level <= 18; ++level) {
        const qarn::network::DailyActivity* gift = nullptr;
        for (const auto& a : state.activities)
            if (a.activityId == "vip_" + std::to_string(level))
                gift = &a;
        ASSERT_NE(gift, nullptr) << level;
        EXPECT_EQ(gift->kind, "vip_milestone") << level;
        // Quantities are widened to 64 bits so that this list has the same type as the served one
        // and the two can be compared whole.
        std::vector<std::pair<int32_t, int64_t>> expected;
        std::vector<int32_t> expectedTypes;
        for (const auto& item : qarn::vip::sampleGiftsForLevel(level)) {
            expected.emplace_back(item.templateId, item.quantity);
            expectedTypes.push_back(item.itemType);
        }
        std::vector<std::pair<int32_t, int64_t>> served;
        for (const auto& reward : gift->rewards) {
            EXPECT_EQ(reward.rewardType, "Item") << level;
            EXPECT_FALSE(reward.name.empty()) << level << " " << reward.templateId;
            served.emplace_back(reward.templateId, reward.quantity);
            // The slot is checked against the expected list before indexing, so a surplus reward
            // does not read past its end; the comparison after the loop still reports it.
            const size_t slot = served.size() - 1;
            // Item type 0 (the coin bag) names no kind.
            if (slot < expectedTypes.size() && expectedTypes[slot] != 0) {
                EXPECT_EQ(reward.itemType, expectedTypes[slot]) << level << " " << reward.templateId;
            }
        }
        // One comparison covers the number of rewards, their order, the items and the quantities.
        EXPECT_EQ(served, expected) << level;
    }
}

} // namespace
} // namespace shoptest
