/*
 * Shares one SDL_mixer output among counted users and plays decoded chunks on it as numbered
 * voices. The first acquire opens the output and schedules tick, which runs the pollers; the last
 * release takes it all down. A chunk comes from decode, goes to start for each playing, and ends
 * in freeChunk. Voices are kept in a map, and the end of a sound is noticed only when a query, a
 * pause or the reuse of its channel looks for it. Positions are worked out from the clock, not
 * read from the mixer.
 */
#include "audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/CCConsole.h"
#include "base/CCDirector.h"
#include "base/CCScheduler.h"
#include "platform/ByteOrder.h"

namespace cocos2d::experimental {

namespace {

// Upper limit on sounds at once; with all channels busy, start returns -1.
constexpr int kMixerChannels = 32;
const char* const kTickKey = "qarn.audio.device";

// SDL's WAV reader allocates what a chunk header declares before it reads: a few bytes claiming a
// 4 GB data chunk would cost 4 GB. A WAVE file whose chunks do not fit in its bytes is refused; SDL
// also reads a WAVE form without its RIFF header, so that one is checked too.
bool wavChunksFit(const unsigned char* bytes, size_t size)
{
    size_t at = 0;
    if (size >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0)
        at = 12;
    else if (size >= 4 && std::memcmp(bytes, "WAVE", 4) == 0)
        at = 4;
    else
        return true; // not a WAV file: the other decoders stream what is there
    // A chunk header is four bytes of name and four of length. If a header declares 1000 bytes and
    // 100 remain, the data is refused. Fewer than 8 bytes left over are ignored.
    while (size - at >= 8) {
        const uint64_t length = ext::readLe32(bytes + at + 4);
        at += 8;
        if (length > size - at)
            return false;
        at += static_cast<size_t>(length) + (length & 1); // chunks are padded to an even length
        // The padding byte can carry the position one past the end, where size - at would wrap to
        // a huge number.
        if (at >= size)
            break;
    }
    return true;
}

bool openMixer(std::string* error)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *error = SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        *error = Mix_GetError();
        // Undoes the successful init, so that acquire can try again with another driver.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

// Maps 0..1 to SDL_mixer's 0..128, so 0.5 becomes 64. NaN and infinity count as silence.
int toMixVolume(float volume)
{
    const float v = std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f);
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

} // namespace

AudioDevice& AudioDevice::get()
{
    static AudioDevice device;
    return device;
}

// Only the first user opens the device; later ones just raise the count. Each successful call
// needs one release, while a failed call leaves the count at 0. The error text is written only on
// failure, and the pointer may be null.
bool AudioDevice::acquire(std::string* error)
{
    if (_users > 0) {
        ++_users;
        return true;
    }
    std::string why;
    if (!openMixer(&why)) {
        // No sound device (a server, a container): keep working on the silent driver.
        log("Audio: no sound device (%s); using the dummy driver", why.c_str());
        // SDL reads this variable when audio starts, so it has to be set before the second
        // attempt.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!openMixer(&why)) {
            if (error)
                *error = why;
            log("Audio: cannot open the audio output: %s", why.c_str());
            return false;
        }
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_FLAC);
    Mix_AllocateChannels(kMixerChannels);
    Uint16 format = 0;
    // The device may not run at the requested format, and duration depends on the real one.
    Mix_QuerySpec(&_frequency, &format, &_channels);
    _bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
    _users = 1;
    Director::getInstance()->getScheduler()->schedule([this](float) { tick(); }, this, 0.0f, false, kTickKey);
    return true;
}

