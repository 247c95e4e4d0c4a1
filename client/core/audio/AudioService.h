#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace qarn::assets {
struct MaterializedAsset;
}

namespace qarn::audio {

enum class MusicTrack : int32_t {
    None = 0,
    Home = 1,
    Lobby = 2,
    Adventure = 3,
    Battle = 4,
};

// 1 is a female character; every other value walks with the other footstep loop.
enum class CharacterGender : int32_t {
    Other = 0,
    Female = 1,
};

// The asset of a track, or empty for none and for unknown values.
std::string logicalPathForTrack(MusicTrack track);

// The one place that plays sound: a looping music track, the lobby footstep loop and one-shot
// effects, each by logical asset path, with the player's music and sound preferences (global or
// per account) from the settings file. Clips are decoded once and kept (music: the three most
// recently started). Game thread only.
class AudioService {
public:
    using Callback = std::function<void(bool ready)>;
    using AssetLookup =
        std::function<bool(const std::string& logicalPath, assets::MaterializedAsset* out, std::string* error)>;

    // Where clips come from: the downloaded store first, then the shipped one.
    struct AssetSource {
        std::function<std::string()> dataRoot;
        std::function<bool(std::string* error)> initializeAssets;
        AssetLookup downloaded;
        AssetLookup bootstrap;
    };

    struct ClipState {
        uint32_t clipHandle = 0;
        bool loading = false;
        bool ready = false;
        std::vector<Callback> waiters;
    };

    static constexpr const char* kCleanupKey = "qarn.audio.effects.cleanup";
    static constexpr float kCleanupInterval = 0.25f;
    static constexpr const char* kUiClickPath = "/assets/audio/603.bin";
    static constexpr float kUiClickFactor = 0.62f;
    static constexpr const char* kFemaleFootstepPath = "/assets/audio/604.bin";
    static constexpr const char* kOtherFootstepPath = "/assets/audio/605.bin";
    static constexpr float kMusicVolumeFactor = 0.45f;
    static constexpr float kFootstepVolumeFactor = 0.55f;

    static AudioService& instance();

    void initialize();
    void shutdown();
    bool isInitialized() const { return _initialized; }

    void setAccount(long long accountId);
    long long accountId() const { return _accountId; }

    bool isMusicEnabled() const { return _musicSwitch && _musicPercent > 0; }
    bool isSoundEnabled() const { return _soundSwitch && _soundPercent > 0; }
    int musicPercent() const { return _musicPercent; }
    int soundPercent() const { return _soundPercent; }
    int lastMusicPercent() const { return _lastMusicPercent; }
    int lastSoundPercent() const { return _lastSoundPercent; }

    void setMusicPercent(int percent);
    void setSoundPercent(int percent);
    void setMusicEnabled(bool on);
    void setSoundEnabled(bool on);
    bool toggleMusic();
    bool toggleSound();

    void playMusic(MusicTrack track);
    void playHomeMusic() { playMusic(MusicTrack::Home); }
    void playLobbyMusic() { playMusic(MusicTrack::Lobby); }
    void playAdventureMusic() { playMusic(MusicTrack::Adventure); }
    void playBattleMusic() { playMusic(MusicTrack::Battle); }
    void stopMusic();
    MusicTrack currentTrack() const { return _currentTrack; }
    int musicInstance() const { return _musicInstance; }

    void playLobbyMovementSound(CharacterGender gender);
    void stopLobbyMovementSound();
    int footstepInstance() const { return _footstepInstance; }

    void playEffect(const std::string& path, float factor);
    void playUiClick() { playEffect(kUiClickPath, kUiClickFactor); }
    size_t effectInstanceCount() const { return _effectInstances.size(); }

    void onApplicationDidEnterBackground();
    void onApplicationWillEnterForeground();
    bool inBackground() const { return _inBackground; }

    // Clip cache and preloads. Every callback has run when the request returns.
    void loadClip(const std::string& path, Callback callback);
    bool decodeClip(const std::string& path, ClipState* state, std::string* error);
    void releaseClip(ClipState& state);
    int playClip(ClipState& state, bool loop, float volume);
    void trimDecodedMusicCache(const std::string& path);
    void preloadHome(Callback callback);
    void preloadLobby(CharacterGender gender, Callback callback);
    void preloadUiClick(Callback callback);
    void preloadEffect(const std::string& path, Callback callback);
    // Null when the path was never requested or its entry was removed.
    const ClipState* clipState(const std::string& path) const;
    const std::deque<std::string>& recentMusic() const { return _recentMusic; }

    // Replaces where clips and the data root come from (tests inject their own bytes).
    void setAssetSource(AssetSource source);
    static AssetSource defaultAssetSource();

    float musicVolume() const;
    float footstepVolume() const;
    float effectVolume(float factor) const;

private:
    AudioService();
    AudioService(const AudioService&) = delete;
    AudioService& operator=(const AudioService&) = delete;

    void loadSettings();
    void persistSettings();
    void startMusicIfCurrent(MusicTrack track, const std::string& path);
    void stopEffectInstances();
    void cleanupEffects();
    void removeSessionDirectory();
    void stopInstance(int& instance);
    void applyRunningVolumes();
    static std::string footstepPathFor(CharacterGender gender);
    CharacterGender footstepGender() const;

    bool _initialized = false;
    bool _inBackground = false;
    long long _accountId = 0;
    bool _musicSwitch = true;
    bool _soundSwitch = true;
    int32_t _musicPercent = 100;
    int32_t _soundPercent = 100;
    int32_t _lastMusicPercent = 100;
    int32_t _lastSoundPercent = 100;
    MusicTrack _currentTrack = MusicTrack::None;
    int32_t _musicInstance = -1;
    uint32_t _musicGeneration = 0;
    std::string _footstepPath;
    bool _footstepRequested = false;
    int32_t _footstepInstance = -1;
    std::unordered_set<int32_t> _effectInstances;
    std::string _audioRoot;
    std::unordered_map<std::string, ClipState> _clipCache;
    std::deque<std::string> _recentMusic;
    AssetSource _assets;
};

} // namespace qarn::audio
