/*
 * Tests the bounds and the repeatability of the engine's random helper. The tests seed the shared
 * engine themselves, so their draws are repeatable, and the fixture reseeds it from the random
 * device afterwards.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "base/ccRandom.h"
#include "testing/RandomSeed.h"

using cocos2d::RandomHelper;

namespace {
// Leaves the engine unpredictable again for whatever runs next in the process.
struct SeededEngine : ::testing::Test {
    void TearDown() override { cocos2d::testing::seedRandomHelper(std::random_device()()); }
};
} // namespace

TEST_F(SeededEngine, IntegersStayInsideBothEndsAndReachThem)
{
    cocos2d::testing::seedRandomHelper(7);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        const int value = RandomHelper::random_int(0, 1);
        ASSERT_TRUE(value == 0 || value == 1) << value;
        seen.insert(value);
    }
    // Integer bounds are inclusive, so both 0 and 1 must turn up; the real range below excludes
    // its upper end.
    EXPECT_EQ(seen.size(), 2u);
    for (int i = 0; i < 200; ++i) {
        const double real = RandomHelper::random_real(-2.0, 3.0);
        ASSERT_GE(real, -2.0);
        ASSERT_LT(real, 3.0);
    }
}

TEST_F(SeededEngine, TheSameSeedRepeatsTheDrawsOfOneSharedEngine)
{
    auto draws = [] {
        std::vector<long long> out;
        for (int i = 0; i < 16; ++i)
            out.push_back(RandomHelper::random_int<long long>(0, 1LL << 40));
        // The float draw follows sixteen integer draws, so it too depends on the state they left
        // in the shared engine.
        out.push_back(static_cast<long long>(RandomHelper::random_real(0.f, 1000.f)));
        return out;
    };
    cocos2d::testing::seedRandomHelper(42);
    const auto first = draws();
    cocos2d::testing::seedRandomHelper(42);
    EXPECT_EQ(draws(), first);
    cocos2d::testing::seedRandomHelper(43);
    EXPECT_NE(draws(), first);
    // Same as std::mt19937 seeded alike: the engine is the standard one, not a look-alike.
    cocos2d::testing::seedRandomHelper(5);
    std::mt19937 reference(5);
    // The reference needs the same result type and bounds, as the distribution decides how engine
    // output becomes a value.
    EXPECT_EQ(RandomHelper::random_int(0, 1000), std::uniform_int_distribution<int>(0, 1000)(reference));
}