// Extra calls do nothing. The tick is unscheduled and the channels halted before the mixer closes,
// and voice ids handed out earlier are unknown from then on.
void AudioDevice::release()
{
    if (_users <= 0 || --_users > 0)
        return;
    Director::getInstance()->getScheduler()->unschedule(kTickKey, this);
    Mix_HaltChannel(-1);
    _voices.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Returns a chunk that the caller must give back through freeChunk, or null with the reason in
// error if that is given. The output must be open, because samples are converted to its format.
Mix_Chunk* AudioDevice::decode(const unsigned char* bytes, size_t size, std::string* error)
{
    if (!isOpen()) {
        if (error)
            *error = "audio output is not open";
        return nullptr;
    }
    // SDL takes the size as an int, so anything larger is turned away before the cast.
    if (!bytes || size == 0 || size > static_cast<size_t>(INT32_MAX)) {
        if (error)
            *error = "no audio data";
        return nullptr;
    }
    if (!wavChunksFit(bytes, size)) {
        if (error)
            *error = "the WAV data is shorter than its chunks declare";
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    // The source is closed here rather than by SDL_mixer (freesrc 0): SDL_mixer 2.6 leaves it open
    // when it refuses a short input, even when told to free it (tests/sanitizers/leaks/sdl_mixer.c).
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
    if (rw)
        SDL_RWclose(rw);
    if (!chunk) {
        if (error)
            *error = Mix_GetError();
        return nullptr;
    }
    if (duration(chunk) <= 0.0) {
        Mix_FreeChunk(chunk);
        if (error)
            *error = "the audio holds no sound";
        return nullptr;
    }
    return chunk;
}

// Voices still using the chunk are stopped first, as they would otherwise refer to freed samples.
// voicesOf returns a separate list, so stop can erase from the map during the loop.
void AudioDevice::freeChunk(Mix_Chunk* chunk)
{
    if (!chunk)
        return;
    for (int voice : voicesOf(chunk))
        stop(voice);
    Mix_FreeChunk(chunk);
}

// At 44100 Hz, 2 channels and 2 bytes a sample, a second takes 176400 bytes, so a chunk of 88200
// lasts 0.5 seconds.
double AudioDevice::duration(const Mix_Chunk* chunk) const
{
    const double bytesPerSecond = static_cast<double>(_frequency) * _channels * _bytesPerSample;
    return chunk && bytesPerSecond > 0 ? chunk->alen / bytesPerSecond : 0.0;
}

// Returns a new voice id, or -1 if nothing could be played.
int AudioDevice::start(Mix_Chunk* chunk, bool loop, float volume)
{
    if (!isOpen() || !chunk)
        return -1;
    // The first -1 asks for any free channel; a loop count of -1 repeats without end.
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
        log("Audio: cannot start a sound: %s", Mix_GetError());
        return -1;
    }
    // A voice that ended unseen may have left this channel free; it is over for good.
    for (auto& [id, v] : _voices)
        if (v.channel == channel && !v.ended) {
            v.ended = true;
            v.channel = -1;
        }
    // A channel keeps the volume of its previous sound, so it is set on each start.
    Mix_Volume(channel, toMixVolume(volume));
    Voice v;
    v.channel = channel;
    v.chunk = chunk;
    v.loop = loop;
    v.volume = std::clamp(volume, 0.0f, 1.0f);
    v.started = std::chrono::steady_clock::now();
    // Ids count upward, so an old id does not lead to a newer sound.
    const int id = _nextVoice++;
    _voices[id] = v;
    return id;
}

// Marks a voice as ended once its channel has gone quiet, and lets go of the channel, which
// another sound may take.
void AudioDevice::refresh(Voice& v)
{
    if (!v.ended && !v.paused && v.channel >= 0 && !Mix_Playing(v.channel)) {
        v.ended = true;
        v.channel = -1;
    }
}

void AudioDevice::pause(int voice)
{
    auto it = _voices.find(voice);
    if (it == _voices.end())
        return;
    Voice& v = it->second;
    // A sound that has already finished must not be marked as paused.
    refresh(v);
    if (v.ended || v.paused)
        return;
    Mix_Pause(v.channel);
    v.paused = true;
    v.pausedAt = std::chrono::steady_clock::now();
}

void AudioDevice::resume(int voice)
{
    auto it = _voices.find(voice);
    if (it == _voices.end() || !it->second.paused)
        return;
    Voice& v = it->second;
    Mix_Resume(v.channel);
    v.paused = false;
    // Time spent paused is added up so that elapsed can subtract it.
    v.pausedFor += std::chrono::steady_clock::now() - v.pausedAt;
}

void AudioDevice::stop(int voice)
{
    auto it = _voices.find(voice);
    if (it == _voices.end())
        return;
    // Copied out because the erase invalidates the iterator. An ended voice no longer owns a
    // channel, so nothing is halted for it.
    const int channel = it->second.channel;
    const bool ended = it->second.ended;
    _voices.erase(it);
    if (channel >= 0 && !ended)
        Mix_HaltChannel(channel);
}

void AudioDevice::setVolume(int voice, float volume)
{
    auto it = _voices.find(voice);
    if (it == _voices.end())
        return;
    it->second.volume = std::clamp(std::isfinite(volume) ? volume : 0.0f, 0.0f, 1.0f);
    if (it->second.channel >= 0 && !it->second.ended)
        Mix_Volume(it->second.channel, toMixVolume(volume));
}

void AudioDevice::setLoop(int voice, bool loop)
{
    // SDL_mixer fixes the loop count at start; a new setting applies from the next start.
    auto it = _voices.find(voice);
    if (it != _voices.end())
        it->second.loop = loop;
}

bool AudioDevice::isPaused(int voice) const
{
    auto it = _voices.find(voice);
    return it != _voices.end() && it->second.paused;
}

bool AudioDevice::isLoop(int voice) const
{
    auto it = _voices.find(voice);
    return it != _voices.end() && it->second.loop;
}

float AudioDevice::volume(int voice) const
{
    auto it = _voices.find(voice);
    return it == _voices.end() ? 0.0f : it->second.volume;
}

// False for a paused, ended or unknown voice. hasEnded is false for an unknown one too, so a
// stopped voice does not count as ended.
bool AudioDevice::isSounding(int voice)
{
    auto it = _voices.find(voice);
    if (it == _voices.end())
        return false;
    refresh(it->second);
    return !it->second.ended && !it->second.paused;
}

bool AudioDevice::hasEnded(int voice)
{
    auto it = _voices.find(voice);
    if (it == _voices.end())
        return false;
    refresh(it->second);
    return it->second.ended;
}

// Wall time since the start, less the pauses. A loop wraps around: 5 seconds into a 2 second sound
// gives 1. Other voices stop at the full length, even if their end has not been noticed yet.
double AudioDevice::elapsed(int voice) const
{
    auto it = _voices.find(voice);
    if (it == _voices.end())
        return 0.0;
    const Voice& v = it->second;
    const double length = duration(v.chunk);
    if (v.ended)
        return length;
    const auto now = v.paused ? v.pausedAt : std::chrono::steady_clock::now();
    double t = std::chrono::duration<double>(now - v.started - v.pausedFor).count();
    if (v.loop && length > 0)
        t = std::fmod(t, length);
    return std::clamp(t, 0.0, length);
}

std::vector<int> AudioDevice::voicesOf(const Mix_Chunk* chunk) const
{
    std::vector<int> ids;
    for (const auto& [id, v] : _voices)
        if (v.chunk == chunk)
            ids.push_back(id);
    return ids;
}

// Each owner has one poller; adding again replaces it.
void AudioDevice::addPoller(void* owner, std::function<void()> poll) { _pollers[owner] = std::move(poll); }

void AudioDevice::removePoller(void* owner) { _pollers.erase(owner); }

// The calls run from a copy, so changes to the pollers take effect on the next tick.
void AudioDevice::tick()
{
    // Pollers may add or remove pollers.
    std::vector<std::function<void()>> polls;
    for (const auto& [owner, poll] : _pollers)
        polls.push_back(poll);
    for (auto& poll : polls)
        poll();
}

} // namespace cocos2d::experimental
