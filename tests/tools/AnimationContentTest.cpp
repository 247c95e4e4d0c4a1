/*
 * Holds the development recipes for animations and rigs against the code and data that refer to
 * them, then runs the tool commands on small recipes of its own. The first two tests read the
 * source tree through sourceDir(), so an edit to the content or to the battle's sources can fail
 * them without any change to the tools. The other two work in a TempDir and compare written files,
 * exit codes and exact error messages.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include <rapidjson/document.h>

#include "Commands.h"
#include "TempDir.h"
#include "TestPaths.h"
#include "ToolCommands.h"
#include "ToolFiles.h"
#include "anim/AnimationWriter.h"
#include "animation/PetHandbook.h"
#include "rig/RigRecipe.h"

namespace {

namespace fs = std::filesystem;
namespace anim = qarn::tools::anim;
namespace rig = qarn::tools::rig;

using qarn::test::readText;
using qarn::test::runTools;

// Pets are checked for presence only, so extra pet rigs are allowed, while characters, creatures
// and shipped animations are compared as whole sets and adding one means editing this test.
TEST(AnimationContent, TheDevelopmentRecipesCoverEveryHandbookPetAndReadCleanly)
{
    std::vector<rig::RigRecipeEntry> rigs;
    std::string error;
    ASSERT_TRUE(rig::readRigRecipe(readText(qarn::test::sourceDir() + "/content/rigs/rigs.json"), &rigs, &error))
        << error;
    std::set<std::string> pets, characters, creatures;
    // A kind other than pet or character lands in creatures, where the whole-set comparison below
    // would show its name.
    for (const auto& r : rigs)
        (r.kind == "pet" ? pets : r.kind == "character" ? characters : creatures).insert(r.name);
    for (const auto& entry : qarn::pet::allHandbookPets()) {
        std::string stem = entry.rigPath;
        // Cuts 13 characters from the front and 8 from the end to get the bare rig name: a path of
        // 30 characters leaves 9. A change to the path's prefix or ending must be matched in these
        // numbers.
        stem = stem.substr(13, stem.size() - 13 - 8);
        EXPECT_EQ(pets.count(stem), 1u) << entry.rigPath;
    }
    EXPECT_EQ(characters, (std::set<std::string>{"nanzhujue", "nvzhujue"}));
    // The battle's guardians, one per growth stage, shipped.
    EXPECT_EQ(creatures,
              (std::set<std::string>{"tianshidan1", "tianshidan2", "tianshidan3", "tianshidan4", "tianshidan5"}));
    // Shipping goes by kind, so a pet or character marked as shipped fails here just as an
    // unmarked creature does.
    for (const auto& r : rigs)
        EXPECT_EQ(r.shipped, r.kind == "creature") << r.name;
    // And every pet of the stand-in's game data.
    rapidjson::Document gamedata;
    gamedata.Parse(readText(qarn::test::sourceDir() + "/content/gamedata/pets.json").c_str());
    // Checked before the loop because RapidJSON does not allow indexing a missing member or
    // calling GetArray() on another type.
    ASSERT_TRUE(gamedata.IsObject() && gamedata.HasMember("pets") && gamedata["pets"].IsArray());
    for (const auto& pet : gamedata["pets"].GetArray()) {
        // Pets without a rig name as a string are passed over, not reported.
        if (pet.HasMember("rig") && pet["rig"].IsString()) {
            EXPECT_EQ(pets.count(pet["rig"].GetString()), 1u) << pet["rig"].GetString();
        }
    }

    std::vector<anim::AnimationSpec> animations;
    ASSERT_TRUE(anim::readAnimationRecipe(readText(qarn::test::sourceDir() + "/content/animations/animations.json"),
                                          &animations, &error))
        << error;
    std::set<std::string> ids, shipped;
    for (const auto& a : animations) {
        ids.insert(a.id);
        if (a.shipped)
            shipped.insert(a.id);
    }
    // The reconnect overlay and the loading indicator look in the shipped store.
    EXPECT_EQ(shipped, (std::set<std::string>{"5801", "71039"}));
    // These need only be present, shipped or not; other recipes may be added without touching the
    // list.
    for (const char* named : {"5801", "71039", "71075", "9009", "71040", "71041"})
        EXPECT_EQ(ids.count(named), 1u) << named;
}

// Every animation the battle's code names by its path (the result dialog's opening effect among
// them) has a recipe, so none of them is missing from the development content.
TEST(AnimationContent, EveryAnimationTheBattleNamesHasARecipe)
{
    std::vector<anim::AnimationSpec> animations;
    std::string error;
    ASSERT_TRUE(anim::readAnimationRecipe(readText(qarn::test::sourceDir() + "/content/animations/animations.json"),
                                          &animations, &error))
        << error;
    std::set<std::string> ids;
    for (const auto& a : animations)
        ids.insert(a.id);
    // The one group captures the digits, so "/assets/ani/71088.bin" gives "71088". Only paths
    // written out in full are found, not ones put together at run time.
    const std::regex named("/assets/ani/([0-9]+)\\.bin");
    std::set<std::string> battle;
    // Reads each regular file below the folder whatever its extension, so a path that stands only
    // in a comment counts too.
    for (const auto& entry : fs::recursive_directory_iterator(qarn::test::sourceDir() + "/client/battle")) {
        if (!entry.is_regular_file())
            continue;
        // Kept in a named variable because the regex iterators point into this string while the
        // loop runs.
        const std::string text = readText(entry.path().string());
        for (std::sregex_iterator it(text.begin(), text.end(), named), end; it != end; ++it)
            battle.insert((*it)[1].str());
    }
    // Guards the scan itself: if the pattern stopped matching, the set would be empty and the loop
    // below would pass without checking anything.
    EXPECT_EQ(battle.count("71088"), 1u) << "the result dialog's opening effect is no longer found by its path";
    for (const auto& id : battle)
        EXPECT_EQ(ids.count(id), 1u) << "/assets/ani/" << id << ".bin has no recipe";
}

TEST(AnimationContent, CommandsWriteContentFoldersTheStoreReads)
{
    TempDir folder;
    const std::string recipes = folder.path + "recipes";
    fs::create_directories(recipes);
    std::string error;
    // Animation 77 takes its size and frame count from the defaults and is shipped; 78 has its own
    // shape and leaves "shipped" out, which gives the checks below one of each.
    ASSERT_TRUE(qarn::tools::writeFileAtomically(recipes + "/ani.json",
                                                 R"({"defaults": {"width": 40, "height": 30, "frames": 3},
            "animations": [{"id": "77", "shipped": true}, {"id": "78", "shape": "bar"}]})",
                                                 &error));
    ASSERT_TRUE(qarn::tools::writeFileAtomically(
        recipes + "/rigs.json", R"({"rigs": [{"kind": "character", "template": "humanoid", "names": ["hero"]},
            {"kind": "creature", "template": "creature", "names": ["egg"], "shipped": true}]})",
        &error));
    const std::string out = folder.path + "content";
    ASSERT_EQ(runTools({"animations", "--recipe", recipes + "/ani.json", "--out", out}), 0);
    // Both commands write into the same folder, so this also shows that the rigs run leaves the
    // animations in place.
    ASSERT_EQ(runTools({"rigs", "--recipe", recipes + "/rigs.json", "--out", out}), 0);
    for (const char* file : {"ani/77/animation.bin", "ani/77/asset.json", "ani/78/animation.bin",
                             "characters/hero.character/hero.png", "characters/hero.character/hero.plist",
                             "characters/hero.character/hero.xml", "characters/hero.character/asset.json"})
        EXPECT_TRUE(fs::exists(out + "/" + file)) << file;
    EXPECT_NE(readText(out + "/characters/hero.character/asset.json").find("\"sourceGroup\": \"characters\""),
              std::string::npos);
    EXPECT_NE(readText(out + "/ani/77/asset.json").find("\"shipped\": true"), std::string::npos);
    EXPECT_NE(readText(out + "/creatures/egg.creature/asset.json").find("\"shipped\": true"), std::string::npos);
    EXPECT_NE(readText(out + "/creatures/egg.creature/asset.json").find("\"sourceGroup\": \"creatures\""),
              std::string::npos);
    // For content that is not shipped the word must be missing altogether; writing "shipped":
    // false would fail here.
    EXPECT_EQ(readText(out + "/characters/hero.character/asset.json").find("shipped"), std::string::npos);
    EXPECT_EQ(readText(out + "/ani/78/asset.json").find("shipped"), std::string::npos);

    ASSERT_EQ(runTools({"anibin", "--out", folder.path + "seeds", "--every-fault"}), 0);
    // Expects one entry for each fault name and one more. Adding a fault name raises the expected
    // number by itself.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path + "seeds"), fs::directory_iterator()),
              static_cast<long>(anim::animationFaultNames().size() + 1));
    std::vector<uint8_t> shortFile;
    // With a single --fault, --out names the file to write, while with --every-fault above it
    // names a folder.
    ASSERT_EQ(runTools({"anibin", "--out", folder.path + "short.anibin", "--fault", "too-short"}), 0);
    ASSERT_TRUE(qarn::tools::readFileBytes(folder.path + "short.anibin", &shortFile, &error));
    EXPECT_EQ(shortFile.size(), 11u);
}

TEST(AnimationContent, BadRecipesAndOptionsFail)
{
    TempDir folder;
    std::string error;
    // Each recipe is paired with its full message, so rewording an error in the reader means
    // changing it here as well.
    const struct {
        const char* recipe;
        const char* error;
    } animationCases[] = {
        {"[]", "Animation recipe is not a JSON object."},
        {R"({"animations": [{"id": "../x"}]})", "Animation recipe entry needs an \"id\" usable as a file name."},
        {R"({"animations": [{"id": "a"}, {"id": "a"}]})", "Animation recipe names \"a\" twice."},
        {R"({"animations": [{"id": "a", "color": "red"}]})", "Animation recipe key \"color\" must be \"#rrggbb\"."},
        {R"({"defaults": {"frames": 1.5}, "animations": []})", "Animation recipe key \"frames\" must be an integer."},
    };
    // The error string is shared by all the cases, but their messages all differ, so one left over
    // from the case before would fail the comparison.
    for (const auto& c : animationCases) {
        std::vector<anim::AnimationSpec> specs;
        EXPECT_FALSE(anim::readAnimationRecipe(c.recipe, &specs, &error)) << c.recipe;
        EXPECT_EQ(error, c.error) << c.recipe;
    }
    std::vector<rig::RigRecipeEntry> rigs;
    EXPECT_FALSE(rig::readRigRecipe(R"({"rigs": [{"kind": "monster", "names": ["a"]}]})", &rigs, &error));
    EXPECT_EQ(error, "Rig recipe group has an unknown \"kind\": \"monster\".");
    EXPECT_FALSE(rig::readRigRecipe(R"({"rigs": [{"kind": "pet", "shipped": 1, "names": ["a"]}]})", &rigs, &error));
    EXPECT_EQ(error, "Rig recipe key \"shipped\" must be true or false.");
    // The entry goes straight to the writer without passing the recipe reader, so it is the writer
    // that must refuse the template.
    EXPECT_FALSE(rig::writeRigContent({{"pet", "a", "dragon"}}, folder.path, &error));
    EXPECT_EQ(error, "Unknown rig template \"dragon\".");
    // Only the width is out of the ordinary; the other fields keep their defaults. The refusal is
    // checked, but not its message.
    anim::AnimationSpec huge;
    huge.id = "huge";
    huge.width = 9000;
    anim::BuiltAnimation built;
    EXPECT_FALSE(anim::drawAnimation(huge, &built, &error));

    EXPECT_EQ(runTools({"anibin", "--out", folder.path + "x", "--fault", "nonsense"}), 1);
    EXPECT_EQ(runTools({"anibin", "--out", folder.path + "x", "--frames", "0"}), 1);
    // Fails for want of a --recipe option.
    EXPECT_EQ(runTools({"animations", "--out", folder.path}), 1);
    // Both failing anibin calls above were given this path, so one check shows that neither left
    // an output behind.
    EXPECT_FALSE(fs::exists(folder.path + "x"));
}

} // namespace
