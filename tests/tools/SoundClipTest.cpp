#include "TestPaths.h"
#include <gtest/gtest.h>

#include "SoundClip.h"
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
    ASSERT_GE(clips.size(), 7u);
    auto* player = cocos2d::ext::MemoryAudioPlayer::getInstance();
    for (const auto& clip : clips) {
        const auto wav = clip.toWav();
        EXPECT_EQ(wav, clip.toWav()) << "the same recipe gives the same bytes";
        const unsigned id = player->load(wav.data(), wav.size(), &error);
        ASSERT_NE(id, 0u) << clip.id << ": " << error;
        EXPECT_NEAR(player->getDuration(id), clip.noteMs * clip.notesHz.size() / 1000.0, 0.01) << clip.id;
        player->unload(id);
    }
    player->shutdown();
}

TEST(SoundClipTest, RecipeErrors)
{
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
