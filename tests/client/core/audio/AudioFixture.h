/*
 * Puts the process-wide AudioService into a known state for one test and returns it to its
 * defaults afterwards. SetUp builds a temporary data root, installs a recording backend, stocks
 * the downloaded store and only then initializes the service. Clip requests go through the
 * source's callbacks into lookup, which logs the request and copies out an asset whose bytes spell
 * its path. The backend records those bytes, so the query helpers can count decodes and voices by
 * path. The service outlives the fixture, so TearDown must detach whatever points back into it.
 */
#pragma once
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HeadlessAudioBackend.h"
#include "assets/MaterializedAsset.h"
#include "core/ConfigStorage.h"
#include "core/audio/AudioService.h"
#include "core/audio/InMemoryAudio.h"
#include "testing/EngineHarness.h"

namespace qarn::testing {

// SetUp stocks the paths below one by one, so a new constant is found in the downloaded store only
// once it is added to that list too.
inline const char* const kHome = "/assets/audio/10001.bin";
inline const char* const kLobby = "/assets/audio/10002.bin";
inline const char* const kAdventure = "/assets/audio/10003.bin";
inline const char* const kBattle = "/assets/audio/10004.bin";
inline const char* const kClick = "/assets/audio/603.bin";
inline const char* const kFemaleStep = "/assets/audio/604.bin";
inline const char* const kOtherStep = "/assets/audio/605.bin";
inline const char* const kReveal = "/assets/audio/618.bin";

// The bytes the fake stores hold for a path, so the backend's records name the clip.
inline std::string clipBytes(const std::string& path) { return "clip:" + path; }

// Roles map back to one file name each. With several files besides mainFile, "extra" ends up
// naming the last of them in name order; if mainFile is not among the names, no "main" role is
// set.
inline assets::MaterializedAsset assetWith(const std::map<std::string, std::string>& filesByName,
                                           const std::string& mainFile)
{
    assets::MaterializedAsset asset;
    for (const auto& [name, bytes] : filesByName) {
        assets::AssetBinFile file;
        file.name = name;
        file.role = name == mainFile ? "main" : "extra";
        file.bytes.assign(bytes.begin(), bytes.end());
        asset.files[name] = file;
        asset.roles[file.role] = name;
    }
    return asset;
}

// A running headless director, a fresh settings file, the headless audio backend and two fake
// asset stores (downloaded and shipped) that record every lookup.
class AudioFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X's inside this string, so pattern holds the real folder name
        // afterwards. The slash is added because file names are appended directly to the root.
        std::string pattern = (std::filesystem::temp_directory_path() / "qarn-audio-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern + "/";
        config::ConfigStorage::instance().setDataRoot(root);
        backend = std::make_shared<audio::HeadlessAudioBackend>();
        audio::ios::setBackend(backend);
        // Only the downloaded store is filled. A test that wants the shipped store to answer
        // erases a path here and adds it to bootstrap.
        for (const char* path : {kHome, kLobby, kAdventure, kBattle, kClick, kFemaleStep, kOtherStep, kReveal})
            downloaded[path] = assetWith({{"main.wav", clipBytes(path)}}, "main.wav");
        service().setAssetSource(source());
        service().initialize();
    }

    void TearDown() override
    {
        auto& s = service();
        // The service is a singleton, so a test that ends in the background would hand that state
        // to the next one.
        if (s.inBackground())
            s.onApplicationWillEnterForeground();
        s.shutdown();
        s.setAccount(0);
        audio::ios::setBackend(nullptr);
        // The installed callbacks capture this fixture, so they have to be replaced before it is
        // destroyed.
        s.setAssetSource(audio::AudioService::defaultAssetSource());
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    audio::AudioService::AssetSource source()
    {
        audio::AudioService::AssetSource s;
        // The callbacks read the members when called, so a test can change root, downloaded or
        // bootstrap after SetUp and the next lookup sees it.
        s.dataRoot = [this] { return root; };
        s.initializeAssets = [](std::string*) { return true; };
        s.downloaded = [this](const std::string& path, assets::MaterializedAsset* out, std::string* error) {
            return lookup("downloaded", downloaded, path, out, error);
        };
        s.bootstrap = [this](const std::string& path, assets::MaterializedAsset* out, std::string* error) {
            return lookup("bootstrap", bootstrap, path, out, error);
        };
        return s;
    }

    bool lookup(const std::string& store, const std::map<std::string, assets::MaterializedAsset>& assets,
                const std::string& path, assets::MaterializedAsset* out, std::string* error)
    {
        // Recorded before the search, so misses are logged as well, for example
        // "downloaded:/assets/audio/603.bin". On a miss out stays untouched and error must not be
        // null.
        lookups.push_back(store + ":" + path);
        auto it = assets.find(path);
        if (it == assets.end()) {
            *error = store + " has no " + path + ".";
            return false;
        }
        *out = it->second;
        return true;
    }

    static audio::AudioService& service() { return audio::AudioService::instance(); }

    // The newest voice started for a path's clip.
    const audio::HeadlessAudioBackend::Voice* lastVoice(const std::string& path) const
    {
        return backend->lastVoiceOf(clipBytes(path));
    }
    size_t liveVoices(const std::string& path) const { return backend->liveVoicesOf(clipBytes(path)).size(); }
    size_t decodes(const std::string& path) const
    {
        // Counts decodes, not plays: a clip decoded once and played three times gives 1.
        size_t n = 0;
        for (const auto& bytes : backend->decoded())
            n += bytes == clipBytes(path);
        return n;
    }
    // A live voice may be paused, so liveVoices can be 1 while this is false.
    bool sounding(const std::string& path) const
    {
        for (int id : backend->liveVoicesOf(clipBytes(path)))
            if (backend->voice(id)->playing)
                return true;
        return false;
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    cocos2d::testing::EngineHarness harness;
    std::string root;
    std::shared_ptr<audio::HeadlessAudioBackend> backend;
    std::map<std::string, assets::MaterializedAsset> downloaded;
    std::map<std::string, assets::MaterializedAsset> bootstrap;
    std::vector<std::string> lookups;
};

} // namespace qarn::testing
