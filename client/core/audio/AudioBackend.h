#pragma once
#include <cstddef>
#include <functional>
#include <string>

namespace qarn::audio {

// The platform side under the in-memory player: the audio session, decoded sounds and one system
// voice per playing instance. The desktop build plays through SDL_mixer; tests script a headless one.
// Game thread only.
class AudioBackend {
public:
    using InterruptionHandler = std::function<void(bool began, bool shouldResume)>;

    virtual ~AudioBackend() = default;

    // Sets the playback category and makes the session active; false with the platform's text.
    virtual bool activateSession(std::string* error) = 0;
    // Lets other applications' audio take over again.
    virtual void deactivateSession() = 0;

    // Decodes a clip; returns a sound handle (0 when it does not decode) and its length in seconds.
    virtual unsigned prepareSound(const unsigned char* data, size_t size, double* duration, std::string* error) = 0;
    virtual void discardSound(unsigned sound) = 0;

    // A fresh voice of the sound, started at once; -1 when it cannot start.
    virtual int startVoice(unsigned sound, bool loop, float volume) = 0;
    virtual void pauseVoice(int voice) = 0;
    // Continues a paused voice; false when it does not play.
    virtual bool playVoice(int voice) = 0;
    virtual void stopVoice(int voice) = 0;
    virtual void setVoiceVolume(int voice, float volume) = 0;
    virtual bool isVoicePlaying(int voice) = 0;
    virtual bool loopsForever(int voice) = 0;

    // Interruptions (a call, another application taking the audio) go to this handler on the game
    // thread; an empty handler stops observing.
    virtual void observeInterruptions(InterruptionHandler handler) = 0;
    // The player has shut down and holds nothing any more: the output may close.
    virtual void close() { }
};

} // namespace qarn::audio
