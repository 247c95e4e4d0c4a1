#include "core/ConfigStorage.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "assets/LocalPrivateFile.h"
#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "core/LocalStateFile.h"
#include "platform/ByteOrder.h"

namespace qarn::config {

using core::kChecksumSize;
using core::LocalStateFile;

namespace {
// The settings layout: "QRNA", the version, then fields by offset; a checksum ends every version.
constexpr size_t kVersionOffset = 4;
constexpr size_t kSwitchesOffset = 5; // bit 0 music, bit 1 sound
constexpr size_t kV1Size = 12;
constexpr size_t kV2CountOffset = 8; // u32
constexpr size_t kV2EntriesOffset = 12;
constexpr size_t kV2EntrySize = 12;
constexpr size_t kV3HasFpsOffset = 6;
constexpr size_t kV3FpsOffset = 7;
constexpr size_t kV3SoundPercentOffset = 8;
constexpr size_t kV3MusicPercentOffset = 9;
constexpr size_t kV3LastSoundPercentOffset = 10;
constexpr size_t kV3LastMusicPercentOffset = 11;
constexpr size_t kV3CountOffset = 12; // u32
constexpr size_t kV3EntriesOffset = 16;
constexpr size_t kV3EntrySize = 16;
// An account entry: its id (u64), then these bytes.
constexpr size_t kEntryFlagsOffset = 8; // bit 0 hidden; v3: bit 1 music, bit 2 sound, bit 3 audio set
constexpr size_t kEntrySpeedOffset = 9;
constexpr size_t kEntrySoundPercentOffset = 10;
constexpr size_t kEntryMusicPercentOffset = 11;
constexpr size_t kEntryLastSoundPercentOffset = 12;
constexpr size_t kEntryLastMusicPercentOffset = 13;


constexpr long long kMaxAccountId = 9223372036854775807LL;

int32_t clampPercent(int32_t value) { return std::clamp(value, 0, 100); }
int32_t clampLastPercent(int32_t value) { return std::clamp(value, 1, 100); }
bool validFps(int fps) { return fps == 30 || fps == 45 || fps == 60; }

bool validAccountId(uint64_t id) { return id != 0 && id <= static_cast<uint64_t>(kMaxAccountId); }

} // namespace

ConfigStorage& ConfigStorage::instance()
{
    static ConfigStorage* storage = new ConfigStorage(); // lives until exit, never destroyed
    return *storage;
}

void ConfigStorage::setDataRootSource(core::DataRootSource source)
{
    _rootSource = std::move(source);
    _loaded = false;
}

std::string ConfigStorage::path() const
{
    return LocalStateFile::pathUnder(core::resolveDataRoot(_rootSource), kFileName);
}

void ConfigStorage::resetToDefaults()
{
    _globalAudio = GlobalAudioConfig();
    _hasCustomFps = false;
    _customFps = 0;
    _hiddenAccounts.clear();
    _battleSpeeds.clear();
    _audioOverrides.clear();
}

void ConfigStorage::ensureLoaded()
{
    if (_loaded)
        return;
    _loaded = true;
    resetToDefaults();
    if (load())
        return;
    resetToDefaults();
    // An unreadable file stays in place until the next change replaces it.
    if (!LocalStateFile::exists(path()))
        persist();
}

bool ConfigStorage::load()
{
    const std::string file = path();
    std::vector<uint8_t> bytes;
    if (file.empty() || !LocalStateFile::exists(file) || !LocalStateFile::readAll(file, &bytes)) {
        return false;
    }
    const bool wrapped = assets::LocalPrivateFile::isEncrypted(bytes.data(), bytes.size());
    std::vector<uint8_t> content;
    if (wrapped) {
        if (!assets::LocalPrivateFile::decrypt(bytes.data(), bytes.size(), kFileName, &content)) {
            return false;
        }
    } else {
        content.swap(bytes);
    }
    if (!readContent(content))
        return false;
    // Older versions are rewritten as the current one; a plain file is rewritten wrapped.
    if (content[kVersionOffset] != ConfigVersion || !wrapped)
        persist();
    return true;
}

bool ConfigStorage::readContent(const std::vector<uint8_t>& content)
{
    if (content.size() < kV1Size || std::memcmp(content.data(), "QRNA", 4) != 0)
        return false;
    const uint8_t version = content[kVersionOffset];
    const uint8_t* p = content.data();
    const size_t size = content.size();

    auto readGlobalSwitches = [&] {
        _globalAudio.musicEnabled = (p[kSwitchesOffset] & 0x01) != 0;
        _globalAudio.soundEnabled = (p[kSwitchesOffset] & 0x02) != 0;
    };
    auto switchesToPercents = [&] {
        _globalAudio.musicPercent = _globalAudio.musicEnabled ? 100 : 0;
        _globalAudio.soundPercent = _globalAudio.soundEnabled ? 100 : 0;
        _globalAudio.lastMusicPercent = 100;
        _globalAudio.lastSoundPercent = 100;
    };
    // A later entry for the same id replaces what an earlier one stored.
    auto forgetAccount = [&](long long id) {
        _hiddenAccounts.erase(id);
        _battleSpeeds.erase(id);
        _audioOverrides.erase(id);
    };

    if (version == 1) {
        if (size != kV1Size || !core::checksumMatches(content))
            return false;
        readGlobalSwitches();
        switchesToPercents();
        return true;
    }
    if (version == 2) {
        if (size < kV2EntriesOffset + kChecksumSize)
            return false;
        const uint32_t n = cocos2d::ext::readLe32(p + kV2CountOffset);
        if (n > kMaxAccountEntries ||
            size != kV2EntriesOffset + kV2EntrySize * static_cast<size_t>(n) + kChecksumSize ||
            !core::checksumMatches(content)) {
            return false;
        }
        readGlobalSwitches();
        switchesToPercents();
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t* entry = p + kV2EntriesOffset + kV2EntrySize * static_cast<size_t>(i);
            const uint64_t rawId = cocos2d::ext::readLe64(entry);
            const int32_t speed = std::min<int32_t>(entry[kEntrySpeedOffset], MaximumBattleSpeedIndex);
            if (!validAccountId(rawId))
                continue;
            const auto id = static_cast<long long>(rawId);
            forgetAccount(id);
            if (entry[kEntryFlagsOffset] & 0x01)
                _hiddenAccounts[id] = true;
            if (speed > 0)
                _battleSpeeds[id] = speed;
        }
        return true;
    }
    if (version != 3)
        return false;

