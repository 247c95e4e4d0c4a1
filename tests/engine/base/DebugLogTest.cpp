// CCLOG follows cocos2d-x: it writes in debug builds (COCOS2D_DEBUG above 0) and not in release
// builds, where its arguments are not even evaluated; cocos2d::log always writes.
#undef COCOS2D_DEBUG
#define COCOS2D_DEBUG 1
#include "base/CCConsole.h"

#include <gtest/gtest.h>

#include "testing/LogCapture.h"

namespace logtest {
int releaseLogLines(int* evaluated);
} // namespace logtest

namespace {

TEST(DebugLog, CclogWritesOnlyInDebugBuilds)
{
    cocos2d::testing::LogCapture log;
    CCLOG("debug CCLOG %d", 1);
    CCLOGERROR("debug CCLOGERROR %d", 2);
    CCLOGWARN("debug CCLOGWARN %d", 3);
    int evaluated = 0;
    logtest::releaseLogLines(&evaluated);
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"debug CCLOG 1", "debug CCLOGERROR 2", "debug CCLOGWARN 3", "release log 1"}));
    EXPECT_EQ(evaluated, 0) << "a release CCLOG evaluates nothing";
}

} // namespace
