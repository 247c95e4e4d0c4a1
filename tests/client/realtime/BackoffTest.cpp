/*
 * Checks the reconnect delay as a function of the attempt count and an injected random value, then
 * with real seeded sources. The delay is 2 to the power of the attempts, capped at 30 s, plus 0.1
 * s and a jitter of up to 1.399 s.
 */
#include "network/realtime/RealtimeBackoff.h"

#include <gtest/gtest.h>

#include <set>

namespace qarn::network {
namespace {

TEST(RealtimeBackoff, DelayTableWithInjectedGenerator)
{
    struct Case {
        int32_t attempts;
        uint32_t r;
        double seconds;
    };
    const Case cases[] = {
        {0, 0, 1.1},
        {1, 0, 2.1},
        {2, 0, 4.1},
        {3, 0, 8.1},
        {4, 0, 16.1},
        {5, 0, 30.1}, // capped at 30, not 32
        {6, 0, 30.1},
        {40, 0, 30.1},
        {0, 1399, 2.499},
        {5, 1399, 31.499},
        {2, 1400, 4.1},
        {2, 2801, 4.101},
        {3, 4294967295u, 8.1 + (4294967295u % 1400u) / 1000.0},
        {-3, 0, 1.1}, // a negative count is treated as the first attempt
    };
    for (const Case& c : cases) {
        // The jitter is r modulo 1400 in milliseconds: r = 2801 leaves 1, so two attempts give 4 +
        // 0.1 + 0.001 = 4.101 s.
        const RandomSource source = [&c]() { return c.r; };
        EXPECT_NEAR(computeBackoffDelay(c.attempts, source), c.seconds, 1e-9)
            << "attempts " << c.attempts << " r " << c.r;
    }
}

TEST(RealtimeBackoff, SeededGeneratorsDifferAndStayInRange)
{
    // Unseeded rand() gave every client the same schedule; two seeded sources must not agree.
    RandomSource a = seededRandomSource();
    RandomSource b = seededRandomSource();
    int equal = 0;
    for (int i = 0; i < 16; ++i)
        equal += a() == b() ? 1 : 0;
    EXPECT_LT(equal, 16);

    std::set<int> jitters;
    for (int i = 0; i < 200; ++i) {
        const double d = computeBackoffDelay(5, a);
        ASSERT_GE(d, 30.1 - 1e-9);
        ASSERT_LE(d, 31.499 + 1e-9);
        // Rounds the jitter to its whole millisecond, 0 to 1399, so the set counts distinct
        // values.
        jitters.insert(static_cast<int>((d - 30.1) * 1000.0 + 0.5));
    }
    EXPECT_GT(jitters.size(), 50u);
}

} // namespace
} // namespace qarn::network
