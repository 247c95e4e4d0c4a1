#include <gtest/gtest.h>

#include "KillTrials.h"

namespace {

class CrashSafetyTest : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override
    {
        killtrials::releaseStates();
        cocos2d::FileUtils::destroyInstance();
    }
    killtrials::StateKind kind() const { return killtrials::stateKinds().at(static_cast<size_t>(GetParam())); }
};

std::string kindName(const ::testing::TestParamInfo<int>& info)
{
    std::string name = killtrials::stateKinds().at(static_cast<size_t>(info.param)).name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

} // namespace

// A save killed at any moment leaves the version before it or the one it wrote, whole.
TEST_P(CrashSafetyTest, KilledSavesLeaveAWholeVersion)
{
    const auto state = kind();
    const killtrials::Outcome outcome = killtrials::runTrials(state, 200, 42u + static_cast<uint32_t>(GetParam()));
    EXPECT_EQ(outcome.trials, 200);
    EXPECT_EQ(outcome.lost, 0) << state.name;
    EXPECT_EQ(outcome.corrupt, 0) << state.name;
}

// A save that cannot write its file (the disk is full) says so and keeps the old file.
TEST_P(CrashSafetyTest, ASaveOnAFullDiskFailsAndKeepsTheOldFile)
{
    const auto state = kind();
    const killtrials::FullDiskResult result = killtrials::saveOnFullDisk(state);
    EXPECT_TRUE(result.reportedFailure) << state.name;
    EXPECT_EQ(result.version, 0) << state.name;
}

INSTANTIATE_TEST_SUITE_P(StateKinds, CrashSafetyTest,
                         ::testing::Range(0, static_cast<int>(killtrials::stateKinds().size())), kindName);
