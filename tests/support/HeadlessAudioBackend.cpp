/*
 * Plays nothing: sounds and voices are map entries whose state a test reads back. prepareSound
 * hands out a sound id, startVoice turns it into a voice with its own id, and the later calls look
 * that voice up, ignoring an unknown id or answering false. No clock runs, so a voice counts as
 * playing until a call ends or pauses it. Voices are never erased, which keeps stopped ones
 * readable.
 */
#include "HeadlessAudioBackend.h"

namespace qarn::audio {

// Leaves the stopped flag unset, so a finished voice still appears in liveVoicesOf and playVoice
// can start it again.
void HeadlessAudioBackend::finish(int voice)
{
    auto it = _voices.find(voice);
    if (it != _voices.end())
        it->second.playing = false;
}

void HeadlessAudioBackend::interrupt(bool began, bool shouldResume)
{
    if (_handler) {
        // Calling a copy keeps the running callable alive if it replaces _handler through
        // observeInterruptions.
        auto handler = _handler;
        handler(began, shouldResume);
    }
}

std::vector<std::string> HeadlessAudioBackend::heldSounds() const
{
    std::vector<std::string> out;
    for (const auto& [id, bytes] : _sounds)
        out.push_back(bytes);
    return out;
}

const HeadlessAudioBackend::Voice* HeadlessAudioBackend::voice(int id) const
{
    // The pointer shows later changes to the voice too, since it refers to the map's own entry.
    auto it = _voices.find(id);
    return it == _voices.end() ? nullptr : &it->second;
}

std::vector<int> HeadlessAudioBackend::voices() const
{
    std::vector<int> out;
    for (const auto& [id, v] : _voices)
        out.push_back(id);
    return out;
}

std::vector<int> HeadlessAudioBackend::liveVoicesOf(const std::string& bytes) const
{
    std::vector<int> out;
    for (const auto& [id, v] : _voices)
        if (v.bytes == bytes && !v.stopped)
            out.push_back(id);
    return out;
}

const HeadlessAudioBackend::Voice* HeadlessAudioBackend::lastVoiceOf(const std::string& bytes) const
{
    // Ids only rise and the map iterates in id order, so the last match is the newest.
    const Voice* found = nullptr;
    for (const auto& [id, v] : _voices)
        if (v.bytes == bytes)
            found = &v;
    return found;
}

bool HeadlessAudioBackend::activateSession(std::string* error)
{
    // Counted before the scripted failure is checked, so refused attempts are included; a refusal
    // leaves _active as it was.
    ++_activations;
    if (_activationFailure) {
        if (error)
            *error = *_activationFailure;
        return false;
    }
    _active = true;
    return true;
}

void HeadlessAudioBackend::deactivateSession()
{
    ++_deactivations;
    _active = false;
}

unsigned HeadlessAudioBackend::prepareSound(const unsigned char* data, size_t size, double* duration,
                                            std::string* error)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (duration)
        *duration = 0.0;
    // Empty data is refused even when unscripted, and then error stays untouched. The result 0 can
    // mean failure because sound ids start at 1.
    if (auto bad = _undecodable.find(bytes); bad != _undecodable.end() || size == 0) {
        if (error && bad != _undecodable.end())
            *error = bad->second;
        return 0;
    }
    const auto length = _durations.find(bytes);
    if (duration)
        *duration = length == _durations.end() ? 1.0 : length->second;
    const unsigned id = _nextSound++;
    _sounds[id] = bytes;
    _decoded.push_back(bytes);
    return id;
}

void HeadlessAudioBackend::discardSound(unsigned sound) { _sounds.erase(sound); }

int HeadlessAudioBackend::startVoice(unsigned sound, bool loop, float volume)
{
    auto it = _sounds.find(sound);
    if (it == _sounds.end() || _failStarts)
        return -1;
    const int id = _nextVoice++;
    // The voice takes its own copy of the bytes, so it can still be told apart after discardSound.
    _voices[id] = Voice{sound, it->second, loop, volume, true, false, false};
    return id;
}

void HeadlessAudioBackend::pauseVoice(int voice)
{
    auto it = _voices.find(voice);
    if (it != _voices.end() && !it->second.stopped) {
        it->second.playing = false;
        it->second.paused = true;
    }
}

bool HeadlessAudioBackend::playVoice(int voice)
{
    auto it = _voices.find(voice);
    if (it == _voices.end() || it->second.stopped)
        return false;
    it->second.playing = true;
    it->second.paused = false;
    return true;
}

void HeadlessAudioBackend::stopVoice(int voice)
{
    auto it = _voices.find(voice);
    if (it != _voices.end()) {
        it->second.playing = false;
        it->second.paused = false;
        it->second.stopped = true;
    }
}

void HeadlessAudioBackend::setVoiceVolume(int voice, float volume)
{
    auto it = _voices.find(voice);
    if (it != _voices.end())
        it->second.volume = volume;
}

bool HeadlessAudioBackend::isVoicePlaying(int voice)
{
    auto it = _voices.find(voice);
    return it != _voices.end() && it->second.playing;
}

bool HeadlessAudioBackend::loopsForever(int voice)
{
    auto it = _voices.find(voice);
    // Ignores playing, so a paused loop still counts; only stopVoice ends it.
    return it != _voices.end() && it->second.loop && !it->second.stopped;
}

void HeadlessAudioBackend::observeInterruptions(InterruptionHandler handler) { _handler = std::move(handler); }

void HeadlessAudioBackend::close() { ++_closes; }

} // namespace qarn::audio