    if (size < kV3EntriesOffset + kChecksumSize)
        return false;
    const uint32_t n = cocos2d::ext::readLe32(p + kV3CountOffset);
    if (n > kMaxAccountEntries || size != kV3EntriesOffset + kV3EntrySize * static_cast<size_t>(n) + kChecksumSize ||
        !core::checksumMatches(content)) {
        return false;
    }
    readGlobalSwitches();
    _hasCustomFps = p[kV3HasFpsOffset] != 0;
    _customFps = p[kV3FpsOffset];
    if (!validFps(_customFps)) {
        _hasCustomFps = false;
        _customFps = 0;
    }
    _globalAudio.soundPercent = std::min<int32_t>(p[kV3SoundPercentOffset], 100);
    _globalAudio.musicPercent = std::min<int32_t>(p[kV3MusicPercentOffset], 100);
    _globalAudio.lastSoundPercent = clampLastPercent(p[kV3LastSoundPercentOffset]);
    _globalAudio.lastMusicPercent = clampLastPercent(p[kV3LastMusicPercentOffset]);
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* entry = p + kV3EntriesOffset + kV3EntrySize * static_cast<size_t>(i);
        const uint64_t rawId = cocos2d::ext::readLe64(entry);
        const uint8_t flags = entry[kEntryFlagsOffset];
        const int32_t speed = std::min<int32_t>(entry[kEntrySpeedOffset], MaximumBattleSpeedIndex);
        if (!validAccountId(rawId))
            continue;
        const auto id = static_cast<long long>(rawId);
        forgetAccount(id);
        if (flags & 0x01)
            _hiddenAccounts[id] = true;
        if (speed > 0)
            _battleSpeeds[id] = speed;
        if (flags & 0x08) {
            AccountAudioConfig audio;
            audio.musicEnabled = (flags & 0x02) != 0;
            audio.soundEnabled = (flags & 0x04) != 0;
            audio.soundPercent = std::min<int32_t>(entry[kEntrySoundPercentOffset], 100);
            audio.musicPercent = std::min<int32_t>(entry[kEntryMusicPercentOffset], 100);
            audio.lastSoundPercent = clampLastPercent(entry[kEntryLastSoundPercentOffset]);
            audio.lastMusicPercent = clampLastPercent(entry[kEntryLastMusicPercentOffset]);
            audio.configured = true;
            _audioOverrides[id] = audio;
        }
    }
    return true;
}

