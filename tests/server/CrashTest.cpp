// The server process killed with SIGKILL at chosen moments of a stream of purchases from several
// clients, whose writes commit in groups, 200 times (ServerKillTrials.h). After each kill the
// database passes its integrity check; after each restart every acknowledged purchase is there, and
// retrying the unanswered ones with their ids applies each exactly once.
#include "ServerKillTrials.h"

#include <gtest/gtest.h>

namespace qarn::test {
namespace {

TEST(CrashSafety, KilledMidStreamLosesNothingAcknowledgedAndAppliesNothingTwice)
{
    const serverkills::Outcome outcome = serverkills::run(200, 6, 20260101);
    ASSERT_EQ(outcome.failure, "");
    EXPECT_EQ(outcome.rounds, 200);
    EXPECT_EQ(outcome.lost, 0);
    EXPECT_EQ(outcome.doubled, 0);
    EXPECT_EQ(outcome.unsound, 0);
    EXPECT_GT(outcome.acknowledged, 200) << "most rounds should see answers before the kill";
    EXPECT_GT(outcome.unanswered, 0) << "some kills should land while requests are in flight";
}

} // namespace
} // namespace qarn::test
