/*
 * Exercises the audio service's clip cache: where a clip's bytes come from, when they are decoded,
 * what is reported, and when a clip is released. The tests fill the downloaded and bootstrap maps
 * with small assets, send requests through the service, and then read the recorded lookups, the
 * backend's decoded sounds and the clip states. Answers arrive within the request itself, so
 * results can be compared right after the call. Music is limited to the newest tracks, while
 * effects stay until shutdown.
 */
#include "AudioFixture.h"
#include "testing/LogCapture.h"

using namespace qarn::testing;
using qarn::audio::CharacterGender;

namespace {

using AudioClipCacheTest = AudioFixture;

// Collects preload and load results.
struct Results {
    // In order of arrival, so one vector can check both how many answers came and which request
    // failed.
    std::vector<bool> got;
    // The callback captures this, so the Results object has to outlive every request that holds
    // one.
    qarn::audio::AudioService::Callback callback()
    {
        return [this](bool ok) { got.push_back(ok); };
    }
};

} // namespace

TEST_F(AudioClipCacheTest, ReadyClipsAnswerAtOnceWithoutDecodingAgain)
{
    Results results;
    service().loadClip(kReveal, results.callback());
    service().loadClip(kReveal, results.callback());
    service().loadClip(kReveal, results.callback());
    EXPECT_EQ(results.got, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(decodes(kReveal), 1u);
    // A single entry for three requests: a hit skips the stores entirely, and success in the
    // downloaded store means the shipped one is not asked.
    EXPECT_EQ(lookups, (std::vector<std::string>{std::string("downloaded:") + kReveal}));
    const auto* state = service().clipState(kReveal);
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->ready);
    EXPECT_FALSE(state->loading);
    EXPECT_NE(state->clipHandle, 0u);
}

TEST_F(AudioClipCacheTest, ShippedStoreIsTheFallbackAndFailuresAreRetried)
{
    const std::string path = "/assets/audio/700.bin";
    bootstrap[path] = assetWith({{"main.ogg", "shipped"}}, "main.ogg");
    Results results;
    service().preloadEffect(path, results.callback());
    EXPECT_EQ(results.got, (std::vector<bool>{true}));
    // The order matters: the downloaded store is asked first and the shipped one only after it
    // fails.
    EXPECT_EQ(lookups, (std::vector<std::string>{"downloaded:" + path, "bootstrap:" + path}));
    EXPECT_EQ(backend->decoded().back(), "shipped");

    // Missing everywhere: both texts joined, an entry that is not ready, and the next request tries again.
    const std::string missing = "/assets/audio/701.bin";
    cocos2d::testing::LogCapture log;
    // Starts the count afresh for the missing clip, so that the total at the end covers its two
    // requests alone.
    lookups.clear();
    service().preloadEffect(missing, results.callback());
    EXPECT_EQ(results.got.back(), false);
    EXPECT_TRUE(
        log.contains("AudioService asset unavailable (/assets/audio/701.bin): downloaded has no "
                     "/assets/audio/701.bin. Bootstrap fallback failed: bootstrap has no /assets/audio/701.bin."));
    // A failed load leaves an entry behind, unlike an empty path or a trimmed track, for which
    // clipState returns null.
    ASSERT_NE(service().clipState(missing), nullptr);
    EXPECT_FALSE(service().clipState(missing)->ready);
    downloaded[missing] = assetWith({{"main.wav", "late"}}, "main.wav");
    service().preloadEffect(missing, results.callback());
    EXPECT_EQ(results.got.back(), true);
    // Two lookups for the failed request, one in each store, and one for the retry, which the
    // downloaded store now answers.
    EXPECT_EQ(lookups.size(), 3u);
}

TEST_F(AudioClipCacheTest, PlayableFileChoice)
{
    cocos2d::testing::LogCapture log;
    Results results;
    // Without a "main" role the first file by name plays.
    downloaded["/assets/audio/710.bin"] = assetWith({{"b.wav", "second"}, {"a.wav", "first"}}, "none");
    service().preloadEffect("/assets/audio/710.bin", results.callback());
    // b.wav is listed before a.wav, so "first" shows that the name decides and not the order of
    // listing.
    EXPECT_EQ(backend->decoded().back(), "first");
    // No file, or an empty one, is not playable.
    downloaded["/assets/audio/711.bin"] = assetWith({}, "main.wav");
    // The file exists under the right role but has no bytes, and is treated like a package without
    // files.
    downloaded["/assets/audio/712.bin"] = assetWith({{"main.wav", ""}}, "main.wav");
    service().preloadEffect("/assets/audio/711.bin", results.callback());
    service().preloadEffect("/assets/audio/712.bin", results.callback());
    EXPECT_TRUE(log.contains("AudioService asset unavailable (/assets/audio/712.bin): Audio package does not "
                             "contain a playable file."));
    // Bytes the player cannot decode carry the player's text.
    downloaded["/assets/audio/713.bin"] = assetWith({{"main.wav", "noise"}}, "main.wav");
    // The fake backend goes by content: whatever asset carries the bytes "noise" fails with this
    // text.
    backend->setUndecodable("noise", "Unrecognized audio format");
    service().preloadEffect("/assets/audio/713.bin", results.callback());
    EXPECT_TRUE(log.contains("AudioService asset unavailable (/assets/audio/713.bin): Unrecognized audio format"));
    // Only 710 loaded; 711, 712 and 713 each answered false exactly once.
    EXPECT_EQ(results.got, (std::vector<bool>{true, false, false, false}));

    service().preloadEffect("", results.callback());
    // Even a request that is refused at once answers its callback, so a caller waiting for it is
    // not left hanging.
    EXPECT_EQ(results.got.back(), false);
    EXPECT_EQ(service().clipState(""), nullptr) << "an empty path never touches the cache";
    service().preloadEffect(kReveal, nullptr); // an empty callback is allowed
    EXPECT_TRUE(service().clipState(kReveal)->ready);
}

