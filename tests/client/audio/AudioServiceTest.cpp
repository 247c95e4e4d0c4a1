/*
 * Drives AudioService against the fixture's backend and checks which voices sound, pause or stop,
 * and at what volume. What was requested is kept apart from what may sound: a track asked for
 * while music is off or the app is in the background is remembered and started later. Switches and
 * interruptions pause the running loops, so the same instance can continue, while short effects
 * are dropped. Changed preferences go to ConfigStorage, either to the global values or to the
 * current account's own.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "AudioFixture.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"
#include "testing/LogCapture.h"

using namespace qarn::testing;
using qarn::audio::AudioService;
using qarn::audio::CharacterGender;
using qarn::audio::MusicTrack;
namespace ios = qarn::audio::ios;

namespace {
using AudioServiceTest = AudioFixture;
}

TEST_F(AudioServiceTest, TrackPathsAndUnknownTracks)
{
    EXPECT_EQ(qarn::audio::logicalPathForTrack(MusicTrack::None), "");
    EXPECT_EQ(qarn::audio::logicalPathForTrack(MusicTrack::Home), kHome);
    EXPECT_EQ(qarn::audio::logicalPathForTrack(MusicTrack::Battle), kBattle);
    // A value outside the known tracks gives an empty path, and playMusic then leaves the service
    // without a track.
    EXPECT_EQ(qarn::audio::logicalPathForTrack(static_cast<MusicTrack>(9)), "");
    service().playMusic(static_cast<MusicTrack>(9));
    EXPECT_EQ(service().currentTrack(), MusicTrack::None);
    EXPECT_TRUE(backend->voices().empty());
}

TEST_F(AudioServiceTest, SameTrackDoesNotRestartAndANewTrackReplacesIt)
{
    service().playLobbyMusic();
    const int lobby = service().musicInstance();
    ASSERT_NE(lobby, -1);
    ASSERT_TRUE(sounding(kLobby));
    EXPECT_TRUE(lastVoice(kLobby)->loop);
    // Music at 100 percent plays at 0.45, the factor applied on top of the player's percentage.
    EXPECT_FLOAT_EQ(lastVoice(kLobby)->volume, 0.45f);

    service().playLobbyMusic();
    // An unchanged instance id shows that the repeated request left the running voice alone, and
    // the decode count shows that the clip was not loaded again.
    EXPECT_EQ(service().musicInstance(), lobby);
    EXPECT_EQ(backend->voices().size(), 1u);
    EXPECT_EQ(decodes(kLobby), 1u);

    service().playBattleMusic();
    EXPECT_EQ(liveVoices(kLobby), 0u);
    EXPECT_TRUE(sounding(kBattle));
    EXPECT_EQ(service().currentTrack(), MusicTrack::Battle);

    service().stopMusic();
    EXPECT_EQ(service().musicInstance(), -1);
    EXPECT_EQ(service().currentTrack(), MusicTrack::None);
    EXPECT_EQ(liveVoices(kBattle), 0u);
}

TEST_F(AudioServiceTest, TrackRequestedWhileMusicIsOffStartsWhenMusicComesBack)
{
    service().setMusicPercent(0);
    service().playAdventureMusic();
    EXPECT_EQ(service().currentTrack(), MusicTrack::Adventure);
    EXPECT_EQ(decodes(kAdventure), 1u) << "the clip is decoded although nothing sounds";
    EXPECT_TRUE(backend->voices().empty());

    service().setMusicPercent(40);
    ASSERT_TRUE(sounding(kAdventure));
    // 0.40 * 0.45 = 0.18, so the volume set while nothing sounded applies from the start.
    EXPECT_FLOAT_EQ(lastVoice(kAdventure)->volume, 0.18f);
}

TEST_F(AudioServiceTest, ToggleMusicRemembersTheLastVolume)
{
    service().playHomeMusic();
    service().setMusicPercent(70);
    // Returns the new state, so false means that music is now off.
    EXPECT_FALSE(service().toggleMusic());
    EXPECT_EQ(service().musicPercent(), 0);
    // The percentage drops to 0, but the 70 is kept separately, and the next toggle restores it.
    EXPECT_EQ(service().lastMusicPercent(), 70);
    EXPECT_FALSE(service().isMusicEnabled());
    // The voice is paused, not stopped, so its instance id stays valid for resuming.
    EXPECT_TRUE(ios::paused(service().musicInstance()));

    EXPECT_TRUE(service().toggleMusic());
    EXPECT_EQ(service().musicPercent(), 70);
    EXPECT_TRUE(sounding(kHome));
    EXPECT_EQ(backend->voices().size(), 1u) << "a paused track is resumed, not restarted";
    EXPECT_NEAR(lastVoice(kHome)->volume, 0.7f * 0.45f, 1e-6);

    // Saved globally: a fresh load gets the same values.
    const auto saved = qarn::config::ConfigStorage::instance().globalAudio();
    EXPECT_TRUE(saved.musicEnabled);
    EXPECT_EQ(saved.musicPercent, 70);
    EXPECT_EQ(saved.lastMusicPercent, 70);
}

TEST_F(AudioServiceTest, VolumeFormulasAndClamps)
{
    struct Case {
        int soundPercent;
        float factor;
        float expected;
    };
    // The result is the clamped percentage times the factor, clamped again to 0 to 1. So 100
    // percent with 3.0 gives 1, a negative factor gives 0, and 250 percent counts as 100, giving
    // 0.5.
    for (const Case& c : {Case{50, AudioService::kUiClickFactor, 0.31f}, Case{100, 3.0f, 1.0f}, Case{100, -1.0f, 0.0f},
                          Case{250, 0.5f, 0.5f}, Case{20, 1.0f, 0.2f}}) {
        service().setSoundPercent(c.soundPercent);
        EXPECT_EQ(service().soundPercent(), std::clamp(c.soundPercent, 0, 100));
        EXPECT_NEAR(service().effectVolume(c.factor), c.expected, 1e-6) << c.soundPercent << " " << c.factor;
    }
    service().setSoundPercent(50);
    service().playUiClick();
    EXPECT_NEAR(lastVoice(kClick)->volume, 0.31f, 1e-6);
    EXPECT_FALSE(lastVoice(kClick)->loop);
    service().setSoundPercent(100);
    service().playEffect(kReveal, 3.0f);
    EXPECT_FLOAT_EQ(lastVoice(kReveal)->volume, 1.0f);

    service().setMusicPercent(-20);
    EXPECT_EQ(service().musicPercent(), 0);
    // A percentage of 0, even one reached by clamping, also switches music off.
    EXPECT_FALSE(service().isMusicEnabled());
    service().setMusicPercent(400);
    EXPECT_EQ(service().musicPercent(), 100);
    EXPECT_FLOAT_EQ(service().musicVolume(), 0.45f);
    // Footsteps follow the sound percentage, which is still 100 here, times 0.55.
    EXPECT_FLOAT_EQ(service().footstepVolume(), 0.55f);
}

TEST_F(AudioServiceTest, SlidersReachTheRunningMusicAndFootsteps)
{
    service().playLobbyMusic();
    service().playLobbyMovementSound(CharacterGender::Female);
    service().setMusicPercent(20);
    // Moving a slider changes the voice that is already playing: 0.2 * 0.45 = 0.09 for music, and
    // 0.4 * 0.55 = 0.22 for the footsteps below.
    EXPECT_NEAR(lastVoice(kLobby)->volume, 0.2f * 0.45f, 1e-6);
    service().setSoundPercent(40);
    EXPECT_NEAR(lastVoice(kFemaleStep)->volume, 0.4f * 0.55f, 1e-6);
}

TEST_F(AudioServiceTest, FootstepLoopFollowsTheSoundSwitch)
{
    service().playLobbyMovementSound(CharacterGender::Female);
    ASSERT_TRUE(sounding(kFemaleStep));
    EXPECT_TRUE(lastVoice(kFemaleStep)->loop);
    EXPECT_FLOAT_EQ(lastVoice(kFemaleStep)->volume, 0.55f);

    service().setSoundPercent(0);
    EXPECT_TRUE(ios::paused(service().footstepInstance()));
    service().setSoundPercent(50);
    EXPECT_TRUE(sounding(kFemaleStep));
    EXPECT_EQ(liveVoices(kFemaleStep), 1u) << "resumed, not started again";

    // Another gender's loop replaces it.
    service().playLobbyMovementSound(CharacterGender::Other);
    // At most one footstep loop lives at a time; the old one is stopped before the test looks at
    // the new one.
    EXPECT_EQ(liveVoices(kFemaleStep), 0u);
    EXPECT_TRUE(sounding(kOtherStep));

    service().stopLobbyMovementSound();
    EXPECT_EQ(liveVoices(kOtherStep), 0u);
    service().setSoundPercent(80);
    // A volume change resumes only a loop that is still requested, and stopLobbyMovementSound
    // withdrew the request.
    EXPECT_EQ(liveVoices(kOtherStep), 0u) << "a stopped loop is not brought back";
}

TEST_F(AudioServiceTest, FootstepRequestedWhileSoundIsOffSoundsWhenItComesBack)
{
    service().setSoundEnabled(false);
    service().playLobbyMovementSound(CharacterGender::Other);
    EXPECT_TRUE(backend->voices().empty());
    // The loop asked for during silence was remembered, so turning sound on starts it without
    // another play call.
    EXPECT_TRUE(service().toggleSound());
    EXPECT_TRUE(sounding(kOtherStep));
}

TEST_F(AudioServiceTest, BackgroundPausesAndForegroundBringsBack)
{
    service().playLobbyMusic();
    service().playLobbyMovementSound(CharacterGender::Female);
    service().playUiClick();
    ASSERT_EQ(service().effectInstanceCount(), 1u);
    // The id is kept to check below that the voice is paused rather than stopped.
    const int music = service().musicInstance();

    service().onApplicationDidEnterBackground();
    EXPECT_FALSE(backend->active());
    EXPECT_TRUE(ios::paused(music));
    EXPECT_TRUE(ios::paused(service().footstepInstance()));
    // Effects are released when the app leaves, so an old click does not finish playing on return.
    EXPECT_EQ(service().effectInstanceCount(), 0u);
    EXPECT_EQ(liveVoices(kClick), 0u);

    // Nothing new starts, but a track request is remembered.
    const size_t voicesBefore = backend->voices().size();
    service().playUiClick();
    service().playBattleMusic();
    EXPECT_EQ(backend->voices().size(), voicesBefore);
    // The current track changes at once, although no voice for it is created yet.
    EXPECT_EQ(service().currentTrack(), MusicTrack::Battle);

    service().onApplicationWillEnterForeground();
    EXPECT_TRUE(backend->active());
    // The request made in the background wins: Battle starts, and the paused Lobby voice is ended
    // instead of resumed.
    EXPECT_TRUE(sounding(kBattle));
    EXPECT_EQ(liveVoices(kLobby), 0u);
    EXPECT_TRUE(sounding(kFemaleStep));
    EXPECT_EQ(liveVoices(kFemaleStep), 1u);
}

TEST_F(AudioServiceTest, PausedMusicIsResumedOnTheForeground)
{
    service().playHomeMusic();
    const int music = service().musicInstance();
    service().onApplicationDidEnterBackground();
    service().onApplicationWillEnterForeground();
    // The same id before and after shows that the track continued and was not started anew.
    EXPECT_EQ(service().musicInstance(), music);
    EXPECT_TRUE(ios::playing(music));
}

TEST_F(AudioServiceTest, StoppedFootstepsStayStoppedAfterTheBackground)
{
    service().playLobbyMovementSound(CharacterGender::Other);
    service().onApplicationDidEnterBackground();
    // Stopping while paused has to clear the request too, or the return to the foreground would
    // bring the loop back.
    service().stopLobbyMovementSound();
    service().onApplicationWillEnterForeground();
    EXPECT_EQ(liveVoices(kOtherStep), 0u);
    EXPECT_EQ(service().footstepInstance(), -1);
}

TEST_F(AudioServiceTest, InterruptionsWithAndWithoutResume)
{
    service().playLobbyMusic();
    service().playLobbyMovementSound(CharacterGender::Female);
    const int music = service().musicInstance();
    const int steps = service().footstepInstance();

    // The first argument marks the beginning or end of an interruption, the second whether
    // playback may resume at its end.
    backend->interrupt(true, false);
    EXPECT_FALSE(ios::playing(music));
    EXPECT_FALSE(ios::playing(steps));
    backend->interrupt(false, true);
    EXPECT_TRUE(ios::playing(music));
    EXPECT_TRUE(ios::playing(steps));

    backend->interrupt(true, false);
    // The interruption ends without permission to resume, so the voices stay paused until
    // something else restarts them.
    backend->interrupt(false, false);
    EXPECT_TRUE(ios::paused(music));
    // The service resumes what is paused when the player turns music back on or returns.
    service().onApplicationDidEnterBackground();
    service().onApplicationWillEnterForeground();
    EXPECT_TRUE(ios::playing(music));
    EXPECT_TRUE(ios::playing(steps));

    // Music the player switched off stays off through an interruption.
    service().setMusicEnabled(false);
    backend->interrupt(true, false);
    backend->interrupt(false, true);
    // Permission to resume does not override the player's switch. Music and footsteps are judged
    // separately, so the footsteps return while the music stays paused.
    EXPECT_TRUE(ios::paused(music));
    EXPECT_TRUE(ios::playing(steps));
}

TEST_F(AudioServiceTest, AccountSwitchingUsesAndCreatesOverrides)
{
    auto& config = qarn::config::ConfigStorage::instance();
    service().setMusicPercent(60);
    service().playLobbyMusic();
    service().playLobbyMovementSound(CharacterGender::Female);

    // No override yet: the global values.
    service().setAccount(7);
    EXPECT_EQ(service().musicPercent(), 60);
    // Switching to the account does not create an override; the first change made while it is
    // active does.
    EXPECT_FALSE(config.accountAudio(7).configured);

    // The account's first change writes its own override; the global values stay.
    service().setSoundPercent(0);
    EXPECT_TRUE(config.accountAudio(7).configured);
    EXPECT_EQ(config.accountAudio(7).soundPercent, 0);
    // The global value stays at 100, so muting one account does not reach the others that use the
    // global settings.
    EXPECT_EQ(config.globalAudio().soundPercent, 100);
    service().setMusicPercent(0);
    EXPECT_TRUE(ios::paused(service().musicInstance()));
    EXPECT_TRUE(ios::paused(service().footstepInstance()));

    // Back to the global preferences: the music comes back at once, the footsteps wait.
    service().setAccount(0);
    EXPECT_EQ(service().soundPercent(), 100);
    EXPECT_TRUE(sounding(kLobby));
    // Sound is on again, but the loop waits until movement is requested once more.
    EXPECT_TRUE(ios::paused(service().footstepInstance()));
    service().playLobbyMovementSound(CharacterGender::Female);
    EXPECT_TRUE(sounding(kFemaleStep));

    // An account without music pauses the track; effects stop with sound off.
    service().playUiClick();
    ASSERT_EQ(service().effectInstanceCount(), 1u);
    // Account 7 stored 0 for both music and sound, so the switch pauses the track and releases the
    // running click.
    service().setAccount(7);
    EXPECT_FALSE(service().isMusicEnabled());
    EXPECT_TRUE(ios::paused(service().musicInstance()));
    EXPECT_EQ(service().effectInstanceCount(), 0u);
    service().setAccount(7); // same account: nothing
    EXPECT_EQ(service().accountId(), 7);
}

TEST_F(AudioServiceTest, StoredPreferencesAreLoadedAtStart)
{
    auto& config = qarn::config::ConfigStorage::instance();
    // Preferences are read when the service starts, so it is shut down before the stored values
    // are changed.
    service().shutdown();
    config.setGlobalAudioVolume(30, 50, 30, 50);
    config.setGlobalAudio(false, true);
    // The first request after a shutdown starts the service again and loads the stored values.
    service().playHomeMusic();
    EXPECT_FALSE(service().isMusicEnabled());
    EXPECT_EQ(service().lastMusicPercent(), 50);
    EXPECT_TRUE(service().isSoundEnabled());
    EXPECT_EQ(service().soundPercent(), 30);
    EXPECT_TRUE(backend->voices().empty());
    EXPECT_TRUE(service().toggleMusic());
    // Turning music on takes the stored last percentage, 50, and not the 30 stored beside it.
    EXPECT_EQ(service().musicPercent(), 50);
    EXPECT_TRUE(sounding(kHome));
    EXPECT_NEAR(lastVoice(kHome)->volume, 0.5f * 0.45f, 1e-6);
}

TEST_F(AudioServiceTest, CleanupTimerReleasesFinishedEffects)
{
    auto* scheduler = cocos2d::Director::getInstance()->getScheduler();
    // The timer is registered with the service as its target, so the same key and target are
    // needed to find it.
    EXPECT_TRUE(scheduler->isScheduled(AudioService::kCleanupKey, &service()));
    service().playUiClick();
    service().playUiClick();
    ASSERT_EQ(service().effectInstanceCount(), 2u);
    // Voices are looked up by their clip bytes, which returns both running clicks.
    const auto clicks = backend->liveVoicesOf(clipBytes(kClick));
    backend->finish(clicks.front());

    harness.advance(0.1f);
    EXPECT_EQ(service().effectInstanceCount(), 2u) << "not yet a quarter second";
    // 0.1 + 0.2 = 0.3 seconds have now passed, so the cleanup has run once the quarter second was
    // over.
    harness.advance(0.2f);
    EXPECT_EQ(service().effectInstanceCount(), 1u);
    EXPECT_TRUE(backend->voice(clicks.front())->stopped);
    // The sweep releases finished effects only; the click still sounding keeps its instance.
    EXPECT_FALSE(backend->voice(clicks.back())->stopped);

    service().shutdown();
    EXPECT_FALSE(scheduler->isScheduled(AudioService::kCleanupKey, &service()));
    // Shutdown also stops effects that are still playing, not just those the timer would collect.
    EXPECT_TRUE(backend->voice(clicks.back())->stopped);
    // Any play starts the service again.
    service().playUiClick();
    EXPECT_TRUE(service().isInitialized());
    EXPECT_TRUE(scheduler->isScheduled(AudioService::kCleanupKey, &service()));
    EXPECT_TRUE(sounding(kClick));
}

TEST_F(AudioServiceTest, StartAndShutdownRemoveTheSessionDirectory)
{
    service().shutdown();
    const std::string dir = root + ".audio-session/";
    std::filesystem::create_directories(dir);
    // A file inside makes the directory non-empty, so the removal has to take the contents along.
    std::ofstream(dir + "left-over") << "x";
    service().initialize();
    EXPECT_FALSE(std::filesystem::exists(dir));
    std::filesystem::create_directories(dir);
    service().shutdown();
    EXPECT_FALSE(std::filesystem::exists(dir));
    EXPECT_TRUE(std::filesystem::exists(root)) << "only the session directory goes";
}

TEST_F(AudioServiceTest, PlayerThatCannotStartIsLoggedAndTheServiceCarriesOn)
{
    service().shutdown();
    cocos2d::testing::LogCapture log;
    backend->failActivation(std::string("Output busy"));
    service().playLobbyMusic();
    // The service counts as initialized even though the session could not be activated, so callers
    // can go on making requests.
    EXPECT_TRUE(service().isInitialized());
    EXPECT_TRUE(log.contains("AudioService iOS initialization failed: Output busy"));
    EXPECT_TRUE(backend->voices().empty());
    // The track is remembered although no voice was created.
    EXPECT_EQ(service().currentTrack(), MusicTrack::Lobby);

    // Once the session can be activated again, the next request plays.
    backend->failActivation(std::nullopt);
    // Lobby is already the current track, but it has no voice. The rule that the same track is not
    // restarted must not swallow this request.
    service().playLobbyMusic();
    EXPECT_TRUE(sounding(kLobby));
    EXPECT_TRUE(log.contains("AudioService iOS music started: /assets/audio/10002.bin (playing=1)"));

    // The session works now, but starting a voice fails, which is a separate path with its own log
    // text.
    backend->failStarts(true);
    service().playHomeMusic();
    EXPECT_TRUE(log.contains("AudioService could not start music: /assets/audio/10001.bin"));
    // After a failed start no instance id is left behind that later calls could mistake for
    // running music.
    EXPECT_EQ(service().musicInstance(), -1);
}
