/*
 * Checks sound recipes from three sides: the project's own recipe is turned into WAV bytes and
 * decoded by the audio player, faulty recipes must fail with exact messages, and the "shipped"
 * flag must survive the trip from recipe to content folder. A separate check scans the sources of
 * the first scenes for asset paths and looks each up among the shipped assets of the built content
 * folder. Sources come from the source directory and built content from the binary directory, so
 * that check needs the content to be built first.
 */
#include "TestPaths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "ContentStore.h"
#include "SoundClip.h"
#include "TempDir.h"
#include "core/audio/AudioService.h"
#include "ToolCommands.h"
#include "ext/MemoryAudioPlayer.h"
#include "testing/EngineHarness.h"

using qarn::tools::readSoundRecipe;
using qarn::tools::SoundClip;

using qarn::test::readText;

// Every clip of the development content decodes with the length its recipe gives.
TEST(SoundClipTest, ContentRecipeDecodesThroughTheMixer)
{
    cocos2d::testing::EngineHarness harness;
    std::vector<SoundClip> clips;
    std::string error;
    ASSERT_TRUE(readSoundRecipe(readText(qarn::test::sourceDir() + "/content/audio/sounds.json"), &clips, &error))
        << error;
    // A floor on the count keeps the loop below from passing on a recipe that has lost its clips.
    ASSERT_GE(clips.size(), 7u);
    auto* player = cocos2d::ext::MemoryAudioPlayer::getInstance();
    for (const auto& clip : clips) {
        const auto wav = clip.toWav();
        EXPECT_EQ(wav, clip.toWav()) << "the same recipe gives the same bytes";
        // An id of 0 means the player did not take the bytes; the reason is then in error.
        const unsigned id = player->load(wav.data(), wav.size(), &error);
        ASSERT_NE(id, 0u) << clip.id << ": " << error;
        // Notes play one after another, so the length is noteMs times their number: three notes of
        // 80 ms give 0.24 s. Dividing by 1000.0 keeps the fraction.
        EXPECT_NEAR(player->getDuration(id), clip.noteMs * clip.notesHz.size() / 1000.0, 0.01) << clip.id;
        player->unload(id);
    }
    player->shutdown();
}

TEST(SoundClipTest, RecipeErrors)
{
    // One vector serves all the cases, so the check after the loop shows that no failed read left
    // a clip behind, not even the valid first clip of the duplicate case.
    std::vector<SoundClip> clips;
    std::string error;
    const struct {
        const char* json;
        const char* text;
    } cases[] = {
        {"[]", "A sound recipe is an object with a \"clips\" array."},
        {"{\"clips\":[{\"wave\":\"sine\"}]}", "Every sound needs a text \"id\"."},
        {"{\"clips\":[{\"id\":\"../x\"}]}", "Sound ../x: the id must be letters, digits, \"-\" or \"_\"."},
        {"{\"clips\":[{\"id\":\"1\",\"wave\":\"saw\"}]}", "Sound 1: unknown wave saw."},
        {"{\"clips\":[{\"id\":\"1\",\"notes\":[]}]}", "Sound 1: needs at least one note."},
        {"{\"clips\":[{\"id\":\"1\",\"notes\":[20000]}]}",
         "Sound 1: a note must lie between 0 Hz and half the sample rate."},
        {"{\"clips\":[{\"id\":\"1\",\"noteMs\":1.5}]}", "Sound 1: \"noteMs\" must be an integer."},
        {"{\"clips\":[{\"id\":\"1\",\"gain\":2}]}", "Sound 1: gain must be above 0 and at most 1."},
        {"{\"clips\":[{\"id\":\"1\"},{\"id\":\"1\"}]}", "Sound 1 is listed twice."},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(readSoundRecipe(c.json, &clips, &error)) << c.json;
        EXPECT_EQ(error, c.text);
    }
    EXPECT_TRUE(clips.empty());
}

// What the splash, boot and home scenes load before the first download (their pictures and the
// interface click of their dialogs) is in the application package: the development content marks
// each as shipped.
TEST(SoundClipTest, EveryAssetOfTheFirstScenesIsShipped)
{
    std::vector<qarn::tools::ContentAsset> assets;
    std::string error;
    ASSERT_TRUE(qarn::tools::scanContentFolder(qarn::test::binaryDir() + "/content", &assets, &error)) << error;
    std::set<std::string> shipped;
    for (const auto& asset : assets)
        if (asset.shipped)
            shipped.insert(asset.logicalPath);

    // The click is added from its constant, so it is checked even if no scene source spells out
    // its path.
    std::set<std::string> loaded = {qarn::audio::AudioService::kUiClickPath};
    // Finds only paths written out whole, such as /assets/imgs/img7003.bin; a path joined from
    // pieces at run time goes unnoticed.
    const std::regex named("/assets/[a-z]+/[A-Za-z0-9_]+\\.bin");
    for (const auto& entry : std::filesystem::directory_iterator(qarn::test::sourceDir() + "/client/scenes")) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 can only match at the start, so this is a prefix test that takes a
        // scene's header as well as its source.
        if (name.rfind("SplashScene", 0) != 0 && name.rfind("BootLoadingScene", 0) != 0 &&
            name.rfind("HomeScene", 0) != 0)
            continue;
        const std::string text = readText(entry.path().string());
        for (std::sregex_iterator it(text.begin(), text.end(), named), end; it != end; ++it)
            loaded.insert(it->str());
    }
    // Guards against a scan that matched almost nothing, which would let the loop below pass
    // without checking the scenes.
    ASSERT_GT(loaded.size(), 10u);
    for (const auto& path : loaded)
        EXPECT_EQ(shipped.count(path), 1u) << path << " is not in the application package";
}

TEST(SoundClipTest, TheShippedFlagIsReadAndWrittenForTheStore)
{
    std::vector<SoundClip> clips;
    std::string error;
    EXPECT_FALSE(readSoundRecipe("{\"clips\":[{\"id\":\"1\",\"shipped\":1}]}", &clips, &error));
    EXPECT_EQ(error, "Sound 1: \"shipped\" must be true or false.");
    TempDir out;
    const std::string recipe = out.write("sounds.json", "{\"clips\":[{\"id\":\"7\",\"shipped\":true},{\"id\":\"8\"}]}");
    // Written to content/audio but scanned from content, so the folder name becomes part of the
    // logical path: id 7 gives /assets/audio/7.bin.
    ASSERT_EQ(qarn::test::runTools({"sounds", "--recipe", recipe, "--out", out.path + "content/audio"}), 0);
    std::vector<qarn::tools::ContentAsset> assets;
    ASSERT_TRUE(qarn::tools::scanContentFolder(out.path + "content", &assets, &error)) << error;
    ASSERT_EQ(assets.size(), 2u);
    EXPECT_EQ(assets[0].logicalPath, "/assets/audio/7.bin");
    EXPECT_TRUE(assets[0].shipped);
    // Clip 8 leaves the flag out, which counts as not shipped.
    EXPECT_FALSE(assets[1].shipped);
}
