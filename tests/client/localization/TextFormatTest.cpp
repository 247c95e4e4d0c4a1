#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "localization/TextFormat.h"

namespace qarn::localization {
namespace {

TEST(TextFormat, EachConversionTakesItsValueFromTheArgumentsOwnType)
{
    const long long big = 5'000'000'000LL;
    struct Case {
        std::string got;
        std::string want;
    };
    const Case cases[] = {
        // A 64-bit number given to %d prints whole, and an int given to %lld reads no stray bits.
        {formatText("Độ Thành Thục: %d/%d", big, -big), "Độ Thành Thục: 5000000000/-5000000000"},
        {formatText("%lld điểm", 7), "7 điểm"},
        {formatText("%d", std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
        {formatText("%u", std::numeric_limits<uint64_t>::max()), "18446744073709551615"},
        {formatText("%d", std::numeric_limits<uint64_t>::max()), "18446744073709551615"},
        {formatText("(%u/%u)", 3, -1), "(3/-1)"},
        {formatText("%02d:%02lld", 5, 7LL), "05:07"},
        {formatText("%02lld:%02lld:%02lld", int64_t{1}, int64_t{2}, int64_t{3}), "01:02:03"},
        {formatText("x%.1f", 2.25f), "x2.2"},
        {formatText("%.1f%%", 7), "7.0%"},
        {formatText("%.0f", 1e20), "100000000000000000000"},
        {formatText("%d", 1e300), "9223372036854775807"},
        {formatText("%d", std::numeric_limits<double>::quiet_NaN()), "0"},
        // Names and numbers in either place: never read as a pointer.
        {formatText("Hiện tại %s cấp đột phá: %d", std::string("Thủ hộ"), 12), "Hiện tại Thủ hộ cấp đột phá: 12"},
        {formatText("%s Kim cương", 42), "42 Kim cương"},
        {formatText("%d lần", "ba"), "ba lần"},
        {formatText("%s", static_cast<const char*>(nullptr)), ""},
        {formatText("%c", 'A'), "A"},
        // Fewer arguments than conversions: the rest print nothing; more: the rest are unused.
        {formatText("%d-%d", 1), "1-"},
        {formatText("%d", 1, 2), "1"},
        {formatText("100%"), "100%"},
        {formatText("% S.Thương"), "% S.Thương"},
        {formatText("%n%d", 3), "3"},
        {formatText("true: %d", true), "true: 1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(TextFormat, TextsLongerThanAnyBufferStayWhole)
{
    const std::string name(1000, 'A');
    const std::string got = formatText("%s %d", name, 5);
    EXPECT_EQ(got, name + " 5");
    EXPECT_EQ(formatText("%s", "ẮẰẲ"), "ẮẰẲ");
    EXPECT_EQ(formatText(nullptr, 1), "");
}

} // namespace
} // namespace qarn::localization
