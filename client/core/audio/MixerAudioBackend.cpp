/*
 * Forwards each backend call to the engine's MemoryAudioPlayer singleton and passes sound and
 * voice handles through unchanged. The class keeps no state of its own, so all its objects act on
 * the same player and see the same handles.
 */
#include "core/audio/MixerAudioBackend.h"

#include "ext/MemoryAudioPlayer.h"

namespace qarn::audio {

namespace {
cocos2d::ext::MemoryAudioPlayer* player() { return cocos2d::ext::MemoryAudioPlayer::getInstance(); }
} // namespace

bool MixerAudioBackend::activateSession(std::string* error) { return player()->activate(error); }

void MixerAudioBackend::deactivateSession() { player()->deactivate(); }

unsigned MixerAudioBackend::prepareSound(const unsigned char* data, size_t size, double* duration, std::string* error)
{
    const unsigned sound = player()->load(data, size, error);
    // The length is asked for only when loading succeeded; a failed load reports 0.0. The
    // in-memory player above also refuses a sound whose length is 0.
    if (duration)
        *duration = sound ? player()->getDuration(sound) : 0.0;
    return sound;
}

void MixerAudioBackend::discardSound(unsigned sound) { player()->unload(sound); }

int MixerAudioBackend::startVoice(unsigned sound, bool loop, float volume)
{
    return player()->play(sound, loop, volume);
}

void MixerAudioBackend::pauseVoice(int voice) { player()->pause(voice); }

bool MixerAudioBackend::playVoice(int voice) { return player()->resume(voice); }

void MixerAudioBackend::stopVoice(int voice) { player()->stop(voice); }

void MixerAudioBackend::setVoiceVolume(int voice, float volume) { player()->setVolume(voice, volume); }

bool MixerAudioBackend::isVoicePlaying(int voice) { return player()->isPlaying(voice); }

bool MixerAudioBackend::loopsForever(int voice) { return player()->isLooping(voice); }

void MixerAudioBackend::observeInterruptions(InterruptionHandler handler)
{
    player()->setInterruptionListener(std::move(handler));
}

// This shuts down the shared player, so it affects every object of this class, not just this one.
void MixerAudioBackend::close() { player()->shutdown(); }

} // namespace qarn::audio
