#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/DataRootSource.h"

namespace qarn::config {

struct GlobalAudioConfig {
    bool musicEnabled = true;
    bool soundEnabled = true;
    int32_t soundPercent = 100;
    int32_t musicPercent = 100;
    int32_t lastSoundPercent = 100;
    int32_t lastMusicPercent = 100;
};

struct AccountAudioConfig {
    bool musicEnabled = true;
    bool soundEnabled = true;
    int32_t soundPercent = 100;
    int32_t musicPercent = 100;
    int32_t lastSoundPercent = 100;
    int32_t lastMusicPercent = 100;
    // True for a stored per-account override, false when made from the global values.
    bool configured = false;
};

// The player's local preferences, kept in "vyq_config.bin" under the data root. Read on first
// use and rewritten whole after every change. Game thread only.
class ConfigStorage {
public:
    static constexpr int MinimumBattleSpeedIndex = 0;
    static constexpr int MaximumBattleSpeedIndex = 2;
    static constexpr uint8_t ConfigVersion = 3;
    static constexpr const char* kFileName = "vyq_config.bin";
    static constexpr size_t kMaxAccountEntries = 4096;

    static ConfigStorage& instance();

    // Where the data root of "vyq_config.bin" comes from: the asset manager unless replaced
    // (tests). The next access reads the file again, as at a fresh start.
    void setDataRootSource(core::DataRootSource source);
    void setDataRoot(const std::string& root) { setDataRootSource(core::DataRootSource::fixed(root)); }

    GlobalAudioConfig globalAudio();
    void setGlobalAudio(bool music, bool sound);
    bool setGlobalAudioVolume(int sound, int music, int lastSound, int lastMusic);

    AccountAudioConfig accountAudio(long long accountId);
    bool setAccountAudio(long long accountId, const AccountAudioConfig& config);

    static int defaultPlatformFps() { return 30; }
    int effectiveFps();
    bool setCustomFps(int fps);
    // Sets the director's animation interval; false when there is no director.
    bool applyEffectiveFps();

    bool otherPlayersHidden(long long accountId);
    void setOtherPlayersHidden(long long accountId, bool hidden);

    int battleSpeedIndex(long long accountId);
    void setBattleSpeedIndex(long long accountId, int index);

private:
    ConfigStorage() = default;
    ConfigStorage(const ConfigStorage&) = delete;
    ConfigStorage& operator=(const ConfigStorage&) = delete;

    void ensureLoaded();
    void resetToDefaults();
    bool load();
    bool readContent(const std::vector<uint8_t>& content);
    bool persist();
    std::string path() const;

    GlobalAudioConfig _globalAudio;
    bool _hasCustomFps = false;
    int32_t _customFps = 0;
    std::unordered_map<long long, bool> _hiddenAccounts;
    std::unordered_map<long long, int32_t> _battleSpeeds;
    std::unordered_map<long long, AccountAudioConfig> _audioOverrides;
    bool _loaded = false;
    core::DataRootSource _rootSource = core::DataRootSource::assetManager();
};

} // namespace qarn::config
