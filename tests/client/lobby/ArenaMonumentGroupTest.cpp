/*
 * Checks the lobby's podium of the three leading arena players: how a JSON layout places it, which
 * pictures and labels each rank gets, how it moves from loading to an answer or a failure, and
 * which touches count as taps. Each test creates a group from layout text, map bounds and a
 * texture loader, then looks up its nodes by name. Tap areas come from the layout and not from the
 * pictures, so the tap tests can use a loader that returns null. Ranks run from 1 to 3, while the
 * arrays beside them are indexed by rank - 1.
 */
#include <array>
#include <map>
#include <string>
#include <vector>

#include "2d/CCLabel.h"
#include "2d/CCSprite.h"
#include "MapObjectsFixture.h"
#include "lobby/ArenaMonumentGroup.h"

namespace lobbytest {
namespace {

using qarn::network::ArenaPlayer;
using qarn::ui::ArenaMonumentGroup;

// The origin is not zero, so a position that leaves it out shows up. Layout y runs downwards: x
// 600, y 1000 lands at 600 - 100 = 500 and 50 + 1300 - 1000 = 350.
const cocos2d::Rect kBounds(100, 50, 4000, 1300);

// Every picture of the podium, in a size of its own, and the paths the group asked for.
struct PodiumPictures {
    std::map<std::string, cocos2d::Size> sizes = {
        {"/assets/imgs/img22001.bin", {100, 50}},     {"/assets/imgs/img22002.bin", {100, 100}},
        {"/assets/imgs/img22003.bin", {100, 120}},    {"/assets/imgs/img22004.bin", {100, 20}},
        {"/assets/danhhieus/img5110.bin", {200, 60}}, {"/assets/danhhieus/img5109.bin", {200, 80}}};
    std::vector<std::string> asked;

