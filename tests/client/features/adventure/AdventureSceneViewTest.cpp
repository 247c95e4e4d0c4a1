// The adventure scene's chapter view and map detail view drawn from hand-made templates and details:
// the area nodes and their taps, the chapter tabs, the quest destination, where stages and the boss
// sit, the stars, the star bar with its chests and the arrows to the neighbouring maps.
#include "AdventureSceneFixture.h"

#include <algorithm>
#include <random>
#include <thread>

#include "2d/CCSprite.h"
#include "lobby/FeatureDialogRegistry.h"
#include "testing/LogCapture.h"
#include "ui/KernalNumber.h"
#include "ui/PopupPresenters.h"
#include "ui/UIScrollView.h"

namespace adventuretest {
namespace {

using qarn::network::AdventureMapDetail;
using qarn::network::AdventureMapStarReward;

// Draws the adventure scene from made-up profiles and checks the nodes it builds, finding them by
// name below the chapter view, the map detail view or the star reward view. The profile's level
// decides which maps are open; a test then either taps and steps between maps or hands a made-up
// detail straight to buildMapDetail. One scene serves all the cases of a table, so map dialogs are
// closed between cases and nodes are looked up again after a rebuild. A second fixture further
// down reaches the scene through the lobby's registry and puts the shared tables back afterwards.
class AdventureView : public AdventureSceneTest {
protected:
    // Maps 101 to 103 of chapter 1 at levels 1, 8 and 15, map 114 of chapter 2 at 30.
    static qarn::network::CharacterProfile fourMaps(int32_t level)
    {
        // Map 101 carries 7 stars, which its node shows as 7/45. The others keep the template's
        // defaults: chapter 1 unless given, no stars, enabled.
        return handMade(
            level, {mapTemplate(101, 1, 1, 7), mapTemplate(102, 8), mapTemplate(103, 15), mapTemplate(114, 30, 2)});
    }
    // Only the fields a stage list needs are filled in. Total stars, star rewards and the boss
    // fields keep their defaults, so a test about chests or bosses has to set them before it
    // builds the view.
    static AdventureMapDetail detailOf(int32_t mapId, std::vector<qarn::network::AdventureMapStage> stages)
    {
        AdventureMapDetail d;
        d.mapId = mapId;
        d.mapName = "Chi tiết " + std::to_string(mapId);
        d.mapStarMax = 45;
        d.stages = std::move(stages);
        return d;
    }
    // Null means either that no node has this name or that the node found is not a menu item. The
    // detail view is asked for on each call, so the answer comes from the view built last.
    cocos2d::MenuItem* item(const std::string& name) const
    {
        return dynamic_cast<cocos2d::MenuItem*>(find(adventure->mapDetailView(), name));
    }
};

TEST_F(AdventureView, AreaNodesByTemplateAndTheirTaps)
{
    qarn::network::CharacterProfile profile = fourMaps(10);
    // This map needs only level 1 but is disabled, so at level 10 the refusal can come only from
    // the disabled flag and not from the level.
    profile.mapTemplates.push_back(mapTemplate(104, 1, 1, 0, false));
    // With an empty name the node has to fall back to "Map 101", built from the map id.
    profile.mapTemplates[0].mapName.clear();
    ASSERT_NE(push(profile), nullptr);
    struct Case {
        int32_t mapId;
        std::string name;
        std::string line; // the level line; empty: the star count instead
        std::string stars;
        std::string toast; // empty: the tap opens the map
    };
    // At level 10, maps 101 (level 1) and 102 (level 8) are open and 103 (level 15) is not. Map
    // 113 has no template at all, yet chapter 1 still has a node for it: it shows the fallback
    // name and level 0, and its tap is refused with a message of its own.
    const std::vector<Case> cases = {
        {101, "Map 101", "", "7/45", ""},
        {102, "Bản đồ 102", "", "0/45", ""},
        {103, "Bản đồ 103", "Cấp 15 mở", "", "Cần cấp 15 để mở bản đồ này."},
        {104, "Bản đồ 104", "Cấp 1 mở", "", "Bản đồ tạm thời không khả dụng"},
        {113, "Map 113", "Cấp 0 mở", "", "Bản đồ không tồn tại."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mapId);
        cocos2d::Node* node = area(c.mapId);
        ASSERT_NE(node, nullptr);
        auto* name = dynamic_cast<cocos2d::Label*>(node->getChildByName("area-name"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->getString(), c.name);
        // An open map shows stars and a closed one shows a level line, so an empty expected line
        // also selects the dark name colour and the star branch below.
        const bool open = c.line.empty();
        EXPECT_EQ(name->getTextColor(),
                  open ? cocos2d::Color4B(92, 28, 10, 255) : cocos2d::Color4B(245, 245, 245, 255));
        if (open) {
            auto* stars = dynamic_cast<qarn::ui::KernalNumber*>(node->getChildByName("area-stars"));
            ASSERT_NE(stars, nullptr);
            EXPECT_EQ(stars->text(), c.stars);
        } else {
            EXPECT_EQ(labelNamed(node, "area-level"), c.line);
        }
        adventure->tapArea(c.mapId);
        if (c.toast.empty()) {
            ASSERT_NE(adventure->mapDetailView(), nullptr);
            EXPECT_EQ(adventure->openMap(), c.mapId);
            // The dialog appears at once with the loading text, before any stage data has been put
            // into it.
            EXPECT_EQ(labelNamed(adventure->mapDetailView(), "map-loading"), "Đang tải dữ liệu ải...");
            // The next cases expect no detail view after a refused tap. Left open, map 102's
            // dialog would make the check for 103 fail.
            adventure->closeMapDialog();
            EXPECT_EQ(adventure->mapDetailView(), nullptr);
        } else {
            EXPECT_EQ(qarn::test::shownToast(adventure), sceneNotice(c.toast));
            EXPECT_EQ(adventure->mapDetailView(), nullptr);
            // 0 stands for no open map, so a refused tap must leave no map id behind.
            EXPECT_EQ(adventure->openMap(), 0);
        }
    }
}

TEST_F(AdventureView, MarkerAndChapterTabs)
{
    // Level 0: nothing of chapter 1 is open, so the marker stands on the return node.
    ASSERT_NE(push(fourMaps(0)), nullptr);
    // Map 101 needs level 1, so even the lowest map is closed at level 0 and the scene falls back
    // to the first chapter.
    EXPECT_EQ(adventure->shownChapter(), 1);
    EXPECT_NE(area(0)->getChildByName("area-marker"), nullptr);
    EXPECT_EQ(area(101)->getChildByName("area-marker"), nullptr);
    // The second tab switches on the next frame, and chapter 2 has no current map: no marker.
    cocos2d::Node* tabLabel = find(adventure->chapterView(), "chapter-tab-2");
    ASSERT_NE(tabLabel, nullptr);
    // The name belongs to the tab's label. The tap has to go to the label's parent, which is the
    // node that reacts.
    tapNode(tabLabel->getParent());
    harness.step(0.0f);
    EXPECT_EQ(adventure->shownChapter(), 2);
    ASSERT_NE(area(114), nullptr);
    // Map 114 needs level 30, so it is closed here. The whole chapter view is searched, which also
    // rules out a marker on a node other than 114.
    EXPECT_EQ(find(adventure->chapterView(), "area-marker"), nullptr);
    // Chapter 1's nodes must be gone after the switch, not merely covered by chapter 2.
    EXPECT_EQ(area(101), nullptr);
}

TEST_F(AdventureView, FirstChapterAndCurrentMapFollowTheLevel)
{
    // Level 30 just meets map 114's requirement, so all four maps are open and a comparison that
    // demanded more than the required level would fail here.
    ASSERT_NE(push(fourMaps(30)), nullptr);
    EXPECT_EQ(adventure->shownChapter(), 2) << "the highest open map is in chapter 2";
    EXPECT_NE(area(114)->getChildByName("area-marker"), nullptr);
    // The level stays at 30 while the chapter changes. The marker is worked out within the chapter
    // shown: 103 is the highest open map of chapter 1, although 114 is higher overall.
    adventure->buildChapter(1);
    EXPECT_NE(area(103)->getChildByName("area-marker"), nullptr);
    // The return node takes the marker only when the chapter has no open map.
    EXPECT_EQ(area(0)->getChildByName("area-marker"), nullptr);
}

TEST_F(AdventureView, QuestDestinationOnTheGameThreadOnly)
{
    qarn::network::CharacterProfile profile = fourMaps(20);
    // With its 7 stars removed, map 101 stands level with 102 and 103 at none. When it is passed
    // over below, its stars cannot be the reason.
    profile.mapTemplates[0].currentStars = 0;
    adventure = AdventureScene::createScene(profile);
    ASSERT_NE(adventure, nullptr);
    // The call is made from a thread of its own and joined before the result is read, so the read
    // cannot race with it and a late write cannot be missed.
    std::thread other([this] { adventure->setQuestDestination(false); });
    other.join();
    EXPECT_EQ(adventure->questMap(), 0) << "refused off the game thread";
    adventure->setQuestDestination(true);
    EXPECT_EQ(adventure->questMap(), 102) << "never 101 for the bosses; the lowest without stars";
    EXPECT_TRUE(adventure->questWantsBossStages());
    // This scene was created without being pushed, so the fixture's pointer is cleared rather than
    // left to refer to it after the test.
    adventure = nullptr;
}

TEST_F(AdventureView, StagesTakeTheirMapPointsInAnyListOrder)
{
    ASSERT_NE(push(fourMaps(10)), nullptr);
    std::vector<qarn::network::AdventureMapStage> stages;
    for (int n = 1; n <= 12; ++n)
        stages.push_back(mapStage(10200 + n, true, true, 3));
    // The fixed seed keeps the order the same from run to run. The checks do not depend on which
    // order comes out, since they look stages up by id.
    std::mt19937 shuffle(7);
    std::shuffle(stages.begin(), stages.end(), shuffle);
    // A 13th stage without a point of its own and past the table: the fallback.
    stages.push_back(mapStage(10213, true, true, 1));
    // A stage id outside the map's range at a list position that has a point.
    stages.insert(stages.begin(), mapStage(10299, true, true, 1));
    // The list now holds 14 entries: 10299 at position 0, the twelve shuffled stages at 1 to 12,
    // and 10213 at 13. Both extra stages depend on these positions, so adding another entry in
    // front would change what the checks below have to expect.
    const AdventureMapDetail detail = detailOf(102, stages);
    adventure->buildMapDetail(102, &detail, false);
    const auto& layout = qarn::adventure::stageLayoutForMap(102);
    // The loop reads layout[0] to layout[11], so the size is asserted first and a shorter table
    // stops the test instead of being read past its end.
    ASSERT_EQ(layout.size(), 12u);
    for (int n = 1; n <= 12; ++n) {
        cocos2d::MenuItem* node = item("stage-" + std::to_string(10200 + n));
        ASSERT_NE(node, nullptr) << n;
        // The number in the stage id picks the point, not the place in the list: stage 10205 must
        // stand on layout[4] wherever the shuffle put it.
        const cocos2d::Vec2 want = pointOnPicture(layout[n - 1]);
        EXPECT_NEAR(node->getPositionX(), want.x, 0.01f) << n;
        EXPECT_NEAR(node->getPositionY(), want.y, 0.01f) << n;
    }
    // List position 13 (odd) is past the table: (min(90, 12 + 7 x 13), 62).
    const cocos2d::Vec2 fallback = pointOnPicture({90.f, 62.f});
    EXPECT_NEAR(item("stage-10213")->getPositionX(), fallback.x, 0.01f);
    EXPECT_NEAR(item("stage-10213")->getPositionY(), fallback.y, 0.01f);
    // Stage 10299 would be number 99, which has no point, so its list position 0 is used instead.
    // It therefore shares a point with stage 10201, whose number leads to the same entry.
    const cocos2d::Vec2 byPosition = pointOnPicture(layout[0]);
    EXPECT_NEAR(item("stage-10299")->getPositionX(), byPosition.x, 0.01f);
}

TEST_F(AdventureView, ShownStagesTheFrontierAndTheMarker)
{
    ASSERT_NE(push(fourMaps(10)), nullptr);
    struct Case {
        const char* what;
        std::vector<qarn::network::AdventureMapStage> stages;
        std::vector<int32_t> shown;
        int32_t marked; // 0: no marker
    };
    // Stages are shown up to and including the first enabled one that is not cleared. In the first
    // case 10103 is that stage, so 10104 stays hidden. The marker goes to the last shown stage
    // that is unlocked: in the third case the frontier 10103 is locked, so it falls back to 10101.
    const std::vector<Case> cases = {
        {"two cleared, the third open, the fourth locked",
         {mapStage(10101, true, true, 3), mapStage(10102, true, true, 2), mapStage(10103, true, false),
          mapStage(10104, false, false)},
         {10101, 10102, 10103},
         10103},
        {"everything cleared: the marker on the last open stage",
         {mapStage(10101, true, true, 3), mapStage(10102, true, true, 1)},
         {10101, 10102},
         10102},
        {"a disabled stage is skipped; the locked frontier is drawn disabled",
         {mapStage(10101, true, true, 3), mapStage(10102, true, false, 0, false), mapStage(10103, false, false)},
         {10101, 10103},
         10101},
        {"no enabled stage", {mapStage(10101, true, false, 0, false)}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AdventureMapDetail detail = detailOf(101, c.stages);
        // The same scene gets a new detail for each case, so a stage or marker left over from the
        // case before would show up as an unexpected node.
        adventure->buildMapDetail(101, &detail, true);
        for (const auto& stage : c.stages) {
            const bool want = std::count(c.shown.begin(), c.shown.end(), stage.stageId) > 0;
            cocos2d::MenuItem* node = item("stage-" + std::to_string(stage.stageId));
            EXPECT_EQ(node != nullptr, want) << stage.stageId;
            if (node) {
                // A locked stage can still be drawn, but its menu item has to refuse taps.
                EXPECT_EQ(node->isEnabled(), stage.isUnlocked) << stage.stageId;
            }
        }
        cocos2d::Node* marker = find(adventure->mapDetailView(), "stage-marker");
        // Asserted rather than expected, because with marked at 0 there is no stage to compare a
        // position with.
        ASSERT_EQ(marker != nullptr, c.marked != 0);
        if (marker) {
            cocos2d::MenuItem* node = item("stage-" + std::to_string(c.marked));
            ASSERT_NE(node, nullptr);
            EXPECT_NEAR(marker->getPositionX(), node->getPositionX(), 0.01f);
            // 92 / 2 is 46, so the marker's centre stands 46 + 46 = 92 units above the centre of
            // its stage.
            EXPECT_NEAR(marker->getPositionY(), node->getPositionY() + 92 / 2 + 46, 0.01f);
        }
        // detailOf leaves the list of boss stages empty, so no case here may draw a boss.
        EXPECT_EQ(find(adventure->mapDetailView(), "boss-node"), nullptr);
    }
}

TEST_F(AdventureView, BossNodeOnlyWhenEverythingAllowsIt)
{
    ASSERT_NE(push(fourMaps(10)), nullptr);
    struct Case {
        const char* what;
        int32_t mapId;
        bool unlocked;
        bool withBosses;
        bool allCleared;
        bool shown;
    };
    // Each refused case differs from the first in exactly one value, so a failure points at the
    // one condition that is not being respected.
    const std::vector<Case> cases = {
        {"all cleared and unlocked", 102, true, true, true, true},
        {"bosses not unlocked", 102, false, true, true, false},
        {"no boss stages", 102, true, false, true, false},
        {"a stage still open", 102, true, true, false, false},
        {"map 101 has no boss point", 101, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stage ids are the map id times 100 plus a number, so map 102 gets 10201 and 10202, and
        // its boss stage below is 10220. The first stage is cleared in all cases; only the second
        // decides whether everything is.
        AdventureMapDetail detail = detailOf(
            c.mapId, {mapStage(c.mapId * 100 + 1, true, true, 3), mapStage(c.mapId * 100 + 2, true, c.allCleared)});
        detail.bossStagesUnlocked = c.unlocked;
        if (c.withBosses)
            detail.bossStages.push_back(mapStage(c.mapId * 100 + 20, true, false));
        adventure->buildMapDetail(c.mapId, &detail, false);
        cocos2d::MenuItem* boss = item("boss-node");
        ASSERT_EQ(boss != nullptr, c.shown);
        EXPECT_EQ(find(adventure->mapDetailView(), "boss-glow") != nullptr, c.shown);
        if (boss) {
            qarn::adventure::StageLayoutPoint point;
            // The function reports through its result whether the map has a boss point and writes
            // the point through the pointer, so the point is used only after a true result.
            ASSERT_TRUE(qarn::adventure::bossLayoutForMap(c.mapId, &point));
            EXPECT_NEAR(boss->getPositionX(), pointOnPicture(point).x, 0.01f);
            auto* glow = dynamic_cast<cocos2d::Sprite*>(find(adventure->mapDetailView(), "boss-glow"));
            EXPECT_EQ(glow->getBlendFunc(), cocos2d::BlendFunc::ADDITIVE);
        }
    }
}

TEST_F(AdventureView, StageStarsAreClampedToThree)
{
    ASSERT_NE(push(fourMaps(10)), nullptr);
    // Five stars must come out as three and minus one as none. Both stages are cleared, so the
    // missing stars of 10102 come from the clamp and not from the stage being open.
    const AdventureMapDetail detail =
        detailOf(101, {mapStage(10101, true, true, 5), mapStage(10102, true, true, -1), mapStage(10103, true, false)});
    adventure->buildMapDetail(101, &detail, false);
    std::vector<cocos2d::Node*> five;
    std::vector<cocos2d::Node*> negative;
    // All stars of a stage share one name, and a lookup by name would give only one of them. The
    // loop therefore goes over the direct children and collects them in drawing order.
    for (cocos2d::Node* child : adventure->mapDetailView()->getChildren()) {
        if (child->getName() == "stage-star-10101")
            five.push_back(child);
        if (child->getName() == "stage-star-10102")
            negative.push_back(child);
    }
    ASSERT_EQ(five.size(), 3u);
    EXPECT_TRUE(negative.empty());
    // The bounding box includes the node's scale, so this is the width as drawn: 29 for the middle
    // star against 26 for the outer ones.
    const float middle = five[1]->getBoundingBox().size.width;
    EXPECT_NEAR(middle, 29.f, 0.5f);
    EXPECT_NEAR(five[0]->getBoundingBox().size.width, 26.f, 0.5f);
    // The centres are 23 apart while the half widths add up to 13 + 14.5 = 27.5, so neighbouring
    // stars overlap slightly.
    EXPECT_NEAR(five[2]->getPositionX() - five[1]->getPositionX(), 23.f, 0.01f);
}

TEST_F(AdventureView, StarBarChestsByTierAndState)
{
    ASSERT_NE(push(fourMaps(10)), nullptr);
    AdventureMapDetail detail = detailOf(101, {mapStage(10101, true, true, 3)});
    detail.totalStars = 12;
    auto reward = [](int32_t id, int32_t required, bool claimed) {
        AdventureMapStarReward r;
        r.id = id;
        r.starsRequired = required;
        r.isClaimed = claimed;
        return r;
    };
    // With 12 stars the chest at 5 is already claimed, the one at 10 can be claimed, and those at
    // 15 and 45 are still out of reach. The last one equals the star maximum and so marks the
    // bar's right end.
    detail.starRewards = {reward(1, 5, true), reward(2, 10, false), reward(3, 15, false), reward(4, 45, false)};
    adventure->buildMapDetail(101, &detail, false);
    // Tier by position (the fourth uses the third's pictures), state claimed / claimable / too few.
    const std::vector<int> images = {8413, 8415, 8417, 8417};
    for (size_t j = 0; j < images.size(); ++j) {
        cocos2d::MenuItem* chest = item("chest-" + std::to_string(j));
        ASSERT_NE(chest, nullptr) << j;
        // The picture number is read from the menu item's tag, so the check does not depend on how
        // the picture is loaded.
        EXPECT_EQ(chest->getTag(), images[j]) << j;
    }
    EXPECT_NE(find(adventure->mapDetailView(), "star-fill"), nullptr);
    auto* total = dynamic_cast<qarn::ui::KernalNumber*>(find(adventure->mapDetailView(), "star-total"));
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->text(), "12/45");
    // The bar is min(500, 0.52 mw) wide and a chest sits at its share of it.
    const float bw = find(adventure->mapDetailView(), "star-bar")->getContentSize().width;
    // The bar's x position is its centre, so half its width is taken off to get the left edge from
    // which chests are measured.
    const float left = find(adventure->mapDetailView(), "star-bar")->getPositionX() - bw / 2;
    EXPECT_NEAR(item("chest-3")->getPositionX(), left + bw, 0.01f);
    // The float width comes first, so the whole product is computed in floating point; 10 / 45 on
    // its own would be 0 in integers. For a bar 500 wide the chest sits about 111 from the left.
    EXPECT_NEAR(item("chest-1")->getPositionX(), left + bw * 10 / 45, 0.01f);

    // No star maximum: no fill, every chest at the bar's left end, the total over 0.
    detail.mapStarMax = 0;
    detail.totalStars = 3;
    adventure->buildMapDetail(101, &detail, false);
    EXPECT_EQ(find(adventure->mapDetailView(), "star-fill"), nullptr);
    // A share of a maximum of 0 would mean dividing by zero, so all four chests are expected at
    // the left edge instead.
    for (size_t j = 0; j < 4; ++j)
        EXPECT_NEAR(item("chest-" + std::to_string(j))->getPositionX(), left, 0.01f) << j;
    // The view has been rebuilt, so the label is fetched again instead of using the pointer into
    // the earlier one.
    total = dynamic_cast<qarn::ui::KernalNumber*>(find(adventure->mapDetailView(), "star-total"));
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->text(), "3/0");
}

TEST_F(AdventureView, ArrowsAndStepsBetweenMaps)
{
    qarn::network::CharacterProfile profile = fourMaps(10);
    profile.mapTemplates.push_back(mapTemplate(104, 1, 1, 0, false));
    // Ordered by row id, so 104 comes after 114.
    profile.mapTemplates.back().id = 200;
    ASSERT_NE(push(profile), nullptr);
    struct Case {
        int32_t mapId;
        bool left;
        bool right;
    };
    // Arrows follow only the place in the row id order 101, 102, 103, 114, 104, not whether the
    // neighbour can be entered. So 102 has a right arrow although 103 needs level 15, and 114 has
    // one although 104 is disabled.
    for (const Case& c :
         std::vector<Case>{{101, false, true}, {102, true, true}, {114, true, true}, {104, true, false}}) {
        SCOPED_TRACE(c.mapId);
        // Unlike a tap on an area node, this call opens maps the character could not enter, such
        // as 114 at level 10 or the disabled 104.
        adventure->openMapDetail(c.mapId, false);
        EXPECT_EQ(item("map-arrow-left") != nullptr, c.left);
        EXPECT_EQ(item("map-arrow-right") != nullptr, c.right);
        adventure->closeMapDialog();
    }
    // Steps by row id: 101 -> previous none; 102 -> 103 too high; 114 -> 104 disabled; 104 -> next none.
    struct Step {
        int32_t from;
        int direction;
        std::string toast;
    };
    const std::vector<Step> steps = {{101, -1, "Không còn bản đồ trước."},
                                     {102, 1, "Cần cấp 15 để mở bản đồ này."},
                                     {114, 1, "Bản đồ tạm thời không khả dụng"},
                                     {104, 1, "Không còn bản đồ tiếp theo."}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.from);
        adventure->openMapDetail(s.from, false);
        adventure->stepMap(s.direction);
        EXPECT_EQ(qarn::test::shownToast(adventure), sceneNotice(s.toast));
        // A refused step has to leave the current map open, so the player stays where the step
        // began.
        EXPECT_EQ(adventure->openMap(), s.from);
        adventure->closeMapDialog();
    }
    adventure->openMapDetail(102, false);
    adventure->stepMap(-1);
    EXPECT_EQ(adventure->openMap(), 101) << "an open neighbour is opened";
}

TEST_F(AdventureView, StarRewardStripAndClaimButton)
{
    ASSERT_NE(push(fourMaps(10)), nullptr);
    auto rewards = [](int n, int64_t quantity) {
        std::vector<qarn::network::AdventureStageReward> out(static_cast<size_t>(n));
        for (auto& r : out) {
            r.rewardType = "Coin";
            r.quantity = quantity;
        }
        return out;
    };
    struct Case {
        const char* what;
        std::vector<qarn::network::AdventureStageReward> rewards;
        int shown;
        bool bounces;
        float innerWidth;
    };
    // Four rewards go in and two may come out: the two coins stay, the one with quantity 0 and the
    // item without an icon are dropped.
    std::vector<qarn::network::AdventureStageReward> mixed = rewards(2, 5);
    mixed.push_back(rewards(1, 0)[0]); // nothing to give
    qarn::network::AdventureStageReward noIcon;
    noIcon.rewardType = "Item"; // no template, so no icon
    noIcon.quantity = 1;
    mixed.push_back(noIcon);
    // The inner width is 113 for each reward less 24, but at least the view's 554. Five rewards
    // need 113 x 5 - 24 = 541 and still fit, six need 654. Bouncing already starts at five, so it
    // follows the number of rewards and not the width.
    const std::vector<Case> cases = {
        {"four, centred and still", rewards(4, 1), 4, false, 554.f},
        {"five, centred and bouncing", rewards(5, 1), 5, true, 554.f},
        {"six, wider than the view", rewards(6, 1), 6, true, 113.f * 6 - 24},
        {"a quantity 0 and an item without an icon are left out", mixed, 2, false, 554.f},
        {"none left", rewards(1, 0), 0, false, 554.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdventureMapStarReward chest;
        chest.id = 7;
        chest.starsRequired = 10;
        chest.rewards = c.rewards;
        adventure->openStarRewardDialog(101, chest, 10);
        auto* list = dynamic_cast<cocos2d::ui::ScrollView*>(find(adventure->starRewardView(), "star-reward-list"));
        ASSERT_NE(list, nullptr);
        int quantities = 0;
        for (cocos2d::Node* child : list->getInnerContainer()->getChildren())
            quantities += child->getName() == "star-reward-quantity";
        EXPECT_EQ(quantities, c.shown);
        EXPECT_EQ(list->isBounceEnabled(), c.bounces);
        EXPECT_FLOAT_EQ(list->getInnerContainerSize().width, c.innerWidth);
        EXPECT_EQ(find(adventure->starRewardView(), "star-reward-none") != nullptr, c.shown == 0);
    }
    // The claim button: only when the stars suffice and the chest is not yet claimed.
    struct Claim {
        int total;
        bool claimed;
        bool enabled;
    };
    // 10 of 10 stars is the boundary and must be enough, 9 is one short, and with 12 the stars
    // suffice but the chest has been claimed already.
    for (const Claim& c : std::vector<Claim>{{10, false, true}, {9, false, false}, {12, true, false}}) {
        AdventureMapStarReward chest;
        chest.starsRequired = 10;
        chest.isClaimed = c.claimed;
        adventure->openStarRewardDialog(101, chest, c.total);
        auto* claim = dynamic_cast<cocos2d::MenuItem*>(find(adventure->starRewardView(), "star-reward-claim"));
        ASSERT_NE(claim, nullptr);
        EXPECT_EQ(claim->isEnabled(), c.enabled) << c.total << c.claimed;
    }
    // The dialog has been opened eight times by now, five times for the strip and three for the
    // button, without being closed in between.
    const auto& children = adventure->getChildren();
    EXPECT_EQ(std::count_if(children.begin(), children.end(),
                            [](cocos2d::Node* n) { return n->getName() == "star-reward-dialog"; }),
              1)
        << "each opening replaces the earlier dialog";
}

TEST_F(AdventureView, SingleMapShowsNoArrowsAndNothingIsMissing)
{
    // Capturing starts before the scene is pushed, so messages logged while the scene is first
    // built are among the lines checked at the end.
    cocos2d::testing::LogCapture log;
    // With a single template there is no neighbour on either side, so both arrows have to be
    // missing.
    ASSERT_NE(push(handMade(10, {mapTemplate(101, 1)})), nullptr);
    AdventureMapDetail detail = detailOf(101, {mapStage(10101, true, true, 3), mapStage(10102, true, false)});
    detail.starRewards.resize(1);
    // One star required against a total of 3, and not claimed, makes this the claimable chest
    // whose effect is expected below.
    detail.starRewards[0].starsRequired = 1;
    detail.totalStars = 3;
    adventure->buildMapDetail(101, &detail, true);
    EXPECT_EQ(item("map-arrow-left"), nullptr);
    EXPECT_EQ(item("map-arrow-right"), nullptr);
    EXPECT_NE(find(adventure->mapDetailView(), "chest-effect"), nullptr) << "the claimable chest plays its effect";
    qarn::network::AdventureMapStarReward chest = detail.starRewards[0];
    chest.rewards.resize(2);
    chest.rewards[0].rewardType = "Coin";
    chest.rewards[0].quantity = 10;
    chest.rewards[1].rewardType = "Will";
    chest.rewards[1].quantity = 3;
    adventure->openStarRewardDialog(101, chest, 3);
    EXPECT_NE(find(adventure->starRewardView(), "star-reward-claim"), nullptr);
    // Opening the dialog again as claimed makes it draw its other state too, so a missing picture
    // there would also be logged.
    chest.isClaimed = true;
    adventure->openStarRewardDialog(101, chest, 3);
    // No template belongs to chapter 2 here, so this also builds a chapter without any of the
    // profile's maps before going back.
    adventure->buildChapter(2);
    adventure->buildChapter(1);
    // Lines are checked one at a time so that a failure prints the line naming the asset.
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find("Adventure asset unavailable"), std::string::npos) << line;
        EXPECT_EQ(line.find("KernalNumber asset unavailable"), std::string::npos) << line;
    }
    EXPECT_FALSE(log.contains("effect unavailable"));
}

} // namespace
} // namespace adventuretest

