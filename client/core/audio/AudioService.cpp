/*
 * Decides what may be heard and drives the player behind ios:: through instance ids, with -1 for
 * no instance. Play requests initialize the service on demand, load the clip, and check the
 * current state again in the load callback before starting it. The wanted track and the footstep
 * request are remembered apart from the running instances, so that volume changes, account changes
 * and a return to the foreground can bring sound back. Preferences are read from and written to
 * the settings of the current account, or the global ones when there is none.
 */
#include "core/audio/AudioService.h"

#include <algorithm>
#include <vector>

#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"
#include "core/ConfigStorage.h"
#include "core/audio/InMemoryAudio.h"
#include "platform/CCFileUtils.h"

namespace qarn::audio {

namespace {
// Appended directly to _audioRoot, which initialize() ends with a slash.
constexpr const char* kSessionDirectory = ".audio-session/";
// The scheduler the clean-up timer runs on (the service is one per process), retained from
// initialize() to shutdown(): at exit the director may be gone by then, and asking for it again
// would build a new one.
cocos2d::Scheduler* s_cleanupScheduler = nullptr;
} // namespace

std::string logicalPathForTrack(MusicTrack track)
{
    switch (track) {
    case MusicTrack::Home: return "/assets/audio/10001.bin";
    case MusicTrack::Lobby: return "/assets/audio/10002.bin";
    case MusicTrack::Adventure: return "/assets/audio/10003.bin";
    case MusicTrack::Battle: return "/assets/audio/10004.bin";
    default: return std::string();
    }
}

AudioService& AudioService::instance()
{
    static AudioService service;
    return service;
}

AudioService::AudioService()
    : _assets(defaultAssetSource())
{
}

void AudioService::setAssetSource(AssetSource source) { _assets = std::move(source); }

// The factor caps music below full level: 100 percent gives 0.45, 50 percent gives 0.225.
float AudioService::musicVolume() const { return std::clamp(_musicPercent / 100.0f * kMusicVolumeFactor, 0.0f, 1.0f); }

float AudioService::footstepVolume() const
{
    return std::clamp(_soundPercent / 100.0f * kFootstepVolumeFactor, 0.0f, 1.0f);
}

// The caller's factor is scaled by the sound slider: 0.62 at 50 percent gives 0.31. A larger
// product is cut to 1.
float AudioService::effectVolume(float factor) const { return std::clamp(factor * _soundPercent / 100.0f, 0.0f, 1.0f); }

std::string AudioService::footstepPathFor(CharacterGender gender)
{
    return gender == CharacterGender::Female ? kFemaleFootstepPath : kOtherFootstepPath;
}

// Read back from the remembered path, so an empty path counts as Other.
CharacterGender AudioService::footstepGender() const
{
    return _footstepPath == kFemaleFootstepPath ? CharacterGender::Female : CharacterGender::Other;
}

// Takes the id by reference and resets it, so a second call does nothing and no stale id stays
// behind.
void AudioService::stopInstance(int& instance)
{
    if (instance == -1)
        return;
    ios::stop(instance);
    instance = -1;
}

void AudioService::initialize()
{
    if (_initialized)
        return;
    auto rootOf = [this] {
        std::string root = _assets.dataRoot ? _assets.dataRoot() : std::string();
        std::replace(root.begin(), root.end(), '\\', '/');
        return root;
    };
    _audioRoot = rootOf();
    // The root can be empty before the assets are set up, so they are initialized once and the
    // root is asked for again. The error text is dropped because an empty root is tolerated
    // further on.
    if (_audioRoot.empty() && _assets.initializeAssets) {
        std::string ignored;
        _assets.initializeAssets(&ignored);
        _audioRoot = rootOf();
    }
    if (!_audioRoot.empty() && _audioRoot.back() != '/')
        _audioRoot += '/';
    loadSettings();
    removeSessionDirectory();
    std::string error;
    // A failure is only logged. The service still counts as initialized, so later play calls do
    // not try again until after a shutdown().
    if (!ios::initialize(&error))
        cocos2d::log("AudioService iOS initialization failed: %s", error.c_str());
    s_cleanupScheduler = cocos2d::Director::getInstance()->getScheduler();
    s_cleanupScheduler->retain();
    // The key and this together identify the timer; shutdown() must pass the same pair to remove
    // it.
    s_cleanupScheduler->schedule([this](float) { cleanupEffects(); }, this, kCleanupInterval, false, kCleanupKey);
    _initialized = true;
}

void AudioService::removeSessionDirectory()
{
    // Only ever under a known root: an empty root would name a directory at the file system's top.
    if (_audioRoot.empty())
        return;
    auto* files = cocos2d::FileUtils::getInstance();
    const std::string dir = _audioRoot + kSessionDirectory;
    if (files->isDirectoryExist(dir))
        files->removeDirectory(dir);
}

void AudioService::shutdown()
{
    if (!_initialized)
        return;
    // Makes load callbacks issued so far stale, so none of them can start music any more.
    ++_musicGeneration;
    stopMusic();
    stopLobbyMovementSound();
    stopEffectInstances();
    if (s_cleanupScheduler) {
        s_cleanupScheduler->unschedule(kCleanupKey, this);
        s_cleanupScheduler->release();
        s_cleanupScheduler = nullptr;
    }
    // Clips are released after the instances that play them have stopped and before the player
    // itself shuts down.
    for (auto& [path, state] : _clipCache)
        releaseClip(state);
    _clipCache.clear();
    _recentMusic.clear();
    ios::shutdown();
    removeSessionDirectory();
    _initialized = false;
}

void AudioService::loadSettings()
{
    auto& config = config::ConfigStorage::instance();
    bool musicSwitch, soundSwitch;
    int32_t music, sound, lastMusic, lastSound;
    // Ids of zero or below mean no account and use the global settings; persistSettings() makes
    // the same choice, so values return to where they came from.
    if (_accountId <= 0) {
        const auto global = config.globalAudio();
        musicSwitch = global.musicEnabled;
        soundSwitch = global.soundEnabled;
        music = global.musicPercent;
        sound = global.soundPercent;
        lastMusic = global.lastMusicPercent;
        lastSound = global.lastSoundPercent;
    } else {
        const auto account = config.accountAudio(_accountId);
        musicSwitch = account.musicEnabled;
        soundSwitch = account.soundEnabled;
        music = account.musicPercent;
        sound = account.soundPercent;
        lastMusic = account.lastMusicPercent;
        lastSound = account.lastSoundPercent;
    }
    _musicPercent = std::clamp(music, 0, 100);
    _soundPercent = std::clamp(sound, 0, 100);
    // The last audible level must lie in 1 to 100, as it is what switching on restores. A stored 0
    // becomes 100, 150 becomes 100, and 37 stays.
    _lastMusicPercent = lastMusic < 1 ? 100 : std::min(lastMusic, 100);
    _lastSoundPercent = lastSound < 1 ? 100 : std::min(lastSound, 100);
    // A switch counts as on only with a level above zero, so a stored "enabled" with 0 percent
    // loads as off.
    _musicSwitch = musicSwitch && _musicPercent > 0;
    _soundSwitch = soundSwitch && _soundPercent > 0;
}

void AudioService::persistSettings()
{
    auto& config = config::ConfigStorage::instance();
    if (_accountId <= 0) {
        config.setGlobalAudio(isMusicEnabled(), isSoundEnabled());
        config.setGlobalAudioVolume(_soundPercent, _musicPercent, _lastSoundPercent, _lastMusicPercent);
        return;
    }
    config::AccountAudioConfig account;
    account.musicEnabled = isMusicEnabled();
    account.soundEnabled = isSoundEnabled();
    account.soundPercent = _soundPercent;
    account.musicPercent = _musicPercent;
    account.lastSoundPercent = _lastSoundPercent;
    account.lastMusicPercent = _lastMusicPercent;
    account.configured = true;
    config.setAccountAudio(_accountId, account);
}

// Covers the two loops only; one-shot effects keep the level they started with.
void AudioService::applyRunningVolumes()
{
    // The player fixes a level when an instance starts; the sliders should be heard at once.
    if (_musicInstance != -1)
        ios::setVolume(_musicInstance, musicVolume());
    if (_footstepInstance != -1)
        ios::setVolume(_footstepInstance, footstepVolume());
}

void AudioService::setMusicPercent(int percent)
{
    _musicPercent = std::clamp(percent, 0, 100);
    // Zero pauses instead of stopping, and leaves _lastMusicPercent alone. After 40 and then 0,
    // setMusicEnabled(true) returns to 40.
    if (_musicPercent == 0) {
        _musicSwitch = false;
        ios::pause(_musicInstance);
    } else {
        _lastMusicPercent = _musicPercent;
        _musicSwitch = true;
        // A paused instance continues; with none playing, the remembered track is started. One
        // that already plays just gets its new level below.
        if (ios::paused(_musicInstance))
            ios::resume(_musicInstance);
        else if (_currentTrack != MusicTrack::None && !ios::playing(_musicInstance))
            playMusic(_currentTrack);
    }
    applyRunningVolumes();
    persistSettings();
}

void AudioService::setSoundPercent(int percent)
{
    _soundPercent = std::clamp(percent, 0, 100);
    if (_soundPercent == 0) {
        _soundSwitch = false;
        // Effects are ended for good, while the footstep loop is paused so that it can continue
        // later.
        stopEffectInstances();
        ios::pause(_footstepInstance);
    } else {
        _lastSoundPercent = _soundPercent;
        _soundSwitch = true;
        if (ios::paused(_footstepInstance))
            ios::resume(_footstepInstance);
        else if (!_inBackground && _footstepRequested)
            playLobbyMovementSound(footstepGender());
    }
    applyRunningVolumes();
    persistSettings();
}

void AudioService::setMusicEnabled(bool on)
{
    setMusicPercent(on ? (_lastMusicPercent <= 0 ? 100 : _lastMusicPercent) : 0);
}

void AudioService::setSoundEnabled(bool on)
{
    setSoundPercent(on ? (_lastSoundPercent <= 0 ? 100 : _lastSoundPercent) : 0);
}

bool AudioService::toggleMusic()
{
    setMusicEnabled(!isMusicEnabled());
    return isMusicEnabled();
}

bool AudioService::toggleSound()
{
    setSoundEnabled(!isSoundEnabled());
    return isSoundEnabled();
}

void AudioService::setAccount(long long accountId)
{
    if (accountId == _accountId)
        return;
    _accountId = accountId;
    // Nothing is saved here: the setters persist each change at once, under the id that was
    // current then.
    loadSettings();
    if (_musicSwitch && _musicPercent != 0) {
        if (ios::paused(_musicInstance))
            ios::resume(_musicInstance);
        else if (_currentTrack != MusicTrack::None && !ios::playing(_musicInstance))
            playMusic(_currentTrack);
    } else {
        ios::pause(_musicInstance);
    }
    if (!_soundSwitch || _soundPercent == 0) {
        stopEffectInstances();
        ios::pause(_footstepInstance);
    }
    applyRunningVolumes();
}

void AudioService::playMusic(MusicTrack track)
{
    initialize();
    if (track == MusicTrack::None) {
        stopMusic();
        return;
    }
    const std::string path = logicalPathForTrack(track);
    if (path.empty())
        return;
    if (track == _currentTrack && ios::playing(_musicInstance))
        return;
    // The old track falls silent before the new clip is loaded, so a failed load leaves silence.
    // For the same track the instance is kept until its replacement starts.
    if (track != _currentTrack)
        stopInstance(_musicInstance);
    // Recorded even while music is off or the application is in the background, so that the track
    // can be started later.
    _currentTrack = track;
    // Each request gets its own number. If a load was issued as 5 and stopMusic() then moves the
    // count to 6, the callback of 5 starts nothing.
    const uint32_t generation = ++_musicGeneration;
    loadClip(path, [this, track, path, generation](bool ok) {
        if (ok && generation == _musicGeneration)
            startMusicIfCurrent(track, path);
    });
}

void AudioService::startMusicIfCurrent(MusicTrack track, const std::string& path)
{
    // Checked here and not in playMusic(), so that the clip is loaded and the track remembered
    // even when it may not sound yet.
    if (!_initialized || !isMusicEnabled() || _inBackground || track != _currentTrack)
        return;
    auto it = _clipCache.find(path);
    if (it == _clipCache.end() || !it->second.ready)
        return;
    // A paused instance of the same track may still exist; without this two loops could be held at
    // once.
    stopInstance(_musicInstance);
    _musicInstance = playClip(it->second, true, musicVolume());
    if (_musicInstance != -1) {
        // Trimmed only after a successful start. The new path is then the newest in the list, so
        // its own clip is not the one released.
        trimDecodedMusicCache(path);
        cocos2d::log("AudioService iOS music started: %s (playing=%d)", path.c_str(),
                     ios::playing(_musicInstance) ? 1 : 0);
    } else {
        cocos2d::log("AudioService could not start music: %s", path.c_str());
    }
}

void AudioService::stopMusic()
{
    ++_musicGeneration;
    stopInstance(_musicInstance);
    // With no current track, neither the volume setters nor the return to the foreground start
    // music again.
    _currentTrack = MusicTrack::None;
}

void AudioService::playLobbyMovementSound(CharacterGender gender)
{
    initialize();
    // Set before the checks below, so a request made while sound is off or in the background is
    // honoured later.
    _footstepRequested = true;
    const std::string path = footstepPathFor(gender);
    // The loops use different clips, so a paused instance of the other one must not be resumed
    // further down.
    if (path != _footstepPath)
        stopInstance(_footstepInstance);
    _footstepPath = path;
    if (!isSoundEnabled() || _inBackground)
        return;
    if (ios::paused(_footstepInstance)) {
        ios::resume(_footstepInstance);
        return;
    }
    loadClip(path, [this, path](bool ok) {
        // The callback repeats the checks, and compares the path so that a late load cannot start
        // a loop that was since changed or stopped.
        if (!ok || !isSoundEnabled() || _inBackground || !_footstepRequested || _footstepPath != path)
            return;
        auto it = _clipCache.find(path);
        if (it == _clipCache.end() || !it->second.ready)
            return;
        stopInstance(_footstepInstance);
        _footstepInstance = playClip(it->second, true, footstepVolume());
    });
}

void AudioService::stopLobbyMovementSound()
{
    _footstepRequested = false;
    _footstepPath.clear();
    stopInstance(_footstepInstance);
}

void AudioService::playEffect(const std::string& path, float factor)
{
    initialize();
    if (!isSoundEnabled() || _inBackground || path.empty())
        return;
    // Fixed at the time of the request. Unlike the loops, an effect that cannot play now is
    // dropped and not remembered.
    const float volume = effectVolume(factor);
    loadClip(path, [this, path, volume](bool ok) {
        if (!ok || !isSoundEnabled() || _inBackground)
            return;
        auto it = _clipCache.find(path);
        if (it == _clipCache.end() || !it->second.ready)
            return;
        const int id = playClip(it->second, false, volume);
        // The id is kept so that cleanupEffects() and stopEffectInstances() can reach the
        // instance.
        if (id != -1)
            _effectInstances.insert(id);
    });
}

void AudioService::cleanupEffects()
{
    // Works on a copy, because erasing from the set while walking it would invalidate the
    // iterator.
    const std::vector<int32_t> ids(_effectInstances.begin(), _effectInstances.end());
    for (int32_t id : ids) {
        // A paused effect is not finished and keeps its id.
        if (!ios::playing(id) && !ios::paused(id)) {
            ios::stop(id);
            _effectInstances.erase(id);
        }
    }
}

void AudioService::stopEffectInstances()
{
    std::unordered_set<int32_t> ids;
    // The set is emptied before the first stop, so no id remains listed once its instance is
    // stopped.
    ids.swap(_effectInstances);
    for (int32_t id : ids)
        ios::stop(id);
}

void AudioService::onApplicationDidEnterBackground()
{
    // Set first, so that play requests from here on are held back. The loops keep their ids while
    // paused, whereas effects are discarded.
    _inBackground = true;
    ios::pause(_musicInstance);
    ios::pause(_footstepInstance);
    stopEffectInstances();
    ios::suspend(true);
}

void AudioService::onApplicationWillEnterForeground()
{
    // The player is woken and the flag cleared before anything is restarted, since
    // startMusicIfCurrent() and playLobbyMovementSound() refuse to start sound in the background.
    ios::suspend(false);
    _inBackground = false;
    if (_musicSwitch && _currentTrack != MusicTrack::None) {
        if (ios::paused(_musicInstance))
            ios::resume(_musicInstance);
        else
            playMusic(_currentTrack);
    }
    // Resumes the paused loop or starts a new one, whichever applies.
    if (_soundSwitch && _footstepRequested)
        playLobbyMovementSound(footstepGender());
}

} // namespace qarn::audio
