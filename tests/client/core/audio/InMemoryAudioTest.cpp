/*
 * Exercises the clip and instance functions of the ios namespace, mostly against a headless
 * backend that can be told to fail, finish a voice or raise an interruption. Those functions work
 * on shared module state, so the fixture installs a new backend before each test and removes it
 * afterwards. Clips are plain strings such as "music", and the backend looks up sounds and voices
 * by those same bytes. Tests check both sides: what the ios functions report for an id and what
 * happened to the backend's voice. The last test repeats the basic path with the SDL_mixer backend
 * and real WAV data.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "HeadlessAudioBackend.h"
#include "SoundClip.h"
#include "core/audio/InMemoryAudio.h"
#include "core/audio/MixerAudioBackend.h"
#include "testing/EngineHarness.h"

namespace ios = qarn::audio::ios;
using qarn::audio::HeadlessAudioBackend;

namespace {

// The pointer borrows the string's buffer, so the string must outlive the call that uses it.
const unsigned char* bytesOf(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

class InMemoryAudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        backend = std::make_shared<HeadlessAudioBackend>();
        ios::setBackend(backend);
        ASSERT_TRUE(ios::initialize(nullptr));
    }
    void TearDown() override { ios::setBackend(nullptr); }

    // Returns the clip id, or 0 when the load fails.
    unsigned loadText(const std::string& bytes, std::string* error = nullptr)
    {
        return ios::load(bytesOf(bytes), bytes.size(), error);
    }

    std::shared_ptr<HeadlessAudioBackend> backend;
};

} // namespace

TEST_F(InMemoryAudioTest, OneClipPlaysManyInstancesAndReleasingItStopsThemAll)
{
    const unsigned clip = loadText("music");
    const unsigned other = loadText("click");
    ASSERT_NE(clip, 0u);
    EXPECT_GT(other, clip);
    // The two out-of-range levels, 2.0 and -1.0, must still start an instance; they are not
    // treated as errors.
    const int a = ios::play(clip, true, 0.5f);
    const int b = ios::play(clip, false, 2.0f);
    const int c = ios::play(other, false, -1.0f);
    ASSERT_GT(a, 0);
    EXPECT_GT(b, a);
    EXPECT_GT(c, b);
    EXPECT_TRUE(ios::playing(a) && ios::playing(b) && ios::playing(c));
    // Levels are clamped to 0..1 on the way in.
    EXPECT_FLOAT_EQ(backend->lastVoiceOf("click")->volume, 0.0f);
    EXPECT_EQ(backend->liveVoicesOf("music").size(), 2u);

    // Releasing a clip ends its instances a and b, while c belongs to the other clip and keeps
    // playing.
    ios::release(clip);
    EXPECT_FALSE(ios::playing(a));
    EXPECT_FALSE(ios::playing(b));
    EXPECT_TRUE(ios::playing(c));
    EXPECT_TRUE(backend->liveVoicesOf("music").empty());
    EXPECT_EQ(ios::play(clip, false, 1.0f), -1);
    ios::release(clip); // unknown by now: nothing happens
    ios::release(12345);
}

TEST_F(InMemoryAudioTest, LoadFailures)
{
    // The fixture's initialize may already have activated the session, so the later check compares
    // with this count and not with zero.
    const int activations = backend->activations();
    std::string error = "untouched";
    // Null data with a size and real data with size zero are both refused early: the result is 0,
    // and the error text is left as it was.
    EXPECT_EQ(ios::load(nullptr, 4, &error), 0u);
    EXPECT_EQ(loadText("", &error), 0u);
    EXPECT_EQ(error, "untouched");
    EXPECT_EQ(backend->activations(), activations) << "an empty buffer must not touch the session";

    backend->setUndecodable("garbage", "Unrecognized audio format");
    EXPECT_EQ(loadText("garbage", &error), 0u);
    EXPECT_EQ(error, "Unrecognized audio format");

    // The backend accepts this sound but reports no length. The load then rejects it with its own
    // message and must let go of the decoded sound.
    backend->setDuration("silence", 0.0);
    EXPECT_EQ(loadText("silence", &error), 0u);
    EXPECT_EQ(error, "Cannot decode in-memory iOS audio");
    EXPECT_TRUE(backend->heldSounds().empty()) << "a rejected sound is not kept";

    // An empty string makes activation fail without a reason, so the load supplies its default
    // text. Passing std::nullopt, as the next test does, ends the failure.
    backend->failActivation(std::string());
    EXPECT_EQ(loadText("fine", &error), 0u);
    EXPECT_EQ(error, "Cannot activate iOS audio session");
}

TEST_F(InMemoryAudioTest, ActivationFailureBlocksPlayAndResumeUntilItRecovers)
{
    const unsigned clip = loadText("loop");
    const int playingOne = ios::play(clip, true, 1.0f);
    // Paused while the session still works, so that the later resume has a paused instance to act
    // on.
    ios::pause(playingOne);
    backend->failActivation(std::string("Session busy"));
    std::string error;
    EXPECT_FALSE(ios::initialize(&error));
    EXPECT_EQ(error, "Session busy");
    EXPECT_EQ(ios::play(clip, true, 1.0f), -1);
    // A failed resume must leave the instance paused; otherwise the retry after recovery would
    // have nothing to resume.
    EXPECT_FALSE(ios::resume(playingOne));
    EXPECT_TRUE(ios::paused(playingOne));
    backend->failActivation(std::nullopt);
    EXPECT_TRUE(ios::resume(playingOne));
    EXPECT_FALSE(ios::paused(playingOne));
    EXPECT_TRUE(ios::playing(playingOne));
}

TEST_F(InMemoryAudioTest, PausingAFinishedOneShotLeavesItUnpaused)
{
    const unsigned clip = loadText("click");
    const int shot = ios::play(clip, false, 1.0f);
    // The backend ends the voice by itself, as when a one-shot reaches its end; back() is the
    // voice started last.
    backend->finish(backend->voices().back());
    ios::pause(shot);
    EXPECT_FALSE(ios::paused(shot));
    EXPECT_FALSE(ios::playing(shot));
    // The pause did not take hold, so there is nothing to resume.
    EXPECT_FALSE(ios::resume(shot));
    ios::stop(shot);
    // Stop still reaches the voice although it had already ended.
    EXPECT_TRUE(backend->voice(backend->voices().back())->stopped);
    // -1 and unknown ids are no instance.
    ios::pause(-1);
    ios::stop(-1);
    EXPECT_FALSE(ios::playing(-1));
    EXPECT_FALSE(ios::paused(-1));
    EXPECT_FALSE(ios::resume(-1));
}

TEST_F(InMemoryAudioTest, InterruptionsPauseAndResumeOnlyWhatTheyPaused)
{
    const unsigned clip = loadText("music");
    const int music = ios::play(clip, true, 1.0f); // paused by the service before
    const int footsteps = ios::play(clip, true, 1.0f); // stopped by the system, loops forever
    const int effect = ios::play(clip, false, 1.0f); // sounding one-shot
    const int finished = ios::play(clip, false, 1.0f); // ended one-shot
    // Voices are listed in start order: music, footsteps, effect, finished. With four of them,
    // size() - 3 is index 1, the footsteps, and back() is the finished one-shot.
    const auto voices = backend->voices();
    ios::pause(music);
    backend->systemStop(voices[voices.size() - 3]);
    backend->finish(voices.back());

    // The first argument tells whether the interruption begins or ends; the second, used at the
    // end, whether playback may resume.
    backend->interrupt(true, false);
    EXPECT_TRUE(ios::paused(music));
    // A loop cannot end on its own, so one found silent counts as interrupted and is marked for
    // resuming. The silent one-shot has simply finished and is left alone.
    EXPECT_TRUE(ios::paused(footsteps));
    EXPECT_TRUE(ios::paused(effect));
    EXPECT_FALSE(ios::paused(finished));

    backend->interrupt(false, true);
    EXPECT_TRUE(ios::paused(music)) << "paused before the interruption: stays paused";
    EXPECT_TRUE(ios::playing(footsteps));
    EXPECT_TRUE(ios::playing(effect));
    EXPECT_FALSE(ios::playing(finished));
}

TEST_F(InMemoryAudioTest, InterruptionEndedWithoutResumeOrInTheBackgroundResumesNothing)
{
    const unsigned clip = loadText("music");
    const int music = ios::play(clip, true, 1.0f);

    backend->interrupt(true, false);
    // Ending without permission to resume also drops the marks, so a later end that does allow it
    // finds nothing to restart.
    backend->interrupt(false, false);
    EXPECT_TRUE(ios::paused(music));
    backend->interrupt(false, true); // the marks are gone
    EXPECT_TRUE(ios::paused(music));
    EXPECT_TRUE(ios::resume(music));

    backend->interrupt(true, false);
    // The app goes to the background during the interruption, so its end arrives while suspended
    // and must not start sound. Leaving suspension reactivates the session but restarts no
    // instance.
    ios::suspend(true);
    EXPECT_FALSE(backend->active());
    backend->interrupt(false, true);
    ios::suspend(false);
    EXPECT_TRUE(backend->active());
    EXPECT_TRUE(ios::paused(music)) << "stays paused until its owner resumes it";
    EXPECT_TRUE(ios::resume(music));
}

TEST_F(InMemoryAudioTest, SuspendBlocksStartsAndResumes)
{
    const unsigned clip = loadText("music");
    const int music = ios::play(clip, true, 1.0f);
    ios::pause(music);
    ios::suspend(true);
    // Both ways to start sound are refused while suspended, and the refused resume keeps the
    // instance paused for the one that succeeds below.
    EXPECT_EQ(ios::play(clip, true, 1.0f), -1);
    EXPECT_FALSE(ios::resume(music));
    ios::suspend(false);
    EXPECT_TRUE(ios::resume(music));
    EXPECT_GT(ios::play(clip, true, 1.0f), music);
}

TEST_F(InMemoryAudioTest, ShutdownForgetsEverythingButKeepsCounting)
{
    const unsigned clip = loadText("music");
    const int before = ios::play(clip, true, 1.0f);
    ios::shutdown();
    EXPECT_FALSE(backend->observing());
    EXPECT_FALSE(backend->active());
    EXPECT_TRUE(backend->liveVoicesOf("music").empty());
    EXPECT_TRUE(backend->heldSounds().empty());
    // The old clip id is forgotten, so it can no longer start anything.
    EXPECT_EQ(ios::play(clip, true, 1.0f), -1);
    EXPECT_FALSE(ios::playing(before));

    ASSERT_TRUE(ios::initialize(nullptr));
    EXPECT_TRUE(backend->observing());
    const unsigned again = loadText("music");
    // Clip and instance ids go on rising across a shutdown, so an id kept from before it does not
    // match a new clip or instance.
    EXPECT_GT(again, clip);
    EXPECT_GT(ios::play(again, false, 1.0f), before);
}

// The real player on SDL_mixer (dummy output in tests) with a clip the content tool writes.
TEST(MixerAudioTest, GeneratedClipDecodesAndPlays)
{
    // This test has no fixture, so it creates the engine itself and removes the backend on its
    // last line.
    cocos2d::testing::EngineHarness harness;
    ios::setBackend(std::make_shared<qarn::audio::MixerAudioBackend>());
    qarn::tools::SoundClip tone;
    tone.id = "603";
    tone.notesHz = {880.0, 660.0};
    tone.noteMs = 150;
    const auto wav = tone.toWav();
    std::string error;
    const unsigned clip = ios::load(wav.data(), wav.size(), &error);
    ASSERT_NE(clip, 0u) << error;
    // Looped, so the clip cannot run out between the checks below.
    const int loop = ios::play(clip, true, 0.4f);
    ASSERT_GT(loop, 0);
    EXPECT_TRUE(ios::playing(loop));
    ios::pause(loop);
    EXPECT_TRUE(ios::paused(loop));
    EXPECT_FALSE(ios::playing(loop));
    EXPECT_TRUE(ios::resume(loop));
    EXPECT_TRUE(ios::playing(loop));

    // Starts with the WAV tag but has no valid content behind it. Only the presence of a message
    // is checked, not its wording.
    const std::string notAudio = "RIFF but nothing else";
    EXPECT_EQ(ios::load(bytesOf(notAudio), notAudio.size(), &error), 0u);
    EXPECT_FALSE(error.empty());

    ios::release(clip);
    EXPECT_FALSE(ios::playing(loop));
    ios::setBackend(nullptr);
}
