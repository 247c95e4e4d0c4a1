/*
 * Declares a stateless AudioBackend, so replacing or destroying an object releases no sound or
 * voice by itself; the owner must do that through discardSound(), stopVoice() and close().
 */
#pragma once
#include "core/audio/AudioBackend.h"

namespace qarn::audio {

// Plays through the engine's in-memory player on SDL_mixer.
class MixerAudioBackend : public AudioBackend {
public:
    bool activateSession(std::string* error) override;
    void deactivateSession() override;
    // Returns 0 on failure; duration may be null when the length is not needed.
    unsigned prepareSound(const unsigned char* data, size_t size, double* duration, std::string* error) override;
    void discardSound(unsigned sound) override;
    int startVoice(unsigned sound, bool loop, float volume) override;
    void pauseVoice(int voice) override;
    bool playVoice(int voice) override;
    void stopVoice(int voice) override;
    void setVoiceVolume(int voice, float volume) override;
    bool isVoicePlaying(int voice) override;
    bool loopsForever(int voice) override;
    void observeInterruptions(InterruptionHandler handler) override;
    void close() override;
};

} // namespace qarn::audio