bool ConfigStorage::persist()
{
    const std::string file = path();
    if (file.empty())
        return false;

    std::vector<long long> ids;
    for (const auto& [id, hidden] : _hiddenAccounts) {
        if (hidden)
            ids.push_back(id);
    }
    for (const auto& [id, speed] : _battleSpeeds) {
        if (speed > 0)
            ids.push_back(id);
    }
    for (const auto& [id, audio] : _audioOverrides) {
        if (audio.configured)
            ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    if (ids.size() > kMaxAccountEntries)
        return false;

    if (!LocalStateFile::createParentDirectories(file)) {
        cocos2d::log("ConfigStorage could not create config directory: %s", file.c_str());
        return false;
    }

    auto audioFlags = [](bool music, bool sound) {
        return static_cast<uint8_t>((music ? 0x01 : 0) | (sound ? 0x02 : 0));
    };
    std::vector<uint8_t> content;
    content.reserve(kV3EntriesOffset + kV3EntrySize * ids.size() + kChecksumSize);
    content.insert(content.end(), {'Q', 'R', 'N', 'A', ConfigVersion});
    content.push_back(audioFlags(_globalAudio.musicEnabled, _globalAudio.soundEnabled));
    content.push_back(_hasCustomFps ? 1 : 0);
    content.push_back(static_cast<uint8_t>(_customFps & 0xFF));
    content.push_back(static_cast<uint8_t>(clampPercent(_globalAudio.soundPercent)));
    content.push_back(static_cast<uint8_t>(clampPercent(_globalAudio.musicPercent)));
    content.push_back(static_cast<uint8_t>(clampLastPercent(_globalAudio.lastSoundPercent)));
    content.push_back(static_cast<uint8_t>(clampLastPercent(_globalAudio.lastMusicPercent)));
    cocos2d::ext::appendLe32(content, static_cast<uint32_t>(ids.size()));
    for (const long long id : ids) {
        cocos2d::ext::appendLe64(content, static_cast<uint64_t>(id));
        const auto hidden = _hiddenAccounts.find(id);
        uint8_t flags = (hidden != _hiddenAccounts.end() && hidden->second) ? 0x01 : 0x00;
        bool music = _globalAudio.musicEnabled;
        bool sound = _globalAudio.soundEnabled;
        int32_t percents[4] = {_globalAudio.soundPercent, _globalAudio.musicPercent, _globalAudio.lastSoundPercent,
                               _globalAudio.lastMusicPercent};
        const auto audio = _audioOverrides.find(id);
        if (audio != _audioOverrides.end() && audio->second.configured) {
            flags |= 0x08;
            music = audio->second.musicEnabled;
            sound = audio->second.soundEnabled;
            percents[0] = audio->second.soundPercent;
            percents[1] = audio->second.musicPercent;
            percents[2] = audio->second.lastSoundPercent;
            percents[3] = audio->second.lastMusicPercent;
        }
        flags |= static_cast<uint8_t>(audioFlags(music, sound) << 1);
        content.push_back(flags);
        const auto speed = _battleSpeeds.find(id);
        const int32_t speedIndex = speed == _battleSpeeds.end() ? 0 : speed->second;
        content.push_back(
            static_cast<uint8_t>(std::clamp(speedIndex, MinimumBattleSpeedIndex, MaximumBattleSpeedIndex)));
        content.push_back(static_cast<uint8_t>(clampPercent(percents[0])));
        content.push_back(static_cast<uint8_t>(clampPercent(percents[1])));
        content.push_back(static_cast<uint8_t>(clampLastPercent(percents[2])));
        content.push_back(static_cast<uint8_t>(clampLastPercent(percents[3])));
        content.push_back(0);
        content.push_back(0);
    }
    core::appendChecksum(content);

    std::vector<uint8_t> wrapped;
    if (!assets::LocalPrivateFile::encrypt(content.data(), content.size(), kFileName, &wrapped)) {
        return false;
    }
    switch (LocalStateFile::replace(file, wrapped.data(), wrapped.size())) {
    case LocalStateFile::ReplaceResult::Ok: return true;
    case LocalStateFile::ReplaceResult::WriteFailed:
        cocos2d::log("ConfigStorage could not write config file: %s", (file + ".part").c_str());
        return false;
    case LocalStateFile::ReplaceResult::RenameFailed:
        cocos2d::log("ConfigStorage could not finalize config file: %s", file.c_str());
        return false;
    }
    return false;
}

GlobalAudioConfig ConfigStorage::globalAudio()
{
    ensureLoaded();
    return _globalAudio;
}

void ConfigStorage::setGlobalAudio(bool music, bool sound)
{
    ensureLoaded();
    if (_globalAudio.musicEnabled == music && _globalAudio.soundEnabled == sound)
        return;
    _globalAudio.musicEnabled = music;
    _globalAudio.soundEnabled = sound;
    auto follow = [](bool on, int32_t& percent, int32_t& lastPercent) {
        if (!on && percent > 0) {
            lastPercent = percent;
            percent = 0;
        } else if (on && percent == 0) {
            percent = lastPercent > 0 ? lastPercent : 100;
        }
    };
    follow(music, _globalAudio.musicPercent, _globalAudio.lastMusicPercent);
    follow(sound, _globalAudio.soundPercent, _globalAudio.lastSoundPercent);
    persist();
}

bool ConfigStorage::setGlobalAudioVolume(int sound, int music, int lastSound, int lastMusic)
{
    ensureLoaded();
    _globalAudio.soundPercent = clampPercent(sound);
    _globalAudio.musicPercent = clampPercent(music);
    _globalAudio.lastSoundPercent = clampLastPercent(lastSound);
    _globalAudio.lastMusicPercent = clampLastPercent(lastMusic);
    _globalAudio.soundEnabled = _globalAudio.soundPercent > 0;
    _globalAudio.musicEnabled = _globalAudio.musicPercent > 0;
    return persist();
}

AccountAudioConfig ConfigStorage::accountAudio(long long accountId)
{
    ensureLoaded();
    if (accountId > 0) {
        const auto found = _audioOverrides.find(accountId);
        if (found != _audioOverrides.end())
            return found->second;
    }
    AccountAudioConfig config;
    config.musicEnabled = _globalAudio.musicEnabled;
    config.soundEnabled = _globalAudio.soundEnabled;
    config.soundPercent = _globalAudio.soundPercent;
    config.musicPercent = _globalAudio.musicPercent;
    config.lastSoundPercent = _globalAudio.lastSoundPercent;
    config.lastMusicPercent = _globalAudio.lastMusicPercent;
    config.configured = false;
    return config;
}

bool ConfigStorage::setAccountAudio(long long accountId, const AccountAudioConfig& config)
{
    ensureLoaded();
    if (accountId <= 0) {
        _globalAudio.musicEnabled = config.musicEnabled;
        _globalAudio.soundEnabled = config.soundEnabled;
        _globalAudio.soundPercent = config.soundPercent;
        _globalAudio.musicPercent = config.musicPercent;
        _globalAudio.lastSoundPercent = config.lastSoundPercent;
        _globalAudio.lastMusicPercent = config.lastMusicPercent;
        return persist();
    }
    AccountAudioConfig stored = config;
    stored.soundPercent = clampPercent(stored.soundPercent);
    stored.musicPercent = clampPercent(stored.musicPercent);
    stored.lastSoundPercent = clampLastPercent(stored.lastSoundPercent);
    stored.lastMusicPercent = clampLastPercent(stored.lastMusicPercent);
    stored.soundEnabled = stored.soundPercent > 0;
    stored.musicEnabled = stored.musicPercent > 0;
    stored.configured = true;
    _audioOverrides[accountId] = stored;
    return persist();
}

int ConfigStorage::effectiveFps()
{
    ensureLoaded();
    return _hasCustomFps && validFps(_customFps) ? _customFps : defaultPlatformFps();
}

bool ConfigStorage::setCustomFps(int fps)
{
    if (!validFps(fps))
        return false;
    ensureLoaded();
    _hasCustomFps = true;
    _customFps = fps;
    return persist();
}

bool ConfigStorage::applyEffectiveFps()
{
    ensureLoaded();
    cocos2d::Director* director = cocos2d::Director::getInstance();
    if (director == nullptr)
        return false;
    director->setAnimationInterval(1.0f / static_cast<float>(effectiveFps()));
    return true;
}

bool ConfigStorage::otherPlayersHidden(long long accountId)
{
    ensureLoaded();
    if (accountId <= 0)
        return false;
    const auto found = _hiddenAccounts.find(accountId);
    return found != _hiddenAccounts.end() && found->second;
}

void ConfigStorage::setOtherPlayersHidden(long long accountId, bool hidden)
{
    ensureLoaded();
    if (accountId <= 0 || otherPlayersHidden(accountId) == hidden)
        return;
    if (hidden) {
        _hiddenAccounts[accountId] = true;
    } else {
        _hiddenAccounts.erase(accountId);
    }
    persist();
}

int ConfigStorage::battleSpeedIndex(long long accountId)
{
    ensureLoaded();
    if (accountId <= 0)
        return 0;
    const auto found = _battleSpeeds.find(accountId);
    if (found == _battleSpeeds.end())
        return 0;
    return std::clamp(found->second, MinimumBattleSpeedIndex, MaximumBattleSpeedIndex);
}

void ConfigStorage::setBattleSpeedIndex(long long accountId, int index)
{
    ensureLoaded();
    if (accountId <= 0)
        return;
    const int clamped = std::clamp(index, MinimumBattleSpeedIndex, MaximumBattleSpeedIndex);
    if (clamped == battleSpeedIndex(accountId))
        return;
    if (clamped == 0) {
        _battleSpeeds.erase(accountId);
    } else {
        _battleSpeeds[accountId] = clamped;
    }
    persist();
}

} // namespace qarn::config
