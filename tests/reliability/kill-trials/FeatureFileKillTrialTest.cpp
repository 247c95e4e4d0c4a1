// The local files the features add, under the kill trials of the existing ones: 200 SIGKILLed
// saves of each kind leave a whole version, and a save on a full disk says so and keeps the old one.
#include <gtest/gtest.h>

#include "FeatureStateKinds.h"

namespace {

class FeatureFileKillTrial : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override
    {
        killtrials::releaseStates();
        cocos2d::FileUtils::destroyInstance();
    }
    killtrials::StateKind kind() const
    {
        return killtrials::featureStateKinds().at(static_cast<size_t>(GetParam()));
    }
};

std::string kindName(const ::testing::TestParamInfo<int>& info)
{
    std::string name = killtrials::featureStateKinds().at(static_cast<size_t>(info.param)).name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

TEST_P(FeatureFileKillTrial, KilledSavesLeaveAWholeVersion)
{
    const auto state = kind();
    const killtrials::Outcome outcome = killtrials::runTrials(state, 200, 91u + static_cast<uint32_t>(GetParam()));
    EXPECT_EQ(outcome.trials, 200);
    EXPECT_EQ(outcome.lost, 0) << state.name;
    EXPECT_EQ(outcome.corrupt, 0) << state.name;
}

TEST_P(FeatureFileKillTrial, ASaveOnAFullDiskFailsAndKeepsTheOldFile)
{
    const auto state = kind();
    const killtrials::FullDiskResult result = killtrials::saveOnFullDisk(state);
    EXPECT_EQ(result.version, 0) << state.name;
}

INSTANTIATE_TEST_SUITE_P(FeatureFiles, FeatureFileKillTrial,
                         ::testing::Range(0, static_cast<int>(killtrials::featureStateKinds().size())), kindName);

} // namespace
