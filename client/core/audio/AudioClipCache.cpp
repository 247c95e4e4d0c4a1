// The clip cache and preloads of the audio service.
#include <algorithm>
#include <memory>

#include "assets/MaterializedAsset.h"
#include "base/CCConsole.h"
#include "core/audio/AudioService.h"
#include "core/audio/InMemoryAudio.h"
#include "localization/LocalizedText.h"

namespace qarn::audio {

const AudioService::ClipState* AudioService::clipState(const std::string& path) const
{
    auto it = _clipCache.find(path);
    return it == _clipCache.end() ? nullptr : &it->second;
}

void AudioService::loadClip(const std::string& path, Callback callback)
{
    // Creates the entry on the first request. The reference survives rehashing of the map, but not
    // the erasure of this entry.
    ClipState& state = _clipCache[path];
    if (state.ready) {
        if (callback)
            callback(true);
        return;
    }
    // A request that arrives while the same path is being decoded stops after queueing; the outer
    // call then runs its callback. Empty callbacks are queued too and skipped below.
    state.waiters.push_back(std::move(callback));
    if (state.loading)
        return;
    state.loading = true;
    std::string error;
    const bool ok = decodeClip(path, &state, &error);
    // Waiters may request other clips, so the entry is taken out before any of them runs.
    auto it = _clipCache.find(path);
    if (it == _clipCache.end())
        return;
    if (!ok)
        cocos2d::log("AudioService asset unavailable (%s): %s", path.c_str(), error.c_str());
    // Both flags are settled before any waiter runs. A waiter that asks for the same path again
    // gets an immediate answer after a success and a new decode after a failure, since failures
    // are not kept.
    it->second.loading = false;
    it->second.ready = ok;
    // From the swap on, the loop uses just this local list, so a waiter may add to the entry's
    // list or erase the entry.
    std::vector<Callback> waiters;
    waiters.swap(it->second.waiters);
    for (auto& waiter : waiters)
        if (waiter)
            waiter(ok);
}

bool AudioService::decodeClip(const std::string& path, ClipState* state, std::string* error)
{
    if (!state)
        return false;
    assets::MaterializedAsset asset;
    std::string downloadedError, bootstrapError;
    // The bootstrap lookup runs only when the downloaded one is unset or fails. An unset lookup
    // counts as a failure and leaves its part of the message empty.
    const bool found = (_assets.downloaded && _assets.downloaded(path, &asset, &downloadedError)) ||
        (_assets.bootstrap && _assets.bootstrap(path, &asset, &bootstrapError));
    if (!found) {
        if (error)
            *error = downloadedError + " Bootstrap fallback failed: " + bootstrapError;
        return false;
    }
    // Prefers the file with the role "main", then falls back to the first one by name. An empty
    // file counts as no audio.
    const assets::AssetBinFile* file = asset.fileForRole("main");
    if (!file && !asset.files.empty())
        file = &asset.files.begin()->second; // the map is ordered by file name
    if (!file || file->bytes.empty()) {
        if (error)
            *error = localization::localVi[localization::vi::kNoPlayableAudioFile];
        return false;
    }
    // Gives up a handle the entry may still hold before it is overwritten. This also clears ready,
    // which loadClip() sets again from the result.
    releaseClip(*state);
    state->clipHandle = ios::load(file->bytes.data(), file->bytes.size(), error);
    return state->clipHandle != 0;
}

void AudioService::releaseClip(ClipState& state)
{
    // Handle 0 means no clip, so releasing the same state twice is harmless.
    if (state.clipHandle != 0)
        ios::release(state.clipHandle);
    state.clipHandle = 0;
    state.ready = false;
}

int AudioService::playClip(ClipState& state, bool loop, float volume)
{
    return ios::play(state.clipHandle, loop, volume);
}

void AudioService::trimDecodedMusicCache(const std::string& path)
{
    // Moves the path to the newest end, then drops from the oldest. With A, B, C listed, starting
    // D makes four, so A is released and three stay; starting A again instead gives B, C, A and
    // drops nothing.
    _recentMusic.erase(std::remove(_recentMusic.begin(), _recentMusic.end(), path), _recentMusic.end());
    _recentMusic.push_back(path);
    while (_recentMusic.size() >= 4) {
        const std::string oldest = _recentMusic.front();
        _recentMusic.pop_front();
        if (oldest == path)
            continue;
        auto it = _clipCache.find(oldest);
        // An entry that is still loading leaves the list but keeps its place in the cache, because
        // loadClip() is working on it.
        if (it == _clipCache.end() || it->second.loading)
            continue;
        releaseClip(it->second);
        _clipCache.erase(it);
    }
}

void AudioService::preloadHome(Callback callback)
{
    initialize();
    // The click is loaded even when the music failed; the callback reports true only if both are
    // ready.
    loadClip(logicalPathForTrack(MusicTrack::Home), [this, callback](bool musicOk) {
        loadClip(kUiClickPath, [callback, musicOk](bool clickOk) {
            if (callback)
                callback(musicOk && clickOk);
        });
    });
}

void AudioService::preloadLobby(CharacterGender gender, Callback callback)
{
    initialize();
    const std::string footstep = footstepPathFor(gender);
    loadClip(logicalPathForTrack(MusicTrack::Lobby), [this, callback, footstep](bool musicOk) {
        loadClip(footstep, [callback, musicOk](bool stepOk) {
            if (callback)
                callback(musicOk && stepOk);
        });
    });
}

void AudioService::preloadUiClick(Callback callback)
{
    initialize();
    loadClip(kUiClickPath, [callback](bool ok) {
        if (callback)
            callback(ok);
    });
}

void AudioService::preloadEffect(const std::string& path, Callback callback)
{
    initialize();
    // Answered here, so that no cache entry is made under an empty key.
    if (path.empty()) {
        if (callback)
            callback(false);
        return;
    }
    loadClip(path, [callback](bool ok) {
        if (callback)
            callback(ok);
    });
}

} // namespace qarn::audio
