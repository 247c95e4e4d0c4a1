// The reward grid: which rewards it shows with which icon, the strip's width and scrolling, the
// fly-in and the single close callback.
#include "AdventureFixture.h"

#include "2d/CCSprite.h"
#include "features/adventure/SweepRewardDialog.h"
#include "ui/UIScrollView.h"

namespace adventuretest {
namespace {

using qarn::adventure::SweepRewardDialog;
using qarn::network::AdventureBattleReward;

// Builds a reward from the fields the grid reads. With the defaults of 0 and an empty path it has
// no icon of its own, so rewardAsset can go only by the type.
AdventureBattleReward granted(const std::string& type, int64_t quantity, int32_t templateId = 0, int32_t iconId = 0,
                              const std::string& iconPath = {})
{
    AdventureBattleReward r;
    r.rewardType = type;
    r.quantity = quantity;
    r.templateId = templateId;
    r.iconId = iconId;
    r.iconPath = iconPath;
    return r;
}

// Opens grids on the fixture's scene. Each grid's close callback adds one to closed, so a test can
// tell a missing call from a doubled one.
class RewardGrid : public AdventureTest {
protected:
    // Adds the grid only if create succeeded and otherwise returns null, so callers assert on the
    // result before they use it. The path names the title picture, not a reward's.
    SweepRewardDialog* open(const std::vector<AdventureBattleReward>& rewards, bool title = true,
                            const std::string& path = {})
    {
        SweepRewardDialog* grid = SweepRewardDialog::create(rewards, [this] { ++closed; }, title, path);
        if (grid)
            scene->addChild(grid, 3000);
        return grid;
    }
    // Counts the strip's children whose name begins with the slot prefix. rfind with position 0
    // can match only at the start of the name, and the comparison adds 1 or 0.
    static int slotCount(SweepRewardDialog* grid)
    {
        int n = 0;
        for (cocos2d::Node* child : grid->strip()->getInnerContainer()->getChildren())
            n += child->getName().rfind("reward-slot-", 0) == 0;
        return n;
    }
    int closed = 0;
};

// The rows fix the order of choice. A reward's own path wins, an Item goes by its template id, and
// the known types have fixed pictures. An unlisted type such as Badge tries iconId before
// templateId, so 42 with icon 7 gives 7.bin. With neither id the result is empty.
TEST_F(RewardGrid, RewardAssetTable)
{
    struct Case {
        AdventureBattleReward reward;
        std::string path;
    };
    const Case cases[] = {
        {granted("Item", 1, 1012), "/assets/icons/1012.bin"},
        {granted("Item", 1, 1012, 0, "/assets/icons/9.bin"), "/assets/icons/9.bin"},
        {granted("Coin", 1, 0, 0, "/assets/imgs/own.bin"), "/assets/imgs/own.bin"},
        {granted("Coin", 1), "/assets/imgs/img9408.bin"},
        {granted("Exp", 1), "/assets/imgs/img8002.bin"},
        {granted("CharExp", 1), "/assets/imgs/img8002.bin"},
        {granted("Diamond", 1), "/assets/imgs/img9407.bin"},
        {granted("Stamina", 1), "/assets/imgs/img9405.bin"},
        {granted("Will", 1), "/assets/imgs/img9406.bin"},
        {granted("Badge", 1, 42, 7), "/assets/icons/7.bin"},
        {granted("Badge", 1, 42), "/assets/icons/42.bin"},
        {granted("Badge", 1), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SweepRewardDialog::rewardAsset(c.reward), c.path) << c.reward.rewardType << " " << c.reward.templateId;
}

TEST_F(RewardGrid, StripWidthScrollingAndSkippedRewards)
{
    // The inner width is the larger of 554 and the row of slots. Five slots take 113 * 5 - 24 =
    // 541, so it stays 554 and nothing scrolls. Six take 654, which is wider, so bounce and touch
    // are on.
    struct Case {
        int rewards;
        float innerWidth;
        bool scrolls;
    };
    const Case cases[] = {{5, 554, false}, {6, 654, true}};
    for (const Case& c : cases) {
        // Both skipped rewards stand in front of the real ones. Slots numbered by list index would
        // start at 2, and the lookup of slot 0 below would fail.
        std::vector<AdventureBattleReward> rewards{granted("Coin", 0), granted("Badge", 3)};
        for (int i = 0; i < c.rewards; ++i)
            rewards.push_back(granted("Item", 2, adventuretest::itemWithIcon(i)));
        SweepRewardDialog* grid = open(rewards);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(slotCount(grid), c.rewards) << "quantity 0 and icon-less rewards are skipped";
        EXPECT_NE(grid->strip()->getInnerContainer()->getChildByName("reward-slot-" + std::to_string(c.rewards - 1)),
                  nullptr)
            << "numbered without gaps";
        EXPECT_FLOAT_EQ(grid->strip()->getInnerContainerSize().width, c.innerWidth);
        EXPECT_EQ(grid->strip()->isBounceEnabled(), c.scrolls);
        EXPECT_EQ(grid->strip()->isTouchEnabled(), c.scrolls);
        // The fly-in changes position, scale and opacity, so the final values can be read only
        // after it has ended.
        advance(1.2f);
        // Slots are 113 apart and the last has no gap of 24 after it, which leaves 89 for a slot
        // and 44.5 for its half. The row is centred: with five slots the first is at (554 - 541) /
        // 2 + 44.5 = 51, with six at 44.5.
        const float width = 113.f * c.rewards - 24;
        const float x0 = (c.innerWidth - width) / 2 + 44.5f;
        cocos2d::Node* first = grid->strip()->getInnerContainer()->getChildByName("reward-slot-0");
        EXPECT_NEAR(first->getPositionX(), x0, 0.01f);
        EXPECT_NEAR(first->getScale(), 1.f, 0.001f);
        EXPECT_EQ(first->getOpacity(), 255);
        // No time passes between the last dismiss and the count after the loop, so dismiss(true)
        // has to run the callback at once instead of after an animation.
        grid->dismiss(true);
    }
    EXPECT_EQ(closed, 2);
}

TEST_F(RewardGrid, EmptyListShowsTheMessage)
{
    // The list is not empty, but its only reward is skipped for quantity 0. The message therefore
    // depends on the slots drawn, not on the size of the list.
    SweepRewardDialog* grid = open({granted("Coin", 0)});
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(slotCount(grid), 0);
    EXPECT_EQ(labelNamed(grid, "sweep-reward-empty"), "Không có vật phẩm rơi");
    EXPECT_NE(find(grid, SweepRewardDialog::kTitleName), nullptr);
}

TEST_F(RewardGrid, TitleOptions)
{
    SweepRewardDialog* plain = open({}, true);
    auto* title = dynamic_cast<cocos2d::Sprite*>(find(plain, SweepRewardDialog::kTitleName));
    ASSERT_NE(title, nullptr);
    // The built-in title is fitted to 270 x 58 on each axis separately, so its two scales may
    // differ.
    EXPECT_NEAR(title->getContentSize().width * title->getScaleX(), 270.f, 0.01f);
    EXPECT_NEAR(title->getContentSize().height * title->getScaleY(), 58.f, 0.01f);
    // A custom title keeps its proportions (img9409 is 218 x 44).
    SweepRewardDialog* custom = open({}, true, "/assets/imgs/img9409.bin");
    title = dynamic_cast<cocos2d::Sprite*>(find(custom, SweepRewardDialog::kTitleName));
    ASSERT_NE(title, nullptr);
    // Equal scales keep the proportions, and the box of 270 x 58 is now only an upper limit. For
    // 218 x 44 the width is the tighter side: 270 / 218 is about 1.24, which makes the height
    // about 54.5.
    EXPECT_FLOAT_EQ(title->getScaleX(), title->getScaleY());
    EXPECT_LE(title->getContentSize().width * title->getScaleX(), 270.01f);
    EXPECT_LE(title->getContentSize().height * title->getScaleY(), 58.01f);
    // The title flag outranks the path: with false no title node is made, even though a picture is
    // given.
    SweepRewardDialog* none = open({}, false, "/assets/imgs/img9409.bin");
    EXPECT_EQ(find(none, SweepRewardDialog::kTitleName), nullptr);
}

TEST_F(RewardGrid, CloseThenConfirmRunsOnCloseOnce)
{
    SweepRewardDialog* grid = open({granted("Coin", 5)});
    ASSERT_NE(grid, nullptr);
    // Closing takes the grid off the scene, which drops the scene's reference. The extra one keeps
    // the grid alive for the getParent check.
    grid->retain();
    grid->dismiss(false);
    grid->dismiss(false);
    // Asking for an immediate close while the animation already runs must neither cut it short nor
    // add a second callback.
    grid->dismiss(true);
    EXPECT_EQ(closed, 0) << "the close animation runs first";
    advance(0.3f);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(grid->getParent(), nullptr);
    grid->release();
}

TEST_F(RewardGrid, LaterSlotsWaitAtMostThreeQuartersOfASecond)
{
    std::vector<AdventureBattleReward> rewards;
    for (int i = 0; i < 12; ++i)
        rewards.push_back(granted("Item", 1, 1012));
    SweepRewardDialog* grid = open(rewards);
    ASSERT_NE(grid, nullptr);
    cocos2d::Node* inner = grid->strip()->getInnerContainer();
    // Both of the last slots are still invisible at 0.72 seconds and both show at 0.82, so they
    // start within the same tenth of a second. A delay that kept growing with the slot number
    // would hold them back longer.
    advance(0.72f);
    EXPECT_EQ(inner->getChildByName("reward-slot-10")->getOpacity(), 0);
    EXPECT_EQ(inner->getChildByName("reward-slot-11")->getOpacity(), 0);
    advance(0.1f);
    EXPECT_GT(inner->getChildByName("reward-slot-10")->getOpacity(), 0);
    EXPECT_GT(inner->getChildByName("reward-slot-11")->getOpacity(), 0);
}

} // namespace
} // namespace adventuretest
