/*
 * Writes two generated WAV clips into a temporary content tree, packs that tree into a core.dat
 * store with the keys from the key file, and points FileUtils and ConfigStorage at the result.
 * AudioService then finds the clips through its default asset source and plays them on a
 * MixerAudioBackend. Sound 604 is not among the written clips, so its preload takes the failure
 * path and must log it. The service, FileUtils and the audio backend are shared by the process, so
 * they are torn down at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ContentStore.h"
#include "KeyFile.h"
#include "QarnKeyFilePath.h"
#include "SoundClip.h"
#include "core/ConfigStorage.h"
#include "core/audio/AudioService.h"
#include "core/audio/InMemoryAudio.h"
#include "core/audio/MixerAudioBackend.h"
#include "platform/CCFileUtils.h"
#include "testing/EngineHarness.h"
#include "testing/LogCapture.h"

namespace ios = qarn::audio::ios;
using qarn::audio::AudioService;

namespace {

// The directory and id are joined without a separator, so `dir` has to end in a slash.
void writeClip(const std::string& dir, const std::string& id, int noteMs)
{
    qarn::tools::SoundClip clip;
    clip.id = id;
    clip.noteMs = noteMs;
    const auto wav = clip.toWav();
    std::filesystem::create_directories(dir + id);
    // The stream is a temporary: it closes at the end of this statement, so the bytes are on disk
    // before the store builder reads them.
    std::ofstream(dir + id + "/main.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
}

} // namespace

// The real road: clips built into the shipped store by the content tools, found by logical path
// through the asset services and decoded by SDL_mixer.
TEST(ShippedClipTest, ClipsOfTheShippedStorePlay)
{
    cocos2d::testing::EngineHarness harness;
    std::string base = (std::filesystem::temp_directory_path() / "qarn-shipped-audio-XXXXXX").string();
    // mkdtemp replaces the six X's in place and needs them last, so the slash is appended only
    // afterwards.
    ASSERT_NE(::mkdtemp(base.data()), nullptr);
    base += "/";
    writeClip(base + "content/audio/", "603", 80);
    writeClip(base + "content/audio/", "10002", 400);
    qarn::tools::KeyFile keys;
    std::string error;
    ASSERT_TRUE(qarn::tools::KeyFile::load(QARN_KEY_FILE_PATH, &keys, &error)) << error;
    ASSERT_TRUE(qarn::tools::buildBootstrapStore(base + "content/", base + "package/assets/core.dat", keys,
                                                 qarn::tools::BootstrapStoreOptions{}, nullptr, &error))
        << error;
    auto* files = cocos2d::FileUtils::getInstance();
    files->setDefaultResourceRootPath(base + "package/");
    files->addSearchPath("assets/", true);
    std::filesystem::create_directories(base + "writable");
    files->setWritablePath(base + "writable/");
    qarn::config::ConfigStorage::instance().setDataRoot(base + "writable/");
    ios::setBackend(std::make_shared<qarn::audio::MixerAudioBackend>());

    auto& service = AudioService::instance();
    service.setAssetSource(AudioService::defaultAssetSource());
    bool clickReady = false;
    // The flag is checked on the very next line, so the callback has to run before preloadUiClick
    // returns.
    service.preloadUiClick([&](bool ok) { clickReady = ok; });
    EXPECT_TRUE(clickReady);
    service.playUiClick();
    EXPECT_EQ(service.effectInstanceCount(), 1u);
    service.playLobbyMusic();
    ASSERT_NE(service.musicInstance(), -1);
    EXPECT_TRUE(ios::playing(service.musicInstance()));

    cocos2d::testing::LogCapture log;
    // Starts true, so the expectation below also fails if the callback never runs.
    bool stepReady = true;
    service.preloadEffect(AudioService::kFemaleFootstepPath, [&](bool ok) { stepReady = ok; });
    EXPECT_FALSE(stepReady);
    EXPECT_TRUE(log.contains("AudioService asset unavailable (/assets/audio/604.bin): "));
    EXPECT_TRUE(log.contains(" Bootstrap fallback failed: "));

    // The service shuts down while its backend is still installed.
    service.shutdown();
    ios::setBackend(nullptr);
    cocos2d::FileUtils::destroyInstance();
    // The error_code overload keeps a failed cleanup from throwing out of the test.
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
}
