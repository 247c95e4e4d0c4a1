// The adventure scene's main states drawn offscreen from the development content, each compared at
// half size with a reference image that was checked by eye: both chapters, a map loading, a map with
// its stages, boss and chests, and the star reward dialog.
#include "AdventureSceneFixture.h"

#include "ReferenceImage.h"
#include "TestPaths.h"
#include "ui/GameNotification.h"

namespace adventuretest {
namespace {

using qarn::network::AdventureMapDetail;
using qarn::network::AdventureMapStarReward;
using qarn::network::AdventureStageReward;

class AdventureSceneScreenshot : public AdventureSceneTest {
protected:
    void SetUp() override
    {
        AdventureSceneTest::SetUp();
        std::vector<qarn::network::CharacterMapTemplate> maps;
        for (int32_t mapId = 101; mapId <= 123; ++mapId)
            maps.push_back(mapTemplate(mapId, (mapId - 101) * 3 + 1, mapId <= 113 ? 1 : 2, mapId < 106 ? 30 : 0));
        ASSERT_NE(push(handMade(13, maps)), nullptr);
    }
    void expectMatches(const std::string& name)
    {
        adventure->removeChildByName(qarn::ui::GameNotification::kNodeName);
        harness.step(0.0f);
        rendertest::expectFrameMatchesReference(
            adventure, qarn::test::sourceDir() + "/tests/client/features/adventure/" + name + "-reference.png",
            qarn::test::binaryDir() + "/" + name + "-actual.png", true);
    }
    static AdventureStageReward reward(const std::string& type, int64_t quantity, int32_t templateId = 0)
    {
        AdventureStageReward r;
        r.rewardType = type;
        r.quantity = quantity;
        r.templateId = templateId;
        r.itemType = templateId ? 3 : 0;
        return r;
    }
    // Map 102 with its twelve stages cleared (the last one still open), the boss and three chests:
    // claimed, claimable and out of reach.
    static AdventureMapDetail fullMap()
    {
        AdventureMapDetail d;
        d.mapId = 102;
        d.mapName = "Hẻm Núi Lửa";
        d.mapStarMax = 36;
        d.totalStars = 27;
        for (int n = 1; n <= 12; ++n) {
            auto stage = mapStage(10200 + n, true, n < 12, n < 12 ? 1 + n % 3 : 0);
            stage.isElite = n % 4 == 0;
            d.stages.push_back(stage);
        }
        d.stages.back().isCleared = true;
        d.stages.back().bestStars = 3;
        d.bossStagesUnlocked = true;
        d.bossStages.push_back(mapStage(10220, true, false));
        for (int j = 0; j < 3; ++j) {
            AdventureMapStarReward r;
            r.id = 1021 + j;
            r.starsRequired = 12 * (j + 1);
            r.isClaimed = j == 0;
            d.starRewards.push_back(r);
        }
        return d;
    }
};

TEST_F(AdventureSceneScreenshot, BothChapters)
{
    advance(0.3f);
    expectMatches("adventure-chapter-1");
    adventure->buildChapter(2);
    advance(0.3f);
    expectMatches("adventure-chapter-2");
}

TEST_F(AdventureSceneScreenshot, MapLoading)
{
    adventure->buildMapDetail(104, nullptr, true);
    advance(0.3f);
    expectMatches("adventure-map-loading");
}

TEST_F(AdventureSceneScreenshot, MapWithStagesBossAndChests)
{
    const AdventureMapDetail detail = fullMap();
    adventure->buildMapDetail(102, &detail, true);
    advance(0.3f);
    expectMatches("adventure-map-102");
}

TEST_F(AdventureSceneScreenshot, StarRewardDialog)
{
    const AdventureMapDetail detail = fullMap();
    adventure->buildMapDetail(102, &detail, true);
    AdventureMapStarReward chest = detail.starRewards[1];
    chest.rewards = {reward("Coin", 4000), reward("Diamond", 60), reward("Item", 5, 1012), reward("Item", 1, 1031)};
    adventure->openStarRewardDialog(102, chest, detail.totalStars);
    advance(0.4f);
    expectMatches("adventure-star-reward");
}

} // namespace
} // namespace adventuretest