TEST_F(AudioClipCacheTest, PreloadsReportTrueOnlyWhenEveryClipLoaded)
{
    Results results;
    service().preloadHome(results.callback());
    service().preloadLobby(CharacterGender::Female, results.callback());
    service().preloadLobby(CharacterGender::Other, results.callback());
    service().preloadUiClick(results.callback());
    // One answer for each preload, however many clips it covers.
    EXPECT_EQ(results.got, (std::vector<bool>{true, true, true, true}));
    // The click is wanted by two of these preloads and the lobby music by both lobby ones, yet
    // each is decoded once. The gender selects only the footstep clip.
    for (const char* path : {kHome, kClick, kLobby, kFemaleStep, kOtherStep})
        EXPECT_EQ(decodes(path), 1u) << path;
    EXPECT_TRUE(backend->voices().empty()) << "preloading plays nothing";
}

TEST_F(AudioClipCacheTest, PreloadHomeWithoutTheClickFailsButKeepsTheMusic)
{
    // Empties the clip cache first. A click that was already decoded would be answered without a
    // lookup, and erasing its asset would change nothing.
    service().shutdown();
    downloaded.erase(kClick);
    Results results;
    service().preloadHome(results.callback());
    // The two clips share a single answer, and one failure is enough to make it false.
    EXPECT_EQ(results.got, (std::vector<bool>{false}));
    EXPECT_TRUE(service().clipState(kHome)->ready);
    EXPECT_FALSE(service().clipState(kClick)->ready);
    // The lobby preload goes on to the footsteps whatever the music did.
    downloaded.erase(kLobby);
    service().preloadLobby(CharacterGender::Female, results.callback());
    EXPECT_EQ(results.got.back(), false);
    // The lobby music failed first, so a ready footstep shows that the preload did not stop there.
    EXPECT_TRUE(service().clipState(kFemaleStep)->ready);
}

TEST_F(AudioClipCacheTest, OnlyTheThreeNewestMusicTracksStayDecoded)
{
    // An effect loaded before any music, and so the oldest clip of all, to show that trimming
    // leaves effects alone.
    service().preloadEffect(kReveal, nullptr);
    service().playLobbyMusic();
    service().playAdventureMusic();
    service().playBattleMusic();
    EXPECT_TRUE(service().clipState(kLobby)->ready);
    // The fourth track exceeds the limit of three, so the oldest, the lobby's, is released and its
    // entry removed.
    service().playHomeMusic();
    EXPECT_EQ(service().clipState(kLobby), nullptr);
    EXPECT_EQ(backend->heldSounds().size(), 4u) << "three tracks and the effect";
    // Oldest first: the front is the next to be trimmed.
    EXPECT_EQ(service().recentMusic(), (std::deque<std::string>{kAdventure, kBattle, kHome}));

    // Starting a kept track again only moves it to the newest place.
    service().playAdventureMusic();
    EXPECT_EQ(service().recentMusic(), (std::deque<std::string>{kBattle, kHome, kAdventure}));
    for (const char* path : {kAdventure, kBattle, kHome, kReveal})
        EXPECT_TRUE(service().clipState(path)->ready) << path;
    // Moving a kept track to the back reuses its decoded sound.
    EXPECT_EQ(decodes(kAdventure), 1u);

    // The trimmed track decodes again when it comes back, pushing out the oldest.
    service().playLobbyMusic();
    // The second decode is the price of trimming. The list was battle, home, adventure, so battle
    // is at the front and goes when the lobby's track joins.
    EXPECT_EQ(decodes(kLobby), 2u);
    EXPECT_EQ(service().clipState(kBattle), nullptr);
    EXPECT_TRUE(sounding(kLobby));
}

TEST_F(AudioClipCacheTest, ShutdownReleasesEveryClip)
{
    // One music track and one effect, so that shutdown is checked for both kinds of clip.
    service().playLobbyMusic();
    service().playUiClick();
    service().shutdown();
    EXPECT_TRUE(backend->heldSounds().empty());
    EXPECT_EQ(service().clipState(kLobby), nullptr);
    // The order list has to be emptied together with the clips, or it would name tracks that are
    // no longer decoded.
    EXPECT_TRUE(service().recentMusic().empty());
}