    // The loader keeps a pointer to this object, which must therefore outlive every use of it by
    // the group. Sizes are looked up at each call, so clearing the map later makes the next
    // rebuild run without pictures. A path not in the map gives null.
    ArenaMonumentGroup::TextureLoader loader()
    {
        return [this](const std::string& path) -> cocos2d::Texture2D* {
            asked.push_back(path);
            const auto found = sizes.find(path);
            return found == sizes.end()
                ? nullptr
                : plainTexture(static_cast<int>(found->second.width), static_cast<int>(found->second.height));
        };
    }
};

// Only the fields the podium tests need are set; by default the player is male and without a clan.
ArenaPlayer leader(int rank, const std::string& name, const std::string& gender = "male", const std::string& clan = "")
{
    ArenaPlayer p;
    p.rank = rank;
    p.name = name;
    p.gender = gender;
    p.clanName = clan;
    return p;
}

// Null when the group has no child for that rank.
cocos2d::Node* rankNode(ArenaMonumentGroup* group, int rank)
{
    return group->getChildByName(std::string(ArenaMonumentGroup::kRankNodePrefix) + std::to_string(rank));
}

std::string labelText(cocos2d::Node* rank, const char* name)
{
    auto* label = rank ? dynamic_cast<cocos2d::Label*>(rank->getChildByName(name)) : nullptr;
    return label ? label->getString() : "<none>";
}

struct LayoutCase {
    const char* name;
    std::string text;
    cocos2d::Vec2 groupAt; // in the map layer of kBounds
    // Relative to the group. Rank 1 stands in the middle, rank 2 one spacing to the left and rank
    // 3 one to the right. The lifts add up: centerLift 20 and rankLift 5 put rank 1 at y 25, while
    // rank 2 gets only its own 6.
    std::array<cocos2d::Vec2, 3> ranksAt;
    // Also relative to the group, with the rank's offset included. The box is centred on the
    // statue's x: for rank 2 by default the left edge is -310 - 115 = -425. The height follows the
    // width, 191 for 200 and 95.5 for 100.
    std::array<cocos2d::Rect, 3> taps;
};

class MonumentLayout : public MapObjectsTest, public ::testing::WithParamInterface<LayoutCase> { };

// A bad value falls back on its own and the rest of the layout still counts. In statueX
// [10,"a",30] only the middle element takes its default 0, so with width 200 the left edges are 10
// - 100 = -90, -310 - 100 = -410 and 310 + 30 - 100 = 240. An array of the wrong length is dropped
// as a whole.
TEST_P(MonumentLayout, PlacesThePodiumAndItsTapAreasFromTheLayout)
{
    const LayoutCase& c = GetParam();
    PodiumPictures pictures;
    ArenaMonumentGroup* group = ArenaMonumentGroup::create(c.text, kBounds, pictures.loader());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getName(), "lobby-arena-monuments");
    EXPECT_EQ(group->getPosition(), c.groupAt);
    for (int rank = 1; rank <= 3; ++rank) {
        cocos2d::Node* node = rankNode(group, rank);
        ASSERT_NE(node, nullptr) << rank;
        EXPECT_EQ(node->getPosition(), c.ranksAt[rank - 1]) << rank;
        const cocos2d::Rect& tap = group->hitRects()[rank - 1];
        const cocos2d::Rect& expected = c.taps[rank - 1];
        EXPECT_NEAR(tap.getMinX(), expected.getMinX(), 1e-3) << rank;
        EXPECT_NEAR(tap.getMinY(), expected.getMinY(), 1e-3) << rank;
        EXPECT_NEAR(tap.size.width, expected.size.width, 1e-3) << rank;
        EXPECT_NEAR(tap.size.height, expected.size.height, 1e-3) << rank;
    }
}

// Defaults: statue width 230 (k = 1.15: a 230 x 219.65 box), statue bottom 126, spacing 310, rank 1
// raised by 80.
INSTANTIATE_TEST_SUITE_P(
    Cases, MonumentLayout,
    ::testing::Values(LayoutCase{"emptyObjectIsTheDefaultPodium",
                                 "{}",
                                 {2550, 240},
                                 {{{0, 80}, {-310, 0}, {310, 0}}},
                                 {{{-115, 206, 230, 219.65f}, {-425, 126, 230, 219.65f}, {195, 126, 230, 219.65f}}}},
                      LayoutCase{"arrayOfTwoIsIgnoredWhole",
                                 R"({"x":600,"y":1000,"statueX":[10,20],"statueY":[1,2]})",
                                 {500, 350},
                                 {{{0, 80}, {-310, 0}, {310, 0}}},
                                 {{{-115, 206, 230, 219.65f}, {-425, 126, 230, 219.65f}, {195, 126, 230, 219.65f}}}},
                      LayoutCase{"elementsThatAreNotNumbersTakeTheirDefault",
                                 R"({"statueX":[10,"a",30],"statueY":[0,null,10],"statueWidth":200})",
                                 {2550, 240},
                                 {{{0, 80}, {-310, 0}, {310, 0}}},
                                 {{{-90, 80, 200, 191}, {-410, 126, 200, 191}, {240, 10, 200, 191}}}},
                      LayoutCase{"liftsAndSpacing",
                                 R"({"x":"far","spacing":100,"centerLift":20,"rankLift":[5,6,7],"statueWidth":100})",
                                 {2550, 240},
                                 {{{0, 25}, {-100, 6}, {100, 7}}},
                                 {{{-50, 151, 100, 95.5f}, {-150, 132, 100, 95.5f}, {50, 133, 100, 95.5f}}}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST_F(MapObjectsTest, MonumentLayoutsThatAreNotObjectsShowNoPodium)
{
    // The text must be exactly one complete JSON object: an array, a number, a cut-off object or a
    // second object after the first gives null and no group.
    for (const char* text : {"", "[]", "{\"x\":1", "3", "{} {}"})
        EXPECT_EQ(ArenaMonumentGroup::create(text, kBounds, nullptr), nullptr) << text;
}

TEST_F(MapObjectsTest, MonumentsBuildEachRankFromItsPicturesWithTheTitleFittedToTheFont)
{
    PodiumPictures pictures;
    ArenaMonumentGroup* group = ArenaMonumentGroup::create(R"({"fontSize":20})", kBounds, pictures.loader());
    ASSERT_NE(group, nullptr);
    cocos2d::Node* first = rankNode(group, 1);
    cocos2d::Node* second = rankNode(group, 2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    auto* base = dynamic_cast<cocos2d::Sprite*>(first->getChildByName("monument-base"));
    auto* statue = dynamic_cast<cocos2d::Sprite*>(first->getChildByName("monument-male"));
    ASSERT_NE(base, nullptr);
    ASSERT_NE(statue, nullptr);
    EXPECT_EQ(base->getLocalZOrder(), 0);
    // The podium pictures are 100 wide, so a scale is the drawn width divided by 100: 1.9 for a
    // base 190 wide, 2.3 for the default statue width of 230.
    EXPECT_FLOAT_EQ(base->getScale(), 1.9f);
    EXPECT_EQ(base->getAnchorPoint(), cocos2d::Vec2(0.5f, 0.f));
    EXPECT_EQ(statue->getLocalZOrder(), 1);
    EXPECT_FLOAT_EQ(statue->getScale(), 2.3f);
    EXPECT_EQ(statue->getPosition(), cocos2d::Vec2(0, 126));
    // The plate: 290 wide, 65 high, 75 below the title line.
    const cocos2d::Sprite* plate = nullptr;
    // The plate is looked up by its z order 2, so another sprite of rank 1 at that order could be
    // taken for it.
    for (cocos2d::Node* child : first->getChildren())
        if (auto* s = dynamic_cast<cocos2d::Sprite*>(child); s && s->getLocalZOrder() == 2)
            plate = s;
    ASSERT_NE(plate, nullptr);
    // Width and height are scaled separately: 2.9 makes the 100 wide picture 290 wide, and the y
    // scale brings any picture height to 65.
    EXPECT_FLOAT_EQ(plate->getScaleX(), 2.9f);
    EXPECT_FLOAT_EQ(plate->getContentSize().height * plate->getScaleY(), 65.f);
    // The title line is at y 360, and 360 - 75 = 285.
    EXPECT_EQ(plate->getPosition(), cocos2d::Vec2(0, 285));
    // Rank 1's title (200 x 60) is held to 1.4 times the font high, centred on the title line.
    for (auto [node, height] : {std::pair{first, 60.f}, std::pair{second, 80.f}}) {
        auto* title = dynamic_cast<cocos2d::Sprite*>(node->getChildByName("monument-title"));
        ASSERT_NE(title, nullptr);
        // The limit is 1.4 x 20 = 28 high: 28 / 60 for rank 1 and 28 / 80 = 0.35 for rank 2.
        const float scale = 28.f / height;
        EXPECT_FLOAT_EQ(title->getScale(), scale);
        EXPECT_EQ(title->getAnchorPoint(), cocos2d::Vec2(0.5f, 0.5f));
        // Both titles end up 28 high, so both centres lie at 360 + (28 - 20) / 2 = 364, whatever
        // the picture's height.
        EXPECT_FLOAT_EQ(title->getPositionY(), 360.f + (height * scale - 20.f) / 2.f);
        EXPECT_EQ(title->getLocalZOrder(), 4);
    }
    auto* name = dynamic_cast<cocos2d::Label*>(first->getChildByName("monument-name"));
    auto* clan = dynamic_cast<cocos2d::Label*>(first->getChildByName("monument-clan"));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(clan, nullptr);
    // The name is 28 below the title line at 360 and the clan 56 below it.
    EXPECT_EQ(name->getPosition(), cocos2d::Vec2(0, 332));
    EXPECT_EQ(clan->getPosition(), cocos2d::Vec2(0, 304));
    EXPECT_EQ(name->getTextColor(), cocos2d::Color4B(55, 235, 40, 255));
    EXPECT_EQ(clan->getTextColor(), cocos2d::Color4B(38, 220, 255, 255));
    EXPECT_EQ(name->getLocalZOrder(), 4);

    // Without pictures only the labels stand, and the tap areas keep to the layout.
    pictures.sizes.clear();
    // The loader now finds no size and returns null for every path. The rank node is looked up
    // again afterwards, as a pointer from before a rebuild may no longer be valid.
    group->rebuild();
    cocos2d::Node* bare = rankNode(group, 1);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getChildrenCount(), 2u);
    // The bottom edge is still the rank's lift plus the statue's bottom: 80 + 126 = 206.
    EXPECT_NEAR(group->hitRects()[0].getMinY(), 206.f, 1e-3);
}

struct LeaderCase {
    const char* name;
    // In any order, with gaps, doubles or ranks outside 1 to 3; the group sorts them into places
    // by their rank field.
    std::vector<ArenaPlayer> leaders; // after the answer
    std::array<const char*, 3> statues;
    std::array<const char*, 3> names;
    std::array<const char*, 3> clans;
};

class MonumentLeaders : public MapObjectsTest, public ::testing::WithParamInterface<LeaderCase> { };

// Follows one group through its states. It starts out loading, with a waiting text and the male
// statue at each rank; setPlayers ends the loading, and a later failure must not wipe the names.
TEST_P(MonumentLeaders, ShowEachRanksLeaderOrWhyThereIsNone)
{
    const LeaderCase& c = GetParam();
    PodiumPictures pictures;
    ArenaMonumentGroup* group = ArenaMonumentGroup::create("{}", kBounds, pictures.loader());
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(group->loading());
    for (int rank = 1; rank <= 3; ++rank) {
        EXPECT_EQ(labelText(rankNode(group, rank), "monument-name"), "Đang tải...");
        EXPECT_EQ(labelText(rankNode(group, rank), "monument-clan"), "Không");
        EXPECT_NE(rankNode(group, rank)->getChildByName("monument-male"), nullptr);
    }
    group->setPlayers(c.leaders);
    EXPECT_FALSE(group->loading());
    for (int rank = 1; rank <= 3; ++rank) {
        cocos2d::Node* node = rankNode(group, rank);
        EXPECT_NE(node->getChildByName(c.statues[rank - 1]), nullptr) << rank;
        // labelText returns a std::string, so the texts are compared by content although the
        // expected names are plain character pointers.
        EXPECT_EQ(labelText(node, "monument-name"), c.names[rank - 1]) << rank;
        EXPECT_EQ(labelText(node, "monument-clan"), c.clans[rank - 1]) << rank;
    }
    // A failure after an answer keeps what the answer showed.
    group->setUnavailable();
    for (int rank = 1; rank <= 3; ++rank)
        EXPECT_EQ(labelText(rankNode(group, rank), "monument-name"), c.names[rank - 1]) << rank;
}

// A rank without a leader shows the male statue and the text for no rank. Only the exact gender
// "female" gives the female statue, so "Female" stays male. Of two players with rank 2 the first,
// "Hai", is shown, and ranks 4 and 0 appear nowhere. Names with percent signs must come out letter
// for letter.
INSTANTIATE_TEST_SUITE_P(
    Cases, MonumentLeaders,
    ::testing::Values(LeaderCase{"firstAndThirdOnly",
                                 {leader(3, "Ba", "female", "Rồng"), leader(1, "Một", "male", "")},
                                 {{"monument-male", "monument-male", "monument-female"}},
                                 {{"Một", "Chưa có hạng", "Ba"}},
                                 {{"Không", "Không", "Rồng"}}},
                      LeaderCase{"genderComparedExactly",
                                 {leader(1, "A", "Female"), leader(2, "B", "female"), leader(3, "C", "")},
                                 {{"monument-male", "monument-female", "monument-male"}},
                                 {{"A", "B", "C"}},
                                 {{"Không", "Không", "Không"}}},
                      LeaderCase{"theFirstOfARankCountsAndOthersAreLeftOut",
                                 {leader(2, "Hai"), leader(2, "Khác"), leader(4, "Bốn"), leader(0, "Không hạng")},
                                 {{"monument-male", "monument-male", "monument-male"}},
                                 {{"Chưa có hạng", "Hai", "Chưa có hạng"}},
                                 {{"Không", "Không", "Không"}}},
                      LeaderCase{"namesAreTextNeverFormats",
                                 {leader(1, "%s%n%d", "male", "%x%n")},
                                 {{"monument-male", "monument-male", "monument-male"}},
                                 {{"%s%n%d", "Chưa có hạng", "Chưa có hạng"}},
                                 {{"%x%n", "Không", "Không"}}}),
    [](const ::testing::TestParamInfo<LeaderCase>& info) { return std::string(info.param.name); });

// Without an earlier answer a failure shows the text for no rank at each place. It is not final: a
// list that arrives later still fills the podium.
TEST_F(MapObjectsTest, AFailureBeforeAnyAnswerEndsTheLoadingWithoutLeaders)
{
    ArenaMonumentGroup* group = ArenaMonumentGroup::create("{}", kBounds, [](const std::string&) { return nullptr; });
    ASSERT_NE(group, nullptr);
    group->setUnavailable();
    EXPECT_FALSE(group->loading());
    for (int rank = 1; rank <= 3; ++rank)
        EXPECT_EQ(labelText(rankNode(group, rank), "monument-name"), "Chưa có hạng");
    group->setPlayers({leader(2, "Hai")});
    EXPECT_EQ(labelText(rankNode(group, 2), "monument-name"), "Hai");
}

TEST_F(MapObjectsTest, LongMonumentNamesAreScaledDownToTheTextWidthAndShortOnesKeepTheirSize)
{
    ArenaMonumentGroup* group =
        ArenaMonumentGroup::create(R"({"textWidth":120})", kBounds, [](const std::string&) { return nullptr; });
    ASSERT_NE(group, nullptr);
    group->setPlayers({leader(1, std::string(60, 'W'), "male", "Gia tộc của những người rất xa xôi"), leader(2, "An")});
    auto* longName = dynamic_cast<cocos2d::Label*>(rankNode(group, 1)->getChildByName("monument-name"));
    auto* longClan = dynamic_cast<cocos2d::Label*>(rankNode(group, 1)->getChildByName("monument-clan"));
    auto* shortName = dynamic_cast<cocos2d::Label*>(rankNode(group, 2)->getChildByName("monument-name"));
    ASSERT_NE(longName, nullptr);
    ASSERT_NE(longClan, nullptr);
    ASSERT_NE(shortName, nullptr);
    for (cocos2d::Label* wide : {longName, longClan}) {
        EXPECT_LT(wide->getScale(), 1.f);
        // The scale is the text width divided by the label's own width: a label 480 wide would get
        // 120 / 480 = 0.25. The clan is fitted in the same way as the name.
        EXPECT_NEAR(wide->getContentSize().width * wide->getScale(), 120.f, 1e-2);
    }
    // Shows first that the short name is narrower than the limit; its scale of exactly 1 then
    // means that it is not stretched to fill the width.
    EXPECT_LT(shortName->getContentSize().width, 120.f);
    EXPECT_FLOAT_EQ(shortName->getScale(), 1.f);
}

struct MonumentTapCase {
    const char* name;
    // Added to the starting point to give the end of the touch, in the same units as the map
    // layer.
    cocos2d::Vec2 moved;
    bool acts;
};

class MonumentTap : public MapObjectsTest, public ::testing::WithParamInterface<MonumentTapCase> { };

// Below level 12 an accepted tap says so with a toast: the toast shows whether the tap counted.
TEST_P(MonumentTap, CountsOnlyTouchesThatEndWithinTwelveUnitsOnAStatue)
{
    const MonumentTapCase& c = GetParam();
    ArenaMonumentGroup* group = ArenaMonumentGroup::create(R"({"x":600,"y":1000})", cocos2d::Rect(0, 0, 1200, 1300),
                                                           [](const std::string&) { return nullptr; });
    ASSERT_NE(group, nullptr);
    mapLayer->addChild(group, ArenaMonumentGroup::kZOrder);
    // The group stands at (600, 300); rank 2's statue box is 230 wide from (-425, 126): the touch
    // begins 5 above its bottom.
    const cocos2d::Vec2 start(600 - 310, 300 + 126 + 5);
    // The start must lie on the statue; otherwise a refused tap could come from missing it and not
    // from the movement.
    ASSERT_TRUE(group->containsScreenPoint(start));
    drag(start, start + c.moved);
    EXPECT_EQ(toastText(), c.acts ? "Cấp 12 mở Vinh Danh" : "");
    // The click count has to agree with the toast: one for an accepted tap, none for a refused
    // one.
    EXPECT_EQ(clicks(), c.acts ? 1u : 0u);
}

// The touch starts at (-310, 131) in the group, in a box from (-425, 126) that is 230 wide and
// 219.65 high. Moving 12 up still counts, so the limit is inclusive. 13 across ends at x -297,
// inside the box but too far. 10 down is near enough, but ends at y 121, below the bottom edge at
// 126.
INSTANTIATE_TEST_SUITE_P(Cases, MonumentTap,
                         ::testing::Values(MonumentTapCase{"still", {0, 0}, true},
                                           MonumentTapCase{"twelveUp", {0, 12}, true},
                                           MonumentTapCase{"thirteenAcross", {13, 0}, false},
                                           MonumentTapCase{"endsBelowTheStatue", {0, -10}, false}),
                         [](const ::testing::TestParamInfo<MonumentTapCase>& info) {
                             return std::string(info.param.name);
                         });

// The refused taps come first and the accepted one last: a toast or click from an accepted tap
// would spoil the checks for an empty toast and a count of zero.
TEST_F(MapObjectsTest, MonumentTapsBesideTheStatuesOrWhileHiddenAreLeftToTheLobby)
{
    ArenaMonumentGroup* group = ArenaMonumentGroup::create(R"({"x":600,"y":1000})", cocos2d::Rect(0, 0, 1200, 1300),
                                                           [](const std::string&) { return nullptr; });
    ASSERT_NE(group, nullptr);
    mapLayer->addChild(group, ArenaMonumentGroup::kZOrder);
    // In the group this is (-155, 200), the middle of the gap between rank 2's right edge at -195
    // and rank 1's left edge at -115.
    const cocos2d::Vec2 between(600 - 155, 300 + 200); // between ranks 2 and 1
    // In the group this is (0, 211), 5 above the bottom of rank 1's box at 206.
    const cocos2d::Vec2 onFirst(600, 300 + 80 + 126 + 5);
    EXPECT_FALSE(group->containsScreenPoint(between));
    EXPECT_TRUE(group->containsScreenPoint(onFirst));
    group->setVisible(false);
    // The same point was a hit one step earlier, so only the visibility can make the difference.
    EXPECT_FALSE(group->containsScreenPoint(onFirst));
    drag(onFirst, onFirst);
    EXPECT_EQ(toastText(), "");
    group->setVisible(true);
    // An open preview takes every tap.
    auto* open = cocos2d::Node::create();
    // An empty node with this name on the scene is enough to count as an open preview; the group
    // recognises it by name.
    open->setName(ArenaMonumentGroup::kPreviewName);
    scene->addChild(open);
    drag(onFirst, onFirst);
    EXPECT_EQ(toastText(), "");
    // The count covers both earlier drags, the one while hidden and the one under the preview.
    EXPECT_EQ(clicks(), 0u);
    open->removeFromParent();
    // The same drag counts once the node is gone, which shows that the preview alone held it back.
    drag(onFirst, onFirst);
    EXPECT_EQ(toastText(), "Cấp 12 mở Vinh Danh");
}

} // namespace
} // namespace lobbytest
