// The chapter pictures' rules over the character's map templates: node places, open maps, the first
// chapter, each chapter's current map and the quest's map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AdventureSceneFixture.h"
#include "features/adventure/AdventureChapters.h"

namespace {

using qarn::adventure::AreaPoint;
using qarn::network::CharacterMapTemplate;
using qarn::network::CharacterProfile;

// Shorthand for the tables below: unless told otherwise a map is in chapter 1, without stars and
// enabled.
CharacterMapTemplate map(int32_t mapId, int32_t unlock, int chapter = 1, int32_t stars = 0, bool enabled = true)
{
    return adventuretest::mapTemplate(mapId, unlock, chapter, stars, enabled);
}

// Keeps the maps in the order given, which matters: duplicates and ties are settled by position.
CharacterProfile profile(int32_t level, std::vector<CharacterMapTemplate> maps)
{
    CharacterProfile p;
    p.level = level;
    p.mapTemplates = std::move(maps);
    return p;
}

TEST(AdventureChapters, AreaTablesAndNodePlaces)
{
    const auto& one = qarn::adventure::chapterAreas(1);
    const auto& two = qarn::adventure::chapterAreas(2);
    ASSERT_EQ(one.size(), 14u);
    ASSERT_EQ(two.size(), 10u);
    EXPECT_EQ(one.front().mapId, 0) << "the way back to the lobby";
    EXPECT_EQ(one.back().mapId, 113);
    EXPECT_EQ(two.front().mapId, 114);
    EXPECT_EQ(two.back().mapId, 123);
    // Compares addresses, so an unknown chapter must return the very same table and not an equal
    // copy.
    EXPECT_EQ(&qarn::adventure::chapterAreas(7), &one) << "any other chapter is the first";

    // The areas are percentages from the top left, the positions offsets from the centre with y
    // upwards. Map 101 at 20.5 and 29 gives 205 - 500 = -295 and 300 - 174 = 126. Its z order is
    // 29 * 10 + 20 = 310, so pictures lower on the panel are drawn over higher ones.
    const cocos2d::Size panel(1000, 600);
    const struct {
        AreaPoint area;
        cocos2d::Vec2 position;
        int z;
    } cases[] = {
        {{101, 20.5f, 29}, {-295, 126}, 310},   {{0, 43, 40}, {-70, 60}, 420},
        {{118, 25.5f, 32.5f}, {-245, 95}, 345}, {{122, 72, 33.5f}, {220, 89}, 355},
        {{120, 52, 11.5f}, {20, 241}, 135},     {{123, 77, 60}, {270, -60}, 620},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.area.mapId);
        const cocos2d::Vec2 p = qarn::adventure::areaNodePosition(c.area, panel);
        EXPECT_NEAR(p.x, c.position.x, 0.01f);
        EXPECT_NEAR(p.y, c.position.y, 0.01f);
        EXPECT_EQ(qarn::adventure::areaNodeZOrder(c.area), c.z);
    }
}

TEST(AdventureChapters, OpenMaps)
{
    // At level 10 a map unlocking at 10 is open and one at 11 is not; 105 is shut because it is
    // disabled. Map 106 has no template, and that must count as locked.
    const CharacterProfile p =
        profile(10, {map(101, 1), map(102, 10), map(103, 11), map(104, -5), map(105, 1, 1, 0, false), map(102, 99)});
    const struct {
        int32_t mapId;
        bool unlocked;
    } cases[] = {{101, true}, {102, true}, {103, false}, {104, true}, {105, false}, {106, false}};
    for (const auto& c : cases)
        EXPECT_EQ(qarn::adventure::isMapUnlocked(qarn::adventure::findMapTemplate(p, c.mapId), 10), c.unlocked)
            << c.mapId;
    EXPECT_EQ(qarn::adventure::findMapTemplate(p, 102)->mapLevelUnlock, 10) << "the first template of the map";
}

TEST(AdventureChapters, FirstChapterAndCurrentMapWithTheirTies)
{
    // The current map is the open one with the highest unlock level, and 0 when the chapter has
    // none. At equal levels the later entry wins, even with a lower id: 102 after 103. An unlock
    // level of -1 can still be taken, while -3 cannot, although such a map is open.
    const struct {
        const char* name;
        CharacterProfile profile;
        int first;
        int32_t currentOne;
        int32_t currentTwo;
    } cases[] = {
        {"nothing open", profile(1, {map(101, 5), map(114, 40, 2)}), 1, 0, 0},
        {"no templates", profile(50, {}), 1, 0, 0},
        {"first chapter", profile(12, {map(101, 1), map(102, 10), map(103, 15), map(114, 40, 2)}), 1, 102, 0},
        {"tie: the later one", profile(12, {map(101, 1), map(103, 10), map(102, 10)}), 1, 102, 0},
        {"second chapter", profile(45, {map(101, 1), map(113, 35), map(114, 40, 2), map(115, 44, 2)}), 2, 113, 115},
        {"disabled is skipped", profile(45, {map(101, 1), map(114, 40, 2, 0, false)}), 1, 101, 0},
        {"below -1 never taken", profile(5, {map(101, -3), map(114, -1, 2)}), 2, 0, 114},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qarn::adventure::firstChapter(c.profile), c.first);
        EXPECT_EQ(qarn::adventure::chapterCurrentMap(c.profile, 1), c.currentOne);
        EXPECT_EQ(qarn::adventure::chapterCurrentMap(c.profile, 2), c.currentTwo);
    }
}

TEST(AdventureChapters, QuestDestination)
{
    // Among open maps, the highest id with stars wins; without stars it is the lowest id. With
    // bosses 101 is left out first, so stars held there do not count: of 102 and 103 the lower,
    // 102, is taken. At level 12 map 105 is locked and 104 disabled, which leaves 102 with its one
    // star.
    const struct {
        const char* name;
        CharacterProfile profile;
        bool bosses;
        int32_t expected;
    } cases[] = {
        {"no stars: the lowest map id", profile(20, {map(103, 15), map(102, 10), map(101, 1)}), false, 101},
        {"no stars, bosses: never 101", profile(20, {map(103, 15), map(101, 1), map(102, 10)}), true, 102},
        {"stars: the highest map id holding stars",
         profile(20, {map(101, 1, 1, 9), map(104, 18, 1, 0), map(103, 15, 1, 2), map(102, 10, 1, 5)}), false, 103},
        {"stars only on 101, bosses", profile(20, {map(101, 1, 1, 9), map(103, 15), map(102, 10)}), true, 102},
        {"locked and disabled maps do not count",
         profile(12, {map(101, 1), map(105, 30, 1, 3), map(104, 1, 1, 3, false), map(102, 10, 1, 1)}), false, 102},
        {"nothing qualifies: unchanged", profile(5, {map(101, 1), map(102, 10)}), true, 77},
        {"no templates: unchanged", profile(50, {}), false, 77},
    };
    // 77 is the destination passed in and matches no map in the cases, so getting it back shows
    // that nothing was chosen.
    for (const auto& c : cases)
        EXPECT_EQ(qarn::adventure::questDestination(c.profile, c.bosses, 77), c.expected) << c.name;
}

} // namespace
