/*
 * Maps its own clip and instance ids to the sound and voice handles of a replaceable backend, and
 * sends every operation through those tables. load() files a prepared sound under a clip id,
 * play() starts a voice of it under an instance id, and stop(), release() and shutdown() drop the
 * entries. All functions share one PlayerState without a lock. Interruptions pause the voices and
 * remember which ones, while suspension blocks play() and resume() through a flag.
 */
#include "core/audio/InMemoryAudio.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "core/audio/MixerAudioBackend.h"

namespace qarn::audio::ios {

namespace {

// An instance stays in players after its sound has ended, until stop(), release() or shutdown()
// removes it. Handles belong to the backend that issued them, so the tables must be emptied before
// the backend changes.
struct PlayerState {
    std::shared_ptr<AudioBackend> backend;
    std::map<unsigned, unsigned> clips; // clip id -> backend sound
    std::map<int, int> players; // instance id -> backend voice
    std::set<int> pausedPlayers;
    // Paused by an interruption, not by pause(); only these are considered for resuming when it
    // ends.
    std::set<int> interruptedPlayers;
    // Instance id to clip id, which lets release() find the instances of a clip.
    std::unordered_map<int, unsigned> playerClips;
    bool observing = false;
    bool suspended = false;
    unsigned nextClip = 1;
    int nextPlayer = 1;
};

PlayerState& state()
{
    static PlayerState s;
    return s;
}

AudioBackend& currentBackend()
{
    // With no backend set, also after setBackend() was given null, the default one is created on
    // first use.
    auto& s = state();
    if (!s.backend)
        s.backend = std::make_shared<MixerAudioBackend>();
    return *s.backend;
}

bool activate(std::string* error)
{
    std::string text;
    if (currentBackend().activateSession(&text))
        return true;
    if (error)
        *error = text.empty() ? "Cannot activate iOS audio session" : text;
    return false;
}

void onInterruption(bool began, bool shouldResume)
{
    auto& s = state();
    if (began) {
        for (const auto& [id, voice] : s.players) {
            // Already paused by the caller: leaving it out of interruptedPlayers keeps the end of
            // the interruption from starting it.
            if (s.pausedPlayers.count(id))
                continue;
            // A looping voice the system already stopped still counts: it should come back.
            if (currentBackend().isVoicePlaying(voice) || currentBackend().loopsForever(voice)) {
                currentBackend().pauseVoice(voice);
                s.pausedPlayers.insert(id);
                s.interruptedPlayers.insert(id);
            }
        }
        return;
    }
    if (!s.suspended && shouldResume) {
        const std::vector<int> ids(s.interruptedPlayers.begin(), s.interruptedPlayers.end());
        for (int id : ids)
            resume(id);
    }
    // Cleared even when nothing was resumed. Those instances remain in pausedPlayers, so a later
    // resume() can still start them.
    s.interruptedPlayers.clear();
}

} // namespace

bool initialize(std::string* error)
{
    auto& s = state();
    // The handler is registered once, but the session is activated on every call. shutdown()
    // resets the flag, so the next initialize() registers it again.
    if (!s.observing) {
        currentBackend().observeInterruptions(onInterruption);
        s.observing = true;
    }
    return activate(error);
}

unsigned load(const unsigned char* data, unsigned long size, std::string* error)
{
    if (!data || size == 0)
        return 0;
    if (!initialize(error))
        return 0;
    auto& s = state();
    double duration = 0.0;
    std::string text;
    const unsigned sound = currentBackend().prepareSound(data, size, &duration, &text);
    // A sound without a positive duration counts as a failed decode. It has no clip id by which
    // release() could find it, so it is discarded right below.
    if (sound != 0 && duration > 0.0) {
        const unsigned id = s.nextClip++;
        s.clips[id] = sound;
        return id;
    }
    if (sound != 0)
        currentBackend().discardSound(sound);
    if (error)
        *error = text.empty() ? "Cannot decode in-memory iOS audio" : text;
    return 0;
}

int play(unsigned clip, bool loop, float volume)
{
    auto& s = state();
    auto it = s.clips.find(clip);
    if (it == s.clips.end() || s.suspended)
        return -1;
    if (!activate(nullptr))
        return -1;
    // The backend gets a volume from 0 to 1: 1.5 becomes 1 and -0.2 becomes 0.
    const int voice = currentBackend().startVoice(it->second, loop, std::clamp(volume, 0.0f, 1.0f));
    if (voice < 0)
        return -1;
    const int id = s.nextPlayer++;
    s.players[id] = voice;
    s.playerClips[id] = clip;
    return id;
}

void pause(int instance)
{
    auto& s = state();
    auto it = s.players.find(instance);
    // A finished one-shot is not marked paused, so the service's cleanup can release it.
    if (it == s.players.end() || !currentBackend().isVoicePlaying(it->second))
        return;
    currentBackend().pauseVoice(it->second);
    s.pausedPlayers.insert(instance);
}

bool resume(int instance)
{
    auto& s = state();
    if (s.suspended || !s.pausedPlayers.count(instance))
        return false;
    if (!activate(nullptr))
        return false;
    auto it = s.players.find(instance);
    const bool ok = it != s.players.end() && currentBackend().playVoice(it->second);
    // The mark goes only after the voice has really started, so a failed resume can be tried
    // again.
    if (ok)
        s.pausedPlayers.erase(instance);
    return ok;
}

void stop(int instance)
{
    auto& s = state();
    if (auto it = s.players.find(instance); it != s.players.end()) {
        currentBackend().stopVoice(it->second);
        s.players.erase(it);
    }
    // Done even for an unknown id, which makes a repeated stop() harmless.
    s.pausedPlayers.erase(instance);
    s.interruptedPlayers.erase(instance);
    s.playerClips.erase(instance);
}

void setVolume(int instance, float volume)
{
    auto& s = state();
    if (auto it = s.players.find(instance); it != s.players.end())
        currentBackend().setVoiceVolume(it->second, std::clamp(volume, 0.0f, 1.0f));
}

bool playing(int instance)
{
    auto& s = state();
    auto it = s.players.find(instance);
    return it != s.players.end() && currentBackend().isVoicePlaying(it->second);
}

bool paused(int instance) { return state().pausedPlayers.count(instance) > 0; }

void release(unsigned clip)
{
    auto& s = state();
    // A copy, because stop() erases from playerClips and would invalidate the iterator of a loop
    // over the map itself.
    const auto instances = s.playerClips;
    for (const auto& [id, owner] : instances)
        if (owner == clip)
            stop(id);
    if (auto it = s.clips.find(clip); it != s.clips.end()) {
        currentBackend().discardSound(it->second);
        s.clips.erase(it);
    }
}

void suspend(bool flag)
{
    auto& s = state();
    // The flag is set before the session changes. Clearing it reactivates the session but resumes
    // no instance.
    s.suspended = flag;
    if (flag)
        currentBackend().deactivateSession();
    else
        activate(nullptr);
}

void shutdown()
{
    auto& s = state();
    if (s.observing) {
        currentBackend().observeInterruptions({});
        s.observing = false;
    }
    // Voices are stopped before the sounds they play are discarded, the same order as in
    // release().
    for (const auto& [id, voice] : s.players)
        currentBackend().stopVoice(voice);
    for (const auto& [id, sound] : s.clips)
        currentBackend().discardSound(sound);
    s.players.clear();
    s.clips.clear();
    s.pausedPlayers.clear();
    s.interruptedPlayers.clear();
    s.playerClips.clear();
    // Used here to deactivate the session; the flag is then cleared so that play() works again
    // after a shutdown.
    suspend(true);
    s.suspended = false;
    currentBackend().close();
}

void setBackend(std::shared_ptr<AudioBackend> backend)
{
    auto& s = state();
    // The old backend must still be in place here, since shutdown() returns its handles to it.
    // Without one there is nothing to release, and calling shutdown() would create the default
    // backend just to close it.
    if (s.backend)
        shutdown();
    s.backend = std::move(backend);
}

AudioBackend& backend() { return currentBackend(); }

} // namespace qarn::audio::ios
