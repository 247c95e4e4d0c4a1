/*
 * Checks the animation speeds that BattleSceneData keeps per template in static state: parsed from
 * JSON text, read from a file path, or reloaded from a package whose archive comes before its
 * loose files. Each parse works on what the previous call left behind, so the order of calls
 * inside a test matters. Results are read back through animationSpeedFor, which answers with the
 * current default for a template without a speed of its own.
 */
#include <gtest/gtest.h>

#include "PackageFixture.h"
#include "battle/replay/BattleSceneData.h"

using qarn::battle::BattleSceneData;

namespace {

// The table is process-wide: every test starts from it loaded with the defaults (from an empty
// package, so no lookup loads it behind the test's back) and leaves it at the defaults.
class BattleSceneDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Constructed before the reload because its constructor redirects the resource root; the
        // old root is back once SetUp returns.
        replaytest::PackageRoot empty;
        qarn::assets::BootstrapResources reader;
        BattleSceneData::reload(reader);
        BattleSceneData::loadDefaults();
    }
    void TearDown() override { BattleSceneData::loadDefaults(); }
};

} // namespace

TEST_F(BattleSceneDataTest, PetSpeedsWithTheDefaultForTheRest)
{
    // A key counts by its leading integer: "12abc" is template 12 and " +13" is 13, while "abc",
    // "0" and "-5" are dropped. "1202 " names 1202 again, so its 1.6 replaces 1.4. An entry
    // without a numeric speed gets the 0.9 default, but a speed of 0 is kept.
    ASSERT_TRUE(BattleSceneData::parseJsonConfig(
        R"({"default_animation_speed": 0.9, "pets": {"1201": {}, "1202": {"animation_speed": 1.4},
            "1203": {"animation_speed": "1.4"}, "0": {"animation_speed": 3}, "-5": {"animation_speed": 3},
            "abc": {"animation_speed": 3}, "12abc": {"animation_speed": 2.5}, " +13": {"animation_speed": 0},
            "14": 2, "1202 ": {"animation_speed": 1.6}}})"));
    struct Case {
        int templateId;
        float speed;
    };
    for (const Case c : {Case{1201, 0.9f}, Case{1202, 1.6f}, Case{1203, 0.9f}, Case{12, 2.5f}, Case{13, 0.0f},
                         Case{14, 0.9f}, Case{0, 0.9f}, Case{-5, 0.9f}, Case{777, 0.9f}})
        EXPECT_FLOAT_EQ(BattleSceneData::animationSpeedFor(c.templateId), c.speed) << c.templateId;
}

TEST_F(BattleSceneDataTest, DocumentsThatAreNotObjectsChangeNothing)
{
    ASSERT_TRUE(BattleSceneData::parseJsonConfig(R"({"pets": {"5": {"animation_speed": 2}}})"));
    // "3" and "null" are valid JSON, yet they are refused like the truncated text because the root
    // must be an object.
    for (const char* text : {"[1, 2]", "{\"pets\": ", "", "3", "null"})
        EXPECT_FALSE(BattleSceneData::parseJsonConfig(text)) << text;
    EXPECT_FLOAT_EQ(BattleSceneData::animationSpeedFor(5), 2.0f);
    // Without "pets" the table is kept; without the default the last one stays.
    EXPECT_TRUE(BattleSceneData::parseJsonConfig(R"({"default_animation_speed": "fast"})"));
    EXPECT_TRUE(BattleSceneData::parseJsonConfig("{}"));
    EXPECT_FLOAT_EQ(BattleSceneData::animationSpeedFor(5), 2.0f);
    // The string "fast" is not a number, so the built-in 1.25 still answers for the unlisted
    // template 6.
    EXPECT_FLOAT_EQ(BattleSceneData::animationSpeedFor(6), 1.25f);
}

TEST_F(BattleSceneDataTest, ReloadReadsTheArchiveThenTheCandidates)
{
    struct Case {
        const char* name;
        const char* archived; // null: no archive
        const char* loosePath;
        const char* looseText;
        bool loaded;
        float speed; // of template 7
    };
    const Case cases[] = {
        {"archive", R"({"pets": {"7": {"animation_speed": 1.1}}})", "assets/config/pet_battle_size_config.json",
         R"({"pets": {"7": {"animation_speed": 2.2}}})", true, 1.1f},
        {"archive is an array, loose file next", "[1]", "assets/config/pet_battle_size_config.json",
         R"({"pets": {"7": {"animation_speed": 2.2}}})", true, 2.2f},
        {"bootstrap folder", nullptr, "assets/bootstrap/config/pet_battle_size_config.json",
         R"({"pets": {"7": {"animation_speed": 3.3}}})", true, 3.3f},
        {"empty file", nullptr, "assets/config/pet_battle_size_config.json", "", false, 1.25f},
        {"nothing", nullptr, "assets/other.json", "{}", false, 1.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new package for each case keeps the files of one case out of the next.
        replaytest::PackageRoot package;
        if (c.archived)
            package.writeArchive({{"config/pet_battle_size_config.json", c.archived}});
        package.write(c.loosePath, c.looseText);
        qarn::assets::BootstrapResources reader;
        // Plants a speed of 9 that no case expects, so a reload that kept old entries would show
        // up.
        ASSERT_TRUE(BattleSceneData::parseJsonConfig(R"({"pets": {"7": {"animation_speed": 9}}})"));
        EXPECT_EQ(BattleSceneData::reload(reader), c.loaded);
        EXPECT_FLOAT_EQ(BattleSceneData::animationSpeedFor(7), c.speed); // a reload starts from the defaults
    }
}

TEST_F(BattleSceneDataTest, ReloadOfOnlyADefaultKeepsNoPets)
{
    replaytest::PackageRoot package;
    package.writeArchive({{"config/pet_battle_size_config.json", R"({"default_animation_speed": 0.5})"}});
    qarn::assets::BootstrapResources reader;
    ASSERT_TRUE(BattleSceneData::parseJsonConfig(R"({"pets": {"7": {"animation_speed": 9}}})"));
    EXPECT_TRUE(BattleSceneData::reload(reader));
    EXPECT_FLOAT_EQ(BattleSceneData::animationSpeedFor(7), 0.5f);
    // The whole configuration of an unlisted template carries the document's default too, not just
    // the speed lookup.
    EXPECT_FLOAT_EQ(BattleSceneData::animationConfigFor(8).animationSpeed, 0.5f);
}

TEST_F(BattleSceneDataTest, LoadConfigFileWithAPath)
{
    replaytest::PackageRoot package;
    package.write("speeds.json", R"({"pets": {"3": {"animation_speed": 0.7}}})");
    package.write("broken.json", "{");
    // Both failures are reported by the return value alone, and the good file still loads after
    // them.
    EXPECT_FALSE(BattleSceneData::loadConfigFile(package.dir.path + "missing.json"));
    EXPECT_FALSE(BattleSceneData::loadConfigFile(package.dir.path + "broken.json"));
    EXPECT_TRUE(BattleSceneData::loadConfigFile(package.dir.path + "speeds.json"));
    EXPECT_FLOAT_EQ(BattleSceneData::animationSpeedFor(3), 0.7f);
}
