// The tower's main states drawn offscreen and compared at half size with references checked by
// eye (QARN_WRITE_REFERENCE=1 rewrites them; a mismatch leaves tower-<state>-actual.png in the
// build folder): idle with its guard, the refresh confirmation, a running sweep and the panels.
#include "TrialTowerFixture.h"

#include "ReferenceImage.h"
#include "TestPaths.h"
#include "features/challenges/TrialTowerPanels.h"
#include "testing/LogCapture.h"

namespace challengetest {
namespace {

using qarn::network::TrialTowerReward;
using qarn::network::TrialTowerState;

// Puts the dialog into a fixed state without signing in and compares the drawn scene with one
// reference image per state. Each case starts from idle(), changes what its picture needs, opens
// through openIdle and ends in expectMatches, which checks the log before the image. Since all the
// cases share idle(), a change there can alter every reference.
class TowerScreens : public TowerFixture {
protected:
    void expectMatches(const std::string& state)
    {
        advance(0.5f);
        // A logged "unavailable" or "Cannot " fails the case by itself, so a resource problem is
        // reported with its message even if the picture still matches.
        for (const std::string& line : log.lines()) {
            EXPECT_EQ(line.find("unavailable"), std::string::npos) << state << ": " << line;
            EXPECT_EQ(line.find("Cannot "), std::string::npos) << state << ": " << line;
        }
        // The state's name is part of both file names, so renaming a state means renaming its
        // reference.
        rendertest::expectFrameMatchesReference(
            scene, qarn::test::sourceDir() + "/tests/client/features/challenges/tower-" + state + "-reference.png",
            qarn::test::binaryDir() + "/tower-" + state + "-actual.png");
    }
    // Floor 23 reached, three guards, one mystery, a paid refresh.
    static TrialTowerState idle()
    {
        TrialTowerState s;
        s.currentFloor = 23;
        s.highestFloor = 40;
        s.mysteryCount = 1;
        s.nextRefreshPrice = 50;
        for (int i = 0; i < 3; ++i) {
            qarn::network::TrialTowerMob mob;
            mob.mobTemplateId = mob.petTemplateId = 11102;
            mob.rigName = "beiling";
            mob.assetPath = "/assets/pets/beiling.pet.bin";
            mob.iconPath = "/assets/icons/110001.bin";
            // Ranks 2, 3, 4 and stars 0, 1, 2 make the three guards differ although they share a
            // model.
            mob.rankId = 2 + i;
            mob.level = 24;
            mob.starLevel = i;
            s.mobs.push_back(mob);
        }
        return s;
    }
    // Returns null if the dialog could not be made. The state is applied after show, and the time
    // that follows lets it take effect before a test goes on.
    qarn::challenge::TrialTowerDialog* openIdle(const TrialTowerState& s = idle())
    {
        if (!openTower())
            return nullptr;
        tower->applyState(s);
        advance(0.5f);
        return tower;
    }
    // Currencies leave the template at 0; an item passes its own.
    static TrialTowerReward reward(const std::string& type, int64_t quantity, int32_t templateId = 0)
    {
        TrialTowerReward r;
        r.rewardType = type;
        r.quantity = quantity;
        r.templateId = templateId;
        return r;
    }

    cocos2d::testing::LogCapture log;
};

TEST_F(TowerScreens, Idle)
{
    ASSERT_NE(openIdle(), nullptr);
    expectMatches("idle");
}

TEST_F(TowerScreens, RefreshConfirmation)
{
    ASSERT_NE(openIdle(), nullptr);
    tower->refreshTower();
    expectMatches("refresh-confirm");
}

TEST_F(TowerScreens, SweepRunning)
{
    TrialTowerState s = idle();
    s.sweepStatus = "Running";
    s.sweepId = "sw-1";
    s.sweepTargetFloor = 40;
    // 3661 seconds is 01:01:01, so hours, minutes and seconds all have something to show.
    s.sweepRemainingSeconds = 3661;
    ASSERT_NE(openIdle(s), nullptr);
    expectMatches("sweep");
}

TEST_F(TowerScreens, RewardsPanel)
{
    TrialTowerState s = idle();
    s.milestones = {{10, {reward("Coin", 2000), reward("Diamond", 20)}},
                    {20, {reward("Coin", 4000), reward("Diamond", 30), reward("Item", 2, 1014)}}};
    ASSERT_NE(openIdle(s), nullptr);
    tower->openSideDialog(0);
    expectMatches("rewards");
}

TEST_F(TowerScreens, RankingPanel)
{
    TrialTowerState s = idle();
    const char* names[] = {"Hoa", "Lan", "Mai", "Cúc", "Đào"};
    for (int i = 0; i < 5; ++i) {
        qarn::network::TrialTowerRankingEntry e;
        e.rank = i + 1;
        e.characterId = 10 + i;
        e.name = names[i];
        e.level = 40 - i;
        // Floors fall by 7 from 90 to 62. Icons alternate, so rows with and without a path both
        // appear.
        e.highestFloor = 90 - 7 * i;
        e.iconUrl = i % 2 ? "/assets/icons/1001.bin" : "";
        s.ranking.push_back(e);
    }
    ASSERT_NE(openIdle(s), nullptr);
    tower->openSideDialog(1);
    expectMatches("ranking");
}

TEST_F(TowerScreens, MysteryPanel)
{
    TrialTowerState s = idle();
    // The countdowns start from 01:30:00 and 00:01:30, one with hours and one without.
    s.mysteries = {{"m-1", 11102, "Boss", 5, 5400}, {"m-2", 11102, "Boss", 10, 90}};
    ASSERT_NE(openIdle(s), nullptr);
    tower->openSideDialog(2);
    expectMatches("mystery");
}

} // namespace
} // namespace challengetest
