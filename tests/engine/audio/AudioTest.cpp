/*
 * Checks two audio layers: AudioEngine, which plays files by path, and MemoryAudioPlayer, which
 * plays clips loaded from bytes in memory. makeWav synthesises the tones for both; the fixture
 * stores them in a temporary directory that the file lookup searches, while the player tests pass
 * the bytes directly. Finish reports, preload answers and interruption notices arrive while frames
 * are pumped, so tests act, pump and then check. Both layers are singletons, so the engine is
 * ended or the player shut down before the next test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "GameThread.h"
#include "TempDir.h"
#include "audio/include/AudioEngine.h"
#include "ext/MemoryAudioPlayer.h"
#include "platform/ByteOrder.h"

using cocos2d::experimental::AudioEngine;
using cocos2d::ext::MemoryAudioPlayer;

namespace {

// A mono 16-bit PCM WAV tone of the given length.
std::string makeWav(int milliseconds, int rate = 22050)
{
    // Multiplying before dividing keeps short lengths exact: 60 ms at 22050 gives 1323000 / 1000 =
    // 1323 samples, so 2646 data bytes. The product is 32 bits wide, which limits a tone at this
    // rate to about 194 seconds.
    const uint32_t samples = static_cast<uint32_t>(rate) * milliseconds / 1000;
    const uint32_t dataSize = samples * 2;
    std::string wav;
    auto u32 = [&](uint32_t v) {
        uint8_t field[4];
        cocos2d::ext::writeLe32(field, v);
        wav.append(reinterpret_cast<const char*>(field), sizeof field);
    };
    auto u16 = [&](uint16_t v) {
        uint8_t field[2];
        cocos2d::ext::writeLe16(field, v);
        wav.append(reinterpret_cast<const char*>(field), sizeof field);
    };
    wav += "RIFF";
    // The RIFF size leaves out its own eight-byte header, so it counts 4 bytes of WAVE, 24 of the
    // fmt chunk, 8 of the data header and then the samples.
    u32(36 + dataSize);
    wav += "WAVEfmt ";
    // The fmt fields must follow in this order: chunk size 16, format 1 for PCM, one channel,
    // sample rate, bytes per second, bytes per frame and bits per sample.
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    wav += "data";
    u32(dataSize);
    // The sine peaks at 8000, well within int16_t. The cast goes through the signed type first
    // because converting a negative double straight to an unsigned type is undefined.
    for (uint32_t i = 0; i < samples; ++i)
        u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.05))));
    return wav;
}

// The pointer borrows the string's buffer, so the string must live through the call that reads it;
// a temporary argument lasts until the end of the full expression.
const unsigned char* bytesOf(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* fu = cocos2d::FileUtils::getInstance();
        // With this root and search path, "audio/short.wav" resolves to assets/audio/short.wav
        // inside the temporary directory.
        fu->setDefaultResourceRootPath(root.path);
        fu->setSearchPaths({"assets/"});
        root.write("assets/audio/short.wav", makeWav(60));
        root.write("assets/audio/long.wav", makeWav(2000));
        // Starts with the RIFF tag but holds no chunk behind it, so the file is found and then
        // fails to decode.
        root.write("assets/audio/bad.wav", "RIFF not really");
    }
    void TearDown() override
    {
        AudioEngine::end();
        cocos2d::FileUtils::destroyInstance();
    }
    // As a fixture member it is destroyed after TearDown, so the files still exist while the
    // engine ends.
    TempDir root;
};

} // namespace

TEST_F(AudioEngineTest, OneShotReportsItsEndOnceOnTheGameThread)
{
    ASSERT_TRUE(AudioEngine::lazyInit());
    int finished = 0;
    std::string finishedPath;
    const int id = AudioEngine::play2d("audio/short.wav", false, 0.5f);
    ASSERT_NE(id, AudioEngine::INVALID_AUDIO_ID);
    EXPECT_NEAR(AudioEngine::getDuration(id), 0.06f, 0.002f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 0.5f);
    EXPECT_EQ(AudioEngine::getState(id), AudioEngine::AudioState::PLAYING);
    AudioEngine::setFinishCallback(id, [&](int got, const std::string& path) {
        EXPECT_EQ(got, id);
        ++finished;
        finishedPath = path;
    });
    ASSERT_TRUE(pollFramesUntil([&] { return finished > 0; }, std::chrono::seconds(5)));
    // Extra frames give a wrongly repeated report the chance to show up before the count is
    // checked.
    pumpFrames(5);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(finishedPath, "audio/short.wav");
    EXPECT_EQ(AudioEngine::getState(id), AudioEngine::AudioState::ERROR); // forgotten once finished
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
}

TEST_F(AudioEngineTest, PauseResumeStopVolumeAndLoop)
{
    int finished = 0;
    const int music = AudioEngine::play2d("audio/long.wav", true, 2.0f);
    ASSERT_NE(music, AudioEngine::INVALID_AUDIO_ID);
    EXPECT_TRUE(AudioEngine::isLoop(music));
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(music), 1.0f); // clamped
    AudioEngine::setVolume(music, 0.25f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(music), 0.25f);
    AudioEngine::setFinishCallback(music, [&](int, const std::string&) { ++finished; });

    AudioEngine::pause(music);
    EXPECT_EQ(AudioEngine::getState(music), AudioEngine::AudioState::PAUSED);
    // Read after pause(), so both readings fall within the paused stretch and must be equal.
    const float at = AudioEngine::getCurrentTime(music);
    pumpFrames(3);
    EXPECT_FLOAT_EQ(AudioEngine::getCurrentTime(music), at); // time stands still while paused
    AudioEngine::resume(music);
    EXPECT_EQ(AudioEngine::getState(music), AudioEngine::AudioState::PLAYING);

    const int effect = AudioEngine::play2d("audio/short.wav");
    ASSERT_NE(effect, AudioEngine::INVALID_AUDIO_ID);
    EXPECT_NE(effect, music);
    AudioEngine::stop(effect);
    AudioEngine::stop(music);
    // Without these frames a finish report queued by stop() would go unnoticed, and the zero below
    // would prove nothing.
    pumpFrames(10);
    EXPECT_EQ(finished, 0); // a stop is not a finish
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
}

TEST_F(AudioEngineTest, MissingOrUndecodableFilesDoNotPlay)
{
    EXPECT_EQ(AudioEngine::play2d("audio/none.wav"), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_EQ(AudioEngine::play2d("audio/bad.wav"), AudioEngine::INVALID_AUDIO_ID);
    std::vector<bool> results;
    AudioEngine::preload("audio/short.wav", [&](bool ok) { results.push_back(ok); });
    AudioEngine::preload("audio/bad.wav", [&](bool ok) { results.push_back(ok); });
    EXPECT_TRUE(results.empty()); // answered later, on the game thread
    ASSERT_TRUE(pollFramesUntil([&] { return results.size() == 2; }, std::chrono::seconds(10)));
    EXPECT_EQ(results, (std::vector<bool>{true, false}));

    // Uncaching stops the clip's sounds; end() and a new start work.
    const int id = AudioEngine::play2d("audio/long.wav", true);
    ASSERT_NE(id, AudioEngine::INVALID_AUDIO_ID);
    AudioEngine::uncache("audio/long.wav");
    EXPECT_EQ(AudioEngine::getState(id), AudioEngine::AudioState::ERROR);
    // No explicit lazyInit() follows, so the play2d below also shows that playing starts the
    // engine again.
    AudioEngine::end();
    EXPECT_NE(AudioEngine::play2d("audio/long.wav"), AudioEngine::INVALID_AUDIO_ID);
}

// A chunk header can claim more bytes than the file holds; the reader would allocate the claim.
TEST(MemoryAudioPlayer, WavWhoseChunksOverrunTheFileIsRefused)
{
    auto* player = MemoryAudioPlayer::getInstance();
    std::string error;
    ASSERT_TRUE(player->activate(&error)) << error;
    const std::string wav = makeWav(50);
    // Points at the length field behind the "data" tag: the header from makeWav puts the tag at
    // offset 36, so this is 40.
    const size_t dataSize = wav.find("data") + 4;
    const auto withDataLength = [&](uint32_t length) {
        std::string w = wav;
        cocos2d::ext::writeLe32(reinterpret_cast<uint8_t*>(&w[dataSize]), length);
        return w;
    };
    // For 50 ms this is 2248 - 40 - 4 = 2204 bytes, the length the header really declares.
    const uint32_t actual = static_cast<uint32_t>(wav.size() - dataSize - 4);
    struct Case {
        std::string bytes;
        bool loads;
    };
    // Only claims above the bytes present are refused: 2203 loads, 2206 does not, and cutting ten
    // bytes leaves 2194 behind a header that still says 2204.
    const Case cases[] = {
        {wav, true},
        {withDataLength(actual - 1), true}, // shorter than the file: trailing bytes are ignored
        {withDataLength(actual + 2), false},
        {withDataLength(0xD7CB0040u), false},
        {wav.substr(0, wav.size() - 10), false}, // a cut file
        {withDataLength(0xFFFFFD40u).substr(8), false}, // the form without its RIFF header
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a message left by an earlier refusal cannot satisfy the
        // comparison below.
        error.clear();
        const unsigned clip = player->load(bytesOf(c.bytes), c.bytes.size(), &error);
        EXPECT_EQ(clip != 0, c.loads) << c.bytes.size();
        if (!c.loads) {
            EXPECT_EQ(error, "the WAV data is shorter than its chunks declare");
        }
        if (clip)
            player->unload(clip);
    }
    player->shutdown();
}

TEST(MemoryAudioPlayer, LoadPlayFinishAndIdRules)
{
    auto* player = MemoryAudioPlayer::getInstance();
    std::string error;
    ASSERT_TRUE(player->activate(&error)) << error;
    const std::string shortWav = makeWav(50);
    const std::string longWav = makeWav(3000);

    EXPECT_EQ(player->load(nullptr, 0, &error), 0u);
    error.clear();
    EXPECT_EQ(player->load(bytesOf("garbage!"), 8, &error), 0u);
    EXPECT_FALSE(error.empty());

    const unsigned shortClip = player->load(bytesOf(shortWav), shortWav.size(), &error);
    const unsigned longClip = player->load(bytesOf(longWav), longWav.size(), &error);
    ASSERT_GT(shortClip, 0u);
    EXPECT_EQ(longClip, shortClip + 1);
    EXPECT_NEAR(player->getDuration(longClip), 3.0, 0.01);

    // Several instances of one clip at once.
    const int a = player->play(longClip, true, 0.4f);
    const int b = player->play(longClip, false, 1.0f);
    ASSERT_GT(a, 0);
    EXPECT_EQ(b, a + 1);
    EXPECT_TRUE(player->isPlaying(a));
    EXPECT_TRUE(player->isLooping(a));
    EXPECT_FALSE(player->isLooping(b));
    EXPECT_FLOAT_EQ(player->getVolume(a), 0.4f);
    player->pause(a);
    EXPECT_TRUE(player->isPaused(a));
    EXPECT_FALSE(player->isPlaying(a));
    EXPECT_TRUE(player->resume(a));
    EXPECT_FALSE(player->resume(a)); // not paused any more
    EXPECT_EQ(player->play(9999, false, 1.0f), -1);

    // A one-shot that ends reports it once and stays known, not playing, until stopped.
    int finished = 0;
    const int c = player->play(shortClip, false, 1.0f);
    player->setFinishCallback(c, [&](int id) {
        EXPECT_EQ(id, c);
        ++finished;
    });
    ASSERT_TRUE(pollFramesUntil([&] { return finished == 1; }, std::chrono::seconds(5)));
    pumpFrames(5);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(player->isPlaying(c));
    player->pause(c);
    EXPECT_FALSE(player->isPaused(c)); // an ended sound cannot be paused
    player->stop(c);

    // Unloading stops the clip's instances.
    player->unload(longClip);
    EXPECT_FALSE(player->isPlaying(a));
    EXPECT_FALSE(player->isPlaying(b));
    EXPECT_EQ(player->play(longClip, false, 1.0f), -1);

    player->shutdown();
    EXPECT_EQ(player->play(shortClip, false, 1.0f), -1);
    ASSERT_TRUE(player->activate(&error));
    // Numbers are not reused across a restart, so a stale clip number cannot name a newly loaded
    // clip.
    EXPECT_GT(player->load(bytesOf(shortWav), shortWav.size(), &error), longClip); // counters go on
    player->shutdown();
}

TEST(MemoryAudioPlayer, InjectedActivationFailureAndInterruptions)
{
    auto* player = MemoryAudioPlayer::getInstance();
    std::string error;
    player->setActivationFailure("session refused");
    EXPECT_FALSE(player->activate(&error));
    EXPECT_EQ(error, "session refused");
    const std::string wav = makeWav(50);
    // A load needs an activated player, so after the refusal even a valid tone yields 0.
    EXPECT_EQ(player->load(bytesOf(wav), wav.size(), &error), 0u);
    player->setActivationFailure("");
    EXPECT_TRUE(player->activate(&error));

    std::vector<std::pair<bool, bool>> seen;
    player->setInterruptionListener([&](bool began, bool resume) { seen.emplace_back(began, resume); });
    // Interruptions are queued rather than delivered inside the call: the listener has seen
    // nothing until frames are pumped, and then gets both in order.
    player->simulateInterruption(true, false);
    player->simulateInterruption(false, true);
    EXPECT_TRUE(seen.empty());
    pumpFrames(2);
    EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}}));
    // The listener captures a local by reference while the player outlives this test, so it is
    // taken off before returning.
    player->setInterruptionListener(nullptr);
    player->shutdown();
}