namespace qarn::features {
// Declared by hand in its own namespace. The name and parameters have to match the definition, or
// the test will not link.
void registerAdventure();
}

namespace adventuretest {
namespace {

// The lobby's "adventure" factory, with and without a quest; the process-wide tables are put back.
class AdventureRegistration : public AdventureSceneTest {
protected:
    void SetUp() override
    {
        AdventureSceneTest::SetUp();
        // The presenters are copied before registration, since a copy taken afterwards could
        // already contain what registering put there.
        _presenters = qarn::ui::popupPresenters();
        qarn::features::registerAdventure();
    }
    void TearDown() override
    {
        // The factory and the presenters are shared by the whole process, so both are undone here;
        // otherwise tests that run later in the same process would still find them. The base
        // fixture is taken down last, in the reverse of the order in SetUp.
        qarn::lobby::FeatureDialogRegistry::instance().unregister(qarn::lobby::feature::kAdventure);
        qarn::ui::popupPresenters() = _presenters;
        AdventureSceneTest::TearDown();
    }

private:
    // A copy by value, not a reference to the shared table, so it keeps the earlier presenters
    // whatever is changed there.
    qarn::ui::PopupPresenters _presenters;
};

TEST_F(AdventureRegistration, TheFactoryChoosesTheQuestMapOnlyForAQuest)
{
    const auto profile = handMade(20, {mapTemplate(101, 1, 1, 9), mapTemplate(102, 8, 1, 4), mapTemplate(103, 15)});
    struct Case {
        bool elite;
        bool fromQuest;
        int32_t questMap;
    };
    for (const Case& c : std::vector<Case>{{false, false, 0}, {false, true, 102}, {true, true, 102}}) {
        SCOPED_TRACE(std::to_string(c.elite) + std::to_string(c.fromQuest));
        // The registry hands back a general scene, so the cast also checks that the adventure
        // factory made it and gives null for another kind.
        auto* made = dynamic_cast<AdventureScene*>(qarn::lobby::FeatureDialogRegistry::instance().createScene(
            qarn::lobby::feature::kAdventure, profile, c.elite, c.fromQuest));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->questMap(), c.questMap);
        // Wanting boss stages takes both the elite flag and a quest; a quest without the flag
        // leaves it false.
        EXPECT_EQ(made->questWantsBossStages(), c.elite && c.fromQuest);
    }
}

} // namespace
} // namespace adventuretest
