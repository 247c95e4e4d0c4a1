/*
 * Runs the 64-bit saturating helpers and the 32-bit narrowing over one table, where each row pairs
 * a computed result with the value it must equal. A result that overflows has to stop at the limit
 * on its own side, and one in range has to come back exact. The loop prints the row's label on a
 * mismatch.
 */
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "records/SaturatingMath.h"

namespace qarn::network {
namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

TEST(SaturatingMath, ResultsStopAtTheLimitsOnTheSideTheyOverflow)
{
    struct Case {
        const char* what;
        int64_t got, want;
    };
    // Some rows sit one step past the limit: kMax / 2 + 1 is 2^62, doubled it is 2^63, one more
    // than kMax. 0 - kMin is also 2^63.
    const Case cases[] = {
        {"sum in range", saturatingAdd(40, 2), 42},
        {"sum past the top", saturatingAdd(kMax, 1), kMax},
        {"sum past the bottom", saturatingAdd(kMin, -1), kMin},
        {"sum of the extremes", saturatingAdd(kMax, kMin), -1},
        {"difference in range", saturatingSub(-5, 7), -12},
        {"difference past the top", saturatingSub(kMax, -1), kMax},
        {"difference past the bottom", saturatingSub(kMin, 1), kMin},
        {"minus the minimum", saturatingSub(0, kMin), kMax},
        {"product in range", saturatingMul(-3, 7), -21},
        {"product past the top", saturatingMul(kMax / 2 + 1, 2), kMax},
        {"two negatives past the top", saturatingMul(kMin, -1), kMax},
        {"mixed signs past the bottom", saturatingMul(kMax, -2), kMin},
        {"mixed signs, the other way", saturatingMul(-2, kMax), kMin},
        {"times zero", saturatingMul(kMin, 0), 0},
        {"narrowed in range", saturatedInt32(-7), -7},
        {"narrowed past the top", saturatedInt32(int64_t{1} << 32), std::numeric_limits<int32_t>::max()},
        {"narrowed past the bottom", saturatedInt32(kMin), std::numeric_limits<int32_t>::min()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
}

} // namespace
} // namespace qarn::network
